#pragma once
// The program has one menu bar, carried by the main window. A key pressed in
// any other window of the program that is not modal is offered to that bar
// first, as the key and modifiers that were pressed, before the focused
// control's key handler and its window's see it; a modal window's keys are
// its own. An item whose window is hidden (the main window while the batch
// window works) answers no key. An item on a symbol that is typed with Shift
// (Ctrl+Shift++, Ctrl+Alt++) answers that key however the keyboard reports
// it, once, in every window alike, the main window included; so does an
// item on + or − pressed on the keypad.

class QKeyEvent;
class QMenuBar;

namespace tevral::gui {

// Binds every item of the bar to the whole program, and keeps the bar's
// Alt+letter menu keys from reaching the key handlers of the other windows,
// where they would run a key command or type the letter.
void serveMenuBarInEveryWindow(QMenuBar& bar);

// Whether the key is the shortcut of an item of the bar served last, enabled
// or not.
bool isMenuBarShortcut(const QKeyEvent& e);

}  // namespace tevral::gui
