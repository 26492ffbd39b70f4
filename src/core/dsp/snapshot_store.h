#pragma once
// The loop-settings snapshot wavedit::S().bufferspeicher: copies of the
// current loop (slot 0) and of buffers A, B and C (slots 1 to 3), taken
// before an operation replaces or rewrites the sample data and put back once
// the data is in place again. Only positions are kept (frame count, loop
// start and end, crossfade length, fade-in end, cut position); snap and lock
// options, the fade-in curve and the play cursor are not.

namespace wavedit {

// Replaces the snapshot with copies of the four live loops, each prepared
// for the current loop's frame count and clamped by the loop model's setters.
void StoreAllBuffers();

// Does nothing unless all four slots hold a copy. Re-initialises the four
// live loops (each with its slot's frame count when slot 0's equals the
// frame count of the data now loaded, else all with the data's) and replays
// loop start, loop end, crossfade length, fade-in end and cut position
// through their setters, in that order. The snapshot itself is unchanged.
void ReStoreAllBuffers();

}  // namespace wavedit
