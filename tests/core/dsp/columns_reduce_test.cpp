// Column reductions of the main view: the gather from the overview buffer,
// the raw pass with its preview blocks, lane rows and preview columns.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/dsp/columns_reduce.h"

namespace {

using wavedit::ColumnExtremes;
using wavedit::Lane;
using wavedit::LaneRow;

// Packs each value as two bytes, low byte first. Going through unsigned keeps the two's complement
// bits of a negative value, so -10 becomes F6 FF.
std::vector<uint8_t> pcm16(const std::vector<int>& v) {
  std::vector<uint8_t> d;
  for (int x : v) { d.push_back(uint8_t(x)); d.push_back(uint8_t(unsigned(x) >> 8)); }
  return d;
}

// ---------------------------------------------------------------- gather

TEST(GatherOverview, WholeMonoFileReadsEveryRecord) {
  // Four overview columns of 16-bit mono: (min, max) pairs, built for 4 columns.
  auto buf = pcm16({-10, 10, -20, 20, -30, 30, -40, 40});
  // The 16 buffer bytes stand for 1000 data bytes, so width 4 gets one (min, max) pair per column.
  // The result holds width + 1 columns, hence the size of 5.
  auto c = wavedit::GatherOverviewColumns(buf.data(), 16, 1000, 1, 16, 4.0, 0, 1000);
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c.fullScale, 32768);
  EXPECT_EQ(c.ch1Min[0], -10); EXPECT_EQ(c.ch1Max[0], 10);
  EXPECT_EQ(c.ch1Min[3], -40); EXPECT_EQ(c.ch1Max[3], 40);
  EXPECT_EQ(c.ch1Min[4], -40);  // tail repeats the last gathered column
  EXPECT_EQ(c.ch2Min, std::vector<int64_t>(5, 0));
}

TEST(GatherOverview, FromOffRecordBoundaryStartsAtNextRecord) {
  auto buf = pcm16({-10, 10, -20, 20, -30, 30, -40, 40});
  // fromByte 1/16 of the data maps to buffer byte 1, moved up to record 1 (value 10).
  auto c = wavedit::GatherOverviewColumns(buf.data(), 16, 1600, 1, 16, 0.0, 100, 1600);
  // Width 0 still gives one column, and everything gathered folds into it: records 1 to 7 span -40
  // to 40.
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c.ch1Min[0], -40);
  EXPECT_EQ(c.ch1Max[0], 40);
  // The end is mapped like the start: 400 * 16 / 1600 = 4. Record 1 fills bytes 2 and 3, while
  // record 2 would end at byte 6 and is left out.
  auto d = wavedit::GatherOverviewColumns(buf.data(), 16, 1600, 1, 16, 0.0, 100, 400);
  EXPECT_EQ(d.ch1Min[0], 10);  // only record 1 ends at or before buffer byte 4
  EXPECT_EQ(d.ch1Max[0], 10);
}

TEST(GatherOverview, EightBitStereoExtremesAndGapFill) {
  std::vector<uint8_t> buf = {0x00, 0xFF, 0x80, 0x80};  // one record pair: ch1 -128, ch2 127, then silence
  // Two records on width 6 lie three columns apart, so record 1 goes to column 1 * 6 / 2 = 3.
  auto c = wavedit::GatherOverviewColumns(buf.data(), 4, 4, 2, 8, 6.0, 0, 4);
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c.fullScale, 128);
  EXPECT_EQ(c.ch1Min[0], -128);
  EXPECT_EQ(c.ch2Max[0], 127);
  // Second record lands in column 3; columns 1 and 2 repeat column 0.
  EXPECT_EQ(c.ch1Min[1], -128);
  EXPECT_EQ(c.ch1Min[2], -128);
  EXPECT_EQ(c.ch1Min[3], 0);
}

TEST(GatherOverview, NothingToGatherLeavesZeros) {
  auto buf = pcm16({-10, 10});
  struct Case { int64_t bufSize, dataSize, from, to; double width; };
  const Case cases[] = {
      {4, 100, 50, 50, 10},                // from == to
      {4, 0, 0, 100, 10},                  // empty data with a non-empty buffer
      {4, 100, 200, 300, 10},              // beyond the end
      {4, 100, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), 10},
  };
  for (const auto& k : cases) {
    auto c = wavedit::GatherOverviewColumns(buf.data(), k.bufSize, k.dataSize, 1, 16, k.width, k.from, k.to);
    // The int64 limits must clamp to the data instead of overflowing while they are scaled to
    // buffer bytes. This case does read samples, so it skips the checks for an empty result.
    if (k.from == std::numeric_limits<int64_t>::min()) {
      EXPECT_EQ(c.ch1Min[0], -10);  // clamped to the whole buffer
      continue;
    }
    EXPECT_EQ(c.fullScale, 0);
    EXPECT_EQ(c.ch1Min, std::vector<int64_t>(c.size(), 0));
  }
}

// ---------------------------------------------------------------- raw pass

struct RawFixture : ::testing::Test {
  // The source holds plain pointers into these vectors. Assigning to one can move its storage, so
  // src has to be pointed at it again afterwards, and the vectors must outlive the reduction.
  std::vector<uint8_t> data, xfade, fadein;
  wavedit::RawSource src;
  void mono16(int frames, int base) {
    std::vector<int> v;
    for (int i = 0; i < frames; ++i) v.push_back(base + i);
    data = pcm16(v);
    src = {};
    src.data = data.data();
    src.dataSize = int64_t(data.size());
    src.channels = 1;
    src.bitDepth = 16;
  }
};

TEST_F(RawFixture, FewerFramesThanColumnsSpreadsAndFillsTail) {
  // 8-bit mono, frames 0..49 on width 200: frame n in column 4n.
  data.assign(50, 0);
  for (int i = 0; i < 50; ++i) data[size_t(i)] = uint8_t(128 + i + 1);
  src = {};
  src.data = data.data();
  src.dataSize = 50;
  src.channels = 1;
  src.bitDepth = 8;
  auto c = wavedit::ReduceRawColumns(src, 200.0, 0, 50);
  ASSERT_EQ(c.size(), 201u);
  EXPECT_EQ(c.fullScale, 128);
  // Frame 1 holds 2 and lands in column 1 * 200 / 50 = 4. Columns 5 to 7 have no frame of their
  // own and repeat it until frame 2 arrives in column 8.
  EXPECT_EQ(c.ch1Max[4], 2);
  EXPECT_EQ(c.ch1Max[5], 2);
  EXPECT_EQ(c.ch1Max[7], 2);
  EXPECT_EQ(c.ch1Max[196], 50);
  EXPECT_EQ(c.ch1Max[200], 50);
}

TEST_F(RawFixture, StereoFoldsTwoFramesPerColumn) {
  std::vector<int> v;
  for (int i = 0; i < 500; ++i) { v.push_back(i + 1); v.push_back(-(i + 1)); }
  data = pcm16(v);
  src = {};
  src.data = data.data();
  src.dataSize = int64_t(data.size());
  src.channels = 2;
  src.bitDepth = 16;
  // The range counts frames here, not bytes as in the gather: 400 frames on 200 columns make two
  // per column. Column 0 folds frames 100 and 101, which hold 101 and 102 on the left and their
  // negatives on the right.
  auto c = wavedit::ReduceRawColumns(src, 200.0, 100, 500);
  EXPECT_EQ(c.ch1Min[0], 101); EXPECT_EQ(c.ch1Max[0], 102);
  EXPECT_EQ(c.ch2Min[0], -102); EXPECT_EQ(c.ch2Max[0], -101);
  EXPECT_EQ(c.ch1Max[199], 500);
  EXPECT_EQ(c.ch1Max[200], 500);
}

TEST_F(RawFixture, CutFadeAndCrossfadeRegions) {
  mono16(100, 1000);  // frame n holds 1000 + n
  xfade = pcm16({-1, -2, -3, -4});  // loop end 80, crossfade 4: frames 76..79
  fadein = pcm16({7, 8});           // cut 10, fade-in end 12
  src.xfade = xfade.data(); src.xfadeSize = 8;
  src.fadein = fadein.data(); src.fadeinSize = 4;
  // Both regions are half open: the crossfade covers 80 - 4 = 76 up to 79, the fade-in 10 and 11.
  // Each block is read from its own start, so frame 76 shows entry 0 of xfade.
  src.loopend = 80; src.fadelength = 4; src.cutposition = 10; src.cutfadeposition = 12;
  src.displayxfade = true;
  auto c = wavedit::ReduceRawColumns(src, 100.0, 0, 100);  // one frame per column
  EXPECT_EQ(c.ch1Max[9], 0);     // before the cut: silence
  EXPECT_EQ(c.ch1Max[10], 7);    // fade-in block
  EXPECT_EQ(c.ch1Max[11], 8);
  EXPECT_EQ(c.ch1Max[12], 1012); // data again
  EXPECT_EQ(c.ch1Max[75], 1075);
  EXPECT_EQ(c.ch1Max[76], -1);   // crossfade block
  EXPECT_EQ(c.ch1Max[79], -4);
  EXPECT_EQ(c.ch1Max[80], 1080); // the loop end itself is data

  src.displayxfade = false;  // preview off: data in the crossfade region, fade-in still shown
  auto off = wavedit::ReduceRawColumns(src, 100.0, 0, 100);
  EXPECT_EQ(off.ch1Max[76], 1076);
  EXPECT_EQ(off.ch1Max[10], 7);
}

TEST_F(RawFixture, StaleOrEmptyPreviewBlocksAreNeverOverrun) {
  mono16(100, 1000);
  xfade = pcm16({-1});   // one frame where the region wants 40
  fadein = {};
  src.xfade = xfade.data(); src.xfadeSize = 2;
  src.fadein = nullptr; src.fadeinSize = 0;
  // The crossfade region starts at 80 - 40 = 40, so frame 50 would be entry 10 of a block that has
  // one entry. The data is shown there instead.
  src.loopend = 80; src.fadelength = 40; src.cutposition = 0; src.cutfadeposition = 30;
  src.displayxfade = true;
  auto c = wavedit::ReduceRawColumns(src, 100.0, 0, 100);
  EXPECT_EQ(c.ch1Max[50], 1050);  // stale crossfade: the data
  EXPECT_EQ(c.ch1Max[5], 1005);   // empty fade-in block: the data
}

TEST_F(RawFixture, DegenerateRangesAndHostileValues) {
  mono16(10, 1);
  const int64_t big = std::numeric_limits<int64_t>::max();
  const int64_t small = std::numeric_limits<int64_t>::min();
  struct Case { int64_t from, to; double width; bool empty; };
  const Case cases[] = {
      {5, 5, 100, true}, {7, 3, 100, true}, {small, big, 100, false},
      {-4, 4, 100, false}, {0, 10, std::nan(""), false}, {0, 10, -3, false}, {0, 10, 1e300, false},
  };
  for (const auto& k : cases) {
    // Computed directly, loopend - fadelength would be the largest minus the smallest int64, and
    // signed overflow is undefined behaviour. The reduction has to limit such positions before it
    // does arithmetic with them.
    src.loopend = big; src.fadelength = small; src.cutposition = small; src.cutfadeposition = big;
    auto c = wavedit::ReduceRawColumns(src, k.width, k.from, k.to);
    EXPECT_LE(int64_t(c.size()), wavedit::kMaxColumns + 1);
    if (k.empty) {
      EXPECT_EQ(c.fullScale, 0);
    }
  }
  src.loopend = 0; src.fadelength = 0; src.cutposition = 0; src.cutfadeposition = 0;
  auto neg = wavedit::ReduceRawColumns(src, 8.0, -4, 4);  // starts at frame 0
  EXPECT_EQ(neg.ch1Max[0], 1);
}

TEST_F(RawFixture, FourChannelsFoldTheRest) {
  std::vector<int> v = {1, 2, 30, -40, 5, 6, -70, 80};
  data = pcm16(v);
  src = {};
  src.data = data.data(); src.dataSize = 16; src.channels = 4; src.bitDepth = 16;
  // Width 0 folds both frames into column 0. Channels 3 and 4 share one pair of extremes: 30, -40,
  // -70 and 80 give -70 and 80.
  auto c = wavedit::ReduceRawColumns(src, 0.0, 0, 2);
  EXPECT_EQ(c.restMin[0], -70);
  EXPECT_EQ(c.restMax[0], 80);
  EXPECT_EQ(c.ch2Max[0], 6);
}

// ---------------------------------------------------------------- lanes

TEST(LaneRow, RowsAtZoomOne) {
  // Rows count downward, so the largest sample sits at the top. Fractions are dropped: at height
  // 101 silence would sit at 50.5 and gives 50, and in the lower lane 75.75 gives 75.
  struct Case { Lane lane; int64_t v; double H; int64_t row; };
  const Case cases[] = {
      {Lane::Full, 32767, 100, 0},  {Lane::Full, -32768, 100, 100}, {Lane::Full, 0, 100, 50},
      {Lane::Upper, 32767, 100, 0}, {Lane::Upper, -32768, 100, 50}, {Lane::Upper, 0, 100, 25},
      {Lane::Lower, 32767, 100, 50}, {Lane::Lower, -32768, 100, 100}, {Lane::Lower, 0, 100, 75},
      {Lane::Full, 0, 101, 50}, {Lane::Upper, 0, 101, 25}, {Lane::Lower, 0, 101, 75},
      {Lane::Full, 0, 274, 137}, {Lane::Full, 0, 275, 137},
  };
  for (const auto& k : cases) EXPECT_EQ(LaneRow(k.lane, k.v, 32768, 1.0, k.H), k.row) << k.v << " H" << k.H;
  EXPECT_EQ(LaneRow(Lane::Full, 127, 128, 1.0, 274), 1);
}

TEST(LaneRow, ZoomTwoRunsPastEdgesButStereoLanesStopAtMiddle) {
  // 50 - 2 * 50 * 32767 / 32768 is about -49.997, cut toward zero to -49; rounding down would give
  // -50.
  EXPECT_EQ(LaneRow(Lane::Full, 32767, 32768, 2.0, 100), -49);
  EXPECT_EQ(LaneRow(Lane::Full, -32768, 32768, 2.0, 100), 150);
  // Without a limit this sample would land on 25 + 2 * 25 = 75, inside the other channel's lane,
  // so it is held at the middle row, 50. The next check is the mirror case.
  EXPECT_EQ(LaneRow(Lane::Upper, -32768, 32768, 2.0, 100), 50);
  EXPECT_EQ(LaneRow(Lane::Lower, 32767, 32768, 2.0, 100), 50);
}

TEST(LaneRow, DegenerateInputsGiveFiniteRows) {
  EXPECT_EQ(LaneRow(Lane::Full, 0, 0, 1.0, 100), 50);  // nothing read
  EXPECT_EQ(LaneRow(Lane::Upper, 5, 0, 1.0, 100), 25);
  const double inf = std::numeric_limits<double>::infinity();
  for (double z : {1e300, inf, -inf, std::nan("")}) {
    for (Lane l : {Lane::Full, Lane::Upper, Lane::Lower}) {
      // Converting an infinite, NaN or oversized double to int64 is undefined, so the row has to
      // be limited while it is still a double. The bounds checked below also fit 32-bit
      // coordinates.
      int64_t r = LaneRow(l, 8388607, 8388608, z, 274);
      EXPECT_GT(r, -(int64_t(1) << 27));
      EXPECT_LT(r, int64_t(1) << 28);
    }
  }
  EXPECT_EQ(LaneRow(Lane::Full, 1, 128, 1.0, std::nan("")), 0);
}

// ---------------------------------------------------------------- previews

TEST(PreviewColumns, FromLoopModelRange) {
  sampleLoop l;
  l.initWithFilelength(1000);
  l.loopstart(100);
  l.loopend(800);
  l.fadelength(100);
  l.cutposition(50);
  l.cutfadeposition(150);
  tevral::ViewGraphics g{100.0, 50.0, {}};
  // Without a visible range there is no scale to map by, so the cut gets the no-pixel marker. The
  // crossfade start is 0 here, which differs from the -1 of a preview that is switched off.
  auto none = wavedit::OverviewPreviewColumns(l, g, true);  // no range yet
  EXPECT_EQ(none.cutCol, tevral::kNoPixel);
  EXPECT_EQ(none.xfadeStartCol, 0);
  l.afromposition = 0;
  l.atoposition = 1000;
  auto on = wavedit::OverviewPreviewColumns(l, g, true);
  // 1000 frames on width 100 make ten frames per column: 800 / 10 = 80, and the crossfade starts
  // at (800 - 100) / 10 = 70.
  EXPECT_EQ(on.loopEndCol, 80);
  EXPECT_EQ(on.xfadeStartCol, 70);
  EXPECT_EQ(on.cutCol, 5);
  EXPECT_EQ(on.fadeEndCol, l.cutfadeposition() / 10);  // whatever the model clamped it to
  auto off = wavedit::OverviewPreviewColumns(l, g, false);
  EXPECT_EQ(off.xfadeStartCol, -1);
  EXPECT_EQ(off.loopEndCol, -1);
}

TEST(PreviewColumns, HandOffTests) {
  struct Case { int64_t a, b; bool drawn; };
  const Case cases[] = {{-40, 10, true}, {-40, -5, false}, {380, 420, true},
                        {401, 450, false}, {-40, 400, true}, {-40, 450, true}};
  // What counts is overlap with the view, not a visible end: -40 to 450 has both ends outside
  // width 400 and is still drawn.
  for (const auto& k : cases) EXPECT_EQ(wavedit::PreviewInView(k.a, k.b, 400.0), k.drawn) << k.a << ".." << k.b;
  wavedit::PreviewColumns pc{0, 30, 40, 60};
  for (int64_t n : {1, 30, 40, 60}) EXPECT_TRUE(wavedit::StepLeftToPreview(pc, n)) << n;
  // Columns 31 and 39 lie in the gap between the two pairs and 61 just past the second, while the
  // edges 30, 40 and 60 themselves count.
  for (int64_t n : {31, 39, 61}) EXPECT_FALSE(wavedit::StepLeftToPreview(pc, n)) << n;
}

}  // namespace
