#include "gui/controls/controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace tevral::gui {

std::string_view kindName(Kind k) {
  switch (k) {
    case Kind::BevelButton: return "BevelButton";
    case Kind::Label: return "Label";
    case Kind::Canvas: return "Canvas";
    case Kind::TextField: return "TextField";
    case Kind::Separator: return "Separator";
    case Kind::GroupBox: return "GroupBox";
    case Kind::CheckBox: return "CheckBox";
    case Kind::Timer: return "Timer";
    case Kind::Slider: return "Slider";
    case Kind::PagePanel: return "PagePanel";
    case Kind::ImageWell: return "ImageWell";
    case Kind::TextArea: return "TextArea";
    case Kind::ScrollBar: return "ScrollBar";
    case Kind::DisclosureTriangle: return "DisclosureTriangle";
    case Kind::ProgressWheel: return "ProgressWheel";
    case Kind::PushButton: return "PushButton";
    case Kind::Listbox: return "Listbox";
    case Kind::RadioButton: return "RadioButton";
    case Kind::UpDownArrows: return "UpDownArrows";
    case Kind::ProgressBar: return "ProgressBar";
    case Kind::PopupMenu: return "PopupMenu";
  }
  return "?";
}

namespace {

EventArgs at(const QMouseEvent* e) {
  EventArgs a;
  a.x = int(e->position().x());
  a.y = int(e->position().y());
  return a;
}

EventArgs keyed(const QKeyEvent* e) {
  EventArgs a;
  a.key = keyPressOf(*e);
  return a;
}

EventArgs painting(QPainter& p) {
  EventArgs a;
  a.painter = &p;
  return a;
}

}  // namespace

// ---- Control ------------------------------------------------------------

bool Control::attach(std::string_view event, Handler h) {
  bool known = false;
  for (auto e : events()) known = known || e == event;
  if (!known || !h) return false;
  handlers_[std::string(event)] = std::move(h);
  return true;
}

bool Control::hasHandler(std::string_view event) const { return handlers_.find(event) != handlers_.end(); }

bool Control::fire(std::string_view event, const EventArgs& args) {
  auto it = handlers_.find(event);
  if (it == handlers_.end()) return false;
  // Copy: a handler may attach anew while it runs.
  Handler h = it->second;
  return h(args);
}

bool Control::enabled() const {
  auto* self = const_cast<Control*>(this);
  QWidget* w = self->widget();
  return w ? w->isEnabled() : true;
}

void Control::setEnabledState(bool on) {
  if (QWidget* w = widget()) w->setEnabled(on);
}

void Control::setShown(bool on) {
  if (QWidget* w = widget()) w->setVisible(on);
}

bool Control::shown() const {
  auto* self = const_cast<Control*>(this);
  QWidget* w = self->widget();
  if (!w) return false;
  QWidget* top = w->window();
  return w == top ? !w->isHidden() : w->isVisibleTo(top);
}

// ---- BevelButton ----------------------------------------------------------

BevelButton::BevelButton(ButtonStyle style, QWidget* parent) : QToolButton(parent), style_(style) {
  setCheckable(style == ButtonStyle::Toggle);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAutoRaise(false);
  // clicked, not toggled: a program's setValue never runs Action.
  connect(this, &QToolButton::clicked, this, [this] { fire("Action"); });
}

std::string BevelButton::text() const { return QToolButton::text().toStdString(); }

void BevelButton::setText(std::string_view t) {
  QToolButton::setText(QString::fromUtf8(t.data(), qsizetype(t.size())));
  setToolButtonStyle(QToolButton::text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

void BevelButton::setValue(bool on) {
  if (isCheckable()) setChecked(on);
}

void BevelButton::setPicture(const QPixmap& p) {
  icon_ = p;
  setIcon(p.isNull() ? QIcon() : QIcon(p));
  if (!p.isNull()) setIconSize(p.size() / p.devicePixelRatio());
}

void BevelButton::mousePressEvent(QMouseEvent* e) {
  QToolButton::mousePressEvent(e);
  fire("MouseDown", at(e));
}

void BevelButton::mouseReleaseEvent(QMouseEvent* e) {
  QToolButton::mouseReleaseEvent(e);
  fire("MouseUp", at(e));
}

void Label::mousePressEvent(QMouseEvent* e) {
  if (!fire("MouseDown", at(e))) QLabel::mousePressEvent(e);
}

// ---- Canvas ---------------------------------------------------------------

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!backdrop_.isNull()) p.drawPixmap(0, 0, backdrop_);
  fire("Paint", painting(p));
}

void Canvas::mousePressEvent(QMouseEvent* e) {
  // Only a claimed press turns the following moves into drags and gets a MouseUp.
  dragging_ = fire("MouseDown", at(e));
  if (!dragging_) QWidget::mousePressEvent(e);
}

void Canvas::mouseMoveEvent(QMouseEvent* e) {
  EventArgs a = at(e);
  if (dragging_ && (e->buttons() & Qt::LeftButton)) fire("MouseDrag", a);
  else fire("MouseMove", a);
}

void Canvas::mouseReleaseEvent(QMouseEvent* e) {
  if (dragging_) {
    dragging_ = false;
    fire("MouseUp", at(e));
  }
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!fire("DoubleClick", at(e))) mousePressEvent(e);
}

void Canvas::leaveEvent(QEvent*) { fire("MouseExit"); }

void Canvas::enterEvent(QEnterEvent*) { fire("MouseEnter"); }

void Canvas::keyPressEvent(QKeyEvent* e) {
  if (!fire("KeyDown", keyed(e))) QWidget::keyPressEvent(e);
}

// ---- Text -------------------------------------------------------------------

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  // textEdited: only the user's typing is a TextChange.
  connect(this, &QLineEdit::textEdited, this, [this] { fire("TextChange"); });
}

void TextField::keyPressEvent(QKeyEvent* e) {
  if (fire("KeyDown", keyed(e))) {
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void TextField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  fire("LostFocus");
}

void TextField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  fire("GotFocus");
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (hasFocus()) fire("TextChange");
  });
}

void TextArea::keyPressEvent(QKeyEvent* e) {
  if (fire("KeyDown", keyed(e))) {
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

// ---- Others -------------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
  connect(this, &QCheckBox::clicked, this, [this] { fire("Action"); });
}

Timer::Timer(QObject* parent) : QTimer(parent) {
  connect(this, &QTimer::timeout, this, [this] {
    if (mode_ == TimerMode::Off) return;
    if (mode_ == TimerMode::Single) {
      mode_ = TimerMode::Off;
      setSingleShot(false);
    }
    fire("Action");
  });
}

void Timer::setMode(TimerMode m) {
  // Every change of mode restarts the countdown, as a fresh start would.
  stop();
  mode_ = m;
  if (m == TimerMode::Off) {
    setSingleShot(false);
    return;
  }
  setSingleShot(m == TimerMode::Single);
  start();
}

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  connect(this, &QSlider::valueChanged, this, [this] { fire("ValueChanged"); });
}

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
  connect(this, &QScrollBar::valueChanged, this, [this] { fire("ValueChanged"); });
}

PagePanel::PagePanel(int pages, QWidget* parent) : QStackedWidget(parent) {
  for (int i = 0; i < pages; ++i) addWidget(new QWidget(this));
  connect(this, &QStackedWidget::currentChanged, this, [this] { fire("Change"); });
}

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
  setAutoRaise(true);
  setArrowType(Qt::RightArrow);
  connect(this, &QToolButton::clicked, this, [this] {
    setArrowType(isChecked() ? Qt::DownArrow : Qt::RightArrow);
    fire("Action");
  });
}

void DisclosureTriangle::setValue(bool on) {
  setChecked(on);
  setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
}

ProgressWheel::ProgressWheel(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 0);
  setTextVisible(false);
}

}  // namespace tevral::gui
