#pragma once
// Thin control classes over Qt widgets that give the window's events their
// meaning: Action only on a user click, KeyDown that may consume the key,
// MouseDown that claims the drag, TextChange, timers off/single/repeating.
// Setting a value in code never runs a handler, except for sliders and
// scroll bars, whose ValueChanged also follows program changes.
//
// Besides its own events every control can deliver Open (once, after the
// batch of rows that built it), and every control with a widget GotFocus,
// LostFocus, MouseEnter, MouseExit and MouseMove; attaching one of these
// switches on what it needs (mouse tracking for MouseMove).

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVariant>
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/control_row.h"
#include "gui/controls/keys.h"

class QContextMenuEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QPainter;

namespace tevral::gui {

struct EventArgs {
  KeyPress key;              // KeyDown; the modifiers alone for other user events
  // Raised by the user's key, click or menu choice: key holds the modifiers
  // that were down with it, and the handler's code sees them as held.
  bool byUser = false;
  int x = 0, y = 0;          // mouse events, control coordinates
  QPainter* painter = nullptr;  // Paint
  int row = -1, column = -1;    // CellClick: the cell under the pointer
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
  // Drops every handler: nothing reaches a window that is going away.
  void detachAll() { handlers_.clear(); }
  // Runs the handler of the event; false when none is attached.
  bool fire(std::string_view event, const EventArgs& args = {});

  virtual std::string text() const { return {}; }
  virtual void setText(std::string_view) {}
  virtual bool value() const { return false; }
  virtual void setValue(bool) {}
  virtual long long number() const { return 0; }
  virtual void setNumber(long long) {}
  virtual void setPicture(const QPixmap&) {}
  // Its own enabled state, whatever the state of the group around it.
  virtual bool enabled() const;
  virtual void setEnabledState(bool on);
  virtual void setShown(bool on);
  // Shown on screen as far as the window decides: visible itself and inside
  // a visible page.
  bool shown() const;

  // A tooltip with a title shows the title bold above the body. Both stay
  // readable as plain text; toolTipText() joins them the way the tables
  // write them, title CR CR body.
  void setToolTip(std::string_view title, std::string_view body = {});
  const std::string& toolTipTitle() const { return tipTitle_; }
  const std::string& toolTipBody() const { return tipBody_; }
  std::string toolTipText() const;

  // The mouse pointer over the control (handlers of MouseMove and MouseExit
  // change it); resetMouseCursor() returns to the parent's pointer.
  void setMouseCursor(Qt::CursorShape shape);
  void resetMouseCursor();

  // Whether the event is one the control's own class raises; the others that
  // attach() takes are raised for every control alike.
  bool ownsEvent(std::string_view event) const;

  std::string name;
  std::string parentName;  // "" = the window
  int tabIndex = 0;        // place in the focus chain among its siblings
  Rect design;            // inside the parent, in the parent's design size
  Size parentDesign;
  unsigned locks = LockLeft | LockTop;

 private:
  void watchCommonEvents();
  std::map<std::string, Handler, std::less<>> handlers_;
  std::string tipTitle_, tipBody_;
  bool watching_ = false;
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
  // MenuValue: the row of the pop-up menu the user chose last.
  long long number() const override { return menuValue_; }
  void setNumber(long long v) override { menuValue_ = v; }
  // Pop-up menu rows; the first row makes the button a menu button. Choosing
  // a row sets MenuValue and raises nothing.
  void AddRow(std::string_view text);
  void DeleteAllRows();
  int rowCount() const;
  std::string rowText(int i) const;
  QMenu* menu() const { return menu_; }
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
  QMenu* menu_ = nullptr;
};

class Label final : public QLabel, public Control {
 public:
  explicit Label(QWidget* parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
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

// One of the Edit menu's text commands ("undo", "redo", "cut", "copy",
// "paste", "del", "selectAll") on a line or text field; a read-only text
// only selects and copies. A paste reads the clipboard once and puts in the
// text it read; with nothing textual there it pastes nothing and leaves the
// selection as it was.
void editText(QWidget& field, std::string_view command);

// The text a paste from the source puts in: its plain text (or the
// addresses of its links), or "" where the source is missing or holds
// nothing textual. Under X11 a clipboard or selection that nobody owns is a
// source without any format. The source is asked for its formats once and
// for the text in one of them once, never more: an owner that never
// answers holds the program up for one time-out of the toolkit's. Every
// paste, drop and middle click into a line field or text area reads the
// source through this.
QString pastableText(const QMimeData* source);

class TextField final : public QLineEdit, public Control {
 public:
  explicit TextField(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::TextField; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  // SelChange and ValidationError are taken for the tables' sake: the field
  // has no input mask and no selection event of its own, so neither is raised.
  std::vector<std::string_view> events() const override {
    return {"KeyDown", "TextChange", "LostFocus", "GotFocus", "SelChange", "ValidationError"};
  }
  std::string text() const override { return QLineEdit::text().toStdString(); }
  // While the field has the focus and holds text the user typed since the
  // program last wrote it, a write from elsewhere (a redraw of the values)
  // waits: the user's text stays until Return or Enter commits it or the
  // focus leaves, and then the waiting text goes in unless a newer write
  // came first. What the field's own key handling writes goes in at once.
  // Any other write into the focused field leaves what the user placed
  // there: the same text changes nothing, and a new text keeps a whole-text
  // selection whole and the cursor where it was; a write that answers the
  // user's own edit keeps the text after the cursor after it.
  // A menu opened over the field is no leaving it.
  // The edit keys (textEditCommandOf: Ctrl+Z, X, C, V and A, and every
  // key the platform binds to these commands or to Redo) go through
  // editText, before KeyDown; a menu bar shortcut that the toolkit would
  // take as an edit key is left to the menu. No key with Control or Alt
  // held types its character.
  // What TextChange writes back into the field answers the user's edit and
  // is part of it for Undo: one Undo takes back the answer and the edit
  // together, as if the field had kept what the user left (a number field
  // refilled with "0" after BackSpace gives back the number).
  void setText(std::string_view t) override;
  // A rule the text keeps whoever writes it: given a text, the text to show
  // in its place, or nothing where the text keeps the rule. What the program
  // writes goes in as the rule has it. An edit of the user's that breaks the
  // rule is answered with the rule's text before TextChange, as TextChange's
  // own answer would be, and one Undo takes back both.
  using TextRule = std::function<std::optional<std::string>(const std::string&)>;
  void setTextRule(TextRule rule);
  // A field that takes digits only, and these characters besides ("-,."
  // for a gain): its KeyDown keeps every other character out of typing,
  // asking takesTyped(); a paste, a drop and the middle click's selection
  // put in only the characters of their text that typing would, and where
  // none is left they change nothing. Without it a field takes any text.
  void setDigitsAnd(std::u16string_view extras);
  bool takesTyped(QChar c) const;
  // What of a text to paste goes in: the characters typing would put in.
  QString typedPart(const QString& text) const;
  // Empties the field for a value the user is about to type: until it is
  // committed or left, the empty text counts as typed.
  void clearForTyping();
  // On: a key that neither KeyDown nor the field's own typing used stays
  // here instead of going on to the window (a lone Shift, Return, F4).
  // Off, as for a dialog, whose default and cancel buttons answer Return
  // and Escape typed in its fields.
  void setKeepsUnusedKeys(bool on) { keepsUnusedKeys_ = on; }
  bool keepsUnusedKeys() const { return keepsUnusedKeys_; }
  // On: Tab and Shift+Tab only move the focus, as in a dialog; KeyDown never
  // sees them, so a key filter cannot keep the focus in the field.
  void setTabMovesFocus(bool on) { tabMovesFocus_ = on; }
  // The Edit menu's Undo (editText "undo" comes here).
  void undoEdit();
 protected:
  // Unless Tab moves the focus, Tab and Shift+Tab reach KeyDown before they
  // move the focus; a handler that takes them keeps the focus where it is.
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  // The context menu's commands are the Edit menu's.
  void contextMenuEvent(QContextMenuEvent* e) override;
  // The X11 selection that a middle click pastes, and a drop, are read as
  // the clipboard is.
  void mouseReleaseEvent(QMouseEvent* e) override;
  void dropEvent(QDropEvent* e) override;
 private:
  void userEdited();
  // A write that drops the undo steps, and one that is an undo step of its own.
  void replaceText(const QString& text);
  void answerEdit(const QString& text);
  bool keepsUnusedKeys_ = false;
  bool tabMovesFocus_ = false;
  bool awayForMenu_ = false;  // a menu over the field has the keyboard
  bool typed_ = false;        // the text is the user's, not yet committed
  int handlingKey_ = 0;       // depth of the field's own key handling
  int inTextChange_ = 0;      // depth of the field's answering the user's edit
  TextRule rule_;
  std::optional<std::u16string> digitsAnd_;
  bool quiet_ = false;        // edits made by the field itself raise no TextChange
  // The last undo step is an answer to the user's edit, and the text it replaced.
  std::optional<QString> answered_;
  std::optional<QString> waiting_;  // the latest write held back while typed_
};

// A text area takes a text of megabytes, typed, set or pasted, in time in
// proportion to its size: while the text holds a word longer than any line
// (1000 characters without a blank), it breaks its lines anywhere, and the
// toolkit's breaking at word boundaries comes back once no such word is
// left.
class TextArea final : public QPlainTextEdit, public Control {
 public:
  explicit TextArea(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::TextArea; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"KeyDown", "TextChange"}; }
  // The text with the characters the user did not edit as they were set: a
  // no-break space stays one (toPlainText() would make it a blank), and each
  // line break reads back as the CR LF, CR or LF it was set as. A break the
  // user added takes the kind of the set text's first break (LF if none).
  std::string text() const override;
  void setText(std::string_view t) override;
  // As for TextField.
  void setKeepsUnusedKeys(bool on) { keepsUnusedKeys_ = on; }
  bool keepsUnusedKeys() const { return keepsUnusedKeys_; }
  // Every paste into the area ends here, whatever its way (Ctrl+V, the Edit
  // or context menu, the middle click's X11 selection, a drop): it puts in
  // the source's plain text, and nothing where there is nothing textual.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
 protected:
  // The edit keys as for TextField.
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
 private:
  void wrapAroundLongWords(int from, int added);
  std::string addedBreak_ = "\n";
  bool keepsUnusedKeys_ = false;
  bool wrapsAnywhere_ = false;  // for a word longer than a line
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
 protected:
  void keyPressEvent(QKeyEvent* e) override;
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

// A push button. Return in its window presses the default button, Escape
// the cancel button (unless the focused control took the key). Action and
// Pressed are the same user click under the two names the tables use.
class PushButton final : public QPushButton, public Control {
 public:
  explicit PushButton(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::PushButton; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Action", "Pressed", "MouseDown"}; }
  std::string text() const override { return QPushButton::text().toStdString(); }
  void setText(std::string_view t) override { QPushButton::setText(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
  bool isDefaultButton() const { return default_; }
  bool isCancelButton() const { return cancel_; }
  void setDefaultButton(bool on);
  void setCancelButton(bool on);
  // A press as the user makes it: only an enabled, shown button reacts.
  void press();

 protected:
  void mousePressEvent(QMouseEvent* e) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
};

// A list of rows with one or more columns. Rows, cells and the selection
// changed by code raise nothing; Change follows the user's clicks and keys.
// The Cell* paint, focus and compare events are taken so that a table can
// name them, and are not raised: the list draws, sorts and compares its
// rows itself (row text colour, Sort).
class Listbox final : public QTreeWidget, public Control {
 public:
  explicit Listbox(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::Listbox; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override {
    return {"Change", "DoubleClick", "CellClick", "KeyDown", "MouseDown", "CellBackgroundPaint", "CellTextPaint",
            "CellKeyDown", "CellGotFocus", "CellLostFocus", "CellAction", "CompareRows"};
  }
  // The first cell of the selected row (the first selected one); "" without selection.
  std::string text() const override;
  long long number() const override { return ListIndex(); }
  void setNumber(long long v) override { setListIndex(int(v)); }

  // Columns: count, tab-separated headings ("" = no heading row), widths as
  // a tab- or comma-separated list of pixels, percentages ("25%") or "*".
  void setColumns(int count);
  void setHeadings(std::string_view tabSeparated);
  void setColumnWidths(std::string_view widths);
  void setMultipleSelection(bool on);

  void AddRow(std::string_view firstCell);
  void AddRow(const std::vector<std::string>& cells);
  void RemoveRow(int row);
  void DeleteAllRows();
  int ListCount() const { return topLevelItemCount(); }
  std::string Cell(int row, int column) const;
  void setCell(int row, int column, std::string_view text);
  bool CellBold(int row, int column) const;
  void setCellBold(int row, int column, bool on);
  bool CellItalic(int row, int column) const;
  void setCellItalic(int row, int column, bool on);
  // Text colour of every cell of the row (0xRRGGBB).
  void setRowTextColor(int row, unsigned rgb);
  unsigned rowTextColor(int row) const;
  QVariant RowTag(int row) const;
  void setRowTag(int row, const QVariant& tag);
  // -1 = nothing selected.
  int ListIndex() const;
  void setListIndex(int row);
  bool Selected(int row) const;
  void setSelected(int row, bool on);
  int SelCount() const;
  // Sort column (HeadingIndex); Sort() puts the rows in its ascending order.
  int SortColumn() const { return sortColumn_; }
  void setSortColumn(int column);
  void Sort();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QTreeWidgetItem* item(int row) const;
  void applyWidths();
  // Code that changes rows or the selection holds this: no Change.
  struct Quiet {
    explicit Quiet(Listbox& l) : l_(l), was_(l.quiet_) { l.quiet_ = true; }
    ~Quiet() { l_.quiet_ = was_; }
    Listbox& l_;
    bool was_;
  };
  bool quiet_ = false;
  int sortColumn_ = 0;
  std::vector<std::string> widths_;
};

// Radio buttons are exclusive within their parent: choosing one clears the
// others of the same group box or window.
class RadioButton final : public QRadioButton, public Control {
 public:
  explicit RadioButton(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::RadioButton; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Action"}; }
  std::string text() const override { return QRadioButton::text().toStdString(); }
  void setText(std::string_view t) override { QRadioButton::setText(QString::fromUtf8(t.data(), qsizetype(t.size()))); }
  bool value() const override { return isChecked(); }
  void setValue(bool on) override;
};

// A pair of small arrows: Up and Down on the user's click. ValueChanged is
// the tables' other name for either.
class UpDownArrows final : public QWidget, public Control {
 public:
  explicit UpDownArrows(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::UpDownArrows; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Up", "Down", "ValueChanged"}; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class ProgressBar final : public QProgressBar, public Control {
 public:
  explicit ProgressBar(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::ProgressBar; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {}; }
  long long number() const override { return QProgressBar::value(); }
  void setNumber(long long v) override;
  long long Maximum() const { return maximum(); }
  void setMaximumValue(long long v);
};

// A pop-up menu: the row shown is ListIndex. Change only when the user
// chooses another row.
class PopupMenu final : public QComboBox, public Control {
 public:
  explicit PopupMenu(QWidget* parent = nullptr);
  Kind kind() const override { return Kind::PopupMenu; }
  QObject* object() override { return this; }
  QWidget* widget() override { return this; }
  std::vector<std::string_view> events() const override { return {"Change"}; }
  // The text of the row shown; setting it shows the first row of that text.
  std::string text() const override { return currentText().toStdString(); }
  void setText(std::string_view t) override;
  long long number() const override { return currentIndex(); }
  void setNumber(long long v) override { setListIndex(int(v)); }
  void AddRow(std::string_view text);
  void DeleteAllRows();
  int ListCount() const { return count(); }
  std::string List(int row) const { return itemText(row).toStdString(); }
  QVariant RowTag(int row) const { return itemData(row); }
  void setRowTag(int row, const QVariant& tag) { setItemData(row, tag); }
  int ListIndex() const { return currentIndex(); }
  void setListIndex(int row);

 private:
  int shown_ = -1;
};

}  // namespace tevral::gui
