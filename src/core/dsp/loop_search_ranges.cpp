/*
 * Turns a range row and the loop's figures into frame windows around the loop start and the loop
 * end, computing raw bounds first and limiting them to the data afterwards.
 */
#include "core/dsp/loop_search_ranges.h"

#include <algorithm>

#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"

namespace wavedit {

StartRange StartRangeUnclamped(int64_t row, int64_t N, int64_t S, int64_t L, int64_t Fs) {
  StartRange r;
  int64_t w = 0;
  switch (row) {
    case 0: w = std::min(N / 12, Fs); break;
    case 1: w = int64_t(double(N) / 6.0); break;
    case 2: w = int64_t(double(N) / 12.0); break;
    case 3: w = int64_t(double(N) * 0.25); break;
    case 4: w = int64_t(double(N) / 24.0); break;
    default: return r;
  }
  r.a = std::min(w, L / 2);
  // Only row 0 uses the capped width on the left too. Row 1 with N 48000, S 10000, L 6000 gives w
  // 8000, a 3000, lower 6000, upper 13000.
  const int64_t half = row == 0 ? r.a : w;
  r.lower = int64_t(double(S) + double(half) * -0.5);
  r.upper = S + r.a;
  return r;
}

StartRange ClampStartRange(StartRange r, int64_t N, int64_t E) {
  if (r.lower < 0) r.lower = 0;
  if (r.upper > N) r.upper = N;
  if (r.upper > E - 4) r.upper = E - 5;
  // A short loop can leave upper at or below lower; the search then tries no start.
  if (r.upper < 0) r.upper = 0;
  return r;
}

void EndRangeBounds(int64_t row, int64_t N, int64_t S, int64_t E, int64_t L, int64_t& upper, int64_t& lower) {
  const int64_t n12 = N / 12;
  switch (row) {
    case 0:
      // With N 120000 and L 15000, upper is E + 3000 and lower E - 5000.
      upper = E + (n12 >= L / 5 ? L / 5 : n12);
      lower = E - (n12 < L / 3 ? n12 : L / 3);
      break;
    case 1: upper = E + N / 6; lower = E - N / 6; break;
    case 2: upper = E + N / 12; lower = E - N / 12; break;
    case 3: upper = E + N / 4; lower = E - N / 4; break;
    case 4: upper = E + N / 24; lower = E - N / 24; break;
    default: upper = 0; lower = 0; break;
  }
  const double mid = double(S) + double(L) * 0.5;
  // This also lifts the default row's zero lower bound.
  if (mid > double(lower)) lower = int64_t(mid);
}

EndRange EndRangeFor(int64_t row, int64_t N, int64_t S, int64_t E, int64_t L) {
  EndRange r;
  EndRangeBounds(row, N, S, E, L, r.upper, r.lower);
  if (N < r.upper) r.upper = N;
  r.walkStart = Get_EineNullstelleRechts(r.upper, MasterChannel());
  // Limited again, since the crossing may lie right of upper.
  if (N < r.walkStart) r.walkStart = N;
  return r;
}

}  // namespace wavedit
