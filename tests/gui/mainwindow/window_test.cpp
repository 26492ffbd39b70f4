/*
 * Drives a real main window through its named controls and checks what its methods leave in the
 * controls, in the window state W1() and in the document state wavedit::S(). Those two are global:
 * WindowTest resets them around each test, and a test sets the fields it needs before it calls the
 * window. Services such as gainchange are replaced by lambdas that record the call. The redraw and
 * preview tests skip file loading and allocate a bare sample block through loadFrames, so they
 * depend on lengths and not on sound.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "core/dsp/crossfade.h"
#include "gui/app/wait_window.h"
#include "gui/controls/pump.h"
#include "window_fixture.h"
#include "eventually.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::WindowTest;

namespace {

TEST(Window1Frame, ConstructionBuildsTheDirectoryAndInstallsTheEditor) {
  WindowTest t;
  gui::Window1& w = *t.w;
  EXPECT_EQ(&editor(), &w);
  EXPECT_EQ(w.windowTitle(), "Tevral WAV");
  // The sizes are the content area's; the menu bar sits above it.
  EXPECT_EQ(w.content()->minimumSize(), QSize(734, 457));
  // Twice the minimum in both directions: 2 x 734 and 2 x 457.
  EXPECT_EQ(w.content()->maximumSize(), QSize(1468, 914));
  EXPECT_EQ(w.centralWidget(), w.content());
  EXPECT_NE(w.menuBar(), nullptr);
  EXPECT_EQ(w.control<Canvas>("Canvas1").parentWidget(), w.content());
  EXPECT_EQ(w.control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_EQ(w.control<Timer>("Timer2").period(), 300);
  EXPECT_EQ(w.control<Timer>("tmrStatusZeileClear").mode(), TimerMode::Off);
  EXPECT_EQ(w.control<Timer>("tmrStatusZeileClear").period(), 5000);
  EXPECT_EQ(w.control<Timer>("tmrplaycursor").period(), 90);
  w.show();
  for (const char* hidden : {"btnAmRechnen", "clipledcnv", "clipledwarning", "gainfieldtxt"})
    EXPECT_FALSE(w.directory().find(hidden)->shown()) << hidden;
  for (const char* shown : {"Canvas1", "ScrollBar1", "Slider1", "smplLockLength", "txtStatusText"})
    EXPECT_TRUE(w.directory().find(shown)->shown()) << shown;
  // Before the start-up sequence the pictures are absent.
  EXPECT_TRUE(w.offscreenCanvas1.isNull());
  // The name exists but belongs to a Timer: asking for the wrong type throws just as a wrong name
  // does.
  EXPECT_THROW(w.control<Label>("Timer2"), ControlError);
}

TEST(Window1Frame, SeamReadsAndWritesControlsByName) {
  WindowTest t;
  Editor& e = editor();
  e.setText("edtSmplEnd", "1234");
  EXPECT_EQ(e.text("edtSmplEnd"), "1234");
  // The qualified call reads the text Qt itself holds, which shows that the seam wrote to the real
  // widget.
  EXPECT_EQ(t.w->control<TextField>("edtSmplEnd").QLineEdit::text(), "1234");
  e.setValue("btnLoopOnOff", true);
  EXPECT_TRUE(e.value("btnLoopOnOff"));
  e.setEnabled("chkToMono", false);
  EXPECT_FALSE(e.enabled("chkToMono"));
  // For a timer the number is its period, and 0 switches it off.
  e.setNumber("Timer2", 0);
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Off);
  // A misspelt name is a programming error: it fails loudly in this build.
  EXPECT_THROW(e.text("noSuchControl"), ControlError);
  EXPECT_THROW(e.value("edtSmplEnd_"), ControlError);
  EXPECT_THROW(e.setText("noSuchControl", "x"), ControlError);
  // The part before the dot names a window. An unknown window throws, while a known one that is
  // merely closed, as below, reads as false.
  EXPECT_THROW(e.number("dlgNoSuchWindow.Slider1"), ControlError);
  // A control of a window that is not open reads as nothing.
  EXPECT_FALSE(e.value("dlgNewVennor.chkBoxReduceChunks"));
}

TEST(Window1Frame, SeamReachesTheControlsOfAnotherOpenWindow) {
  WindowTest t;
  struct Batch : QWidget, ControlWindow {
    // QWidget is the first base, so it is already constructed when ControlWindow receives *this.
    Batch() : ControlWindow("dlgNewVennor", *this) {
      // Checked yet disabled: the two reads below expect opposite answers, so neither can pass by
      // returning the other's state.
      const ControlRow rows[] = {
          {.name = "chkBoxReduceChunks", .kind = Kind::CheckBox, .rect = {0, 0, 80, 20}, .value = 1, .enabled = false}};
      build(rows);
    }
  };
  // Held by pointer so that the window can be destroyed in the middle of the test.
  auto batch = std::make_unique<Batch>();
  Editor& e = editor();
  EXPECT_TRUE(e.value("dlgNewVennor.chkBoxReduceChunks"));
  EXPECT_FALSE(e.enabled("dlgNewVennor.chkBoxReduceChunks"));
  e.setEnabled("dlgNewVennor.chkBoxReduceChunks", true);
  EXPECT_TRUE(batch->control<CheckBox>("chkBoxReduceChunks").isEnabled());
  // The plain name is the main window's, which has no such control.
  EXPECT_THROW(e.value("chkBoxReduceChunks"), ControlError);
  // Destroying the window must also take its name out of reach of the seam; the next read then
  // gives false again, as for a window that was never opened.
  batch.reset();
  EXPECT_FALSE(e.value("dlgNewVennor.chkBoxReduceChunks"));
}

TEST(StatusLine, TrimsAndClears) {
  WindowTest t;
  t.w->StatusZeile("   hello  ");
  EXPECT_EQ(editor().text("txtStatusText"), "hello");
  t.w->StatusZeile("   ");
  EXPECT_EQ(editor().text("txtStatusText"), "");
}

TEST(StatusLine, TimedTextClearsAfterTheLastCountdown) {
  WindowTest t;
  auto& timer = t.w->control<Timer>("tmrStatusZeileClear");
  // 5000 ms in the program; long here, so that the countdowns are compared
  // by what is left of them rather than by the clock.
  timer.setPeriod(60000);
  t.w->TimedStatusZeile("first");
  // More than 2000 of the 60000 ms have to pass first. A restart then lifts the remaining time
  // from below 58000 back towards 60000, a gap wide enough to tell a restart from a countdown that
  // simply went on.
  ASSERT_EVENTUALLY(timer.remainingTime() < 58000, 20000);
  const int leftOfFirst = timer.remainingTime();
  t.w->TimedStatusZeile("second");
  EXPECT_EQ(editor().text("txtStatusText"), "second");
  EXPECT_GT(timer.remainingTime(), leftOfFirst) << "the second text did not restart the countdown";
  ASSERT_EVENTUALLY(timer.remainingTime() < 58000, 20000);
  const int leftOfSecond = timer.remainingTime();
  t.w->StatusZeile("plain");  // a plain text does not restart the countdown
  // Without a restart the remaining time can only shrink or stay equal, so a larger value here
  // would mean that StatusZeile touched the timer.
  EXPECT_LE(timer.remainingTime(), leftOfSecond);
  EXPECT_EQ(timer.mode(), TimerMode::Single);
  // The countdown's end clears whatever text shows.
  timer.setPeriod(20);
  timer.setMode(TimerMode::Single);
  ASSERT_EVENTUALLY(editor().text("txtStatusText").empty(), 20000);
  // Once it has fired, a Single timer reports Off, and the next timed text has to switch it on
  // again.
  EXPECT_EQ(timer.mode(), TimerMode::Off);
}

TEST(WaitDisplay, ShowAndCloseSwitchTimerWheelAndCancel) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  w.wndwCloseWaitDialog();  // without a show: stays hidden, timer repeating
  EXPECT_FALSE(w.waitDisplayShown());
  EXPECT_EQ(w.control<Timer>("Timer2").mode(), TimerMode::Multiple);

  // A cancel left over from an earlier computation: showing the display must clear it, or the new
  // work would count as cancelled at once.
  W1().CancelGeglickt = true;
  w.wndwShowWaitDialog(false);
  EXPECT_TRUE(w.waitDisplayShown());
  EXPECT_FALSE(W1().CancelGeglickt);
  EXPECT_EQ(w.control<Timer>("Timer2").mode(), TimerMode::Off);
  EXPECT_TRUE(w.directory().find("btnAmRechnen")->shown());
  EXPECT_FALSE(wndwPleaseWait::instance()->btnCancel()->isEnabled());
  QTest::keyClick(wndwPleaseWait::instance(), Qt::Key_Escape);
  EXPECT_FALSE(W1().CancelGeglickt) << "Escape without a Cancel button";
  EXPECT_TRUE(w.waitDisplayShown());

  // Shown again without a close in between, this time with Cancel allowed; the open display has to
  // take over the new setting.
  w.wndwShowWaitDialog(true);
  EXPECT_TRUE(wndwPleaseWait::instance()->btnCancel()->isEnabled());
  QTest::keyClick(wndwPleaseWait::instance(), Qt::Key_Escape);
  EXPECT_TRUE(W1().CancelGeglickt);
  EXPECT_TRUE(editor().cancelRequested());

  // One close ends both shows, so the calls are not counted as nested pairs.
  w.wndwCloseWaitDialog();
  EXPECT_FALSE(w.waitDisplayShown());
  EXPECT_EQ(w.control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_FALSE(w.directory().find("btnAmRechnen")->shown());
}

TEST(Stopwatch, MeasuresFromItsStart) {
  WindowTest t;
  t.w->StartStoppUhr();
  // The start value is in microseconds: 1234600 of them are 1234.6 ms, one whole second and a
  // rest. The real time spent here adds to the rest, so only the "1s, " in front and the unit at
  // the end are compared. The seconds stay at 1 as long as less than about 765 ms pass before the
  // stop.
  t.w->MicroSecondsSinceStoppuhr -= 1234600.0;  // as if started 1234.6 ms ago
  const std::string s = t.w->StopStoppuhrHolWert();
  EXPECT_EQ(s.substr(0, 4), "1s, ");
  EXPECT_EQ(s.substr(s.size() - 2), "ms");
}

// ---- toggle looks ----

struct Px {
  const char* what;
  QColor in;
  // A negative r means that only the alpha of this case is compared, since the colour of a fully
  // transparent pixel cannot be seen.
  int r, g, b, a;
};

TEST(ToggleLooks, DisabledLookPixels) {
  // No window is needed, but QPixmap requires a running GUI application.
  tevral::test::qtApp();
  // The expected values follow from halving the saturation and taking 98% of the brightness in
  // HSV. Red has value 255 and saturation 1: 255 x 0.98 gives 250 for the strongest channel, and
  // half the saturation lifts the other two to 250 x 0.5 = 125. Grey 100 has no saturation to lose
  // and becomes 98.
  const Px cases[] = {
      {"black stays black", QColor(0, 0, 0), 0, 0, 0, 255},
      {"white becomes 98% grey", QColor(255, 255, 255), 250, 250, 250, 255},
      {"red loses half its saturation", QColor(255, 0, 0), 250, 125, 125, 255},
      {"grey stays grey", QColor(100, 100, 100), 98, 98, 98, 255},
      {"transparent stays transparent", QColor(10, 200, 30, 0), -1, -1, -1, 0},
  };
  for (const auto& c : cases) {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixelColor(0, 0, c.in);
    const QImage out = gui::Window1::HoleDeaktivesIconBild(QPixmap::fromImage(img)).toImage();
    ASSERT_EQ(out.size(), QSize(1, 1)) << c.what;
    const QColor o = out.pixelColor(0, 0);
    EXPECT_EQ(o.alpha(), c.a) << c.what;
    if (c.r < 0) continue;
    // One step of tolerance absorbs the rounding between RGB and HSV.
    EXPECT_NEAR(o.red(), c.r, 1) << c.what;
    EXPECT_NEAR(o.green(), c.g, 1) << c.what;
    EXPECT_NEAR(o.blue(), c.b, 1) << c.what;
  }
  // The hue of a coloured pixel never changes.
  QImage img(1, 1, QImage::Format_ARGB32);
  img.setPixelColor(0, 0, QColor(30, 140, 220));
  const QColor o = gui::Window1::HoleDeaktivesIconBild(QPixmap::fromImage(img)).toImage().pixelColor(0, 0);
  // Hue runs from 0 to 1 for the full circle, so 0.01 allows 3.6 degrees.
  EXPECT_NEAR(o.hsvHueF(), QColor(30, 140, 220).hsvHueF(), 0.01);
}

TEST(ToggleLooks, PressedShowsThePictureReleasedAFreshDisabledLook) {
  WindowTest t;
  gui::Window1& w = *t.w;
  auto& lockA = w.control<BevelButton>("smplLockLength");
  auto& lockB = w.control<BevelButton>("fadeinLockLength");
  lockA.setValue(true);
  lockB.setValue(false);
  w.MachAlleToggleButtonsRichtig();
  const QPixmap named = tevral::test::testPicture("schloss");
  // Copies of one QPixmap share a cache key. Equal keys therefore prove that the button shows the
  // named picture itself, while toImage() compares only the pixels.
  EXPECT_EQ(lockA.picture().cacheKey(), named.cacheKey());
  const QPixmap first = lockB.picture();
  EXPECT_NE(first.cacheKey(), named.cacheKey());
  EXPECT_EQ(first.toImage(), gui::Window1::HoleDeaktivesIconBild(named).toImage());
  w.ZeigeButtonRichtig(lockB);
  EXPECT_NE(lockB.picture().cacheKey(), first.cacheKey()) << "a new picture at every refresh";
  EXPECT_EQ(lockB.picture().toImage(), first.toImage());
  // The refresh never changes Value, Enabled or Visible.
  EXPECT_TRUE(lockA.value());
  EXPECT_FALSE(lockB.value());

  // The fade-in curve button carries its state into the loop model.
  auto& curve = w.control<BevelButton>("btnLinOrLogFadeIn");
  curve.setValue(true);
  // Set against the button on purpose: the refresh has to write the button's value into the loop,
  // not read it from there.
  W1().smplloop.fadeintype = false;
  w.ZeigeButtonRichtig(curve);
  EXPECT_TRUE(W1().smplloop.fadeintype);
  EXPECT_EQ(curve.picture().cacheKey(), tevral::test::testPicture("fadelinear2_18x13").cacheKey());
  curve.setValue(false);
  w.ZeigeButtonRichtig(curve);
  EXPECT_FALSE(W1().smplloop.fadeintype);
  EXPECT_EQ(curve.picture().cacheKey(), tevral::test::testPicture("fadelinear_18x13").cacheKey());

  // A button that is no toggle keeps its icon.
  auto& plain = w.control<BevelButton>("btn_loopendplusneu");
  const qint64 before = plain.picture().cacheKey();
  w.ZeigeButtonRichtig(plain);
  EXPECT_EQ(plain.picture().cacheKey(), before);
}

TEST(LoopEndControls, FollowTheLengthLock) {
  WindowTest t;
  gui::Window1& w = *t.w;
  // Only the loop's flag is set here, not the lock button: the flag is what decides whether the
  // end controls are enabled.
  W1().smplloop.locklength = true;
  w.AktiviereDeaktiviereSampleEnd();
  EXPECT_FALSE(editor().enabled("edtSmplEnd"));
  for (const char* b : {"btn_loopendminusneu", "btn_loopendminusnullneu", "btn_loopendplusneu", "btn_loopendplusnullneu"})
    EXPECT_FALSE(editor().enabled(b)) << b;
  EXPECT_EQ(w.control<BevelButton>("btn_loopendplusneu").picture().toImage(),
            gui::Window1::HoleDeaktivesIconBild(tevral::test::testPicture("btn_plus_10x10")).toImage());
  // Button and flag are now both on, so the release has to clear the two of them and enable the
  // end controls again.
  editor().setValue("smplLockLength", true);
  w.DeaktiviereLockLoopLength();
  EXPECT_FALSE(W1().smplloop.locklength);
  EXPECT_FALSE(editor().value("smplLockLength"));
  EXPECT_TRUE(editor().enabled("edtSmplEnd"));
  EXPECT_EQ(w.control<BevelButton>("btn_loopendplusneu").picture().cacheKey(),
            tevral::test::testPicture("btn_plus_10x10").cacheKey());
}

// ---- clipping and gain ----

TEST(Clipping, ToolClippingSurvivesANewCrossfade) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  // The argument tells the source: true for a crossfade, false for a tool. ClippingIstPassirt
  // covers both sources, ClippingIstbeimXFadePassiert just the crossfade.
  w.clippingtratauf(true);   // a crossfade clipped
  w.clippingtratauf(false);  // then a gain change clipped too
  EXPECT_TRUE(W1().ClippingIstPassirt);
  EXPECT_TRUE(w.directory().find("clipledcnv")->shown());
  EXPECT_TRUE(w.autoFillBackground());
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 233, 233));
  // The next crossfade resets before it renders: the tool's warning stays.
  wavedit::xfadeWindowLink().clippingausschalten();
  EXPECT_TRUE(W1().ClippingIstPassirt);
  EXPECT_FALSE(W1().ClippingIstbeimXFadePassiert);
  EXPECT_TRUE(w.directory().find("clipledwarning")->shown());
  // A click on the indicator resets everything.
  QTest::mouseClick(&w.control<Canvas>("clipledcnv"), Qt::LeftButton);
  EXPECT_FALSE(W1().ClippingIstPassirt);
  EXPECT_FALSE(w.directory().find("clipledcnv")->shown());
  EXPECT_FALSE(w.autoFillBackground());
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(233, 233, 233));
}

TEST(Clipping, CrossfadeOnlyClippingIsResetByTheNextCrossfade) {
  WindowTest t;
  t.w->clippingtratauf(true);
  EXPECT_TRUE(W1().ClippingIstbeimXFadePassiert);
  // With no tool involved, the reset before a crossfade puts the whole warning out.
  wavedit::xfadeWindowLink().clippingausschalten();
  EXPECT_FALSE(W1().ClippingIstPassirt);
  // A tool first, then a crossfade: the state stays lit by the tool.
  t.w->clippingtratauf(false);
  // The reverse order of the test before. The later crossfade must not take over the tool's
  // warning, or the reset would wrongly clear it.
  t.w->clippingtratauf(true);
  wavedit::xfadeWindowLink().clippingausschalten();
  EXPECT_TRUE(W1().ClippingIstPassirt);
}

TEST(GainField, AppliesTheNormalisedValue) {
  WindowTest t;
  std::vector<double> applied;
  t.w->services.gainchange = [&](double db) { applied.push_back(db); };
  editor().setText("gainfieldtxt", "-3");
  t.w->gainchgroutine();
  EXPECT_EQ(editor().text("gainfieldtxt"), "-3.0dB");
  // The field now holds "-3.0dB", so the parser must accept the text it wrote itself, unit
  // included.
  t.w->gainchgroutine();  // Return again: the same gain once more
  editor().setText("gainfieldtxt", "2,5");
  t.w->gainchgroutine();
  // A lone sign is no number: the field is emptied and no gain is applied, which is why the list
  // below has three entries for four calls.
  editor().setText("gainfieldtxt", "-");
  t.w->gainchgroutine();
  EXPECT_EQ(editor().text("gainfieldtxt"), "");
  EXPECT_EQ(applied, (std::vector<double>{-3.0, -3.0, 2.5}));
}

TEST(GainField, KeysOtherThanNumbersBecomeCommands) {
  WindowTest t;
  t.w->show();
  t.w->control<PagePanel>("PagePanel1").setNumber(1);
  std::vector<QString> commands;
  int applied = 0;
  t.w->services.keycommands = [&](const KeyPress& k) { commands.push_back(k.key); };
  t.w->services.gainchange = [&](double) { ++applied; };
  auto& f = t.w->control<TextField>("gainfieldtxt");
  QTest::keyClicks(&f, "-1,5");
  // A letter does not reach the text; it is passed on as a key command, and the number typed so
  // far stays as it was.
  QTest::keyClick(&f, Qt::Key_S);
  EXPECT_EQ(f.QLineEdit::text(), "-1,5");
  EXPECT_EQ(commands, std::vector<QString>{"s"});
  // Return applies the gain once and rewrites the field, with the comma turned into a point.
  QTest::keyClick(&f, Qt::Key_Return);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(f.QLineEdit::text(), "-1.5dB");
}

// ---- redraw ----

void loadFrames(int64_t frames, int channels = 2, int bits = 16) {
  // Stands in for loading a file: it sets the format, allocates frames x channels x bits / 8 bytes
  // and resets the loop to the new length. With the defaults a frame takes 4 bytes, so 5000 frames
  // need 20000. Nothing is drawn; a test that needs the view calls the redraw itself.
  auto& st = wavedit::S();
  st.Channels = channels;
  st.BitDepth = bits;
  wavedit::dataalsmemoryblockNewMemoryblock(frames * channels * bits / 8);
  W1().smplloop.initWithFilelength(frames);
}

TEST(Redraw, ScrollRangeFollowsFactor) {
  WindowTest t;
  loadFrames(1000000);
  W1().zoomwidthfaktor = 4;
  t.w->neuzeichnennachzoom();
  auto& sb = t.w->control<ScrollBar>("ScrollBar1");
  // At factor 4 the view shows 1000000 / 4 = 250000 frames, which leaves 750000 positions to
  // scroll. The steps are a 200th and a tenth of that: 3750 and 75000.
  EXPECT_EQ(sb.maximum(), 750000);
  EXPECT_EQ(sb.singleStep(), 3750);
  EXPECT_EQ(sb.pageStep(), 75000);
  EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
  EXPECT_EQ(W1().smplloop.atoposition - W1().smplloop.afromposition, 250000);
  // Held guard: nothing changes.
  W1().neuzeichnenlaueftgerade = true;
  W1().zoomwidthfaktor = 1;
  t.w->neuzeichnennachzoom();
  EXPECT_EQ(sb.maximum(), 750000);
  W1().neuzeichnenlaueftgerade = false;
  // Zooming out lowers the maximum; the position stays inside it.
  sb.setNumber(700000);
  t.w->neuzeichnennachzoom();
  EXPECT_EQ(sb.maximum(), 0);
  EXPECT_EQ(sb.number(), 0);
}

TEST(Redraw, PartialFrameOrNoDataEndsWithoutDrawing) {
  WindowTest t;
  auto& sb = t.w->control<ScrollBar>("ScrollBar1");
  // An arbitrary maximum that a redraw would overwrite; finding it unchanged proves that the
  // method left early.
  sb.setMaximum(77);
  t.w->neuzeichnennachzoom();  // no block at all
  // The early exit has to release the guard too, otherwise every later redraw would be turned
  // away.
  EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
  EXPECT_EQ(sb.maximum(), 77);
  auto& st = wavedit::S();
  st.Channels = 2;
  st.BitDepth = 16;
  // A frame is 2 channels x 2 bytes = 4 bytes, so 3 bytes hold no whole frame although the block
  // exists.
  wavedit::dataalsmemoryblockNewMemoryblock(3);  // less than one frame
  W1().zoomwidthfaktor = 8;
  t.w->neuzeichnennachzoom();
  t.w->neuzei_waehrend();
  EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
  EXPECT_EQ(sb.maximum(), 77);
  // A zero or negative factor never divides by zero.
  loadFrames(100);
  W1().zoomwidthfaktor = 0;
  t.w->neuzeichnennachzoom();
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
}

TEST(Redraw, MarkerRedrawMarksModified) {
  WindowTest t;
  // Cleared first so that the flag can only come from the call below, which sets it even with no
  // document loaded.
  W1().wasveraendert = false;
  t.w->smplwertchange();
  EXPECT_TRUE(W1().wasveraendert);
}

TEST(Redraw, ResizeRebuildsTheOffscreenPicture) {
  WindowTest t;
  t.w->show();
  t.w->resize(900, 520 + t.w->menuBar()->height());  // the content area 900 x 520
  t.w->Event_Resized();
  const QSize canvas = t.w->control<Canvas>("Canvas1").size();
  // The content area grows from 734 x 457 by 166 and 63, and the canvas, designed as 402 x 274,
  // takes up all of it. The offscreen picture is 2 pixels smaller each way because the canvas has
  // a one-pixel frame.
  EXPECT_EQ(canvas, QSize(402 + 166, 274 + 63));
  EXPECT_EQ(t.w->offscreenCanvas1.size(), canvas - QSize(2, 2));
  EXPECT_FALSE(t.w->Win1IsResizing);
}

// ---- previews ----

TEST(Previews, ConsistencyComparesLengthsOnly) {
  WindowTest t;
  loadFrames(5000);
  W1().smplloop.loopend(4000);
  W1().smplloop.loopstart(1000);
  W1().smplloop.fadelength(1000);
  // The block is allocated but not rendered: 1000 fade frames x 4 bytes = 4000 is all the check
  // asks for. One byte less, or no block, fails.
  wavedit::xfadeblockNewMemoryblock(4000);
  EXPECT_TRUE(t.w->CheckObAlleBufferKorrektSind());
  wavedit::xfadeblockNewMemoryblock(3999);
  EXPECT_FALSE(t.w->CheckObAlleBufferKorrektSind());
  wavedit::S().xfadeblock.reset();
  EXPECT_FALSE(t.w->CheckObAlleBufferKorrektSind());
}

TEST(Previews, StalePreviewsRenderEvenWithTheTimerStopped) {
  WindowTest t;
  loadFrames(5000);
  wavedit::S().xalooptype = 1;
  W1().smplloop.loopend(4000);
  W1().smplloop.loopstart(1000);
  W1().smplloop.fadelength(500);
  t.w->wndwShowWaitDialog(false);  // the save's wait display stops the preview timer
  t.w->StatusZeile("before");
  EXPECT_TRUE(t.w->alleseinrechnen());
  EXPECT_EQ(editor().text("txtStatusText"), "");
  // 500 fade frames of 4 bytes each, so the block was really built for the current loop.
  EXPECT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), 500 * 4);
  EXPECT_TRUE(t.w->CheckObAlleBufferKorrektSind());
  EXPECT_FALSE(W1().somethingchanged);
  // Repeating again even though the wait display had stopped it.
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_FALSE(t.w->directory().find("btnAmRechnen")->shown() && !t.w->waitDisplayShown());
  t.w->wndwCloseWaitDialog();
  // A pending abort with no computation running is cleared.
  wavedit::S().xfadeabbrechen = true;
  EXPECT_TRUE(t.w->alleseinrechnen());
  EXPECT_FALSE(wavedit::S().xfadeabbrechen);
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
}

}  // namespace
