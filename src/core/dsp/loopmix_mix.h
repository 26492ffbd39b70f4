#pragma once
// The loop mix: the second half of the current loop is laid over its first
// half (as playback hears it, crossfade included), rescaled to the first
// half's peak, the frames before the loop start are crossfaded into the end
// of the new loop, and the data is cut at the loop middle. The first mix
// after a load keeps a byte copy of the data (wavedit::S().backupblock) and
// every mix a snapshot of the loop settings, which xf_undo puts back.

namespace wavedit {

inline constexpr const char* kNotEnoughMemoryText = "Sorry, not enough memory...";
inline constexpr const char* kNothingToUndoText = "Nothing to undo...";

// Key command "CTRLM". With no data nothing changes; when the backup cannot
// be allocated the user is told and nothing changes either.
void xf_mixtheloop();
// The seam crossfade, run by xf_mixtheloop once the loop end is at the middle.
void xf_vorneloopenbeimixloop();
// Key command "CTRLZ". Returns false when there is nothing to undo: silently
// when there is no backup; with kNothingToUndoText as a timed status (and
// the backup dropped) when a conversion changed the sample format since the
// backup was taken.
bool xf_undo();

}  // namespace wavedit
