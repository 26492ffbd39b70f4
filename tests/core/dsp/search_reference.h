/*
 * Walks the crossings in the start range, sets the loop to each in turn and keeps the pair with
 * the highest matcher score. Trials pass their results through shared state: the loop model holds
 * the loop being tried, and the matcher leaves its pair in State. At the end the best pair, or the
 * original loop if nothing scored, is written back.
 */
#pragma once
// The automatic loop search in its plain form: every trial start runs
// the loop-end matcher, which scans the whole end-candidate list. Slow, and
// the yardstick the fast search must match. Also used by bench/loop_search.cpp.

#include <cmath>
#include <cstdint>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search_ranges.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"
#include "core/editor.h"

namespace searchref {

inline double LiteralSearch() {
  using namespace wavedit;
  State& s = S();
  if (blockSize(s.dataalsmemoryblock) == 0) return 0.0;
  sampleLoop& lp = tevral::W1().smplloop;
  lp.displrangeautoloop = true;
  lp.displrangeendmatch = false;
  const int64_t row = tevral::editor().number("BevelButton14");
  StartRange rng = StartRangeUnclamped(row, lp.datasamples(), lp.loopstart(), lp.looplength(), s.Samplingrate);
  const int64_t m = MasterChannel();
  rng = ClampStartRange(rng, lp.datasamples(), lp.loopend());
  const int64_t S0 = lp.loopstart(), E = lp.loopend();
  double best = 0.0;
  int64_t bestStart = S0, bestEnd = E;
  if (rng.lower < rng.upper) {
    MatchEndSession session;
    int64_t previous = rng.lower;
    for (;;) {
      const int64_t c = Get_EineNullstelleRechts(previous + 1, m);
      if (c >= rng.upper || c < rng.lower || c == previous) break;
      // A crossing under 4 frames from the last is skipped but still becomes previous, so
      // crossings at 10, 13 and 16 are all passed over after one at 10.
      if (double(c - previous) < 4.0) {
        previous = c;
        continue;
      }
      lp.loopstart(c);
      lp.loopend(E);
      const double score = MatchEndPositionNEW(true);
      // The strict comparison keeps the earliest of equal scores. With a start of 1600, an end at
      // 1608 is refused and 1609 accepted.
      if (score > best && s.UebergibAuchSamplePositionStart != s.UebergibAuchSamplePositionEnd &&
          lp.loopstart() + 8 < s.UebergibAuchSamplePositionEnd) {
        best = score;
        bestStart = s.UebergibAuchSamplePositionStart;
        bestEnd = s.UebergibAuchSamplePositionEnd;
        if (best == 100.0) break;
      }
      previous = c;
    }
  }
  if (best != 0.0) {
    lp.loopstart(bestStart);
    lp.loopend(bestEnd);
  } else {
    lp.loopstart(S0);
    lp.loopend(E);
  }
  lp.displrangeautoloop = false;
  lp.displrangeendmatch = false;
  return best;
}

}  // namespace searchref
