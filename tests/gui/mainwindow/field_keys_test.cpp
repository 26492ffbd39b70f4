// Keys typed into the main window's text fields, sent as a keyboard sends
// them: each to the control that has the focus, a modifier as its own press
// before the key. What a field does not take stays in it; only the keys that
// its filter hands over become key commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/playback/play_modes.h"
#include "gui/controls/controls.h"
#include "gui/views/loop_fields.h"
#include "keyboard.h"
#include "window_fixture.h"
#include "context_menu.h"
#include "eventually.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::Keyboard;
using tevral::test::WindowTest;

namespace {

struct FieldKeys : ::testing::Test {
  WindowTest t;
  std::vector<std::string> sent;

  void SetUp() override {
    t.w->services.onKeyCommand = [this](const std::string& c) { sent.push_back(c); };
    t.w->show();
    t.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
    const std::string p = t.write("doc.wav", test::wavBytes(1, 16, 20000));
    ASSERT_TRUE(t.w->einlesen(p));
    W1().smplloop.loopstart(2000);
    W1().smplloop.loopend(12000);
    t.w->setValue("btnLoopOnOff", true);
    W1().smplloop.zeitcursor(-1);
    activate();
  }
  // The wait window of the load took the activation; a desktop hands it back.
  void activate() {
    t.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
  }
  gui::Window1& w() { return *t.w; }
  TextField& field(std::string_view name) { return w().control<TextField>(name); }
  // A click into the field, as the user puts the cursor there.
  void clickInto(std::string_view name) {
    TextField& f = field(name);
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(f.width() - 3, f.height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), &f) << name;
  }
  bool playing() { return W1().isplaying || Playback().loopisplaying; }
  // What the preview timer does once something changed, and what the play
  // cursor's tick then draws: the previews, the views and the loop fields,
  // all written again with the values they already show.
  void redraw() {
    W1().somethingchanged = true;
    w().Timer2_Action();
    views::drawlooppointszoom(W1().smplloop);
  }
  // The place a click in the field puts the cursor before the character at
  // index pos.
  QPoint pointBefore(TextField& f, int pos) {
    for (int x = 0; x < f.width(); ++x)
      if (f.cursorPositionAt(QPoint(x, f.height() / 2)) == pos) return {x, f.height() / 2};
    ADD_FAILURE() << "no point before character " << pos;
    return {};
  }
  // Types the keys one by one with the preview timer's redraw between two
  // keys and after the last ("\r" is Return, "\b" Backspace).
  void typeWithRedraws(const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
      const QChar ch = keys.at(i);
      if (i > 0) redraw();
      if (ch == QLatin1Char('\r')) Keyboard::stroke(Qt::Key_Return, {}, "\r");
      else if (ch == QLatin1Char('\b')) Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
      else Keyboard::type(QString(ch));
    }
    redraw();
  }
};

// Text typed into a field: what ends up in the field, whether the field
// still has the focus, and which key commands ran. The preview timer's
// redraw, which writes the loop and cut fields, runs between two keys and
// after the last: what the user is typing stays, a field the user has left
// shows the program's value again.
TEST_F(FieldKeys, WhatAFieldDoesNotTakeStaysInIt) {
  struct Case {
    const char* field;
    int page;
    QString typed;
    QString text;  // the field's text afterwards
    bool keepsFocus;
    std::vector<std::string> commands;
  };
  // A linear crossfade: the preview timer's handler recomputes it and redraws.
  QTest::mouseClick(w().control<BevelButton>("btnXFLinear").widget(), Qt::LeftButton);
  W1().smplloop.fadelength(1000);
  const Case cases[] = {
      // Free text: every key is the field's, capitals and Return included.
      {"txtWatermarkText", 1, "My Loop", "My Loop", true, {}},
      {"txtWatermarkText", 1, "Ab", "Ab", true, {}},
      {"txtWatermarkText", 1, "S T\r", "S T", true, {}},
      // "%" is one of the crossfade field's own characters.
      {"edtSmplXfade", 0, "12,5%", "12,5%", true, {}},
      {"gainfieldtxt", 1, "-3,5", "-3,5", true, {}},
      // A typed character the filter hands over is a command, Shift or not;
      // the field then gives up the focus.
      {"edtSmplStart", 0, "Z", "2000", false, {"Z"}},
      {"edtRootKey", 0, "6%", "6", false, {}},
      {"edtCutPostion", 0, "1Q", "0", false, {}},
      // Typed while the loop fields are redrawn: the user's text stays.
      {"edtSmplStart", 0, "5", "5", true, {}},
      {"edtSmplLength", 0, "1\b", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " typed " + c.typed.toStdString());
    sent.clear();
    activate();
    w().setNumber("PagePanel1", c.page);
    field(c.field).QLineEdit::setText("");
    clickInto(c.field);
    const bool loopWasOn = w().value("btnLoopOnOff");
    const int buffer = W1().activebuffer;
    typeWithRedraws(c.typed);
    EXPECT_EQ(field(c.field).QLineEdit::text(), c.text);
    EXPECT_EQ(QApplication::focusWidget() == &field(c.field), c.keepsFocus);
    EXPECT_EQ(sent, c.commands);
    EXPECT_FALSE(playing());
    if (c.commands.empty()) {
      EXPECT_EQ(w().value("btnLoopOnOff"), loopWasOn);
      EXPECT_EQ(W1().activebuffer, buffer);
    }
  }
}

// The keys that a field ignores and a real keyboard sends on their own.
TEST_F(FieldKeys, LoneModifiersAndUnusedCommitKeysStayInTheField) {
  struct Case {
    const char* field;
    int page;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
  };
  const Case cases[] = {
      {"edtSmplStart", 0, Qt::Key_Shift, {}, ""},
      {"edtSmplXfade", 0, Qt::Key_Control, {}, ""},
      {"edtCutFadePostion", 0, Qt::Key_Alt, {}, ""},
      {"edtRootKey", 0, Qt::Key_Shift, {}, ""},
      {"gainfieldtxt", 1, Qt::Key_Alt, {}, ""},
      {"instGainTEXT", 1, Qt::Key_Shift, {}, ""},
      {"txtWatermarkText", 1, Qt::Key_Control, {}, ""},
      {"txtWatermarkText", 1, Qt::Key_Enter, Qt::KeypadModifier, "\r"},
      {"txtWatermarkText", 1, Qt::Key_Return, {}, "\r"},
      {"txtWatermarkText", 1, Qt::Key_F4, Qt::AltModifier, ""},
      {"instGainTEXT", 1, Qt::Key_Return, {}, "\r"},
      {"instLowNoteTEXT", 1, Qt::Key_Enter, Qt::KeypadModifier, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " key " + QKeySequence(c.key).toString().toStdString());
    sent.clear();
    activate();
    w().setNumber("PagePanel1", c.page);
    clickInto(c.field);
    const bool loopWasOn = w().value("btnLoopOnOff");
    if (c.key == Qt::Key_Shift || c.key == Qt::Key_Control || c.key == Qt::Key_Alt) Keyboard::modifierAlone(c.key);
    else Keyboard::stroke(c.key, c.mods, c.text);
    EXPECT_EQ(QApplication::focusWidget(), &field(c.field));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(playing());
    EXPECT_EQ(w().value("btnLoopOnOff"), loopWasOn);
  }
}

// Shift+C, then 1% and Return: one percent of the loop. The keyboard's live
// state shows Shift up by the time the command runs (a busy machine), and the
// preview timer redraws the loop fields between the keys: the crossfade field
// is emptied and keeps what is typed, buffer C is not selected. A click on
// the Buffer C button or its menu item with Shift held does the same.
TEST_F(FieldKeys, ShiftCThenAPercentageSetsTheCrossfade) {
  QTest::mouseClick(w().control<BevelButton>("btnXFLinear").widget(), Qt::LeftButton);
  w().services.heldModifiers = [] { return KeyPress{}; };
  // The click flips the toggle button itself, as every click does.
  const std::pair<std::function<void()>, bool> senders[] = {
      {[] { Keyboard::stroke(Qt::Key_C, Qt::ShiftModifier, "C"); }, false},
      {[this] { QTest::mouseClick(w().control<BevelButton>("btnBufferC").widget(), Qt::LeftButton, Qt::ShiftModifier); },
       true},
      // "Select buffer C" chosen with the mouse.
      {[this] {
         QAction* item = w().menuItem("EditSelectBufferC");
         auto* menu = qobject_cast<QMenu*>(item->parent());
         menu->popup(w().mapToGlobal(QPoint(10, 10)));
         ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
         QTest::mouseClick(menu, Qt::LeftButton, Qt::ShiftModifier, menu->actionGeometry(item).center());
         // The closed menu hands the keyboard back to the window.
         ASSERT_EVENTUALLY(QGuiApplication::focusWindow() == w().windowHandle(), 20000);
       },
       false},
  };
  for (const auto& [send, buttonFlips] : senders) {
    sent.clear();
    activate();
    W1().smplloop.fadelength(500);
    w().setFocus();
    send();
    ASSERT_EQ(QApplication::focusWidget(), &field("edtSmplXfade"));
    EXPECT_EQ(field("edtSmplXfade").QLineEdit::text(), "");
    EXPECT_EQ(W1().activebuffer, 1);
    EXPECT_EQ(w().value("btnBufferC"), buttonFlips);
    w().setValue("btnBufferC", false);
    redraw();
    EXPECT_EQ(field("edtSmplXfade").QLineEdit::text(), "");
    typeWithRedraws("1%");
    EXPECT_EQ(field("edtSmplXfade").QLineEdit::text(), "1%");
    Keyboard::stroke(Qt::Key_Return, {}, "\r");
    EXPECT_EQ(W1().smplloop.fadelength(), W1().smplloop.looplength() / 100);
    EXPECT_EQ(field("edtSmplXfade").QLineEdit::text(), "1.00%");
    EXPECT_EQ(sent, std::vector<std::string>{"C"});
    EXPECT_EQ(W1().activebuffer, 1);
  }
}

// A redraw that comes while the user types waits: Return commits the typed
// value and the field shows it; leaving the field without Return shows the
// program's value again.
TEST_F(FieldKeys, ARedrawWaitsUntilTheUserCommitsOrLeaves) {
  QTest::mouseClick(w().control<BevelButton>("btnXFLinear").widget(), Qt::LeftButton);
  W1().smplloop.fadelength(1000);
  redraw();
  field("edtSmplStart").QLineEdit::setText("");
  clickInto("edtSmplStart");
  typeWithRedraws("3000");
  EXPECT_EQ(field("edtSmplStart").QLineEdit::text(), "3000");
  Keyboard::stroke(Qt::Key_Return, {}, "\r");
  EXPECT_EQ(W1().smplloop.loopstart(), 3000);
  EXPECT_EQ(field("edtSmplStart").QLineEdit::text(), "3000");
  EXPECT_EQ(field("edtSmplLength").QLineEdit::text(), "9000");

  field("edtSmplLength").QLineEdit::setText("");
  clickInto("edtSmplLength");
  Keyboard::type("5");
  redraw();
  EXPECT_EQ(field("edtSmplLength").QLineEdit::text(), "5");
  clickInto("edtSmplEnd");
  EXPECT_EQ(W1().smplloop.looplength(), 9000);
  EXPECT_EQ(field("edtSmplLength").QLineEdit::text(), "9000");
  // The field now in use was not typed in: a redraw writes it.
  field("edtSmplEnd").QLineEdit::setText("");
  redraw();
  EXPECT_EQ(field("edtSmplEnd").QLineEdit::text(), "11999");
}

// A person selects the whole value, pauses, then types a new one, while the
// loop plays and its cursor redraws the fields between every step. The
// redraw writes the values the fields already show: the selection stays, so
// what is typed replaces the value, and Return commits exactly that.
TEST_F(FieldKeys, SelectAllThenTypeCommitsWhatWasTyped) {
  struct Case {
    const char* field;
    QString typed;      // after Ctrl+A; "\b" is BackSpace
    QString committed;  // the field's text, as the program draws it afterwards
  };
  const Case cases[] = {
      {"edtSmplStart", "3000", "3000"},
      {"edtSmplStart", "\b3500", "3500"},
      {"edtSmplEnd", "10999", "10999"},
      {"edtSmplEnd", "\b9999", "9999"},
      {"edtCutPostion", "1000", "1000"},
      {"edtCutPostion", "\b500", "500"},
      {"edtCutFadePostion", "300", "300"},
      {"edtCutFadePostion", "\b200", "200"},
      {"edtSmplXfade", "5%", "5.00%"},
      {"edtSmplXfade", "\b10%", "10.00%"},
  };
  // A crossfade is drawn only while one of its shapes is chosen.
  QTest::mouseClick(w().control<BevelButton>("btnXFLinear").widget(), Qt::LeftButton);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " typed " + c.typed.toStdString());
    activate();
    W1().smplloop.loopstart(2000);
    W1().smplloop.loopend(12000);
    redraw();
    const QString before = field(c.field).QLineEdit::text();
    ASSERT_FALSE(before.isEmpty());
    clickInto(c.field);
    redraw();
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    redraw();
    ASSERT_EQ(field(c.field).selectedText(), before);
    typeWithRedraws(c.typed + "\r");
    EXPECT_EQ(field(c.field).QLineEdit::text(), c.committed);
    // What the program holds now: left and drawn again, the field shows it.
    w().setFocus();
    redraw();
    EXPECT_EQ(field(c.field).QLineEdit::text(), c.committed);
  }
  EXPECT_TRUE(sent.empty());
}

// A click that puts the cursor inside the number: a redraw before the next
// key leaves the cursor there, so BackSpace and a digit change that place.
TEST_F(FieldKeys, TheCursorAClickPlacedStaysThroughARedraw) {
  redraw();
  TextField& f = field("edtSmplStart");
  ASSERT_EQ(f.QLineEdit::text(), "2000");
  QTest::mouseClick(&f, Qt::LeftButton, {}, pointBefore(f, 2));
  ASSERT_EQ(QApplication::focusWidget(), &f);
  ASSERT_EQ(f.cursorPosition(), 2);
  redraw();
  EXPECT_EQ(f.cursorPosition(), 2);
  typeWithRedraws("\b5\r");
  EXPECT_EQ(W1().smplloop.loopstart(), 2500);
  EXPECT_EQ(f.QLineEdit::text(), "2500");
}

// A new value the program draws into the focused field the user has not
// typed in shows at once (a search result, a marker drag, a move button);
// a whole-text selection is whole again, a cursor keeps its place.
TEST_F(FieldKeys, ANewValueShowsInAnUntouchedFocusedField) {
  redraw();
  TextField& f = field("edtSmplStart");
  clickInto("edtSmplStart");
  Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  ASSERT_EQ(f.selectedText(), "2000");
  W1().smplloop.loopstart(2100);
  redraw();
  EXPECT_EQ(f.QLineEdit::text(), "2100");
  EXPECT_EQ(f.selectedText(), "2100");
  W1().smplloop.loopstart(900);
  redraw();
  EXPECT_EQ(f.QLineEdit::text(), "900");
  EXPECT_EQ(f.selectedText(), "900");
  typeWithRedraws("3000\r");
  EXPECT_EQ(W1().smplloop.loopstart(), 3000);

  QTest::mouseClick(&f, Qt::LeftButton, {}, pointBefore(f, 1));
  ASSERT_EQ(f.cursorPosition(), 1);
  W1().smplloop.loopstart(2500);
  redraw();
  EXPECT_EQ(f.QLineEdit::text(), "2500");
  EXPECT_FALSE(f.hasSelectedText());
  EXPECT_EQ(f.cursorPosition(), 1);
  W1().smplloop.loopstart(5);
  redraw();
  EXPECT_EQ(f.QLineEdit::text(), "5");
  EXPECT_EQ(f.cursorPosition(), 1);
}

// A person types part of a value, glances at a menu over the field (its
// context menu, or one of the menu bar's by Alt+E or a click), closes it and
// types on; the play cursor redraws the fields all the while. While a menu
// is open the toolkit tells the field that the popup took the keyboard, and
// gives it back when the menu closes; the field stays the window's focus.
// That is no leaving the field: what was typed stays, and Return commits the
// whole of it.
TEST_F(FieldKeys, AMenuOpenedOverTheFieldKeepsWhatWasTyped) {
  struct Case {
    const char* field;
    QString before, after;  // typed before and after the menu
  };
  const Case cases[] = {
      {"edtSmplStart", "30", "00"},
      {"edtSmplEnd", "95", "00"},
      {"edtCutPostion", "15", "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    activate();
    W1().smplloop.cutposition(0);
    W1().smplloop.loopstart(2000);
    W1().smplloop.loopend(12000);
    redraw();
    TextField& f = field(c.field);
    clickInto(c.field);
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    typeWithRedraws(c.before);
    QFocusEvent menuOpens(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&f, &menuOpens);
    redraw();
    EXPECT_EQ(f.QLineEdit::text(), c.before);
    QFocusEvent menuCloses(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(&f, &menuCloses);
    redraw();
    typeWithRedraws(c.after + "\r");
    EXPECT_EQ(f.QLineEdit::text(), c.before + c.after);
    w().setFocus();
    redraw();
    EXPECT_EQ(f.QLineEdit::text(), c.before + c.after);
  }
  EXPECT_EQ(W1().smplloop.cutposition(), 1500);
  EXPECT_TRUE(sent.empty());
}

// The Edit menu chosen by its keys while the user types acts on the field:
// Select All, then the new value replaces the old one.
TEST_F(FieldKeys, TheEditMenusSelectAllActsOnTheFieldBeingTyped) {
  redraw();
  TextField& f = field("edtSmplStart");
  clickInto("edtSmplStart");
  typeWithRedraws("7");
  Keyboard::stroke(Qt::Key_E, Qt::AltModifier, "e");
  ASSERT_EVENTUALLY(QApplication::activePopupWidget() != nullptr, 5000);
  redraw();
  Keyboard::stroke(Qt::Key_A, {}, "a");
  ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr, 5000);
  // Where no desktop keeps the window active under a menu, it is handed back.
  activate();
  ASSERT_EQ(QApplication::focusWidget(), &f);
  ASSERT_EQ(f.selectedText(), f.QLineEdit::text());
  typeWithRedraws("3000");
  EXPECT_EQ(f.QLineEdit::text(), "3000");
  typeWithRedraws("\r");
  EXPECT_EQ(W1().smplloop.loopstart(), 3000);
}

// Tab in a text field is the field's key filter's: it flips the tools button
// and shows the matching page. The first Tab after opening a file reaches
// the loop-start field, which has the focus then.
TEST_F(FieldKeys, TabInAFieldSwitchesThePage) {
  w().setNumber("PagePanel1", 0);
  w().setValue("btneditbtn", false);
  clickInto("edtSmplStart");
  Keyboard::stroke(Qt::Key_Tab, {}, "\t");
  EXPECT_EQ(sent, std::vector<std::string>{"T"});
  EXPECT_TRUE(w().value("btneditbtn"));
  EXPECT_EQ(w().number("PagePanel1"), 1);
  // The field handed Tab over: the window has the focus, and the next Tab
  // switches back.
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(&w()));
  Keyboard::stroke(Qt::Key_Tab, {}, "\t");
  EXPECT_FALSE(w().value("btneditbtn"));
  EXPECT_EQ(w().number("PagePanel1"), 0);
  // Shift+Tab from the gain field does the same.
  sent.clear();
  w().setNumber("PagePanel1", 1);
  w().setValue("btneditbtn", true);
  clickInto("gainfieldtxt");
  Keyboard::stroke(Qt::Key_Backtab, Qt::ShiftModifier, "\t");
  EXPECT_EQ(sent, std::vector<std::string>{"T"});
  EXPECT_EQ(w().number("PagePanel1"), 0);
}

// A loop point selected with Ctrl+A and pasted over with Shift+Insert,
// X11's paste key, then committed with Return and saved with Ctrl+S. With
// nothing on the clipboard nothing is pasted: the value stays selected and
// the file keeps the loop; with a number there the file takes it.
TEST_F(FieldKeys, ShiftInsertPastesALoopPointOnlyWhenThereIsTextToPaste) {
  struct Case {
    const char* field;
    QString clipboard;  // "" for a cleared clipboard
    QString pasted;     // the field's text after Shift+Insert
    quint32 start, end; // the loop in the saved file, end inclusive
  };
  const Case cases[] = {
      {"edtSmplStart", "", "2000", 2000, 11999},
      {"edtSmplEnd", "", "11999", 2000, 11999},
      {"edtSmplStart", "3000", "3000", 3000, 11999},
      {"edtSmplEnd", "9999", "9999", 2000, 9999},
  };
  const std::string path = wavedit::S().LongFilename;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + ", clipboard \"" + c.clipboard.toStdString() + "\"");
    activate();
    W1().smplloop.loopstart(2000);
    W1().smplloop.loopend(12000);
    redraw();
    clickInto(c.field);
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    if (c.clipboard.isEmpty()) QGuiApplication::clipboard()->clear();
    else QGuiApplication::clipboard()->setText(c.clipboard);
    Keyboard::stroke(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(field(c.field).QLineEdit::text(), c.pasted);
    if (c.clipboard.isEmpty()) EXPECT_EQ(field(c.field).selectedText(), c.pasted);
    Keyboard::stroke(Qt::Key_Return, {}, "\r");
    Keyboard::stroke(Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    const test::FileLoop saved = test::readSmplLoop(path);
    ASSERT_TRUE(saved.found);
    EXPECT_EQ(saved.start, c.start);
    EXPECT_EQ(saved.end, c.end);
  }
  QGuiApplication::clipboard()->clear();
}

// Ctrl+Shift+Z, which the platform also binds to Redo, keeps the menu's
// meaning in a field: it snaps to a zero crossing and gives back no typing.
TEST_F(FieldKeys, CtrlShiftZInAFieldSnapsInsteadOfRedoing) {
  redraw();
  TextField& f = field("edtSmplStart");
  clickInto("edtSmplStart");
  Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  Keyboard::type("3000");
  Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
  ASSERT_EQ(f.QLineEdit::text(), "2000");
  Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"));
  EXPECT_EQ(sent, std::vector<std::string>{"Z"});
  EXPECT_NE(f.QLineEdit::text(), "3000");
  EXPECT_NE(W1().smplloop.loopstart(), 3000);
}

// The root key's range rule puts 60 in place of a number past 127 as it is
// typed. Undo, by its key, the Edit menu or the field's context menu, takes
// back the 60 with the digits that broke the range: the key typed before
// comes back, and Ctrl+S saves it.
TEST_F(FieldKeys, UndoTakesBackTheRootKeysRefillWithTheDigitsThatBrokeTheRange) {
  enum class Way { Key, EditMenu, ContextMenu };
  const std::pair<Way, const char*> ways[] = {
      {Way::Key, "Ctrl+Z"}, {Way::EditMenu, "Edit menu"}, {Way::ContextMenu, "context menu"}};
  const std::string path = wavedit::S().LongFilename;
  TextField& f = field("edtRootKey");
  for (const auto& [way, name] : ways) {
    SCOPED_TRACE(name);
    activate();
    clickInto("edtRootKey");
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Keyboard::type("72");
    Keyboard::stroke(Qt::Key_Return, {}, "\r");
    clickInto("edtRootKey");
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Keyboard::type("66");
    ASSERT_EQ(f.QLineEdit::text(), "66");
    Keyboard::type("4");
    ASSERT_EQ(f.QLineEdit::text(), "60");
    switch (way) {
      case Way::Key: Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")); break;
      case Way::EditMenu:
        Keyboard::stroke(Qt::Key_E, Qt::AltModifier, "e");
        ASSERT_EVENTUALLY(QApplication::activePopupWidget() != nullptr, 5000);
        Keyboard::stroke(Qt::Key_N, {}, "n");
        ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr, 5000);
        activate();
        break;
      case Way::ContextMenu: ASSERT_NO_FATAL_FAILURE(test::chooseFromContextMenu(f, "&Undo")); break;
    }
    EXPECT_EQ(f.QLineEdit::text(), "72");
    ASSERT_EQ(QApplication::focusWidget(), &f);
    Keyboard::stroke(Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    const test::FileLoop saved = test::readSmplLoop(path);
    ASSERT_TRUE(saved.found);
    EXPECT_EQ(saved.unityNote, 72u);
  }
}

TEST(FieldKeysOpening, FirstTabAfterOpeningAFileSwitchesThePage) {
  WindowTest t;
  t.w->show();
  t.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
  ASSERT_TRUE(t.w->einlesen(t.write("doc.wav", test::wavBytes(1, 16, 5000))));
  // The wait window of the load had the activation; the desktop hands it back.
  t.w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
  ASSERT_EQ(QApplication::focusWidget(), &t.w->control<TextField>("edtSmplStart"));
  Keyboard::stroke(Qt::Key_Tab, {}, "\t");
  EXPECT_TRUE(t.w->value("btneditbtn"));
  EXPECT_EQ(t.w->number("PagePanel1"), 1);
}

}  // namespace

