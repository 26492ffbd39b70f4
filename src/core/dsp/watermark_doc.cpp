#include "core/dsp/watermark_doc.h"

#include <algorithm>
#include <string>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/match_end.h"
#include "core/dsp/tools_processing.h"
#include "core/dsp/watermark_pattern.h"
#include "core/editor.h"

namespace wavedit {

namespace {

// Frames between two looks at the cancel flag during the deep search.
constexpr int64_t kPollFrames = 1 << 16;

}  // namespace

void WriteCommentToAudioFile(std::string_view text) {
  State& s = S();
  const int64_t b = static_cast<int64_t>(double(s.BitDepth) * 0.125);
  uint8_t* d = s.dataalsmemoryblock_ptr;
  const int64_t a = d ? blockSize(s.dataalsmemoryblock) : 0;
  if (a <= 0) return;
  auto& w = tevral::W1();
  if (w.smplloop.zeitcursor() > 0) ToolPlayStop();
  const std::string K = WatermarkPattern(text);
  const int64_t L = static_cast<int64_t>(K.size());
  tevral::StatusZeile("Writing watermark to audiofile...");

  const int64_t C = s.Channels;
  const int64_t step = C * b;
  const bool writable = (b == 1 || b == 2 || b == 3) && C >= 1 && L > 0;
  int64_t W = 0;
  // One pass: at most 101 repetitions from p, digit 1 first. A frame is
  // written only when all its samples lie inside the data.
  auto pass = [&](int64_t p) {
    if (!writable || p < 0) return;
    int64_t k = 0, r = 0;
    while (p <= a) {
      if (++k > L) {
        k = 1;
        if (++r > 100) break;
      }
      if (p + step <= a) {
        const bool one = K[size_t(k - 1)] == '1';
        for (int64_t c = 0; c < C; ++c) {
          // Bit 0 of the first stored byte is bit 0 of the value at every
          // depth (8-bit data adds an even 128).
          uint8_t& low = d[p + c * b];
          low = one ? uint8_t(low | 1u) : uint8_t(low & ~1u);
        }
        W = p;
      }
      p += step;
    }
  };
  const sampleLoop& l = w.smplloop;
  pass(SamplesToByte(l.cutfadeposition()));
  pass(std::max(SamplesToByte(l.loopstart()), W));
  int64_t M = l.loopend() - l.looplength() / 2;
  if (M >= 21) M -= 10;
  pass(std::max(SamplesToByte(M), W));

  MatchEndInvalidate();
  fadein_SetFadeInToRedraw();
  xf_SetCrossfadeToRedraw();
  bufferalsmemoryblockAsNewMemoryblock(0);
  FadeInBlockNewMemoryBlock(0);
  xfadeblockNewMemoryblock(0);
  if (w.hooks.neuzeichnennachzoom) w.hooks.neuzeichnennachzoom();
  w.wasveraendert = true;
  w.somethingchanged = true;
  s.convertiondone = true;
  tevral::StatusZeile("");
}

bool CheckForCommentInAudiofile(std::string_view text) {
  State& s = S();
  const uint8_t* d = s.dataalsmemoryblock_ptr;
  const int64_t size = d ? blockSize(s.dataalsmemoryblock) : 0;
  const int64_t B = s.BitDepth / 8;
  const int64_t F = s.Channels * B;
  if (size <= 0 || F <= 0 || B <= 0) return false;
  auto& w = tevral::W1();
  if (w.smplloop.zeitcursor() > 0) ToolPlayStop();
  const std::string K = WatermarkPattern(text);
  const int64_t L = static_cast<int64_t>(K.size());
  tevral::StatusZeile("Reading watermark from audiofile...");
  tevral::Editor& e = tevral::editor();

  enum class Result { Found, Ended, Cancelled };
  // One stage from frame `first`; budget 0 means the whole data (deep search).
  auto stage = [&](int64_t first, bool deep) -> Result {
    int64_t dgt = 1, n = 0;
    int64_t p = SamplesToByte(first);
    if (p < 0) p = 0;
    const double total = double(size);
    for (; p + B <= size; p += F) {
      if (dgt > L) return Result::Found;
      if (!deep) {
        if (++n > 100 * L) return Result::Ended;
      } else if (n++ % kPollFrames == 0) {
        e.DoEvents(1);
        if (e.cancelRequested()) return Result::Cancelled;
        if (toolHooks().progress) toolHooks().progress(double(p) / total);
      }
      const char bit = (d[p] & 1u) ? '1' : '0';
      dgt = bit == K[size_t(dgt - 1)] ? dgt + 1 : 1;
    }
    // A run completed on the very last frame of the data counts as well.
    return dgt > L ? Result::Found : Result::Ended;
  };

  Result r = stage(w.smplloop.cutfadeposition(), false);
  if (r != Result::Found) r = stage(w.smplloop.loopstart(), false);
  if (r != Result::Found) {
    // The deep search holds the main thread for long: under the wait window
    // its Cancel button and Esc reach the search between two frames.
    ToolShowWait(true);
    tevral::StatusZeile(kWatermarkDeepSearchText);
    r = stage(0, true);
    if (toolHooks().progress) toolHooks().progress(1.0);
    ToolCloseWait();
  }
  if (r == Result::Found) {
    tevral::Question q;
    q.text = kWatermarkFoundText;
    q.title = kWatermarkFoundTitle;
    q.icon = tevral::Question::Icon::Caution;
    e.ask(q);
    tevral::StatusZeile("");
    return true;
  }
  tevral::StatusZeile(kWatermarkNotFoundText);
  return false;
}

}  // namespace wavedit
