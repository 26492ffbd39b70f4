#pragma once
// Loop-end matching: key figures of half-wave sections, the end-candidate
// list around the loop end and the matcher that moves the loop end to the
// candidate most like the half-wave at the loop start.

#include <cstdint>
#include <functional>
#include <utility>

#include "core/document/wave_records.h"

class sampleLoop;

namespace wavedit {

// What only the window can do around a match or a search; an empty hook does
// nothing (a missing smplwertchange still marks the document modified).
struct MatchHooks {
  std::function<void(bool withCancel)> wndwShowWaitDialog;
  std::function<void()> wndwCloseWaitDialog;
  // Redraws waveform and markers; the engine sets wasveraendert itself.
  std::function<void()> smplwertchange;
  // Draws the loop markers (and the range overlay while a range flag is set)
  // over the cached waveform picture.
  std::function<void()> drwLoopInGraphics;
};
MatchHooks& matchHooks();

// The channel whose crossings delimit half-waves: 2 when only channel 2 is
// shown, else 1.
int64_t MasterChannel();

// Key figures of the frames start..end (inclusive) on channel, plus the other
// channel of a multi-channel file. Reads only inside the data block.
welleninfos MeasureSection(int64_t startFrame, int64_t endFrame, int64_t channel);
// As above, into masterwavebuffer (isMaster) or appended to endwavebuffer.
void FillSectionKennzahl(int64_t startFrame, int64_t endFrame, int64_t channel, bool isMaster);

// Brings endwavebuffer up to date for the current loop end, search-range row
// ("BevelButton14"), master channel and sample data. A new list's sections
// are measured on up to threads threads; the list is the same for any count.
void MatchEndCreateBuffer(int threads = 1);
// Drops the end-candidate list: call after anything rewrites the samples.
void MatchEndInvalidate();
// Counts rebuilds of the end-candidate list (lets a search reuse its index).
uint64_t MatchEndListGeneration();

// While one lives, the samples are known not to change (one search, with
// re-entry refused), so a list once checked is not checked against the
// samples again.
class MatchEndSession {
 public:
  MatchEndSession();
  ~MatchEndSession();
  MatchEndSession(const MatchEndSession&) = delete;
  MatchEndSession& operator=(const MatchEndSession&) = delete;
};

// Score of candidate K against master as the matcher computes it (sign and
// length tests not included): the master channel's record, averaged with the
// other channel's in a multi-channel file.
double ScoreCandidate(const welleninfos& master, const welleninfos& K, int64_t channels);

// "E" (isAuto false) or one trial of the automatic search (isAuto true).
// Returns the best similarity score, 0 to 100.
// The master section runs from the crossing at the loop start b to the next
// crossing d; one shorter than 3 frames is widened by stepping the loop start
// to the crossing before it, until it is long enough or cannot move further.
// Moves lp's loop start; returns {b, d}.
std::pair<int64_t, int64_t> WidenMasterSection(sampleLoop& lp, int64_t b, int64_t channel);

double MatchEndPositionNEW(bool isAuto);

}  // namespace wavedit
