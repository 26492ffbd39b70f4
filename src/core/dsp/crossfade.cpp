#include "core/dsp/crossfade.h"

#include <chrono>
#include <cstring>
#include <string>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade_kernel.h"
#include "core/editor.h"

namespace wavedit {

namespace {

using tevral::xfade::Curve;

// ---- window link defaults ----

std::chrono::steady_clock::time_point stopwatchStart = std::chrono::steady_clock::now();

// Without a window the clipping state lives in the flags alone; a window
// reads them, or installs its own link and lights its indicators there.
void defaultClippingOn(bool duringCrossfade) {
  auto& w = tevral::W1();
  if (w.ClippingIstPassirt) return;
  w.ClippingIstbeimXFadePassiert = duringCrossfade;
  w.ClippingIstPassirt = true;
}

void defaultClippingOff() {
  auto& w = tevral::W1();
  w.ClippingIstPassirt = false;
  w.ClippingIstbeimXFadePassiert = false;
}

std::string defaultStopwatchText() {
  using namespace std::chrono;
  const double m =
      double(duration_cast<microseconds>(steady_clock::now() - stopwatchStart).count()) / 1000.0;
  const int64_t s = static_cast<int64_t>(m) / 1000;
  const int64_t ms = static_cast<int64_t>(m - double(s) * 1000.0);
  return std::to_string(s) + "s, " + std::to_string(ms) + "ms";
}

void clippingtratauf(bool duringCrossfade) {
  auto& link = xfadeWindowLink();
  if (link.clippingtratauf) link.clippingtratauf(duringCrossfade);
  else defaultClippingOn(duringCrossfade);
}

void clippingausschalten() {
  auto& link = xfadeWindowLink();
  if (link.clippingausschalten) link.clippingausschalten();
  else defaultClippingOff();
}

void StartStoppUhr() {
  auto& link = xfadeWindowLink();
  if (link.StartStoppUhr) link.StartStoppUhr();
  else stopwatchStart = std::chrono::steady_clock::now();
}

std::string StopStoppuhrHolWert() {
  auto& link = xfadeWindowLink();
  return link.StopStoppuhrHolWert ? link.StopStoppuhrHolWert() : defaultStopwatchText();
}

// The rendering loop every curve shares; the curve only supplies its weights.
void renderCurve(Curve curve) {
  State& st = S();
  if (!st.dataalsmemoryblock) {
    tevral::editor().DoEvents(2);
    return;
  }
  if (st.Channels < 1 || st.BitDepth <= 0) return;
  const int bps = tevral::xfade::bytesPerSample(st.BitDepth);
  if (bps == 0) return;  // the loader holds no other depth

  st.xfaderechnetgerade = true;
  st.xfadeabbrechen = false;

  auto finish = [&st] {
    st.xfadeabbrechen = false;
    st.xfaderechnetgerade = false;
  };

  sampleLoop& loop = tevral::W1().smplloop;
  const int64_t E = loop.loopend();
  const int64_t F = loop.fadelength();
  const int64_t Sx = loop.loopstart();
  const int64_t C = st.Channels;
  const int64_t fb = C * bps;

  // The loop model keeps 1 <= F <= min(E - S, S) and E inside the data; a
  // state that breaks this must not send the pass outside the sample data.
  const int64_t dataBytes = blockSize(st.dataalsmemoryblock);
  const int64_t dataFrames = dataBytes / fb;
  if (F < 0 || Sx < F || E < F || E > dataFrames || Sx > dataFrames) {
    finish();
    return;
  }

  const int64_t L = SamplesToByte(E - F);
  const int64_t U = SamplesToByte(Sx - F);
  const int64_t W = SamplesToByte(F);

  xfadeblockNewMemoryblock(W);
  Block mine = st.xfadeblock;
  if (W > 0 && (!mine || !st.xfadeblock_ptr)) {  // no storage: the cache stays invalid
    finish();
    return;
  }
  // A run that is stopped leaves silence where it did not reach, also at 8 bit.
  if (bps == 1 && W > 0) std::memset(st.xfadeblock_ptr, 128, static_cast<size_t>(W));

  // Identity of what the pass will touch, to see whether the yield changed it.
  const Block data = st.dataalsmemoryblock;
  const int64_t channelsBefore = st.Channels;
  const int64_t depthBefore = st.BitDepth;

  tevral::editor().DoEvents(1);

  if (st.xfadeabbrechen) {
    tevral::W1().somethingchanged = true;
    finish();
    return;
  }
  // Work done during the yield may have replaced the document, converted its
  // format or rendered a block of its own. Writing now would go into a block
  // that is no longer ours, or read a layout that is no longer there: leave
  // the preview stale so the next tick renders it from what is current.
  if (st.dataalsmemoryblock != data || blockSize(data) != dataBytes || st.Channels != channelsBefore ||
      st.BitDepth != depthBefore || st.xfadeblock != mine || blockSize(mine) != W) {
    tevral::W1().somethingchanged = true;
    finish();
    return;
  }

  if (F > 0) {
    const uint8_t* base = data->data();
    const auto r = tevral::xfade::renderCrossfade(curve, bps, base + L, base + U, mine->data(), F, C);
    // The window reacts to the first report only, so one per run suffices.
    if (r.folds > 0) clippingtratauf(true);
  }

  // The block is complete: only now may the cache describe it.
  st.intOldCrossfadeLength = F;
  st.intOldCrossfadeStart = Sx;
  st.intOldCrossfadeEnd = E;
  finish();
}

}  // namespace

void ReportClipping(bool duringCrossfade) { clippingtratauf(duringCrossfade); }

bool CrossfadeBlockCurrent(int64_t loopStart, int64_t loopEnd, int64_t length, int64_t curve) {
  const State& st = S();
  if (length <= 0) return true;
  return st.intOldCrossfadeLength == length && st.intOldCrossfadeStart == loopStart &&
         st.intOldCrossfadeEnd == loopEnd && st.infOldCrossfadeLoopType == curve && st.xfadeblock_ptr &&
         blockSize(st.xfadeblock) == SamplesToByte(length);
}

bool FadeInBlockCurrent(int64_t cut, int64_t fadeEnd, bool curve) {
  const State& st = S();
  if (fadeEnd <= cut) return true;
  return st.intOldFadeIncutposition == cut && st.intOldFadeIncutfadeposition == fadeEnd &&
         st.boolOldFadeCutTypeLinOrLog == curve && st.fadeinblock_ptr &&
         blockSize(st.fadeinblock) == SamplesToByte(fadeEnd) - SamplesToByte(cut);
}

bool PreviewBlocksCurrent() {
  const sampleLoop& l = tevral::W1().smplloop;
  return FadeInBlockCurrent(l.cutposition(), l.cutfadeposition(), l.fadeintype) &&
         CrossfadeBlockCurrent(l.loopstart(), l.loopend(), l.fadelength(), S().xalooptype);
}

XfadeWindowLink& xfadeWindowLink() {
  static XfadeWindowLink link;
  return link;
}

const char* xf_CurveName(int64_t curve) {
  switch (curve) {
    case 1: return "Linear crossfade";
    case 2: return "Logarithmic crossfade";
    case 3: return "Exponential crossfade";
    case 4: return "Equal power exponential crossfade";
    case 5: return "Combi crossfade";
    default: return "";
  }
}

void xf_linearcrossfade() { renderCurve(Curve::Linear); }
void xf_logtwecrossfade() { renderCurve(Curve::Logarithmic); }
void xf_linearx2crossfade() { renderCurve(Curve::Exponential); }
void xf_LogAdd() { renderCurve(Curve::EqualPower); }
void xf_TheCombiMix() { renderCurve(Curve::Combi); }

void crossfade() {
  State& st = S();
  sampleLoop& loop = tevral::W1().smplloop;
  const int64_t F = loop.fadelength();
  if (F <= 0) return;
  const int64_t Sx = loop.loopstart();
  const int64_t E = loop.loopend();

  if (F == st.intOldCrossfadeLength && Sx == st.intOldCrossfadeStart && E == st.intOldCrossfadeEnd &&
      st.infOldCrossfadeLoopType == st.xalooptype && !st.convertiondone) {
    return;
  }

  st.xfaderechnetgerade = true;
  st.infOldCrossfadeLoopType = st.xalooptype;
  st.intOldCrossfadeLength = 0;
  st.intOldCrossfadeStart = 0;
  st.intOldCrossfadeEnd = 0;

  if (tevral::W1().ClippingIstbeimXFadePassiert) clippingausschalten();

  const int64_t curve = st.xalooptype;
  if (curve >= 1 && curve <= 5) {
    StartStoppUhr();
    switch (curve) {
      case 1: xf_linearcrossfade(); break;
      case 2: xf_logtwecrossfade(); break;
      case 3: xf_linearx2crossfade(); break;
      case 4: xf_LogAdd(); break;
      default: xf_TheCombiMix(); break;
    }
    tevral::editor().TimedStatusZeile(std::string(xf_CurveName(curve)) + " completed in " +
                                      StopStoppuhrHolWert());
  } else {
    // No such curve: the loop loses its crossfade.
    st.intOldCrossfadeLength = F;
    st.intOldCrossfadeStart = Sx;
    st.intOldCrossfadeEnd = E;
    loop.fadelength(0);
  }
  st.xfaderechnetgerade = false;
}

}  // namespace wavedit
