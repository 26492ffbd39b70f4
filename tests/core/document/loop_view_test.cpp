// Frames and pixels of the waveform picture, and which marker a press grabs.

#include "loop_fixture.h"

using namespace looptest;
using tevral::kNoPixel;
using tevral::ViewGraphics;

TEST_F(LoopTest, FramePixelConversions) {
  sampleLoop l;
  l.initWithFilelength(100000);
  // 44100 frames on 400 pixels are 110.25 frames per pixel: frame 22050 falls on pixel 200, and
  // pixel 1 is frame 110 after the fraction is cut.
  l.afromposition = 0;
  l.atoposition = 44100;
  ViewGraphics g{400.0, 100.0, {}};
  l.loopstart(22050);
  EXPECT_EQ(l.loopstart(g), 200);
  EXPECT_EQ(l.pixelToFrame(g, 200), 22050);
  EXPECT_EQ(l.pixelToFrame(g, 1), 110);

  // Now 10000 frames on 400 pixels make 25 frames per pixel, with an origin that is not zero.
  // Pixel -1 gives 1000 - 25 = 975, while lengths ignore the origin: 250 / 25 = 10.
  l.afromposition = 1000;
  l.atoposition = 11000;
  EXPECT_EQ(l.frameToPixel(g, 990), 0);  // -0.4 cut toward zero
  EXPECT_EQ(l.pixelToFrame(g, -1), 975);
  EXPECT_EQ(l.lengthToPixels(g, 250), 10);
  EXPECT_EQ(l.pixelsToLength(g, 10), 250);

  // Empty range: every pixel is the range's frame, every frame no pixel at all.
  l.afromposition = l.atoposition = 500;
  EXPECT_EQ(l.pixelToFrame(g, 123), 500);
  EXPECT_EQ(l.pixelsToLength(g, 123), 0);
  EXPECT_EQ(l.loopstart(g), kNoPixel);
  EXPECT_EQ(l.loopend(g), kNoPixel);
  EXPECT_EQ(l.fadelength(g), kNoPixel);
  EXPECT_EQ(l.cutposition(g), kNoPixel);
  EXPECT_EQ(l.zeitcursor(g), kNoPixel);

  // Ranges and widths that overflow a plain computation stay defined.
  l.afromposition = std::numeric_limits<int64_t>::min();
  l.atoposition = std::numeric_limits<int64_t>::max();
  // The width of this range does not fit a signed 64-bit integer. Frame 0 lies in its middle,
  // hence pixel 200 of 400.
  EXPECT_EQ(l.frameToPixel(g, 0), 200);
  l.afromposition = 0;
  l.atoposition = 1;
  // With one frame across 400 pixels the true result is 400 times the largest integer, so it stays
  // at that limit.
  EXPECT_EQ(l.frameToPixel(g, std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max());
  // A picture without width has no frames per pixel to compute, and the start of the range is
  // returned.
  EXPECT_EQ(l.pixelToFrame(ViewGraphics{0.0, 0.0, {}}, 77), 0);
}

namespace {
// The wanted number is the active mouse parameter after a press: 1 loop start, 2 loop end, 3
// crossfade start, 4 cut, 5 fade-in end, and 0 for nothing.
struct HitCase {
  bool autosearch;
  int64_t x, y;
  int64_t want;
};
}  // namespace

TEST_F(LoopTest, PressGrabsTheMarkerOfItsBand) {
  // One pixel per frame; loop 300..700, crossfade 100 (P3 600), cut 100, fade-in end 200.
  // Picture heights A = 11, B = 11, K = 9; H = 200.
  const ViewGraphics g{1000.0, 200.0, {11, 11, 9}};
  // Normally a marker is caught up to 4 pixels away: 296 and 304 grab the loop start at 300, 295
  // and 305 do not. With autosearch the loop start, loop end and crossfade start reach 9 pixels,
  // so 291 grabs and 290 does not, while the cut keeps its 4. The height matters too: at y 105 the
  // crossfade start is caught but the loop start is not.
  const HitCase cases[] = {
      {false, 300, 5, 1},  {false, 296, 5, 1},  {false, 295, 5, 0},  {false, 304, 5, 1},
      {false, 305, 5, 0},  {false, 700, 5, 2},  {false, 600, 5, 3},  {false, 100, 5, 4},
      {false, 200, 5, 5},  {false, 300, 0, 0},  {false, 300, 10, 1}, {false, 300, 11, 0},
      {false, 300, 195, 1}, {false, 700, 190, 2}, {false, 600, 105, 3}, {false, 300, 105, 0},
      {false, 100, 15, 4}, {false, 300, 15, 0}, {false, 200, 115, 5}, {false, 600, 115, 0}, {true, 200, 115, 0},
      {true, 291, 15, 1},  {true, 290, 15, 0},  {true, 304, 15, 1},  {true, 709, 15, 2},
      {true, 591, 92, 3},  {true, 609, 120, 3}, {true, 95, 15, 0},   {true, 96, 15, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "auto " << c.autosearch << " x " << c.x << " y " << c.y);
    auto& l = loop();
    // loop() is the same object in every pass, so all markers are set again before each press.
    l.initWithFilelength(1000);
    l.loopend(700);
    l.loopstart(300);
    l.fadelength(100);
    l.cutfadeposition(200);
    l.cutposition(100);
    l.afromposition = 0;
    l.atoposition = 1000;
    ed.values["btnCTRLSHIFT"] = c.autosearch;
    // Hovering is asked first and must agree with the press that follows: the cursor changes
    // exactly where a marker would be grabbed.
    EXPECT_EQ(l.MouseMoveSetsCursor(g, c.x, c.y), c.want != 0);
    l.MouseClickSetsParameter(g, c.x, c.y);
    EXPECT_EQ(l.GetActiveMouseParameter(), c.want);
  }
}

TEST_F(LoopTest, PressSwitchesLoopOnAndAutosearchReleasesLock) {
  const ViewGraphics g{1000.0, 200.0, {11, 11, 9}};
  auto& l = loop();
  l.initWithFilelength(1000);
  l.loopend(700);
  l.loopstart(300);
  // Cut and fade-in end share frame 100, and a press at this height has to pick the cut.
  l.cutfadeposition(100);
  l.cutposition(100);
  l.afromposition = 0;
  l.atoposition = 1000;

  l.MouseClickSetsParameter(g, 100, 15);  // cut handle: loop state untouched
  EXPECT_EQ(l.GetActiveMouseParameter(), 4);
  EXPECT_FALSE(ed.value("btnLoopOnOff"));
  EXPECT_FALSE(tevral::W1().wasveraendert);

  l.MouseClickSetsParameter(g, 500, 50);  // nothing grabbed still switches the loop on
  EXPECT_EQ(l.GetActiveMouseParameter(), 0);
  EXPECT_TRUE(ed.value("btnLoopOnOff"));
  EXPECT_TRUE(tevral::W1().wasveraendert);

  // The lock lives in the loop model and in the editor's check box, and the end field depends on
  // it as well. The press has to bring all three in line, even where it grabs no marker.
  ed.values["btnCTRLSHIFT"] = true;
  ed.values["smplLockLength"] = true;
  l.locklength = true;
  EXPECT_FALSE(l.MouseMoveSetsCursor(g, 500, 50));
  EXPECT_TRUE(l.locklength);  // hovering releases nothing
  l.MouseClickSetsParameter(g, 500, 50);
  EXPECT_FALSE(l.locklength);
  EXPECT_FALSE(ed.value("smplLockLength"));
  EXPECT_TRUE(ed.enabled("edtSmplEnd"));
}

TEST_F(LoopTest, EmptyViewRangeOnlyTheCrossfadeStartCanBeGrabbed) {
  const ViewGraphics g{1000.0, 200.0, {11, 11, 9}};
  auto& l = loop();
  l.initWithFilelength(1000);
  l.loopend(700);
  l.loopstart(300);
  // No drawing yet: range 0..0, every marker pixel is kNoPixel and P3 is 0.
  const std::pair<int64_t, int64_t> xs[] = {{-5, 0}, {-4, 3}, {0, 3}, {4, 3}, {5, 0},
                                            {std::numeric_limits<int64_t>::min(), 0},
                                            {std::numeric_limits<int64_t>::max(), 0}};
  // The reach of 4 pixels around P3 at 0 holds here too. The two extreme positions make sure that
  // the distance to a marker cannot wrap around and look close.
  for (auto [x, want] : xs) {
    l.MouseClickSetsParameter(g, x, 5);
    EXPECT_EQ(l.GetActiveMouseParameter(), want) << x;
  }
  l.SetActiveMouseParameter(3);
  // With an empty range a pixel has no length in frames, so the drag leaves the crossfade at zero.
  l.MouseMoveParameter(g, 2, 5);
  EXPECT_EQ(l.fadelength(), 0);
}

TEST_F(LoopTest, DragStepsMoveTheGrabbedMarker) {
  const ViewGraphics g{1000.0, 200.0, {11, 11, 9}};
  auto& l = loop();
  l.initWithFilelength(1000);
  l.loopend(700);
  l.loopstart(300);
  l.afromposition = 0;
  l.atoposition = 1000;

  l.SetActiveMouseParameter(2);
  l.MouseMoveParameter(g, 997, 0);  // W - 3: passed as it is
  EXPECT_EQ(l.loopend(), 997);
  l.MouseMoveParameter(g, 998, 0);  // beyond: one pixel more, reaching the data end
  EXPECT_EQ(l.loopend(), 999);
  // The extra pixel must not be added to the largest integer in a way that wraps. The end stops at
  // the data length of 1000.
  l.MouseMoveParameter(g, std::numeric_limits<int64_t>::max(), 0);
  EXPECT_EQ(l.loopend(), 1000);

  l.locklength = true;
  // The loop is switched off by hand so that the drag can be seen to switch it on again.
  ed.values["btnLoopOnOff"] = false;
  l.MouseMoveParameter(g, 500, 0);  // locked end: nothing moves, the loop still goes on
  EXPECT_EQ(l.loopend(), 1000);
  EXPECT_TRUE(ed.value("btnLoopOnOff"));
  // Without this the next drag of the loop start would carry the end along.
  l.locklength = false;

  l.SetActiveMouseParameter(1);
  l.MouseMoveParameter(g, 450, 0);
  EXPECT_EQ(l.loopstart(), 450);

  l.SetActiveMouseParameter(3);
  // The crossfade is measured back from the loop end: 1000 - 900 = 100. Right of the end the
  // difference would be negative, and the length becomes 0.
  l.MouseMoveParameter(g, 900, 0);
  EXPECT_EQ(l.fadelength(), 100);
  l.MouseMoveParameter(g, 1200, 0);  // right of the loop end
  EXPECT_EQ(l.fadelength(), 0);

  l.SetActiveMouseParameter(5);
  l.MouseMoveParameter(g, 200, 0);
  EXPECT_EQ(l.cutfadeposition(), 200);
  l.SetActiveMouseParameter(4);
  l.MouseMoveParameter(g, -50, 0);
  EXPECT_EQ(l.cutposition(), 0);
  // This drags the cut past the fade-in end, which stands at 200. The closing limit check covers
  // that pair as well.
  l.MouseMoveParameter(g, 300, 0);
  EXPECT_EQ(l.cutposition(), 300);

  // 7 stands for no marker, and a drag with such a number resets the active parameter to 0.
  l.SetActiveMouseParameter(7);
  l.MouseMoveParameter(g, 10, 0);
  EXPECT_EQ(l.GetActiveMouseParameter(), 0);
  expectLimits(l);
}
