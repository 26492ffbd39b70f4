// Handlers of the main window's controls: waveform view, rest of the tools, cut / fade-in and helper groups, transport, root key, buffers B and C.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

void Window1::registerHandlersCD() {}

}  // namespace tevral::gui
