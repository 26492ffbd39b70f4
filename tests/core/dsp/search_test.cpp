// The automatic loop search: perfect loops on integer-period tones, the walk's
// framing (status, progress, cancel, empty ranges), and the fast search proven
// equal to the plain one on tones, chords, noise and decays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"
#include "fake_editor.h"
#include "search_fixture.h"
#include "search_reference.h"

using namespace wavedit;
using searchfx::Kind;

namespace {

struct SearchTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    MatchEndInvalidate();
    searchOptions() = SearchOptions{};
  }
  void TearDown() override { searchOptions() = SearchOptions{}; }
  void row(long long r) { ed.numbers["BevelButton14"] = r; }
};

TEST_F(SearchTest, IntegerPeriodToneGivesAPerfectLoop) {
  for (int64_t channels : {1, 2})
    for (int64_t depth : {8, 16, 24})
      for (long long r : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << channels << "ch " << depth << "bit row " << r);
        const int64_t fs = int64_t(1) << (depth - 1);
        searchfx::load(searchfx::make(Kind::Tone, 24000, channels, fs, 80.0), channels, depth);
        searchfx::setLoop(6011, 17999);
        row(r);
        const double f = SearchStartEndPosition();
        const auto& lp = tevral::W1().smplloop;
        EXPECT_DOUBLE_EQ(f, 100.0);
        EXPECT_EQ((lp.loopend() - lp.loopstart()) % 80, 0) << lp.loopstart() << " " << lp.loopend();
        EXPECT_FALSE(lp.displrangeautoloop);
        EXPECT_TRUE(tevral::W1().wasveraendert);
        EXPECT_EQ(ed.lastStatus(), "");
        // Searching a perfect loop again keeps it perfect.
        EXPECT_DOUBLE_EQ(SearchStartEndPosition(), 100.0);
        EXPECT_EQ((lp.loopend() - lp.loopstart()) % 80, 0);
      }
}

TEST_F(SearchTest, TriedStartsStayInsideTheStartRange) {
  searchfx::load(searchfx::make(Kind::Chord, 40000, 1, 32768, 91.7), 1, 16);
  for (long long r : {0, 1, 2, 3, 4}) {
    searchfx::setLoop(15000, 30000);
    row(r);
    const StartRange rng = ClampStartRange(StartRangeUnclamped(r, 40000, 15000, 15000, 44100), 40000, 30000);
    const double f = SearchStartEndPosition();
    const auto& lp = tevral::W1().smplloop;
    if (f > 0) {
      // The matcher may move a start left only across sections under 3 frames.
      EXPECT_GT(lp.loopstart(), rng.lower - 8) << r;
      EXPECT_LT(lp.loopstart(), rng.upper) << r;
      EXPECT_GT(lp.loopend(), lp.loopstart() + 8);
    }
  }
}

TEST_F(SearchTest, NothingToSearch) {
  EXPECT_EQ(SearchStartEndPosition(), 0.0);  // no data: nothing touched
  EXPECT_TRUE(ed.status.empty());
  searchfx::load(searchfx::make(Kind::Tone, 4000, 1, 32768, 80.0), 1, 16);
  searchfx::setLoop(1000, 3000);
  row(-1);  // no row: empty start range, loop set back
  EXPECT_EQ(SearchStartEndPosition(), 0.0);
  EXPECT_EQ(tevral::W1().smplloop.loopstart(), 1000);
  EXPECT_EQ(tevral::W1().smplloop.loopend(), 3000);
  ASSERT_GE(ed.status.size(), 2u);
  EXPECT_EQ(ed.status.front(), "Adjusting start+end... Please wait...");
  EXPECT_EQ(ed.status.back(), "");
}

TEST_F(SearchTest, ProgressText) {
  EXPECT_EQ(SearchProgressText(440, 500, 200), "Adjusting start+end... -60 35%");
  EXPECT_EQ(SearchProgressText(700, 500, 200), "Adjusting start+end... 200 100%");
  EXPECT_EQ(SearchProgressText(990, 1000, 0), "Adjusting start+end... -10 0%");
}

// Cancel pressed while the walk is under way, after trials have moved the
// loop: the loop, crossfade and cut come back as they were before the search.
TEST_F(SearchTest, CancelInTheMiddleOfTheWalkPutsTheLoopBack) {
  struct CancelOnPump : tevral::test::FakeEditor {
    int cancelAt = 0;
    std::vector<int64_t> startsSeen;
    void DoEvents(int ms) override {
      FakeEditor::DoEvents(ms);
      startsSeen.push_back(tevral::W1().smplloop.loopstart());
      if (pumped >= cancelAt) cancel = true;
    }
  } mid;
  mid.numbers["BevelButton14"] = 3;
  mid.cancelAt = 2;
  tevral::Editor* prev = tevral::setEditor(&mid);
  searchOptions().threads = 1;
  searchOptions().batch = 4;
  searchfx::load(searchfx::make(Kind::Noise, 60000, 1, 32768, 0, 7), 1, 16);
  searchfx::setLoop(20000, 45000);
  auto& lp = tevral::W1().smplloop;
  lp.fadelength(20000);
  lp.cutposition(19000);
  lp.cutfadeposition(19500);
  const sampleLoop before = lp;
  const double f = SearchStartEndPosition();
  tevral::setEditor(prev);
  // The walk reached its second progress step: trials had run by then.
  ASSERT_GE(mid.startsSeen.size(), 2u);
  EXPECT_NE(mid.startsSeen[1], before.loopstart());
  bool progress = false;
  for (const auto& t : mid.status) progress |= t.back() == '%';
  EXPECT_TRUE(progress);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(lp.loopstart(), before.loopstart());
  EXPECT_EQ(lp.loopend(), before.loopend());
  EXPECT_EQ(lp.fadelength(), before.fadelength());
  EXPECT_EQ(lp.cutposition(), before.cutposition());
  EXPECT_EQ(lp.cutfadeposition(), before.cutfadeposition());
  EXPECT_FALSE(tevral::W1().CancelGeglickt);
  EXPECT_FALSE(lp.displrangeautoloop);
  EXPECT_EQ(mid.lastStatus(), "");
}

// The first perfect score ends the walk: a tone whose every period matches
// is searched over a range of many crossings, one trial at a time, and the
// walk never reaches its first progress step (100 crossings in).
TEST_F(SearchTest, APerfectScoreEndsTheWalk) {
  searchOptions().threads = 1;
  searchOptions().batch = 1;
  searchfx::load(searchfx::make(Kind::Tone, 200000, 1, 32768, 40.0), 1, 16);
  searchfx::setLoop(60000, 150000);
  row(3);
  EXPECT_DOUBLE_EQ(SearchStartEndPosition(), 100.0);
  for (const auto& t : ed.status) EXPECT_NE(t.back(), '%') << t;
  // The same range of noise never scores 100 and walks on through it.
  ed.status.clear();
  searchfx::load(searchfx::make(Kind::Noise, 200000, 1, 32768, 0, 5), 1, 16);
  searchfx::setLoop(60000, 150000);
  SearchStartEndPosition();
  bool progress = false;
  for (const auto& t : ed.status) progress |= t.back() == '%';
  EXPECT_TRUE(progress);
}

TEST_F(SearchTest, ProgressStepsPumpEvents) {
  searchfx::load(searchfx::make(Kind::Noise, 60000, 1, 32768, 0, 3), 1, 16);
  searchfx::setLoop(20000, 45000);
  row(3);
  ed.pumped = 0;
  SearchStartEndPosition();
  EXPECT_GT(ed.pumped, 0);
  bool sawProgress = false;
  for (auto& t : ed.status) sawProgress |= t.rfind("Adjusting start+end... ", 0) == 0 && t.back() == '%';
  EXPECT_TRUE(sawProgress);
}

// ---------------------------------------------------------------- fast == plain

struct Outcome {
  double f;
  int64_t start, end, fade, cut, cutfade;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome(double f) {
  const auto& lp = tevral::W1().smplloop;
  return {f, lp.loopstart(), lp.loopend(), lp.fadelength(), lp.cutposition(), lp.cutfadeposition()};
}

std::ostream& operator<<(std::ostream& o, const Outcome& x) {
  return o << "score " << x.f << " loop " << x.start << ".." << x.end << " fade " << x.fade << " cut " << x.cut
           << "/" << x.cutfade;
}

struct Case {
  Kind kind;
  int64_t channels, depth, frames;
  double period;
  int64_t S, E;
  bool rightOnly;
};

Outcome run(const Case& c, long long r, bool fast, int threads, int batch) {
  const int64_t fs = int64_t(1) << (c.depth - 1);
  searchfx::load(searchfx::make(c.kind, c.frames, c.channels, fs, c.period, unsigned(c.S)), c.channels, c.depth);
  if (c.rightOnly) S().displayLeft = false;
  searchfx::setLoop(c.S, c.E);
  auto& lp = tevral::W1().smplloop;
  lp.fadelength(c.E - c.S - 10);
  lp.cutposition(c.S - 500);
  lp.cutfadeposition(c.S - 100);
  tevral::editor().setNumber("BevelButton14", r);
  searchOptions().threads = threads;
  searchOptions().batch = batch;
  const double f = fast ? SearchStartEndPosition() : searchref::LiteralSearch();
  return outcome(f);
}

TEST_F(SearchTest, FastSearchEqualsPlainSearch) {
  const Case cases[] = {
      {Kind::Tone, 1, 16, 30000, 93.71, 9000, 21000, false},
      {Kind::Tone, 2, 24, 30000, 57.123, 9000, 21000, false},
      {Kind::Tone, 2, 16, 30000, 88.0, 8000, 22017, true},
      {Kind::Chord, 1, 16, 30000, 131.3, 7000, 23000, false},
      {Kind::Chord, 2, 8, 30000, 77.7, 9000, 20000, false},
      {Kind::Noise, 1, 16, 16000, 0, 5000, 11000, false},
      {Kind::Noise, 2, 24, 16000, 0, 5000, 11000, false},
      {Kind::Decay, 1, 24, 30000, 101.9, 8000, 24000, false},
      {Kind::Decay, 2, 16, 30000, 64.4, 8000, 24000, false},
      {Kind::NoisyTone, 2, 24, 40000, 73.37, 10000, 26000, false},
      {Kind::NoisyTone, 1, 16, 40000, 61.9, 10000, 26000, false},
      {Kind::Tone, 1, 16, 400, 23.4, 100, 130, false},  // tiny loop
      {Kind::Vibrato, 2, 16, 30000, 71.3, 9000, 21000, false},
      {Kind::Vibrato, 1, 24, 30000, 97.1, 8000, 23000, false},
      {Kind::Inharmonic, 1, 16, 30000, 83.3, 7000, 22000, false},
      {Kind::Inharmonic, 2, 24, 30000, 121.7, 9000, 24000, false},
      {Kind::Quiet, 1, 8, 30000, 49.7, 9000, 21000, false},
      {Kind::Quiet, 2, 8, 30000, 66.1, 9000, 21000, false},
      {Kind::ZerosAndDc, 1, 16, 30000, 59.9, 3000, 27000, false},
      {Kind::ZerosAndDc, 2, 8, 30000, 77.3, 2000, 28000, false},
      {Kind::Unrelated, 2, 16, 30000, 88.8, 9000, 21000, false},
      {Kind::Unrelated, 2, 24, 30000, 63.2, 9000, 21000, true},
      {Kind::Chord, 1, 16, 30000, 101.3, 12, 9000, false},        // loop at the first frames
      {Kind::NoisyTone, 2, 16, 30000, 77.1, 20000, 29995, false},  // loop ending at the last frames
      {Kind::Noise, 2, 8, 20000, 0, 30, 19990, false},             // loop over nearly all of it
  };
  // Every row of the pop-up, and no row at all.
  for (const Case& c : cases)
    for (long long r : {-1, 0, 1, 2, 3, 4, 5}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " " << c.channels << "ch " << c.depth
                                      << "bit row " << r);
      const Outcome plain = run(c, r, false, 1, 1);
      if (getenv("SEARCH_DUMP")) std::cout << plain << "\n";
      EXPECT_EQ(run(c, r, true, 0, 0), plain);
      EXPECT_EQ(run(c, r, true, 3, 7), plain);
      EXPECT_EQ(run(c, r, true, 1, 1), plain);
    }
}

// A long loop with a narrow start range: thousands of end candidates, enough
// for the candidate list to be measured and indexed on several threads.
TEST_F(SearchTest, ManyEndCandidatesGiveThePlainResultOnAnyThreadCount) {
  for (Kind kind : {Kind::NoisyTone, Kind::Vibrato}) {
    SCOPED_TRACE(int(kind));
    const auto data = searchfx::make(kind, 600000, 2, int64_t(1) << 23, 19.37, 11);
    auto once = [&](bool fast, int threads) {
      searchfx::load(data, 2, 24, 2000);  // "Dynamic" opens 2000 frames of starts
      searchfx::setLoop(100000, 500000);
      tevral::editor().setNumber("BevelButton14", 0);
      searchOptions().threads = threads;
      const double f = fast ? SearchStartEndPosition() : searchref::LiteralSearch();
      return outcome(f);
    };
    const Outcome plain = once(false, 1);
    EXPECT_GT(S().endwavebuffer.size(), 9000u);
    EXPECT_GT(plain.f, 0.0);
    EXPECT_EQ(once(true, 1), plain);
    EXPECT_EQ(once(true, 4), plain);
    EXPECT_EQ(once(true, 0), plain);
  }
}

}  // namespace
