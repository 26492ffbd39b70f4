// Key commands: every user action that a key, a button or a menu item names.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

void Window1::keycommands(const KeyPress& key) {
  if (services.keycommands) services.keycommands(key);
}

void Window1::ProcessKeyCommand(const std::string& command) {
  (void)command;
}

}  // namespace tevral::gui
