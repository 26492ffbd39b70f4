#pragma once
// Column reductions for the small views that sit beside the main waveform
// view: the two halves of the loop zoom view (the frames before the loop end
// and after the loop start) and the crossfade and fade-in regions drawn from
// their preview blocks over the overview picture; also the stretches the
// loop search and the loop-end match scan, for the overlay that shows them.
//
// Like the main view's reductions, every function here is bounded: it reads
// only whole frames inside the block it is handed, never divides by an empty
// range and never converts an out-of-range double.

#include <cstdint>

#include "core/dsp/columns_reduce.h"

namespace wavedit {

// The frames from fromFrame to toFrame (exclusive) of interleaved sample data
// spread over the columns 0..trunc(width): each column gets the minimum and
// maximum of channel 1 and channel 2 of the frames that fall into it, columns
// no frame reaches hold the column left of them. The window is cut to the
// data (a negative start reads from frame 0, an end past the data stops at
// the last whole frame) and whatever remains is stretched over the full
// width. fullScale stays 0 when no frame was read. Channels from the third on
// are not read; restMin and restMax stay 0.
ColumnExtremes ReduceZoomColumns(const uint8_t* data, int64_t dataSize, int64_t channels, int64_t bitDepth,
                                 double width, int64_t fromFrame, int64_t toFrame);

// One preview region (the crossfade or the fade-in) as the main view shows it.
struct PreviewRegionInput {
  const uint8_t* block = nullptr;  // computed samples of the region, from its first frame
  int64_t blockSize = 0;           // bytes in the block; the walk never reads past it
  int64_t channels = 0;
  int64_t bitDepth = 0;
  double width = 0;                // view width in pixels
  int64_t viewFrom = 0;            // first frame of the view
  int64_t viewTo = 0;              // frame at the view's right edge
  int64_t regionFirst = 0;         // first frame of the region
  int64_t regionLast = 0;          // last frame of the region (inclusive)
  int64_t startCol = 0;            // region's start pixel column (loop model)
  int64_t endCol = 0;              // region's end pixel column (loop model)
};

// Column extremes of the visible part of a region, and the columns first..last
// over which it is drawn. draw is false when there is nothing to draw: no
// block or an empty one, no channel, an unknown depth, an empty or inverted
// view, a region that ends before the view, or last < first.
struct PreviewRegionColumns {
  ColumnExtremes cols;  // columns 0..trunc(width)
  int64_t first = 0;
  int64_t last = -1;
  bool draw = false;
};
PreviewRegionColumns ReducePreviewRegion(const PreviewRegionInput& in);

// The stretches the search-range overlay lays its grid over, in frames: the
// end range (where a new loop end is sought) and the start range (where new
// loop starts are tried). row is the search-range menu row (0 "Dynamic",
// 1 "Large", 2 "Short", 3 "Extra large", 4 "Extra short"); any other row
// gives empty ranges. Nothing is limited to the data: the grid shows the
// reach of the row, not the frames a search finally reads.
struct SearchRanges {
  int64_t endLower = 0, endUpper = 0;
  int64_t startLower = 0, startUpper = 0;
};
SearchRanges SearchOverlayRanges(int64_t row, int64_t N, int64_t S, int64_t E, int64_t L, int64_t Fs);

}  // namespace wavedit
