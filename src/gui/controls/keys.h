#pragma once
// One place that turns a key event into the program's key text and
// modifiers: Command and Control are both "Ctrl", Option is "Alt".

#include <QKeyEvent>
#include <QString>
#include <string_view>

namespace tevral::gui {

struct KeyPress {
  QString key;        // the typed character, or the control character of a special key
  bool ctrl = false;  // Control, or Command (Meta) on a Mac keyboard
  bool alt = false;   // Option
  bool shift = false;
  // The keyboard's repeat of a key held down past its repeat delay, not a
  // press of the user's own (see isKeyRepeat).
  bool autoRepeat = false;
};

// Shift, Control, Alt, Meta, AltGr or Caps Lock: a key that only changes others.
bool isModifierKey(int key);

// Modifiers alone: Command ≡ Ctrl, Control ≡ Ctrl, Option ≡ Alt.
KeyPress modifiersOf(Qt::KeyboardModifiers mods);

// The key as a one-character text: printable characters as typed (with Ctrl
// held, the letter itself rather than the control code); Return 13, Enter 3,
// Tab 9 (Shift+Tab too), Backspace 8, Escape 27, arrows left 28, right 29, up 30, down 31,
// Delete 127. Other keys give an empty text.
KeyPress keyPressOf(int qtKey, Qt::KeyboardModifiers mods, const QString& text);
KeyPress keyPressOf(const QKeyEvent& e);

// Whether a key press is the keyboard's repeat of a key held down. The
// toolkit marks most repeats; under X11 it misses those whose release and
// press (the server's way of repeating a key) reach it apart, and takes
// them for new presses. A press of the key whose release came just before
// it, in the same millisecond, is such a repeat: no hand is that fast.
bool isKeyRepeat(const QKeyEvent& e);

// Hands a key press or release to that judgement. The program sees every
// key event for it once watchKeyRepeats() has run; a filter that takes key
// events away from the windows before they arrive there hands them here.
void noteKeyEvent(const QKeyEvent& e);

// From then on, too, a key held down reaches nothing its first press did
// not. Once a question, a message or any other modal window has come or gone
// since that press, the key's repeats and its release do nothing: a window
// raised by a key is answered by a key pressed while it stands, never by
// the keyboard's repeats of the key that raised it, nor is the window behind
// it by the repeats of the key that answered it. And a button answers Space
// or Return once per press, however long the key is held.
void watchKeyRepeats();

// A modal window that only shows progress (the wait window) leaves a key
// held down as it was: its repeats go on once the window has gone.
void letHeldKeysThrough(QWidget& window);

// The text command an edit key names: "undo", "redo", "cut", "copy",
// "paste" or "selectAll"; "" for any other key. The Edit menu's own keys
// name theirs (Ctrl or Command with Z, X, C, V, A), and so does every key
// the platform binds to one of these commands (on X11 Shift+Insert,
// Ctrl+Insert and Shift+Delete among them). A binding that is also a menu
// bar shortcut names none: the menu's meaning stays (Ctrl+Shift+Z, Redo on
// X11, snaps to a zero crossing).
std::string_view textEditCommandOf(const QKeyEvent& e);

// A key with Control or Alt held that carries a printable character: a
// command for a menu or a window, never a character to type.
bool typesWithCommandModifier(const QKeyEvent& e);

// The modifiers of the user's key, click or menu choice that the running code
// answers, and whether that key was a repeat of one held down. A busy
// machine delivers an event late, and a long command pumps events while it
// runs: by then the keyboard's live state may be another than the one the
// user pressed the key with. A scope holds the modifiers of its event until
// it ends; scopes nest, the innermost holds.
class EventModifiersScope {
 public:
  explicit EventModifiersScope(const KeyPress& held);
  ~EventModifiersScope();
  EventModifiersScope(const EventModifiersScope&) = delete;
  EventModifiersScope& operator=(const EventModifiersScope&) = delete;

 private:
  KeyPress held_;
  const EventModifiersScope* outer_;
  friend const KeyPress* eventModifiers();
};

// The innermost scope's modifiers; nullptr where no user event is answered.
const KeyPress* eventModifiers();

}  // namespace tevral::gui
