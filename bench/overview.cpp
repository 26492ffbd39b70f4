// The overview of a 10-minute 96 kHz 24-bit stereo file: building it against
// a bare pass over the same bytes, and a full-width redraw from it (column
// gather plus the lane rows of every column step), which must not depend on
// the file's length. The build is paired with the bare pass in one run, in
// alternating order, on all cores and held to one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/document/wavedit.h"
#include "core/dsp/columns_reduce.h"
#include "core/dsp/overview_buffer.h"
#include "pair_support.h"

namespace {

constexpr int64_t kFrames = 10 * 60 * 96000;
constexpr int64_t kChannels = 2;
constexpr int64_t kBytes = 3;
constexpr double kWidth = 400.0;

const std::vector<uint8_t>& source() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(size_t(kFrames * kChannels * kBytes));
    for (size_t i = 0; i < d.size() / kBytes; ++i) {
      auto v = static_cast<int64_t>(7e6 * std::sin(double(i) * 0.001));
      wavedit::codec::write24(d.data() + i * kBytes, v);
    }
    return d;
  }();
  return data;
}

// The floor: every byte touched once.
void barePass(const std::vector<uint8_t>& d) { benchpair::touchEveryByte(d); }

void build(const std::vector<uint8_t>& d) {
  const int64_t zoom = wavedit::BufferZoomSizeForFrames(kFrames);
  auto cols = wavedit::BuildOverviewColumns(d.data(), int64_t(d.size()), kChannels, 24, kWidth, zoom);
  auto bytes = wavedit::EncodeOverview(cols, kChannels, 24);
  benchmark::DoNotOptimize(bytes.data());
}

void BM_OverviewAgainstBarePass(benchmark::State& state) {
  const auto& d = source();
  double bare = 1e300, all = 1e300, one = 1e300;
  for (auto _ : state) {
    for (int r = 0; r < 5; ++r) {
      // bare pass, all cores, one core; backwards every other round. The
      // one-core build is timed inside its child, so the fork is not counted.
      for (int k = 0; k < 3; ++k) {
        switch (r % 2 ? 2 - k : k) {
          case 0: bare = std::min(bare, benchpair::seconds([&] { barePass(d); })); break;
          case 1: all = std::min(all, benchpair::seconds([&] { build(d); })); break;
          default: {
            const double c = benchpair::onOneCore([&] { build(d); });
            if (c >= 0) one = std::min(one, c);
          }
        }
      }
    }
    state.SetIterationTime(all);
  }
  state.counters["bare_pass_s"] = bare;
  state.counters["build_allcores_s"] = all;
  state.counters["build_onecore_s"] = one;
  state.SetLabel(benchpair::ratioText("build / bare pass, all cores", all / bare, 0) + "; " +
                 benchpair::ratioText("one core", one / bare, 0));
  state.SetBytesProcessed(int64_t(d.size()));
}
BENCHMARK(BM_OverviewAgainstBarePass)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FullWidthRedraw(benchmark::State& state) {
  const auto& d = source();
  const int64_t zoom = wavedit::BufferZoomSizeForFrames(kFrames);
  const auto buf = wavedit::EncodeOverview(
      wavedit::BuildOverviewColumns(d.data(), int64_t(d.size()), kChannels, 24, kWidth, zoom), kChannels, 24);
  const int64_t dataSize = int64_t(d.size());
  for (auto _ : state) {
    auto c = wavedit::GatherOverviewColumns(buf.data(), int64_t(buf.size()), dataSize, kChannels, 24, kWidth, 0,
                                            dataSize);
    int64_t sum = 0;
    for (size_t k = 0; k < c.size(); ++k) {
      sum += wavedit::LaneRow(wavedit::Lane::Full, c.ch1Min[k], c.fullScale, 1.0, 272);
      sum += wavedit::LaneRow(wavedit::Lane::Full, c.ch1Max[k], c.fullScale, 1.0, 272);
      sum += wavedit::LaneRow(wavedit::Lane::Full, c.ch2Min[k], c.fullScale, 1.0, 272);
      sum += wavedit::LaneRow(wavedit::Lane::Full, c.ch2Max[k], c.fullScale, 1.0, 272);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FullWidthRedraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
