#pragma once
// Events handed to the toolkit as the window system hands them: keys,
// clicks, wheel notches and window closes are queued in the toolkit's own
// line, where input held during work waits in the order it was made; a drag
// and drop is delivered at once, inside whatever event pump runs, as a drag
// source on the desktop does. Events sent straight to a widget skip both.

#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <string>

namespace tevral::test::windowSystem {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// What X11 and Wayland hand over of a key besides the toolkit's name for
// it: the keysym and key code of the keyboard tables. A key the toolkit has
// no name for (key 0) is known by these alone.
struct NativeKey {
  quint32 keysym = 0;
  quint32 keyCode = 0;
};

// The window that has the keyboard focus now gets the keys, as on a desktop.
inline void queueKey(bool press, Qt::Key key, Qt::KeyboardModifiers held, const QString& text, NativeKey native = {}) {
  QWindow* w = QGuiApplication::focusWindow();
  if (!w) return;  // no window has the focus: the key goes nowhere, as on a desktop
  const QEvent::Type type = press ? QEvent::KeyPress : QEvent::KeyRelease;
  if (native.keysym) {
    QWindowSystemInterface::handleExtendedKeyEvent(w, type, key, held, native.keyCode, native.keysym, 0, text);
    return;
  }
  QWindowSystemInterface::handleKeyEvent<Queued>(w, type, key, held, text);
}

// One key stroke; each modifier is a key press of its own around it.
inline void queueStroke(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}, NativeKey native = {}) {
  static constexpr std::pair<Qt::KeyboardModifier, Qt::Key> modifiers[] = {
      {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
  Qt::KeyboardModifiers held;
  for (const auto& [flag, modifierKey] : modifiers) {
    if (!(mods & flag)) continue;
    queueKey(true, modifierKey, held, {});
    held |= flag;
  }
  queueKey(true, key, held, text, native);
  queueKey(false, key, held, text, native);
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
    if (!(mods & it->first)) continue;
    held &= ~it->first;
    queueKey(false, it->second, held, {});
  }
}

// A key held down: its modifiers and the key pressed, then the keyboard's
// repeats as the toolkit gets them on X11 (a release and a press, each
// marked as a repeat), then the key and the modifiers let go.
struct HeldKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods = {};
  QString text = {};

  void press() const { send(true, false); }
  void repeat(int times) const {
    for (int i = 0; i < times; ++i) {
      send(false, true);
      send(true, true);
    }
  }
  void release() const { send(false, false); }
  // The repeats as an X server sends them when the toolkit does not see
  // them for repeats: a release and a press with one time stamp, neither
  // marked.
  void repeatUnmarked(int times) const {
    static ulong stamp = 1ul << 30;
    QWindow* w = QGuiApplication::focusWindow();
    if (!w) return;
    for (int i = 0; i < times; ++i, ++stamp) {
      QWindowSystemInterface::handleKeyEvent<Queued>(w, stamp, QEvent::KeyRelease, key, mods, text);
      QWindowSystemInterface::handleKeyEvent<Queued>(w, stamp, QEvent::KeyPress, key, mods, text);
    }
  }

 private:
  static constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifiers[] = {
      {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
  void send(bool down, bool autoRepeat) const {
    QWindow* w = QGuiApplication::focusWindow();
    if (!w) return;
    const Qt::KeyboardModifiers plain = mods & ~Qt::KeypadModifier;
    if (down && !autoRepeat) {
      Qt::KeyboardModifiers held;
      for (const auto& [flag, modifierKey] : kModifiers) {
        if (!(plain & flag)) continue;
        QWindowSystemInterface::handleKeyEvent<Queued>(w, QEvent::KeyPress, modifierKey, held, {});
        held |= flag;
      }
    }
    QWindowSystemInterface::handleKeyEvent<Queued>(w, down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text,
                                                   autoRepeat);
    if (!down && !autoRepeat) {
      Qt::KeyboardModifiers held = plain;
      for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
        if (!(plain & it->first)) continue;
        held &= ~it->first;
        QWindowSystemInterface::handleKeyEvent<Queued>(w, QEvent::KeyRelease, it->second, held, {});
      }
    }
  }
};

// Digits and plain letters as typed.
inline void queueType(const QString& text) {
  for (const QChar c : text) queueStroke(Qt::Key(c.toUpper().unicode()), {}, QString(c));
}

// A left click at a point of a widget.
inline void queueClick(QWidget& widget, QPoint at) {
  QWindow* w = widget.window()->windowHandle();
  if (!w) return;
  const QPointF local = widget.mapTo(widget.window(), QPointF(at));
  const QPointF global = widget.mapToGlobal(QPointF(at));
  QWindowSystemInterface::handleMouseEvent<Queued>(w, local, global, Qt::LeftButton, Qt::LeftButton,
                                                   QEvent::MouseButtonPress);
  QWindowSystemInterface::handleMouseEvent<Queued>(w, local, global, Qt::NoButton, Qt::LeftButton,
                                                   QEvent::MouseButtonRelease);
}

// The wheel turned at a point of a widget, 120 a notch: positive turned
// away from the user (up), negative towards the user (down).
inline void queueWheel(QWidget& widget, QPoint at, int delta) {
  QWindow* w = widget.window()->windowHandle();
  if (!w) return;
  const QPointF local = widget.mapTo(widget.window(), QPointF(at));
  const QPointF global = widget.mapToGlobal(QPointF(at));
  QWindowSystemInterface::handleWheelEvent(w, local, global, QPoint(), QPoint(0, delta));
}

// The window manager's close button.
inline void queueClose(QWidget& window) {
  if (QWindow* w = window.window()->windowHandle()) QWindowSystemInterface::handleCloseEvent<Queued>(w);
}

// A file dragged onto the middle of a window and let go there. True when
// the window took it; a refused drag ends as the drag leaving the window.
inline bool drop(QWidget& window, const std::string& path) {
  QWindow* w = window.window()->windowHandle();
  if (!w) return false;
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at = window.window()->rect().center();
  const QPlatformDragQtResponse drag =
      QWindowSystemInterface::handleDrag(w, &mime, at, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
  if (!drag.isAccepted()) {
    QWindowSystemInterface::handleDrag(w, nullptr, at, Qt::CopyAction, Qt::NoButton, Qt::NoModifier);
    return false;
  }
  return QWindowSystemInterface::handleDrop(w, &mime, at, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier)
      .isAccepted();
}

}  // namespace tevral::test::windowSystem
