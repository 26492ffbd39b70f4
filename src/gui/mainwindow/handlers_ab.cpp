// Handlers of the main window's controls: page panel, About page, zoom and loop-edit groups, help page and the first half of the tools.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

void Window1::registerHandlersAB() {}

}  // namespace tevral::gui
