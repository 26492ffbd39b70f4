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
inline void queueKey(bool press, Qt::Key key, Qt::KeyboardModifiers held, const QString& text, NativeKey native = {},
                     bool autoRepeat = false) {
  QWindow* w = QGuiApplication::focusWindow();
  if (!w) return;  // no window has the focus: the key goes nowhere, as on a desktop
  const QEvent::Type type = press ? QEvent::KeyPress : QEvent::KeyRelease;
  if (native.keysym) {
    QWindowSystemInterface::handleExtendedKeyEvent(w, type, key, held, native.keyCode, native.keysym, 0, text,
                                                   autoRepeat);
    return;
  }
  QWindowSystemInterface::handleKeyEvent<Queued>(w, type, key, held, text, autoRepeat);
}

// The modifier keys of mods, each a key press of its own, pressed in turn
// before a key and let go in the reverse order after it. Each returns the
// modifiers held once it is done.
inline constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifierKeys[] = {
    {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
inline Qt::KeyboardModifiers queueModifiersDown(Qt::KeyboardModifiers mods) {
  Qt::KeyboardModifiers held;
  for (const auto& [flag, modifierKey] : kModifierKeys) {
    if (!(mods & flag)) continue;
    queueKey(true, modifierKey, held, {});
    held |= flag;
  }
  return held;
}
inline void queueModifiersUp(Qt::KeyboardModifiers mods) {
  Qt::KeyboardModifiers held = mods;
  for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
    if (!(mods & it->first)) continue;
    held &= ~it->first;
    queueKey(false, it->second, held, {});
  }
}

// One key stroke; each modifier is a key press of its own around it.
inline void queueStroke(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}, NativeKey native = {}) {
  const Qt::KeyboardModifiers held = queueModifiersDown(mods);
  queueKey(true, key, held, text, native);
  queueKey(false, key, held, text, native);
  queueModifiersUp(held);
}

// A key held down: its modifiers and the key pressed, then the keyboard's
// repeats as the toolkit gets them on X11 (a release and a press, each
// marked as a repeat), then the key and the modifiers let go.
struct HeldKey {
  Qt::Key key;
  Qt::KeyboardModifiers mods = {};
  QString text = {};

  void press() const {
    queueModifiersDown(mods);
    queueKey(true, key, mods, text);
  }
  void repeat(int times) const {
    for (int i = 0; i < times; ++i) {
      queueKey(false, key, mods, text, {}, true);
      queueKey(true, key, mods, text, {}, true);
    }
  }
  void release() const {
    queueKey(false, key, mods, text);
    queueModifiersUp(mods & ~Qt::KeypadModifier);
  }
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

// A file dragged over a window from a drag source on the desktop. Each
// position is answered at once, and the answer is what the desktop shows;
// while the pointer stays still the source sends no position. On release
// the toolkit offers the drop with the action of the last answer, none if
// that answer was no, as on X11.
class FileDrag {
 public:
  FileDrag(QWidget& window, const std::string& path) : window_(*window.window()) {
    mime_.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  }
  // The pointer at `by` from the middle of the window. True when the window
  // would take the drop there.
  bool moveBy(QPoint by = {}) {
    QWindow* w = window_.windowHandle();
    if (!w) return false;
    at_ = window_.rect().center() + by;
    const QPlatformDragQtResponse answer =
        QWindowSystemInterface::handleDrag(w, &mime_, at_, Qt::CopyAction, Qt::LeftButton, Qt::NoModifier);
    lastAction_ = answer.isAccepted() ? answer.acceptedAction() : Qt::IgnoreAction;
    return answer.isAccepted();
  }
  // Let go where the pointer was last. True when the window took the file.
  bool drop() {
    QWindow* w = window_.windowHandle();
    return w && QWindowSystemInterface::handleDrop(w, &mime_, at_, lastAction_, Qt::LeftButton, Qt::NoModifier)
                    .isAccepted();
  }
  // The pointer leaves the window, or is let go where the window said no.
  void leave() {
    if (QWindow* w = window_.windowHandle())
      QWindowSystemInterface::handleDrag(w, nullptr, at_, Qt::CopyAction, Qt::NoButton, Qt::NoModifier);
  }

 private:
  QWidget& window_;
  QMimeData mime_;
  QPoint at_;
  Qt::DropActions lastAction_ = Qt::IgnoreAction;
};

// A file dragged onto the middle of a window and let go there. True when
// the window took it; a refused drag ends as the drag leaving the window.
inline bool drop(QWidget& window, const std::string& path) {
  FileDrag drag(window, path);
  if (!drag.moveBy()) {
    drag.leave();
    return false;
  }
  return drag.drop();
}

}  // namespace tevral::test::windowSystem
