#include "core/dsp/loopmix_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snapshot_store.h"
#include "core/dsp/tools_processing.h"
#include "core/editor.h"

namespace wavedit {

namespace {

// The format the backup was taken in. A backup is only ever put back under
// the same format fields; the conversions drop it, this is the second guard.
struct BackupFormat {
  int64_t Channels = 0;
  int64_t BitDepth = 0;
};
BackupFormat g_backupFormat;

bool hasBackup() { return S().backupblock && S().backupblock->size() > 0; }

// The loop mix's fold: only beyond full scale (exactly -FS stays), then the
// range limit, so +FS is written as FS - 1 and nothing wraps.
int64_t mixFold(double v, double FS, bool& clipped) {
  if (v > FS || v < -FS) {
    clipped = true;
    v = (v < 0 ? -1.0 : 1.0) * (FS - (std::fabs(v) - FS));
  }
  return static_cast<int64_t>(std::trunc(std::clamp(v, -FS, FS - 1.0)));
}


// The loop lies inside the data: every frame the passes touch can be read.
bool loopFitsData(int64_t S_, int64_t E) {
  const int64_t N = ByteToSamples(blockSize(S().dataalsmemoryblock));
  return S().dataalsmemoryblock_ptr && S_ >= 0 && S_ <= E && E <= N && S_ < N;
}

template <int B>
void mixPasses(int64_t S_, int64_t E, int64_t F, bool& clipped) {
  State& s = S();
  uint8_t* d = s.dataalsmemoryblock_ptr;
  const int64_t C = s.Channels;
  const int64_t frame = C * B;
  const int64_t L = E - S_;
  const int64_t M = S_ + L / 2;
  const int64_t D = E - M;
  const double FS = FullScale(B * 8);
  // Played in place of frames E - F .. E - 1, as far as the block was rendered.
  const uint8_t* xf = s.xfadeblock_ptr;
  const int64_t xfSize = xf ? blockSize(s.xfadeblock) : 0;
  auto played = [&](int64_t x, int64_t c) -> int64_t {
    if (F > 0 && x >= E - F && x < E) {
      const int64_t off = (x - (E - F)) * frame + c * B;
      if (off + B <= xfSize) return codec::readN<B>(xf + off);
    }
    return codec::readN<B>(d + x * frame + c * B);
  };

  int64_t a0 = 0;
  for (int64_t x = S_; x < M; ++x)
    for (int64_t c = 0; c < C; ++c) a0 = std::max(a0, std::abs(played(x, c)));

  int64_t an = 0;
  for (int64_t x = S_; x <= M; ++x) {
    for (int64_t c = 0; c < C; ++c) {
      double v;
      if (x < M) {
        const int64_t s1 = played(x, c), s2 = played(x + D, c);
        v = std::trunc(0.5 * double(s2) + 0.5 * double(s1));
        an = std::max({an, std::abs(s2) / 2, std::abs(s1) / 2, static_cast<int64_t>(std::fabs(v))});
      } else {
        // Frame M only feeds the zero-crossing snap of the new loop end and
        // is cut afterwards; at loop start 0 with an odd length its partner
        // M - D would lie before the data, so frame 0 stands in.
        v = double(codec::readN<B>(d + std::max<int64_t>(M - D, 0) * frame + c * B));
      }
      codec::writeN<B>(d + x * frame + c * B, mixFold(v, FS, clipped));
    }
  }

  const double r = an == 0 ? 0.0 : double(a0) / double(an);
  for (int64_t x = S_; x <= M; ++x)
    for (int64_t c = 0; c < C; ++c) {
      uint8_t* p = d + x * frame + c * B;
      const double v = an == 0 ? 0.0 : std::trunc(double(codec::readN<B>(p)) * r);
      codec::writeN<B>(p, static_cast<int64_t>(std::clamp(v, -FS, FS - 1.0)));
    }
}

template <int B>
void seamPass(int64_t S_, int64_t E2, int64_t F2, bool& clipped) {
  State& s = S();
  uint8_t* d = s.dataalsmemoryblock_ptr;
  const int64_t C = s.Channels;
  const int64_t frame = C * B;
  const double FS = FullScale(B * 8);
  const int64_t N = ByteToSamples(blockSize(s.dataalsmemoryblock));
  if (F2 < 1 || S_ - F2 < 0 || E2 > N || E2 - F2 < S_) return;
  for (int64_t k = 0; k < F2; ++k) {
    double h;
    if (2 * k < F2) h = 0.5 * std::pow(2.0 * double(k) / double(F2), 3.7);
    else h = 1.0 - 0.5 * std::pow(2.0 * double(F2 - 1 - k) / double(F2), 3.7);
    for (int64_t c = 0; c < C; ++c) {
      const int64_t t = codec::readN<B>(d + (E2 - F2 + k) * frame + c * B);
      uint8_t* op = d + (S_ - F2 + k) * frame + c * B;
      const int64_t o = codec::readN<B>(op);
      const double w = std::trunc(double(t) * h) + std::trunc(double(o) * (1.0 - h));
      codec::writeN<B>(op, mixFold(w, FS, clipped));
    }
  }
}

using codec::byDepth;

}  // namespace

void xf_vorneloopenbeimixloop() {
  if (!S().dataalsmemoryblock) {
    tevral::editor().DoEvents(2);
    return;
  }
  if (S().Channels < 1 || S().BitDepth < 1) return;
  const sampleLoop& l = tevral::W1().smplloop;
  const int64_t S_ = l.loopstart(), E2 = l.loopend(), F2 = l.fadelength();
  tevral::editor().DoEvents(1);
  bool clipped = false;
  byDepth(S().BitDepth, [&]<int B>() { seamPass<B>(S_, E2, F2, clipped); });
  if (clipped) LightClippingIndicator();
}

void xf_mixtheloop() {
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();
  State& s = S();
  if (!s.dataalsmemoryblock) {
    tevral::editor().DoEvents(2);
    return;
  }
  if (s.Channels < 1 || s.BitDepth < 1) return;
  auto& w = tevral::W1();
  if (!loopFitsData(w.smplloop.loopstart(), w.smplloop.loopend())) return;
  if (s.xfaderechnetgerade) s.xfadeabbrechen = true;

  if (!hasBackup()) {
    const int64_t n = blockSize(s.dataalsmemoryblock);
    Block copy = ByteBlock::create(n);
    if (!copy || (n > 0 && !copy->data())) {
      tevral::editor().ask(tevral::Question::message(kNotEnoughMemoryText));
      return;
    }
    if (n > 0) std::memcpy(copy->data(), s.dataalsmemoryblock_ptr, size_t(n));
    s.backupblock = std::move(copy);
    g_backupFormat = {s.Channels, s.BitDepth};
  }

  MatchEndInvalidate();
  StoreAllBuffers();
  ToolShowWait();
  ToolRenderPreviews();

  // The event pumps above may have let anything run: read the loop afresh.
  const int64_t S_ = w.smplloop.loopstart(), E = w.smplloop.loopend(), F = w.smplloop.fadelength();
  tevral::editor().DoEvents(1);
  if (!s.dataalsmemoryblock || s.Channels < 1 || !loopFitsData(S_, E)) {
    ToolCloseWait();
    return;
  }
  const int64_t M = S_ + (E - S_) / 2;
  MatchEndInvalidate();
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();

  bool clipped = false;
  byDepth(s.BitDepth, [&]<int B>() { mixPasses<B>(S_, E, F, clipped); });
  if (clipped) LightClippingIndicator();

  w.smplloop.locklength = true;
  w.smplloop.loopend(M);
  w.smplloop.locklength = false;
  tevral::AktiviereDeaktiviereSampleEnd();
  xf_vorneloopenbeimixloop();

  w.smplloop.fadelength(0);
  w.smplloop.loopend(M);

  const int64_t keep = SamplesToByte(M);
  s.dataalsmemoryblock->shrinkTo(keep);
  s.dataalsmemoryblock_ptr = keep > 0 ? s.dataalsmemoryblock->data() : nullptr;
  xf_do();
  ToolCloseWait();
}

bool xf_undo() {
  State& s = S();
  if (!hasBackup()) {
    s.backupblock.reset();
    return false;
  }
  if (g_backupFormat.Channels != s.Channels || g_backupFormat.BitDepth != s.BitDepth) {
    // Bytes of another sample format cannot become the data: the user learns
    // why the undo did nothing.
    s.backupblock.reset();
    tevral::editor().TimedStatusZeile(kNothingToUndoText);
    return false;
  }
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();
  MatchEndInvalidate();
  if (s.xfaderechnetgerade) s.xfadeabbrechen = true;
  // The backup becomes the data block: no second copy, nothing to allocate.
  s.dataalsmemoryblock = std::move(s.backupblock);
  s.backupblock.reset();
  s.dataalsmemoryblock_ptr = s.dataalsmemoryblock->data();
  xf_do();
  ReStoreAllBuffers();
  if (toolHooks().smplwertchange) {
    toolHooks().smplwertchange();
  } else if (tevral::W1().hooks.Invalidate) {
    tevral::W1().hooks.Invalidate("Canvas1");
    tevral::W1().hooks.Invalidate("disp_LoopInZoom");
  }
  tevral::W1().wasveraendert = true;
  return true;
}

}  // namespace wavedit
