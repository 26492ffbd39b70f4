#include "gui/controls/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <vector>

#include "gui/controls/keys.h"

namespace tevral::gui {

namespace {

void bindToProgram(QMenu& menu) {
  for (QAction* a : menu.actions()) {
    if (QMenu* sub = a->menu()) bindToProgram(*sub);
    else if (!a->isSeparator()) a->setShortcutContext(Qt::ApplicationShortcut);
  }
}

// Alt with a menu's letter opens that menu in the window that carries the
// bar. Elsewhere it opens nothing, and must not go on as the plain letter,
// which is a key command or a character.
class MenuLetterGuard final : public QObject {
 public:
  explicit MenuLetterGuard(QMenuBar& bar) : QObject(&bar), bar_(&bar) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !bar_ || !watched->isWidgetType()) return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    const KeyPress m = modifiersOf(k->modifiers());
    if (!m.alt || m.ctrl || m.shift) return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (window == bar_->window() || window->isModal()) return false;
    for (const QAction* a : bar_->actions()) {
      const QKeySequence letter = QKeySequence::mnemonic(a->text());
      if (!letter.isEmpty() && letter[0].key() == Qt::Key(k->key())) return true;
    }
    return false;
  }

 private:
  QPointer<QMenuBar> bar_;
};

QAction* itemWithShortcut(const QMenu& menu, const QKeySequence& shortcut) {
  for (QAction* a : menu.actions()) {
    if (QMenu* sub = a->menu()) {
      if (QAction* found = itemWithShortcut(*sub, shortcut)) return found;
    } else if (a->shortcut() == shortcut) {
      return a;
    }
  }
  return nullptr;
}

QAction* itemWithShortcut(const QMenuBar& bar, const QKeySequence& shortcut) {
  for (const QAction* m : bar.actions())
    if (m->menu())
      if (QAction* a = itemWithShortcut(*m->menu(), shortcut)) return a;
  return nullptr;
}

// The item whose shortcut the key is, as the toolkit matches it; a key the
// toolkit does not know would match every item without a shortcut.
QAction* itemForKey(const QMenuBar& bar, const QKeyEvent& e) {
  if (e.key() == 0 || e.key() == Qt::Key_unknown) return nullptr;
  const Qt::KeyboardModifiers mods = e.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  return itemWithShortcut(bar, QKeySequence(QKeyCombination(mods, Qt::Key(e.key()))));
}

QPointer<QMenuBar>& servedBar() {
  static QPointer<QMenuBar> bar;
  return bar;
}

// The keypad's + or −, however it comes: as the key with the keypad's mark,
// or, with Control and Alt held under X11 and Wayland, as the video mode
// keys the keyboard tables put there (XF86Next_VMode, XF86Prev_VMode), for
// which the toolkit knows no key at all.
char32_t keypadSign(const QKeyEvent& k) {
  constexpr quint32 kNextVideoMode = 0x1008FE22;
  constexpr quint32 kPrevVideoMode = 0x1008FE23;
  if (k.modifiers() & Qt::KeypadModifier) {
    if (k.key() == Qt::Key_Plus) return U'+';
    if (k.key() == Qt::Key_Minus) return U'-';
  }
  if (k.nativeVirtualKey() == kNextVideoMode) return U'+';
  if (k.nativeVirtualKey() == kPrevVideoMode) return U'-';
  return 0;
}

// Keys on symbols that the toolkit does not match to their shortcut.
//
// A shortcut on a symbol that the keyboard types with Shift (Ctrl+Shift++
// on a US layout, Ctrl+Shift+1 on a French one) does not match through the
// toolkit on X11: it looks the key up as the unshifted key with Shift
// (Ctrl+Shift+=) or as the symbol without Shift (Ctrl++), so the item would
// answer only where a window's own key handler happens to run it. Keys with
// Control and Shift on a symbol or digit are matched here instead, in every
// window alike, from the key and the text pressed: with Shift as the item's
// own modifier, or spent on reaching the symbol (Ctrl+Alt++ typed as
// Ctrl+Alt+Shift+=).
//
// The keypad's + and − are the + and − of every shortcut, whatever the
// modifiers; with Control and Alt, X11 and Wayland report them as keys the
// toolkit cannot match at all (see keypadSign), so they are matched here too.
//
// The toolkit is told such a key is taken, so that it runs no shortcut of
// its own and the key press reaches this filter, which runs the item once,
// before any key handler of a window sees the key.
class SymbolKeys final : public QObject {
 public:
  explicit SymbolKeys(QMenuBar& bar) : QObject(&bar), bar_(&bar) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    if (!watched->isWidgetType()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    QAction* item = itemFor(*k);
    if (!item) return false;
    k->accept();
    // An item that does not repeat answers a key held down once, as the
    // toolkit's own shortcuts do.
    if (e->type() == QEvent::KeyPress) {
      KeyPress held = modifiersOf(k->modifiers());
      held.autoRepeat = isKeyRepeat(*k);
      EventModifiersScope scope(held);
      if (item->autoRepeat() || !held.autoRepeat) item->trigger();
    }
    return true;
  }

 private:
  QAction* itemFor(const QKeyEvent& k) const {
    const Qt::KeyboardModifiers mods = k.modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier)) return nullptr;
    const char32_t keypad = keypadSign(k);
    if (!keypad && !(mods & Qt::ShiftModifier)) return nullptr;
    // A modal window's keys are its own; a hidden main window answers none.
    if (!bar_ || QApplication::activeModalWidget()) return nullptr;
    const QWidget* home = bar_->window();
    if (!home->isVisible() || !home->isEnabled()) return nullptr;
    auto isSymbol = [](char32_t c) { return c > U' ' && c < Qt::Key_Escape && !QChar::isLetter(c) && QChar::isPrint(c); };
    std::vector<char32_t> symbols;
    if (keypad) symbols.push_back(keypad);
    else if (isSymbol(char32_t(k.key()))) symbols.push_back(char32_t(k.key()));
    const QList<uint> typed = k.text().toUcs4();
    if (!keypad && typed.size() == 1 && isSymbol(typed[0]) && typed[0] != char32_t(k.key())) symbols.push_back(typed[0]);
    for (const Qt::KeyboardModifiers held : {mods, mods & ~Qt::ShiftModifier}) {
      for (const char32_t symbol : symbols) {
        if (QAction* a = itemWithShortcut(*bar_, QKeySequence(QKeyCombination(held, Qt::Key(symbol)))))
          return a->isEnabled() ? a : nullptr;
      }
    }
    return nullptr;
  }

  QPointer<QMenuBar> bar_;
};

// The toolkit's shortcuts drop the repeats of a key held down on an item
// that does not repeat, but only those it knows for repeats (see
// isKeyRepeat). The others are told here that the focused control takes
// them, so that no shortcut runs; the press then goes to the window's key
// handler as a repeat, and the item's command is not run again.
class HeldShortcuts final : public QObject {
 public:
  explicit HeldShortcuts(QMenuBar& bar) : QObject(&bar), bar_(&bar) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride || !e->spontaneous() || !bar_) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->isAutoRepeat() || !isKeyRepeat(*k)) return false;
    const QAction* item = itemForKey(*bar_, *k);
    if (!item || item->autoRepeat()) return false;
    k->accept();
    return true;
  }

 private:
  QPointer<QMenuBar> bar_;
};

}  // namespace

void serveMenuBarInEveryWindow(QMenuBar& bar) {
  watchKeyRepeats();
  new HeldShortcuts(bar);
  for (QAction* a : bar.actions())
    if (QMenu* menu = a->menu()) bindToProgram(*menu);
  new MenuLetterGuard(bar);
  new SymbolKeys(bar);
  servedBar() = &bar;
}

bool isMenuBarShortcut(const QKeyEvent& e) {
  const QMenuBar* bar = servedBar();
  return bar && itemForKey(*bar, e);
}

}  // namespace tevral::gui
