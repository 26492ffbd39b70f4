#pragma once
// The crossfade block and the cut fade-in block of the loaded document.
//
// wavedit::crossfade() brings wavedit::S().xfadeblock up to date with the
// current loop (Window1.smplloop) and curve (wavedit::S().xalooptype), or
// does nothing when its cache says the block is current. Block frame k stands
// for data frame loopend - fadelength + k.
//
// wavedit::fadein_linearfade() does the same for wavedit::S().fadeinblock:
// block frame k is data frame cutposition + k, faded in.
//
// Both run on the main thread. The crossfade yields to the event loop once
// (1 ms) before its sample pass; whatever runs in that time may ask it to stop
// (wavedit::S().xfadeabbrechen) or replace the document, and the pass then
// writes nothing and leaves the preview stale for the next tick.

#include <cstdint>
#include <functional>
#include <string>

namespace wavedit {

// Brings the crossfade block up to date (cache test, curve, status text).
void crossfade();

// The five curves, by curve number 1 .. 5. Called by crossfade() only.
void xf_linearcrossfade();
void xf_logtwecrossfade();
void xf_linearx2crossfade();
void xf_LogAdd();
void xf_TheCombiMix();

// Status-line name of curve 1 .. 5 ("Linear crossfade", ...); "" otherwise.
const char* xf_CurveName(int64_t curve);

// Brings the fade-in block up to date with the cut position, fade-in end and
// fade-in curve of the current loop. Never yields, shows nothing.
void fadein_linearfade();

// Whether the cached blocks were rendered from exactly these inputs: the
// cache keys (positions and curve) must match and the block must hold them.
// A block of zero length is always current.
bool CrossfadeBlockCurrent(int64_t loopStart, int64_t loopEnd, int64_t length, int64_t curve);
bool FadeInBlockCurrent(int64_t cut, int64_t fadeEnd, bool curve);
// Both blocks against the current loop (Window1.smplloop) and curves: what
// a save and a playback need before they take the blocks.
bool PreviewBlocksCurrent();

// What the crossfade needs of the main window beyond its plain state:
// the clipping indicator and the stopwatch. The window installs its own;
// empty members fall back to engine defaults that keep the clipping flags of
// tevral::W1() and time with the steady clock.
struct XfadeWindowLink {
  std::function<void(bool duringCrossfade)> clippingtratauf;
  std::function<void()> clippingausschalten;
  std::function<void()> StartStoppUhr;
  std::function<std::string()> StopStoppuhrHolWert;
};
XfadeWindowLink& xfadeWindowLink();
// Lights the clipping indicator through the window link (or the default).
void ReportClipping(bool duringCrossfade);

}  // namespace wavedit
