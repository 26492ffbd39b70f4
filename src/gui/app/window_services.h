#pragma once
// The one place where the main window learns of the program's other windows:
// the file list, the header listing, the batch and Sample CD windows, the
// preferences and the update check. Run once at start-up, before Event_Open.

namespace tevral::gui {

class Window1;

void InstallWindowServices(Window1& w);

}  // namespace tevral::gui
