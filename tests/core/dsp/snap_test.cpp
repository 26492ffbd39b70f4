// Zero-crossing and level-match searches: the cases that pin the tie and edge
// rules, and the outward-walking nearest searches proven equal to the plain
// two-sided scans on random, tonal, silent and DC data.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/snap.h"
#include "fake_editor.h"

using namespace wavedit;

namespace {

// Loads interleaved sample values at a bit depth; shown channels as after a load.
void load(const std::vector<int64_t>& v, int64_t channels, int64_t depth, int64_t extraBytes = 0) {
  auto& s = S();
  s.Channels = channels;
  s.BitDepth = depth;
  const int64_t b = depth / 8;
  dataalsmemoryblockNewMemoryblock(int64_t(v.size()) * b + extraBytes);
  for (size_t i = 0; i < v.size(); ++i) codec::writeByDepth(s.dataalsmemoryblock_ptr + int64_t(i) * b, depth, v[i]);
  s.displayLeft = true;
  s.displayRight = channels >= 2;
}

// ---- plain two-sided scans, as the searches are defined ----
namespace ref {
int64_t N() { return blockSize(S().dataalsmemoryblock) / (S().Channels * (S().BitDepth / 8)); }
int64_t smp(int64_t k, int64_t ch) {
  const int64_t b = S().BitDepth / 8;
  return codec::readByDepth(S().dataalsmemoryblock_ptr + k * S().Channels * b + ch * b, S().BitDepth);
}
bool crossOn(int64_t k, int64_t ch) {
  const int64_t s0 = smp(k, ch), s1 = smp(k + 1, ch);
  return (s0 > 0 && s1 < 0) || (s0 < 0 && s1 > 0) || (s0 == 0 && s1 != 0);
}
bool crossShown(int64_t k) {
  for (int64_t ch = 0; ch < S().Channels; ++ch) {
    const bool counts = (ch == 0 && S().displayLeft) || (ch == 1 && S().displayRight);
    if (counts && crossOn(k, ch)) return true;
  }
  return false;
}
int64_t links(int64_t a) {
  if (a <= 1) return 0;
  for (int64_t k = a - 1; k >= 0; --k)
    if (k + 2 <= N() && crossShown(k)) return k + 1;
  return 0;
}
int64_t rechts(int64_t a) {
  const int64_t k0 = a <= 0 ? 0 : a - 1;
  if (k0 >= N() - 2) return N() - 1;
  for (int64_t k = k0; k <= N() - 2; ++k)
    if (crossShown(k)) return k + 1;
  return N();
}
int64_t naechste(int64_t a) {
  const int64_t R = rechts(a);
  const int64_t L = links(a);
  return a - L < R - a ? L : R;
}

int64_t& lvl(int64_t ch) { return ch == 1 ? S().LevelWertLinks : S().LevelWertRechts; }
int64_t loopStartFrame() { return tevral::W1().smplloop.loopstart(); }
bool levelHit(int64_t k, int64_t ch, int64_t m) {
  const int64_t s0 = smp(k, ch - 1), s1 = smp(k + 1, ch - 1);
  return s0 == m || (s0 < m && m < s1) || (s0 > m && m > s1);
}
void capture(int64_t ch) {
  if (lvl(ch) == 0 && ch <= S().Channels && loopStartFrame() < N()) lvl(ch) = smp(loopStartFrame(), ch - 1);
}
int64_t left(int64_t a, int64_t ch) {
  if (loopStartFrame() == 0) return 0;
  if (ch > S().Channels) return a;
  capture(ch);
  for (int64_t k = std::min(a - 1, N() - 2); k >= 0; --k)
    if (levelHit(k, ch, lvl(ch))) return k;
  return a;
}
int64_t right(int64_t a, int64_t ch) {
  if (ch <= S().Channels) capture(ch);
  if (a >= N() - 3) return N() - 1;
  if (ch > S().Channels) return a;
  for (int64_t k = std::max<int64_t>(a + 1, 0); k <= N() - 2; ++k)
    if (levelHit(k, ch, lvl(ch))) return k;
  return a;
}
template <class F>
int64_t choose(int64_t a, F scan, bool leftward) {
  const bool l = S().displayLeft, r = S().displayRight;
  if (l && !r) return scan(a, 1);
  if (!l && r) return scan(a, 2);
  const int64_t r1 = scan(a, 1), r2 = scan(a, 2);
  if (r1 == a) return r2;
  if (r2 == a) return r1;
  return leftward ? std::max(r1, r2) : std::min(r1, r2);
}
int64_t levelmatch(int64_t a) {
  const int64_t L = choose(a, left, true);
  const int64_t R = choose(a, right, false);
  const int64_t dl = a - L, dr = R - a;
  if (dl < dr) return L == a ? R : L;
  if (dr < dl) return R == a ? L : R;
  return a;
}
}  // namespace ref

struct SnapTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  void TearDown() override {
    ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  // Loop start for the level captures; the loop model needs the frame count.
  void setLoopStart(int64_t frames, int64_t start) {
    auto& l = tevral::W1().smplloop;
    l.initWithFilelength(frames);
    l.loopstart(start);
  }
};

}  // namespace

TEST_F(SnapTest, CrossingRulesOnSmallSignals) {
  load({5, 3, -2, -4, 6}, 1, 16);
  EXPECT_EQ(einenullstellenachrechts(1), 2);
  EXPECT_EQ(einenullstellelinks(4), 4);
  EXPECT_EQ(naechstenullstelle(3), 4);  // 1 against 1: the right one wins
  EXPECT_EQ(naechstenullstelle(2), 2);  // already on a crossing
  EXPECT_EQ(einenullstellenachrechts(4), 4);  // k0 >= N-2: N-1 without looking
  EXPECT_EQ(naechstenullstelle(5), 4);

  load({100, 0, -50}, 1, 16);  // positive to zero is no crossing, zero to negative is
  EXPECT_EQ(einenullstellenachrechts(0), 2);

  load({128 - 128, 129 - 128}, 1, 8);
  EXPECT_EQ(Get_EineNullstelleRechts(0, 1), 1);
  load({1, 0}, 1, 8);
  EXPECT_EQ(Get_EineNullstelleRechts(0, 1), 2);  // no crossing: N

  load({-5, 7, 7, 7}, 1, 24);
  EXPECT_EQ(einenullstellelinks(1), 0);  // a <= 1 gives 0 without testing
  EXPECT_EQ(einenullstellelinks(0), 0);
  EXPECT_EQ(Get_EineNullstelleLinks(1, 1), 1);
  EXPECT_EQ(Get_EineNullstelleLinks(0, 1), 1);
}

TEST_F(SnapTest, ShownChannelsChooseWhatCounts) {
  // Stereo: channel 2 crosses at frame 7, channel 1 at frame 9.
  std::vector<int64_t> v;
  for (int k = 0; k < 12; ++k) {
    v.push_back(k < 9 ? 10 : -10);
    v.push_back(k < 7 ? 10 : -10);
  }
  load(v, 2, 16);
  EXPECT_EQ(einenullstellenachrechts(3), 7);
  S().displayRight = false;
  EXPECT_EQ(einenullstellenachrechts(3), 9);
  S().displayRight = true;
  S().displayLeft = false;
  EXPECT_EQ(Get_EineNullstelleRechts(3, 1), 9);

  // Four channels: crossings on channel 3 only are found by the one-channel walk alone.
  std::vector<int64_t> q;
  for (int k = 0; k < 10; ++k) q.insert(q.end(), {5, 5, k < 6 ? 5 : -5, 5});
  load(q, 4, 16);
  EXPECT_EQ(einenullstellenachrechts(2), 10);
  EXPECT_EQ(Get_EineNullstelleRechts(2, 3), 6);
  EXPECT_EQ(Get_EineNullstelleRechts(2, 5), 10);  // a channel the file lacks never matches
}

TEST_F(SnapTest, NeverReadsPastTheData) {
  // A partial frame at the end is never read (ASan would see it).
  load({5, 5, 5, -5}, 1, 24, 2);
  EXPECT_EQ(einenullstellenachrechts(0), 3);
  EXPECT_EQ(Get_EineNullstelleLinks(4, 1), 3);  // from a = N the first pair is the last whole one
  EXPECT_EQ(einenullstellelinks(100), 3);

  // No data, no channels or no depth: 0 (shown-channel) and a (levels).
  ResetModuleForTests();
  EXPECT_EQ(einenullstellelinks(50), 0);
  EXPECT_EQ(einenullstellenachrechts(50), 0);
  EXPECT_EQ(naechstenullstelle(50), 0);
  EXPECT_EQ(Get_EineNullstelleRechts(5, 1), 0);
  EXPECT_EQ(naechstelevelmatch(50), 50);
  EXPECT_EQ(einenlevelnachrechts(50, 1), 50);
}

TEST_F(SnapTest, SilenceAndConstantLevel) {
  load(std::vector<int64_t>(100, 0), 1, 16);
  EXPECT_EQ(einenullstellelinks(40), 0);
  EXPECT_EQ(einenullstellenachrechts(40), 100);
  EXPECT_EQ(naechstenullstelle(40), 0);   // 40 against 60
  EXPECT_EQ(naechstenullstelle(50), 100); // tie: right
  EXPECT_EQ(naechstenullstelle(100), 99);
  EXPECT_EQ(einenullstellenachrechts(99), 99);
}

TEST_F(SnapTest, LevelMatchRules) {
  // Stereo, a = 1000: left hits ch1 at 994 (between), ch2 at 997 (equal);
  // right hits ch1 at 1004, ch2 at 1009.
  const int64_t n = 2000;
  std::vector<int64_t> v(size_t(n) * 2, 0);
  auto set = [&](int64_t k, int ch, int64_t x) { v[size_t(k) * 2 + size_t(ch - 1)] = x; };
  for (int64_t k = 0; k < n; ++k) {
    set(k, 1, 10);
    set(k, 2, 10);
  }
  set(994, 1, 0);
  set(995, 1, 100);
  set(997, 2, 50);
  set(1004, 1, 50);
  set(1009, 2, 50);
  set(10, 1, 50);
  set(10, 2, 50);  // the loop start's frame gives both levels
  load(v, 2, 16);
  setLoopStart(n, 10);
  EXPECT_EQ(naechstelevelmatchlinks(1000), 997);
  EXPECT_EQ(naechstelevelmatchrechts(1000), 1004);
  EXPECT_EQ(naechstelevelmatch(1000), 997);
  EXPECT_EQ(S().LevelWertLinks, 50);
  EXPECT_EQ(S().LevelWertRechts, 50);
  EXPECT_EQ(naechstelevelmatch(1001), 1004);  // 997 is 4 away, 1004 only 3
  EXPECT_EQ(naechstelevelmatch(1000 + 1000), 1999);  // a = N: N-1 is one frame left

  // Equal distance on both sides leaves a.
  std::vector<int64_t> m(200, 0);
  m[100 - 6] = 7;
  m[100 + 6] = 7;
  m[3] = 7;
  load(m, 1, 16);
  setLoopStart(200, 3);
  EXPECT_EQ(naechstelevelmatch(100), 100);

  // 8-bit: loop-start byte 200 is level 72; 190 -> 210 passes it.
  std::vector<int64_t> e(100, 0);
  e[5] = 72;
  e[60] = 62;
  e[61] = 82;
  load(e, 1, 8);
  setLoopStart(100, 5);
  S().LevelWertLinks = 0;
  EXPECT_EQ(naechstelevelmatchrechts(20), 60);
  EXPECT_EQ(S().LevelWertLinks, 72);

  // Loop start 0: left scans return 0 at once.
  setLoopStart(100, 0);
  EXPECT_EQ(einenlevelnachlinks(50, 1), 0);

  // A mono file's channel 2 reads nothing and finds nothing.
  setLoopStart(100, 99);
  S().LevelWertRechts = 0;
  EXPECT_EQ(einenlevelnachrechts(10, 2), 10);
  EXPECT_EQ(einenlevelnachlinks(50, 2), 50);
  EXPECT_EQ(S().LevelWertRechts, 0);
  setLevelsForLevelMatch();
  EXPECT_EQ(S().LevelWertRechts, 0);
}

TEST_F(SnapTest, LeftLevelScanFromTheFrameCountStaysInside) {
  std::vector<int64_t> v(50, 3);
  v[7] = 9;
  load(v, 1, 16);
  setLoopStart(50, 7);
  S().LevelWertLinks = 0;
  // The first pair would reach one frame past the data; the scan starts at the last whole pair.
  EXPECT_EQ(einenlevelnachlinks(50, 1), 7);
  EXPECT_EQ(naechstelevelmatchlinks(50), 7);
}

// ---- equality of the outward searches with the plain scans ----

namespace {
enum class Kind { Noise, Tone, Silence, Dc, Sparse, Steps };

std::vector<int64_t> makeSignal(Kind kind, int64_t frames, int64_t channels, int64_t depth, std::mt19937_64& rng) {
  const int64_t X = int64_t(1) << (depth - 1);
  std::vector<int64_t> v(size_t(frames * channels));
  std::uniform_int_distribution<int64_t> full(-X, X - 1), small(-3, 3), coin(0, 40);
  const double f = 0.01 + 0.2 * std::uniform_real_distribution<double>(0, 1)(rng);
  const int64_t dc = std::uniform_int_distribution<int64_t>(-X / 2, X / 2)(rng);
  for (int64_t k = 0; k < frames; ++k)
    for (int64_t c = 0; c < channels; ++c) {
      int64_t x = 0;
      switch (kind) {
        case Kind::Noise: x = full(rng); break;
        case Kind::Tone: x = int64_t(std::lround(double(X - 1) * 0.8 * std::sin(double(k) * f * (1 + double(c)))));
          break;
        case Kind::Silence: x = 0; break;
        case Kind::Dc: x = dc; break;
        case Kind::Sparse: x = coin(rng) == 0 ? small(rng) * 50 : (k % 97 < 50 ? 20 : 25); break;
        case Kind::Steps: x = small(rng); break;
      }
      v[size_t(k * channels + c)] = std::clamp(x, -X, X - 1);
    }
  return v;
}
}  // namespace

TEST_F(SnapTest, OutwardSearchesEqualPlainScans) {
  std::mt19937_64 rng(20261217);
  const Kind kinds[] = {Kind::Noise, Kind::Tone, Kind::Silence, Kind::Dc, Kind::Sparse, Kind::Steps};
  const int64_t depths[] = {8, 16, 24};
  for (int round = 0; round < 60; ++round) {
    for (Kind kind : kinds) {
      const int64_t depth = depths[size_t(round) % 3];
      const int64_t channels = 1 + round % 3;
      const int64_t frames = std::uniform_int_distribution<int64_t>(1, 160)(rng);
      load(makeSignal(kind, frames, channels, depth, rng), channels, depth, round % 4 == 0 ? 1 : 0);
      const int shown = round % 4;
      S().displayLeft = shown != 1;
      S().displayRight = shown != 2;
      const int64_t start = std::uniform_int_distribution<int64_t>(0, frames - 1)(rng);
      setLoopStart(frames, start);
      const int64_t presetL = (round % 5 == 0) ? 0 : std::uniform_int_distribution<int64_t>(-20, 20)(rng);
      const int64_t presetR = (round % 7 == 0) ? 0 : std::uniform_int_distribution<int64_t>(-20, 20)(rng);
      for (int64_t a = -3; a <= frames + 3; ++a) {
        SCOPED_TRACE(::testing::Message() << "kind " << int(kind) << " depth " << depth << " ch " << channels
                                          << " N " << frames << " a " << a << " shown " << shown);
        ASSERT_EQ(naechstenullstelle(a), ref::naechste(a));
        ASSERT_EQ(einenullstellelinks(a), ref::links(a));
        ASSERT_EQ(einenullstellenachrechts(a), ref::rechts(a));

        S().LevelWertLinks = presetL;
        S().LevelWertRechts = presetR;
        const int64_t want = ref::levelmatch(a);
        const int64_t wantL = S().LevelWertLinks, wantR = S().LevelWertRechts;
        S().LevelWertLinks = presetL;
        S().LevelWertRechts = presetR;
        ASSERT_EQ(naechstelevelmatch(a), want);
        ASSERT_EQ(S().LevelWertLinks, wantL);
        ASSERT_EQ(S().LevelWertRechts, wantR);
      }
    }
  }
}

TEST_F(SnapTest, LevelCaptureFromTheLoopStart) {
  std::vector<int64_t> v = {1, 2, 3, 4, -5, -6, 7, 8};  // stereo, 4 frames
  load(v, 2, 24);
  setLoopStart(4, 2);
  S().LevelWertLinks = S().LevelWertRechts = 0;
  setLevelsForLevelMatch();
  EXPECT_EQ(S().LevelWertLinks, -5);
  EXPECT_EQ(S().LevelWertRechts, -6);

  // Without data the levels stay and the event loop gets its short turn.
  ResetModuleForTests();
  S().LevelWertLinks = 9;
  setLevelsForLevelMatch();
  EXPECT_EQ(S().LevelWertLinks, 9);
  EXPECT_EQ(ed.pumped, 1);
}
