// A 10 s crossfade of 96 kHz 24-bit stereo for each curve, against a plain
// copy of the same bytes (the floor any rendering of the block sits on).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/dsp/crossfade_kernel.h"

namespace {

constexpr int64_t kFrames = 10 * 96000;
constexpr int64_t kChannels = 2;
constexpr int kBytes = 3;
constexpr size_t kBlock = size_t(kFrames * kChannels * kBytes);

// Two regions of a 24-bit stereo tone, as the loop end and the stretch before the loop start.
const std::vector<uint8_t>& source() {
  static const std::vector<uint8_t> data = [] {
    std::vector<uint8_t> d(2 * kBlock);
    for (size_t i = 0; i < d.size() / kBytes; ++i) {
      auto v = static_cast<int64_t>(7e6 * std::sin(double(i) * 0.01));
      tevral::xfade::encode<kBytes>(d.data() + i * kBytes, v);
    }
    return d;
  }();
  return data;
}

void BM_Copy(benchmark::State& state) {
  const auto& src = source();
  std::vector<uint8_t> dst(kBlock);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), kBlock);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlock));
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_Crossfade(benchmark::State& state) {
  const auto curve = static_cast<tevral::xfade::Curve>(state.range(0));
  const auto& src = source();
  std::vector<uint8_t> dst(kBlock);
  for (auto _ : state) {
    auto r = tevral::xfade::renderCrossfade(curve, kBytes, src.data(), src.data() + kBlock, dst.data(),
                                            kFrames, kChannels);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlock));
}
BENCHMARK(BM_Crossfade)->DenseRange(1, 5)->ArgName("curve")->Unit(benchmark::kMillisecond);

void BM_FadeIn(benchmark::State& state) {
  const auto& src = source();
  std::vector<uint8_t> dst(kBlock);
  for (auto _ : state) {
    tevral::xfade::renderFadeIn(state.range(0) != 0, kBytes, src.data(), dst.data(), kFrames, kChannels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBlock));
}
BENCHMARK(BM_FadeIn)->Arg(0)->Arg(1)->ArgName("quadratic")->Unit(benchmark::kMillisecond);

}  // namespace
