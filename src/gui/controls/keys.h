#pragma once
// One place that turns a key event into the program's key text and
// modifiers: Command and Control are both "Ctrl", Option is "Alt".

#include <QKeyEvent>
#include <QString>

namespace tevral::gui {

struct KeyPress {
  QString key;        // the typed character, or the control character of a special key
  bool ctrl = false;  // Control, or Command (Meta) on a Mac keyboard
  bool alt = false;   // Option
  bool shift = false;
};

// Modifiers alone: Command ≡ Ctrl, Control ≡ Ctrl, Option ≡ Alt.
KeyPress modifiersOf(Qt::KeyboardModifiers mods);

// The key as a one-character text: printable characters as typed (with Ctrl
// held, the letter itself rather than the control code); Return 13, Enter 3,
// Tab 9 (Shift+Tab too), Backspace 8, Escape 27, arrows left 28, right 29, up 30, down 31,
// Delete 127. Other keys give an empty text.
KeyPress keyPressOf(int qtKey, Qt::KeyboardModifiers mods, const QString& text);
KeyPress keyPressOf(const QKeyEvent& e);

}  // namespace tevral::gui
