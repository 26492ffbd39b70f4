#include "gui/controls/directory.h"

#include <QFont>

namespace tevral::gui {

void ControlDirectory::add(Control* c) {
  if (!c || c->name.empty()) throw ControlError("a control needs a name");
  if (byName_.count(c->name)) throw ControlError("duplicate control name \"" + c->name + "\"");
  byName_.emplace(c->name, c);
  order_.push_back(c);
}

Control* ControlDirectory::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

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
    default: break;
  }
  throw ControlError("control \"" + std::string(row.name) + "\": kind " + std::string(kindName(row.kind)) + " cannot be built");
}

// Design values in one step, once the control is registered and has its picture.
void applyDesign(Control& c, const ControlRow& row) {
  if (auto* t = dynamic_cast<Timer*>(&c)) {
    t->setPeriod(row.period);
    t->setMode(row.mode);
    return;
  }
  QWidget* w = c.widget();
  w->setGeometry(c.design.left, c.design.top, c.design.width, c.design.height);
  w->setObjectName(qs(row.name));
  if (!row.tooltip.empty()) w->setToolTip(qs(row.tooltip));
  if (row.fontSize > 0 || row.bold) {
    QFont f = w->font();
    if (row.fontSize > 0) f.setPointSize(row.fontSize);
    f.setBold(row.bold);
    w->setFont(f);
  }
  if (!row.caption.empty()) c.setText(row.caption);
  switch (row.kind) {
    case Kind::Separator: {
      auto* s = static_cast<Separator*>(&c);
      s->setFrameShape(row.rect.width >= row.rect.height ? QFrame::HLine : QFrame::VLine);
      break;
    }
    case Kind::Slider:
    case Kind::ScrollBar: {
      auto* s = dynamic_cast<QAbstractSlider*>(w);
      s->setRange(row.minimum, row.maximum);
      s->setValue(row.value);
      break;
    }
    case Kind::PagePanel: c.setNumber(row.value); break;
    case Kind::CheckBox:
    case Kind::BevelButton:
    case Kind::DisclosureTriangle: c.setValue(row.value != 0); break;
    default: break;
  }
  c.setEnabledState(row.enabled);
  w->setVisible(row.visible);
}

}  // namespace

void buildControls(QWidget& window, ControlDirectory& dir, std::span<const ControlRow> rows,
                   const HandlerRegistry& handlers, const PictureSource& pictures) {
  if (dir.windowDesign == Size{}) dir.windowDesign = {window.width(), window.height()};
  for (const ControlRow& row : rows) {
    // Parent first: it is complete before any child is created.
    QWidget* parentWidget = &window;
    Rect origin{};
    Size parentDesign = dir.windowDesign;
    if (!row.parent.empty()) {
      Control* p = dir.find(row.parent);
      if (!p || !p->widget()) throw ControlError("control \"" + std::string(row.name) + "\": parent \"" + std::string(row.parent) + "\" does not exist");
      parentWidget = p->widget();
      Rect pr = p->design;
      // Window coordinates of the parent: walk up the chain of containers.
      for (QWidget* up = p->widget()->parentWidget(); up && up != &window; up = up->parentWidget()) {
        if (auto* pc = dynamic_cast<Control*>(up)) {
          pr.left += pc->design.left;
          pr.top += pc->design.top;
        }
      }
      origin = pr;
      parentDesign = {p->design.width, p->design.height};
      if (auto* panel = dynamic_cast<PagePanel*>(p)) {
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
    // 2. register
    try {
      dir.add(c);
    } catch (...) {
      delete dynamic_cast<QObject*>(c);
      throw;
    }
    // 3. picture, by name, through the directory
    if (!row.picture.empty()) {
      QPixmap pic = pictures ? pictures(row.picture) : QPixmap();
      if (pic.isNull()) throw ControlError("control \"" + std::string(row.name) + "\": picture \"" + std::string(row.picture) + "\" could not be loaded");
      dir.find(row.name)->setPicture(pic);
    }
    // 4. design values
    applyDesign(*dir.find(row.name), row);
    // 5. events, only now
    for (std::string_view ev : splitEvents(row.events)) {
      std::string key = std::string(row.name) + "_" + std::string(ev);
      const Handler* h = handlers.find(key);
      if (!h) throw ControlError("no handler " + key);
      if (!dir.find(row.name)->attach(ev, *h)) throw ControlError(std::string(kindName(row.kind)) + " has no event " + std::string(ev));
    }
  }
}

}  // namespace tevral::gui
