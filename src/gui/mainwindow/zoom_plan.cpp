/*
 * Fits a stretch of sound into the waveform view by halving a coarse zoom factor until it suits,
 * then derives the scroll position from the frames in view. Both planners start from
 * firstSearchFactor, corrected by scrollRangeFor, and clamp the scroll value to that starting
 * factor's range even when the final factor differs. Nothing is kept between calls.
 */
#include "gui/mainwindow/zoom_plan.h"

#include <cmath>

#include "gui/mainwindow/frame_math.h"

namespace tevral::gui {

namespace {

int64_t visibleFrames(int64_t n, int64_t factor) { return int64_t(std::trunc(double(n) / double(factor))); }

int64_t capped(int64_t f) { return f < 1 ? 1 : f > kMaxZoomFactor ? kMaxZoomFactor : f; }

}  // namespace

int64_t firstSearchFactor(int64_t n) {
  int64_t f = 512;
  for (;;) {
    if (visibleFrames(n, f) > 20) break;
    const int64_t old = f;
    f = old / 2;
    if (old <= 5) break;
  }
  return f;
}

ZoomPlan planJumpZoom(JumpRegion region, int64_t n, int64_t zf0, int64_t length, int64_t anchor) {
  ZoomPlan p;
  // The scroll range is set for the first search's factor, lowered first
  // while not one frame would be in view.
  const ScrollRange first = scrollRangeFor(n, firstSearchFactor(n));
  p.rangeFactor = first.factor;
  p.rangeMaximum = first.maximum;

  const bool edgeMargins = region == JumpRegion::CrossfadeAtEnd || region == JumpRegion::CrossfadeAtStart;
  const double R = double(length);
  int64_t f = first.factor;
  int64_t vis = 0;
  // For a whole loop of 400 frames in a document of 100000, starting at 512: 195 and then 390
  // visible are too few, but 781 at factor 128 hold 400 plus a margin of 39.
  for (;;) {
    vis = visibleFrames(n, f);
    const double v = double(vis);
    const bool tooWide = edgeMargins ? R + v / 20.0 + v / 20.0 > v : v / 20.0 + R > v;
    if (!tooWide) break;
    const int64_t old = f;
    f = old / 2;
    if (old > 3) continue;
    // Halving 1 gives 0, which visibleFrames would divide by, so the search ends at 1.
    f = 1;
    break;
  }
  p.factor = f;

  const double m = edgeMargins ? 20.0 : 40.0;
  const double v = double(vis);
  int64_t pos = int64_t(std::trunc(double(anchor) - (v - v / m)));
  if (region == JumpRegion::WholeLoop) {
    if (pos < 0) pos = 0;
    else if (pos > p.rangeMaximum) pos = p.rangeMaximum;
    p.value = pos;
    p.redraw = pos != 0 || f != zf0;
    return p;
  }
  if (pos < 0) {
    p.value = 0;
    p.redraw = true;
    return p;
  }
  p.value = pos > p.rangeMaximum ? p.rangeMaximum : pos;
  p.redraw = pos != 0 || f != zf0;
  return p;
}

ZoomPlan planCentredZoom(int64_t n, int64_t zf0, int64_t at) {
  ZoomPlan p;
  const ScrollRange first = scrollRangeFor(n, firstSearchFactor(n));
  p.rangeFactor = first.factor;
  p.rangeMaximum = first.maximum;
  p.factor = first.factor < 4 ? 4 : first.factor;
  const int64_t half = visibleFrames(n, p.factor) / 2;
  const int64_t pos = at - half;
  p.value = pos < 0 ? 0 : pos > p.rangeMaximum ? p.rangeMaximum : pos;
  p.redraw = pos != 0 || p.factor != zf0;
  return p;
}

int64_t zoomInFactor(int64_t factor) {
  const int64_t f = capped(factor);
  // Testing against half the maximum before doubling keeps the result from passing the maximum.
  return f >= kMaxZoomFactor / 2 ? kMaxZoomFactor : f * 2;
}

int64_t zoomOutFactor(int64_t factor) {
  const int64_t f = capped(factor);
  if (f <= 1) return 1;
  return capped(int64_t(std::trunc(double(f) * 0.5)));
}

}  // namespace tevral::gui
