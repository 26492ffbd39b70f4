// The menu bar and the commands behind its items.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

void Window1::createMenus() {}

}  // namespace tevral::gui
