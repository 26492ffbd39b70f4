// Snapping runs on every drag step. Nearest-crossing and nearest-level
// searches on a 10 s stereo 16-bit file, against the two one-sided scans they
// replace and a bare copy of the file's bytes (the plain limit of one pass).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/snap.h"

namespace {

constexpr int64_t kFrames = 441000;

// mode 0: a 220 Hz tone; mode 1: one crossing near the middle, none elsewhere
// (the worst case of a one-sided scan: the far side runs to the file end).
void load(int mode) {
  wavedit::ResetModuleForTests();
  auto& s = wavedit::S();
  s.Channels = 2;
  s.BitDepth = 16;
  s.displayLeft = s.displayRight = true;
  wavedit::dataalsmemoryblockNewMemoryblock(kFrames * 4);
  auto* p = reinterpret_cast<int16_t*>(s.dataalsmemoryblock_ptr);
  for (int64_t k = 0; k < kFrames; ++k) {
    int16_t v = mode == 0 ? int16_t(std::lround(20000.0 * std::sin(double(k) * 2 * M_PI * 220 / 44100)))
                          : int16_t(k < kFrames / 2 + 37 ? 1000 : -1000);
    p[2 * k] = v;
    p[2 * k + 1] = v;
  }
  auto& l = tevral::W1().smplloop;
  l.initWithFilelength(kFrames);
  l.loopstart(1000);
  s.LevelWertLinks = s.LevelWertRechts = 777;
}

void BM_naechstenullstelle(benchmark::State& st) {
  load(int(st.range(0)));
  int64_t a = kFrames / 2;
  for (auto _ : st) benchmark::DoNotOptimize(wavedit::naechstenullstelle(a++ % kFrames));
}
BENCHMARK(BM_naechstenullstelle)->Arg(0)->Arg(1);

void BM_twoSidedCrossingScans(benchmark::State& st) {
  load(int(st.range(0)));
  int64_t a = kFrames / 2;
  for (auto _ : st) {
    const int64_t x = a++ % kFrames;
    const int64_t R = wavedit::einenullstellenachrechts(x);
    const int64_t L = wavedit::einenullstellelinks(x);
    benchmark::DoNotOptimize(x - L < R - x ? L : R);
  }
}
BENCHMARK(BM_twoSidedCrossingScans)->Arg(0)->Arg(1);

void BM_naechstelevelmatch(benchmark::State& st) {
  load(int(st.range(0)));
  int64_t a = kFrames / 2;
  for (auto _ : st) benchmark::DoNotOptimize(wavedit::naechstelevelmatch(a++ % (kFrames - 10)));
}
BENCHMARK(BM_naechstelevelmatch)->Arg(0)->Arg(1);

void BM_twoSidedLevelScans(benchmark::State& st) {
  load(int(st.range(0)));
  int64_t a = kFrames / 2;
  for (auto _ : st) {
    const int64_t x = a++ % (kFrames - 10);
    benchmark::DoNotOptimize(wavedit::naechstelevelmatchlinks(x));
    benchmark::DoNotOptimize(wavedit::naechstelevelmatchrechts(x));
  }
}
BENCHMARK(BM_twoSidedLevelScans)->Arg(0)->Arg(1);

// One pass over every byte of the file: what a full scan cannot beat.
void BM_plainCopyOfTheData(benchmark::State& st) {
  load(0);
  std::vector<uint8_t> dst(size_t(kFrames * 4));
  for (auto _ : st) {
    std::memcpy(dst.data(), wavedit::S().dataalsmemoryblock_ptr, dst.size());
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * kFrames * 4);
}
BENCHMARK(BM_plainCopyOfTheData);

}  // namespace
