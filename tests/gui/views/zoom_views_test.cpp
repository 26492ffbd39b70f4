// The loop zoom halves, the crossfade and fade-in regions over the overview
// picture and the search-range grid, drawn offscreen and probed pixel by
// pixel; and the zoom view of the real main window after opening a file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <vector>

#include "core/app/settings.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "document_fixture.h"
#include "fake_editor.h"
#include "gui/app/app.h"
#include "gui/mainwindow/window1.h"
#include "gui/views/loop_fields.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"
#include "gui/views/picture.h"
#include "gui/views/preview_regions.h"
#include "gui/views/search_overlay.h"
#include "gui/views/seam_zoom.h"
#include "qt_app.h"
#include "wav_fixture.h"
#include "eventually.h"

namespace {

using namespace tevral::views;

const QColor kEndMarker(0, 200, 0);
const QColor kStartMarker(200, 0, 200);
const QColor kGridColour(55, 126, 127);

QPixmap solid(int w, int h, const QColor& c) {
  QPixmap p(w, h);
  p.fill(c);
  return p;
}

// The row of value v in one lane of height H at factor k (16-bit data).
int oneLaneRow(double H, double v, double k) { return int(H - (H * 0.5 + (H * 0.5) * (v / 32768.0 * k))); }

struct ZoomTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  QPixmap toEnd, fromStart;
  int repaints = 0;

  void SetUp() override {
    tevral::test::qtApp();
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    overlayHooks() = {};
    overlayHooks().picture = [](std::string_view name) {
      if (name == "theloopend") return solid(10, 8, kEndMarker);
      if (name == "loops") return solid(6, 5, kStartMarker);
      return QPixmap();
    };
    previewHooks() = {};
    toEnd = solid(110, 200, Qt::white);
    fromStart = solid(110, 200, Qt::white);
    auto& link = seamZoomLink();
    link = {};
    link.toEnd = &toEnd;
    link.fromStart = &fromStart;
    link.canvasSize = [] { return QSize(222, 202); };
    link.invalidate = [this] { ++repaints; };
    auto& s = wavedit::S();
    s.zoomheight = 1.0;
    s.displayLeft = true;
    s.displayRight = true;
  }
  void TearDown() override {
    seamZoomLink() = {};
    overlayHooks() = {};
    previewHooks() = {};
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  // 16-bit data of the given channels; sample(frame, channel) fills it.
  template <class Fn>
  void load16(int64_t frames, int64_t channels, Fn sample) {
    tevral::test::loadDocument16(frames, channels, sample);
  }
  static QImage cached(bool end) {
    auto& p = end ? wavedit::S().zoombufferpicture : wavedit::S().zoombufferPictureSt;
    return p ? p->image : QImage();
  }
};

// ---------------------------------------------------------------- zoom halves

TEST_F(ZoomTest, HalvesShowTheirFramesAtTheHeightFactor) {
  // Frames 0..99 at +16384, frames 100..199 at -8192.
  load16(200, 1, [](int64_t f, int64_t) { return f < 100 ? 16384 : -8192; });
  wavedit::displayZoomToEndWave(&toEnd, 0, 100, 1);
  wavedit::displayZoomFromStart(&fromStart, 100, 200, 2);
  const QImage end = cached(true), start = cached(false);
  ASSERT_EQ(end.size(), QSize(110, 200));
  ASSERT_EQ(start.size(), QSize(110, 200));

  EXPECT_EQ(end.pixelColor(50, 50), kChannel1);   // 16384 at factor 1: row 50
  EXPECT_EQ(end.pixelColor(50, 100), kGrey);      // the zero line
  EXPECT_EQ(end.pixelColor(50, 150), kGround);
  EXPECT_EQ(start.pixelColor(50, oneLaneRow(200, -8192, 2)), kChannel1);  // row 150 at factor 2
  EXPECT_EQ(start.pixelColor(50, 125), kGround);  // where factor 1 would put it

  // Composed: the cached pictures with their markers, and a repaint asked for each.
  const QImage left = toEnd.toImage(), right = fromStart.toImage();
  EXPECT_EQ(left.pixelColor(50, 50), kChannel1);
  EXPECT_EQ(left.pixelColor(110 - 10 - 1, 1), kEndMarker);
  EXPECT_EQ(left.pixelColor(108, 8), kEndMarker);
  EXPECT_NE(left.pixelColor(98, 1), kEndMarker);
  EXPECT_EQ(right.pixelColor(1, 1), kStartMarker);
  EXPECT_EQ(right.pixelColor(6, 5), kStartMarker);
  EXPECT_EQ(right.pixelColor(50, 150), kChannel1);
  EXPECT_EQ(repaints, 2);
}

TEST_F(ZoomTest, SeparateLanesHoldEachChannelOnItsSide) {
  // Channel 1 full scale up, channel 2 at -16384; at factor 4 channel 1's
  // trough of -16384 stops at the middle row.
  load16(50, 2, [](int64_t f, int64_t c) { return c == 0 ? (f < 25 ? 32767 : -16384) : -16384; });
  wavedit::S().displayStereo = true;
  wavedit::displayZoomToEndWave(&toEnd, 0, 25, 1);
  QImage img = cached(true);
  EXPECT_EQ(img.pixelColor(60, 0), kChannel1);
  EXPECT_EQ(img.pixelColor(60, 50), kGrey);   // upper zero line
  EXPECT_EQ(img.pixelColor(60, 175), kChannel2);
  EXPECT_EQ(img.pixelColor(60, 150), kGrey);  // lower zero line

  wavedit::displayZoomToEndWave(&toEnd, 25, 50, 4);
  img = cached(true);
  EXPECT_EQ(img.pixelColor(60, 100), kChannel1);  // row 150 held at the middle
  EXPECT_EQ(img.pixelColor(60, 199), kGround);    // channel 2 at row 250, off the picture
  EXPECT_EQ(img.pixelColor(60, 75), kGround);

  // Channel 2 hidden: the lower lane keeps only its zero line.
  wavedit::S().displayRight = false;
  wavedit::displayZoomToEndWave(&toEnd, 0, 25, 1);
  img = cached(true);
  EXPECT_EQ(img.pixelColor(60, 175), kGround);
  EXPECT_EQ(img.pixelColor(60, 150), kGrey);
}

TEST_F(ZoomTest, NoDocumentLeavesPictureAndViewAlone) {
  load16(20, 1, [](int64_t, int64_t) { return 1000; });
  wavedit::displayZoomToEndWave(&toEnd, 0, 20, 1);
  const auto before = wavedit::S().zoombufferpicture;
  const int asked = repaints;

  wavedit::S().Channels = 0;  // no channel
  wavedit::displayZoomToEndWave(&toEnd, 0, 20, 1);
  EXPECT_EQ(wavedit::S().zoombufferpicture, before);
  wavedit::S().Channels = 1;
  wavedit::dataalsmemoryblockNewMemoryblock(0);  // an empty block
  wavedit::displayZoomToEndWave(&toEnd, 0, 20, 1);
  EXPECT_EQ(wavedit::S().zoombufferpicture, before);
  EXPECT_EQ(ed.pumped, 0);
  wavedit::S().dataalsmemoryblock.reset();  // no block at all: the event pump runs
  wavedit::displayZoomFromStart(&fromStart, 0, 20, 1);
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_FALSE(wavedit::S().zoombufferPictureSt);
  EXPECT_EQ(repaints, asked);
}

TEST_F(ZoomTest, WindowWithoutFramesStillMakesAPlainPicture) {
  load16(20, 1, [](int64_t, int64_t) { return 30000; });
  wavedit::displayZoomFromStart(&fromStart, 20, 20, 1);
  const QImage img = cached(false);
  ASSERT_EQ(img.size(), QSize(110, 200));
  EXPECT_EQ(img.pixelColor(50, 100), kGrey);  // no envelope over the zero line
  EXPECT_EQ(img.pixelColor(50, 10), kGround);
  EXPECT_EQ(repaints, 1);
}

TEST_F(ZoomTest, BlankHalvesAfterResetKeepTheirMarkers) {
  wavedit::refreshZoomFromStart();
  wavedit::refreshZoomToEnd();
  const QImage blank = cached(true);
  ASSERT_EQ(blank.size(), QSize(110, 200));  // trunc(222 * 0.5 - 1) x (202 - 2)
  EXPECT_EQ(blank.pixelColor(0, 0), kGround);
  EXPECT_EQ(toEnd.toImage().pixelColor(50, 100), kGround);
  EXPECT_EQ(toEnd.toImage().pixelColor(100, 2), kEndMarker);
  EXPECT_EQ(fromStart.toImage().pixelColor(2, 2), kStartMarker);
  EXPECT_EQ(repaints, 2);

  // A cached picture is reused, never replaced.
  const auto kept = wavedit::S().zoombufferpicture;
  wavedit::refreshZoomToEnd();
  EXPECT_EQ(wavedit::S().zoombufferpicture, kept);

  // Without half pictures only the blank picture is made, and no repaint asked.
  wavedit::S().zoombufferPictureSt.reset();
  seamZoomLink().fromStart = nullptr;
  seamZoomLink().canvasSize = [] { return QSize(223, 50); };
  wavedit::refreshZoomFromStart();
  EXPECT_EQ(cached(false).size(), QSize(110, 48));  // 110.5 truncated
  EXPECT_EQ(repaints, 3);
}

TEST_F(ZoomTest, CanvasPaintDrawsHalvesSeamAndBorderWithoutAskingForAnotherPaint) {
  load16(200, 1, [](int64_t f, int64_t) { return f < 100 ? 16384 : -16384; });
  wavedit::displayZoomToEndWave(&toEnd, 0, 100, 1);
  wavedit::displayZoomFromStart(&fromStart, 100, 200, 1);
  const int asked = repaints;

  QImage canvas(222, 202, QImage::Format_RGB32);
  canvas.fill(Qt::red);
  {
    QPainter p(&canvas);
    PaintLoopInZoom(p, 222, 202, toEnd, fromStart);
  }
  EXPECT_EQ(repaints, asked);  // painting never feeds another paint
  EXPECT_EQ(canvas.pixelColor(111, 100), QColor(Qt::black));  // the seam
  EXPECT_EQ(canvas.pixelColor(1 + 50, 1 + 50), kChannel1);     // left half, +16384
  EXPECT_EQ(canvas.pixelColor(112 + 50, 1 + 150), kChannel1);  // right half, -16384
  EXPECT_EQ(canvas.pixelColor(112 + 1, 1 + 1), kStartMarker);
  EXPECT_EQ(canvas.pixelColor(0, 100), QColor(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(canvas.pixelColor(100, 0), QColor(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(canvas.pixelColor(221, 100), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(100, 201), QColor(Qt::white));
}

// ---------------------------------------------------------------- regions

struct RegionTest : ZoomTest {
  QImage view{400, 100, QImage::Format_RGB32};
  void SetUp() override {
    ZoomTest::SetUp();
    view.fill(Qt::white);
    // 400 frames of silence; the view shows all of them, one column each.
    load16(400, 1, [](int64_t, int64_t) { return 0; });
    auto& loop = tevral::W1().smplloop;
    loop.loopstart(100);
    loop.loopend(300);
    loop.fadelength(50);
    loop.cutposition(10);
    loop.cutfadeposition(60);
    loop.afromposition = 0;
    loop.atoposition = 400;
    auto& s = wavedit::S();
    s.WaveDisplay = makePicture(400, 100);
    s.WaveDisplay->image.fill(Qt::white);
    s.displayxfade = true;
  }
  static void fillBlock(wavedit::Block& b, int64_t frames, int v) {
    for (int64_t f = 0; f < frames; ++f) wavedit::codec::write16(b->data() + f * 2, f == 0 ? v / 2 : v);
  }
  QColor at(int x, int y) const { return waveDisplayImage()->pixelColor(x, y); }
};

TEST_F(RegionTest, CrossfadeEnvelopeOverItsColumns) {
  wavedit::xfadeblockNewMemoryblock(50 * 2);
  fillBlock(wavedit::S().xfadeblock, 50, 16384);
  wavedit::displayxfadeonly(&view, 0, 400);
  EXPECT_EQ(at(270, 25), kChannel1);  // 16384 in one lane of height 100
  EXPECT_EQ(at(299, 25), kChannel1);
  EXPECT_EQ(at(300, 25), kChannel1);  // held to the loop end's column
  EXPECT_EQ(at(301, 25), QColor(Qt::white));
  EXPECT_EQ(at(240, 25), QColor(Qt::white));
  EXPECT_EQ(at(250, 37), kChannel1);  // the first frame rises from half height
  EXPECT_EQ(at(270, 60), QColor(Qt::white));
}

TEST_F(RegionTest, CrossfadeViewOffOrEmptyOrShortBlock) {
  wavedit::xfadeblockNewMemoryblock(50 * 2);
  fillBlock(wavedit::S().xfadeblock, 50, 16384);
  wavedit::S().displayxfade = false;
  wavedit::displayxfadeonly(&view, 0, 400);
  EXPECT_EQ(at(270, 25), QColor(Qt::white));

  wavedit::S().displayxfade = true;
  wavedit::xfadeblockNewMemoryblock(0);  // an empty block is no block
  wavedit::displayxfadeonly(&view, 0, 400);
  EXPECT_EQ(at(270, 25), QColor(Qt::white));

  // A block still holding a 10-frame crossfade: only its frames are read,
  // then the envelope holds to the region's end.
  wavedit::xfadeblockNewMemoryblock(10 * 2);
  fillBlock(wavedit::S().xfadeblock, 10, 16384);
  wavedit::displayxfadeonly(&view, 0, 400);
  EXPECT_EQ(at(255, 25), kChannel1);
  EXPECT_EQ(at(290, 25), kChannel1);

  // An empty view range is not divided by.
  view.fill(Qt::white);
  wavedit::S().WaveDisplay->image.fill(Qt::white);
  wavedit::displayxfadeonly(&view, 200, 200);
  tevral::W1().smplloop.atoposition = 0;
  wavedit::displayxfadeonly(&view, 0, 400);
  EXPECT_EQ(at(290, 25), QColor(Qt::white));
}

TEST_F(RegionTest, FadeInEnvelopeStereoLanes) {
  // Stereo: channel 1 at -16384, channel 2 at +16384, in separate lanes.
  load16(400, 2, [](int64_t, int64_t) { return 0; });
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(100);
  loop.loopend(300);
  loop.cutposition(10);
  loop.cutfadeposition(60);
  loop.afromposition = 0;
  loop.atoposition = 400;
  auto& s = wavedit::S();
  s.displayStereo = true;
  s.displayxfade = false;  // the fade-in view does not depend on it
  wavedit::FadeInBlockNewMemoryBlock(50 * 4);
  for (int f = 0; f < 50; ++f) {
    wavedit::codec::write16(s.fadeinblock->data() + f * 4, -16384);
    wavedit::codec::write16(s.fadeinblock->data() + f * 4 + 2, 16384);
  }
  wavedit::displayFadeOnly(&view, 0, 400);
  EXPECT_EQ(at(30, 37), kChannel1);  // upper lane: 100 - (50 + 25 - 12.5)
  EXPECT_EQ(at(30, 62), kChannel2);  // lower lane: 100 - (25 + 12.5)
  EXPECT_EQ(at(80, 37), QColor(Qt::white));
  EXPECT_EQ(at(30, 90), QColor(Qt::white));
}

TEST_F(RegionTest, OverviewRedrawHandsRegionsToTheInstalledHooks) {
  // The overview renderer leaves the crossfade columns to the preview; with
  // the preview hook in place the envelope of the block shows there.
  previewHooks().displayxfadeonly = [](QPaintDevice* g, int64_t f, int64_t t) { wavedit::displayxfadeonly(g, f, t); };
  previewHooks().displayFadeOnly = [](QPaintDevice* g, int64_t f, int64_t t) { wavedit::displayFadeOnly(g, f, t); };
  wavedit::xfadeblockNewMemoryblock(50 * 2);
  fillBlock(wavedit::S().xfadeblock, 50, 16384);
  wavedit::S().bufferzoomsize = 1;
  wavedit::DisplayWave(&view, 0, 400, 1);
  EXPECT_EQ(view.pixelColor(270, 25), kChannel1);
  EXPECT_EQ(view.pixelColor(200, 25), kGround);
}

// ---------------------------------------------------------------- search ranges

struct RangeTest : ZoomTest {
  QImage view{500, 100, QImage::Format_RGB32};
  QImage grid{1000, 800, QImage::Format_ARGB32};
  void SetUp() override {
    ZoomTest::SetUp();
    view.fill(Qt::white);
    grid.fill(Qt::transparent);
    tevral::gui::App::GibMirEinGitter(&grid, kGridColour);
    load16(960, 1, [](int64_t, int64_t) { return 0; });
    auto& loop = tevral::W1().smplloop;
    loop.loopstart(300);
    loop.loopend(600);
    loop.afromposition = 0;
    loop.atoposition = 960;
    wavedit::S().Samplingrate = 40;
  }
  void draw() {
    QPainter p(&view);
    displaytherange(tevral::W1().smplloop, p, 500, 100, grid);
  }
  bool dot(int x, int y) const { return view.pixelColor(x, y) == kGridColour; }
};

TEST_F(RangeTest, DynamicRowCoversEndAndStartRanges) {
  ed.numbers["BevelButton14"] = 0;  // "Dynamic"
  tevral::W1().smplloop.displrangeautoloop = true;
  draw();
  // End range 520..660: columns 270 to 342 (factor 500 / 960).
  EXPECT_TRUE(dot(270, 0));
  EXPECT_FALSE(dot(271, 0));
  EXPECT_TRUE(dot(271, 1));
  EXPECT_TRUE(dot(342, 0));
  EXPECT_FALSE(dot(269, 1));
  EXPECT_FALSE(dot(344, 1));
  EXPECT_FALSE(dot(270, 99));  // the bottom row stays free
  EXPECT_TRUE(dot(270, 98));
  // Start range 280..340: columns 145 to 176, its grid aligned with its own edge.
  EXPECT_TRUE(dot(145, 0));
  EXPECT_TRUE(dot(176, 1));
  EXPECT_FALSE(dot(177, 0));
  EXPECT_FALSE(dot(144, 1));
  EXPECT_EQ(view.pixelColor(146, 0), QColor(Qt::white));  // the gaps let the view through
}

TEST_F(RangeTest, LoopEndMatchShowsTheEndRangeOnly) {
  ed.numbers["BevelButton14"] = 1;  // "Large"
  tevral::W1().smplloop.displrangeendmatch = true;
  draw();
  // End range 450 (the loop middle) .. 760: columns 234 to 394.
  EXPECT_TRUE(dot(234, 0));
  EXPECT_FALSE(dot(233, 1));
  EXPECT_TRUE(dot(394, 0));
  EXPECT_FALSE(dot(396, 0));
  EXPECT_FALSE(dot(395, 1));
  // No start range (it would be 220..450).
  for (int x = 100; x < 234; ++x) EXPECT_FALSE(dot(x, 0) || dot(x, 1)) << x;
}

TEST_F(RangeTest, RangesReachingPastTheViewAndEmptyViews) {
  // Row "Extra large" on a short loop: the start range begins before frame 0.
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(10);
  loop.loopend(17);
  ed.numbers["BevelButton14"] = 3;
  draw();
  // Start range -110..13 (N / 8 = 120 before the start): from column -57,
  // so view column 0 shows grid column 57, a gap on row 0.
  EXPECT_FALSE(dot(0, 0));
  EXPECT_TRUE(dot(0, 1));
  EXPECT_TRUE(dot(5, 0));

  view.fill(Qt::white);
  loop.atoposition = loop.afromposition;
  draw();
  for (int x = 0; x < 500; x += 7) EXPECT_FALSE(dot(x, 0) || dot(x, 1));
}

// ---------------------------------------------------------------- main window

struct WindowZoom : ::testing::Test {
  std::unique_ptr<tevral::gui::Window1> w;
  void SetUp() override {
    tevral::test::qtApp();
    tevral::ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
    tevral::ResetApp();
    w = std::make_unique<tevral::gui::Window1>();
    w->questionHandler = [](const tevral::Question&) { return tevral::Answer::Cancel; };
    // As start-up leaves them: halves of 131 frames, no magnification.
    w->control<tevral::gui::Slider>("Slider1").setNumber(170);
    w->loopzoomheightfakt = 1;
  }
  void TearDown() override {
    w.reset();
    tevral::ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
  }
};

TEST_F(WindowZoom, OpenedFileShowsBothSidesOfTheSeam) {
  using namespace tevral::test;
  // 2000 frames of silence; loop 1000..1499 (inclusive end in the file); the
  // last 131 frames of the loop at +16000, the first 131 after its start at -16000.
  Bytes samples;
  for (int f = 0; f < 2000; ++f) {
    const int v = (f >= 1369 && f < 1500) ? 16000 : (f >= 1000 && f < 1131) ? -16000 : 0;
    putLE16(samples, uint16_t(int16_t(v)));
  }
  const TempWav file(simpleWav(1, 44100, 16, samples, {{"smpl", smplBody(60, {{1000, 1499, 0, 0}}), {}, true, 0}}));
  ASSERT_TRUE(w->einlesen(file.path()));
  w->neuzeichnennachzoom();

  const QImage left = w->offScreendisp_toEnd.toImage(), right = w->offScreendisp_fromStart.toImage();
  ASSERT_FALSE(left.isNull());
  const double H = left.height();
  const int mid = left.width() / 2;
  EXPECT_EQ(left.pixelColor(mid, oneLaneRow(H, 16000, 1)), kChannel1);
  EXPECT_NE(left.pixelColor(mid, oneLaneRow(H, -16000, 1)), kChannel1);
  EXPECT_EQ(right.pixelColor(mid, oneLaneRow(H, -16000, 1)), kChannel1);
  EXPECT_NE(right.pixelColor(mid, oneLaneRow(H, 16000, 1)), kChannel1);

  // The canvas shows the halves left and right of its seam.
  QWidget* canvas = w->directory().find("disp_LoopInZoom")->widget();
  const QImage shown = canvas->grab().toImage();
  const int seam = canvas->width() / 2;
  EXPECT_EQ(shown.pixelColor(seam, 10), QColor(Qt::black));
  EXPECT_EQ(shown.pixelColor(1 + mid, 1 + oneLaneRow(H, 16000, 1)), kChannel1);
  EXPECT_EQ(shown.pixelColor(seam + 1 + mid, 1 + oneLaneRow(H, -16000, 1)), kChannel1);
}

TEST_F(WindowZoom, SearchGridOverTheMainViewWhileASearchRuns) {
  using namespace tevral::test;
  const TempWav file(simpleWav(1, 44100, 16, Bytes(2000 * 2, 0), {{"smpl", smplBody(60, {{1000, 1499, 0, 0}}), {}, true, 0}}));
  ASSERT_TRUE(w->einlesen(file.path()));
  auto gridDots = [&] {
    const QImage img = w->offscreenCanvas1.toImage();
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, 0) == kGridColour;
    return n;
  };
  w->neuzeichnennachzoom();
  EXPECT_EQ(gridDots(), 0);
  tevral::W1().smplloop.displrangeautoloop = true;
  w->neuzeichnennachzoom();
  EXPECT_GT(gridDots(), 0);
  tevral::W1().smplloop.displrangeautoloop = false;
  w->neuzeichnennachzoom();
  EXPECT_EQ(gridDots(), 0);
}

TEST_F(WindowZoom, ClosedWindowLeavesNoWayIntoIt) {
  EXPECT_TRUE(seamZoomLink().toEnd);
  EXPECT_TRUE(loopZoomLink().displayZoomToEndWave);
  EXPECT_TRUE(previewHooks().displayxfadeonly);
  EXPECT_TRUE(previewHooks().displayFadeOnly);
  w.reset();
  EXPECT_FALSE(seamZoomLink().toEnd);
  EXPECT_FALSE(seamZoomLink().invalidate);
  EXPECT_FALSE(loopZoomLink().displayZoomToEndWave);
  EXPECT_FALSE(loopZoomLink().loopzoomwidthsamplelength);
  EXPECT_FALSE(previewHooks().displayxfadeonly);
  EXPECT_FALSE(overlayHooks().displaytherange);
  wavedit::refreshZoomToEnd();  // makes its blank picture and reaches for nothing else
  EXPECT_TRUE(wavedit::S().zoombufferpicture);
}

TEST_F(WindowZoom, ZoomCanvasPaintsOnceForOneRequest) {
  struct Counter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  QWidget* canvas = w->directory().find("disp_LoopInZoom")->widget();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  ASSERT_EVENTUALLY(!w->Win1IsResizing, 20000);  // the rebuild after showing has painted
  QCoreApplication::processEvents();
  canvas->installEventFilter(&counter);
  canvas->update();
  ASSERT_EVENTUALLY(counter.paints >= 1, 20000);
  // Whatever that paint asked for comes now, not later.
  QCoreApplication::processEvents();
  canvas->removeEventFilter(&counter);
  EXPECT_LE(counter.paints, 2);
}

}  // namespace
