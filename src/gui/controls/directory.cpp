/*
 * Builds a window's controls from rows of design data and keeps them findable by name.
 * buildControls takes the rows in order: a control is created, registered in the ControlDirectory,
 * given its picture and design values, and only then connected to its handlers. Once the rows are
 * done, the tab order is set and Open fires for the new controls. The directory keeps a name map
 * for lookups and a list in order of registration for walks such as applyLocks. Names must be
 * unique and a parent must come before its children; a missing parent, picture or handler stops
 * the build with ControlError.
 */
#include "gui/controls/directory.h"

#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace tevral::gui {

namespace {
#ifdef NDEBUG
// With NDEBUG an unknown name starts out as a warning, without it as an exception;
// setStrictControlNames changes either at run time.
constinit std::atomic<bool> strictNames{false};
#else
constinit std::atomic<bool> strictNames{true};
#endif
}  // namespace

void setStrictControlNames(bool on) { strictNames = on; }

bool strictControlNames() { return strictNames; }

// Throws in strict mode. Otherwise it warns once for each pair of window and name, so a lookup
// that is repeated often does not flood the log.
void unknownControl(std::string_view window, std::string_view name) {
  const std::string what = "no control \"" + std::string(name) + "\" in " + std::string(window);
  if (strictNames) throw ControlError(what);
  static std::set<std::string, std::less<>> told;
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  const std::string key = std::string(window) + "." + std::string(name);
  if (told.insert(key).second) qWarning("%s", what.c_str());
}

// An expected name that is not registered yet gives null without complaint; a name that is neither
// goes to unknownControl, which may throw. Callers must be ready for null.
Control* ControlDirectory::lookup(std::string_view name) const {
  if (Control* c = find(name)) return c;
  if (!expected_.count(name)) unknownControl(windowName, name);
  return nullptr;
}

void ControlDirectory::expect(std::span<const std::string_view> names) {
  for (auto n : names) expected_.emplace(n);
}

// Going through a set makes the result sorted and free of duplicates when a name is both expected
// and registered.
std::vector<std::string> ControlDirectory::names() const {
  std::set<std::string> all(expected_.begin(), expected_.end());
  for (const auto& [n, c] : byName_) all.insert(n);
  return {all.begin(), all.end()};
}

// While no names are expected, any new, non-empty name is accepted; after that only the expected
// ones are. The checks come before either container changes, so a refused control leaves the
// directory as it was.
void ControlDirectory::add(Control* c) {
  if (!c || c->name.empty()) throw ControlError("a control needs a name");
  if (byName_.count(c->name)) throw ControlError("duplicate control name \"" + c->name + "\"");
  if (!expected_.empty() && !expected_.count(c->name))
    throw ControlError("control \"" + c->name + "\" is not one of " + windowName + "'s");
  byName_.emplace(c->name, c);
  order_.push_back(c);
}

Control* ControlDirectory::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Starts from the design rectangle each time, not from the current geometry, so rounding does not
// add up over many resizes. buildControls registers parents first, so a child placed directly in
// its parent reads the size the parent has just been given.
void ControlDirectory::applyLocks() const {
  for (Control* c : order_) {
    QWidget* w = c->widget();
    if (!w || !w->parentWidget()) continue;
    QSize now = w->parentWidget()->size();
    Rect r = anchoredRect(c->design, c->parentDesign, {now.width(), now.height()}, c->locks);
    w->setGeometry(r.left, r.top, r.width, r.height);
  }
}

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Splits at spaces and drops empty pieces, so runs of spaces do no harm. The views point into s,
// whose text must outlive them.
std::vector<std::string_view> splitEvents(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// A timer has no place in the widget tree and gets the window as its owner instead. A page panel
// is built with row.maximum, or with 1 when that is zero or negative.
Control* create(const ControlRow& row, QWidget* parentWidget, QObject* owner) {
  switch (row.kind) {
    case Kind::BevelButton: return new BevelButton(row.style, parentWidget);
    case Kind::Label: return new Label(parentWidget);
    case Kind::Canvas: return new Canvas(parentWidget);
    case Kind::TextField: return new TextField(parentWidget);
    case Kind::Separator: return new Separator(parentWidget);
    case Kind::GroupBox: return new GroupBox(parentWidget);
    case Kind::CheckBox: return new CheckBox(parentWidget);
    case Kind::Timer: return new Timer(owner);
    case Kind::Slider: return new Slider(parentWidget);
    case Kind::PagePanel: return new PagePanel(row.maximum > 0 ? row.maximum : 1, parentWidget);
    case Kind::ImageWell: return new ImageWell(parentWidget);
    case Kind::TextArea: return new TextArea(parentWidget);
    case Kind::ScrollBar: return new ScrollBar(parentWidget);
    case Kind::DisclosureTriangle: return new DisclosureTriangle(parentWidget);
    case Kind::ProgressWheel: return new ProgressWheel(parentWidget);
    case Kind::PushButton: return new PushButton(parentWidget);
    case Kind::Listbox: return new Listbox(parentWidget);
    case Kind::RadioButton: return new RadioButton(parentWidget);
    case Kind::UpDownArrows: return new UpDownArrows(parentWidget);
    case Kind::ProgressBar: return new ProgressBar(parentWidget);
    case Kind::PopupMenu: return new PopupMenu(parentWidget);
  }
  // The switch has no default, so a kind without a case ends up here.
  throw ControlError("control \"" + std::string(row.name) + "\": kind " + std::string(kindName(row.kind)) + " cannot be built");
}

// Return and Escape of a window press its default and cancel buttons when
// the focused control leaves the key alone. One per window, found by name.
class DefaultKeys final : public QObject {
 public:
  explicit DefaultKeys(QWidget& window) : QObject(&window) {
    setObjectName("tevralDefaultKeys");
    window.installEventFilter(this);
  }
  // The first call creates the filter as a child of the window, which deletes it in the end; later
  // calls find that child. Searching direct children only keeps a filter of a nested widget from
  // being returned.
  static DefaultKeys& of(QWidget& window) {
    auto* k = window.findChild<DefaultKeys*>("tevralDefaultKeys", Qt::FindDirectChildrenOnly);
    return k ? *k : *new DefaultKeys(window);
  }
  void add(PushButton* b) { buttons_.push_back(b); }

 protected:
  // Qt offers an ignored key press to one parent after another, so it gets to this filter when it
  // arrives at the window. Returning true ends its way there.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    // The Enter key of the number pad carries KeypadModifier, so that flag must pass. With Ctrl,
    // Alt or Meta held the key is left alone.
    if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
    const bool ret = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool esc = k->key() == Qt::Key_Escape;
    if (!ret && !esc) return false;
    for (const auto& b : buttons_) {
      if (!b || !(ret ? b->isDefaultButton() : b->isCancelButton())) continue;
      // A disabled or hidden button gives way to the next match, in the order the buttons were
      // added.
      if (!b->isEnabled() || !b->isVisibleTo(b->window())) continue;
      // A key held down presses the button once.
      if (!isKeyRepeat(*k)) b->press();
      // A repeat is consumed as well, so it cannot go on to the window's own key handling.
      return true;
    }
    return false;
  }

 private:
  // A QPointer turns null when its button is deleted, and eventFilter then skips the entry.
  std::vector<QPointer<PushButton>> buttons_;
};

Qt::Alignment horizontal(Align a) {
  switch (a) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Default: break;
  }
  return Qt::AlignLeft;
}

// Unlike splitEvents this keeps empty pieces: "a\n\nb" gives three rows, the middle one empty, and
// "a\n" gives two. Only an empty text gives no rows at all.
std::vector<std::string_view> splitRows(std::string_view s) {
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  size_t i = 0;
  while (true) {
    size_t j = s.find('\n', i);
    out.push_back(s.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return out;
}

// Kinds whose focus a row decides. The toolkit gives some of them none by
// default (a scroll bar): a row that allows the focus must still get it, by
// Tab and by a click. Labels, frames and bars never hold it.
bool takesFocusWhenAllowed(Kind k) {
  switch (k) {
    case Kind::BevelButton:
    case Kind::Canvas:
    case Kind::Slider:
    case Kind::ScrollBar:
    case Kind::DisclosureTriangle:
      return true;
    default:
      return false;
  }
}

// For these names applyDesign keeps the font family the widget already has.
bool systemFont(std::string_view name) { return name.empty() || name == "System" || name == "SmallSystem"; }

// Design values in one step, once the control is registered and has its picture.
void applyDesign(Control& c, const ControlRow& row) {
  // A timer takes its period and mode and leaves here; the code below needs a widget.
  if (auto* t = dynamic_cast<Timer*>(&c)) {
    t->setPeriod(row.period);
    t->setMode(row.mode);
    return;
  }
  QWidget* w = c.widget();
  // buildControls has already made design relative to the container, which is what setGeometry
  // expects.
  w->setGeometry(c.design.left, c.design.top, c.design.width, c.design.height);
  w->setObjectName(qs(row.name));
  // A separate body wins. Otherwise a text is cut at its first pair of returns: "Save\r\rWrites
  // the file" becomes the title "Save" and the body "Writes the file".
  if (!row.tooltipBody.empty()) {
    c.setToolTip(row.tooltip, row.tooltipBody);
  } else if (const size_t cut = row.tooltip.find("\r\r"); cut != std::string_view::npos) {
    // Written joined, the way the tables give a tooltip with a title.
    c.setToolTip(row.tooltip.substr(0, cut), row.tooltip.substr(cut + 2));
  } else if (!row.tooltip.empty()) {
    c.setToolTip(row.tooltip);
  }
  // setFont marks the font as the widget's own, and fontsInDesignUnits looks for that mark. A row
  // that asks for nothing special therefore leaves the font untouched.
  if (row.fontSize > 0 || row.bold || !systemFont(row.fontName)) {
    QFont f = w->font();
    if (row.fontSize > 0) f.setPointSize(row.fontSize);
    if (!systemFont(row.fontName)) f.setFamily(qs(row.fontName));
    f.setBold(row.bold);
    w->setFont(f);
  }
  // Zero keeps the palette. Other values get an opaque top byte: 0x336699 becomes 0xff336699.
  if (row.textColor != 0) {
    QPalette p = w->palette();
    const QColor col(QRgb(row.textColor | 0xff000000u));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, col);
    w->setPalette(p);
  }
  if (!row.allowFocus) w->setFocusPolicy(Qt::NoFocus);
  else if (takesFocusWhenAllowed(row.kind) && w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
  if (row.transparent) {
    w->setAutoFillBackground(false);
  }
  // A popup menu's caption waits until its rows have been added below; a list box does not use
  // one.
  if (row.kind != Kind::Listbox && row.kind != Kind::PopupMenu && !row.caption.empty()) c.setText(row.caption);
  switch (row.kind) {
    case Kind::Separator: {
      auto* s = static_cast<Separator*>(&c);
      // A row 200 wide and 2 high gives a horizontal line; a square one does too.
      s->setFrameShape(row.rect.width >= row.rect.height ? QFrame::HLine : QFrame::VLine);
      break;
    }
    case Kind::Slider:
    case Kind::ScrollBar: {
      auto* s = dynamic_cast<QAbstractSlider*>(w);
      s->setOrientation(row.vertical ? Qt::Vertical : Qt::Horizontal);
      // The range must come before the value, because Qt clamps a value to the current range: 150
      // set first would be cut to 99, the maximum a QAbstractSlider starts with.
      s->setRange(row.minimum, row.maximum);
      if (row.pageStep > 0) s->setPageStep(row.pageStep);
      s->setSingleStep(std::max(1, row.lineStep));
      // Without live scrolling ValueChanged waits for the thumb's release.
      s->setTracking(row.liveScroll);
      s->setValue(row.value);
      break;
    }
    case Kind::Label: {
      auto* l = static_cast<Label*>(&c);
      l->setWordWrap(row.multiline);
      l->setAlignment(horizontal(row.align) | (row.multiline ? Qt::AlignTop : Qt::AlignVCenter));
      break;
    }
    case Kind::TextField: {
      auto* f = static_cast<TextField*>(&c);
      f->setAlignment(horizontal(row.align) | Qt::AlignVCenter);
      f->setReadOnly(row.readOnly);
      break;
    }
    case Kind::TextArea: static_cast<TextArea*>(&c)->setReadOnly(row.readOnly); break;
    case Kind::PagePanel: c.setNumber(row.value); break;
    case Kind::BevelButton: {
      auto* b = static_cast<BevelButton*>(&c);
      // The reversed layout puts the icon to the right of the caption.
      if (row.iconAlign == Align::Right) b->setLayoutDirection(Qt::RightToLeft);
      if (row.iconAlign == Align::Center && row.caption.empty()) b->setToolButtonStyle(Qt::ToolButtonIconOnly);
      const auto menuRows = splitRows(row.rows);
      // The popup style or at least one row makes this a menu button, whose value is a number;
      // otherwise the value is on or off.
      if (row.style == ButtonStyle::Popup || !menuRows.empty()) {
        for (auto r : menuRows) b->AddRow(r);
        // Without rows there is no row 0, so a value of 0 is passed as -1; other values go through
        // unchanged.
        b->setNumber(menuRows.empty() && row.value == 0 ? -1 : row.value);
        if (menuRows.empty()) b->setPopupMode(QToolButton::MenuButtonPopup);
      } else {
        c.setValue(row.value != 0);
      }
      break;
    }
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::DisclosureTriangle: c.setValue(row.value != 0); break;
    case Kind::PushButton: {
      auto* b = static_cast<PushButton*>(&c);
      b->setDefaultButton(row.defaultButton);
      b->setCancelButton(row.cancelButton);
      // window() gives the top-level widget, so buttons in nested containers share one filter.
      if (row.defaultButton || row.cancelButton) DefaultKeys::of(*w->window()).add(b);
      break;
    }
    case Kind::Listbox: {
      auto* l = static_cast<Listbox*>(&c);
      l->setColumns(row.columns);
      l->setHeadings(row.headings);
      l->setColumnWidths(row.columnWidths);
      l->setMultipleSelection(row.multipleSelection);
      for (auto r : splitRows(row.rows)) l->AddRow(r);
      break;
    }
    case Kind::ProgressBar: {
      auto* p = static_cast<ProgressBar*>(&c);
      p->setMinimum(row.minimum);
      p->setMaximumValue(row.maximum);
      p->setNumber(row.value);
      break;
    }
    case Kind::PopupMenu: {
      auto* p = static_cast<PopupMenu*>(&c);
      for (auto r : splitRows(row.rows)) p->AddRow(r);
      // The caption takes precedence over the value. Without one the value is the index, or -1
      // when the menu has no rows.
      if (!row.caption.empty()) p->setText(row.caption);
      else p->setListIndex(p->ListCount() ? row.value : -1);
      break;
    }
    default: break;
  }
  c.setEnabledState(row.enabled);
  // Showing comes last, so the control does not appear before its geometry, font and contents are
  // set.
  w->setVisible(row.visible);
}

}  // namespace

void buildControls(QWidget& window, ControlDirectory& dir, std::span<const ControlRow> rows,
                   const HandlerRegistry& handlers, const PictureSource& pictures) {
  // The first call takes the design size from the window unless it was set before. Later calls
  // keep it, so rows added after a resize still refer to the same design.
  if (dir.windowDesign == Size{}) dir.windowDesign = {window.width(), window.height()};
  std::vector<Control*> batch;
  for (const ControlRow& row : rows) {
    // Parent first: it is complete before any child is created.
    QWidget* parentWidget = &window;
    Rect origin{};
    Size parentDesign = dir.windowDesign;
    if (!row.parent.empty()) {
      Control* p = dir.find(row.parent);
      if (!p || !p->widget()) throw ControlError("control \"" + std::string(row.name) + "\": parent \"" + std::string(row.parent) + "\" does not exist");
      parentWidget = p->widget();
      // A design rectangle is relative to its container, while rows use window coordinates, so the
      // offsets are summed up to the window. A group at left 10 in a panel at left 100 has its
      // origin at 110, and a child row with left 130 is stored as 20.
      Rect pr = p->design;
      // Window coordinates of the parent: walk up the chain of containers.
      for (QWidget* up = p->widget()->parentWidget(); up && up != &window; up = up->parentWidget()) {
        // Widgets in between that are not controls add no offset.
        if (auto* pc = dynamic_cast<Control*>(up)) {
          pr.left += pc->design.left;
          pr.top += pc->design.top;
        }
      }
      origin = pr;
      // applyLocks compares the parent's actual size with this one.
      parentDesign = {p->design.width, p->design.height};
      if (auto* panel = dynamic_cast<PagePanel*>(p)) {
        // Pages count from 0, so a panel with 3 pages accepts 0 to 2.
        if (row.page < 0 || row.page >= panel->count()) throw ControlError("control \"" + std::string(row.name) + "\": page out of range");
        parentWidget = panel->page(row.page);
      }
    }
    // 1. create
    Control* c = create(row, row.kind == Kind::Timer ? nullptr : parentWidget, &window);
    c->name = std::string(row.name);
    c->design = {row.rect.left - origin.left, row.rect.top - origin.top, row.rect.width, row.rect.height};
    c->parentDesign = parentDesign;
    c->locks = row.locks;
    c->parentName = std::string(row.parent);
    c->tabIndex = row.tabIndex;
    // 2. register
    try {
      dir.add(c);
    } catch (...) {
      // A control the directory refused is deleted here, which also takes it out of its parent. A
      // throw from a later step leaves this control and the rows before it in place.
      delete dynamic_cast<QObject*>(c);
      throw;
    }
    // 3. picture, by name, through the directory
    if (!row.picture.empty()) {
      // Without a picture source the pixmap stays null, so a row that names a picture fails as if
      // loading had failed.
      QPixmap pic = pictures ? pictures(row.picture) : QPixmap();
      if (pic.isNull()) throw ControlError("control \"" + std::string(row.name) + "\": picture \"" + std::string(row.picture) + "\" could not be loaded");
      dir.find(row.name)->setPicture(pic);
    }
    // 4. design values
    applyDesign(*dir.find(row.name), row);
    // 5. events, only now
    for (std::string_view ev : splitEvents(row.events)) {
      // A row "ok" with the event "Action" needs a handler registered as "ok_Action". Because
      // attaching follows applyDesign, setting the initial values does not run these handlers.
      std::string key = std::string(row.name) + "_" + std::string(ev);
      const Handler* h = handlers.find(key);
      if (!h) throw ControlError("no handler " + key);
      if (!dir.find(row.name)->attach(ev, *h)) throw ControlError(std::string(kindName(row.kind)) + " has no event " + std::string(ev));
    }
    batch.push_back(c);
  }
  applyTabOrder(dir);
  // Open waits until the whole batch exists, so a handler can look up controls from later rows.
  // Controls of earlier calls are not in the batch and do not get Open again.
  for (Control* c : batch) c->fire("Open");
}

// Works on the whole directory, so controls from earlier calls are put in order together with the
// new ones.
void applyTabOrder(const ControlDirectory& dir) {
  // Children by container, in tab-index order; the chain walks the tree
  // depth first so that a group's controls follow the group.
  std::map<std::string, std::vector<Control*>, std::less<>> children;
  for (Control* c : dir.all())
    if (c->widget()) children[c->parentName].push_back(c);
  // Controls with equal tab indexes keep the order in which dir.all() gave them, hence the stable
  // sort.
  for (auto& [parent, list] : children)
    std::stable_sort(list.begin(), list.end(), [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
  std::vector<QWidget*> chain;
  // The lambda receives itself as an argument so that it can recurse. With A and B in the window
  // and A1 inside A, the chain becomes A, A1, B.
  auto walk = [&](auto&& self, const std::string& parent) -> void {
    auto it = children.find(parent);
    if (it == children.end()) return;
    for (Control* c : it->second) {
      QWidget* w = c->widget();
      // A container that does not take Tab is left out, but its children are still visited.
      if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
      self(self, c->name);
    }
  };
  // Controls placed directly in the window have an empty parentName, so the walk starts there.
  walk(walk, std::string());
  // Linking from the front builds on the pair before: A to A1, then A1 to B. A chain of fewer than
  // two widgets needs no link.
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace tevral::gui
