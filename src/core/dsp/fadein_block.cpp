#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/crossfade_kernel.h"

namespace wavedit {

namespace {

void noFadeIn() {
  FadeInBlockNewMemoryBlock(0);
  fadein_SetFadeInToRedraw();
}

}  // namespace

void fadein_linearfade() {
  State& st = S();
  if (!st.dataalsmemoryblock || st.Channels == 0 || st.BitDepth == 0) return;
  const int bps = tevral::xfade::bytesPerSample(st.BitDepth);
  if (bps == 0 || st.Channels < 0) return;

  sampleLoop& loop = tevral::W1().smplloop;
  if (loop.cutfadeposition() == 0 || loop.cutposition() == loop.cutfadeposition()) {
    noFadeIn();
    return;
  }
  if (loop.cutfadeposition() < loop.cutposition()) {
    // The fade-in end lies before the cut: the cut follows it back.
    loop.cutposition(loop.cutfadeposition());
    fadein_SetFadeInToRedraw();
  }

  const int64_t C = loop.cutposition();
  const int64_t F = loop.cutfadeposition();
  const bool curve = loop.fadeintype;
  const int64_t L = SamplesToByte(F) - SamplesToByte(C);

  if (C == st.intOldFadeIncutposition && F == st.intOldFadeIncutfadeposition &&
      curve == st.boolOldFadeCutTypeLinOrLog && st.fadeinblock && blockSize(st.fadeinblock) == L) {
    return;
  }
  if (L <= 0) return;

  // Frames the data does not hold cannot be faded: no fade-in rather than a
  // pass that reads past the samples.
  const int64_t fb = st.Channels * bps;
  if (C < 0 || F > blockSize(st.dataalsmemoryblock) / fb) {
    noFadeIn();
    return;
  }

  FadeInBlockNewMemoryBlock(L);
  if (!st.fadeinblock || !st.fadeinblock_ptr) return;  // no storage: next call tries again

  tevral::xfade::renderFadeIn(curve, bps, st.dataalsmemoryblock->data() + SamplesToByte(C),
                              st.fadeinblock->data(), F - C, st.Channels);

  // The block is complete: only now may the cache describe it.
  st.intOldFadeIncutposition = C;
  st.intOldFadeIncutfadeposition = F;
  st.boolOldFadeCutTypeLinOrLog = curve;
}

}  // namespace wavedit
