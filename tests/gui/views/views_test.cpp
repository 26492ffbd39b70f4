// The main waveform view drawn offscreen: pixels probed at known columns and
// rows (zero lines, full-scale peaks, marker lines), the renderer choice, the
// cached picture, and the loop-point fields.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "document_fixture.h"
#include "fake_editor.h"
#include "gui/views/loop_fields.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"
#include "gui/views/picture.h"

namespace {

using namespace tevral::views;

QApplication& qtApp() {
  static int argc = 1;
  static char arg0[] = "views-test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// True when one of the columns x0..x1 has colour c in row y (a peak may land
// one column either side of its proportional place).
bool anyAt(const QImage& img, int x0, int x1, int y, const QColor& c) {
  for (int x = x0; x <= x1; ++x)
    if (img.pixelColor(x, y) == c) return true;
  return false;
}

struct ViewTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    qtApp();
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    overlayHooks() = {};
    overlayHooks().picture = [](std::string_view) { return QPixmap(); };
    previewHooks() = {};
    loopZoomLink() = {};
    auto& s = wavedit::S();
    s.zoomheight = 1.0;
    s.displayLeft = true;
    s.displayRight = true;
  }
  void TearDown() override {
    overlayHooks() = {};
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  // A 16-bit document of the given channels; sample(frame, channel) fills it.
  template <class Fn>
  void load16(int64_t frames, int64_t channels, Fn sample) {
    tevral::test::loadDocument16(frames, channels, sample);
    wavedit::S().bufferzoomsize = wavedit::BufferZoomSizeForFrames(frames);
  }
  QImage target(int w = 400, int h = 100) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
  }
};

TEST_F(ViewTest, QuickCopyWithoutCacheMakesPlainPicture) {
  QImage g = target(400, 272);
  wavedit::refreshDisplayWave(&g);
  ASSERT_NE(waveDisplayImage(), nullptr);
  EXPECT_EQ(waveDisplayImage()->size(), QSize(400, 272));
  EXPECT_EQ(at(g, 0, 0), kGround);
  EXPECT_EQ(at(g, 399, 271), kGround);

  // A smaller cached picture overwrites only its own area.
  wavedit::S().WaveDisplay = makePicture(10, 10);
  wavedit::S().WaveDisplay->image.fill(Qt::black);
  QImage h = target(50, 50);
  wavedit::refreshDisplayWave(&h);
  EXPECT_EQ(at(h, 9, 9), QColor(Qt::black));
  EXPECT_EQ(at(h, 10, 10), QColor(Qt::white));

  wavedit::refreshDisplayWave(nullptr);  // no graphics: nothing, no crash
  wavedit::RefreshNachResizeWindow1(&h);
  EXPECT_EQ(waveDisplayImage()->size(), QSize(50, 50));
  EXPECT_EQ(at(h, 5, 5), kGround);
}

TEST_F(ViewTest, RendererChoiceFollowsOverviewResolution) {
  load16(400, 1, [](int64_t f, int64_t) { return int(f % 50) - 25; });
  auto& s = wavedit::S();
  s.bufferzoomsize = 0;  // stored as 1 before anything is drawn
  QImage g = target();
  wavedit::DisplayWave(&g, 0, 400, 1);
  EXPECT_EQ(s.bufferzoomsize, 1);
  ASSERT_GT(wavedit::blockSize(s.bufferalsmemoryblock), 0);
  EXPECT_EQ(ed.status.front(), "Process overviews / analyze waveform...");
  auto kept = s.WaveDisplay;
  wavedit::DisplayWave(&g, 0, 400, 1);  // equal factor: overview reuses the picture
  EXPECT_EQ(s.WaveDisplay, kept);
  wavedit::DisplayWave(&g, 0, 200, 2);  // deeper: raw samples, a fresh picture
  EXPECT_NE(s.WaveDisplay, kept);
}

TEST_F(ViewTest, RawRendererPeaksAndZeroLine) {
  // 400 frames on 400 columns: frame n draws in column n.
  load16(400, 1, [](int64_t f, int64_t) { return f == 200 ? 32767 : f == 100 ? -32768 : 0; });
  wavedit::S().displayStereo = true;  // mono in the upper lane; the lower lane shows its zero line
  QImage g = target();
  wavedit::displayrealWave(&g, 0, 400);
  EXPECT_EQ(at(g, 200, 0), kChannel1);   // +full scale reaches the top
  EXPECT_EQ(at(g, 100, 50), kChannel1);  // -full scale stops at the middle in the upper lane
  EXPECT_EQ(at(g, 300, 75), kGrey);      // lower zero line
  EXPECT_EQ(at(g, 300, 10), kGround);
  EXPECT_EQ(at(g, 300, 25), kChannel1);  // silence on the upper lane's centre

  wavedit::S().displayStereo = false;
  wavedit::displayrealWave(&g, 0, 400);
  EXPECT_EQ(at(g, 200, 0), kChannel1);
  EXPECT_EQ(at(g, 100, 99), kChannel1);  // -full scale runs to the bottom edge
  EXPECT_EQ(at(g, 300, 50), kChannel1);
  EXPECT_EQ(at(g, 300, 20), kGround);
}

TEST_F(ViewTest, RawRendererShowsSilenceBeforeCutAndPreviewBlocks) {
  load16(400, 1, [](int64_t, int64_t) { return 16384; });  // half scale everywhere: row 25
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(200);
  loop.loopend(400);
  loop.cutposition(50);
  wavedit::displayrealWave(nullptr, 0, 400);  // no graphics: nothing drawn, no crash
  QImage g = target();
  wavedit::displayrealWave(&g, 0, 400);
  EXPECT_EQ(at(g, 20, 25), kGround);     // before the cut: silence
  EXPECT_EQ(at(g, 20, 50), kChannel1);
  EXPECT_EQ(at(g, 100, 25), kChannel1);

  // A crossfade block that does not match its region is ignored.
  loop.fadelength(100);
  wavedit::S().displayxfade = true;
  wavedit::xfadeblockNewMemoryblock(10);  // stale: far shorter than 100 frames
  wavedit::displayrealWave(&g, 0, 400);
  EXPECT_EQ(at(g, 350, 25), kChannel1);
  // A current block (all zeros) shows in its region.
  wavedit::xfadeblockNewMemoryblock(200);
  wavedit::displayrealWave(&g, 0, 400);
  EXPECT_EQ(at(g, 350, 25), kGround);
  EXPECT_EQ(at(g, 350, 50), kChannel1);
}

TEST_F(ViewTest, OverviewRendererStereoLanesAndLabels) {
  load16(120000, 2, [](int64_t f, int64_t c) {
    if (f == 60000) return c == 0 ? 32767 : -32768;
    return c == 0 ? 100 : -100;
  });
  auto& s = wavedit::S();
  s.displayStereo = true;
  QImage g = target(400, 200);
  wavedit::DisplayWave(&g, 0, 120000, 1);
  EXPECT_TRUE(anyAt(g, 198, 201, 0, kChannel1));    // channel 1's peak at the top of the upper lane
  EXPECT_TRUE(anyAt(g, 198, 201, 199, kChannel2));  // channel 2's trough at the bottom of the lower lane
  EXPECT_FALSE(anyAt(g, 0, 399, 101, kChannel1));   // the upper lane stops at the middle
  EXPECT_EQ(at(g, 300, 10), kGround);
  EXPECT_EQ(at(g, 300, 100), kGround);

  // Lanes: channel 2 hidden draws nothing of it, the label stays.
  s.displayRight = false;
  wavedit::DisplayWave(&g, 0, 120000, 1);
  EXPECT_FALSE(anyAt(g, 198, 201, 199, kChannel2));
}

TEST_F(ViewTest, OverviewLeavesPreviewColumnsToThePreviews) {
  load16(4000, 1, [](int64_t, int64_t) { return 16384; });
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(2000);
  loop.loopend(4000);
  loop.fadelength(1000);
  loop.cutposition(0);
  loop.cutfadeposition(400);
  loop.afromposition = 0;  // range of the previous marker drawing
  loop.atoposition = 4000;
  wavedit::S().displayxfade = true;
  int xfadeCalls = 0, fadeCalls = 0;
  previewHooks().displayxfadeonly = [&](QPaintDevice*, int64_t, int64_t) { ++xfadeCalls; };
  previewHooks().displayFadeOnly = [&](QPaintDevice*, int64_t, int64_t) { ++fadeCalls; };
  QImage g = target(400, 100);
  wavedit::DisplayWave(&g, 0, 4000, 1);
  EXPECT_EQ(xfadeCalls, 1);
  EXPECT_EQ(fadeCalls, 1);
  EXPECT_EQ(at(g, 20, 25), kGround);       // fade-in columns 0..40 left out
  EXPECT_EQ(at(g, 200, 25), kChannel1);
  EXPECT_EQ(at(g, 350, 25), kGround);      // crossfade columns 300..400 left out
}

TEST_F(ViewTest, ExtremeZoomAndEmptyRangesDrawSafely) {
  load16(1000, 3, [](int64_t f, int64_t c) { return int((f * 37 + c * 11) % 65536) - 32768; });
  auto& s = wavedit::S();
  QImage g = target();
  for (double z : {1e300, -1e300, std::numeric_limits<double>::infinity(), 0.0}) {
    s.zoomheight = z;
    wavedit::displayrealWave(&g, 0, 1000);
    wavedit::displayrealWave(&g, 500, 500);  // no whole frame: full scale 0
    wavedit::DisplayWave(&g, 0, 1000, 1);
    wavedit::displayBufferWave(&g, 10, 10);
  }
  s.zoomheight = 1.0;
  const int64_t big = std::numeric_limits<int64_t>::max(), small = std::numeric_limits<int64_t>::min();
  wavedit::displayrealWave(&g, small, big);
  wavedit::displayBufferWave(&g, small, big);
  QImage empty;  // 0 x 0 graphics
  wavedit::displayrealWave(&empty, 0, 1000);
  wavedit::RefreshNachResizeWindow1(&empty);
  SUCCEED();
}

// ---------------------------------------------------------------- markers

TEST_F(ViewTest, MarkerLinesAtTheirColumns) {
  load16(400, 1, [](int64_t, int64_t) { return 0; });
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(100);
  loop.loopend(300);
  loop.fadelength(0);
  loop.cutposition(40);
  loop.zeitcursor(-1);
  QImage g = target(400, 100);
  drwLoopInGraphics(loop, &g, 0, 400);
  EXPECT_EQ(loop.afromposition, 0);
  EXPECT_EQ(loop.atoposition, 400);
  EXPECT_EQ(at(g, 100, 5), kGrey);   // loop start, from the top
  EXPECT_EQ(at(g, 300, 5), kGrey);   // loop end
  EXPECT_EQ(at(g, 40, 5), QColor(Qt::white));  // cut line starts below its arrow
  EXPECT_EQ(at(g, 40, 60), kGrey);
  EXPECT_EQ(at(g, 200, 50), QColor(Qt::white));
  EXPECT_EQ(at(g, 200, 99), QColor(Qt::white));  // no underline between the loop markers

  // Play cursor and the two-argument form reusing the range; half the range shown.
  loop.zeitcursor(200);
  QImage h = target(400, 100);
  drwLoopInGraphics(loop, &h, 0, 200);
  EXPECT_EQ(at(h, 200, 5), kGrey);   // loop start at x = 200
  EXPECT_EQ(at(h, 399, 5), QColor(Qt::white));
  QImage k = target(400, 100);
  drwLoopInGraphics(loop, &k);
  EXPECT_EQ(at(k, 200, 5), kGrey);
}

TEST_F(ViewTest, MarkerPicturesPlacedByTheirHeights) {
  load16(400, 1, [](int64_t, int64_t) { return 0; });
  QPixmap red(10, 7);
  red.fill(Qt::red);
  overlayHooks().picture = [&](std::string_view name) { return name == "loops" ? red : QPixmap(); };
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(100);
  loop.loopend(300);
  QImage g = target(400, 100);
  drwLoopInGraphics(loop, &g, 0, 400);
  // Label of the loop start stands on the bottom edge, 5 pixels left of its line.
  EXPECT_EQ(at(g, 95, 99), QColor(Qt::red));
  EXPECT_EQ(at(g, 95, 93), QColor(Qt::red));
  EXPECT_EQ(at(g, 95, 92), QColor(Qt::white));
  EXPECT_EQ(at(g, 94, 99), QColor(Qt::white));
}

TEST_F(ViewTest, MarkerOverlayWithoutDataOrGraphicsOrRange) {
  auto& loop = tevral::W1().smplloop;
  QImage g = target();
  drwLoopInGraphics(loop, &g, 0, 400);  // no data: nothing, range not remembered
  EXPECT_EQ(loop.atoposition, 0);
  load16(400, 1, [](int64_t, int64_t) { return 0; });
  drwLoopInGraphics(loop, nullptr, 0, 400);
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_EQ(loop.atoposition, 0);
  drwLoopInGraphics(loop, &g, 7, 7);  // empty range: nothing visible, fields refreshed
  EXPECT_EQ(loop.afromposition, 7);
  EXPECT_EQ(ed.text("edtSmplLength"), std::to_string(loop.looplength()));
  EXPECT_EQ(MarkerX(5, 7, 7, 400.0), std::numeric_limits<int64_t>::min());
}

TEST_F(ViewTest, MarkerXTruncatesScaleFirst) {
  // Whole file in view with the loop end at N: x is W for most N, W - 1 for some.
  EXPECT_EQ(MarkerX(400, 0, 400, 400.0), 400);
  EXPECT_EQ(MarkerX(97, 0, 97, 400.0), 399);
  EXPECT_EQ(MarkerX(161, 0, 161, 400.0), 399);
  EXPECT_EQ(MarkerX(-1, 0, 1000, 400.0), 0);  // less than a pixel left of the view
}

// ---------------------------------------------------------------- loop fields

TEST(LoopFields, FileSizeText) {
  const std::pair<int64_t, const char*> table[] = {
      {112, "112 Bytes"}, {2047, "2047 Bytes"}, {2048, "2.00 kBytes"},
      {1048576, "1024.00 kBytes"}, {3145728, "3.00 MBytes"}, {-5, "-5 Bytes"}};
  for (auto [b, t] : table) EXPECT_EQ(DisplayFileSize(b), t);
}

TEST_F(ViewTest, LoopFieldValuesAndSizeEstimate) {
  auto& loop = tevral::W1().smplloop;
  loop.initWithFilelength(100000);
  loop.loopstart(0);
  loop.loopend(44100);
  auto v = ComputeLoopFields(loop, 131, true, 1, 16);
  EXPECT_EQ(v.bytes, 88312);
  EXPECT_EQ(DisplayFileSize(v.bytes), "86.24 kBytes");

  loop.loopstart(5000);  // the cut never lies after the loop start
  loop.cutposition(1000);
  EXPECT_EQ(ComputeLoopFields(loop, 131, false, 2, 24).bytes, 594112);
  loop.cutposition(0);
  loop.loopend(60000);
  EXPECT_EQ(ComputeLoopFields(loop, 131, false, 2, 16).bytes, 400112);
  EXPECT_EQ(ComputeLoopFields(loop, 131, true, 2, 16).bytes, 240112);

  loop.initWithFilelength(400000);
  loop.loopstart(100000);
  loop.loopend(300000);
  v = ComputeLoopFields(loop, 131, false, 1, 16);
  EXPECT_EQ(v.leftFrom, 299869);
  EXPECT_EQ(v.leftTo, 300000);
  EXPECT_EQ(v.rightFrom, 100000);
  EXPECT_EQ(v.rightTo, 100131);
  EXPECT_EQ(v.start, "100000");
  EXPECT_EQ(v.end, "299999");
  EXPECT_EQ(v.length, "200000");

  loop.loopend(100050);  // a loop shorter than w: both halves the whole loop
  v = ComputeLoopFields(loop, 131, false, 1, 16);
  EXPECT_EQ(v.leftFrom, 100000);
  EXPECT_EQ(v.rightTo, 100050);

  loop.initWithFilelength(10000);
  loop.loopstart(3000);
  loop.loopend(4000);
  loop.fadelength(250);
  EXPECT_EQ(ComputeLoopFields(loop, 131, false, 1, 16).xfade, "25.00%");
  loop.loopend(3003);
  loop.fadelength(1);
  EXPECT_EQ(ComputeLoopFields(loop, 131, false, 1, 16).xfade, "33.33%");
}

TEST_F(ViewTest, DrawLoopPointsZoomFillsFieldsAndHalves) {
  load16(1000, 1, [](int64_t, int64_t) { return 0; });
  auto& loop = tevral::W1().smplloop;
  loop.loopstart(100);
  loop.loopend(600);
  int64_t width = 131, factor = 0;
  std::vector<std::array<int64_t, 3>> calls;
  loopZoomLink().loopzoomwidthsamplelength = &width;
  loopZoomLink().loopzoomheightfakt = &factor;
  loopZoomLink().displayZoomToEndWave = [&](int64_t a, int64_t b, int64_t f) { calls.push_back({a, b, f}); };
  loopZoomLink().displayZoomFromStart = [&](int64_t a, int64_t b, int64_t f) { calls.push_back({a, b, f}); };
  ed.values["chkTruncateAtEnd"] = true;
  drawlooppointszoom(loop);
  EXPECT_EQ(factor, 1);  // raised and kept
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::array<int64_t, 3>{469, 600, 1}));
  EXPECT_EQ(calls[1], (std::array<int64_t, 3>{100, 231, 1}));
  EXPECT_EQ(ed.text("edtSmplStart"), "100");
  EXPECT_EQ(ed.text("edtSmplEnd"), "599");
  EXPECT_EQ(ed.text("edtSmplLength"), "500");
  EXPECT_EQ(ed.text("txtFileSize"), "1312 Bytes");  // 600 frames of 16-bit mono + 112

  loop.SetActiveMouseParameter(4);  // cut grabbed: halves keep their pictures
  drawlooppointszoom(loop);
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
