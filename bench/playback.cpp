// Starting playback of a long file with a whole-file loop: the preview image
// is a header plus segments over the sample data, so building it costs the
// same for a 10-minute file as for a short one, and reading it costs about
// what a plain copy of the same bytes costs. Starting with a 1 s crossfade
// renders the crossfade first; that start is paired with a copy of the bytes
// the render reads.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/playback/play_modes.h"
#include "pair_support.h"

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

// A start with a one-second crossfade over a loop from 10 s to 590 s: the
// crossfade is rendered afresh (as after an edit), then the image is built.
void BM_StartWithCrossfade1s(benchmark::State& st) {
  loadLongDocument();
  auto& l = tevral::W1().smplloop;
  const auto keep = l;
  l.loopend(int64_t(96000) * 590);
  l.loopstart(int64_t(96000) * 10);
  l.fadelength(96000);
  wavedit::S().xalooptype = 1;  // linear
  const int64_t fadeBytes = 96000 * 6;
  std::vector<uint8_t> sink(size_t(2 * fadeBytes));
  const uint8_t* data = wavedit::S().dataalsmemoryblock->data();
  bool built = true;
  std::vector<double> t;
  for (auto _ : st) {
    t = benchpair::alternate(
        7,
        {[&] {
           wavedit::crossfade();
           auto img = tevral::BuildImageWithLoop(120);
           built = built && img != nullptr;
           benchmark::DoNotOptimize(img);
         },
         [&] {
           // The render's input: the second before the loop end and the one
           // before the loop start.
           std::memcpy(sink.data(), data + l.loopend() * 6 - fadeBytes, size_t(fadeBytes));
           std::memcpy(sink.data() + fadeBytes, data + l.loopstart() * 6 - fadeBytes, size_t(fadeBytes));
           benchmark::DoNotOptimize(sink.data());
         }},
        [] { wavedit::S().intOldCrossfadeLength = 0; });  // no cached render
    st.SetIterationTime(t[0]);
  }
  if (!built || l.fadelength() != 96000) st.SkipWithError("no image, or no crossfade rendered");
  st.counters["start_s"] = t[0];
  st.counters["copy_s"] = t[1];
  st.SetLabel(benchpair::ratioText("start with crossfade / copy of its input", t[0] / t[1], 0));
  l = keep;
}
BENCHMARK(BM_StartWithCrossfade1s)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
