// Candidate acceptance in the automatic loop search. A candidate half-wave is
// taken when its length lies within 0.85 and 1.3 times the master's (both
// bounds included, truncated), and never outside it.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search.h"
#include "core/dsp/match_end.h"
#include "fake_editor.h"
#include "search_fixture.h"

using namespace wavedit;

namespace {

// Half-sine bumps of alternating sign; lengths in frames, strictly non-zero
// inside each bump, so the crossings lie exactly at the bump edges.
void appendBump(std::vector<int64_t>& v, int64_t len, bool positive) {
  for (int64_t k = 0; k < len; ++k) {
    const double x = std::sin(3.14159265358979323846 * (double(k) + 0.5) / double(len));
    v.push_back((positive ? 1 : -1) * std::max<int64_t>(1, std::lround(20000.0 * x)));
  }
}

struct Built {
  std::vector<int64_t> v;
  int64_t loopStart = 0, loopEnd = 0;
};

// Waves of the master length up to the loop start and beyond, then, from the
// middle of the loop on, waves of the candidate length.
Built build(int64_t master, int64_t candidate) {
  Built b;
  for (int i = 0; i < 120; ++i) {
    appendBump(b.v, master, true);
    appendBump(b.v, master, false);
  }
  b.loopStart = int64_t(b.v.size()) - 40 * 2 * master;
  const int64_t tail = int64_t(b.v.size());
  for (int i = 0; i < 200; ++i) {
    appendBump(b.v, candidate, true);
    appendBump(b.v, candidate, false);
  }
  b.loopEnd = tail + 100 * 2 * candidate;
  return b;
}

struct SearchWindow : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    MatchEndInvalidate();
    searchOptions() = SearchOptions{};
  }
};

// The master half-wave is 20 frames; the window is 0.85 x 20 = 17 to
// 1.3 x 20 = 26 frames. Candidates just inside are scored, just outside
// never, in the matcher's search mode and in the search itself (the short
// range rows keep every end candidate in the candidate stretch).
TEST_F(SearchWindow, LengthWindowIncludesBothBounds) {
  struct Case {
    int64_t candidate;
    bool taken;
  };
  for (const Case c : {Case{16, false}, Case{17, true}, Case{26, true}, Case{27, false}}) {
    for (long long row : {0, 2, 4}) {
      SCOPED_TRACE(testing::Message() << "candidate " << c.candidate << " row " << row);
      const Built b = build(20, c.candidate);
      searchfx::load(b.v, 1, 16);
      ed.numbers["BevelButton14"] = row;
      searchfx::setLoop(b.loopStart, b.loopEnd);
      const double matched = MatchEndPositionNEW(true);
      EXPECT_EQ(matched > 0.0, c.taken) << matched;
      searchfx::setLoop(b.loopStart, b.loopEnd);
      const double searched = SearchStartEndPosition();
      EXPECT_EQ(searched > 0.0, c.taken) << searched;
      if (c.taken) {
        const auto& lp = tevral::W1().smplloop;
        EXPECT_GT(lp.loopend(), b.loopStart + 40 * 40);  // the end lies among the candidates
      }
    }
  }
}

// A loop end is taken only more than 8 frames after the loop start: on
// waves of 4 frames and a loop of 12 or 14 frames, a perfect candidate 8
// frames on is there, and it must not become the loop.
TEST_F(SearchWindow, AnEndWithinEightFramesOfTheStartIsNotTaken) {
  for (int64_t len : {12, 14}) {
    SCOPED_TRACE(len);
    std::vector<int64_t> v;
    for (int i = 0; i < 400; ++i) {
      appendBump(v, 4, true);
      appendBump(v, 4, false);
    }
    searchfx::load(v, 1, 16);
    ed.numbers["BevelButton14"] = 0;
    searchfx::setLoop(1600, 1600 + len);
    const double f = SearchStartEndPosition();
    const auto& lp = tevral::W1().smplloop;
    EXPECT_GT(lp.loopend() - lp.loopstart(), 8) << "score " << f;
    if (f == 0.0) {
      EXPECT_EQ(lp.loopstart(), 1600);
      EXPECT_EQ(lp.loopend(), 1600 + len);
    }
  }
}

}  // namespace
