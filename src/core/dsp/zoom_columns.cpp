#include "core/dsp/zoom_columns.h"

#include <algorithm>
#include <cmath>

#include "core/document/wavedit.h"
#include "core/dsp/loop_search_ranges.h"

namespace wavedit {

namespace {

// A width usable as a column span: finite, 0 or more, at most kMaxColumns.
double spanWidth(double w) {
  if (!(w > 0.0) || !std::isfinite(w)) return 0.0;
  return std::min(w, double(kMaxColumns));
}

template <int M>
constexpr int64_t fullScaleOf() {
  return M == 1 ? 128 : M == 2 ? 32768 : 8388608;
}

template <int M>
void reduceZoom(ColumnExtremes& cols, const uint8_t* data, int64_t dataSize, int64_t channels, double wg,
                int64_t n, int64_t fromFrame, int64_t toFrame) {
  const int64_t B = channels * M;
  const int64_t s = std::max<int64_t>(FramesToBytesHeld(fromFrame, B), 0);
  const int64_t e = std::min(FramesToBytesHeld(toFrame, B), dataSize);
  if (e - s < B) return;  // no whole frame: every column stays 0
  const double r = wg / double(e - s);
  const int64_t last = e - B;
  int64_t g = 0;
  for (int64_t f = s; f <= last; f += B) {
    int64_t c = int64_t(double(f - s) * r);  // below wg, as f - s < e - s
    if (c > n) c = n;
    for (int64_t i = g + 1; i < c; ++i) HoldColumn(cols, g, i);
    g = c;
    FoldExtreme(cols.ch1Min[size_t(c)], cols.ch1Max[size_t(c)], codec::readN<M>(data + f));
    if (channels >= 2) FoldExtreme(cols.ch2Min[size_t(c)], cols.ch2Max[size_t(c)], codec::readN<M>(data + f + M));
    cols.fullScale = fullScaleOf<M>();
  }
  for (int64_t i = g + 1; i <= n; ++i) HoldColumn(cols, g, i);
}

}  // namespace

ColumnExtremes ReduceZoomColumns(const uint8_t* data, int64_t dataSize, int64_t channels, int64_t bitDepth,
                                 double width, int64_t fromFrame, int64_t toFrame) {
  ColumnExtremes cols;
  const double wg = spanWidth(width);
  const int64_t n = int64_t(wg);
  cols.resize(size_t(n + 1));
  if (!data || dataSize <= 0 || channels < 1) return cols;
  codec::byDepth(bitDepth, [&]<int M>() { reduceZoom<M>(cols, data, dataSize, channels, wg, n, fromFrame, toFrame); });
  return cols;
}

PreviewRegionColumns ReducePreviewRegion(const PreviewRegionInput& in) {
  PreviewRegionColumns out;
  const double wg = spanWidth(in.width);
  const int64_t C = int64_t(wg);
  out.cols.resize(size_t(C + 1));
  // An empty block is as good as none: there is nothing of the region to show.
  if (!in.block || in.blockSize <= 0 || in.channels < 1) return out;
  const int64_t m = in.bitDepth == 8 ? 1 : in.bitDepth == 16 ? 2 : in.bitDepth == 24 ? 3 : 0;
  if (m == 0) return out;
  const int64_t fb = in.channels * m;

  int64_t R0 = FramesToBytesHeld(in.regionFirst, fb);
  const int64_t R1 = FramesToBytesHeld(in.regionLast, fb);
  const int64_t A = FramesToBytesHeld(in.viewFrom, fb);
  const int64_t B = FramesToBytesHeld(in.viewTo, fb);
  if (B < A || R1 < A) return out;
  if (B == A) return out;  // an empty view has no column scale
  if (R0 < 0) R0 = 0;
  const int64_t walkStart = std::max(A, R0), walkEnd = std::min(B, R1);
  const double scale = wg / double(B - A);

  int64_t prev = 0;
  codec::byDepth(in.bitDepth, [&]<int M>() {
    int64_t offset = walkStart - R0;
    for (int64_t pos = walkStart; pos <= walkEnd; pos += fb, offset += fb) {
      // A block computed for a shorter region ends before the region does.
      if (offset + fb > in.blockSize) break;
      const double x = double(pos - A) * scale;
      const int64_t col = x >= double(C) ? C : int64_t(x);
      for (int64_t i = prev + 1; i < col; ++i) HoldColumn(out.cols, prev, i);
      const uint8_t* p = in.block + offset;
      FoldExtreme(out.cols.ch1Min[size_t(col)], out.cols.ch1Max[size_t(col)], codec::readN<M>(p));
      if (in.channels >= 2)
        FoldExtreme(out.cols.ch2Min[size_t(col)], out.cols.ch2Max[size_t(col)], codec::readN<M>(p + M));
      prev = col;
    }
    out.cols.fullScale = fullScaleOf<M>();
  });

  const int64_t L = std::clamp<int64_t>(in.endCol, 0, C);
  for (int64_t i = prev + 1; i <= L; ++i) HoldColumn(out.cols, prev, i);
  out.first = std::max<int64_t>(0, in.startCol);
  out.last = L;
  out.draw = out.last >= out.first;
  return out;
}

SearchRanges SearchOverlayRanges(int64_t row, int64_t N, int64_t S, int64_t E, int64_t L, int64_t Fs) {
  SearchRanges r;
  EndRangeBounds(row, N, S, E, L, r.endUpper, r.endLower);
  int64_t reach = 0, below = 0;
  switch (row) {
    case 0: reach = std::min(N / 12, Fs); break;
    case 1: reach = N / 6; below = N / 12; break;
    case 2: reach = N / 12; below = N / 24; break;
    case 3: reach = N / 4; below = N / 8; break;
    case 4: reach = N / 24; below = N / 48; break;
    default: return r;
  }
  const int64_t a = L / 2 < reach ? L / 2 : reach;
  // "Dynamic" opens half its capped reach before the start; the fixed rows
  // half their full reach, so a short loop shortens only the part after it.
  if (row == 0) below = a / 2;
  r.startLower = S - below;
  r.startUpper = S + a;
  return r;
}

}  // namespace wavedit
