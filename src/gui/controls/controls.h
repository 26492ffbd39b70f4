#pragma once
// Thin control classes over Qt widgets that give the window's events their
// meaning: Action only on a user click, KeyDown that may consume the key,
// MouseDown that claims the drag, TextChange, timers off/single/repeating.
// Setting a value in code never runs a handler, except for sliders and
// scroll bars, whose ValueChanged also follows program changes.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/control_row.h"
#include "gui/controls/keys.h"

class QPainter;
class QMenu;

namespace tevral::gui {

struct EventArgs {
  KeyPress key;              // KeyDown
  int x = 0, y = 0;          // mouse events, control coordinates
  QPainter* painter = nullptr;  // Paint
};

// A handler returns true to consume a key or claim a mouse press; other
// events ignore the result.
using Handler = std::function<bool(const EventArgs&)>;

class Control {
 public:
  virtual ~Control() = default;
  virtual Kind kind() const = 0;
  virtual QObject* object() = 0;
  virtual QWidget* widget() { return nullptr; }

  // The events this control can deliver; attach() refuses any other.
  virtual std::vector<std::string_view> events() const = 0;
  bool attach(std::string_view event, Handler h);
  bool hasHandler(std::string_view event) const;
  // Runs the handler of the event; false when none is attached.
  bool fire(std::string_view event, const EventArgs& args = {});

  virtual std::string text() const { return {}; }
  virtual void setText(std::string_view) {}
  virtual bool value() const { return false; }
  virtual void setValue(bool) {}
  virtual long long number() const { return 0; }
  virtual void setNumber(long long) {}
  virtual void setPicture(const QPixmap&) {}
  virtual bool enabled() const;
  virtual void setEnabledState(bool on);
  virtual void setShown(bool on);
  // Shown on screen as far as the window decides: visible itself and inside
  // a visible page.
  bool shown() const;

  std::string name;
  Rect design;            // inside the parent, in the parent's design size
  Size parentDesign;
  unsigned locks = LockLeft | LockTop;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

class BevelButton final : public QToolButton, public Control {
 public:
  explicit BevelButton(ButtonStyle style, QWidget* parent = nullptr);
  Kind kind() const override { return Kind::BevelButton; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Action", "MouseDown", "MouseUp"}; }
  std::string text() const override;
  void setText(std::string_view) override;
  bool value() const override { return isChecked(); }
  void setValue(bool on) override;
  long long number() const override { return menuValue_; }
  void setNumber(long long v) override { menuValue_ = v; }
  // The Icon: the picture object the button shows.
  void setPicture(const QPixmap& p) override;
  const QPixmap& picture() const { return icon_; }
  ButtonStyle style() const { return style_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  ButtonStyle style_;
  QPixmap icon_;
  long long menuValue_ = -1;
};

class Label final : public QLabel, public Control {
 public:
  explicit Label(QWidget* parent = nullptr) : QLabel(parent) {}
  Kind kind() const override { return Kind::Label; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"MouseDown"}; }
  std::string text() const override { return QLabel::text().toStdString(); }
  void setText(std::string_view t) override { QLabel::setText(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

class Canvas final : public QWidget, public Control {
 public:
  explicit Canvas(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::Canvas; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override {
    return {"Paint", "MouseDown", "MouseDrag", "MouseUp", "MouseExit", "MouseEnter", "MouseMove", "DoubleClick", "KeyDown"};
  }
  void setPicture(const QPixmap& p) override { backdrop_ = p; update(); }
  const QPixmap& backdrop() const { return backdrop_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QPixmap backdrop_;
  bool dragging_ = false;
};

class TextField final : public QLineEdit, public Control {
 public:
  explicit TextField(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::TextField; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"KeyDown", "TextChange", "LostFocus", "GotFocus"}; }
  std::string text() const override { return QLineEdit::text().toStdString(); }
  void setText(std::string_view t) override { QLineEdit::setText(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
};

class TextArea final : public QPlainTextEdit, public Control {
 public:
  explicit TextArea(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::TextArea; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"KeyDown", "TextChange"}; }
  std::string text() const override { return toPlainText().toStdString(); }
  void setText(std::string_view t) override { setPlainText(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class Separator final : public QFrame, public Control {
 public:
  explicit Separator(QWidget* parent = nullptr) : QFrame(parent) { setFrameShadow(QFrame::Sunken); }
  Kind kind() const override { return Kind::Separator; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {}; }
};

class GroupBox final : public QGroupBox, public Control {
 public:
  explicit GroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
  Kind kind() const override { return Kind::GroupBox; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {}; }
  std::string text() const override { return title().toStdString(); }
  void setText(std::string_view t) override { setTitle(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
};

class CheckBox final : public QCheckBox, public Control {
 public:
  explicit CheckBox(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::CheckBox; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Action"}; }
  std::string text() const override { return QCheckBox::text().toStdString(); }
  void setText(std::string_view t) override { QCheckBox::setText(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
  bool value() const override { return isChecked(); }
  void setValue(bool on) override { setChecked(on); }
};

class Timer final : public QTimer, public Control {
 public:
  explicit Timer(QObject* parent = nullptr);
  Kind kind() const override { return Kind::Timer; }
  QObject* object() override { return this; }
  std::vector<std::string_view> events() const override { return {"Action"}; }
  TimerMode mode() const { return mode_; }
  void setMode(TimerMode m);
  int period() const { return interval(); }
  void setPeriod(int ms) { setInterval(ms); }
  long long number() const override { return static_cast<long long>(mode_); }
  void setNumber(long long v) override { setMode(static_cast<TimerMode>(v < 0 ? 0 : v > 2 ? 2 : v)); }
  bool enabled() const override { return mode_ != TimerMode::Off; }
  void setEnabledState(bool on) override { setMode(on ? TimerMode::Multiple : TimerMode::Off); }
  void setShown(bool) override {}

 private:
  TimerMode mode_ = TimerMode::Off;
};

class Slider final : public QSlider, public Control {
 public:
  explicit Slider(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::Slider; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"ValueChanged"}; }
  long long number() const override { return QSlider::value(); }
  void setNumber(long long v) override { QSlider::setValue(int(v)); }
};

class ScrollBar final : public QScrollBar, public Control {
 public:
  explicit ScrollBar(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::ScrollBar; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"ValueChanged"}; }
  long long number() const override { return QScrollBar::value(); }
  void setNumber(long long v) override { QScrollBar::setValue(int(v)); }
};

class PagePanel final : public QStackedWidget, public Control {
 public:
  PagePanel(int pages, QWidget* parent = nullptr);
  Kind kind() const override { return Kind::PagePanel; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Change"}; }
  QWidget* page(int i) const { return QStackedWidget::widget(i); }
  long long number() const override { return currentIndex(); }
  void setNumber(long long v) override { setCurrentIndex(int(v)); }
};

class ImageWell final : public QLabel, public Control {
 public:
  explicit ImageWell(QWidget* parent = nullptr) : QLabel(parent) { setAlignment(Qt::AlignCenter); }
  Kind kind() const override { return Kind::ImageWell; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {}; }
  void setPicture(const QPixmap& p) override { setPixmap(p); }
};

class DisclosureTriangle final : public QToolButton, public Control {
 public:
  explicit DisclosureTriangle(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::DisclosureTriangle; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Action"}; }
  bool value() const override { return isChecked(); }
  void setValue(bool on) override;
};

class ProgressWheel final : public QProgressBar, public Control {
 public:
  explicit ProgressWheel(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::ProgressWheel; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {}; }
};

}  // namespace tevral::gui
