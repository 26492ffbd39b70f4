#pragma once
// The automatic loop search ("S"): every zero crossing of the master channel
// in the start range is tried as loop start, the loop-end matcher scores the
// best end for it against the loop end the search began with, and the best
// pair is applied.

#include <cstdint>
#include <string>

namespace wavedit {

// Returns the score of the applied pair (0 to 100); 0 when nothing was found
// or the user cancelled, and then the loop is as it was before the search.
double SearchStartEndPosition();

// The search scores batches of trial starts on several threads; the results
// are the same for any setting. 0 means: as many threads as cores, and a
// batch size that keeps cancel prompt.
struct SearchOptions {
  int threads = 0;
  int batch = 0;
};
SearchOptions& searchOptions();

// "Adjusting start+end... <offset> <percent>%": progress of the walk at
// previous over the 2a frames from S - a; 0 % when a is 0.
std::string SearchProgressText(int64_t previous, int64_t S, int64_t a);

}  // namespace wavedit
