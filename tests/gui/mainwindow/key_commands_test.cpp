/*
 * Tests zooming and the route from a key press to its effect on the open document. The zoom plans
 * are checked first as pure arithmetic. The window tests then use one fixture that loads a
 * generated WAV file, types keys or hands over command strings, and compares the commands recorded
 * on the way with the state left behind. That state is reached through shared accessors such as
 * W1() and wavedit::S(), so a test sets the values it depends on before it sends a command.
 * Questions are answered from a list that must be filled before the command that asks.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "core/app/settings.h"
#include "core/document/close_file.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/tools_processing.h"
#include "core/playback/play_modes.h"
#include "gui/app/wait_window.h"
#include "gui/controls/pump.h"
#include "gui/mainwindow/frame_math.h"
#include "gui/mainwindow/zoom_plan.h"
#include "keyboard.h"
#include "wav_fixture.h"
#include "window_fixture.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::WindowTest;

namespace {

// ---- the zoom plans, on the worked examples ------------------------------------

TEST(ZoomPlan, FirstSearchFindsTheFinestFactorShowingMoreThanTwentyFrames) {
  // The search starts at 512 and halves while n / factor is 20 or less, but stops at 2. So 84 / 4
  // = 21 keeps 4, 83 / 4 = 20 goes on to 2, and a single frame still gives 2.
  struct Case {
    int64_t n, factor;
  } cases[] = {{21 * 512, 512}, {21 * 512 - 1, 256}, {441000, 512}, {5000, 128}, {1000, 32},
               {84, 4},         {83, 2},             {1, 2},        {10752, 512}, {10751, 256}};
  for (const Case& c : cases) EXPECT_EQ(firstSearchFactor(c.n), c.factor) << c.n;
}

// The length is what has to fit in the view and the anchor is the frame placed near its right
// edge. zf0 is the factor before the jump; it decides only whether a redraw is needed.
TEST(ZoomPlan, JumpZoomWorkedExamples) {
  struct Case {
    const char* what;
    JumpRegion region;
    int64_t n, zf0, length, anchor;
    int64_t factor, value;
    bool redraw;
  } cases[] = {
      // Loop 400..600 of 1000 frames: fits at 4 (vis 250), anchor 244 frames in.
      {"whole loop", JumpRegion::WholeLoop, 1000, 1, 200, 600, 4, 356, true},
      {"crossfade 50 before end 600", JumpRegion::CrossfadeAtEnd, 1000, 1, 50, 600, 16, 541, true},
      // 60 - (62 - 1.55) = -0.45 truncates to 0: redraw only for a new factor.
      {"cut 10..60, factor new", JumpRegion::CutToFadeEnd, 1000, 1, 50, 60, 16, 0, true},
      {"cut 10..60, factor kept", JumpRegion::CutToFadeEnd, 1000, 16, 50, 60, 16, 0, false},
      // -5.45 truncates to -5: a negative position always redraws.
      {"cut 5..55", JumpRegion::CutToFadeEnd, 1000, 16, 50, 55, 16, 0, true},
      // No crossfade: the first factor stays, anchor ceil(31 - 1.55) = 30 frames in.
      {"no crossfade", JumpRegion::CrossfadeAtStart, 1000, 1, 0, 500, 32, 470, true},
      // Beyond the range of the first factor (969): clamped.
      {"anchor at the end", JumpRegion::CrossfadeAtEnd, 1000, 1, 0, 1000, 32, 969, true},
      // A region that does not fit at 2 ends at 1 with vis of factor 2.
      {"loop of the whole file", JumpRegion::WholeLoop, 1000, 1, 1000, 1000, 1, 512, true},
  };
  // The range comes from the first search alone, so it is the same for all rows: 1000 / 32 = 31
  // frames in view and 1000 - 31 = 969 as the maximum, whatever factor the fit ends with.
  for (const Case& c : cases) {
    const ZoomPlan p = planJumpZoom(c.region, c.n, c.zf0, c.length, c.anchor);
    EXPECT_EQ(p.factor, c.factor) << c.what;
    EXPECT_EQ(p.value, c.value) << c.what;
    EXPECT_EQ(p.redraw, c.redraw) << c.what;
    EXPECT_EQ(p.rangeFactor, 32) << c.what;
    EXPECT_EQ(p.rangeMaximum, 969) << c.what;
  }
}

TEST(ZoomPlan, FitTestIsStrict) {
  // vis 31 at factor 32: 29 + 1.55 < 31 keeps 32, 30 + 1.55 > 31 halves.
  EXPECT_EQ(planJumpZoom(JumpRegion::WholeLoop, 1000, 32, 29, 500).factor, 32);
  // At 16 the view has 62 frames, and 30 plus 5 percent of 62 is 33.1, so one halving is enough.
  EXPECT_EQ(planJumpZoom(JumpRegion::WholeLoop, 1000, 32, 30, 500).factor, 16);
  // Edge margins: R + 3.1 > 31 halves from 28 on.
  EXPECT_EQ(planJumpZoom(JumpRegion::CrossfadeAtEnd, 1000, 32, 27, 500).factor, 32);
  // Here the margin is 10 percent of the view: 28 + 3.1 = 31.1 no longer fits in 31, while 27 +
  // 3.1 = 30.1 does.
  EXPECT_EQ(planJumpZoom(JumpRegion::CrossfadeAtEnd, 1000, 32, 28, 500).factor, 16);
}

TEST(ZoomPlan, CentredZoomWorkedExamples) {
  // 441000 / 512 gives 861 frames in view. Half of that, rounded down, is 430, so frame 100000 is
  // centred at 100000 - 430 = 99570.
  ZoomPlan p = planCentredZoom(441000, 1, 100000);
  EXPECT_EQ(p.factor, 512);
  EXPECT_EQ(p.value, 99570);
  EXPECT_EQ(p.rangeMaximum, 441000 - 861);
  EXPECT_TRUE(p.redraw);

  p = planCentredZoom(5000, 1, 2500);
  EXPECT_EQ(p.factor, 128);

  // 83 frames: the range is set for factor 2, the centring uses 4.
  p = planCentredZoom(83, 1, 40);
  EXPECT_EQ(p.rangeFactor, 2);
  EXPECT_EQ(p.rangeMaximum, 83 - 41);
  EXPECT_EQ(p.factor, 4);
  // At factor 4 the view has 83 / 4 = 20 frames, and half of them lie before frame 40.
  EXPECT_EQ(p.value, 40 - 10);

  // Near the start: clamped to 0 and redrawn; exactly 0 with the same factor: no redraw.
  p = planCentredZoom(441000, 512, 100);
  // 100 - 430 = -330 is negative, which forces the redraw although the factor stays at 512. The
  // next case lands on 430 - 430 = 0 without clamping.
  EXPECT_EQ(p.value, 0);
  EXPECT_TRUE(p.redraw);
  p = planCentredZoom(441000, 512, 430);
  EXPECT_EQ(p.value, 0);
  EXPECT_FALSE(p.redraw);
  // Near the end: the range's maximum.
  p = planCentredZoom(441000, 512, 440990);
  // 440990 - 430 = 440560 lies beyond the last scroll position, 440139.
  EXPECT_EQ(p.value, 441000 - 861);
}

// Zooming in doubles the factor up to the cap; zooming out halves it in whole numbers and never
// goes below 1, so 7 gives 3 and 0 is raised to 1.
TEST(ZoomPlan, ZoomStepsStayWithinOneAndTheCap) {
  EXPECT_EQ(zoomInFactor(1), 2);
  EXPECT_EQ(zoomInFactor(kMaxZoomFactor), kMaxZoomFactor);
  EXPECT_EQ(zoomInFactor(kMaxZoomFactor / 2), kMaxZoomFactor);
  EXPECT_EQ(zoomOutFactor(1), 1);
  EXPECT_EQ(zoomOutFactor(0), 1);
  EXPECT_EQ(zoomOutFactor(7), 3);
  int64_t f = 1;
  // Two hundred doublings without a cap would overflow int64_t long before the loop ends.
  for (int i = 0; i < 200; ++i) f = zoomInFactor(f);
  EXPECT_EQ(f, kMaxZoomFactor);
}

// ---- the window ------------------------------------------------------------------

// A 16-bit mono tone of 441 Hz (100 frames a period) with a loop that does
// not sit on the period, so that the search has something to improve.
test::Bytes toneWav(int frames, int32_t loopStart, int32_t loopEndInclusive) {
  test::Bytes samples;
  for (int i = 0; i < frames; ++i) {
    // The peaks add up to at most 12000 + 3000 = 15000, well inside 16 bits, so the tone is never
    // clipped.
    const double v = 12000.0 * std::sin(2 * M_PI * double(i) / 100.0) + 3000.0 * std::sin(2 * M_PI * double(i) / 50.0 + 0.3);
    test::putLE16(samples, uint16_t(int16_t(std::lround(v))));
  }
  // The loop end goes into the chunk inclusively, while the document counts the end exclusively:
  // 1999 in the file is read back as 2000.
  return test::simpleWav(1, 44100, 16, samples,
                         {{"smpl", test::smplBody(60, {{loopStart, loopEndInclusive, 0, 0}}), {}, true, 0}});
}

// Shared fixture of the window tests. It shows the window, records the commands that reach the
// dispatcher and replaces the live keyboard state by a value the test controls.
struct Dispatch : ::testing::Test {
  WindowTest t;
  std::vector<std::string> sent;
  KeyPress held;  // the modifier keys the commands see as held

  // Both callbacks are installed before the window is shown, so no key can arrive unrecorded. They
  // capture the fixture itself, and a test may therefore change the held keys at any time.
  void SetUp() override {
    t.w->services.onKeyCommand = [this](const std::string& c) { sent.push_back(c); };
    t.w->services.heldModifiers = [this] { return held; };
    t.w->show();
  }
  gui::Window1& w() { return *t.w; }
  void open(const test::Bytes& bytes, const QString& name = "doc.wav") {
    const std::string p = t.write(name, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but runs on.
    ASSERT_TRUE(w().einlesen(p));
  }
  void openPlain(int frames = 4000) {
    const std::string p = t.write("plain.wav", test::wavBytes(1, 16, frames));
    ASSERT_TRUE(w().einlesen(p));
  }
  // A key typed in the window. The keyboard's live state shows nothing held
  // (on a busy machine the modifiers are up before the key is handled): the
  // command acts on the modifiers the key was typed with.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Clears what an earlier step may have set, so a modifier can only come from the key event
    // itself. Tests that need a modifier seen as held set it and call ProcessKeyCommand directly.
    held = {};
    QTest::keyClick(t.w.get(), k, mods);
  }
  // Returns a copy of the audio bytes, so a snapshot taken before a command stays unchanged when
  // the command edits the block. Without a block the result is empty.
  QByteArray samples() {
    const auto& b = wavedit::S().dataalsmemoryblock;
    return b ? QByteArray(reinterpret_cast<const char*>(b->data()), qsizetype(b->size())) : QByteArray();
  }
};

// Key + modifiers -> command string -> effect, for every key of the table
// whose effect can be seen without a control that is not built yet.
TEST_F(Dispatch, KeyTable) {
  openPlain(4000);
  // One key press with its preparation and its check. Either function may be null when there is
  // nothing to set up or the recorded commands say enough.
  struct Row {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::vector<std::string> commands;  // what reaches the dispatcher
    std::function<void(Dispatch&)> before;
    std::function<void(Dispatch&)> check;
  };
  // Taken before the first row. The rows for O, N and + compare with it, so a row that changes the
  // audio has to stand after them.
  const QByteArray original = samples();
  const std::vector<Row> rows = {
      {"Ctrl+1 shows the whole file", Qt::Key_1, Qt::ControlModifier, {"CTRL1"},
       [](Dispatch&) { W1().zoomwidthfaktor = 8; wavedit::S().zoomheight = 3; },
       [](Dispatch&) {
         EXPECT_EQ(W1().zoomwidthfaktor, 1);
         EXPECT_EQ(wavedit::S().zoomheight, 1.0);
       }},
      {"Ctrl++ doubles the factor", Qt::Key_Plus, Qt::ControlModifier, {"CTRL+"},
       [](Dispatch&) { W1().zoomwidthfaktor = 4; }, [](Dispatch&) { EXPECT_EQ(W1().zoomwidthfaktor, 8); }},
      {"Ctrl+- halves it", Qt::Key_Minus, Qt::ControlModifier, {"CTRL-"},
       [](Dispatch&) { W1().zoomwidthfaktor = 8; }, [](Dispatch&) { EXPECT_EQ(W1().zoomwidthfaktor, 4); }},
      {"Ctrl+2 centres the loop start", Qt::Key_2, Qt::ControlModifier, {"CTRL2"},
       [](Dispatch&) {
         W1().zoomwidthfaktor = 1;
         W1().smplloop.loopstart(2000);
       },
       [](Dispatch& d) {
         // The preset factor of 1 makes sure that 128 comes from the command and not from an
         // earlier row.
         EXPECT_EQ(W1().zoomwidthfaktor, 128);  // 4000 / 128 = 31 frames in view
         // 31 frames in view put 31 / 2 = 15 before the loop start, so the scroll position is
         // 1985. The qualified call reads Qt's own position.
         EXPECT_EQ(d.w().control<ScrollBar>("ScrollBar1").QScrollBar::value(), 2000 - 15);
         EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
       }},
      {"Ctrl+3 centres the loop end", Qt::Key_3, Qt::ControlModifier, {"CTRL3"},
       [](Dispatch&) { W1().smplloop.loopend(3000); },
       [](Dispatch& d) { EXPECT_EQ(d.w().control<ScrollBar>("ScrollBar1").QScrollBar::value(), 3000 - 15); }},
      {"Ctrl+6 fits the loop", Qt::Key_6, Qt::ControlModifier, {"CTRL6"},
       [](Dispatch&) {
         W1().smplloop.loopstart(1000);
         W1().smplloop.loopend(1400);
       },
       [](Dispatch&) { EXPECT_EQ(W1().zoomwidthfaktor, 8); }},  // 400 + 25 fits 500
      {"L marks the document changed", Qt::Key_L, Qt::NoModifier, {"L"},
       [](Dispatch&) { W1().wasveraendert = false; },
       [](Dispatch& d) {
         EXPECT_TRUE(W1().wasveraendert);
         // This flips the button from off to on, so no earlier row may switch the loop on.
         EXPECT_TRUE(d.w().value("btnLoopOnOff")) << "the key flips the loop button";
       }},
      {"X switches the crossfade view", Qt::Key_X, Qt::NoModifier, {"X"}, nullptr,
       [](Dispatch& d) {
         EXPECT_TRUE(d.w().value("BevelButton6"));
         EXPECT_TRUE(wavedit::S().displayxfade);
         EXPECT_TRUE(App().bolXFade);
         EXPECT_EQ(d.w().control<Timer>("Timer2").period(), 400);
       }},
      {"O alone runs no DC filter", Qt::Key_O, Qt::NoModifier, {}, nullptr,
       [original](Dispatch& d) { EXPECT_EQ(d.samples(), original); }},
      {"N alone does not normalize", Qt::Key_N, Qt::NoModifier, {}, nullptr,
       [original](Dispatch& d) { EXPECT_EQ(d.samples(), original); }},
      {"+ without Option changes no gain", Qt::Key_Plus, Qt::NoModifier, {}, nullptr,
       [original](Dispatch& d) { EXPECT_EQ(d.samples(), original); }},
      {"Q is no command", Qt::Key_Q, Qt::NoModifier, {}, nullptr, nullptr},
      {"Return is no command", Qt::Key_Return, Qt::NoModifier, {}, nullptr, nullptr},
      {"Ctrl+Tab is no command", Qt::Key_Tab, Qt::ControlModifier, {}, nullptr, nullptr},
      {"B selects buffer B", Qt::Key_B, Qt::NoModifier, {"B"}, nullptr,
       [](Dispatch&) { EXPECT_EQ(W1().activebuffer, 2); }},
      {"A selects buffer A", Qt::Key_A, Qt::NoModifier, {"A"}, nullptr,
       [](Dispatch&) { EXPECT_EQ(W1().activebuffer, 1); }},
      {"Shift+G empties and focuses the gain field on the tools page", Qt::Key_G, Qt::ShiftModifier, {"G"},
       [](Dispatch& d) {
         d.w().setText("gainfieldtxt", "3.0dB");
         d.w().setNumber("PagePanel1", 0);
       },
       [](Dispatch& d) {
         EXPECT_EQ(d.w().number("PagePanel1"), 1);
         EXPECT_EQ(d.w().text("gainfieldtxt"), "");
       }},
      {"G alone does nothing", Qt::Key_G, Qt::NoModifier, {"G"},
       [](Dispatch& d) {
         d.w().setText("gainfieldtxt", "1.0dB");
         d.w().setNumber("PagePanel1", 0);
       },
       [](Dispatch& d) {
         EXPECT_EQ(d.w().number("PagePanel1"), 0);
         EXPECT_EQ(d.w().text("gainfieldtxt"), "1.0dB");
       }},
      {"E adjusts the loop end", Qt::Key_E, Qt::NoModifier, {"E"}, nullptr,
       [](Dispatch& d) {
         EXPECT_NE(d.w().text("txtStatusText").find("% - completed in "), std::string::npos);
         EXPECT_TRUE(W1().wasveraendert);
       }},
  };
  // All rows run on the same window and document, in table order, and what one leaves behind is
  // what the next finds. Only the list of commands is emptied in between.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    sent.clear();
    if (r.before) r.before(*this);
    key(r.key, r.mods);
    EXPECT_EQ(sent, r.commands);
    if (r.check) r.check(*this);
  }
}

// Three decibels down is a factor of 10^(-3/20) = 0.7079. Sample 100 is 120 + 127 * 256 = 32632
// and becomes about 23100.
TEST_F(Dispatch, OptionPlusAndMinusChangeTheGain) {
  openPlain(2000);
  const QByteArray before = samples();
  key(Qt::Key_Minus, Qt::AltModifier);
  EXPECT_EQ(sent, std::vector<std::string>{"-"});
  const QByteArray lower = samples();
  EXPECT_NE(lower, before);
  // Sample 100 of the fixture is (200*7 & 0x7f) | ((201*7 & 0x7f) << 8): 3 dB less is about 0.708 of it.
  const auto at = [](const QByteArray& b, int i) { return int16_t(uint8_t(b[2 * i]) | (uint8_t(b[2 * i + 1]) << 8)); };
  EXPECT_NEAR(at(lower, 100), at(before, 100) * 0.7079, 2.0);
  key(Qt::Key_Plus, Qt::AltModifier);
  // Both steps round to whole samples, and raising the gain enlarges the first rounding error by
  // about 1.41, so the audio comes back only nearly equal.
  EXPECT_NEAR(at(samples(), 100), at(before, 100), 3.0);
}

TEST_F(Dispatch, LowerCaseCommandsAndUnknownStringsFromAnySender) {
  openPlain(1000);
  W1().zoomwidthfaktor = 4;
  w().ProcessKeyCommand("ctrl1");
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
  W1().wasveraendert = false;
  // Covers an empty string, an unknown letter, a bare or doubled prefix and a digit with no
  // command. None may mark the document changed or touch the zoom.
  for (const char* nothing : {"", "Q", "CTRLQ", "CTRL", "CTRLCTRL", "CTRL8"}) w().ProcessKeyCommand(nothing);
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
}

// Strings from the menu already carry their prefix. They are put in upper case and a doubled
// prefix is reduced to one, so ctrlctrl1 arrives as CTRL1 and a plain L stays plain.
TEST_F(Dispatch, MenuRouteNeverAddsTheControlPrefix) {
  openPlain(1000);
  w().keycommands(std::string("CTRLS"));
  w().keycommands(std::string("ctrlctrl1"));
  w().keycommands(std::string("L"));
  EXPECT_EQ(sent, (std::vector<std::string>{"CTRLS", "CTRL1", "L"}));
}

// Tab and T are two keys for one toggle: the first press opens the tools page, the second returns
// to page 0 and releases the button.
TEST_F(Dispatch, TabFlipsTheToolsButtonAndSendsT) {
  w().setFocus();
  key(Qt::Key_Tab);
  EXPECT_EQ(sent, std::vector<std::string>{"T"});
  EXPECT_TRUE(w().value("btneditbtn"));
  EXPECT_EQ(w().number("PagePanel1"), 1);
  key(Qt::Key_T);
  EXPECT_FALSE(w().value("btneditbtn"));
  EXPECT_EQ(w().number("PagePanel1"), 0);
}

TEST_F(Dispatch, ZoomWithoutDocument) {
  W1().zoomwidthfaktor = 1;
  w().ProcessKeyCommand("CTRL2");
  w().ProcessKeyCommand("CTRL6");
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
  // The flag must not stay set when a command gives up for want of audio.
  EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
  // Without a document no redraw bounds the factor: it stops at the cap.
  for (int i = 0; i < 80; ++i) w().ProcessKeyCommand("CTRL+");
  EXPECT_EQ(W1().zoomwidthfaktor, double(kMaxZoomFactor));
  w().ProcessKeyCommand("CTRL-");
  EXPECT_EQ(W1().zoomwidthfaktor, double(kMaxZoomFactor / 2));
}

// Twelve doublings would lead far past 100 and leave 100 / factor at zero frames. The redraw
// brings the factor back into range.
TEST_F(Dispatch, ZoomInWithAudioKeepsAFrameInView) {
  openPlain(100);
  for (int i = 0; i < 12; ++i) w().ProcessKeyCommand("CTRL+");
  EXPECT_LE(W1().zoomwidthfaktor, 100);
  EXPECT_GE(W1().zoomwidthfaktor, 1);
}

TEST_F(Dispatch, PartialFrameCountsAsNoDocument) {
  openPlain(100);
  // One byte of a two-byte frame: no frame at all.
  wavedit::dataalsmemoryblockNewMemoryblock(1);
  // A factor of 8 would be replaced if either zoom command took the single byte for audio.
  W1().zoomwidthfaktor = 8;
  w().ProcessKeyCommand("CTRL2");
  w().ProcessKeyCommand("CTRL7");
  EXPECT_EQ(W1().zoomwidthfaktor, 8);
  EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
  // An answer stands ready, so the empty question list shows that nothing was asked at all.
  t.answers = {Answer::Yes};
  w().ProcessKeyCommand("CTRLR");
  w().ProcessKeyCommand("CTRLM");
  EXPECT_TRUE(t.questions.empty()) << "no reload question, no crossfade warning";
}

// While a long command pumps events nothing else may start; stopping does.
TEST_F(Dispatch, NothingReentersALongCommand) {
  openPlain(2000);
  W1().zoomwidthfaktor = 4;
  {
    // The busy state lasts to the closing brace of this block; the same command sent after it must
    // work again.
    BusyScope busy;
    key(Qt::Key_1, Qt::ControlModifier);
    w().ProcessKeyCommand("CTRL1");
    w().ProcessKeyCommand("S");
    EXPECT_EQ(W1().zoomwidthfaktor, 4);
    // A space that would start playback is refused, the loop button untouched.
    W1().smplloop.zeitcursor(-1);
    w().setValue("btnLoopOnOff", false);
    w().ProcessKeyCommand(" ");
    EXPECT_FALSE(w().value("btnLoopOnOff"));
    // A key of a toggle is refused before its button flips.
    const bool xfadeView = w().value("BevelButton6");
    key(Qt::Key_X);
    EXPECT_EQ(w().value("BevelButton6"), xfadeView);
    // Covers the typed keys of the whole block: a refused key must not reach the dispatcher
    // either.
    EXPECT_TRUE(sent.empty());
    // A space while the play cursor runs stops; so does "0".
    EXPECT_TRUE(w().commandAdmitted("0"));
    W1().smplloop.zeitcursor(500);
    EXPECT_TRUE(w().commandAdmitted(" "));
  }
  w().ProcessKeyCommand("CTRL1");
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
}

// The first space switches the loop button on and starts playback. The running cursor is then set
// by hand, because it decides whether the next space starts or stops.
TEST_F(Dispatch, SpaceStartsAndStops) {
  openPlain(4000);
  w().setValue("btnLoopOnOff", false);
  W1().smplloop.zeitcursor(-1);
  w().ProcessKeyCommand(" ");
  EXPECT_TRUE(w().value("btnLoopOnOff"));
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_TRUE(Playback().loopisplaying);
  W1().smplloop.zeitcursor(1200);  // a running cursor
  W1().isplaying = true;
  w().ProcessKeyCommand(" ");
  EXPECT_FALSE(Playback().loopisplaying);
  EXPECT_FALSE(W1().isplaying);
}

TEST_F(Dispatch, ReloadRestoresLoopsAndAFailedReloadCloses) {
  open(toneWav(8000, 1003, 5047), "tone.wav");
  const std::string path = wavedit::S().LongFilename;
  // These positions differ from the 1003 and 5048 in the file, so the checks after the reload can
  // tell kept loops from freshly read ones. The gain change does the same for the audio.
  W1().smplloop.loopstart(2000);
  W1().smplloop.loopend(4000);
  W1().abuffersmpl.loopend(6000);
  wavedit::gainchange(-6.0);
  const QByteArray changed = samples();

  t.answers = {Answer::No};
  w().ProcessKeyCommand("CTRLR");
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].title, "Reload original audio data?");
  // Answering No must leave even the lowered gain in place.
  EXPECT_EQ(samples(), changed);

  t.answers = {Answer::Yes};
  w().ProcessKeyCommand("CTRLR");
  EXPECT_NE(samples(), changed);
  EXPECT_EQ(W1().smplloop.loopstart(), 2000);
  EXPECT_EQ(W1().smplloop.loopend(), 4000);
  EXPECT_EQ(W1().abuffersmpl.loopend(), 6000);
  EXPECT_TRUE(W1().wasveraendert);

  // The file is gone: the reload fails and leaves no half document behind.
  QFile::remove(QString::fromStdString(path));
  t.answers = {Answer::Yes};
  w().ProcessKeyCommand("CTRLR");
  // After a failed reload both the audio and the file name are gone. With no document left, the
  // next reload returns before its question.
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
  EXPECT_EQ(wavedit::S().LongFilename, "");
  // And a further reload asks nothing.
  const size_t asked = t.questions.size();
  w().ProcessKeyCommand("CTRLR");
  EXPECT_EQ(t.questions.size(), asked);
}

TEST_F(Dispatch, CloseOffersToSaveAndCloses) {
  openPlain(1000);
  W1().wasveraendert = true;
  int refreshed = 0;
  // Starts at a value other than -1, so the check proves that closing clears the selection in the
  // list.
  int64_t row = 7;
  w().services.RefreshList = [&] { ++refreshed; };
  w().services.setCurrentlyselected = [&](int64_t r) { row = r; };
  t.answers = {Answer::No};
  key(Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].text, ::Window1::kSaveBeforeClose);
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(refreshed, 1);
  // Without a document the close runs all the same.
  key(Qt::Key_W, Qt::ControlModifier);
  // The second close asks nothing, since there is no document to save, but the list is refreshed
  // again.
  EXPECT_EQ(refreshed, 2);
}

TEST_F(Dispatch, CloseKeepsTheDocumentWhenTheAskedForSaveFails) {
  openPlain(1000);
  const QString path = QString::fromStdString(wavedit::S().LongFilename);
  // A folder where the file was: no save can replace it.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QDir().mkdir(path));
  W1().wasveraendert = true;
  // The Yes asks for the save and the Oks are there for the messages that may follow; the test
  // does not fix how many appear.
  t.answers = {Answer::Yes, Answer::Ok, Answer::Ok, Answer::Ok};
  w().ProcessKeyCommand("CTRLW");
  ASSERT_FALSE(t.questions.empty());
  EXPECT_EQ(t.questions[0].text, ::Window1::kSaveBeforeClose);
  // All 1000 frames of 2 bytes are still there and still count as unsaved, so a failed save loses
  // no work.
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 2000);
  EXPECT_TRUE(W1().wasveraendert);
  // Answered No, the close goes ahead.
  t.answers = {Answer::No};
  w().ProcessKeyCommand("CTRLW");
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
}

TEST_F(Dispatch, OpenLoadsTheChosenFileAndACancelChangesNothing) {
  openPlain(1000);
  const std::string other = t.write("other.wav", test::wavBytes(2, 16, 3000));
  std::optional<std::string> choice;
  // The callback captures the variable by reference: while it is empty the dialog counts as
  // cancelled, and the assignment below turns the same callback into a choice.
  w().services.chooseOpenFile = [&] { return choice; };
  key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(wavedit::S().ShortFilename, "plain.wav");
  choice = other;
  key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(wavedit::S().ShortFilename, "other.wav");
  // The first file is mono, so two channels show that the format was taken over as well as the
  // name.
  EXPECT_EQ(wavedit::S().Channels, 2);
}

TEST_F(Dispatch, LoopMixWithoutCrossfadeAsksAndNoKeepsTheAudio) {
  openPlain(4000);
  W1().smplloop.loopstart(1000);
  W1().smplloop.loopend(3000);
  W1().smplloop.fadelength(0);
  W1().smplloop.locklength = true;
  const QByteArray before = samples();
  W1().wasveraendert = false;
  t.answers = {Answer::No};
  key(Qt::Key_M, Qt::ControlModifier);
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].title, "Warning...");
  EXPECT_EQ(t.questions[0].text,
            "You should use a large crossfade with this function!\nAre you sure, you want to proceed without a crossfade?");
  EXPECT_EQ(samples(), before);
  // Answering No skips only the mixing. The command still marks the document changed, releases the
  // length lock and writes its status text.
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_FALSE(W1().smplloop.locklength);
  // rfind with position 0 matches only at the very start, so this is a test for the beginning of
  // the text.
  EXPECT_EQ(w().text("txtStatusText").rfind("Completed in ", 0), 0u);
  EXPECT_EQ(w().control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_FALSE(wavedit::S().xfadeabbrechen);

  // With a crossfade it mixes at once; Ctrl+Z brings the audio back.
  W1().smplloop.fadelength(500);
  key(Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(t.questions.size(), 1u);
  // The mix shortens the audio, so the undo has to restore the length as well as the samples.
  EXPECT_LT(samples().size(), before.size());
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(samples(), before);
  EXPECT_EQ(sent, (std::vector<std::string>{"CTRLM", "CTRLM", "CTRLZ"}));
}

TEST_F(Dispatch, BuffersStoreAndRestoreTheLoop) {
  open(toneWav(20000, 1000, 1999));
  EXPECT_EQ(W1().activebuffer, 1);
  // The end is moved before the start: the file's loop ends at 2000, and a start of 5000 would
  // otherwise lie behind it for a moment.
  W1().smplloop.loopend(8000);
  W1().smplloop.loopstart(5000);
  W1().smplloop.fadelength(300);
  W1().smplloop.cutposition(100);
  W1().smplloop.cutfadeposition(400);
  W1().smplloop.fadeintype = true;
  // Switching away stores the edited loop in buffer A. The return to A below must bring back each
  // value set above, after B and C have been active in between.
  key(Qt::Key_B);
  EXPECT_EQ(W1().activebuffer, 2);
  EXPECT_EQ(W1().smplloop.loopstart(), 1000) << "buffer B holds the file's loop";
  EXPECT_EQ(W1().smplloop.loopend(), 2000);
  key(Qt::Key_C);
  EXPECT_EQ(W1().activebuffer, 3);
  key(Qt::Key_A);
  EXPECT_EQ(W1().activebuffer, 1);
  EXPECT_EQ(W1().smplloop.loopstart(), 5000);
  EXPECT_EQ(W1().smplloop.loopend(), 8000);
  EXPECT_EQ(W1().smplloop.fadelength(), 300);
  EXPECT_EQ(W1().smplloop.cutposition(), 100);
  EXPECT_EQ(W1().smplloop.cutfadeposition(), 400);
  EXPECT_TRUE(W1().smplloop.fadeintype);
  EXPECT_TRUE(w().value("btnLinOrLogFadeIn"));
  EXPECT_EQ(sent, (std::vector<std::string>{"B", "C", "A"}));
  // The key of the active buffer flips its button, the command presses it again.
  key(Qt::Key_A);
  EXPECT_TRUE(w().value("btnBufferA"));
  EXPECT_FALSE(w().value("btnBufferB"));
  EXPECT_FALSE(w().value("btnBufferC"));
}

TEST_F(Dispatch, BufferCommandKeepsTheLocks) {
  open(toneWav(20000, 1000, 1999));
  W1().smplloop.locklength = true;
  W1().smplloop.fadeinlocklength = true;
  // The buffer's loop is 6000 frames long, the current one 1000. Keeping the locked length during
  // the switch would put the end at 4000 instead of 9000.
  W1().bbuffersmpl.loopend(9000);
  W1().bbuffersmpl.loopstart(3000);
  w().ProcessKeyCommand("B");
  EXPECT_EQ(W1().smplloop.loopstart(), 3000);
  EXPECT_EQ(W1().smplloop.loopend(), 9000) << "the buffer's length, not the locked one";
  EXPECT_TRUE(W1().smplloop.locklength);
  EXPECT_TRUE(W1().smplloop.fadeinlocklength);
}

TEST_F(Dispatch, ShiftCFocusesTheCrossfadeFieldOtherwiseBufferC) {
  openPlain(1000);
  // Shift alone leads to the crossfade field. With Ctrl held as well, the same command has to
  // select buffer C.
  held.shift = true;
  held.ctrl = true;  // the menu shortcut Ctrl+Shift+C
  w().ProcessKeyCommand("C");
  EXPECT_EQ(W1().activebuffer, 3);
  w().setText("edtSmplXfade", "25");
  w().setNumber("PagePanel1", 1);
  held = {};
  key(Qt::Key_C, Qt::ShiftModifier);
  // Buffer C was already active, so what tells the two meanings apart is the page and the emptied
  // field.
  EXPECT_EQ(W1().activebuffer, 3);
  EXPECT_EQ(w().number("PagePanel1"), 0);
  EXPECT_EQ(w().text("edtSmplXfade"), "");
}

TEST_F(Dispatch, ShiftFLocksTheFadeInAndFocusesItsField) {
  openPlain(1000);
  // Option cancels the Shift+F meaning, so the lock must still be off before the real key is
  // typed.
  held.shift = true;
  held.alt = true;
  w().ProcessKeyCommand("F");
  EXPECT_FALSE(W1().smplloop.fadeinlocklength) << "Option+Shift+F does nothing";
  w().setText("edtCutFadePostion", "100");
  held = {};
  key(Qt::Key_F, Qt::ShiftModifier);
  EXPECT_TRUE(W1().smplloop.fadeinlocklength);
  EXPECT_TRUE(w().value("fadeinLockLength"));
  EXPECT_EQ(w().text("edtCutFadePostion"), "");
}

TEST_F(Dispatch, SnapModesExcludeEachOther) {
  open(toneWav(4000, 1000, 1999));
  auto& l = W1().smplloop;
  key(Qt::Key_D);
  EXPECT_TRUE(l.leveleinrasten);
  // Switching on the level mode remembers the sample at the loop start as the level to look for.
  // Switching it off again resets that value to 0, as checked at the end.
  EXPECT_EQ(wavedit::S().LevelWertLinks, wavedit::datamemorybl_read(wavedit::SamplesToByte(l.loopstart())));
  key(Qt::Key_Z);
  EXPECT_TRUE(l.snaptonull);
  // Turning on one mode clears the other together with its button. Without Ctrl, Z is this toggle
  // and not the undo.
  EXPECT_FALSE(l.leveleinrasten);
  EXPECT_FALSE(w().value("BevelButton11"));
  key(Qt::Key_Z);
  EXPECT_FALSE(l.snaptonull);
  key(Qt::Key_D);
  key(Qt::Key_D);
  EXPECT_FALSE(l.leveleinrasten);
  EXPECT_EQ(wavedit::S().LevelWertLinks, 0);
}

// While the search runs, the keyboard reaches its wait window. Space there
// is no cancel (it would throw the search's result away); Escape is.
TEST_F(Dispatch, SpaceDuringASearchDoesNotCancelItEscapeDoes) {
  open(toneWav(22050, 5003, 15047), "tone.wav");
  // The start values are the failing ones, so a key that was never sent cannot pass for a correct
  // result.
  bool keysSent = false, afterSpace = true, afterReturn = true, afterEscape = false;
  QTimer watch;
  // An interval of 0 fires whenever events are processed. The key press below returns only after
  // the search, so the timer is the way to act while the search is running.
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (keysSent || !wndwPleaseWait::isOpen() || !wndwPleaseWait::instance()->btnCancel()->isEnabled()) return;
    // Set before the wait below, because that wait processes events and the timer could otherwise
    // enter this function a second time.
    keysSent = true;
    wndwPleaseWait* wait = wndwPleaseWait::instance();
    wait->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wait));
    test::Keyboard::stroke(Qt::Key_Space, {}, " ");
    afterSpace = W1().CancelGeglickt;
    test::Keyboard::stroke(Qt::Key_Return, {}, "\r");
    afterReturn = W1().CancelGeglickt;
    // Escape comes last, since a cancel ends the search the two other keys need to find still
    // running.
    test::Keyboard::stroke(Qt::Key_Escape, {}, QString(QChar(27)));
    afterEscape = W1().CancelGeglickt;
  });
  watch.start();
  key(Qt::Key_S);
  watch.stop();
  ASSERT_TRUE(keysSent) << "the search showed no wait window with Cancel";
  EXPECT_FALSE(afterSpace);
  EXPECT_FALSE(afterReturn);
  EXPECT_TRUE(afterEscape);
}

// As a user would: open a looped tone, press S, press Ctrl+S, and find the
// new loop in the saved file's smpl chunk.
TEST_F(Dispatch, SearchThenSaveWritesTheNewLoop) {
  open(toneWav(22050, 5003, 15047), "tone.wav");
  const std::string path = wavedit::S().LongFilename;
  key(Qt::Key_S);
  const int64_t start = W1().smplloop.loopstart();
  const int64_t end = W1().smplloop.loopend();
  EXPECT_NE(w().text("txtStatusText").find("% - completed in "), std::string::npos);
  // The file's inclusive end 15047 is 15048 in the document. Moving either end is enough.
  EXPECT_TRUE(start != 5003 || end != 15048) << "the search moved the loop";
  EXPECT_TRUE(W1().wasveraendert);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_EQ(sent, (std::vector<std::string>{"S", "CTRLS"}));

  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  auto u32 = [&](qsizetype at) {
    // Reads a little-endian number. The casts to uint8_t keep bytes from 0x80 up from being
    // sign-extended into the higher bits.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  ASSERT_EQ(bytes.left(4), "RIFF");
  // The first chunk follows the 12 bytes of RIFF, size and WAVE.
  qsizetype at = 12;
  qsizetype smpl = -1;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = u32(at + 4);
    if (bytes.mid(at, 4) == "smpl") smpl = at + 8;
    // Steps over the 8-byte chunk header, the data and the pad byte after an odd size; without the
    // pad byte the walk would lose its place.
    at += 8 + qsizetype(size) + (size & 1);
  }
  ASSERT_GE(smpl, 0) << "no smpl chunk";
  // The loop count stands 28 bytes into the chunk data and the first loop record at 36, with its
  // start at 8 and its end at 12 inside the record.
  EXPECT_EQ(u32(smpl + 28), 1u) << "one loop";
  EXPECT_EQ(int64_t(u32(smpl + 36 + 8)), start);
  EXPECT_EQ(int64_t(u32(smpl + 36 + 12)), end - 1) << "the file keeps the inclusive end";
}

}  // namespace
