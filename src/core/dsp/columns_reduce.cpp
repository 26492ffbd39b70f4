/*
 * Turns sample bytes into minimum and maximum envelopes per pixel column, then places single
 * values on picture rows. One pass walks the records of an overview buffer, the other walks raw
 * frames and swaps in the preview blocks where they apply. Both move forward through the bytes,
 * fold each value into its column and copy the last filled column across those that nothing
 * reached. The full scale stored with the columns is what the row calculation needs to normalise a
 * value. Only RawSourceFromDocument reads the document state; the passes work on their arguments
 * alone.
 */
#include "core/dsp/columns_reduce.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/document/wavedit.h"

namespace wavedit {

namespace {

constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

inline void foldGroup(ColumnExtremes& c, int64_t k, int64_t col, int64_t v) {
  if (k == 0) FoldExtreme(c.ch1Min[col], c.ch1Max[col], v);
  else if (k == 1) FoldExtreme(c.ch2Min[col], c.ch2Max[col], v);
  else FoldExtreme(c.restMin[col], c.restMax[col], v);
}

// A width usable as a column span: finite, 0 or more, at most kMaxColumns.
double usableWidth(double w) {
  // The negated test also catches NaN, which fails every comparison; infinity falls through to the
  // cap below.
  if (!(w > 0.0)) return 0.0;
  return w > double(kMaxColumns) ? double(kMaxColumns) : w;
}

// trunc(v) for a proportional position, held to [0, hi] (NaN gives 0).
int64_t truncToRange(double v, int64_t hi) {
  // Both bounds are tested before the cast, because converting an out-of-range double to an
  // integer is undefined.
  if (!(v > 0.0)) return 0;
  if (v >= double(hi)) return hi;
  return int64_t(v);
}

// Any depth other than 8 or 16 counts as 24 bit, so callers must refuse unknown depths first.
int64_t fullScaleOf(int64_t depth) { return depth == 8 ? 128 : depth == 16 ? 32768 : 8388608; }

}  // namespace

int64_t SatSub(int64_t a, int64_t b) {
  // The 128-bit difference cannot overflow, so the limits can be tested afterwards.
  const __int128 d = __int128(a) - b;
  if (d > kI64Max) return kI64Max;
  if (d < kI64Min) return kI64Min;
  return int64_t(d);
}

int64_t FramesToBytesHeld(int64_t frames, int64_t bytesPerFrame) {
  constexpr int64_t lim = int64_t(1) << 61;
  const __int128 b = __int128(frames) * bytesPerFrame;
  if (b > lim) return lim;
  if (b < -lim) return -lim;
  return int64_t(b);
}

// Copies all three channel groups but not the full scale, which belongs to the whole set. Both
// indexes must lie inside the resized columns.
void HoldColumn(ColumnExtremes& c, int64_t from, int64_t to) {
  c.ch1Min[to] = c.ch1Min[from];
  c.ch1Max[to] = c.ch1Max[from];
  c.ch2Min[to] = c.ch2Min[from];
  c.ch2Max[to] = c.ch2Max[from];
  c.restMin[to] = c.restMin[from];
  c.restMax[to] = c.restMax[from];
}

int64_t LastPixelColumn(double width) { return int64_t(usableWidth(width)); }

ColumnExtremes GatherOverviewColumns(const uint8_t* buffer, int64_t bufferSize, int64_t dataSize,
                                     int64_t channels, int64_t bitDepth, double width,
                                     int64_t fromByte, int64_t toByte) {
  ColumnExtremes cols;
  const double wg = usableWidth(width);
  const int64_t W = int64_t(wg);
  cols.resize(size_t(W + 1));
  if (!buffer || bufferSize <= 0 || dataSize <= 0 || channels < 1) return cols;
  if (bitDepth != 8 && bitDepth != 16 && bitDepth != 24) return cols;
  const int64_t B = bitDepth / 8;
  const int64_t G = std::min<int64_t>(channels, 3);
  // A record holds one sample for each of at most three groups: stereo at 16 bit gives 4 bytes,
  // six channels at 24 bit give 9.
  const int64_t R = G * B;

  const int64_t E = truncToRange(double(bufferSize) * (double(toByte) / double(dataSize)), bufferSize);
  const int64_t A0 = truncToRange(double(bufferSize) * (double(fromByte) / double(dataSize)), bufferSize);
  // Rounds the start up to a whole record, since a start inside one would mix bytes of
  // neighbouring samples. With R = 4, a start of 5 becomes 8.
  const int64_t A = (A0 + R - 1) / R * R;
  if (E - A < R) return cols;  // not one whole record
  const double F = wg / double(E - A);
  const int64_t last = E - R;

  int64_t p = 0;
  for (int64_t q = A; q <= last; q += R) {
    int64_t c = int64_t(double(q - A) * F);  // below wg: (q - A) < (E - A)
    if (c > W) c = W;
    // Fills the gap between two records when there are fewer records than columns. Four records
    // over width 100 land in columns 0, 25, 50 and 75, so columns 1 to 24 repeat column 0.
    for (int64_t i = p + 1; i < c; ++i) HoldColumn(cols, p, i);
    const uint8_t* rec = buffer + q;
    for (int64_t k = 0; k < G; ++k) foldGroup(cols, k, c, codec::readByDepth(rec + k * B, bitDepth));
    cols.fullScale = fullScaleOf(bitDepth);
    p = c;
  }
  for (int64_t i = p + 1; i <= W; ++i) HoldColumn(cols, p, i);
  return cols;
}

// The result borrows bare pointers, so the blocks must stay alive and unchanged in size for as
// long as it is used.
RawSource RawSourceFromDocument(const sampleLoop& loop) {
  const State& s = S();
  RawSource r;
  if (s.dataalsmemoryblock) {
    r.data = s.dataalsmemoryblock->data();
    r.dataSize = s.dataalsmemoryblock->size();
  }
  if (s.xfadeblock) {
    r.xfade = s.xfadeblock->data();
    r.xfadeSize = s.xfadeblock->size();
  }
  if (s.fadeinblock) {
    r.fadein = s.fadeinblock->data();
    r.fadeinSize = s.fadeinblock->size();
  }
  r.channels = s.Channels;
  r.bitDepth = s.BitDepth;
  r.loopend = loop.loopend();
  r.fadelength = loop.fadelength();
  r.cutposition = loop.cutposition();
  r.cutfadeposition = loop.cutfadeposition();
  r.displayxfade = s.displayxfade;
  return r;
}

ColumnExtremes ReduceRawColumns(const RawSource& src, double width, int64_t from, int64_t to) {
  ColumnExtremes cols;
  const double wg = usableWidth(width);
  const int64_t W = int64_t(wg);
  cols.resize(size_t(W + 1));
  if (!src.data || src.dataSize <= 0 || src.channels < 1) return cols;
  if (src.bitDepth != 8 && src.bitDepth != 16 && src.bitDepth != 24) return cols;
  const int64_t d = src.bitDepth / 8;
  const int64_t e = src.channels * d;

  const int64_t P = std::max<int64_t>(FramesToBytesHeld(from, e), 0);
  const int64_t Q = std::min(FramesToBytesHeld(to, e), src.dataSize);
  // Preview regions are compared as byte positions. With loop end 1000, crossfade 100 and 4-byte
  // frames, the region is 3600 to 4000 and its block must hold exactly 400 bytes.
  const int64_t X0 = FramesToBytesHeld(SatSub(src.loopend, src.fadelength), e);
  const int64_t X1 = FramesToBytesHeld(src.loopend, e);
  const int64_t C0 = FramesToBytesHeld(src.cutposition, e);
  const int64_t C1 = FramesToBytesHeld(src.cutfadeposition, e);
  // A preview block is trusted only while it holds exactly its region.
  const bool xfadeOn = src.displayxfade && src.fadelength > 0 && src.xfade && X1 > X0 && src.xfadeSize == X1 - X0;
  const bool fadeOn = src.fadein && C1 > C0 && src.fadeinSize == C1 - C0;
  // Less than one frame leaves the columns as resized, and also keeps the division below from
  // meeting zero.
  if (Q - P < e) return cols;
  const double scale = wg / double(Q - P);

  int64_t i = 0;
  for (int64_t f = P; f <= Q - e; f += e) {
    int64_t c = int64_t(double(f - P) * scale);
    if (c > W) c = W;
    for (int64_t j = i + 1; j < c; ++j) HoldColumn(cols, i, j);
    const bool inX = xfadeOn && X0 <= f && f < X1;
    const bool inC = fadeOn && C0 <= f && f < C1;
    for (int64_t k = 0; k < src.channels; ++k) {
      const int64_t p = f + k * d;
      int64_t v = 0;
      // The crossfade wins where both previews overlap, then the fade-in, then the data; a frame
      // before the cut keeps v at 0. In the example above, frame 950 starts at byte 3800 and reads
      // from block byte 200.
      if (inX && p - X0 + d <= src.xfadeSize) v = codec::readByDepth(src.xfade + (p - X0), src.bitDepth);
      else if (inC && p - C0 + d <= src.fadeinSize) v = codec::readByDepth(src.fadein + (p - C0), src.bitDepth);
      else if (f >= C0) v = codec::readByDepth(src.data + p, src.bitDepth);
      foldGroup(cols, std::min<int64_t>(k, 2), c, v);
    }
    cols.fullScale = fullScaleOf(src.bitDepth);
    i = c;
  }
  // The folded pair is filled as well, so channels 3 and up do not drop to
  // the centre row right of the last frame.
  for (int64_t j = i + 1; j <= W; ++j) HoldColumn(cols, i, j);
  return cols;
}

// At H = 200 and Z = 1, half of full scale lands on row 50 in the full lane, 25 in the upper and
// 125 in the lower.
int64_t LaneRow(Lane lane, int64_t v, int64_t fullScale, double Z, double H) {
  constexpr double kLimit = double(int64_t(1) << 26);
  if (!std::isfinite(H) || H < 0.0) H = 0.0;
  if (H > kLimit) H = kLimit;
  double s = fullScale != 0 ? (double(v) / double(fullScale)) * Z : 0.0;
  // An infinite zoom times a zero value gives NaN, which is drawn as silence.
  if (std::isnan(s)) s = 0.0;
  double y = 0.0;
  switch (lane) {
    case Lane::Full: y = H - (H * 0.5 + (H * 0.5) * s); break;
    case Lane::Upper: y = H - (H * 0.5 + (H * 0.25 + (H * 0.25) * s)); break;
    case Lane::Lower: y = H - (H * 0.25 + (H * 0.25) * s); break;
  }
  // Still possible when a height of 0 meets an infinite s; the lane's centre row is used.
  if (std::isnan(y)) y = lane == Lane::Full ? H * 0.5 : lane == Lane::Upper ? H * 0.25 : H * 0.75;
  y = std::clamp(y, -kLimit, 2.0 * kLimit);
  int64_t row = int64_t(y);
  // Keeps an overdriven value out of the other lane: at H = 200 and Z = 2, negative full scale
  // gives row 150, which is held at 100.
  if (lane == Lane::Upper && double(row) > H * 0.5) row = int64_t(H * 0.5);
  if (lane == Lane::Lower && double(row) < H * 0.5) row = int64_t(H * 0.5);
  return row;
}

PreviewColumns OverviewPreviewColumns(const sampleLoop& loop, const tevral::ViewGraphics& g, bool displayxfade) {
  PreviewColumns pc;
  // With the preview off, both crossfade columns keep their default of -1, so StepLeftToPreview
  // matches no visible column through them.
  if (displayxfade) {
    pc.xfadeStartCol = SatSub(loop.loopend(g), loop.fadelength(g));
    pc.loopEndCol = loop.loopend(g);
  }
  pc.cutCol = loop.cutposition(g);
  pc.fadeEndCol = loop.cutfadeposition(g);
  return pc;
}

bool PreviewInView(int64_t a, int64_t b, double W) {
  const double da = double(a), db = double(b);
  if (0.0 <= da && da <= W) return true;
  if (0.0 <= db && db <= W) return true;
  // Neither end is visible here, but the span may still cover the whole view, as -20 to 150 does
  // at width 100. This expects a to be the left end.
  return da < 0.0 && db >= W;
}

}  // namespace wavedit
