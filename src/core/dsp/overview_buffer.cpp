/*
 * Reduces the whole sample data to per-column minima and maxima for drawing zoomed-out views.
 * LoadBuffer runs BuildOverviewColumns, which spreads the frames over the columns, on several
 * threads for long data, then EncodeOverview, and copies the bytes into S().bufferalsmemoryblock.
 * The column count depends on S().bufferzoomsize, which LoadBuffer only reads, so
 * SetBufferZoomSize has to run first when the data changes.
 */
#include "core/dsp/overview_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/document/wavedit.h"
#include "core/editor.h"

namespace wavedit {

// Later tests override earlier ones, so the small limits must stay in descending order. For n =
// 5000, z goes 64, 32, 16, 8 and stays at 8, because 5000 is not below 3200.
int64_t BufferZoomSizeForFrames(int64_t n) {
  int64_t z = 64;
  if (n > 360000) z = 128;
  if (n > 480000) z = 256;
  if (n < 102400) z = 32;
  if (n < 25600) z = 16;
  if (n < 6400) z = 8;
  if (n < 3200) z = 4;
  if (n < 1600) z = 2;
  if (n < 800) z = 1;
  return z;
}

void SetBufferZoomSize() {
  State& s = S();
  s.bufferzoomsize = 64;
  if (!s.dataalsmemoryblock) return;
  s.bufferzoomsize = BufferZoomSizeForFrames(ByteToSamples(s.dataalsmemoryblock->size()));
}

// assign also overwrites elements already there, so a reused object starts again with no values.
void ColumnExtremes::resize(size_t n) {
  for (auto* v : {&ch1Min, &ch1Max, &ch2Min, &ch2Max, &restMin, &restMax}) v->assign(n, 0);
}

int64_t OverviewLastColumn(double width, int64_t zoomsize) {
  const double prod = width * double(zoomsize);
  if (!(prod > 0.0)) return 0;  // also NaN
  // Tested before the cast, because converting a double outside the int64 range is undefined.
  if (prod >= double(kMaxColumns)) return kMaxColumns;
  return int64_t(prod);
}

namespace {

// 0 stands for "no value yet": a held 0 gives way to the next value.
inline void fold(int64_t& mn, int64_t& mx, int64_t v) {
  // The result depends on the order of the values: 5, 0, 3 ends with minimum 3, since the held 0
  // gives way, while 5, 3, 0 ends with minimum 0.
  if (mn == 0) mn = v;
  if (mx == 0) mx = v;
  if (v < mn) mn = v;
  if (mx < v) mx = v;
}

template <int B>
inline int64_t readSample(const uint8_t* p) { return codec::readN<B>(p); }

struct Walk {
  const uint8_t* data;
  int64_t channels;
  int64_t frameBytes;
  double P;
  int64_t N;
  ColumnExtremes* cols;
  std::vector<uint8_t>* touched;

  // Never decreases as frame grows, which the splitting into thread ranges relies on. The cap at N
  // keeps the last frames inside the arrays.
  int64_t columnOf(int64_t frame) const {
    const int64_t c = int64_t(double(frame * frameBytes) * P);
    return c > N ? N : c;
  }
};

// Frames [first, end) in order; CH is the channel count when 1 or 2, else 0.
template <int B, int CH>
void walkFrames(const Walk& w, int64_t first, int64_t end) {
  auto& c = *w.cols;
  int64_t* m1 = c.ch1Min.data();
  int64_t* x1 = c.ch1Max.data();
  int64_t* m2 = c.ch2Min.data();
  int64_t* x2 = c.ch2Max.data();
  int64_t* m3 = c.restMin.data();
  int64_t* x3 = c.restMax.data();
  uint8_t* t = w.touched->data();
  const uint8_t* p = w.data + first * w.frameBytes;
  for (int64_t f = first; f < end; ++f, p += w.frameBytes) {
    const int64_t col = w.columnOf(f);
    t[col] = 1;
    fold(m1[col], x1[col], readSample<B>(p));
    if constexpr (CH == 2) {
      fold(m2[col], x2[col], readSample<B>(p + B));
    } else if constexpr (CH == 0) {
      fold(m2[col], x2[col], readSample<B>(p + B));
      for (int64_t k = 2; k < w.channels; ++k) fold(m3[col], x3[col], readSample<B>(p + k * B));
    }
  }
}

template <int B>
void walkRange(const Walk& w, int64_t first, int64_t end) {
  // Chosen once per range, so the frame loop runs with a fixed sample size and channel layout.
  if (w.channels == 1) walkFrames<B, 1>(w, first, end);
  else if (w.channels == 2) walkFrames<B, 2>(w, first, end);
  else walkFrames<B, 0>(w, first, end);
}

void walkAny(int64_t B, const Walk& w, int64_t first, int64_t end) {
  // B is 1, 2 or 3 here, as BuildOverviewColumns turns other depths away; the last branch relies
  // on that.
  if (B == 1) walkRange<1>(w, first, end);
  else if (B == 2) walkRange<2>(w, first, end);
  else walkRange<3>(w, first, end);
}

}  // namespace

// Unusable input returns N + 1 zero columns with fullScale 0, not an empty result.
ColumnExtremes BuildOverviewColumns(const uint8_t* data, int64_t size, int64_t channels,
                                    int64_t bitDepth, double width, int64_t zoomsize) {
  ColumnExtremes cols;
  const int64_t N = OverviewLastColumn(width, zoomsize);
  cols.resize(size_t(N + 1));
  if (bitDepth != 8 && bitDepth != 16 && bitDepth != 24) return cols;
  if (channels < 1 || data == nullptr || size <= 0) return cols;
  const int64_t B = bitDepth / 8;
  const int64_t F = channels * B;
  const int64_t frames = size / F;
  if (frames < 1) return cols;

  // One byte per column lets threads mark different columns without sharing storage, which
  // std::vector<bool> would not.
  std::vector<uint8_t> touched(size_t(N + 1), 0);
  // The product is held to the column cap so that no frame's column can leave the int64 range.
  double prod = width * double(zoomsize);
  if (!(prod > 0.0)) prod = 0.0;
  if (prod > double(kMaxColumns)) prod = double(kMaxColumns);
  const Walk w{data, channels, F, prod / double(size), N, &cols, &touched};

  // Threads own whole columns, so each column still sees its frames in order
  // and the running extremes come out exactly as in one pass.
  constexpr int64_t kFramesPerThread = int64_t(1) << 20;
  int64_t threads = std::min<int64_t>(std::max(1u, std::thread::hardware_concurrency()), 16);
  threads = std::min(threads, std::max<int64_t>(1, frames / kFramesPerThread));
  std::vector<int64_t> bounds{0};
  for (int64_t t = 1; t < threads; ++t) {
    // Moves the even split right to the first frame of a new column. A column wider than a share
    // makes two bounds equal, and that empty range gets no thread.
    int64_t f = std::max(frames * t / threads, bounds.back());
    while (f > 0 && f < frames && w.columnOf(f) == w.columnOf(f - 1)) ++f;
    bounds.push_back(f);
  }
  bounds.push_back(frames);
  if (bounds.size() == 2) {
    walkAny(B, w, 0, frames);
  } else {
    std::vector<std::thread> pool;
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
      if (bounds[i] < bounds[i + 1]) pool.emplace_back(walkAny, B, std::cref(w), bounds[i], bounds[i + 1]);
    for (auto& th : pool) th.join();
  }

  // Columns no frame reached repeat the nearest filled column to their left.
  for (int64_t i = 1; i <= N; ++i) {
    // Tests the mark and not for zeros, since silence is a valid column. Column 0 always holds
    // frame 0, so there is a source to copy. Four mono 8-bit frames over N = 10 fill columns 0, 2,
    // 5 and 7; 3 and 4 repeat 2.
    if (touched[size_t(i)]) continue;
    cols.ch1Min[i] = cols.ch1Min[i - 1];
    cols.ch1Max[i] = cols.ch1Max[i - 1];
    cols.ch2Min[i] = cols.ch2Min[i - 1];
    cols.ch2Max[i] = cols.ch2Max[i - 1];
    cols.restMin[i] = cols.restMin[i - 1];
    cols.restMax[i] = cols.restMax[i - 1];
  }
  cols.fullScale = bitDepth == 8 ? 128 : bitDepth == 16 ? 32768 : 8388608;
  return cols;
}

std::vector<uint8_t> EncodeOverview(const ColumnExtremes& cols, int64_t channels, int64_t bitDepth) {
  const int64_t B = int64_t(double(bitDepth) * 0.125);
  const int64_t G = std::min<int64_t>(channels, 3);
  if (B < 1 || G < 1) return {};
  const size_t n = cols.size();
  // A stereo 16-bit file takes 8 bytes per column: both minima, then both maxima.
  std::vector<uint8_t> out(n * size_t(2 * G * B), 0);
  uint8_t* p = out.data();
  auto put = [&](int64_t v) {
    codec::writeByDepth(p, bitDepth, v);
    p += B;
  };
  for (size_t k = 0; k < n; ++k) {
    put(cols.ch1Min[k]);
    if (G > 1) put(cols.ch2Min[k]);
    if (G > 2) put(cols.restMin[k]);
    put(cols.ch1Max[k]);
    if (G > 1) put(cols.ch2Max[k]);
    if (G > 2) put(cols.restMax[k]);
  }
  return out;
}

void LoadBuffer(const tevral::ViewGraphics& g) {
  State& s = S();
  if (!s.dataalsmemoryblock) {
    tevral::editor().DoEvents(1);
    return;
  }
  if (s.Channels < 1 || s.BitDepth < 1) return;
  tevral::editor().StatusZeile("Process overviews / analyze waveform...");
  tevral::editor().DoEvents(1);

  // The pump may have closed or replaced the document: read it afresh.
  if (!s.dataalsmemoryblock || s.Channels < 1 || s.BitDepth < 1) {
    tevral::editor().StatusZeile("");
    return;
  }
  const ColumnExtremes cols = BuildOverviewColumns(s.dataalsmemoryblock->data(), s.dataalsmemoryblock->size(),
                                                   s.Channels, s.BitDepth, g.Width, s.bufferzoomsize);
  const std::vector<uint8_t> bytes = EncodeOverview(cols, s.Channels, s.BitDepth);
  bufferalsmemoryblockAsNewMemoryblock(int64_t(bytes.size()));
  // The copy happens only if the new block exists and has exactly the requested size.
  if (s.bufferalsmemoryblock_ptr && blockSize(s.bufferalsmemoryblock) == int64_t(bytes.size()))
    std::memcpy(s.bufferalsmemoryblock_ptr, bytes.data(), bytes.size());
  tevral::editor().StatusZeile("");
  tevral::editor().DoEvents(1);
}

}  // namespace wavedit
