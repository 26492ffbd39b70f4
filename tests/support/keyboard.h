#pragma once
// Types as a real keyboard does. Every press and release goes to the window
// that has the keyboard focus at that moment (and through it to its focused
// control), so a key that moves the focus sends the next keys elsewhere. A
// modifier is a key press of its own, sent before the key it modifies and
// released after it.

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <initializer_list>

namespace tevral::test {

class Keyboard {
 public:
  // The window that gets the keys; nullptr when no window has the focus.
  static QWindow* target() { return QGuiApplication::focusWindow(); }

  // One key, down and up, while the given modifiers are held; text is what
  // the key types ("" for keys that type nothing).
  static void stroke(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    Qt::KeyboardModifiers held;
    for (const auto& [flag, modifierKey] : kModifiers) {
      if (!(mods & flag)) continue;
      send(true, modifierKey, held, {});
      held |= flag;
    }
    if (mods & Qt::KeypadModifier) held |= Qt::KeypadModifier;
    send(true, key, held, text);
    send(false, key, held, text);
    held &= ~Qt::KeypadModifier;
    for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
      if (!(mods & it->first)) continue;
      held &= ~it->first;
      send(false, it->second, held, {});
    }
  }

  // A modifier pressed and released on its own.
  static void modifierAlone(Qt::Key modifierKey) {
    send(true, modifierKey, {}, {});
    send(false, modifierKey, {}, {});
  }

  // Text as typed: capitals and shifted symbols with Shift held.
  static void type(const QString& text) {
    for (const QChar c : text) {
      const bool shifted = c.isUpper() || QStringLiteral("%!\"$&*()_+:<>?").contains(c);
      Qt::Key key = Qt::Key(c.toUpper().unicode());
      if (c == QLatin1Char(' ')) key = Qt::Key_Space;
      stroke(key, shifted ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
  }

 private:
  static constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifiers[] = {
      {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};

  static void send(bool press, Qt::Key key, Qt::KeyboardModifiers held, const QString& text) {
    QWindow* w = target();
    if (!w) return;  // no window has the focus: the key goes nowhere, as on a desktop
    QTest::simulateEvent(w, press, key, held, text, false);
  }
};

}  // namespace tevral::test
