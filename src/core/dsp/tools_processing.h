#pragma once
// The in-place processing tools of the loaded document: normalize, gain
// change, polarity inversion, channel swap, the 12 Hz DC filter, DC offset
// removal, the 24-to-16-bit and stereo-to-mono conversions, and the
// resynchronisation of the loop models after the data changed length.
//
// Every tool rewrites wavedit::S().dataalsmemoryblock in the document's own
// format and never writes a value wrapped: a result at or beyond full scale
// is mirrored back below it once (lighting the clipping indicator) and then
// limited to the sample range. Every tool that changes samples also drops the
// loop-end matcher's candidate list and marks the crossfade and fade-in
// previews stale, so nothing computed from the old samples survives.

#include <cstdint>
#include <functional>
#include <string_view>

namespace wavedit {

// What only the window can do around a tool. Empty members fall back to what
// an engine without a window needs (see each line).
struct ToolHooks {
  // Window1.wndwShowWaitDialog(showCancel). Default: preview timer off, one
  // 2 ms event pump.
  std::function<void(bool)> wndwShowWaitDialog;
  // Window1.wndwCloseWaitDialog. Default: preview timer repeating again.
  std::function<void()> wndwCloseWaitDialog;
  // Window1.smplwertchange: markers redrawn over the cached waveform picture.
  // The engine marks the document modified itself.
  std::function<void()> smplwertchange;
  // Window1.alleseinrechnen. Default: fade-in and crossfade rendered here.
  std::function<void()> alleseinrechnen;
  // sampleLoop.drawlooppointszoom of the current loop: zoom views, loop and
  // cut fields and the predicted file size.
  std::function<void()> drawlooppointszoom;
  // Progress of a long search, 0 to 1 (the deep watermark search).
  std::function<void(double)> progress;
};
ToolHooks& toolHooks();
void ResetToolHooksForTests();

// The window steps every tool takes, through toolHooks() or their defaults:
// stop playback, show and close the wait display, render the previews anew
// (Window1.alleseinrechnen).
void ToolPlayStop();
// withCancel offers the wait window's Cancel button (and Esc), which set
// the flag that Editor::cancelRequested reports.
void ToolShowWait(bool withCancel = false);
void ToolCloseWait();
void ToolRenderPreviews();

// Texts the tools show beside the program's own status texts.
inline constexpr const char* kStereoNeededText = "Sorry, you need a stereo file for this operation!";
inline constexpr const char* kGainRefusedText =
    "Sorry, the gain must be a number of decibels between -144 and 144...";
// Largest gain change in decibels: 24-bit audio spans about 144.5 dB, so
// anything beyond turns every sample into full scale or silence.
inline constexpr double kMaxGainDb = 144.0;

// Full-scale value 2^(BitDepth-1) as a Double: 128, 32768, 8388608; 0 otherwise.
double FullScale(int64_t bitDepth);

// The fold of a computed value m at full scale F (F > 0): trunc(m) when
// |m| < F, else the overshoot mirrored once below full scale; the result is
// always limited to -F .. F-1. *clipped is set when the value was folded.
int64_t FoldBack(double m, double F, bool* clipped);

// Window1.clippingtratauf(False): lights the clipping indicator through the
// crossfade's window link (acts once until the indicator is reset).
void LightClippingIndicator();

// ---- the tools ----
double dBtoVerhaeltnis(double dB);
void normalizeinmemory();
// Refuses (message box kGainRefusedText, nothing changed) a gain that is
// not finite or beyond kMaxGainDb. Returns false when refused and when it
// did not run (no document, a redraw under way).
bool gainchange(double dB);
void invertaudio();
void swapchannels();
void dcoffset();
void realdcoffset();
double intTOfloat(int64_t value);
int64_t floatTOint(double x);
// Neither touches the loop-mix backup: it keeps the old layout, and the
// undo refuses it with kNothingToUndoText.
void Convert24to16Bit();
void ConvertStereoToMono();

// The loop models follow a changed length of the sample data.
void xf_do();

}  // namespace wavedit
