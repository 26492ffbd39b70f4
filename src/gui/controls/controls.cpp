#include "gui/controls/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "gui/controls/menu_keys.h"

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
  a.key = modifiersOf(e->modifiers());
  a.byUser = true;
  a.x = int(e->position().x());
  a.y = int(e->position().y());
  return a;
}

EventArgs keyed(const QKeyEvent* e) {
  EventArgs a;
  a.key = keyPressOf(*e);
  a.byUser = true;
  return a;
}

// A button's clicked signal comes inside the delivery of the mouse release or
// key that pressed it, and Qt keeps that event's modifiers until the next one.
EventArgs clickArgs() {
  EventArgs a;
  a.key = modifiersOf(QGuiApplication::keyboardModifiers());
  a.byUser = true;
  return a;
}

EventArgs painting(QPainter& p) {
  EventArgs a;
  a.painter = &p;
  return a;
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Raised for every control alike, whatever its class.
constexpr std::string_view kCommonEvents[] = {"Open", "GotFocus", "LostFocus", "MouseEnter", "MouseExit", "MouseMove"};

bool isCommon(std::string_view event) {
  return std::find(std::begin(kCommonEvents), std::end(kCommonEvents), event) != std::end(kCommonEvents);
}

// Delivers the common events of one control's widget; owned by the widget.
class CommonEvents final : public QObject {
 public:
  CommonEvents(Control& c, QWidget& w) : QObject(&w), c_(c) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn: raise("GotFocus"); break;
      case QEvent::FocusOut: raise("LostFocus"); break;
      case QEvent::Enter: raise("MouseEnter"); break;
      case QEvent::Leave: raise("MouseExit"); break;
      case QEvent::MouseMove: {
        if (c_.ownsEvent("MouseMove")) break;
        auto* m = static_cast<QMouseEvent*>(e);
        c_.fire("MouseMove", at(m));
        break;
      }
      default: break;
    }
    return false;
  }

 private:
  void raise(std::string_view event) {
    if (!c_.ownsEvent(event)) c_.fire(event);
  }
  Control& c_;
};

}  // namespace

// ---- Control ------------------------------------------------------------

bool Control::ownsEvent(std::string_view event) const {
  for (auto e : events())
    if (e == event) return true;
  return false;
}

bool Control::attach(std::string_view event, Handler h) {
  if (!h) return false;
  const bool own = ownsEvent(event);
  if (!own && !isCommon(event)) return false;
  QWidget* w = widget();
  if (!own && event != "Open" && !w) return false;
  handlers_[std::string(event)] = std::move(h);
  if (!own && w) watchCommonEvents();
  if (event == "MouseMove" && w) w->setMouseTracking(true);
  return true;
}

void Control::watchCommonEvents() {
  if (watching_) return;
  QWidget* w = widget();
  watching_ = true;
  w->installEventFilter(new CommonEvents(*this, *w));
}

void Control::setToolTip(std::string_view title, std::string_view body) {
  tipTitle_ = std::string(title);
  tipBody_ = std::string(body);
  QWidget* w = widget();
  if (!w) return;
  if (tipBody_.empty()) {
    w->setToolTip(qs(tipTitle_).replace('\r', '\n'));
    return;
  }
  auto html = [](const std::string& t) { return qs(t).toHtmlEscaped().replace('\r', "<br>").replace('\n', "<br>"); };
  w->setToolTip("<b>" + html(tipTitle_) + "</b><br><br>" + html(tipBody_));
}

std::string Control::toolTipText() const { return tipBody_.empty() ? tipTitle_ : tipTitle_ + "\r\r" + tipBody_; }

void Control::setMouseCursor(Qt::CursorShape shape) {
  if (QWidget* w = widget()) w->setCursor(shape);
}

void Control::resetMouseCursor() {
  if (QWidget* w = widget()) w->unsetCursor();
}

bool Control::hasHandler(std::string_view event) const { return handlers_.find(event) != handlers_.end(); }

bool Control::fire(std::string_view event, const EventArgs& args) {
  auto it = handlers_.find(event);
  if (it == handlers_.end()) return false;
  // Copy: a handler may attach anew while it runs.
  Handler h = it->second;
  if (!args.byUser) return h(args);
  EventModifiersScope held(args.key);
  return h(args);
}

// The control's own state: a control inside a disabled group keeps the state
// it was given, as the code that reads it expects; whether it takes input is
// QWidget::isEnabled().
bool Control::enabled() const {
  auto* self = const_cast<Control*>(this);
  QWidget* w = self->widget();
  return w ? !w->testAttribute(Qt::WA_ForceDisabled) : true;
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
  connect(this, &QToolButton::clicked, this, [this] { fire("Action", clickArgs()); });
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

void BevelButton::AddRow(std::string_view text) {
  if (!menu_) {
    menu_ = new QMenu(this);
    setMenu(menu_);
    // The button face still presses the button; the arrow opens the menu.
    setPopupMode(QToolButton::MenuButtonPopup);
    if (menuValue_ < 0) menuValue_ = 0;
  }
  QAction* a = menu_->addAction(qs(text));
  const int row = int(menu_->actions().size()) - 1;
  a->setCheckable(true);
  a->setChecked(row == menuValue_);
  connect(a, &QAction::triggered, this, [this, row] {
    menuValue_ = row;
    const auto acts = menu_->actions();
    for (int i = 0; i < acts.size(); ++i) acts[i]->setChecked(i == row);
  });
}

void BevelButton::DeleteAllRows() {
  if (menu_) menu_->clear();
}

int BevelButton::rowCount() const { return menu_ ? int(menu_->actions().size()) : 0; }

std::string BevelButton::rowText(int i) const {
  if (!menu_ || i < 0 || i >= rowCount()) return {};
  return menu_->actions().at(i)->text().toStdString();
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

namespace {
const QString kPlainText = QStringLiteral("text/plain");
const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString kLinks = QStringLiteral("text/uri-list");

// The format a paste asks for: plain text under the toolkit's own name for
// it (under X11 every string target of the owner goes by that name), else
// the same text named with its charset, else a list of links, which pastes
// as their addresses. "" where the source offers none of them.
QString textFormatOf(const QMimeData* source) {
  if (!source) return {};
  const QStringList formats = source->formats();
  for (const QString& f : {kPlainText, kUtf8Text, kLinks})
    if (formats.contains(f)) return f;
  return {};
}

// QMimeData's public readers ask the source again in the next format
// whenever an answer is empty, and its hasText() looks at the formats once
// for text and once more for links; retrieveData asks for one format only.
struct OneFormat : QMimeData {
  using QMimeData::retrieveData;
};

// The text of the source's answer, converted as QMimeData converts its own.
QString textOfAnswer(const QString& format, const QVariant& answer) {
  QMimeData held;
  switch (answer.metaType().id()) {
    case QMetaType::QByteArray: held.setData(format, answer.toByteArray()); break;
    case QMetaType::QString: held.setText(answer.toString()); break;
    case QMetaType::QUrl: held.setUrls({answer.toUrl()}); break;
    case QMetaType::QVariantList: {
      QList<QUrl> links;
      for (const QVariant& v : answer.toList())
        if (v.metaType().id() == QMetaType::QUrl) links << v.toUrl();
      held.setUrls(links);
      break;
    }
    default: break;
  }
  return held.text();
}
}  // namespace

QString pastableText(const QMimeData* source) {
  // Under X11 each question to the clipboard's owner waits out the
  // toolkit's time-out where the owner never answers: one look at the
  // formats (which that owner leaves empty) and one request for the text.
  const QString format = textFormatOf(source);
  if (format.isEmpty()) return {};
  const QMetaType type(format == kLinks ? QMetaType::QVariantList : QMetaType::QString);
  return textOfAnswer(format, (source->*&OneFormat::retrieveData)(format, type));
}

namespace {
// A line field starts a new undo step where its cursor moves, where it is
// cleared, and where an edit takes away the selection. A step away and back,
// or the clearing of an empty text, changes nothing else; no signal goes out
// for them.
void startUndoStep(QLineEdit& line) {
  if (line.hasSelectedText()) return;
  const QSignalBlocker quiet(line);
  if (line.text().isEmpty()) {
    line.clear();
    return;
  }
  const int at = line.cursorPosition();
  line.setCursorPosition(at > 0 ? at - 1 : at + 1);
  line.setCursorPosition(at);
}

// The toolkit's paste with the text already read: the text in place of the
// selection as an edit of the user's (textEdited), held to the field's
// maximum length and validator, and an undo step of its own.
void pasteInto(QLineEdit& line, const QString& text) {
  startUndoStep(line);
  line.insert(text);
  startUndoStep(line);
}
}  // namespace

void editText(QWidget& field, std::string_view command) {
  auto* line = qobject_cast<QLineEdit*>(&field);
  auto* area = qobject_cast<QPlainTextEdit*>(&field);
  if (!line && !area) return;
  // A text the user may not change can still be selected and copied.
  const bool readOnly = line ? line->isReadOnly() : area->isReadOnly();
  if (readOnly && command != "copy" && command != "selectAll") return;
  if (command == "paste") {
    // The clipboard is read once: its owner may answer a single request and
    // be gone (a copy tool run from a script), and a second read would find
    // nothing. Nothing textual: nothing is pasted, and the selection stays.
    QString text = pastableText(QGuiApplication::clipboard()->mimeData());
    if (auto* own = dynamic_cast<TextField*>(line)) text = own->typedPart(text);
    if (text.isEmpty()) return;
    if (line) {
      pasteInto(*line, text);
    } else if (auto* own = dynamic_cast<TextArea*>(area)) {
      QMimeData plain;
      plain.setText(text);
      own->insertFromMimeData(&plain);
    } else {
      area->insertPlainText(text);
    }
    return;
  }
  if (command == "undo") {
    if (auto* own = dynamic_cast<TextField*>(&field)) {
      own->undoEdit();
      return;
    }
  }
  // Delete is no slot of the fields: it removes the selection, or the
  // character after the cursor.
  if (command == "del") {
    if (line) {
      line->del();
    } else {
      QTextCursor c = area->textCursor();
      if (!c.hasSelection()) c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
      c.removeSelectedText();
    }
    return;
  }
  QMetaObject::invokeMethod(&field, std::string(command).c_str());
}

namespace {
// The edit keys are the Edit menu's before any key filter of a field: a
// field that takes digits only still selects, cuts, copies, pastes and
// undoes. The toolkit's own handling of these keys never runs.
bool editKeyTaken(QWidget& field, QKeyEvent& e) {
  const std::string_view command = textEditCommandOf(e);
  if (command.empty()) return false;
  editText(field, command);
  e.accept();
  return true;
}

// Before the menu bar's shortcuts are tried, the focused field is asked
// whether it takes the key. It takes its edit keys, which then reach
// keyPressEvent and editKeyTaken; it leaves to the menu a shortcut that the
// toolkit's field would claim as an edit key of its own (Redo on
// Ctrl+Shift+Z). False where the toolkit decides.
bool shortcutOverrideAnswered(QEvent& e) {
  if (e.type() != QEvent::ShortcutOverride) return false;
  auto& k = static_cast<QKeyEvent&>(e);
  if (!textEditCommandOf(k).empty()) k.accept();
  else if (isMenuBarShortcut(k)) k.ignore();
  else return false;
  return true;
}

// A key with Control or Alt that types a character, and a menu bar shortcut
// that KeyDown left alone, are for the window and its menu, never the
// toolkit field's own.
bool leftToTheWindow(const QKeyEvent& e) { return typesWithCommandModifier(e) || isMenuBarShortcut(e); }

struct Depth {
  explicit Depth(int& d) : d_(d) { ++d_; }
  ~Depth() { --d_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
  int& d_;
};
}  // namespace

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
  // textEdited: only the user's typing is a TextChange. A paste or an undo
  // chosen from a menu is an edit of the user's too: what its handler
  // writes back answers it, as for a typed key.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (!quiet_) userEdited();
  });
}

void TextField::userEdited() {
  typed_ = true;
  answered_.reset();
  Depth own(handlingKey_);
  Depth change(inTextChange_);
  // The rule answers first: TextChange sees the text the rule left.
  if (rule_)
    if (std::optional<std::string> ruled = rule_(text())) setText(*ruled);
  fire("TextChange");
}

void TextField::setTextRule(TextRule rule) {
  rule_ = std::move(rule);
  if (rule_)
    if (std::optional<std::string> ruled = rule_(text())) setText(*ruled);
}

void TextField::replaceText(const QString& text) {
  answered_.reset();
  QLineEdit::setText(text);
}

// The field's undo steps group the user's edits; replaceText() would drop
// them all. The answer goes in as an edit of its own, which undoEdit()
// takes back together with the edit it answered.
void TextField::answerEdit(const QString& text) {
  const QString replaced = QLineEdit::text();
  {
    const QScopedValueRollback quiet(quiet_, true);
    selectAll();
    insert(text);
  }
  answered_ = replaced;
}

void TextField::undoEdit() {
  if (!answered_) {
    undo();
    return;
  }
  const QString replaced = *std::exchange(answered_, std::nullopt);
  const QString before = QLineEdit::text();
  {
    const QScopedValueRollback quiet(quiet_, true);
    undo();
    // The answer's step may have gone with the edit already (an answer into
    // a field emptied by a cut); otherwise the edit is the next step.
    if (QLineEdit::text() == replaced) undo();
  }
  // One change for the handler: the text as it was before the edit.
  if (QLineEdit::text() != before) userEdited();
}

void TextField::contextMenuEvent(QContextMenuEvent* e) {
  // The toolkit's own menu reads the clipboard's whole text to decide
  // whether Paste is on, asking an owner that never answers three times;
  // this one has the same commands and looks at the clipboard's formats
  // once.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool normal = echoMode() == QLineEdit::Normal;
  auto add = [this, menu](const char* name, QKeySequence::StandardKey key, const char* icon, bool on,
                          std::string_view command) {
    QString text = QLineEdit::tr(name);
    if (key != QKeySequence::UnknownKey && QGuiApplication::styleHints()->showShortcutsInContextMenus())
      text += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    QAction* a = menu->addAction(text);
    if (QIcon::hasThemeIcon(QLatin1String(icon))) a->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    a->setEnabled(on);
    connect(a, &QAction::triggered, this, [this, command] { editText(*this, command); });
  };
  if (!isReadOnly()) {
    add("&Undo", QKeySequence::Undo, "edit-undo", isUndoAvailable(), "undo");
    add("&Redo", QKeySequence::Redo, "edit-redo", isRedoAvailable(), "redo");
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, "edit-cut", hasSelectedText() && normal, "cut");
  }
  add("&Copy", QKeySequence::Copy, "edit-copy", hasSelectedText() && normal, "copy");
  if (!isReadOnly()) {
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    add("&Paste", QKeySequence::Paste, "edit-paste", !textFormatOf(clip).isEmpty(), "paste");
    add("Delete", QKeySequence::UnknownKey, "edit-delete", hasSelectedText(), "del");
  }
  menu->addSeparator();
  const bool allSelected = selectionStart() == 0 && selectionLength() == QLineEdit::text().size();
  add("Select All", QKeySequence::SelectAll, "edit-select-all", !QLineEdit::text().isEmpty() && !allSelected,
      "selectAll");
  menu->popup(e->globalPos());
}

void TextField::setText(std::string_view t) {
  QString text = QString::fromUtf8(t.data(), qsizetype(t.size()));
  if (rule_)
    if (std::optional<std::string> ruled = rule_(std::string(t))) text = QString::fromStdString(*ruled);
  if (typed_ && hasFocus() && handlingKey_ == 0) {
    waiting_ = std::move(text);
    return;
  }
  typed_ = false;
  waiting_.reset();
  if (!hasFocus()) {
    replaceText(text);
    return;
  }
  // The user is in the field: QLineEdit::setText would drop the selection,
  // the cursor and the undo steps even for the text already shown, so a
  // redraw of the same value leaves the field alone, and a new value keeps
  // a whole-text selection whole and the cursor where it stood.
  const QString shown = QLineEdit::text();
  if (text == shown) return;
  const bool allSelected = !shown.isEmpty() && selectionStart() == 0 && selectionLength() == shown.size();
  const int cursor = cursorPosition();
  if (inTextChange_ > 0) answerEdit(text);
  else replaceText(text);
  if (allSelected) {
    selectAll();
  } else if (handlingKey_ > 0) {
    // The field's answer to the user's own edit (a number refilled, a
    // leading blank dropped) changes what stands before the cursor: what
    // stood after it stays after it, so the next key lands where the user
    // is typing.
    const int after = int(shown.size()) - cursor;
    setCursorPosition(std::clamp(int(text.size()) - after, 0, int(text.size())));
  } else {
    setCursorPosition(std::min(cursor, int(text.size())));
  }
}

void TextField::setDigitsAnd(std::u16string_view extras) { digitsAnd_ = std::u16string(extras); }

bool TextField::takesTyped(QChar c) const {
  if (!digitsAnd_) return true;
  return (c >= u'0' && c <= u'9') || digitsAnd_->find(c.unicode()) != std::u16string::npos;
}

QString TextField::typedPart(const QString& text) const {
  if (!digitsAnd_) return text;
  QString kept;
  for (const QChar c : text)
    if (takesTyped(c)) kept += c;
  return kept;
}

void TextField::mouseReleaseEvent(QMouseEvent* e) {
  QClipboard* clip = QGuiApplication::clipboard();
  if (e->button() != Qt::MiddleButton || !clip->supportsSelection() || isReadOnly()) {
    QLineEdit::mouseReleaseEvent(e);
    return;
  }
  // The toolkit's own paste of the selection would read it as a whole text,
  // asking its owner again for each way that text may come.
  const QString text = typedPart(pastableText(clip->mimeData(QClipboard::Selection)));
  if (!text.isEmpty()) {
    deselect();
    pasteInto(*this, text);
  }
  e->accept();
}

void TextField::dropEvent(QDropEvent* e) {
  const QString text = typedPart(pastableText(e->mimeData()));
  if (text.isEmpty()) {
    e->ignore();
    return;
  }
  // The toolkit places the text where it is dropped; it gets the text read.
  QMimeData read;
  read.setText(text);
  QDropEvent kept(e->position(), e->possibleActions(), &read, e->buttons(), e->modifiers(), e->type());
  kept.setDropAction(e->dropAction());
  QLineEdit::dropEvent(&kept);
  e->setDropAction(kept.dropAction());
  e->setAccepted(kept.isAccepted());
}

void TextField::clearForTyping() {
  waiting_.reset();
  replaceText(QString());
  typed_ = true;
}

bool TextField::event(QEvent* e) {
  if (shortcutOverrideAnswered(*e)) return true;
  if (e->type() == QEvent::KeyPress && !tabMovesFocus_) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    // QWidget::event spends a plain Tab on the focus chain before any key
    // handler sees it; with Control or Alt it reaches keyPressEvent anyway.
    if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      Depth own(handlingKey_);
      if (fire("KeyDown", keyed(k))) {
        k->accept();
        return true;
      }
    }
  }
  return QLineEdit::event(e);
}

void TextField::keyPressEvent(QKeyEvent* e) {
  // Return and Enter commit what was typed: what the program then writes is
  // the committed value.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) typed_ = false;
  Depth own(handlingKey_);
  if (editKeyTaken(*this, *e)) return;
  if (fire("KeyDown", keyed(e))) {
    e->accept();
    return;
  }
  if (leftToTheWindow(*e)) e->ignore();
  else QLineEdit::keyPressEvent(e);
  if (keepsUnusedKeys_) e->accept();
}

void TextField::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A menu opened over the field (its own, or one of the menu bar's) takes
  // the keyboard only until it closes; the window keeps the field as its
  // focus and hands the keys back to it. The user has not left the field.
  if (e->reason() == Qt::PopupFocusReason && window()->focusWidget() == this) {
    awayForMenu_ = true;
    return;
  }
  awayForMenu_ = false;
  typed_ = false;
  fire("LostFocus");
  if (waiting_) {
    const QString text = std::move(*waiting_);
    waiting_.reset();
    replaceText(text);
  }
}

void TextField::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // Back from a menu: the field never lost the focus.
  if (std::exchange(awayForMenu_, false)) return;
  fire("GotFocus");
}

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (hasFocus()) fire("TextChange");
  });
  // Before the layout of the changed text.
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int from, int, int added) { wrapAroundLongWords(from, added); });
}

namespace {
// A word of this many characters is longer than a line of any text area.
constexpr int kLongWord = 1000;

bool holdsLongWord(QTextBlock block, const QTextBlock& last) {
  for (; block.isValid(); block = block.next()) {
    // Its length alone tells of most blocks: a line of a list.
    if (block.length() > kLongWord) {
      int run = 0;
      for (const QChar c : block.text()) {
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongWord) return true;
      }
    }
    if (block == last) break;
  }
  return false;
}
}  // namespace

// A line that breaks at word boundaries is laid out by measuring the rest
// of its word first; only a word found too long for the line is then broken
// anywhere. A word of a megabyte is measured again for each of its lines,
// which takes time in the square of its length. While the text holds a word
// longer than any line, the area breaks lines anywhere: that word comes out
// on the same lines, found in one pass, and the shorter words may break
// too.
void TextArea::wrapAroundLongWords(int from, int added) {
  QTextDocument* doc = document();
  if (wrapsAnywhere_) {
    // An edit anywhere may have taken the last long word away.
    if (holdsLongWord(doc->begin(), doc->lastBlock())) return;
    wrapsAnywhere_ = false;
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return;
  }
  if (wordWrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere) return;
  if (!holdsLongWord(doc->findBlock(from), doc->findBlock(from + std::max(added - 1, 0)))) return;
  wrapsAnywhere_ = true;
  setWordWrapMode(QTextOption::WrapAnywhere);
}

// The document keeps every line break as the start of a new block, and a
// block keeps its user state while the user types in it; the state of each
// block holds the kind of break in front of it. A block the user makes by
// adding a break starts with state -1; splitting or joining blocks leaves
// the states of the others where they were.
namespace {
constexpr std::string_view kBreaks[] = {"\r\n", "\r", "\n"};
}  // namespace

void TextArea::setText(std::string_view t) {
  setPlainText(QString::fromUtf8(t.data(), qsizetype(t.size())));
  addedBreak_ = "\n";
  QTextBlock block = document()->begin();
  for (size_t i = 0; i < t.size() && block.isValid(); ++i) {
    if (t[i] != '\r' && t[i] != '\n') continue;
    const int kind = t[i] == '\n' ? 2 : i + 1 < t.size() && t[i + 1] == '\n' ? 0 : 1;
    if (kind == 0) ++i;
    if (block == document()->begin()) addedBreak_ = kBreaks[kind];
    block = block.next();
    if (block.isValid()) block.setUserState(kind);
  }
}

std::string TextArea::text() const {
  std::string out;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block != document()->begin()) {
      const int kind = block.userState();
      out += kind >= 0 && kind < 3 ? std::string(kBreaks[kind]) : addedBreak_;
    }
    // A line separator is a break the editor made (Shift+Return), not one
    // of the text's characters.
    const QStringList lines = block.text().split(QChar::LineSeparator);
    for (qsizetype k = 0; k < lines.size(); ++k) {
      if (k > 0) out += addedBreak_;
      out += lines[k].toStdString();
    }
  }
  return out;
}

// Asked on every move of a drag and as the context menu opens: the formats
// alone tell, and the owner is not asked for the text itself.
bool TextArea::canInsertFromMimeData(const QMimeData* source) const { return !textFormatOf(source).isEmpty(); }

void TextArea::insertFromMimeData(const QMimeData* source) {
  // The text read goes in at the cursor as typed text does. The toolkit's
  // own insert would ask the source again, fail on a source without any
  // format, and build a document of the text before copying it in, which
  // doubles the time of a list of many lines.
  const QString text = pastableText(source);
  if (text.isEmpty()) return;
  // An undo step of its own, never merged with the typing next to it.
  QTextCursor at = textCursor();
  at.beginEditBlock();
  at.insertText(text);
  at.endEditBlock();
  setTextCursor(at);
  ensureCursorVisible();
}

bool TextArea::event(QEvent* e) { return shortcutOverrideAnswered(*e) || QPlainTextEdit::event(e); }

void TextArea::keyPressEvent(QKeyEvent* e) {
  if (editKeyTaken(*this, *e)) return;
  if (fire("KeyDown", keyed(e))) {
    e->accept();
    return;
  }
  if (leftToTheWindow(*e)) e->ignore();
  else QPlainTextEdit::keyPressEvent(e);
  if (keepsUnusedKeys_) e->accept();
}

// ---- Others -------------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
  connect(this, &QCheckBox::clicked, this, [this] { fire("Action", clickArgs()); });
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

void ScrollBar::keyPressEvent(QKeyEvent* e) {
  // The toolkit turns a scroll bar's keys round for documents that scroll
  // down, which sends the arrows of a horizontal bar the wrong way: here
  // Right goes on toward the end, Left back toward the start.
  const bool arrow = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right;
  if (orientation() == Qt::Horizontal && arrow && !(e->modifiers() & ~Qt::KeypadModifier)) {
    const bool forward = (e->key() == Qt::Key_Right) != isRightToLeft();
    triggerAction(forward ? SliderSingleStepAdd : SliderSingleStepSub);
    e->accept();
    return;
  }
  QScrollBar::keyPressEvent(e);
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
    fire("Action", clickArgs());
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

// ---- PushButton ---------------------------------------------------------------

PushButton::PushButton(QWidget* parent) : QPushButton(parent) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    fire("Action", clickArgs());
    fire("Pressed", clickArgs());
  });
}

void PushButton::setDefaultButton(bool on) {
  default_ = on;
  setDefault(on);
}

void PushButton::setCancelButton(bool on) { cancel_ = on; }

void PushButton::press() {
  if (isEnabled() && isVisibleTo(window())) click();
}

void PushButton::mousePressEvent(QMouseEvent* e) {
  if (fire("MouseDown", at(e))) return;
  QPushButton::mousePressEvent(e);
}

// ---- Listbox --------------------------------------------------------------------

Listbox::Listbox(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setColumnCount(1);
  setHeaderHidden(true);
  header()->setSortIndicatorShown(false);
  header()->setStretchLastSection(false);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!quiet_) fire("Change");
  });
}

QTreeWidgetItem* Listbox::item(int row) const { return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr; }

namespace {
std::vector<std::string> splitList(std::string_view s, std::string_view seps) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= s.size()) {
    size_t j = s.find_first_of(seps, i);
    if (j == std::string_view::npos) j = s.size();
    std::string part(s.substr(i, j - i));
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    out.push_back(part);
    i = j + 1;
  }
  return out;
}
}  // namespace

void Listbox::setColumns(int count) {
  setColumnCount(std::max(1, count));
  applyWidths();
}

void Listbox::setHeadings(std::string_view tabSeparated) {
  if (tabSeparated.empty()) {
    setHeaderHidden(true);
    return;
  }
  const auto parts = splitList(tabSeparated, "\t");
  if (int(parts.size()) > columnCount()) setColumnCount(int(parts.size()));
  QStringList labels;
  for (const auto& p : parts) labels << qs(p);
  setHeaderLabels(labels);
  setHeaderHidden(false);
}

void Listbox::setColumnWidths(std::string_view widths) {
  widths_ = widths.empty() ? std::vector<std::string>{} : splitList(widths, "\t,");
  applyWidths();
}

void Listbox::applyWidths() {
  if (widths_.empty()) return;
  const int total = viewport()->width() > 0 ? viewport()->width() : width();
  int used = 0;
  std::vector<int> px(size_t(columnCount()), -1);
  for (int c = 0; c < columnCount() && size_t(c) < widths_.size(); ++c) {
    const std::string& w = widths_[size_t(c)];
    if (w.empty() || w == "*") continue;
    px[size_t(c)] = w.back() == '%' ? int(std::stod(w.substr(0, w.size() - 1)) * total / 100.0) : std::stoi(w);
    used += px[size_t(c)];
  }
  int open = 0;
  for (int v : px) open += v < 0;
  for (int c = 0; c < columnCount(); ++c) {
    int v = px[size_t(c)];
    if (v < 0) v = open ? std::max(0, total - used) / open : 0;
    setColumnWidth(c, v);
  }
}

void Listbox::resizeEvent(QResizeEvent* e) {
  QTreeWidget::resizeEvent(e);
  applyWidths();
}

void Listbox::setMultipleSelection(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void Listbox::AddRow(std::string_view firstCell) { AddRow(std::vector<std::string>{std::string(firstCell)}); }

void Listbox::AddRow(const std::vector<std::string>& cells) {
  Quiet q(*this);
  auto* it = new QTreeWidgetItem();
  for (size_t c = 0; c < cells.size() && int(c) < columnCount(); ++c) it->setText(int(c), qs(cells[c]));
  addTopLevelItem(it);
}

void Listbox::RemoveRow(int row) {
  Quiet q(*this);
  delete item(row);
}

void Listbox::DeleteAllRows() {
  Quiet q(*this);
  clear();
}

std::string Listbox::Cell(int row, int column) const {
  const QTreeWidgetItem* it = item(row);
  return it ? it->text(column).toStdString() : std::string{};
}

void Listbox::setCell(int row, int column, std::string_view text) {
  if (QTreeWidgetItem* it = item(row); it && column >= 0 && column < columnCount()) it->setText(column, qs(text));
}

bool Listbox::CellBold(int row, int column) const {
  const QTreeWidgetItem* it = item(row);
  return it && it->font(column).bold();
}

void Listbox::setCellBold(int row, int column, bool on) {
  if (QTreeWidgetItem* it = item(row)) {
    QFont f = it->font(column);
    f.setBold(on);
    it->setFont(column, f);
  }
}

bool Listbox::CellItalic(int row, int column) const {
  const QTreeWidgetItem* it = item(row);
  return it && it->font(column).italic();
}

void Listbox::setCellItalic(int row, int column, bool on) {
  if (QTreeWidgetItem* it = item(row)) {
    QFont f = it->font(column);
    f.setItalic(on);
    it->setFont(column, f);
  }
}

void Listbox::setRowTextColor(int row, unsigned rgb) {
  if (QTreeWidgetItem* it = item(row))
    for (int c = 0; c < columnCount(); ++c) it->setForeground(c, QColor(QRgb(rgb | 0xff000000u)));
}

unsigned Listbox::rowTextColor(int row) const {
  const QTreeWidgetItem* it = item(row);
  if (!it) return 0;
  const QBrush b = it->foreground(0);
  return b.style() == Qt::NoBrush ? 0u : unsigned(b.color().rgb() & 0xffffffu);
}

QVariant Listbox::RowTag(int row) const {
  const QTreeWidgetItem* it = item(row);
  return it ? it->data(0, Qt::UserRole) : QVariant();
}

void Listbox::setRowTag(int row, const QVariant& tag) {
  if (QTreeWidgetItem* it = item(row)) it->setData(0, Qt::UserRole, tag);
}

int Listbox::ListIndex() const {
  for (int r = 0; r < topLevelItemCount(); ++r)
    if (topLevelItem(r)->isSelected()) return r;
  return -1;
}

void Listbox::setListIndex(int row) {
  Quiet q(*this);
  clearSelection();
  if (QTreeWidgetItem* it = item(row)) {
    it->setSelected(true);
    setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
    scrollToItem(it);
  }
}

bool Listbox::Selected(int row) const {
  const QTreeWidgetItem* it = item(row);
  return it && it->isSelected();
}

void Listbox::setSelected(int row, bool on) {
  Quiet q(*this);
  if (QTreeWidgetItem* it = item(row)) it->setSelected(on);
}

int Listbox::SelCount() const { return int(selectedItems().size()); }

std::string Listbox::text() const {
  const int r = ListIndex();
  return r < 0 ? std::string{} : Cell(r, 0);
}

void Listbox::setSortColumn(int column) { sortColumn_ = std::clamp(column, 0, std::max(0, columnCount() - 1)); }

void Listbox::Sort() {
  Quiet q(*this);
  sortItems(sortColumn_, Qt::AscendingOrder);
}

void Listbox::keyPressEvent(QKeyEvent* e) {
  if (fire("KeyDown", keyed(e))) {
    e->accept();
    return;
  }
  QTreeWidget::keyPressEvent(e);
}

void Listbox::mousePressEvent(QMouseEvent* e) {
  if (fire("MouseDown", at(e))) return;
  // Mouse events of a list arrive through its viewport, in its coordinates.
  const QPoint p = e->position().toPoint();
  if (QTreeWidgetItem* it = itemAt(p)) {
    EventArgs a = at(e);
    a.row = indexOfTopLevelItem(it);
    a.column = columnAt(p.x());
    if (fire("CellClick", a)) return;
  }
  QTreeWidget::mousePressEvent(e);
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* e) {
  QTreeWidget::mouseDoubleClickEvent(e);
  fire("DoubleClick", at(e));
}

// ---- RadioButton, UpDownArrows, ProgressBar, PopupMenu ------------------------------

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
  connect(this, &QRadioButton::clicked, this, [this] { fire("Action", clickArgs()); });
}

void RadioButton::setValue(bool on) {
  // Clearing the checked button of an exclusive group needs the group's leave.
  if (!on && isChecked()) {
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
    return;
  }
  setChecked(on);
}

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(6, 6));
  }
  setFocusPolicy(Qt::NoFocus);
  connect(up_, &QToolButton::clicked, this, [this] {
    fire("Up");
    fire("ValueChanged");
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    fire("Down");
    fire("ValueChanged");
  });
}

void UpDownArrows::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int h = height() / 2;
  up_->setGeometry(0, 0, width(), h);
  down_->setGeometry(0, h, width(), height() - h);
}

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(false);
  setRange(0, 100);
  QProgressBar::setValue(0);
}

namespace {
int toInt(long long v) { return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

void ProgressBar::setNumber(long long v) { QProgressBar::setValue(std::clamp(toInt(v), minimum(), maximum())); }

void ProgressBar::setMaximumValue(long long v) { setMaximum(std::max(minimum(), toInt(v))); }

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent) {
  // activated comes only from the user; a choice of the row already shown is no change.
  connect(this, &QComboBox::activated, this, [this](int row) {
    if (row == shown_) return;
    shown_ = row;
    fire("Change");
  });
}

void PopupMenu::setText(std::string_view t) {
  const int row = findText(qs(t));
  if (row >= 0) setListIndex(row);
}

void PopupMenu::AddRow(std::string_view text) {
  addItem(qs(text));
  shown_ = currentIndex();
}

void PopupMenu::DeleteAllRows() {
  clear();
  shown_ = -1;
}

void PopupMenu::setListIndex(int row) {
  setCurrentIndex(row >= 0 && row < count() ? row : -1);
  shown_ = currentIndex();
}

}  // namespace tevral::gui
