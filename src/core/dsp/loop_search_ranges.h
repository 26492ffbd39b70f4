#pragma once
// The auto-search range table: the windows the search-range row
// ("Dynamic", "Large", "Short", "Extra large", "Extra short") opens around the
// loop start (tried loop starts) and the loop end (end candidates).

#include <cstdint>

namespace wavedit {

struct StartRange {
  int64_t lower = 0;  // inclusive
  int64_t upper = 0;  // exclusive
  int64_t a = 0;      // progress half-width: the unclamped upper bound is S + a
};

// Before the clamps: rows 0..4, anything else gives 0, 0, 0.
StartRange StartRangeUnclamped(int64_t row, int64_t N, int64_t S, int64_t L, int64_t Fs);
// The search's clamps: lower not below 0, upper not above N, above E - 4
// becomes E - 5, not below 0.
StartRange ClampStartRange(StartRange r, int64_t N, int64_t E);

struct EndRange {
  int64_t upper = 0;      // after the limit to N
  int64_t walkStart = 0;  // first master crossing at or right of upper, at most N
  int64_t lower = 0;      // after the floor at the middle of the loop
};
// Reads the sample data (for walkStart) on the master channel.
EndRange EndRangeFor(int64_t row, int64_t N, int64_t S, int64_t E, int64_t L);
// The bounds alone, without the crossing search: upper before any limit.
void EndRangeBounds(int64_t row, int64_t N, int64_t S, int64_t E, int64_t L, int64_t& upper, int64_t& lower);

}  // namespace wavedit
