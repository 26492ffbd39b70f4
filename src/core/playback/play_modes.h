#pragma once
// The main window's play operations, done by the engine: the three play
// modes (from the cut with the loop repeated, the loop alone, from the cut
// once up to the loop end), stop, the play clock and the play cursor step.
// The window keeps its transport buttons and timers and calls these.
//
// The window's own properties that playback keeps (the image, the looped-play
// flag, the play clock) live here; `isplaying` and the loop models stay in
// tevral::W1(). The loop toggle is read through the editor seam
// ("btnLoopOnOff").

#include <cstdint>
#include <functional>
#include <memory>

#include "core/playback/preview_image.h"

namespace tevral {

struct PlaybackHooks {
  // Window1.alleseinrechnen: brings the fade-in and crossfade blocks up to
  // date; may let events run. Empty: the engine renders them itself.
  std::function<void()> alleseinrechnen;
  // Switches the play-cursor timer tmrplaycursor to repeating.
  std::function<void()> tmrplaycursorRepeat;
  // Redraws the waveform view with the play cursor (cached picture, marker
  // overlay, invalidate Canvas1 without erasing).
  std::function<void()> redrawPlayCursor;
};

struct PlaybackState {
  // The image of the current or last playback.
  std::shared_ptr<const PreviewImage> kartoffelpuffer;
  bool loopisplaying = false;
  // The play clock, in microseconds of Microseconds().
  double ZeitBeimAbspielen = 0.0;  // reading at which file frame 0 would have sounded
  double ZeitMaximal = 0.0;        // reading at which the image ends; <= 0: no clock
  bool ZeitGemessenNurLoop = false;
  PlaybackHooks hooks;
};

PlaybackState& Playback();
// Start values, hooks removed (tests).
void ResetPlaybackForTests();

// Status texts of refusals: a file that cannot be played says why.
inline constexpr const char* kNoSampleRateText = "Sorry, this file has no sample rate...";
inline constexpr const char* kTooLongToPlayText = "Sorry, this is too long to play...";
inline constexpr const char* kNoSoundOutputText = "Sorry, no sound output found, nothing plays...";

// ---- the operations ----
void play_frombeginn_withloop();
void play_looponly();
void play_frombegin_noloop();
// Ends any playback; clears isplaying, loopisplaying and the clock.
void play_stop();
// Starts the play clock for an image of audioBytes audio bytes.
void MarkiereStartOfPlay(int64_t audioBytes, bool loopOnly);
// One play-cursor step: sets W1().smplloop's zeitcursor (-1 once over).
void HoleAbspielPositionSamples();

// ---- the images, built from the document and W1().smplloop as they are ----
// Minimum looped play time in seconds (App().intMindestSekundenBeiPlay, at least 120).
int64_t PlaySeconds();
// Passes of body + crossfade: max(12, trunc(T * byte rate / passBytes) + 1).
int64_t RepetitionCount(int64_t seconds, int64_t passBytes);
// nullptr when the image would not fit the 32-bit WAV size fields.
std::shared_ptr<const PreviewImage> BuildImageWithLoop(int64_t seconds);
std::shared_ptr<const PreviewImage> BuildImageLoopOnly(int64_t seconds, int64_t lengthLoopPlay, bool loopOn);
std::shared_ptr<const PreviewImage> BuildImageNoLoop();

}  // namespace tevral
