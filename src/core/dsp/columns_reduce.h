#pragma once
// Reductions of a frame range to one minimum and one maximum per pixel column
// and channel group (channel 1, channel 2, channels 3 and up folded), for the
// main waveform view: from the overview buffer when zoomed out, from the raw
// samples (with the crossfade and fade-in previews in place) when zoomed in.
// Also the row of a value in a lane and the preview columns of the overview
// picture. Everything here is bounded: no input reads outside a block, divides
// by zero or converts an out-of-range double to an integer.

#include <cstdint>

#include "core/document/sample_loop.h"
#include "core/dsp/overview_buffer.h"

namespace wavedit {

// Last pixel column W = trunc(width), 0 for a width that is not a positive
// finite number, at most kMaxColumns.
int64_t LastPixelColumn(double width);

// Column gather from an overview buffer (layout in overview_buffer.h): the
// records that cover data bytes fromByte..toByte, mapped by proportion of the
// two block sizes, spread over columns 0..trunc(width). Nothing is gathered
// for an empty data size, an empty stretch or an unknown depth.
ColumnExtremes GatherOverviewColumns(const uint8_t* buffer, int64_t bufferSize, int64_t dataSize,
                                     int64_t channels, int64_t bitDepth, double width,
                                     int64_t fromByte, int64_t toByte);

// Everything the raw column pass reads, so that it can run on any blocks.
struct RawSource {
  const uint8_t* data = nullptr;
  int64_t dataSize = 0;
  const uint8_t* xfade = nullptr;  // samples of loop end - crossfade .. loop end
  int64_t xfadeSize = 0;
  const uint8_t* fadein = nullptr;  // samples of cut .. fade-in end
  int64_t fadeinSize = 0;
  int64_t channels = 0;
  int64_t bitDepth = 0;
  int64_t loopend = 0;     // exclusive, frames
  int64_t fadelength = 0;  // crossfade length, frames
  int64_t cutposition = 0;
  int64_t cutfadeposition = 0;
  bool displayxfade = false;
};

// The raw column pass over frames from..to (to exclusive) on columns
// 0..trunc(width): frames before the cut read as silence, the fade-in region
// comes from the fade-in block, the crossfade region from the crossfade block
// while the preview is on. A preview block whose size is not exactly its
// region's is stale or missing: the region then shows the data.
ColumnExtremes ReduceRawColumns(const RawSource& src, double width, int64_t from, int64_t to);

// The same source taken from the document state and the given loop.
RawSource RawSourceFromDocument(const sampleLoop& loop);

enum class Lane { Full, Upper, Lower };

// Row of value v in a lane of a picture of height H at vertical zoom Z, as
// the waveform views draw it: positive values go up, full scale reaches the
// lane's edge at Z = 1; the stereo lanes stop at the middle row. A full scale
// of 0 (nothing read) puts every value on the lane's centre row. Rows far
// outside the picture are clamped (the picture's edge clips them anyway).
int64_t LaneRow(Lane lane, int64_t v, int64_t fullScale, double Z, double H);

// The view columns of the previews in the overview picture, from the loop
// model's pixel getters (the range of the last marker drawing).
struct PreviewColumns {
  int64_t cutCol = 0;
  int64_t fadeEndCol = 0;
  int64_t xfadeStartCol = -1;
  int64_t loopEndCol = -1;
};
PreviewColumns OverviewPreviewColumns(const sampleLoop& loop, const tevral::ViewGraphics& g, bool displayxfade);

// True when a column step ending in column n is left to the previews.
inline bool StepLeftToPreview(const PreviewColumns& pc, int64_t n) {
  return n <= pc.fadeEndCol || (pc.xfadeStartCol <= n && n <= pc.loopEndCol);
}

// a - b, held at the ends of the 64-bit range instead of wrapping.
int64_t SatSub(int64_t a, int64_t b);

// frames * bytesPerFrame, held far inside the 64-bit range (at +-2^61) so that
// sums of such byte positions cannot wrap.
int64_t FramesToBytesHeld(int64_t frames, int64_t bytesPerFrame);

// Folds v into a running minimum and maximum in which 0 means "not set yet":
// a held 0 gives way to the next value of its column.
inline void FoldExtreme(int64_t& mn, int64_t& mx, int64_t v) {
  if (mn == 0) mn = v;
  if (mx == 0) mx = v;
  if (v < mn) mn = v;
  if (mx < v) mx = v;
}

// Column `to` takes every entry of column `from`: an envelope is held across
// columns no frame reaches, never interpolated.
void HoldColumn(ColumnExtremes& c, int64_t from, int64_t to);

// Whether a preview spanning columns a..b reaches into a view of width W.
bool PreviewInView(int64_t a, int64_t b, double W);

}  // namespace wavedit
