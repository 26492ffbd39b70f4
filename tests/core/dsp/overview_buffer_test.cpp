// Overview buffer: resolution table, builder against a plain one-pass
// reference, buffer layout and encoding, LoadBuffer's use of the document.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/document/wavedit.h"
#include "core/dsp/overview_buffer.h"
#include "fake_editor.h"

namespace {

using wavedit::ColumnExtremes;

// The builder written the plain way: one pass, gap fill as the frames come,
// tail fill at the end. The real builder must agree with it exactly.
ColumnExtremes referenceBuild(const std::vector<uint8_t>& data, int64_t ch, int64_t depth, double width,
                              int64_t zoom) {
  ColumnExtremes c;
  const int64_t N = int64_t(width * double(zoom));
  c.resize(size_t(N + 1));
  const int64_t B = depth / 8, F = ch * B, S = int64_t(data.size());
  // P is columns per byte, so Q scales directly. Empty data makes this a division by zero, whose
  // result is never used because the frame loop does not run.
  const double P = (width * double(zoom)) / double(S);
  // Since 0 counts as unset, the result depends on sample order. For 3, 0, 2 the minimum goes to
  // 3, then 0, then 2, because the 0 reads as unset again; 3, 2, 0 would end at 0.
  auto fold = [](int64_t& mn, int64_t& mx, int64_t v) {
    if (mn == 0) mn = v;
    if (v < mn) mn = v;
    if (mx == 0) mx = v;
    if (v > mx) mx = v;
  };
  auto copy = [&](int64_t a, int64_t b) {
    c.ch1Min[b] = c.ch1Min[a]; c.ch1Max[b] = c.ch1Max[a];
    c.ch2Min[b] = c.ch2Min[a]; c.ch2Max[b] = c.ch2Max[a];
    c.restMin[b] = c.restMin[a]; c.restMax[b] = c.restMax[a];
  };
  int64_t L = 0;
  // A partial frame at the end is not read, yet its bytes still count in S and so in P.
  for (int64_t Q = 0; Q <= S - F; Q += F) {
    int64_t col = std::min<int64_t>(int64_t(double(Q) * P), N);
    // With fewer frames than columns some columns get no frame and repeat the last filled one,
    // which is complete by now because col never goes back. 300 frames on 400 columns advance 1.33
    // columns each.
    if (col > L + 1)
      for (int64_t i = L + 1; i < col; ++i) copy(L, i);
    for (int64_t i = 0; i < ch; ++i) {
      int64_t v = wavedit::codec::readByDepth(data.data() + Q + i * B, depth);
      if (i == 0) fold(c.ch1Min[col], c.ch1Max[col], v);
      else if (i == 1) fold(c.ch2Min[col], c.ch2Max[col], v);
      else fold(c.restMin[col], c.restMax[col], v);
    }
    L = col;
    // Set inside the loop, so data without a whole frame keeps the default, and the builder has to
    // match that too.
    c.fullScale = depth == 8 ? 128 : depth == 16 ? 32768 : 8388608;
  }
  for (int64_t i = L + 1; i <= N; ++i) copy(L, i);
  return c;
}

void expectSame(const ColumnExtremes& a, const ColumnExtremes& b) {
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.ch1Min, b.ch1Min);
  EXPECT_EQ(a.ch1Max, b.ch1Max);
  EXPECT_EQ(a.ch2Min, b.ch2Min);
  EXPECT_EQ(a.ch2Max, b.ch2Max);
  EXPECT_EQ(a.restMin, b.restMin);
  EXPECT_EQ(a.restMax, b.restMax);
  EXPECT_EQ(a.fullScale, b.fullScale);
}

// The same seed gives the same bytes, so a failing case can be repeated. zeroEvery must be above
// 0, or the second loop would not advance.
std::vector<uint8_t> noise(size_t n, unsigned seed, int zeroEvery = 7) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> d(n);
  for (size_t i = 0; i < n; ++i) d[i] = uint8_t(rng());
  // Plenty of exact zeros so the "0 means unset" rule is exercised.
  for (size_t i = 0; i < n; i += size_t(zeroEvery)) d[i] = 0;
  return d;
}

TEST(OverviewResolution, ThresholdsHoldExactly) {
  // Steps up to 102400 take effect at the figure itself, the last two one frame later: 360000
  // still gives 64, 360001 gives 128.
  const std::pair<int64_t, int64_t> table[] = {
      {0, 1},        {799, 1},      {800, 2},       {1599, 2},      {1600, 4},     {3199, 4},
      {3200, 8},     {6399, 8},     {6400, 16},     {25599, 16},    {25600, 32},   {102399, 32},
      {102400, 64},  {360000, 64},  {360001, 128},  {480000, 128},  {480001, 256}, {-5, 1}};
  for (auto [n, z] : table) EXPECT_EQ(wavedit::BufferZoomSizeForFrames(n), z) << n;
}

TEST(OverviewResolution, CountsWholeFramesOfTheDataBlock) {
  wavedit::ResetModuleForTests();
  auto& s = wavedit::S();
  s.Channels = 2;
  s.BitDepth = 16;
  wavedit::dataalsmemoryblockNewMemoryblock(800 * 4 + 3);  // 800 frames and a partial one
  wavedit::SetBufferZoomSize();
  EXPECT_EQ(s.bufferzoomsize, 2);
  // Without a block the expected size is 64, not the 1 that the table gives for 0 frames.
  s.dataalsmemoryblock.reset();
  wavedit::SetBufferZoomSize();
  EXPECT_EQ(s.bufferzoomsize, 64);
  wavedit::ResetModuleForTests();
}

TEST(OverviewBuild, MatchesPlainPassForEveryFormat) {
  struct Case { int64_t ch, depth; size_t bytes; double width; int64_t zoom; };
  const Case cases[] = {
      {1, 16, 2 * 5000, 400, 8},     // more frames than columns
      {2, 8, 2 * 300, 400, 1},       // fewer frames than columns: gaps
      {2, 24, 6 * 3000 + 5, 123.7, 4},  // trailing partial frame, fractional width
      {5, 16, 10 * 2000, 50, 16},    // channels 3..5 fold into one group
      {3, 24, 9 * 10, 0, 1},         // width 0: one column
      {1, 8, 0, 400, 1},             // no frame at all
  };
  for (const auto& k : cases) {
    // The seed comes from the case, 10001 for the first. In the last case the vector is empty, so
    // data() may be null.
    auto data = noise(k.bytes, unsigned(k.bytes + k.ch));
    auto got = wavedit::BuildOverviewColumns(data.data(), int64_t(data.size()), k.ch, k.depth, k.width, k.zoom);
    SCOPED_TRACE(testing::Message() << k.ch << "ch " << k.depth << "bit " << k.bytes << "B w" << k.width);
    expectSame(got, referenceBuild(data, k.ch, k.depth, k.width, k.zoom));
  }
}

TEST(OverviewBuild, LargeDataSplitOverThreadsEqualsOnePass) {
  // Big enough for several threads; a width that puts column edges mid-frame.
  auto data = noise(size_t(6) * (3 << 20), 99, 5);
  // 3145728 frames fall on 102733 columns, about 30.6 each. A column cut between threads can't be
  // joined by a plain minimum: 3, 0 and then 2 would give 0, where one pass gives 2.
  auto got = wavedit::BuildOverviewColumns(data.data(), int64_t(data.size()), 2, 24, 401.3, 256);
  expectSame(got, referenceBuild(data, 2, 24, 401.3, 256));
}

TEST(OverviewBuild, ZeroMeansNotYetSet) {
  // 16-bit mono, one column (width 0): samples 3, 0, 2 give min 2, max 3;
  // 0 then 5 gives 5 and 5; -4, 0, 7 gives -4 and 7.
  auto build = [](std::vector<int16_t> v) {
    std::vector<uint8_t> d;
    // Samples are stored low byte first: -4 is 0xFFFC and becomes FC, FF.
    for (int16_t x : v) { d.push_back(uint8_t(x)); d.push_back(uint8_t(uint16_t(x) >> 8)); }
    return wavedit::BuildOverviewColumns(d.data(), int64_t(d.size()), 1, 16, 0, 1);
  };
  auto a = build({3, 0, 2});
  EXPECT_EQ(a.ch1Min[0], 2);
  EXPECT_EQ(a.ch1Max[0], 3);
  auto b = build({0, 5});
  EXPECT_EQ(b.ch1Min[0], 5);
  EXPECT_EQ(b.ch1Max[0], 5);
  auto c = build({-4, 0, 7});
  EXPECT_EQ(c.ch1Min[0], -4);
  EXPECT_EQ(c.ch1Max[0], 7);
}

TEST(OverviewBuild, HostileWidthsStayBounded) {
  auto data = noise(400, 3);
  for (double w : {-10.0, std::nan(""), 1e300, -1e300}) {
    // Only the size is checked here, as referenceBuild would convert NaN or 1e300 to an integer,
    // which is undefined in C++.
    auto c = wavedit::BuildOverviewColumns(data.data(), 400, 2, 16, w, 256);
    EXPECT_LE(int64_t(c.size()), wavedit::kMaxColumns + 1);
  }
}

TEST(OverviewEncode, LayoutAndEncoding) {
  ColumnExtremes c;
  c.resize(1);
  c.ch1Min[0] = -3; c.ch1Max[0] = 5; c.ch2Min[0] = -10; c.ch2Max[0] = 12;
  // Within a column the minima of all channels come first, then the maxima. 8-bit values are
  // stored with 128 added: -3 becomes 125 (0x7D) and 5 becomes 133 (0x85).
  EXPECT_EQ(wavedit::EncodeOverview(c, 2, 8), (std::vector<uint8_t>{0x7D, 0x76, 0x85, 0x8C}));
  c.restMin[0] = -8388608; c.restMax[0] = 8388607;
  auto b24 = wavedit::EncodeOverview(c, 6, 24);
  ASSERT_EQ(b24.size(), 18u);  // six channels take the size of three
  // Three groups of 3 bytes make 9 bytes of minima, then 9 of maxima, so the third group sits at
  // bytes 6 to 8 and 15 to 17, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(b24.begin() + 6, b24.begin() + 9), (std::vector<uint8_t>{0x00, 0x00, 0x80}));
  EXPECT_EQ(std::vector<uint8_t>(b24.begin() + 15, b24.end()), (std::vector<uint8_t>{0xFF, 0xFF, 0x7F}));
  ColumnExtremes three;
  three.resize(3);
  EXPECT_EQ(wavedit::EncodeOverview(three, 1, 16).size(), 12u);
  auto silent8 = wavedit::EncodeOverview(three, 1, 8);
  for (uint8_t x : silent8) EXPECT_EQ(x, 0x80);
}

TEST(LoadBuffer, BuildsFromTheDocumentWithStatusText) {
  wavedit::ResetModuleForTests();
  tevral::test::ScopedFakeEditor ed;
  auto& s = wavedit::S();
  s.Channels = 1;
  s.BitDepth = 16;
  s.bufferzoomsize = 1;
  wavedit::dataalsmemoryblockNewMemoryblock(2 * 100);
  for (int i = 0; i < 100; ++i) wavedit::codec::write16(s.dataalsmemoryblock_ptr + 2 * i, i - 50);
  wavedit::LoadBuffer({10.0, 10.0, {}});
  // Width 10 at zoom 1 gives 11 columns, each with a 2-byte minimum and maximum. This must be an
  // ASSERT, because the reads below go up to byte 43.
  ASSERT_EQ(wavedit::blockSize(s.bufferalsmemoryblock), 11 * 2 * 2);
  ASSERT_EQ(ed.status.size(), 2u);
  EXPECT_EQ(ed.status[0], "Process overviews / analyze waveform...");
  EXPECT_EQ(ed.status[1], "");
  EXPECT_EQ(ed.pumped, 2);
  // Column 0 holds frames 0..9: -50 .. -41.
  EXPECT_EQ(wavedit::codec::read16(s.bufferalsmemoryblock_ptr), -50);
  EXPECT_EQ(wavedit::codec::read16(s.bufferalsmemoryblock_ptr + 2), -41);
  // Column 10 (no frame reaches it) repeats column 9.
  EXPECT_EQ(wavedit::codec::read16(s.bufferalsmemoryblock_ptr + 40), 40);
  EXPECT_EQ(wavedit::codec::read16(s.bufferalsmemoryblock_ptr + 42), 49);
  wavedit::ResetModuleForTests();
}

TEST(LoadBuffer, LeavesTheBufferAloneWithoutADocument) {
  wavedit::ResetModuleForTests();
  tevral::test::ScopedFakeEditor ed;
  auto& s = wavedit::S();
  wavedit::LoadBuffer({400.0, 100.0, {}});  // no data block: one pump
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_FALSE(s.bufferalsmemoryblock);
  wavedit::dataalsmemoryblockNewMemoryblock(10);
  wavedit::LoadBuffer({400.0, 100.0, {}});  // no channels: silent
  // The count is still 1 from the first call, so the second returned before pumping events.
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_TRUE(ed.status.empty());
  EXPECT_FALSE(s.bufferalsmemoryblock);
  wavedit::ResetModuleForTests();
}

}  // namespace
