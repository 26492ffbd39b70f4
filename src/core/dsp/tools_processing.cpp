/*
 * Rewrites the loaded sample data in place: level changes, inversion, channel swap, DC correction
 * and format conversion. The level, swap and DC tools begin with frameStart, which marks the fades
 * stale, then walk the samples at the current bit depth, drop the derived blocks, redraw and mark
 * the document as changed. The conversions have their own start and end pair, because the block
 * shrinks and the format fields must change before the fades are rebuilt. The data and format are
 * shared through S(), the loops and playback state through tevral::W1(), and optional hooks
 * replace the built-in dialog and preview steps.
 */
#include "core/dsp/tools_processing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/match_end.h"
#include "core/dsp/overview_buffer.h"
#include "core/editor.h"

namespace wavedit {

namespace {

// An unset hook is a normal state: the callers test each one and use a fallback or skip the step.
ToolHooks g_hooks;

using codec::byDepth;

uint8_t* dataPtr() { return S().dataalsmemoryblock_ptr; }
// Reports 0 for a null pointer, so the sample loops below make no pass and never touch the
// pointer.
int64_t dataSize() { return dataPtr() ? blockSize(S().dataalsmemoryblock) : 0; }

}  // namespace

void LightClippingIndicator() { ReportClipping(false); }

void ToolPlayStop() {
  auto& w = tevral::W1();
  if (w.hooks.play_stop) w.hooks.play_stop();
  w.isplaying = false;
}

// A set hook replaces everything below, including the timer change and the reset of the cancel
// flag. withCancel matters only to the hook.
void ToolShowWait(bool withCancel) {
  if (g_hooks.wndwShowWaitDialog) {
    g_hooks.wndwShowWaitDialog(withCancel);
    return;
  }
  auto& w = tevral::W1();
  if (w.hooks.Timer2Mode) w.hooks.Timer2Mode(0);
  // Cleared so that a cancel from an earlier operation does not carry over into this one.
  w.CancelGeglickt = false;
  tevral::editor().DoEvents(2);
}

void ToolCloseWait() {
  if (g_hooks.wndwCloseWaitDialog) {
    g_hooks.wndwCloseWaitDialog();
    return;
  }
  // Counterpart of the Timer2Mode(0) call in ToolShowWait.
  if (tevral::W1().hooks.Timer2Mode) tevral::W1().hooks.Timer2Mode(2);
}

void ToolRenderPreviews() {
  if (g_hooks.alleseinrechnen) {
    g_hooks.alleseinrechnen();
    return;
  }
  const sampleLoop& l = tevral::W1().smplloop;
  if (l.cutfadeposition() >= 1) fadein_linearfade();
  if (l.fadelength() >= 1) crossfade();
}

namespace {

void redraw() {
  if (tevral::W1().hooks.neuzeichnennachzoom) tevral::W1().hooks.neuzeichnennachzoom();
}

// Frame steps 1 and 2 plus the candidate list: false when there is no data
// block or a redraw that would lose its overview block is under way.
bool frameStart() {
  if (!S().dataalsmemoryblock) return false;
  if (tevral::W1().neuzeichnenlaueftgerade) {
    // Started from an event of a redraw that has just rebuilt the overview
    // and not drawn it yet: dropping that block now would pull it from under
    // the redraw. The user presses again once the view is drawn.
    tevral::editor().TimedStatusZeile("Please wait...");
    return false;
  }
  // Only raises a flag for the running crossfade calculation; nothing here waits for it to stop.
  if (S().xfaderechnetgerade) S().xfadeabbrechen = true;
  // Both fades were calculated from samples that are about to change, so they are marked stale
  // before the first write.
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();
  MatchEndInvalidate();
  return true;
}

void stopIfCursor() {
  if (tevral::W1().smplloop.zeitcursor() > 0) ToolPlayStop();
}

// Has to run before the redraw, and in conversionEnd also before the fades are rebuilt, so that
// neither works with blocks made from the old samples.
void dropPreviews() {
  bufferalsmemoryblockAsNewMemoryblock(0);
  FadeInBlockNewMemoryBlock(0);
  xfadeblockNewMemoryblock(0);
}

void markModified() {
  tevral::W1().wasveraendert = true;
  tevral::W1().somethingchanged = true;
}

// Frame steps 6 to 10.
void frameEnd(bool conversion) {
  dropPreviews();
  redraw();
  markModified();
  if (conversion) S().convertiondone = true;
  ToolCloseWait();
  tevral::StatusZeile("");
}

// The range is lopsided, as in two's complement: for F = 32768 it runs from -32768 to 32767.
double limitToRange(double v, double F) { return std::clamp(v, -F, F - 1.0); }

// The loop-mix and invert folds differ from this one; they live with their tools.
int64_t foldValue(double m, double F, bool& clipped) {
  // Values inside the range lose their fraction towards zero. The clipped flag is only ever raised
  // here, so one variable can collect the result of a whole walk.
  if (F > std::fabs(m)) return static_cast<int64_t>(std::trunc(m));
  clipped = true;
  const double a = std::fabs(m);
  // Mirrors the overshoot back from full scale. With F = 32768, 40000 is 7232 over and becomes
  // 25536. At 100000 the mirror gives -34464, which the limit turns into -32768.
  const double folded = (m < 0 ? -1.0 : 1.0) * (F - (a - F));
  return static_cast<int64_t>(std::trunc(limitToRange(folded, F)));
}

}  // namespace

ToolHooks& toolHooks() { return g_hooks; }
void ResetToolHooksForTests() { g_hooks = ToolHooks{}; }

// Returns 0 for an unsupported depth, which floatTOint uses as its sign to give up.
double FullScale(int64_t bitDepth) {
  switch (bitDepth) {
    case 8: return 128.0;
    case 16: return 32768.0;
    case 24: return 8388608.0;
    default: return 0.0;
  }
}

// Unlike foldValue, this overwrites the caller's flag with the result of this one value, and
// accepts a null pointer for it.
int64_t FoldBack(double m, double F, bool* clipped) {
  bool c = false;
  const int64_t v = foldValue(m, F, c);
  if (clipped) *clipped = c;
  return v;
}

// Amplitude ratio: 20 dB gives 10, -20 dB gives 0.1 and 0 dB leaves the level alone.
double dBtoVerhaeltnis(double dB) { return std::pow(10.0, dB / 20.0); }

// ------------------------------------------------------------ normalize, gain

void normalizeinmemory() {
  if (!frameStart()) return;
  ToolPlayStop();
  ToolShowWait();
  tevral::StatusZeile("Getting max. level...");
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  byDepth(S().BitDepth, [&]<int B>() {
    int64_t P = 0;
    // The peak is taken over all channels together, so their balance is kept. A cut-off sample at
    // the end of the block is skipped.
    for (int64_t p = 0; p + B <= n; p += B) P = std::max(P, std::abs(codec::readN<B>(d + p)));
    tevral::StatusZeile("Normalize...");
    if (P == 0) return;  // silence stays silence; nothing to divide by
    const double L = FullScale(B * 8) - 1.0;
    // In 16 bit a peak of 16384 gives k = 32767 / 16384, which brings that peak to 32767.
    const double k = L / double(P);
    for (int64_t p = 0; p + B <= n; p += B) {
      const int64_t s = codec::readN<B>(d + p);
      const double m = k * double(s);
      // A result at or beyond L is pinned to L with the sign of the sample, not folded, so the
      // output stays symmetric and never reaches -32768.
      const int64_t v = L > std::fabs(m) ? static_cast<int64_t>(std::trunc(m)) : (s < 0 ? -int64_t(L) : int64_t(L));
      codec::writeN<B>(d + p, v);
    }
  });
  dropPreviews();
  redraw();
  markModified();
  tevral::StatusZeile("");
  ToolCloseWait();
}

bool gainchange(double dB) {
  // Checked before frameStart, so a refused value changes nothing. The finite test is needed
  // because NaN would pass the size comparison.
  if (!std::isfinite(dB) || std::fabs(dB) > kMaxGainDb) {
    tevral::editor().ask(tevral::Question::message(kGainRefusedText));
    return false;
  }
  if (!frameStart()) return false;
  stopIfCursor();
  tevral::StatusZeile("Gain change...");
  ToolShowWait();
  const double r = dBtoVerhaeltnis(dB);
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  bool clipped = false;
  byDepth(S().BitDepth, [&]<int B>() {
    const double F = FullScale(B * 8);
    // At +6 dB the ratio is about 1.995, so a 16-bit 20000 becomes about 39905 and folds back to
    // 25630.
    for (int64_t p = 0; p + B <= n; p += B) codec::writeN<B>(d + p, foldValue(double(codec::readN<B>(d + p)) * r, F, clipped));
  });
  if (clipped) LightClippingIndicator();
  frameEnd(false);
  return true;
}

// ------------------------------------------------------------ invert, swap

void invertaudio() {
  if (!frameStart()) return;
  stopIfCursor();
  tevral::StatusZeile("Invert...");
  ToolShowWait();
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  bool clipped = false;
  byDepth(S().BitDepth, [&]<int B>() {
    const int64_t F = int64_t(1) << (B * 8 - 1);
    for (int64_t p = 0; p + B <= n; p += B) {
      // In 16 bit -32768 ends up as 32767, and a second run makes that -32767. Every other value
      // returns exactly.
      const int64_t w = -codec::readN<B>(d + p);
      if (w >= F) {
        // Only -F gets here: its negation is one beyond the range.
        clipped = true;
        codec::writeN<B>(d + p, F - 1);
      } else {
        codec::writeN<B>(d + p, w);
      }
    }
  });
  if (clipped) LightClippingIndicator();
  frameEnd(true);
}

void swapchannels() {
  if (!frameStart()) return;
  if (S().Channels != 2) return;
  stopIfCursor();
  tevral::StatusZeile("Swap Channels...");
  ToolShowWait();
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  byDepth(S().BitDepth, [&]<int B>() {
    uint8_t tmp[B];
    // Moves raw bytes without decoding them, one whole frame at a time; an incomplete frame at the
    // end stays as it is.
    for (int64_t p = 0; p + 2 * B <= n; p += 2 * B) {
      std::memcpy(tmp, d + p, B);
      std::memcpy(d + p, d + p + B, B);
      std::memcpy(d + p + B, tmp, B);
    }
  });
  frameEnd(true);
}

// ------------------------------------------------------------ DC filter, DC removal

double intTOfloat(int64_t value) {
  switch (S().BitDepth) {
    case 8: return double(value) * 0x1p-7;
    case 16: return double(value) * 0x1p-15;
    case 24: return double(value) * 0x1p-23;
    default: return 0.0;
  }
}

int64_t floatTOint(double x) {
  const double F = FullScale(S().BitDepth);
  if (F == 0.0 || !std::isfinite(x)) return 0;
  // Rounds upwards, not to the nearest: in 16 bit 0.1 is 3276.8 and gives 3277, while -0.1 gives
  // -3276.
  const double v = std::ceil(x * F);
  // Beyond any sample value by far; the callers fold and limit what they get.
  return static_cast<int64_t>(std::clamp(v, -4.0 * F, 4.0 * F));
}

namespace {

// Walks the frames as the DC tools do: channel 1 and, with two or more
// channels, channel 2 of every frame, each only when wholly inside the data.
template <int B, class Fn>
void walkTwoChannels(int64_t n, int64_t channels, Fn&& fn) {
  const int64_t step = channels * B;
  // With a step of 0 the loop below would never advance.
  if (step < 1) return;
  for (int64_t p = 0; p <= n - 1; p += step) {
    // The callback gets the byte offset and a channel index of 0 or 1, which the callers use to
    // pick their per-channel state. Channels 3 and up are passed over.
    if (p + B <= n) fn(p, 0);
    if (channels >= 2 && p + 2 * B <= n) fn(p + B, 1);
  }
}

}  // namespace

void dcoffset() {
  if (!frameStart()) return;
  stopIfCursor();
  tevral::StatusZeile("Correcting dc offset (1pole HP@12Hz)...");
  ToolShowWait();
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  bool clipped = false;
  const int64_t rate = S().Samplingrate;
  // A rate of 0 would divide by zero, so the samples are then left alone while the closing steps
  // still run.
  if (rate != 0) {
    // The constant is 2 * pi * 12, for the 12 Hz named in the status text. At 44100 Hz R is about
    // 0.99829.
    const double R = 1.0 - 75.39822368615496 / double(rate);
    byDepth(S().BitDepth, [&]<int B>() {
      const double F = FullScale(B * 8);
      double xPrev[2] = {0.0, 0.0}, yPrev[2] = {0.0, 0.0};
      walkTwoChannels<B>(n, S().Channels, [&](int64_t p, int c) {
        const double x = double(codec::readN<B>(d + p));
        // A steady input of 1000 gives 1000 first, then about 998.3, and keeps decaying towards
        // zero, while quick changes pass through.
        double y = (yPrev[c] * R) + (x - xPrev[c]);
        // An unstable filter (sample rates below 38) may grow without bound;
        // what is written is limited all the same, the state keeps going.
        if (!std::isfinite(y)) y = std::copysign(8.0 * F, y);
        codec::writeN<B>(d + p, foldValue(y, F, clipped));
        // The state keeps the unfolded y and the x read before the write; feeding back the written
        // value would carry the folding into later samples.
        yPrev[c] = y;
        xPrev[c] = x;
      });
    });
  }
  if (clipped) LightClippingIndicator();
  frameEnd(true);
}

void realdcoffset() {
  if (!frameStart()) return;
  stopIfCursor();
  tevral::StatusZeile("Getting dc difference...");
  ToolShowWait();
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  bool clipped = false;
  bool ran = byDepth(S().BitDepth, [&]<int B>() {
    // The first walk only sums and the second one writes, because the mean must come from
    // unchanged samples.
    double sum[2] = {0.0, 0.0}, count[2] = {0.0, 0.0};
    walkTwoChannels<B>(n, S().Channels, [&](int64_t p, int c) {
      sum[c] += intTOfloat(codec::readN<B>(d + p));
      count[c] += 1.0;
    });
    tevral::StatusZeile("Correcting dc difference...");
    // The second count stays 0 for mono data, which would otherwise divide by zero.
    const double mean[2] = {count[0] > 0 ? sum[0] / count[0] : 0.0, count[1] > 0 ? sum[1] / count[1] : 0.0};
    const double F = FullScale(B * 8);
    walkTwoChannels<B>(n, S().Channels, [&](int64_t p, int c) {
      // Samples of 100 and 300 have a mean of 200 and become -100 and 100.
      const int64_t w = floatTOint(intTOfloat(codec::readN<B>(d + p)) - mean[c]);
      codec::writeN<B>(d + p, foldValue(double(w), F, clipped));
    });
  });
  if (!ran) tevral::StatusZeile("Correcting dc difference...");
  if (clipped) LightClippingIndicator();
  frameEnd(true);
}

// ------------------------------------------------------------ conversions

namespace {

// Steps 2 to 4 of a conversion. The 24-to-16-bit conversion opens the wait
// window before its text, the mono conversion after.
void conversionStart(const char* text, bool waitFirst) {
  auto& w = tevral::W1();
  if (S().xfaderechnetgerade) S().xfadeabbrechen = true;
  // Called here as well as in ToolShowWait, since a dialog hook there skips it; conversionEnd sets
  // mode 2 again.
  if (w.hooks.Timer2Mode) w.hooks.Timer2Mode(0);
  stopIfCursor();
  if (waitFirst) ToolShowWait();
  tevral::StatusZeile(text);
  if (!waitFirst) ToolShowWait();
}

// Steps 7 onwards, after the format fields are set.
void conversionEnd(int64_t written, bool mono) {
  auto& s = S();
  s.dataalsmemoryblock->shrinkTo(written);
  // Fetched again after the shrink, as the old address may no longer hold. Null for an empty
  // result makes dataSize() return 0.
  s.dataalsmemoryblock_ptr = written > 0 ? s.dataalsmemoryblock->data() : nullptr;
  // The loop-mix backup stays in its old layout; the undo refuses to put it
  // back under the new format fields and tells the user so.
  MatchEndInvalidate();
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();
  SetBufferZoomSize();
  if (mono) {
    // Channel 2 no longer exists, so the display flags and their buttons move to the left channel.
    s.displayRight = false;
    s.displayLeft = true;
    s.displayStereo = false;
    tevral::Editor& e = tevral::editor();
    e.setValue("btnrechts", false);
    e.setValue("btnlinks", s.displayLeft);
    e.setValue("btnstereo", s.displayStereo);
  }
  dropPreviews();
  s.convertiondone = true;
  fadein_linearfade();
  crossfade();
  redraw();
  if (g_hooks.drawlooppointszoom) g_hooks.drawlooppointszoom();
  markModified();
  tevral::StatusZeile("");
  ToolCloseWait();
  if (tevral::W1().hooks.Timer2Mode) tevral::W1().hooks.Timer2Mode(2);
}

}  // namespace

void Convert24to16Bit() {
  auto& s = S();
  if (!s.dataalsmemoryblock || s.BitDepth != 24) return;
  conversionStart("Converting 24 bit audio to 16 bit ...", true);
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  // Bytes left over after the last whole sample are dropped. The division by 256 truncates towards
  // zero, so -300 becomes -1.
  const int64_t count = n / 3;
  // Writing at 2k never passes the reading position 3k.
  for (int64_t k = 0; k < count; ++k) codec::write16(d + 2 * k, codec::read24(d + 3 * k) / 256);
  s.BitDepth = 16;
  s.BlockAlign = s.Channels * 2;
  s.BytesPerSecond = s.Channels * s.Samplingrate * 2;
  conversionEnd(2 * count, false);
}

void ConvertStereoToMono() {
  auto& s = S();
  if (!s.dataalsmemoryblock || s.Channels != 2) return;
  conversionStart("Converting stereo to mono...", false);
  const int64_t n = dataSize();
  uint8_t* d = dataPtr();
  int64_t written = 0;
  byDepth(s.BitDepth, [&]<int B>() {
    const int64_t frames = n / (2 * B);
    for (int64_t k = 0; k < frames; ++k) {
      // Both samples are read before the write, since for the first frame the output lands on L
      // itself. Output offset B * k never passes input offset 2 * B * k, so a forward walk is
      // required. A pair of -3 and 0 averages to -1.5 and is stored as -1.
      const int64_t L = codec::readN<B>(d + 2 * B * k), R = codec::readN<B>(d + 2 * B * k + B);
      codec::writeN<B>(d + B * k, static_cast<int64_t>(std::trunc(0.5 * double(L) + 0.5 * double(R))));
    }
    written = B * frames;
  });
  // With one channel left, a frame is a single sample: 24 bits give 3 bytes.
  const int64_t b = static_cast<int64_t>(double(s.BitDepth) * 0.125);
  s.Channels = 1;
  s.BlockAlign = b;
  s.BytesPerSecond = static_cast<int64_t>(double(s.BitDepth) * 0.125 * double(s.Samplingrate));
  conversionEnd(written, true);
}

// ------------------------------------------------------------ resynchronisation

void xf_do() {
  auto& w = tevral::W1();
  const int64_t F = ByteToSamples(blockSize(S().dataalsmemoryblock));
  w.smplloop.datasamples(F);
  // Only a loop end beyond the new frame count is pulled in; a shorter loop keeps its end.
  if (w.smplloop.datasamples() < w.smplloop.loopend()) w.smplloop.loopend(F);
  for (sampleLoop* b : {&w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl}) {
    // Buffers A, B and C take the values read back from the main loop, after its setters have
    // acted. Their loop starts are not assigned here.
    b->datasamples(w.smplloop.datasamples());
    b->loopend(w.smplloop.loopend());
    b->fadelength(w.smplloop.fadelength());
  }
  w.wasveraendert = true;
  if (g_hooks.smplwertchange) {
    g_hooks.smplwertchange();
  } else if (w.hooks.Invalidate) {
    w.hooks.Invalidate("Canvas1");
    w.hooks.Invalidate("disp_LoopInZoom");
  }
  // Block and raw pointer are cleared together, so the redraw below cannot meet a pointer to
  // released memory.
  S().bufferalsmemoryblock.reset();
  S().bufferalsmemoryblock_ptr = nullptr;
  redraw();
}

}  // namespace wavedit
