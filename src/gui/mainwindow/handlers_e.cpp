// Handlers of the main window's controls: toolbar, buffer A, status line, timers and zoom buttons.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

void Window1::registerHandlersE() {}

}  // namespace tevral::gui
