#include "gui/controls/menu_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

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

}  // namespace

void serveMenuBarInEveryWindow(QMenuBar& bar) {
  for (QAction* a : bar.actions())
    if (QMenu* menu = a->menu()) bindToProgram(*menu);
  new MenuLetterGuard(bar);
}

}  // namespace tevral::gui
