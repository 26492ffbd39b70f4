#pragma once
// The settings read and written through the running program's application
// object, so that a problem reaches the user; without one (a window tested
// on its own), straight through the program-wide values.

namespace tevral::gui {

void ReadSettings();
void WriteSettings();

}  // namespace tevral::gui
