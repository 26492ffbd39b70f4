// Saving a long document against copying a file of the same size with cp in
// the same folder: the writer should stay within 1.5 times the copy.
//
// The folder is $TEVRAL_BENCH_DIR, else the system's temp folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/document/wavedit.h"
#include "core/document/writer.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kRate = 96000;
constexpr int64_t kFrames = kRate * 600;  // ten minutes
constexpr int64_t kFrameBytes = 6;        // 24-bit stereo

std::string benchDir() {
  const char* d = std::getenv("TEVRAL_BENCH_DIR");
  return d && *d ? std::string(d) : fs::temp_directory_path().string();
}

wavedit::SaveInput& document() {
  static wavedit::SaveInput in = [] {
    auto& s = wavedit::S();
    s.Channels = 2;
    s.Samplingrate = kRate;
    s.BitDepth = 24;
    wavedit::dataalsmemoryblockNewMemoryblock(kFrames * kFrameBytes);
    uint32_t x = 1;
    uint8_t* p = s.dataalsmemoryblock_ptr;
    for (int64_t i = 0; i < kFrames * kFrameBytes; ++i) {
      x = x * 1664525u + 1013904223u;
      p[i] = uint8_t(x >> 24);
    }
    wavedit::SaveInput in;
    in.frames = kFrames;
    in.loopStart = kRate * 10;
    in.loopEnd = kRate * 590;
    in.xfadeLength = kRate;  // one second of crossfade
    in.loopOn = true;
    wavedit::xfadeblockNewMemoryblock(in.xfadeLength * kFrameBytes);
    s.intOldCrossfadeLength = in.xfadeLength;
    s.intOldCrossfadeStart = in.loopStart;
    s.intOldCrossfadeEnd = in.loopEnd;
    std::fill(s.xfadeblock_ptr, s.xfadeblock_ptr + in.xfadeLength * kFrameBytes, uint8_t(7));
    return in;
  }();
  return in;
}

void BM_SaveDocument(benchmark::State& state) {
  const wavedit::SaveInput& in = document();
  const std::string path = benchDir() + "/tevral-bench-save.wav";
  for (auto _ : state) {
    std::string error;
    wavedit::SaveError kind{};
    if (!wavedit::WriteWaveFile(path, in, nullptr, &kind, &error)) state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(state.iterations() * kFrames * kFrameBytes);
  fs::remove(path);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The plain limit of the writer: the same bytes handed to write() from
// memory in one go, into a fresh file, without sync or rename.
void BM_PlainWriteSameSize(benchmark::State& state) {
  document();
  const std::string path = benchDir() + "/tevral-bench-plain.wav";
  const uint8_t* p = wavedit::S().dataalsmemoryblock_ptr;
  for (auto _ : state) {
    fs::remove(path);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(p, 1, size_t(kFrames * kFrameBytes), f) != size_t(kFrames * kFrameBytes))
      state.SkipWithError("write failed");
    if (f) std::fclose(f);
  }
  state.SetBytesProcessed(state.iterations() * kFrames * kFrameBytes);
  fs::remove(path);
}
BENCHMARK(BM_PlainWriteSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CpSameSize(benchmark::State& state) {
  const std::string src = benchDir() + "/tevral-bench-src.wav";
  const std::string dst = benchDir() + "/tevral-bench-dst.wav";
  {
    std::ofstream f(src, std::ios::binary);
    std::string block(1 << 20, '\x5a');
    for (int64_t left = kFrames * kFrameBytes; left > 0; left -= int64_t(block.size()))
      f.write(block.data(), std::streamsize(std::min<int64_t>(left, int64_t(block.size()))));
  }
  const std::string cmd = "cp '" + src + "' '" + dst + "'";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(state.iterations() * kFrames * kFrameBytes);
  fs::remove(src);
  fs::remove(dst);
}
BENCHMARK(BM_CpSameSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
