#pragma once
// Where the zoom commands put the waveform view, worked out without widgets
// so that every case can be checked on numbers alone. The window applies a
// plan: factor, scroll range, scroll value, and whether to redraw.

#include <cstdint>

namespace tevral::gui {

// The finest of the factors 512, 256, ..., 4 that still shows more than 20
// of n frames; 2 for fewer than 84 frames.
int64_t firstSearchFactor(int64_t n);

// The jump zooms: the region is fitted into the view with a margin and its
// anchor placed near the right edge.
enum class JumpRegion {
  CutToFadeEnd,      // "CTRL7": cut position to fade-in end, anchor fade-in end
  WholeLoop,         // "CTRL6": loop start to loop end, anchor loop end
  CrossfadeAtEnd,    // "CTRL5": crossfade before the loop end, anchor loop end
  CrossfadeAtStart,  // "CTRL4": crossfade before the loop start, anchor loop start
};

struct ZoomPlan {
  int64_t rangeFactor = 1;  // factor whose scroll range is set before the value
  int64_t rangeMaximum = 0; // that range's maximum
  int64_t factor = 1;       // final factor
  int64_t value = 0;        // scroll bar value
  bool redraw = false;      // whether the view is redrawn afterwards
};

// n: frames of the document (at least 1); zf0: the factor before the
// command; length: the region's length in frames; anchor: its anchor frame.
ZoomPlan planJumpZoom(JumpRegion region, int64_t n, int64_t zf0, int64_t length, int64_t anchor);

// "CTRL2" / "CTRL3": factor at least 4, the frame p in the middle of the view.
ZoomPlan planCentredZoom(int64_t n, int64_t zf0, int64_t p);

// "CTRL+" and "CTRL-": the next factor, kept within 1 .. kMaxZoomFactor.
int64_t zoomInFactor(int64_t factor);
int64_t zoomOutFactor(int64_t factor);

}  // namespace tevral::gui
