// Reductions of the loop zoom halves and of the crossfade and fade-in regions,
// and the stretches the search-range grid covers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/document/wavedit.h"
#include "core/dsp/zoom_columns.h"

namespace {

using wavedit::ColumnExtremes;
using wavedit::ReducePreviewRegion;
using wavedit::ReduceZoomColumns;

using Bytes = std::vector<uint8_t>;

// Interleaved PCM of one depth from per-sample values.
Bytes pcm(int depth, const std::vector<int64_t>& v) {
  Bytes d;
  for (int64_t x : v) {
    const size_t at = d.size();
    d.resize(at + size_t(depth / 8));
    wavedit::codec::writeByDepth(d.data() + at, depth, x);
  }
  return d;
}

// Mono samples 1, 2, 3, ...: the value of a column tells which frames it holds.
std::vector<int64_t> ramp(int64_t n, int64_t first = 1) {
  std::vector<int64_t> v;
  for (int64_t i = 0; i < n; ++i) v.push_back(first + i);
  return v;
}

bool sameColumn(const ColumnExtremes& c, size_t a, size_t b) {
  return c.ch1Min[a] == c.ch1Min[b] && c.ch1Max[a] == c.ch1Max[b] && c.ch2Min[a] == c.ch2Min[b] &&
         c.ch2Max[a] == c.ch2Max[b];
}

ColumnExtremes zoom(const Bytes& d, int64_t channels, int depth, double width, int64_t from, int64_t to) {
  return ReduceZoomColumns(d.data(), int64_t(d.size()), channels, depth, width, from, to);
}

// ------------------------------------------------------------ zoom halves

TEST(ZoomColumns, MoreFramesThanColumnsFoldTwoIntoSome) {
  // 131 frames (the width slider's starting value) into a half 110 wide.
  const Bytes d = pcm(16, ramp(131));
  const ColumnExtremes c = zoom(d, 1, 16, 110, 0, 131);
  ASSERT_EQ(c.size(), 111u);
  EXPECT_EQ(c.ch1Min[0], 1);  // frames 0 and 1
  EXPECT_EQ(c.ch1Max[0], 2);
  EXPECT_EQ(c.ch1Max[109], 131);  // frame 130
  int doubles = 0;
  for (size_t i = 0; i < 110; ++i) doubles += c.ch1Min[i] != c.ch1Max[i];
  EXPECT_EQ(doubles, 21);
  EXPECT_TRUE(sameColumn(c, 110, 109));
  EXPECT_EQ(c.fullScale, 32768);
}

TEST(ZoomColumns, FewerFramesThanColumnsAreHeldNotInterpolated) {
  const Bytes d = pcm(16, ramp(10));
  const ColumnExtremes c = zoom(d, 1, 16, 110, 0, 10);
  for (int64_t j = 0; j < 10; ++j) {
    const size_t col = size_t(j * 11);
    EXPECT_EQ(c.ch1Min[col], j + 1) << "frame " << j;
    for (size_t k = col + 1; k < col + 11; ++k) EXPECT_TRUE(sameColumn(c, k, col)) << k;
  }
  EXPECT_TRUE(sameColumn(c, 110, 99));
}

TEST(ZoomColumns, ColumnComesFromThePrecomputedRatio) {
  // 50 frames of 24-bit: frame 25 lands in column 54 (75 * (110 / 150) is just
  // below 55), and column 55 holds it.
  const Bytes d = pcm(24, ramp(50));
  const ColumnExtremes c = zoom(d, 1, 24, 110, 0, 50);
  EXPECT_EQ(c.ch1Min[54], 26);
  EXPECT_EQ(c.ch1Max[54], 26);
  EXPECT_EQ(c.ch1Min[55], 26);
  EXPECT_EQ(c.fullScale, 8388608);
}

TEST(ZoomColumns, DecodesEveryWidth) {
  struct Case {
    int depth;
    Bytes bytes;
    int64_t value;
    int64_t fullScale;
  };
  const Case cases[] = {
      {8, {0}, -128, 128},           {8, {255}, 127, 128},
      {8, {129}, 1, 128},            {16, {0x00, 0x80}, -32768, 32768},
      {16, {0xFF, 0x7F}, 32767, 32768}, {24, {0x00, 0x00, 0x80}, -8388608, 8388608},
      {24, {0xFF, 0xFF, 0x7F}, 8388607, 8388608}, {24, {0xFF, 0xFF, 0xFF}, -1, 8388608},
  };
  for (const Case& k : cases) {
    const ColumnExtremes c = zoom(k.bytes, 1, k.depth, 1, 0, 1);
    EXPECT_EQ(c.ch1Min[0], k.value) << k.depth;
    EXPECT_EQ(c.ch1Max[0], k.value) << k.depth;
    EXPECT_EQ(c.fullScale, k.fullScale);
  }
}

TEST(ZoomColumns, ZeroCountsAsUnsetAtEverySample) {
  struct Case {
    std::vector<int64_t> samples;
    int64_t mn, mx;
  };
  const Case cases[] = {
      {{0, 5}, 5, 5}, {{5, 0, 3}, 3, 5}, {{3, 0, 7}, 7, 7}, {{-4, 0, -2}, -4, -2}, {{0, 0}, 0, 0},
  };
  for (const Case& k : cases) {
    const Bytes d = pcm(16, k.samples);
    const int64_t n = int64_t(k.samples.size());
    const ColumnExtremes c = zoom(d, 1, 16, 1, 0, n);  // every frame in column 0
    EXPECT_EQ(c.ch1Min[0], k.mn);
    EXPECT_EQ(c.ch1Max[0], k.mx);
  }
}

TEST(ZoomColumns, ChannelTwoAndFurtherChannels) {
  // Stereo frames (10, -10), (20, -20); a three-channel copy with a loud third.
  const Bytes stereo = pcm(16, {10, -10, 20, -20});
  const Bytes three = pcm(16, {10, -10, 30000, 20, -20, -30000});
  const ColumnExtremes a = zoom(stereo, 2, 16, 1, 0, 2);
  const ColumnExtremes b = zoom(three, 3, 16, 1, 0, 2);
  EXPECT_EQ(a.ch1Min[0], 10);
  EXPECT_EQ(a.ch1Max[0], 20);
  EXPECT_EQ(a.ch2Min[0], -20);
  EXPECT_EQ(a.ch2Max[0], -10);
  EXPECT_EQ(a.ch1Min, b.ch1Min);
  EXPECT_EQ(a.ch1Max, b.ch1Max);
  EXPECT_EQ(a.ch2Min, b.ch2Min);
  EXPECT_EQ(a.ch2Max, b.ch2Max);
  EXPECT_EQ(b.restMin[0], 0);

  const ColumnExtremes mono = zoom(pcm(16, {7, 8}), 1, 16, 4, 0, 2);
  for (size_t i = 0; i < mono.size(); ++i) EXPECT_EQ(mono.ch2Min[i] | mono.ch2Max[i], 0);
}

TEST(ZoomColumns, WindowIsCutToTheDataAndStretched) {
  // 4 whole frames and a stray byte.
  Bytes d = pcm(16, {1, 2, 3, 4});
  d.push_back(0x7F);
  // Past the end: frames 2 and 3 only (the stray byte widens the byte span
  // but is never read), spread over the columns of width 4.
  const ColumnExtremes past = zoom(d, 1, 16, 4, 2, 100);
  EXPECT_EQ(past.ch1Min[0], 3);
  EXPECT_EQ(past.ch1Min[1], 4);
  EXPECT_TRUE(sameColumn(past, 4, 1));
  // A negative start reads from frame 0.
  const ColumnExtremes before = zoom(d, 1, 16, 4, -3, 2);
  EXPECT_EQ(before.ch1Min[0], 1);
  EXPECT_EQ(before.ch1Min[2], 2);
}

TEST(ZoomColumns, NoWholeFrameReducesNothing) {
  const Bytes d = pcm(16, ramp(8));
  struct Case {
    const char* what;
    const uint8_t* data;
    int64_t size, channels;
    int depth;
    double width;
    int64_t from, to;
    size_t columns;
  };
  const Case cases[] = {
      {"inverted", d.data(), 16, 1, 16, 10, 5, 3, 11},
      {"empty", d.data(), 16, 1, 16, 10, 4, 4, 11},
      {"beyond the data", d.data(), 16, 1, 16, 10, 8, 20, 11},
      {"half a frame", d.data(), 1, 1, 16, 10, 0, 1, 11},
      {"no data", nullptr, 16, 1, 16, 10, 0, 8, 11},
      {"no channel", d.data(), 16, 0, 16, 10, 0, 8, 11},
      {"unknown depth", d.data(), 16, 1, 12, 10, 0, 8, 11},
      {"huge frames", d.data(), 16, 1, 16, 10, std::numeric_limits<int64_t>::min(),
       std::numeric_limits<int64_t>::max(), 11},
  };
  for (const Case& k : cases) {
    const ColumnExtremes c = ReduceZoomColumns(k.data, k.size, k.channels, k.depth, k.width, k.from, k.to);
    ASSERT_EQ(c.size(), k.columns) << k.what;
    if (std::string(k.what) == "huge frames") {
      EXPECT_EQ(c.ch1Min[0], 1) << "the whole data, stretched";
      continue;
    }
    for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c.ch1Min[i] | c.ch1Max[i], 0) << k.what;
    EXPECT_EQ(c.fullScale, 0) << k.what;
  }
  // A width that is no positive number leaves one column, which takes every frame.
  for (double w : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    const ColumnExtremes c = zoom(d, 1, 16, w, 0, 8);
    ASSERT_EQ(c.size(), 1u) << w;
    EXPECT_EQ(c.ch1Min[0], 1) << w;
    EXPECT_EQ(c.ch1Max[0], 8) << w;
  }
}

// ------------------------------------------------------------ preview regions

wavedit::PreviewRegionInput region(const Bytes& block, int64_t channels, int depth, double width, int64_t viewFrom,
                                   int64_t viewTo, int64_t first, int64_t last, int64_t startCol, int64_t endCol) {
  wavedit::PreviewRegionInput in;
  in.block = block.data();
  in.blockSize = int64_t(block.size());
  in.channels = channels;
  in.bitDepth = depth;
  in.width = width;
  in.viewFrom = viewFrom;
  in.viewTo = viewTo;
  in.regionFirst = first;
  in.regionLast = last;
  in.startCol = startCol;
  in.endCol = endCol;
  return in;
}

TEST(PreviewRegion, RegionInsideTheViewAndClosingFill) {
  // One column per frame; the region is frames 40..59, block values 1..20.
  const Bytes block = pcm(16, ramp(20));
  const auto r = ReducePreviewRegion(region(block, 1, 16, 100, 0, 100, 40, 59, 40, 60));
  ASSERT_TRUE(r.draw);
  EXPECT_EQ(r.first, 40);
  EXPECT_EQ(r.last, 60);
  EXPECT_EQ(r.cols.ch1Min[40], 1);
  EXPECT_EQ(r.cols.ch1Max[59], 20);
  EXPECT_TRUE(sameColumn(r.cols, 60, 59));  // held up to the region's end column
  EXPECT_EQ(r.cols.ch1Min[61], 0);          // nothing past it
  EXPECT_EQ(r.cols.ch1Min[39], 0);          // nothing before the first walked frame
  EXPECT_EQ(r.cols.fullScale, 32768);
}

TEST(PreviewRegion, FrameAtTheViewEndStaysInsideTheLastColumn) {
  // Width 400 over 97 frames of 16-bit mono: the frame at the right edge
  // lands in column 399, not 400.
  const Bytes block = pcm(16, ramp(98));
  const auto r = ReducePreviewRegion(region(block, 1, 16, 400, 0, 97, 0, 97, 0, 399));
  ASSERT_TRUE(r.draw);
  EXPECT_EQ(r.cols.ch1Max[399], 98);
  EXPECT_EQ(r.cols.ch1Min[400], 0);
}

TEST(PreviewRegion, RegionStartingBeforeTheViewIsReadFromTheViewsFirstFrame) {
  // View 10..20 on 10 columns; region frames 5..14 (block values 1..10).
  const Bytes block = pcm(16, ramp(10));
  const auto r = ReducePreviewRegion(region(block, 1, 16, 10, 10, 20, 5, 14, -5, 5));
  ASSERT_TRUE(r.draw);
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.cols.ch1Min[0], 6);  // frame 10 is block frame 5
  EXPECT_EQ(r.cols.ch1Min[4], 10);
  EXPECT_TRUE(sameColumn(r.cols, 5, 4));
}

TEST(PreviewRegion, ExtremesGapsAndStereo) {
  // 8-bit stereo, view 0..4 on 8 columns: the frames land in columns 0, 2,
  // 4 and 6 and the columns between hold the one to their left.
  const Bytes block = pcm(8, {4, -5, 0, 0, 2, -3, 9, 9});
  const auto r = ReducePreviewRegion(region(block, 2, 8, 8, 0, 4, 0, 3, 0, 8));
  ASSERT_TRUE(r.draw);
  EXPECT_EQ(r.cols.ch1Min[0], 4);
  EXPECT_EQ(r.cols.ch2Min[0], -5);
  EXPECT_TRUE(sameColumn(r.cols, 1, 0));  // the gap holds column 0
  EXPECT_EQ(r.cols.ch1Min[2], 0);         // a frame of silence
  EXPECT_EQ(r.cols.ch1Min[4], 2);
  EXPECT_EQ(r.cols.ch2Max[4], -3);
  EXPECT_EQ(r.cols.fullScale, 128);

  // Several frames in one column: 4, 0, 2 gives 2..4; -5, 0, -3 gives -5..-3.
  const Bytes many = pcm(16, {4, -5, 0, 0, 2, -3});
  const auto f = ReducePreviewRegion(region(many, 2, 16, 1, 0, 3, 0, 2, 0, 1));
  EXPECT_EQ(f.cols.ch1Min[0], 2);
  EXPECT_EQ(f.cols.ch1Max[0], 4);
  EXPECT_EQ(f.cols.ch2Min[0], -5);
  EXPECT_EQ(f.cols.ch2Max[0], -3);
  // 8-bit bytes 128 (0) then 133 (5).
  const Bytes bytes8{128, 133};
  const auto e = ReducePreviewRegion(region(bytes8, 1, 8, 1, 0, 2, 0, 1, 0, 1));
  EXPECT_EQ(e.cols.ch1Min[0], 5);
  EXPECT_EQ(e.cols.ch1Max[0], 5);
}

TEST(PreviewRegion, ShortBlockIsNeverReadPastItsEnd) {
  // A block computed for a 5-frame region while the region is now 20 frames:
  // the walk stops at the block's end and the rest of the region holds.
  const Bytes block = pcm(24, ramp(5));
  const auto r = ReducePreviewRegion(region(block, 1, 24, 40, 0, 40, 10, 29, 10, 30));
  ASSERT_TRUE(r.draw);
  EXPECT_EQ(r.cols.ch1Max[14], 5);
  EXPECT_TRUE(sameColumn(r.cols, 30, 14));
}

TEST(PreviewRegion, NothingToDraw) {
  const Bytes block = pcm(16, ramp(10));
  const Bytes empty;
  struct Case {
    const char* what;
    wavedit::PreviewRegionInput in;
  };
  const Case cases[] = {
      {"empty block", region(empty, 1, 16, 100, 0, 100, 0, 9, 0, 10)},
      {"no channel", region(block, 0, 16, 100, 0, 100, 0, 9, 0, 10)},
      {"unknown depth", region(block, 1, 20, 100, 0, 100, 0, 9, 0, 10)},
      {"inverted view", region(block, 1, 16, 100, 50, 10, 0, 9, 0, 10)},
      {"empty view", region(block, 1, 16, 100, 50, 50, 45, 54, 0, 10)},
      {"region before the view", region(block, 1, 16, 100, 50, 150, 0, 9, -50, -40)},
      {"last column before first", region(block, 1, 16, 100, 0, 100, 0, 9, 10, 5)},
  };
  for (const Case& k : cases) EXPECT_FALSE(ReducePreviewRegion(k.in).draw) << k.what;

  wavedit::PreviewRegionInput none = region(block, 1, 16, 100, 0, 100, 0, 9, 0, 10);
  none.block = nullptr;
  EXPECT_FALSE(ReducePreviewRegion(none).draw);
}

TEST(PreviewRegion, RegionAfterTheViewWalksNothingButSetsTheScale) {
  const Bytes block = pcm(16, ramp(10));
  const auto r = ReducePreviewRegion(region(block, 1, 16, 10, 0, 10, 20, 29, 20, 29));
  // Columns are clipped to the view: first 20 lies past the last column 10.
  EXPECT_FALSE(r.draw);
  EXPECT_EQ(r.cols.fullScale, 32768);
  for (size_t i = 0; i < r.cols.size(); ++i) EXPECT_EQ(r.cols.ch1Min[i], 0);
}

// ------------------------------------------------------------ search ranges

TEST(SearchRanges, RowsAndEdgeCases) {
  struct Case {
    const char* what;
    int64_t row, N, S, E, Fs;
    int64_t endLower, endUpper, startLower, startUpper;
  };
  const Case cases[] = {
      {"Dynamic, sample rate caps the reach", 0, 960, 300, 600, 40, 520, 660, 280, 340},
      {"Dynamic, N / 12 caps the reach", 0, 960, 300, 600, 44100, 520, 660, 260, 380},
      {"Dynamic, short loop caps the reach", 0, 240, 100, 130, 30, 120, 136, 93, 115},
      {"Large", 1, 240, 120, 200, 0, 160, 240, 100, 160},
      {"Short", 2, 240, 120, 200, 0, 180, 220, 110, 140},
      {"Extra large, past the data", 3, 240, 120, 200, 0, 160, 260, 90, 160},
      {"Extra short", 4, 240, 120, 200, 0, 190, 210, 115, 130},
      {"Extra large, loop middle truncated, negative lower edge", 3, 400, 10, 17, 0, 13, 117, -40, 13},
      {"Large, negative lower edge", 1, 240, 10, 200, 0, 160, 240, -10, 50},
      {"Dynamic, empty loop", 0, 240, 100, 100, 30, 100, 100, 100, 100},
      {"Extra short, fewer frames than the divisor", 4, 23, 5, 10, 0, 10, 10, 5, 5},
      {"no row (-1)", -1, 1000, 100, 301, 0, 200, 0, 0, 0},
      {"no row (5)", 5, 1000, 100, 301, 0, 200, 0, 0, 0},
  };
  for (const Case& k : cases) {
    const int64_t L = k.E > k.S ? k.E - k.S : 0;
    const wavedit::SearchRanges r = wavedit::SearchOverlayRanges(k.row, k.N, k.S, k.E, L, k.Fs);
    EXPECT_EQ(r.endLower, k.endLower) << k.what;
    EXPECT_EQ(r.endUpper, k.endUpper) << k.what;
    EXPECT_EQ(r.startLower, k.startLower) << k.what;
    EXPECT_EQ(r.startUpper, k.startUpper) << k.what;
  }
}

}  // namespace
