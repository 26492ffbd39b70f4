#pragma once
// Zero-crossing and level-match searches over the loaded sample data. They
// return a frame and move nothing: the caller hands the result to a loop
// model setter, whose clamps apply.
//
// Shown-channel searches test channel 1 when wavedit::S().displayLeft is set
// and channel 2 when displayRight is set; channels 3 and up never count.
// Every search reads only whole frame pairs inside the data block.

#include <cstdint>

namespace wavedit {

// ---- zero crossings: a pair (k, k+1) crosses at k+1 ----
// Nearest crossing at or left of a on the shown channels; 0 when none.
int64_t einenullstellelinks(int64_t a);
// Nearest crossing at or right of a on the shown channels; the frame count when none.
int64_t einenullstellenachrechts(int64_t a);
// The nearer of the two above; the right one on equal distance.
int64_t naechstenullstelle(int64_t a);
// One-channel walks for the loop search (channel counted from 1).
int64_t Get_EineNullstelleRechts(int64_t a, int64_t channel);
int64_t Get_EineNullstelleLinks(int64_t a, int64_t channel);

// ---- level matches against wavedit::S().LevelWertLinks / LevelWertRechts ----
// A level of 0 is captured from the current loop start's sample before use.
// A pair (k, k+1) hits at k when s(k) equals the level or the level lies
// strictly between s(k) and s(k+1).
int64_t einenlevelnachlinks(int64_t a, int64_t channel);
int64_t einenlevelnachrechts(int64_t a, int64_t channel);
int64_t naechstelevelmatchlinks(int64_t a);
int64_t naechstelevelmatchrechts(int64_t a);
// The strictly nearer of the left and right match; a on a tie or when nothing matches.
int64_t naechstelevelmatch(int64_t a);
// Captures both reference levels from the current loop start.
void setLevelsForLevelMatch();

}  // namespace wavedit
