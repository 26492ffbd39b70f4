// The end-candidate list (its range by row, its walk, when it is rebuilt),
// the range table of the search, and the loop-end matcher behind "E".

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search_ranges.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"
#include "fake_editor.h"
#include "search_fixture.h"

using namespace wavedit;
using searchfx::Kind;

namespace {

struct MatchTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    MatchEndInvalidate();
  }
  void row(long long r) { ed.numbers["BevelButton14"] = r; }
};

TEST(EndRangeTable, BoundsByRow) {
  struct C {
    int64_t row, upper, lower;
  } cases[] = {{0, 34000, 26000}, {1, 38000, 22000}, {2, 34000, 26000}, {3, 42000, 20000},
               {4, 32000, 28000}, {-1, 0, 20000},    {5, 0, 20000}};
  for (auto c : cases) {
    int64_t u = 0, l = 0;
    EndRangeBounds(c.row, 48000, 10000, 30000, 20000, u, l);
    EXPECT_EQ(u, c.upper) << c.row;
    EXPECT_EQ(l, c.lower) << c.row;
  }
  int64_t u = 0, l = 0;
  EndRangeBounds(0, 1200000, 500000, 600000, 100000, u, l);
  EXPECT_EQ(u, 620000);
  EXPECT_EQ(l, 566667);
  // The floor at the middle of the loop truncates toward zero.
  EndRangeBounds(3, 808, 1000, 1401, 401, u, l);  // 1199 before the floor
  EXPECT_EQ(l, 1200);
  EndRangeBounds(3, 800, 1000, 1401, 401, u, l);  // 1201 stays
  EXPECT_EQ(l, 1201);
}

TEST(StartRangeTable, SearchRanges) {
  struct C {
    int64_t row, N, S, E, lower, upper, a;
  } cases[] = {
      {0, 1200000, 500000, 600000, 477950, 544100, 44100},
      {1, 1200000, 500000, 600000, 400000, 550000, 50000},
      {1, 1000006, 500001, 600001, 416667, 550001, 50000},
      {3, 400000, 1000, 101000, 0, 51000, 50000},
      {0, 400000, 1000, 1006, 998, 1001, 3},
      {0, 400000, 1000, 1007, 998, 1003, 3},
      {0, 400000, 1000, 1001, 1000, 996, 0},  // empty
      {1, 400000, 1000, 1001, 0, 996, 0},
      {0, 11, 2, 9, 2, 2, 0},
      {1, 11, 2, 9, 1, 3, 1},
      {3, 11, 2, 9, 1, 4, 2},
      {7, 400000, 1000, 5000, 0, 0, 0},
  };
  for (auto c : cases) {
    const StartRange r = ClampStartRange(StartRangeUnclamped(c.row, c.N, c.S, c.E - c.S, 44100), c.N, c.E);
    EXPECT_EQ(r.lower, c.lower) << c.row << " " << c.S << " " << c.E;
    EXPECT_EQ(r.upper, c.upper) << c.row << " " << c.S << " " << c.E;
    EXPECT_EQ(r.a, c.a) << c.row << " " << c.S << " " << c.E;
  }
}

TEST_F(MatchTest, ListIsRightToLeftInsideTheEndRange) {
  searchfx::load(searchfx::make(Kind::Chord, 48000, 1, 32768, 97.3), 1, 16);
  searchfx::setLoop(10000, 30000);
  for (long long r : {0, 1, 2, 3, 4}) {
    row(r);
    MatchEndCreateBuffer();
    const auto& list = S().endwavebuffer;
    ASSERT_FALSE(list.empty()) << r;
    int64_t upper = 0, lower = 0;
    EndRangeBounds(r, 48000, 10000, 30000, 20000, upper, lower);
    EXPECT_EQ(S().endwavebufferstart, 30000);
    EXPECT_EQ(S().endwavemenuselection, r);
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i].startpunkt, list[i - 1].startpunkt);
    EXPECT_EQ(list[0].startpunkt + list[0].Ch1Laenge / 2, Get_EineNullstelleRechts(upper, 1));
    EXPECT_LT(list.back().startpunkt, lower);
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      EXPECT_GE(list[i].startpunkt, lower);
      EXPECT_GE(list[i].Ch1Laenge, 8);  // 4 frames or more above the lower bound
    }
  }
}

TEST_F(MatchTest, ShortSectionsAreJoinedToTheirNeighbours) {
  // Crossings at 40, 44, 47 (3-frame section, passed over), 55 and 60.
  std::vector<int64_t> v(100, -10);
  for (int i = 40; i < 44; ++i) v[size_t(i)] = 10;
  for (int i = 47; i < 55; ++i) v[size_t(i)] = 10;
  for (int i = 60; i < 100; ++i) v[size_t(i)] = 10;
  searchfx::load(v, 1, 16);
  searchfx::setLoop(0, 50);
  row(1);  // N / 6 = 16: upper 66 (no crossing: the walk starts at 100), lower 34
  MatchEndCreateBuffer();
  std::vector<int64_t> starts;
  for (auto& w : S().endwavebuffer) starts.push_back(w.startpunkt);
  EXPECT_EQ(starts, (std::vector<int64_t>{60, 55, 47, 40, 0}));
  EXPECT_EQ(S().endwavebuffer[3].Ch1Laenge, 8);  // 40..44: ends where the skipped one began
  // A short section at or below the lower bound still gets its record.
  row(4);  // upper 54 (walk starts at 55), lower 46
  MatchEndCreateBuffer();
  starts.clear();
  for (auto& w : S().endwavebuffer) starts.push_back(w.startpunkt);
  EXPECT_EQ(starts, (std::vector<int64_t>{47, 44}));
}

TEST_F(MatchTest, WalkEndsAtACrossingBetweenFrameZeroAndOne) {
  std::vector<int64_t> v = {-5, 5, 5, 5, 5, 5};
  searchfx::load(v, 1, 16);
  searchfx::setLoop(0, 1);
  row(99);
  MatchEndCreateBuffer();  // must return
  EXPECT_TRUE(S().endwavebuffer.size() <= 2);
}

TEST_F(MatchTest, ListIsReusedOnlyForTheSameData) {
  auto tone = searchfx::make(Kind::Tone, 20000, 2, 32768, 71.3);
  searchfx::load(tone, 2, 16);
  searchfx::setLoop(4000, 12000);
  row(0);
  MatchEndCreateBuffer();
  const uint64_t g0 = MatchEndListGeneration();
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0);
  // The loop start alone is no part of the key.
  searchfx::setLoop(4500, 12000);
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0);

  // Another row, another loop end, the loop mix's reset: rebuilds.
  row(2);
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0 + 1);
  searchfx::setLoop(4500, 12100);
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0 + 2);
  S().endwavebufferstart = 0;
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0 + 3);

  // A tool that rewrites the samples in place (here: invert) without telling.
  for (int64_t i = 0; i < int64_t(tone.size()); ++i) datamemorybl_write(i * 2, -tone[size_t(i)]);
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0 + 4);
  const welleninfos& first = S().endwavebuffer[0];
  EXPECT_EQ(first.Ch1MaxWert, MeasureSection(first.startpunkt, first.startpunkt + first.Ch1Laenge / 4, 1).Ch1MaxWert);
  // Only channel 2 shown: the master channel changes, so does the list.
  S().displayLeft = false;
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g0 + 5);
  // A new file of the same size and loop.
  searchfx::load(tone, 2, 16);
  searchfx::setLoop(4500, 12100);
  S().displayLeft = false;
  const uint64_t g1 = MatchEndListGeneration();
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g1 + 1);
  // Explicit invalidation.
  MatchEndInvalidate();
  MatchEndCreateBuffer();
  EXPECT_EQ(MatchEndListGeneration(), g1 + 2);
}

TEST_F(MatchTest, NoDataAndNoFormat) {
  ed.pumped = 0;
  EXPECT_EQ(MatchEndPositionNEW(false), 0.0);
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_TRUE(ed.status.empty());
  dataalsmemoryblockNewMemoryblock(100);
  S().Channels = 0;
  EXPECT_EQ(MatchEndPositionNEW(true), 0.0);
  EXPECT_EQ(ed.pumped, 1);
}

TEST_F(MatchTest, ManualMatchOnIntegerPeriodToneLandsOnAPeriod) {
  for (int64_t channels : {1, 2}) {
    searchfx::load(searchfx::make(Kind::Tone, 30000, channels, 32768, 100.0), channels, 16);
    const int64_t S0 = Get_EineNullstelleRechts(5003, 1);
    searchfx::setLoop(S0, 15037);
    row(0);
    ed.status.clear();
    const double f = MatchEndPositionNEW(false);
    auto& lp = tevral::W1().smplloop;
    EXPECT_DOUBLE_EQ(f, 100.0) << channels;
    EXPECT_EQ(lp.loopstart(), S0);
    EXPECT_EQ((lp.loopend() - lp.loopstart()) % 100, 0) << lp.loopend();
    // The rightmost perfect candidate of the end range wins the tie.
    int64_t upper = 0, lower = 0;
    EndRangeBounds(0, 30000, S0, 15037, 15037 - S0, upper, lower);
    EXPECT_GT(lp.loopend() + 100, upper);
    EXPECT_FALSE(lp.displrangeendmatch);
    EXPECT_TRUE(tevral::W1().wasveraendert);
    ASSERT_EQ(ed.status.size(), 2u);
    EXPECT_EQ(ed.status[0], "Adjusting end marker... Please wait...");
    EXPECT_EQ(ed.status[1], "");
    // Once perfect, the loop stays perfect.
    EXPECT_DOUBLE_EQ(MatchEndPositionNEW(false), 100.0);
    EXPECT_EQ((lp.loopend() - lp.loopstart()) % 100, 0);
  }
}

TEST_F(MatchTest, AutomaticModeHandsBackAndLeavesTheEnd) {
  searchfx::load(searchfx::make(Kind::Tone, 30000, 1, 32768, 100.0), 1, 16);
  const int64_t S0 = Get_EineNullstelleRechts(5003, 1);
  searchfx::setLoop(S0, 15037);
  row(2);
  S().UebergibAuchSamplePositionStart = S().UebergibAuchSamplePositionEnd = -7;
  const double f = MatchEndPositionNEW(true);
  EXPECT_DOUBLE_EQ(f, 100.0);
  EXPECT_EQ(tevral::W1().smplloop.loopend(), 15037);
  EXPECT_EQ(S().UebergibAuchSamplePositionStart, S0);
  EXPECT_EQ((S().UebergibAuchSamplePositionEnd - S0) % 100, 0);
  EXPECT_TRUE(ed.status.empty());
  // No candidate at all (row outside the table, loop at the very start): nothing handed back.
  S().UebergibAuchSamplePositionStart = S().UebergibAuchSamplePositionEnd = -7;
  searchfx::load(std::vector<int64_t>(64, 3), 1, 16);
  searchfx::setLoop(10, 40);
  EXPECT_EQ(MatchEndPositionNEW(true), 0.0);
  EXPECT_EQ(S().UebergibAuchSamplePositionStart, -7);
}

TEST_F(MatchTest, ShortMasterSectionMovesLeft) {
  // Crossings at 20, 21 and 22 (1-frame sections), then a long half-wave.
  std::vector<int64_t> v(200, 0);
  for (int i = 0; i < 200; ++i) v[size_t(i)] = (i / 10) % 2 ? 50 : -50;
  v[20] = 50;
  v[21] = -50;
  v[22] = 50;
  for (int i = 23; i < 30; ++i) v[size_t(i)] = 50;
  searchfx::load(v, 1, 16);
  searchfx::setLoop(21, 150);
  row(1);
  MatchEndPositionNEW(true);
  EXPECT_LT(tevral::W1().smplloop.loopstart(), 20);
  EXPECT_GE(S().masterwavebuffer->Ch1Laenge, 6);
}

}  // namespace
