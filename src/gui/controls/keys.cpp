#include "gui/controls/keys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QWidget>
#include <QPointer>
#include <utility>

#include "gui/controls/menu_keys.h"

namespace tevral::gui {

KeyPress modifiersOf(Qt::KeyboardModifiers mods) {
  KeyPress k;
  k.ctrl = (mods & Qt::ControlModifier) || (mods & Qt::MetaModifier);
  k.alt = mods & Qt::AltModifier;
  k.shift = mods & Qt::ShiftModifier;
  return k;
}

KeyPress keyPressOf(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  KeyPress k = modifiersOf(mods);
  auto code = [&](int c) { k.key = QString(QChar(c)); };
  switch (qtKey) {
    case Qt::Key_Return: code(13); return k;
    case Qt::Key_Enter: code(3); return k;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: code(9); return k;  // Shift+Tab is Tab with Shift held
    case Qt::Key_Backspace: code(8); return k;
    case Qt::Key_Escape: code(27); return k;
    case Qt::Key_Left: code(28); return k;
    case Qt::Key_Right: code(29); return k;
    case Qt::Key_Up: code(30); return k;
    case Qt::Key_Down: code(31); return k;
    case Qt::Key_Delete: code(127); return k;
    case Qt::Key_Space: k.key = QStringLiteral(" "); return k;
    default: break;
  }
  // With Ctrl held the platform may deliver a control code; the command
  // wants the key's own letter or digit.
  if (qtKey >= 0x20 && qtKey < 0x7f && (k.ctrl || text.isEmpty() || !text.at(0).isPrint())) {
    QChar c(qtKey);
    k.key = k.shift ? QString(c) : QString(c).toLower();
    return k;
  }
  if (!text.isEmpty() && text.at(0).isPrint()) k.key = text.left(1);
  return k;
}

KeyPress keyPressOf(const QKeyEvent& e) {
  KeyPress k = keyPressOf(e.key(), e.modifiers(), e.text());
  k.autoRepeat = isKeyRepeat(e);
  return k;
}

namespace {

// One physical key at one moment, as the window system stamped it.
struct Stroke {
  int key = 0;
  quint32 scanCode = 0;
  quint64 time = 0;
  bool same(const QKeyEvent& e) const {
    return key == e.key() && scanCode == e.nativeScanCode() && time == e.timestamp();
  }
  static Stroke of(const QKeyEvent& e) { return {e.key(), e.nativeScanCode(), e.timestamp()}; }
};

// The keyboard as the program has seen it: the last release and the last
// press with its verdict. A press is seen several times (its shortcut
// override, then the press itself, each at the window and at the widget),
// and judged once.
struct KeyboardSeen {
  Stroke release, press;
  bool releasedLast = false;
  bool pressRepeats = false;
  // The modal windows as they stood at the last press of the user's own.
  unsigned pressModals = 0;
};

// Counts every coming and going of a modal window other than progress.
unsigned modalChanges = 0;

constexpr char kLetsHeldKeysThrough[] = "tevralLetsHeldKeysThrough";

KeyboardSeen& seen() {
  static KeyboardSeen k;
  return k;
}

bool isPress(const QEvent& e) { return e.type() == QEvent::KeyPress || e.type() == QEvent::ShortcutOverride; }

// The keys by which a focused button is pressed.
bool pressesButton(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whether the key event is one of a key held down since before the modal
// windows changed, which nothing may answer.
bool heldFromBeforeModalChange(const QKeyEvent& e) {
  if (isModifierKey(e.key())) return false;
  const KeyboardSeen& k = seen();
  if (k.pressModals == modalChanges || k.press.key != e.key() || k.press.scanCode != e.nativeScanCode())
    return false;
  // The release that ends the hold, or a repeat: the one key still down
  // from its press.
  return e.type() == QEvent::KeyRelease || isKeyRepeat(e);
}

class KeyRepeatWatch final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Show:
      case QEvent::Hide:
        if (watched->isWidgetType()) noteWindowShown(*static_cast<QWidget*>(watched));
        return false;
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: break;
      default: return false;
    }
    if (!e->spontaneous()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    noteKeyEvent(*k);
    if (heldFromBeforeModalChange(*k)) {
      // Taken, so that no shortcut of the window runs either.
      k->accept();
      return true;
    }
    // The toolkit's buttons click on every Return of a key held down, and
    // under X11 on every Space whose repeats it does not see for repeats.
    if (e->type() == QEvent::KeyPress && pressesButton(k->key()) && isKeyRepeat(*k)) {
      const auto* button = qobject_cast<QAbstractButton*>(watched);
      if (button && !button->autoRepeat()) {
        k->accept();
        return true;
      }
    }
    return false;
  }

 private:
  static void noteWindowShown(const QWidget& w) {
    if (w.isWindow() && w.isModal() && !w.property(kLetsHeldKeysThrough).toBool()) ++modalChanges;
  }
};

}  // namespace

void noteKeyEvent(const QKeyEvent& e) {
  KeyboardSeen& k = seen();
  if (e.type() == QEvent::KeyRelease) {
    k.release = Stroke::of(e);
    k.releasedLast = true;
    return;
  }
  if (!isPress(e)) return;
  if (!k.releasedLast && k.press.same(e)) return;  // this press, seen before
  // Events made up without a time (sent by the program or a test) are
  // never taken for the server's repeats.
  k.pressRepeats = e.isAutoRepeat() || (k.releasedLast && e.timestamp() != 0 && k.release.same(e));
  if (!k.pressRepeats) k.pressModals = modalChanges;
  k.press = Stroke::of(e);
  k.releasedLast = false;
}

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
}

void letHeldKeysThrough(QWidget& window) { window.setProperty(kLetsHeldKeysThrough, true); }

bool isKeyRepeat(const QKeyEvent& e) {
  if (e.isAutoRepeat()) return true;
  if (!isPress(e)) return false;
  // A press handed on by a control to the window that holds it is no
  // longer marked as the window system's, but is the same press.
  if (e.spontaneous()) noteKeyEvent(e);
  const KeyboardSeen& k = seen();
  return !k.releasedLast && k.press.same(e) && k.pressRepeats;
}

void watchKeyRepeats() {
  static QPointer<KeyRepeatWatch> watch;
  if (watch || !QCoreApplication::instance()) return;
  watch = new KeyRepeatWatch(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(watch);
}

std::string_view textEditCommandOf(const QKeyEvent& e) {
  const KeyPress k = modifiersOf(e.modifiers());
  if (k.ctrl && !k.alt && !k.shift) {
    switch (e.key()) {
      case Qt::Key_Z: return "undo";
      case Qt::Key_X: return "cut";
      case Qt::Key_C: return "copy";
      case Qt::Key_V: return "paste";
      case Qt::Key_A: return "selectAll";
      default: break;
    }
  }
  // Every other way the platform has of naming these commands takes the
  // same path, so that none bypasses what the fields make of the command
  // (a paste with nothing textual on the clipboard keeps the selection).
  static constexpr std::pair<QKeySequence::StandardKey, std::string_view> kBound[] = {
      {QKeySequence::Undo, "undo"}, {QKeySequence::Redo, "redo"},   {QKeySequence::Cut, "cut"},
      {QKeySequence::Copy, "copy"}, {QKeySequence::Paste, "paste"}, {QKeySequence::SelectAll, "selectAll"},
  };
  for (const auto& [bound, command] : kBound)
    if (e.matches(bound)) return isMenuBarShortcut(e) ? std::string_view() : command;
  return {};
}

bool typesWithCommandModifier(const QKeyEvent& e) {
  const KeyPress k = modifiersOf(e.modifiers());
  return (k.ctrl || k.alt) && !e.text().isEmpty() && e.text().at(0).isPrint();
}

namespace {
// Widgets live on the GUI thread only; so do the scopes.
const EventModifiersScope* innermost = nullptr;
}  // namespace

EventModifiersScope::EventModifiersScope(const KeyPress& held) : held_(held), outer_(innermost) {
  held_.key.clear();
  innermost = this;
}

EventModifiersScope::~EventModifiersScope() { innermost = outer_; }

const KeyPress* eventModifiers() { return innermost ? &innermost->held_ : nullptr; }

}  // namespace tevral::gui
