// The crossfade region over the main view: a 10-second crossfade of 96 kHz
// 24-bit stereo, all of it visible in a 1400-pixel view, reduced to its
// columns, against a bare pass over the same block bytes. Also one loop zoom
// half at its widest window (297 frames).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/document/wavedit.h"
#include "core/dsp/zoom_columns.h"
#include "pair_support.h"

namespace {

constexpr int64_t kFrames = 10 * 96000;
constexpr int64_t kChannels = 2;
constexpr int64_t kBytes = 3;

const std::vector<uint8_t>& block() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(size_t(kFrames * kChannels * kBytes));
    for (size_t i = 0; i < d.size() / kBytes; ++i)
      wavedit::codec::write24(d.data() + i * kBytes, static_cast<int64_t>(7e6 * std::sin(double(i) * 0.001)));
    return d;
  }();
  return data;
}

// The floor: every byte of the block touched once.
void BM_BarePass(benchmark::State& state) {
  const auto& d = block();
  for (auto _ : state) benchpair::touchEveryByte(d);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CrossfadeRegion(benchmark::State& state) {
  const auto& d = block();
  wavedit::PreviewRegionInput in;
  in.block = d.data();
  in.blockSize = int64_t(d.size());
  in.channels = kChannels;
  in.bitDepth = 24;
  in.width = 1400;
  in.viewFrom = 0;
  in.viewTo = 2 * kFrames;
  in.regionFirst = kFrames / 2;
  in.regionLast = kFrames / 2 + kFrames - 1;
  in.startCol = 350;
  in.endCol = 1050;
  for (auto _ : state) {
    auto r = wavedit::ReducePreviewRegion(in);
    benchmark::DoNotOptimize(r.cols.ch1Min.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_CrossfadeRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZoomHalf(benchmark::State& state) {
  const auto& d = block();
  for (auto _ : state) {
    auto c = wavedit::ReduceZoomColumns(d.data(), int64_t(d.size()), kChannels, 24, 110, 5000, 5297);
    benchmark::DoNotOptimize(c.ch1Min.data());
  }
}
BENCHMARK(BM_ZoomHalf)->Unit(benchmark::kMicrosecond);

}  // namespace
