// Starting playback of a long file with a whole-file loop: the preview image
// is a header plus segments over the sample data, so building it costs the
// same for a 10-minute file as for a short one, and reading it costs about
// what a plain copy of the same bytes costs.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/playback/play_modes.h"

namespace {

// 10 minutes of 96 kHz 24-bit stereo, looped whole.
void loadLongDocument() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& s = wavedit::S();
  s.Channels = 2;
  s.Samplingrate = 96000;
  s.BitDepth = 24;
  const int64_t frames = int64_t(96000) * 600;
  wavedit::dataalsmemoryblockNewMemoryblock(frames * 6);
  std::memset(s.dataalsmemoryblock->data(), 0x11, size_t(s.dataalsmemoryblock->size()));
  auto& l = tevral::W1().smplloop;
  l.xmaxsamplelength = frames;
  l.xstartpunkt = 0;
  l.xendpunkt = frames;
  l.xfadelength = 0;
}

void BM_BuildImageWholeFileLoop(benchmark::State& st) {
  loadLongDocument();
  for (auto _ : st) {
    auto img = tevral::BuildImageWithLoop(120);
    benchmark::DoNotOptimize(img);
  }
}
BENCHMARK(BM_BuildImageWholeFileLoop)->Unit(benchmark::kMicrosecond);

// Reading 64 KiB pieces through the image, as the sound output does ...
void BM_ReadImage64k(benchmark::State& st) {
  loadLongDocument();
  auto img = tevral::BuildImageWithLoop(120);
  std::vector<uint8_t> buf(65536);
  int64_t at = 44;
  for (auto _ : st) {
    if (at + 65536 > img->size()) at = 44;
    benchmark::DoNotOptimize(img->read(at, buf.data(), 65536));
    at += 65536;
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * 65536);
}
BENCHMARK(BM_ReadImage64k);

// ... against the plain limit: a memcpy of the same bytes.
void BM_Memcpy64k(benchmark::State& st) {
  loadLongDocument();
  const auto& d = *wavedit::S().dataalsmemoryblock;
  std::vector<uint8_t> buf(65536);
  int64_t at = 0;
  for (auto _ : st) {
    if (at + 65536 > d.size()) at = 0;
    std::memcpy(buf.data(), d.data() + at, 65536);
    benchmark::DoNotOptimize(buf.data());
    at += 65536;
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * 65536);
}
BENCHMARK(BM_Memcpy64k);

}  // namespace
