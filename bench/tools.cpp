// The processing tools are one pass over the whole file each. Gain, invert,
// normalize and the DC filter on a 60 s stereo file at 16 and 24 bits, the
// loop mix over a 30 s loop, and the deep watermark search over the whole
// file, against a bare copy of the same bytes (the plain limit of one pass).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loopmix_mix.h"
#include "core/dsp/tools_processing.h"
#include "core/dsp/watermark_doc.h"

namespace {

constexpr int64_t kFrames = 44100 * 60;

void load(int bits) {
  wavedit::ResetModuleForTests();
  tevral::ResetWindow1ForTests();
  auto& s = wavedit::S();
  s.Channels = 2;
  s.BitDepth = bits;
  s.Samplingrate = 44100;
  const int b = bits / 8;
  wavedit::dataalsmemoryblockNewMemoryblock(kFrames * 2 * b);
  uint8_t* p = s.dataalsmemoryblock_ptr;
  const double amp = bits == 16 ? 20000.0 : 5000000.0;
  for (int64_t k = 0; k < kFrames * 2; ++k) {
    const int64_t v = std::lround(amp * std::sin(double(k / 2) * 2 * M_PI * 220 / 44100));
    if (b == 2) wavedit::codec::write16(p + k * b, v);
    else wavedit::codec::write24(p + k * b, v);
  }
  tevral::W1().smplloop.initWithFilelength(kFrames);
}

int64_t dataBytes() { return wavedit::blockSize(wavedit::S().dataalsmemoryblock); }

void BM_copyLimit(benchmark::State& st) {
  load(int(st.range(0)));
  std::vector<uint8_t> dst(static_cast<size_t>(dataBytes()));
  for (auto _ : st) {
    std::memcpy(dst.data(), wavedit::S().dataalsmemoryblock_ptr, dst.size());
    benchmark::DoNotOptimize(dst.data());
  }
  st.SetBytesProcessed(st.iterations() * dataBytes());
}
BENCHMARK(BM_copyLimit)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

template <void (*Tool)()>
void BM_tool(benchmark::State& st) {
  load(int(st.range(0)));
  for (auto _ : st) Tool();
  st.SetBytesProcessed(st.iterations() * dataBytes());
}
void gainDown() { wavedit::gainchange(-0.01); }
BENCHMARK(BM_tool<gainDown>)->Name("BM_gain")->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tool<wavedit::invertaudio>)->Name("BM_invert")->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tool<wavedit::swapchannels>)->Name("BM_swap")->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tool<wavedit::normalizeinmemory>)->Name("BM_normalize")->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tool<wavedit::dcoffset>)->Name("BM_dcfilter")->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_loopMix(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    load(int(st.range(0)));
    auto& l = tevral::W1().smplloop;
    l.loopstart(44100 * 10);
    l.loopend(44100 * 40);
    st.ResumeTiming();
    wavedit::xf_mixtheloop();
  }
}
BENCHMARK(BM_loopMix)->Arg(16)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_deepWatermarkSearch(benchmark::State& st) {
  load(16);
  for (auto _ : st) benchmark::DoNotOptimize(wavedit::CheckForCommentInAudiofile("not in this file"));
  st.SetBytesProcessed(st.iterations() * dataBytes());
}
BENCHMARK(BM_deepWatermarkSearch)->Unit(benchmark::kMillisecond);

}  // namespace
