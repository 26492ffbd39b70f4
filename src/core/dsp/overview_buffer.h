#pragma once
// The overview buffer: the whole sample data reduced once to columns of
// minima and maxima per channel group, so that a zoomed-out view of a long
// file is drawn from a few hundred records per pixel instead of every frame.
//
// Layout (no header): columns 0..N, each a minima record then a maxima record;
// a record holds one value per channel group (channel 1, channel 2, channels 3
// and up folded together), G = min(Channels, 3) values of BitDepth/8 bytes in
// the sample encoding of the file. In every running extreme 0 means "no value
// yet": a held 0 gives way to the next value of its column.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/document/sample_loop.h"

namespace wavedit {

// Overview columns per view pixel for a frame count: 1 .. 256.
int64_t BufferZoomSizeForFrames(int64_t frames);

// Sets S().bufferzoomsize from the frame count of the sample data now in
// memory. Without a data block it sets 64 (and that is all).
void SetBufferZoomSize();

// The per-column extremes of one reduction, six arrays of the same length,
// indexed by column. Shared by the overview builder and the view reductions.
struct ColumnExtremes {
  std::vector<int64_t> ch1Min, ch1Max, ch2Min, ch2Max, restMin, restMax;
  int64_t fullScale = 0;  // 128, 32768 or 8388608; 0 when nothing was read
  void resize(size_t n);
  size_t size() const { return ch1Min.size(); }
};

// Largest column count a builder or reduction accepts; wider requests are cut
// back to it (a width that large can only come from a broken caller).
inline constexpr int64_t kMaxColumns = int64_t(1) << 21;

// Last overview column N = trunc(width * zoomsize), 0 for a width that is not
// a positive finite number, at most kMaxColumns.
int64_t OverviewLastColumn(double width, int64_t zoomsize);

// The column extremes of the whole sample data over columns 0..N: the frame
// starting at byte Q goes to column min(trunc(Q * P), N), P = (width * zoom)
// / size; columns no frame reaches repeat the nearest filled one to their
// left. Only whole frames are read. Several threads share the pass when the
// data is large; the result is identical to a single pass.
ColumnExtremes BuildOverviewColumns(const uint8_t* data, int64_t size, int64_t channels,
                                    int64_t bitDepth, double width, int64_t zoomsize);

// Encodes column extremes into the buffer layout above ((N + 1) * 2 * G * B bytes).
std::vector<uint8_t> EncodeOverview(const ColumnExtremes& cols, int64_t channels, int64_t bitDepth);

// Builds S().bufferalsmemoryblock for a view of g.Width pixels, with the status
// text "Process overviews / analyze waveform..." while it works. Without data,
// channels or bit depth it leaves the buffer as it was.
void LoadBuffer(const tevral::ViewGraphics& g);

}  // namespace wavedit
