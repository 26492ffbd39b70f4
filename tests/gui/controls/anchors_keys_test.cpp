/*
 * Checks three small building blocks of the controls layer by their results: moving and stretching
 * a rectangle by its edge locks, turning a Qt key event into a key string with flags, and the
 * event pump with its busy state. The first two are table driven, and a row's text is printed when
 * that row fails. The busy state is shared by the whole program, so each BusyScope has to end
 * before its test returns.
 */
#include <gtest/gtest.h>

#include "gui/controls/anchors.h"
#include "gui/controls/keys.h"
#include "gui/controls/pump.h"
#include "qt_app.h"

#include <QElapsedTimer>

using namespace tevral::gui;

namespace {

struct AnchorCase {
  const char* what;
  unsigned locks;
  Size now;
  Rect want;
};

// Growing from 400x300 to 500x380 shifts a locked right edge by 100 and a locked bottom edge by
// 80. With only the far edge locked the position moves (10 + 100 = 110); with both locked the size
// takes the difference (100 + 100 = 200). At 200x200 the sums 100 - 200 and 50 - 100 are negative
// and become 0.
TEST(Anchors, EdgesFollowTheirLocks) {
  const Rect design{10, 20, 100, 50};
  const Size parent{400, 300};
  const AnchorCase cases[] = {
      {"left+top stays", LockLeft | LockTop, {500, 380}, {10, 20, 100, 50}},
      {"no locks stays", LockNone, {500, 380}, {10, 20, 100, 50}},
      {"right moves", LockRight | LockTop, {500, 380}, {110, 20, 100, 50}},
      {"bottom moves", LockLeft | LockBottom, {500, 380}, {10, 100, 100, 50}},
      {"left+right stretches", LockLeft | LockRight, {500, 380}, {10, 20, 200, 50}},
      {"all four stretch both", LockAll, {500, 380}, {10, 20, 200, 130}},
      {"shrinking moves back", LockRight | LockBottom, {350, 290}, {-40, 10, 100, 50}},
      {"stretch never below zero", LockAll, {200, 200}, {10, 20, 0, 0}},
      {"same size changes nothing", LockAll, {400, 300}, {10, 20, 100, 50}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(anchoredRect(design, parent, c.now, c.locks), c.want) << c.what;
  }
}

TEST(Anchors, RoundTripRestoresDesign) {
  const Rect design{5, 6, 70, 80};
  for (unsigned locks = 0; locks < 16; ++locks) {
    Rect grown = anchoredRect(design, {300, 200}, {600, 500}, locks);
    // Growing and then going back to the design size is the design again.
    EXPECT_EQ(anchoredRect(design, {300, 200}, {300, 200}, locks), design);
    EXPECT_GE(grown.width, design.width);
  }
}

struct KeyCase {
  const char* what;
  int qtKey;
  Qt::KeyboardModifiers mods;
  QString text;
  QString key;
  bool ctrl, alt;
};

// The text alone cannot decide the key: Return and Enter both carry "\r" but must give 13 and 3,
// Ctrl+S carries the control character 0x13, and Ctrl+7 carries nothing. In those rows the result
// has to come from the Qt key code.
TEST(Keys, CommandAndControlAreCtrlOptionIsAlt) {
  const KeyCase cases[] = {
      {"plain letter", Qt::Key_S, Qt::NoModifier, "s", "s", false, false},
      {"control letter gives the letter", Qt::Key_S, Qt::ControlModifier, "\x13", "s", true, false},
      {"command (meta) is ctrl", Qt::Key_O, Qt::MetaModifier, "o", "o", true, false},
      {"option is alt", Qt::Key_A, Qt::AltModifier, "a", "a", false, true},
      {"shifted letter", Qt::Key_G, Qt::ShiftModifier, "G", "G", false, false},
      {"digit with ctrl", Qt::Key_7, Qt::ControlModifier, "", "7", true, false},
      {"return", Qt::Key_Return, Qt::NoModifier, "\r", QString(QChar(13)), false, false},
      {"enter", Qt::Key_Enter, Qt::NoModifier, "\r", QString(QChar(3)), false, false},
      {"left arrow", Qt::Key_Left, Qt::NoModifier, "", QString(QChar(28)), false, false},
      {"right arrow", Qt::Key_Right, Qt::NoModifier, "", QString(QChar(29)), false, false},
      {"delete", Qt::Key_Delete, Qt::NoModifier, "", QString(QChar(127)), false, false},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", QString(QChar(8)), false, false},
      {"plus", Qt::Key_Plus, Qt::NoModifier, "+", "+", false, false},
      {"function key has no text", Qt::Key_F5, Qt::NoModifier, "", "", false, false},
  };
  for (const auto& c : cases) {
    KeyPress k = keyPressOf(c.qtKey, c.mods, c.text);
    EXPECT_EQ(k.key, c.key) << c.what;
    EXPECT_EQ(k.ctrl, c.ctrl) << c.what;
    EXPECT_EQ(k.alt, c.alt) << c.what;
  }
}

TEST(Pump, DoEventsRunsAtLeastTheTimeAsked) {
  tevral::test::qtApp();
  QElapsedTimer t;
  t.start();
  DoEvents(30);
  EXPECT_GE(t.elapsed(), 30);
  t.restart();
  // The limit is loose on purpose: it only has to tell one pass from a wait, even on a slow
  // machine.
  DoEvents(0);  // one pass, returns promptly
  EXPECT_LT(t.elapsed(), 1000);
}

// Outside a scope a command such as "CTRLS" passes; inside one, only those that stop or cancel do.
// "0" belongs to them and "1" does not, so digits are not admitted as a group.
TEST(Pump, BusyAdmitsOnlyStopAndCancel) {
  EXPECT_FALSE(busy());
  EXPECT_TRUE(admitCommand("S"));
  {
    BusyScope outer;
    {
      BusyScope inner;
      EXPECT_TRUE(busy());
    }
    EXPECT_TRUE(busy());  // nesting: the outer scope still holds it
    EXPECT_FALSE(admitCommand("S"));
    EXPECT_FALSE(admitCommand("CTRLS"));
    EXPECT_TRUE(admitCommand("\x1b"));
    EXPECT_TRUE(admitCommand(" "));
    EXPECT_TRUE(admitCommand("0"));
    EXPECT_FALSE(admitCommand("1"));
    EXPECT_TRUE(admitCommand("cancel"));
  }
  EXPECT_FALSE(busy());
  EXPECT_TRUE(admitCommand("CTRLS"));
}

}  // namespace
