// Pasting into the text controls by every way a user has, with and without
// text to paste, and Undo in a field whose handler answers the user's edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpressionValidator>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "context_menu.h"
#include "eventually.h"
#include "gui/controls/controls.h"
#include "keyboard.h"
#include "qt_app.h"

namespace tevral::gui {
namespace {

using test::chooseFromContextMenu;
using test::Keyboard;

// The application exists before the first widget of a test, whatever runs first.
struct AppFirst {
  AppFirst() { test::qtApp(); }
};

// A window with a one-line field and a text area, shown and active, so that
// keys reach the focused control as a user's keys do.
struct Window : AppFirst, QWidget {
  TextField* line = new TextField(this);
  TextArea* area = new TextArea(this);
  Window() {
    resize(320, 200);
    line->setGeometry(10, 10, 200, 24);
    area->setGeometry(10, 50, 200, 120);
    show();
    activateWindow();
  }
};

// What the clipboard holds. On X11 a clipboard that nobody owns (nothing
// copied since the desktop started, or the program that copied has quit) is
// a source without any format; one held by a program that offers no text is
// a source with other formats only.
enum class Clip { Cleared, NoFormat, NoText, Text };

QMimeData* sourceOf(Clip clip) {
  auto* m = new QMimeData;
  if (clip == Clip::NoText) m->setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
  if (clip == Clip::Text) m->setText(QStringLiteral("c4 d4"));
  return m;
}

void fillClipboard(Clip clip) {
  QClipboard* c = QGuiApplication::clipboard();
  if (clip == Clip::Cleared) c->clear();
  else c->setMimeData(sourceOf(clip));
}

QWidget& target(QWidget& field) {
  // A text area gets its mouse events and drops through its viewport.
  if (auto* area = qobject_cast<QPlainTextEdit*>(&field)) return *area->viewport();
  return field;
}

void dropOnto(QWidget& field, Clip clip) {
  std::unique_ptr<QMimeData> mime(sourceOf(clip));
  QWidget& w = target(field);
  const QPoint at(w.width() - 4, 8);
  QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  if (!enter.isAccepted()) return;
  QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &move);
  QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
}

QString shown(QWidget& field) {
  if (auto* line = qobject_cast<QLineEdit*>(&field)) return line->text();
  return static_cast<QPlainTextEdit&>(field).toPlainText();
}

QString selected(QWidget& field) {
  if (auto* line = qobject_cast<QLineEdit*>(&field)) return line->selectedText();
  return static_cast<QPlainTextEdit&>(field).textCursor().selectedText();
}

// Both fields hold "60 61", written while no field has the focus so that
// the write is no answer to the user's last paste and goes in as it is;
// the field is clicked and its whole text selected with Ctrl+A.
void selectAllOf(Window& w, QWidget& field) {
  if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  w.line->setText("60 61");
  w.area->setText("60 61");
  QTest::mouseClick(&target(field), Qt::LeftButton, {}, QPoint(8, 8));
  ASSERT_TRUE(field.hasFocus());
  Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  ASSERT_EQ(selected(field), "60 61");
}

// Every way of pasting pastes nothing where there is nothing textual to
// paste: the text and its selection stay, and the program lives on. With
// text there, each pastes it. The X11 selection that a middle click pastes
// is not offered by the test platform; the area's paste of it is sent
// directly.
TEST(Paste, NothingTextualPastesNothingByAnyWay) {
  enum class Way { Key, EditMenu, ContextMenu, Drop, Selection };
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::Key, "Ctrl+V"},
              {Way::EditMenu, "Edit menu"},
              {Way::ContextMenu, "context menu"},
              {Way::Drop, "drop"},
              {Way::Selection, "middle click"}};
  const struct {
    Clip clip;
    const char* name;
  } clips[] = {{Clip::Cleared, "cleared"}, {Clip::NoFormat, "no format"}, {Clip::NoText, "no text"}, {Clip::Text, "text"}};
  Window w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (QWidget* field : {static_cast<QWidget*>(w.line), static_cast<QWidget*>(w.area)}) {
    for (const auto& way : ways) {
      if (way.way == Way::Selection && field == w.line) continue;
      for (const auto& clip : clips) {
        SCOPED_TRACE(std::string(field == w.line ? "line " : "area ") + way.name + ", " + clip.name);
        ASSERT_NO_FATAL_FAILURE(selectAllOf(w, *field));
        switch (way.way) {
          case Way::Key:
            fillClipboard(clip.clip);
            Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            break;
          case Way::EditMenu:
            fillClipboard(clip.clip);
            editText(*field, "paste");
            break;
          case Way::ContextMenu:
            fillClipboard(Clip::Text);
            chooseFromContextMenu(*field, "&Paste", [&] { fillClipboard(clip.clip); });
            break;
          case Way::Drop: dropOnto(*field, clip.clip); break;
          case Way::Selection: {
            std::unique_ptr<QMimeData> selection(clip.clip == Clip::Cleared ? nullptr : sourceOf(clip.clip));
            w.area->insertFromMimeData(selection.get());
            break;
          }
        }
        if (clip.clip == Clip::Text) {
          EXPECT_TRUE(shown(*field).contains("c4 d4")) << shown(*field).toStdString();
        } else {
          EXPECT_EQ(shown(*field), "60 61");
          if (way.way != Way::Drop && way.way != Way::Selection) {
            EXPECT_EQ(selected(*field), "60 61");
          }
        }
      }
    }
  }
  QGuiApplication::clipboard()->clear();
}

// An owner of the clipboard, as X11 hands it over, that counts what it is
// asked: its formats, and its data in one format. Each question to an owner
// that never answers waits out the toolkit's five-second time-out.
class CountsAsks final : public QMimeData {
 public:
  enum class Owner { Silent, ListsTextOnly, Answers };
  explicit CountsAsks(Owner owner) : owner_(owner) {}
  // What was asked since the last look.
  int asks() const { return std::exchange(asks_, 0); }
  int reads() const { return std::exchange(reads_, 0); }
  QStringList formats() const override {
    ++asks_;
    // Under X11 an owner that never answers leaves the formats empty; one
    // that answers names its text in both ways GTK programs do.
    if (owner_ == Owner::Silent) return {};
    return {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
  }

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    ++asks_;
    ++reads_;
    if (owner_ != Owner::Answers || !format.startsWith(QLatin1String("text/plain"))) return {};
    return QStringLiteral("c4 d4");
  }

 private:
  Owner owner_;
  mutable int asks_ = 0, reads_ = 0;
};

// Every way of pasting asks the clipboard's owner for its text once: one
// that never answers costs one time-out, not one for the text and another
// for links; one that lists text and never sends it is asked for it once;
// one that answers has its text pasted after one request. The context menu
// asks as it opens, to show Paste on or off, and Paste stays off for an
// owner with nothing to offer. A drop reads its text once too.
TEST(Paste, EveryWayAsksTheOwnerOnce) {
  using Owner = CountsAsks::Owner;
  enum class Way { CtrlV, ShiftInsert, EditMenu, ContextMenu, Drop };
  const std::pair<Way, const char*> ways[] = {{Way::CtrlV, "Ctrl+V"},
                                              {Way::ShiftInsert, "Shift+Insert"},
                                              {Way::EditMenu, "Edit menu"},
                                              {Way::ContextMenu, "context menu"},
                                              {Way::Drop, "drop"}};
  const std::pair<Owner, const char*> owners[] = {
      {Owner::Silent, "silent"}, {Owner::ListsTextOnly, "lists text only"}, {Owner::Answers, "answers"}};
  Window w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (QWidget* field : {static_cast<QWidget*>(w.line), static_cast<QWidget*>(w.area)}) {
    for (const auto& [way, wayName] : ways) {
      for (const auto& [owner, ownerName] : owners) {
        SCOPED_TRACE(std::string(field == w.line ? "line, " : "area, ") + wayName + ", " + ownerName);
        ASSERT_NO_FATAL_FAILURE(selectAllOf(w, *field));
        auto* source = new CountsAsks(owner);
        QGuiApplication::clipboard()->setMimeData(source);
        source->asks();
        int asked = 0;
        switch (way) {
          case Way::CtrlV: Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")); break;
          case Way::ShiftInsert: Keyboard::stroke(Qt::Key_Insert, Qt::ShiftModifier); break;
          case Way::EditMenu: editText(*field, "paste"); break;
          case Way::ContextMenu: {
            QMenu* menu = test::openContextMenu(*field);
            ASSERT_NE(menu, nullptr);
            QAction* paste = test::menuItem(*menu, "&Paste");
            ASSERT_NE(paste, nullptr);
            asked = source->asks();
            EXPECT_EQ(asked, 1) << "as the menu opened";
            EXPECT_EQ(paste->isEnabled(), owner != Owner::Silent);
            if (paste->isEnabled()) {
              QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
            } else {
              menu->close();
            }
            ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr, 5000);
            field->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
            break;
          }
          case Way::Drop: {
            // A drag brings its formats along: only reading its data asks.
            CountsAsks dragged(owner);
            QWidget& at = target(*field);
            const QPoint p(at.width() - 4, 8);
            QDragEnterEvent enter(p, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&at, &enter);
            QDropEvent drop(p, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
            if (enter.isAccepted()) QApplication::sendEvent(&at, &drop);
            EXPECT_EQ(dragged.reads(), owner == Owner::Silent ? 0 : 1);
            break;
          }
        }
        if (way != Way::Drop) {
          if (owner == Owner::Silent) EXPECT_EQ(asked + source->asks(), 1);
          else EXPECT_EQ(source->reads(), 1);
        }
        if (owner == Owner::Answers) {
          EXPECT_TRUE(shown(*field).contains("c4 d4")) << shown(*field).toStdString();
        } else {
          EXPECT_EQ(shown(*field), "60 61");
        }
      }
    }
  }
  QGuiApplication::clipboard()->clear();
}

// Every key that names an edit command, as a keyboard sends it to a line
// field and a text area, with nothing and with text on the clipboard: the
// platform's bindings of Paste, Cut, Copy, Undo, Redo and Select All (on
// X11 Shift+Insert, Ctrl+Insert and Shift+Delete among them, which are
// tried whatever the platform here binds) and the Edit menu's own keys.
// Each does its command; a paste with nothing to paste leaves the text and
// its selection as they were.
TEST(EditKeys, EveryBindingOfAnEditCommandDoesThatCommand) {
  Window w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  enum class Command { Paste, Cut, Copy, Undo, Redo, SelectAll };
  const std::pair<Command, QKeySequence::StandardKey> standard[] = {
      {Command::Paste, QKeySequence::Paste}, {Command::Cut, QKeySequence::Cut},
      {Command::Copy, QKeySequence::Copy},   {Command::Undo, QKeySequence::Undo},
      {Command::Redo, QKeySequence::Redo},   {Command::SelectAll, QKeySequence::SelectAll}};
  std::vector<std::pair<Command, QKeyCombination>> bindings = {
      {Command::Paste, Qt::SHIFT | Qt::Key_Insert},
      {Command::Copy, Qt::CTRL | Qt::Key_Insert},
      {Command::Cut, Qt::SHIFT | Qt::Key_Delete}};
  for (const auto& [command, key] : standard) {
    for (const QKeySequence& bound : QKeySequence::keyBindings(key)) {
      const std::pair<Command, QKeyCombination> b{command, bound[0]};
      if (std::find(bindings.begin(), bindings.end(), b) == bindings.end()) bindings.push_back(b);
    }
  }
  for (QWidget* field : {static_cast<QWidget*>(w.line), static_cast<QWidget*>(w.area)}) {
    for (const auto& [command, key] : bindings) {
      for (Clip clip : {Clip::Cleared, Clip::Text}) {
        SCOPED_TRACE(QString("%1 %2, clipboard %3")
                         .arg(field == w.line ? "line" : "area", QKeySequence(key).toString(),
                              clip == Clip::Text ? "with text" : "cleared")
                         .toStdString());
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        w.line->setText("60");
        w.area->setText("60");
        QTest::mouseClick(&target(*field), Qt::LeftButton, {}, QPoint(target(*field).width() - 4, 8));
        ASSERT_TRUE(field->hasFocus());
        Keyboard::type(" 61");
        Keyboard::stroke(Qt::Key_Left, Qt::ShiftModifier);
        Keyboard::stroke(Qt::Key_Left, Qt::ShiftModifier);
        ASSERT_EQ(selected(*field), "61");
        // Something to redo.
        if (command == Command::Redo) Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
        fillClipboard(clip);
        // Control with a letter types its control character.
        const bool ctrlLetter = key.keyboardModifiers() == Qt::ControlModifier && key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
        Keyboard::stroke(key.key(), key.keyboardModifiers(), ctrlLetter ? QString(QChar(key.key() - Qt::Key_A + 1)) : QString());
        const QString clipboard = QGuiApplication::clipboard()->text();
        switch (command) {
          case Command::Paste:
            EXPECT_EQ(shown(*field), clip == Clip::Text ? "60 c4 d4" : "60 61");
            if (clip != Clip::Text) EXPECT_EQ(selected(*field), "61");
            break;
          case Command::Cut:
            EXPECT_EQ(shown(*field), "60 ");
            EXPECT_EQ(clipboard, "61");
            break;
          case Command::Copy:
            EXPECT_EQ(shown(*field), "60 61");
            EXPECT_EQ(selected(*field), "61");
            EXPECT_EQ(clipboard, "61");
            break;
          case Command::Undo: EXPECT_EQ(shown(*field), "60"); break;
          case Command::Redo: EXPECT_EQ(shown(*field), "60 61"); break;
          case Command::SelectAll:
            EXPECT_EQ(shown(*field), "60 61");
            EXPECT_EQ(selected(*field), "60 61");
            break;
        }
      }
    }
  }
  QGuiApplication::clipboard()->clear();
}

// A paste with Ctrl+V into a line field is the toolkit's paste: an undo step
// of its own, apart from what was typed before and after it; a TextChange
// whose text has passed the field's text rule; within the field's maximum
// length, and taken back whole where the validator turns it down.
TEST(Paste, IsAnUndoStepOfItsOwnWithinTheFieldsLimits) {
  const auto selectAll = [] { Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); };
  const struct {
    const char* name;
    std::function<void(TextField&)> limit;
    std::function<void()> before, after;  // keys before and after the paste
    const char* pasted;
    // The text after the paste and the keys after it, then after each Ctrl+Z.
    std::vector<std::string> texts;
  } cases[] = {
      {"typed, then pasted", {}, [] { Keyboard::type(" 61"); }, {}, "c4", {"60 61c4", "60 61", "60"}},
      {"pasted, then typed", {}, {}, [] { Keyboard::type("x"); }, "c4", {"60c4x", "60c4", "60"}},
      {"over the selection", {}, selectAll, {}, "c4", {"c4", "60"}},
      {"into the emptied field",
       {},
       [&] {
         selectAll();
         Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
       },
       {},
       "c4",
       {"c4", "", "60"}},
      {"past the maximum length", [](TextField& f) { f.setMaxLength(4); }, {}, {}, "c4 d4", {"60c4", "60"}},
      {"turned down by the validator",
       [](TextField& f) { f.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &f)); },
       {},
       {},
       "c4",
       {"60"}},
      {"taken by the validator",
       [](TextField& f) { f.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &f)); },
       {},
       {},
       "45",
       {"6045", "60"}},
      {"answered by the text rule",
       [](TextField& f) {
         f.setTextRule([](const std::string& t) -> std::optional<std::string> {
           const std::string upper = QString::fromStdString(t).toUpper().toStdString();
           if (upper == t) return std::nullopt;
           return upper;
         });
       },
       {},
       {},
       "c4",
       {"60C4", "60"}},
  };
  Window w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = std::make_unique<TextField>(&w);
    f->setGeometry(10, 170, 200, 24);
    f->show();
    std::vector<std::string> changes;
    f->attach("TextChange", [&](const EventArgs&) {
      changes.push_back(f->text());
      return false;
    });
    if (c.limit) c.limit(*f);
    f->setText("60");
    QTest::mouseClick(f.get(), Qt::LeftButton, {}, QPoint(f->width() - 4, f->height() / 2));
    ASSERT_TRUE(f->hasFocus());
    if (c.before) c.before();
    changes.clear();
    QGuiApplication::clipboard()->setText(c.pasted);
    Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // A paste the validator turns down changes nothing.
    const std::string pasted = f->text();
    EXPECT_EQ(changes, pasted == "60" ? std::vector<std::string>{} : std::vector<std::string>{pasted});
    if (c.after) c.after();
    std::vector<std::string> texts{f->text()};
    for (size_t undo = 1; undo < c.texts.size(); ++undo) {
      Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
      texts.push_back(f->text());
    }
    EXPECT_EQ(texts, c.texts);
  }
  QGuiApplication::clipboard()->clear();
}

// A field whose handler refills an emptied text with "0", as the number
// fields do, beside one that keeps what the user leaves. The same edit and
// then Undo, by its key, the Edit menu or the context menu, give back the
// same text in both: the refill goes with the edit it answered.
TEST(Undo, TakesBackTheRefillWithTheEditItAnswered) {
  enum class Way { Key, EditMenu, ContextMenu };
  const struct {
    const char* name;
    std::function<void()> edit;
  } edits[] = {
      {"End BackSpace BackSpace",
       [] {
         Keyboard::stroke(Qt::Key_End);
         Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
         Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
       }},
      {"Home Delete Delete",
       [] {
         Keyboard::stroke(Qt::Key_Home);
         Keyboard::stroke(Qt::Key_Delete, {}, "\x7f");
         Keyboard::stroke(Qt::Key_Delete, {}, "\x7f");
       }},
      {"Ctrl+A BackSpace",
       [] {
         Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
         Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
       }},
      {"Ctrl+A Ctrl+X",
       [] {
         Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
         Keyboard::stroke(Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
       }},
  };
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::Key, "Ctrl+Z"}, {Way::EditMenu, "Edit menu"}, {Way::ContextMenu, "context menu"}};
  Window w;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  std::vector<std::string> changes;
  w.line->attach("TextChange", [&](const EventArgs&) {
    changes.push_back(w.line->text());
    if (w.line->text().empty()) w.line->setText("0");
    return false;
  });
  auto* plain = new TextField(&w);
  plain->setGeometry(10, 170, 200, 24);
  plain->show();
  for (const auto& edit : edits) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(edit.name) + ", " + way.name);
      for (TextField* f : {plain, w.line}) {
        const bool refilled = f == w.line;
        f->setText("36");
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() - 4, f->height() / 2));
        ASSERT_TRUE(f->hasFocus());
        edit.edit();
        ASSERT_EQ(f->text(), refilled ? "0" : "");
        changes.clear();
        switch (way.way) {
          case Way::Key: Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); break;
          case Way::EditMenu: editText(*f, "undo"); break;
          case Way::ContextMenu: chooseFromContextMenu(*f, "&Undo"); break;
        }
        EXPECT_EQ(f->text(), "36") << (refilled ? "refilled" : "plain");
        if (refilled) {
          EXPECT_EQ(changes, std::vector<std::string>{"36"});
        }
        // Typing on after the Undo goes on from the text it gave back.
        Keyboard::stroke(Qt::Key_End);
        Keyboard::type("5");
        EXPECT_EQ(f->text(), "365");
      }
    }
  }
}

}  // namespace
}  // namespace tevral::gui
