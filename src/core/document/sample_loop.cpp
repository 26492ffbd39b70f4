/*
 * Keeps a loop, its crossfade, a cut point and a fade-in end within one sample, in frames, and
 * lets the mouse drag them. A setter clamps the requested value, may snap it, and then repairs
 * neighbours the snap left out of range. Setters call one another, so moving the loop start can
 * also move the end, the crossfade and the cut. A click stores the marker that hitTest finds in
 * activeparameter; later moves turn the pixel into a frame for that marker's setter. The data
 * length must be set first, since the clamps depend on it.
 */
#include "core/document/sample_loop.h"

#include <algorithm>
#include <cmath>

#include "core/document/val.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/snap.h"
#include "core/editor.h"

namespace {

using tevral::ViewGraphics;
using wide = __int128;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Sums of positions are formed in 128 bits and clamped here, so an extreme request ends at the
// 64-bit limit instead of overflowing.
int64_t saturate(wide v) {
  if (v > kMax) return kMax;
  if (v < kMin) return kMin;
  return static_cast<int64_t>(v);
}

// The setters just raise this shared flag; no preview is computed here.
void flagPreviewsStale() { tevral::W1().somethingchanged = true; }

}  // namespace

// ------------------------------------------------------------ getters

int64_t sampleLoop::loopstart() const { return xmaxsamplelength >= 1 ? xstartpunkt : 0; }

// Without data the loop reads as 0, whatever the stored fields still hold.
int64_t sampleLoop::loopend() const { return xmaxsamplelength >= 1 ? xendpunkt : 0; }

int64_t sampleLoop::looplength() const {
  if (xmaxsamplelength < 1) return 0;
  const wide d = wide(loopend()) - loopstart();
  return d < 0 ? 0 : saturate(d);
}

// The loop end is exclusive, so this gives the last frame inside the loop: 100 to 200 yields 199.
// A loop whose start equals its end has no such frame and keeps its end.
int64_t sampleLoop::loopendv12hack() const {
  if (loopend() == loopstart()) return loopend();
  if (loopend() < 1) return 0;
  return loopend() - 1;
}

// ------------------------------------------------------------ setters

void sampleLoop::loopstart(int64_t a) {
  // Taken before anything moves, because the length lock below needs the old length.
  const int64_t L0 = looplength();
  if (a < 1) {
    xstartpunkt = 0;
    fadelength(0);
    cutposition(0);
    cutfadeposition(0);
  } else {
    xstartpunkt = a;
    if (cutposition() > a) {
      cutposition(a);
      cutfadeposition(a);
    }
    if (cutfadeposition() > a) cutfadeposition(a);
    // The start stops one frame before the end: with the end at 300, a request for 500 gives 299.
    if (loopend() >= 1 && a >= loopend() - 1) xstartpunkt = loopend() - 1;
    if (datasamples() >= 1) {
      // A start at or past the last frame becomes a one-frame loop there, overriding the limit
      // against the old end: with 1000 frames, a request for 1200 gives start 999 and end 1000
      // before any snapping.
      if (a >= datasamples() - 1) {
        xstartpunkt = datasamples() - 1;
        looplength(1);
      }
      if (loopstart() < fadelength()) fadelength(loopstart());
      if (loopend() - fadelength() < loopstart()) fadelength(loopend() - loopstart());
      // The cut clamps above compare the requested a; when the start ended
      // lower (a shorter file, an end close by), the cut must not stay behind it.
      clampCutToStart();
    }
  }

  bool snapped = false;
  if (snaptonull) {
    xstartpunkt = wavedit::naechstenullstelle(xstartpunkt);
    snapped = true;
    // A crossing at or past the data end is no loop start.
    if (xmaxsamplelength >= 1) xstartpunkt = std::clamp<int64_t>(xstartpunkt, 0, xmaxsamplelength - 1);
    if (!locklength) restoreLoopLimits();
  }

  // The end follows by the old length: when the start of a loop from 100 to 300 goes to 150, the
  // end goes to 350. loopend still stops at the data end, so a locked loop can get shorter there.
  // After a snap the limits are restored only now, because checking against the old end could pull
  // the start back.
  if (locklength) {
    const wide target = wide(L0) + xstartpunkt;
    if (target != xendpunkt) loopend(saturate(target));
    if (snapped) restoreLoopLimits();
  }

  if (wavedit::S().displayxfade && fadelength() > 0) flagPreviewsStale();
  if (cut_snaptoloopstart) cutposition(loopstart());
  tevral::ifnoetigstopplay();
}

void sampleLoop::loopend(int64_t a) {
  // With no data there is nothing to clamp against, so the value is stored as given.
  if (datasamples() < 1) {
    xendpunkt = a;
    tevral::ifnoetigstopplay();
    return;
  }
  xendpunkt = a < datasamples() ? a : datasamples();
  // An end at or before the start becomes start + 1: start 500 and a request for 400 give 501.
  if (loopstart() >= a) xendpunkt = loopstart() + 1;
  // Also when the end moved left without passing the start: the crossfade
  // renderer reads crossfade-length frames before the loop end inside the loop.
  if (loopend() - fadelength() < loopstart()) fadelength(loopend() - loopstart());

  // Skipped while the length is locked, since snapping the end by itself would change that length.
  if (snaptonull && !locklength) {
    // The snapped end keeps the start: back inside the data and past the start.
    xendpunkt = std::clamp<int64_t>(wavedit::naechstenullstelle(xendpunkt), 1, datasamples());
    if (xendpunkt <= xstartpunkt) xendpunkt = std::min(xstartpunkt + 1, datasamples());
    restoreLoopLimits();
  }
  // Every move of the end shifts what the crossfade mixes, snapped or not.
  if (wavedit::S().displayxfade && fadelength() > 0) flagPreviewsStale();
  tevral::ifnoetigstopplay();
}

void sampleLoop::looplength(int64_t n) {
  // A length of 0 or less asks for an end equal to the start, which loopend turns into a one-frame
  // loop when there is data.
  const wide end = n <= 0 ? wide(loopstart()) : wide(loopstart()) + n;
  loopend(saturate(end));
  if (fadelength() < n) fadelength(n);
}

void sampleLoop::fadelength(int64_t n) {
  int64_t v = 0;
  // The crossfade may be no longer than the loop or the stretch before its start: for a loop from
  // 100 to 1000, a request for 300 gives 100. Negative requests give 0.
  if (n >= 0 && looplength() >= 1) v = std::min({n, looplength(), loopstart()});
  xfadelength = v;
  if (wavedit::S().displayxfade) flagPreviewsStale();
  tevral::ifnoetigstopplay();
}

void sampleLoop::datasamples(int64_t n) {
  if (n < 1) {
    xmaxsamplelength = 0;
    loopstart(0);
    loopend(0);
    fadelength(0);
    return;
  }
  // Stored before the markers are moved, because their setters clamp to this length.
  xmaxsamplelength = n;
  if (loopend() > n) loopend(n);
  // A start past the new end of the data is pulled to the last frame, and the loop is cut to its
  // shortest length.
  if (loopstart() >= n) {
    loopstart(n);
    looplength(0);
    fadelength(0);
  }
}

void sampleLoop::initWithFilelength(int64_t n) {
  tevral::ifnoetigstopplay();
  datasamples(n);
  // The snap and lock flags go off before the positions are set, so the loop takes exactly 0 to n
  // without being snapped.
  snaptonull = false;
  locklength = false;
  cut_snaptonull = false;
  leveleinrasten = false;
  fadeintype = false;
  cut_snaptoloopstart = false;
  tevral::Editor& e = tevral::editor();
  e.setValue("BevelButton3", false);
  e.setValue("BevelButton1", false);
  e.setValue("BevelButton22", false);
  e.setValue("BevelButton11", false);
  loopstart(0);
  loopend(n);
  fadelength(0);
  cutposition(0);
  cutfadeposition(0);
  wavedit::xf_SetCrossfadeToRedraw();
  wavedit::fadein_SetFadeInToRedraw();
}

// A position outside the data is stored as -1; the position just after the last frame is still
// accepted.
void sampleLoop::zeitcursor(int64_t n) { xazeitcursor = (n >= 0 && n <= xmaxsamplelength) ? n : -1; }

// A snap may carry a marker past a limit the clamps set before it. Bring the
// loop back: start inside the data and before the end, cut and fade-in end
// at or before the start, crossfade no longer than the loop or the start.
void sampleLoop::restoreLoopLimits() {
  const int64_t N = xmaxsamplelength;
  if (N < 1) return;
  bool changed = false;
  // Writes the fields directly, since going through the setters could snap again and undo the
  // repair. It also records whether anything changed, so the previews are flagged only then.
  auto set = [&changed](int64_t& f, int64_t v) {
    if (f != v) {
      f = v;
      changed = true;
    }
  };
  set(xstartpunkt, std::clamp<int64_t>(xstartpunkt, 0, N - 1));
  set(xendpunkt, std::clamp<int64_t>(xendpunkt, 1, N));
  // The end is at least 1 by now, so the start cannot fall below 0. The cut, fade-in and crossfade
  // limits that follow need this final start.
  if (xendpunkt <= xstartpunkt) set(xstartpunkt, xendpunkt - 1);
  set(xacutposition, std::clamp<int64_t>(xacutposition, 0, xstartpunkt));
  set(xacutfadeposition, std::clamp<int64_t>(xacutfadeposition, xacutposition, xstartpunkt));
  const int64_t lim = std::min(xendpunkt - xstartpunkt, xstartpunkt);
  set(xfadelength, std::clamp<int64_t>(xfadelength, 0, lim));
  if (changed) flagPreviewsStale();
}

void sampleLoop::clampCutToStart() {
  const int64_t start = loopstart();
  if (xacutfadeposition > start) {
    xacutfadeposition = start;
    flagPreviewsStale();
  }
  if (xacutposition > start) {
    xacutposition = start;
    flagPreviewsStale();
  }
}

void sampleLoop::restoreCutLimits() {
  const int64_t start = loopstart();
  if (xacutposition > start) {
    // The nearest crossing at or before the loop start keeps the cut on a crossing.
    const int64_t k = wavedit::einenullstellelinks(start);
    // Falls back to the loop start itself when the search gives no usable position.
    xacutposition = (k >= 0 && k <= start) ? k : start;
  }
  if (xacutposition < 0) xacutposition = 0;
}

// ------------------------------------------------------------ cut and fade-in

void sampleLoop::cutposition(int64_t a) {
  const int64_t c0 = cutposition();
  const int64_t s0 = xacutposition;
  const int64_t f0 = xacutfadeposition;
  auto& w = tevral::W1();

  // While tied to the loop start, the requested position is ignored and the fade-in end goes to
  // the loop start too.
  if (cut_snaptoloopstart) {
    xacutposition = loopstart();
    cutfadeposition(loopstart());
    return;
  }
  xacutposition = a < 1 ? 0 : std::min(a, loopstart());
  if (cut_snaptonull) {
    xacutposition = wavedit::naechstenullstelle(xacutposition);
    restoreCutLimits();
  }
  if (cutfadeposition() < xacutposition) cutfadeposition(xacutposition);
  const wide L0 = wide(f0) - c0;
  const wide L1 = wide(xacutfadeposition) - cutposition();
  // Moving the cut left keeps the fade-in length instead of stretching it: cut 100 with fade-in
  // end 150, moved to 60, gives 110. Moving it right to 120 leaves the end at 150 and shortens the
  // fade-in, unless its length is locked.
  if (L0 < L1) xacutfadeposition = saturate(wide(cutposition()) + L0);
  if (xacutfadeposition > 0) w.somethingchanged = true;
  // Removing a cut needs its own flag: if the fade-in end has dropped to 0 as well, the test above
  // does not fire.
  if (a < 1 && s0 > 0) {
    w.somethingchanged = true;
    w.musscutposneuzeichnen = true;
  }
  if (fadeinlocklength) {
    // With the length locked, the same move to 120 carries the fade-in end to 170, or to the loop
    // start if that comes earlier.
    const int64_t target = saturate(wide(xacutposition) + (wide(f0) - c0));
    if (xacutfadeposition != target) cutfadeposition(target);
  }
}

void sampleLoop::cutfadeposition(int64_t a) {
  const int64_t old = xacutfadeposition;
  int64_t v = a < 1 ? 0 : std::min(a, loopstart());
  if (v < cutposition()) v = cutposition();
  xacutfadeposition = v;
  // A fade-in that is empty both before and after the move has nothing to recompute.
  if (wide(v) - cutposition() > 0 || wide(old) - cutposition() > 0) flagPreviewsStale();
}

// ------------------------------------------------------------ frames and pixels

int64_t sampleLoop::frameToPixel(const ViewGraphics& g, int64_t frame) const {
  const wide span = wide(atoposition) - afromposition;
  if (span == 0) return tevral::kNoPixel;
  const double ratio = g.Width / double(span);
  return tevral::TruncToInt64(double(wide(frame) - afromposition) * ratio);
}

int64_t sampleLoop::lengthToPixels(const ViewGraphics& g, int64_t frames) const {
  const wide span = wide(atoposition) - afromposition;
  if (span == 0) return tevral::kNoPixel;
  return tevral::TruncToInt64(double(frames) * (g.Width / double(span)));
}

// The inverse of frameToPixel, but when a pixel covers several frames it cannot return the exact
// one. An empty range or a view without width gives the first visible frame.
int64_t sampleLoop::pixelToFrame(const ViewGraphics& g, int64_t pixel) const {
  const wide span = wide(atoposition) - afromposition;
  if (span == 0 || !(g.Width > 0.0)) return afromposition;
  return tevral::TruncToInt64(double(afromposition) + double(pixel) * (double(span) / g.Width));
}

int64_t sampleLoop::pixelsToLength(const ViewGraphics& g, int64_t pixels) const {
  const wide span = wide(atoposition) - afromposition;
  if (span == 0 || !(g.Width > 0.0)) return 0;
  return tevral::TruncToInt64(double(pixels) * (double(span) / g.Width));
}

void sampleLoop::loopstart(const ViewGraphics& g, int64_t pixel) { loopstart(pixelToFrame(g, pixel)); }
void sampleLoop::loopend(const ViewGraphics& g, int64_t pixel) { loopend(pixelToFrame(g, pixel)); }
int64_t sampleLoop::loopstart(const ViewGraphics& g) const { return frameToPixel(g, loopstart()); }
int64_t sampleLoop::loopend(const ViewGraphics& g) const { return frameToPixel(g, loopend()); }
int64_t sampleLoop::fadelength(const ViewGraphics& g) const { return lengthToPixels(g, fadelength()); }
void sampleLoop::fadelength(const ViewGraphics& g, int64_t pixels) { fadelength(pixelsToLength(g, pixels)); }
void sampleLoop::cutposition(const ViewGraphics& g, int64_t pixel) { cutposition(pixelToFrame(g, pixel)); }
int64_t sampleLoop::cutposition(const ViewGraphics& g) const { return frameToPixel(g, xacutposition); }
void sampleLoop::cutfadeposition(const ViewGraphics& g, int64_t pixel) {
  cutfadeposition(pixelToFrame(g, pixel));
}
int64_t sampleLoop::cutfadeposition(const ViewGraphics& g) const { return frameToPixel(g, xacutfadeposition); }
int64_t sampleLoop::zeitcursor(const ViewGraphics& g) const { return frameToPixel(g, zeitcursor()); }

// ------------------------------------------------------------ mouse

namespace {
// Both bounds excluded, compared without overflow.
bool between(wide lo, wide x, wide hi) { return lo < x && x < hi; }
}  // namespace

int64_t sampleLoop::hitTest(const ViewGraphics& g, int64_t x, int64_t y, bool autosearch) const {
  // Autosearch makes the bands taller and widens the loop zones, outward only for start and end. A
  // loop start at pixel 200 is hit from 196 to 204, with autosearch from 191.
  const int64_t c = autosearch ? 10 : 0;
  const int64_t d = autosearch ? 5 : 0;
  const wide A = g.pictures.looppfeil, B = g.pictures.loops, K = g.pictures.cutpfeil;
  const double H = g.Height;
  const double yd = double(y);
  const wide X = x, Y = y;

  const wide P1 = loopstart(g);
  const wide P2 = loopend(g);
  const wide P3 = P2 - fadelength(g);
  const wide P4 = cutposition(g);
  const wide P5 = cutfadeposition(g);

  // A marker off every view (empty range) has no handle; the crossfade start,
  // a difference of two such pixels, still has one.
  auto off = [](wide P) { return P == tevral::kNoPixel; };
  auto zone = [&](int m) {
    switch (m) {
      case 1: return !off(P1) && between(P1 - 5 - d, X, P1 + 5);
      case 2: return !off(P2) && between(P2 - 5, X, P2 + 5 + d);
      case 3: return between(P3 - 5 - d, X, P3 + 5 + d);
      case 4: return !off(P4) && between(P4 - 5, X, P4 + 5);
      case 5: return !off(P5) && between(P5 - 5, X, P5 + 5);
      default: return false;
    }
  };
  // The order of the list decides when markers overlap: a loop start and end on the same pixel
  // yield the start.
  auto firstOf = [&](std::initializer_list<int> ms) -> int64_t {
    for (int m : ms)
      if (zone(m)) return m;
    return 0;
  };

  // The first band that contains the point decides. If no marker is near in it, the result is 0
  // and later bands are not tried.
  if (between(0, Y, A + c)) return firstOf({1, 2, 3, 4, 5});
  if (yd > H - double(B) - double(c)) return firstOf({1, 2, 3, 4, 5});
  if (H / 2 - double(c) < yd && yd < H / 2 + double(A) + double(c)) return firstOf({3});
  if (between(K + 2, Y, 2 * K + 2)) return firstOf({4});
  if (H / 2 + double(K) + 2 < yd && yd < H / 2 + 2 * double(K) + 2) return firstOf({5});
  return 0;
}

void sampleLoop::MouseClickSetsParameter(const ViewGraphics& g, int64_t x, int64_t y) {
  const bool autosearch = tevral::editor().value("btnCTRLSHIFT");
  // Released before the hit is stored, because a locked length would block dragging the loop end.
  if (autosearch) tevral::DeaktiviereLockLoopLength();
  activeparameter = 0;
  activeparameter = hitTest(g, x, y, autosearch);
  // Also true for 0, a click that hits no marker.
  if (activeparameter <= 3) tevral::ifnoetigactivateloop();
}

// Uses the same zones as a click, so the cursor changes exactly where a marker can be grabbed.
bool sampleLoop::MouseMoveSetsCursor(const ViewGraphics& g, int64_t x, int64_t y) const {
  return hitTest(g, x, y, tevral::editor().value("btnCTRLSHIFT")) != 0;
}

void sampleLoop::MouseMoveParameter(const ViewGraphics& g, int64_t x, int64_t /*y*/) {
  switch (activeparameter) {
    case 1: loopstartwithlevelmatch(g, x); break;
    case 2:
      if (!locklength) {
        // Near the right edge one pixel is added, or the last visible frame could not be reached:
        // at width 800 showing 0 to 4000, pixel 799 gives 3995 and 800 gives 4000.
        const int64_t xx = double(x) > g.Width - 3 ? saturate(wide(x) + 1) : x;
        loopendwithlevelmatch(g, xx);
      }
      break;
    // The length is the distance from the pointer to the loop end: end at 600 and pointer at 550
    // give 50 pixels. A pointer right of the end gives a negative length, which becomes 0.
    case 3: fadelength(g, saturate(wide(loopend(g)) - x)); break;
    case 4: cutposition(g, x); break;
    case 5: cutfadeposition(g, x); break;
    default: activeparameter = 0; break;
  }
  if (activeparameter != 4 && activeparameter != 5) tevral::ifnoetigactivateloop();
}

void sampleLoop::loopstartwithlevelmatch(const ViewGraphics& g, int64_t pixel) {
  const bool level = leveleinrasten;
  loopstart(g, pixel);
  // The search begins at the position the first call really reached. Its result goes through the
  // setter again, so limits still apply and zero-crossing snapping, if on, has the last word.
  if (level) loopstart(wavedit::naechstelevelmatch(loopstart()));
}

void sampleLoop::loopendwithlevelmatch(const ViewGraphics& g, int64_t pixel) {
  const bool level = leveleinrasten;
  loopend(g, pixel);
  if (level) loopend(wavedit::naechstelevelmatch(loopend()));
}
