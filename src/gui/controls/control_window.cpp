#include "gui/controls/control_window.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "gui/app/pictures.h"
#include "gui/controls/keys.h"

namespace tevral::gui {

namespace {

// The program's windows: a qualified name outside this list is a typo.
constexpr std::string_view kWindows[] = {"Window1",    "dlgFileList", "dlgFileInfo",  "dlgNewVennor",
                                         "dlgSampleCD", "wndwPrefs",   "wndwUpdateMe", "wndwPleaseWait"};

struct Registry {
  std::map<std::string, ControlDirectory*, std::less<>> open;
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> known;
};

Registry& registry() {
  static Registry r;
  return r;
}

bool programWindow(std::string_view name) {
  for (auto w : kWindows)
    if (w == name) return true;
  return registry().known.count(name) || registry().open.count(name);
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A stand-in for a picture that could not be loaded, so that one missing
// icon does not take a whole window down.
QPixmap placeholder(std::string_view name) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QColor(90, 90, 90));
  g.drawRect(1, 1, 13, 13);
  g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, qs(name.substr(0, 1)).toUpper());
  return p;
}

// The frame around a window. A window not yet on screen has no frame of
// its own; the window manager will give it the frame it gave the caller.
QMargins expectedFrame(const QWidget& window, const QWidget* caller) {
  const QWidget& framed = window.isVisible() || !caller ? window : *caller;
  const QRect outer = framed.frameGeometry(), inner = framed.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// Applies the locks whenever the content area changes size.
class LockWatch final : public QObject {
 public:
  LockWatch(QWidget& area, const ControlDirectory& dir) : QObject(&area), dir_(dir) { area.installEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize) dir_.applyLocks();
    return false;
  }

 private:
  const ControlDirectory& dir_;
};

// A page that scrolls in a window shorter than its rows. The wheel turned
// over a control that does not have the focus scrolls the page: a pop-up
// or slider the pointer merely passes over while the user scrolls keeps its
// value, also where the page can go no further. A control that takes the
// focus, by Tab, Shift+Tab, a click or the program, is scrolled into view,
// so that the keys typed next act on what the user sees.
class ScrollingPage final : public QObject {
 public:
  ScrollingPage(QScrollArea& scroller, QWidget& page) : QObject(&scroller), scroller_(scroller), page_(page) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Wheel: {
        QWidget* under = onPage(watched);
        if (!under) return false;
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == under || focus->isAncestorOf(under))) return false;
        QCoreApplication::sendEvent(scroller_.viewport(), e);
        // The scroll bar ignores a wheel it cannot follow at either end;
        // passed on, the wheel would travel up from the control again.
        e->accept();
        return true;
      }
      case QEvent::FocusIn: {
        QWidget* focused = onPage(watched);
        if (!focused) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // The focus coming back with the window or from a menu is no new
        // focus: the rows stay where the user scrolled them.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        // A click gives the focus as the button goes down; the row moves
        // once the button is up again, so that the click lands where it
        // was aimed.
        if (reason == Qt::MouseFocusReason) clicked_ = focused;
        else bringIntoView(focused);
        return false;
      }
      case QEvent::MouseButtonRelease:
        if (clicked_)
          QMetaObject::invokeMethod(this, [this] {
            if (QWidget* w = std::exchange(clicked_, nullptr); w && w->hasFocus()) bringIntoView(w);
          }, Qt::QueuedConnection);
        return false;
      default: return false;
    }
  }

 private:
  QWidget* onPage(QObject* o) const {
    if (!o->isWidgetType()) return nullptr;
    auto* w = static_cast<QWidget*>(o);
    return w != &page_ && page_.isAncestorOf(w) ? w : nullptr;
  }
  void bringIntoView(QWidget* w) {
    constexpr int kMargin = 4;
    scroller_.ensureWidgetVisible(w, kMargin, kMargin);
  }

  QScrollArea& scroller_;
  QWidget& page_;
  QPointer<QWidget> clicked_;
};

}  // namespace

ControlWindow::ControlWindow(std::string name, QWidget& window) : name_(std::move(name)), content_(&window) {
  dir_.windowName = name_;
  watchKeyRepeats();
  registry().open[name_] = &dir_;
  lockWatch_ = new LockWatch(*content_, dir_);
}

ControlWindow::~ControlWindow() {
  auto& r = registry();
  auto it = r.open.find(name_);
  if (it != r.open.end() && it->second == &dir_) r.open.erase(it);
  for (auto& n : dir_.names()) r.known[name_].insert(n);
  // Whatever the widgets raise while they are torn down reaches no handler.
  for (Control* c : dir_.all()) c->detachAll();
}

void ControlWindow::setContentArea(QWidget& area) {
  delete lockWatch_;
  content_ = &area;
  lockWatch_ = new LockWatch(area, dir_);
}

void ControlWindow::build(std::span<const ControlRow> rows) {
  buildControls(*content_, dir_, rows, handlers_, pictureSource());
}

void ControlWindow::scrollWhereTallerThanScreen(const QWidget* caller, std::span<const std::string_view> keptInView) {
  QWidget& window = *content_;
  const QScreen* screen = caller ? caller->screen() : window.screen();
  if (!screen) return;
  const QMargins frame = expectedFrame(window, caller);
  const int room = screen->availableGeometry().height() - frame.top() - frame.bottom();
  const QSize design = window.size();
  if (room >= design.height()) return;
  auto kept = [&](const Control& c) { return std::find(keptInView.begin(), keptInView.end(), c.name) != keptInView.end(); };
  // The band starts at the top of the highest control it keeps; the page
  // holds everything above it.
  int bandTop = design.height();
  for (const Control* c : dir_.all())
    if (kept(*c)) bandTop = std::min(bandTop, c->design.top);
  const int band = design.height() - bandTop;
  auto* scroller = new QScrollArea(&window);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The page is made in the window, so that the controls it takes keep
  // their place in the window's focus chain.
  auto* page = new QWidget(&window);
  page->setFixedSize(design.width(), bandTop);
  for (Control* c : dir_.all()) {
    QWidget* w = c->widget();
    if (!w || w->parentWidget() != &window || kept(*c)) continue;
    const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    w->setParent(page);
    w->setVisible(!hidden);
    c->parentDesign = {page->width(), page->height()};
  }
  // The toolkit gives the focus to a pop-up or spin box the wheel is turned
  // over before any filter sees the wheel, and a control with the focus
  // keeps its wheel: on the page the wheel gives no control the focus, so
  // that it scrolls the page. A click or Tab still does.
  constexpr int kWheelBit = Qt::WheelFocus & ~Qt::StrongFocus;
  for (QWidget* w : page->findChildren<QWidget*>())
    if (page->isAncestorOf(w)) w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~kWheelBit));
  scroller->setWidget(page);
  new ScrollingPage(*scroller, *page);
  // As wide as the page and its scroll bar: the rows keep their width.
  const int wide = design.width() + scroller->verticalScrollBar()->sizeHint().width();
  const int high = std::max(room, band + 1);
  scroller->setGeometry(0, 0, wide, high - band);
  window.setFixedSize(wide, high);
}

PictureSource& ControlWindow::pictureSource() {
  static PictureSource source = [](std::string_view name) {
    QPixmap p = picture(name);
    if (!p.isNull()) return p;
    qWarning("picture \"%.*s\" could not be loaded", int(name.size()), name.data());
    return placeholder(name);
  };
  return source;
}

ControlDirectory* openWindow(std::string_view windowName) {
  auto& r = registry();
  auto it = r.open.find(windowName);
  return it == r.open.end() ? nullptr : it->second;
}

void declareWindowControls(std::string_view windowName, std::span<const std::string_view> names) {
  auto& set = registry().known[std::string(windowName)];
  for (auto n : names) set.emplace(n);
}

Control* resolveControl(std::string_view id, std::string_view defaultWindow) {
  std::string_view window = defaultWindow;
  std::string_view name = id;
  if (const size_t dot = id.find('.'); dot != std::string_view::npos) {
    window = id.substr(0, dot);
    name = id.substr(dot + 1);
  }
  if (ControlDirectory* dir = openWindow(window)) return dir->lookup(name);
  // Closed: the caller reads nothing, but a name the window never had is
  // still a mistake.
  if (!programWindow(window)) {
    unknownControl(window, name);
    return nullptr;
  }
  auto& known = registry().known;
  auto it = known.find(window);
  if (it != known.end() && !it->second.empty() && !it->second.count(name)) unknownControl(window, name);
  return nullptr;
}

// ---- placement ----

void placeOver(QWidget& window, const QWidget* over) {
  if (!over) return;
  const QRect frame = over->frameGeometry();
  window.move(frame.center() - QPoint(window.width() / 2, window.height() / 2));
  keepOnScreen(window, over);
}

void keepOnScreen(QWidget& window, const QWidget* caller) {
  const QScreen* screen = caller ? caller->screen() : window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window.size().grownBy(expectedFrame(window, caller));
  const QPoint at = window.pos();
  // Past the right or bottom edge it moves back; a window larger than the
  // area keeps its top-left corner, with the title bar, inside.
  const int x = std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width()));
  const int y = std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height()));
  if (QPoint(x, y) != at) window.move(x, y);
}

void showWhereItWas(QWidget& window) {
  if (window.isVisible()) return;
  const QPoint at = window.pos();
  // Both the widget and its platform window take the position as given.
  window.move(at);
  if (QWindow* handle = window.windowHandle()) handle->setFramePosition(at);
  window.show();
}

}  // namespace tevral::gui
