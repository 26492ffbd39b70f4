/*
 * Builds a small window from a table of rows and checks what the builder makes of it: design
 * values, geometry, pages, failures, resizing, events and timers. Built holds the window, the
 * control directory and the handler registry, and registers a counting handler for each event the
 * table names. A test calls build() first, then acts on controls fetched from the directory by
 * name and kind, and reads the counters. Handlers must be registered before the build, because a
 * row whose event has no handler makes it fail.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

#include "gui/controls/directory.h"
#include "qt_app.h"
#include "eventually.h"

using namespace tevral::gui;

namespace {

// The fill is uniform, so reading any one pixel is enough to recognise the picture later.
QPixmap solid(QColor c, int w = 8, int h = 8) {
  QPixmap p(w, h);
  p.fill(c);
  return p;
}

// A small window: a panel with two pages, a group on page 0, controls in
// and outside it, a timer.
const ControlRow kRows[] = {
    {.name = "PagePanel1", .kind = Kind::PagePanel, .rect = {300, 0, 200, 200}, .locks = LockTop | LockRight, .maximum = 2, .value = 0, .events = "Change"},
    {.name = "GroupBox1", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 0, .rect = {310, 10, 180, 120}, .caption = "Zoom"},
    {.name = "Slider1", .kind = Kind::Slider, .parent = "GroupBox1", .page = 0, .rect = {320, 40, 100, 20}, .minimum = 4, .maximum = 300, .value = 170, .events = "ValueChanged"},
    {.name = "btnInGroup", .kind = Kind::BevelButton, .parent = "GroupBox1", .page = 0, .rect = {450, 40, 30, 20}, .locks = LockTop | LockRight, .picture = "red", .style = ButtonStyle::Toggle, .value = 1, .events = "Action"},
    {.name = "lblPage1", .kind = Kind::Label, .parent = "PagePanel1", .page = 1, .rect = {310, 10, 100, 20}, .caption = "page one"},
    {.name = "Canvas1", .kind = Kind::Canvas, .rect = {10, 10, 280, 150}, .locks = LockAll, .events = "MouseDown MouseDrag MouseUp Paint"},
    {.name = "edtField", .kind = Kind::TextField, .rect = {10, 170, 80, 22}, .locks = LockLeft | LockBottom, .caption = "12", .events = "KeyDown TextChange"},
    {.name = "chkBox", .kind = Kind::CheckBox, .rect = {100, 170, 80, 22}, .caption = "box", .value = 1, .events = "Action"},
    {.name = "btnHidden", .kind = Kind::BevelButton, .rect = {200, 170, 40, 22}, .caption = "Go", .visible = false, .events = "Action"},
    {.name = "tmrSingle", .kind = Kind::Timer, .period = 30, .mode = TimerMode::Off, .events = "Action"},
    {.name = "tmrRepeat", .kind = Kind::Timer, .period = 300, .mode = TimerMode::Multiple, .events = "Action"},
};

// The handlers capture this, so a Built has to stay where it was constructed. Each test makes its
// own, which starts the counters at zero.
struct Built {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  ControlDirectory dir;
  HandlerRegistry handlers;
  std::map<std::string, int> calls;
  // Returned by the edtField KeyDown handler: true keeps the key from the field, false lets the
  // field process it.
  bool consumeKeys = false;
  // Returned by the Canvas1 MouseDown handler: true claims the drag, so the moves and the release
  // that follow are reported as well.
  bool claimMouse = true;

  Built() {
    tevral::test::qtApp();
    window->resize(500, 200);
    // The design size equals the size just set, so the locks see no difference until a test
    // resizes the window.
    dir.windowDesign = {500, 200};
    for (const char* key : {"PagePanel1_Change", "Slider1_ValueChanged", "btnInGroup_Action", "Canvas1_MouseDown",
                            "Canvas1_MouseDrag", "Canvas1_MouseUp", "Canvas1_Paint", "edtField_KeyDown",
                            "edtField_TextChange", "chkBox_Action", "btnHidden_Action", "tmrSingle_Action",
                            "tmrRepeat_Action"}) {
      // The lambda outlives the loop, so it captures its own copy of the name.
      std::string k = key;
      handlers.on(k, [this, k](const EventArgs&) {
        // The map makes the entry on the first call, so an event that did not run simply has no
        // entry and reads as 0.
        ++calls[k];
        if (k == "edtField_KeyDown") return consumeKeys;
        if (k == "Canvas1_MouseDown") return claimMouse;
        return false;
      });
    }
  }
  void build(std::span<const ControlRow> rows = kRows) {
    // Any name but "red" gives a null pixmap. The failure table relies on this for its picture
    // "missing".
    buildControls(*window, dir, rows, handlers, [](std::string_view n) {
      return n == "red" ? solid(Qt::red) : QPixmap();
    });
  }
  // Sums over all events, so one comparison with 0 shows that no handler ran at all.
  int total() const {
    int n = 0;
    for (auto& [k, v] : calls) n += v;
    return n;
  }
};

TEST(Builder, BuildsEverythingAndRunsNoHandler) {
  Built b;
  b.build();
  // Timers count as controls here too, although they have no place in the window.
  EXPECT_EQ(b.dir.size(), std::size(kRows));
  EXPECT_EQ(b.total(), 0) << "a handler ran during construction";
  // Design values are applied.
  EXPECT_EQ(b.dir.get<Slider>("Slider1").number(), 170);
  EXPECT_TRUE(b.dir.get<BevelButton>("btnInGroup").value());
  EXPECT_TRUE(b.dir.get<CheckBox>("chkBox").value());
  EXPECT_EQ(b.dir.get<TextField>("edtField").text(), "12");
  EXPECT_EQ(b.dir.get<GroupBox>("GroupBox1").text(), "Zoom");
  EXPECT_EQ(b.dir.get<Timer>("tmrRepeat").mode(), TimerMode::Multiple);
  EXPECT_EQ(b.dir.get<Timer>("tmrSingle").mode(), TimerMode::Off);
  // The picture is the named picture.
  EXPECT_EQ(b.dir.get<BevelButton>("btnInGroup").picture().toImage().pixelColor(0, 0), QColor(Qt::red));
  // Window coordinates become parent coordinates: the slider sits 10,30 inside the group.
  QWidget* slider = b.dir.get<Slider>("Slider1").widget();
  EXPECT_EQ(slider->geometry(), QRect(10, 30, 100, 20));
  // The offsets add up through the parents: panel 300 + group 10 + slider 10 = 320 across, and 0 +
  // 10 + 30 = 40 down.
  EXPECT_EQ(slider->mapTo(b.window.get(), QPoint(0, 0)), QPoint(320, 40));
}

// A wrong kind and an unknown name raise the same error type, so a caller cannot tell them apart
// by the type alone.
TEST(Builder, AccessorsReturnTheSameObjectAndCheckTheKind) {
  Built b;
  b.build();
  EXPECT_EQ(&b.dir.get<Canvas>("Canvas1"), &b.dir.get<Canvas>("Canvas1"));
  EXPECT_THROW(b.dir.get<Label>("Canvas1"), ControlError);
  EXPECT_THROW(b.dir.get<Canvas>("NoSuchControl"), ControlError);
}

TEST(Builder, PagesDecideWhatIsShown) {
  Built b;
  b.build();
  b.window->show();
  EXPECT_TRUE(b.dir.get<Slider>("Slider1").shown());
  EXPECT_FALSE(b.dir.get<Label>("lblPage1").shown());
  // This one is hidden by its own row (visible = false), not by a page.
  EXPECT_FALSE(b.dir.get<BevelButton>("btnHidden").shown());
  EXPECT_TRUE(b.dir.get<Canvas>("Canvas1").shown());
  // Page 0 holds the slider only through GroupBox1, so hiding the page must reach controls nested
  // deeper than its direct children.
  b.dir.get<PagePanel>("PagePanel1").setNumber(1);
  EXPECT_FALSE(b.dir.get<Slider>("Slider1").shown());
  EXPECT_TRUE(b.dir.get<Label>("lblPage1").shown());
}

// The text is more than a message: the test compares it to choose a different row list for one
// case, so both places must change together.
struct FailCase {
  const char* what;
  ControlRow bad;
};

// Each case builds PagePanel1, Canvas1, the bad row and then edtField. The good rows in front give
// the bad one something to clash with or refer to: Canvas1 for the duplicate name, PagePanel1 with
// its two pages for page 5.
TEST(Builder, FirstFailureStopsTheBuild) {
  const FailCase cases[] = {
      {"parent not built yet", {.name = "x", .kind = Kind::Label, .parent = "GroupBoxLater", .rect = {0, 0, 10, 10}}},
      {"duplicate name", {.name = "Canvas1", .kind = Kind::Label, .rect = {0, 0, 10, 10}}},
      {"no handler for the event", {.name = "x", .kind = Kind::BevelButton, .rect = {0, 0, 10, 10}, .events = "Action"}},
      {"event the kind cannot deliver", {.name = "edtField", .kind = Kind::Separator, .rect = {0, 0, 10, 10}, .events = "KeyDown"}},
      {"picture that does not load", {.name = "x", .kind = Kind::BevelButton, .rect = {0, 0, 10, 10}, .picture = "missing"}},
      {"page outside the panel", {.name = "x", .kind = Kind::Label, .parent = "PagePanel1", .page = 5, .rect = {300, 0, 10, 10}}},
  };
  for (const auto& c : cases) {
    Built b;
    std::vector<ControlRow> rows{kRows[0], kRows[5]};  // PagePanel1, Canvas1
    // The bad row of this case is named edtField because a handler for edtField_KeyDown is
    // registered. The failure must then come from the Separator kind and not from a missing
    // handler.
    if (std::string_view(c.what) == "event the kind cannot deliver") rows.pop_back();
    rows.push_back(c.bad);
    rows.push_back(kRows[6]);  // would come after the failure
    EXPECT_THROW(b.build(rows), ControlError) << c.what;
    // The bad row may itself be called edtField, so the name alone proves nothing. Only a
    // TextField under that name would mean that the row after the failure was built.
    EXPECT_EQ(b.dir.find("edtField") != nullptr && rows.back().name == "edtField" &&
                  b.dir.find("edtField")->kind() == Kind::TextField,
              false)
        << c.what << ": a row after the failure was built";
    // A failed build is not rolled back: the rows before the bad one stay in the directory.
    EXPECT_NE(b.dir.find("PagePanel1"), nullptr) << c.what;
    EXPECT_EQ(b.total(), 0) << c.what;
  }
}

TEST(Builder, LocksKeepEdgesOnResize) {
  Built b;
  b.build();
  // The window grows by 200 across and 100 down from its design size. Canvas1 becomes 280 + 200 =
  // 480 by 150 + 100 = 250, the panel moves to 300 + 200 = 500, and the field moves to 170 + 100 =
  // 270.
  b.window->resize(700, 300);
  b.dir.applyLocks();
  EXPECT_EQ(b.dir.get<Canvas>("Canvas1").geometry(), QRect(10, 10, 480, 250));          // stretches
  EXPECT_EQ(b.dir.get<PagePanel>("PagePanel1").geometry(), QRect(500, 0, 200, 200));     // follows the right edge
  EXPECT_EQ(b.dir.get<TextField>("edtField").geometry(), QRect(10, 270, 80, 22));        // follows the bottom
  EXPECT_EQ(b.dir.get<CheckBox>("chkBox").geometry(), QRect(100, 170, 80, 22));          // stays
  // Inside the group nothing moves: the group kept its size.
  EXPECT_EQ(b.dir.get<BevelButton>("btnInGroup").geometry(), QRect(140, 30, 30, 20));
  // Going back must give the exact design rectangle, so earlier resizes may not add up.
  b.window->resize(500, 200);
  b.dir.applyLocks();
  EXPECT_EQ(b.dir.get<Canvas>("Canvas1").geometry(), QRect(10, 10, 280, 150));
}

TEST(Events, ActionOnlyOnUserClick) {
  Built b;
  b.build();
  auto& btn = b.dir.get<BevelButton>("btnInGroup");
  btn.setValue(false);
  // Leaves the toggle on, which is why the click below is expected to turn it off.
  btn.setValue(true);
  b.dir.get<CheckBox>("chkBox").setValue(false);
  EXPECT_EQ(b.total(), 0);
  btn.click();
  EXPECT_EQ(b.calls["btnInGroup_Action"], 1);
  EXPECT_FALSE(btn.value());  // the click flipped the toggle
  b.dir.get<CheckBox>("chkBox").click();
  EXPECT_EQ(b.calls["chkBox_Action"], 1);
  // Sliders report program changes too.
  b.dir.get<Slider>("Slider1").setNumber(100);
  EXPECT_EQ(b.calls["Slider1_ValueChanged"], 1);
}

// KeyDown runs before the field acts on a key, and its return value decides whether the field sees
// the key. A consumed key therefore changes no text and raises no TextChange.
TEST(Events, KeyDownMayConsumeAndTextChangeIsTheUsers) {
  Built b;
  b.build();
  b.window->show();
  auto& f = b.dir.get<TextField>("edtField");
  f.setText("abc");  // program change: no TextChange
  EXPECT_EQ(b.calls["edtField_TextChange"], 0);
  b.consumeKeys = true;
  QTest::keyClick(&f, Qt::Key_X);
  EXPECT_EQ(f.text(), "abc");
  EXPECT_EQ(b.calls["edtField_KeyDown"], 1);
  EXPECT_EQ(b.calls["edtField_TextChange"], 0);
  b.consumeKeys = false;
  QTest::keyClick(&f, Qt::Key_X);
  EXPECT_EQ(f.text(), "abcx");
  EXPECT_EQ(b.calls["edtField_TextChange"], 1);
}

TEST(Events, MouseDownClaimsTheDrag) {
  Built b;
  b.build();
  b.window->show();
  auto& c = b.dir.get<Canvas>("Canvas1");
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5));
  // A move carries no button of its own; the held left button is passed in the set of pressed
  // buttons, which is what makes it a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), c.mapToGlobal(QPointF(20, 5)), Qt::NoButton, Qt::LeftButton, {});
  // sendEvent delivers at once and does not take ownership, so the counters are current afterwards
  // and the same event object can be sent again below.
  QApplication::sendEvent(&c, &move);
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(20, 5));
  EXPECT_EQ(b.calls["Canvas1_MouseDown"], 1);
  EXPECT_EQ(b.calls["Canvas1_MouseDrag"], 1);
  EXPECT_EQ(b.calls["Canvas1_MouseUp"], 1);
  // Unclaimed: neither drag nor release reach the window.
  b.claimMouse = false;
  QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5));
  QApplication::sendEvent(&c, &move);
  QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(20, 5));
  // The counters run on from the first half: only MouseDown goes up, while the other two keep
  // their 1.
  EXPECT_EQ(b.calls["Canvas1_MouseDown"], 2);
  EXPECT_EQ(b.calls["Canvas1_MouseDrag"], 1);
  EXPECT_EQ(b.calls["Canvas1_MouseUp"], 1);
}

TEST(Timers, OffSingleRepeating) {
  Built b;
  b.build();
  auto& single = b.dir.get<Timer>("tmrSingle");
  auto& repeat = b.dir.get<Timer>("tmrRepeat");
  repeat.setPeriod(20);
  // The row built this timer as repeating, so it has to be switched off before the check that
  // nothing fires.
  repeat.setMode(TimerMode::Off);
  EXPECT_FALSE(repeat.isActive()) << "an off timer counts down";
  QCoreApplication::processEvents();
  EXPECT_EQ(b.total(), 0) << "an off timer fired";
  single.setMode(TimerMode::Single);
  repeat.setMode(TimerMode::Multiple);
  // The wait ends as soon as both conditions hold; the 20000 is only an upper limit for slow
  // machines.
  ASSERT_EVENTUALLY(b.calls["tmrSingle_Action"] >= 1 && b.calls["tmrRepeat_Action"] >= 3, 20000);
  // Once fired, the single shot is off and fires no more.
  EXPECT_EQ(single.mode(), TimerMode::Off);
  EXPECT_FALSE(single.isActive());
  EXPECT_EQ(b.calls["tmrSingle_Action"], 1);
  repeat.setMode(TimerMode::Off);
  // Read after the timer is off, because the number of calls up to then depends on timing.
  const int n = b.calls["tmrRepeat_Action"];
  EXPECT_FALSE(repeat.isActive());
  QCoreApplication::processEvents();
  EXPECT_EQ(b.calls["tmrRepeat_Action"], n);
}

TEST(Timers, RestartingASingleShotPostponesIt) {
  Built b;
  b.build();
  auto& single = b.dir.get<Timer>("tmrSingle");
  single.setPeriod(60000);
  single.setMode(TimerMode::Single);
  // Waits until about two seconds of the 60000 ms are gone, so the fresh countdown is clearly
  // longer than the old one and rounding cannot blur the comparison.
  ASSERT_EVENTUALLY(single.remainingTime() < 58000, 20000);
  const int left = single.remainingTime();
  single.setMode(TimerMode::Off);
  single.setMode(TimerMode::Single);
  // The countdown starts afresh: more is left than before the restart.
  EXPECT_GT(single.remainingTime(), left);
  EXPECT_EQ(b.calls["tmrSingle_Action"], 0);
  // Shortens the period so that the postponed shot really fires, once, within the test.
  single.setPeriod(20);
  single.setMode(TimerMode::Single);
  ASSERT_EVENTUALLY(b.calls["tmrSingle_Action"] == 1, 20000);
}

}  // namespace
