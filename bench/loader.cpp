// Loading a long file must cost little more than reading its bytes: the
// loader reads the data chunk once into one block and touches no sample.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/loader.h"
#include "core/document/wavedit.h"

namespace {

// Ten minutes of 96 kHz 24-bit stereo (about 350 MB), written once per run.
struct LongFile {
  std::string path;
  uint64_t size = 0;

  LongFile() {
    path = (std::filesystem::temp_directory_path() / "tevral-bench-long.wav").string();
    const uint32_t rate = 96000, channels = 2, bytesPerSample = 3;
    const uint64_t data = uint64_t(600) * rate * channels * bytesPerSample;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    auto le = [&](uint64_t v, int n) {
      for (int i = 0; i < n; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
    };
    std::fwrite("RIFF", 1, 4, f);
    le(4 + 24 + 8 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    le(16, 4);
    le(1, 2);
    le(channels, 2);
    le(rate, 4);
    le(rate * channels * bytesPerSample, 4);
    le(channels * bytesPerSample, 2);
    le(24, 2);
    std::fwrite("data", 1, 4, f);
    le(data, 4);
    std::vector<uint8_t> piece(1 << 20);
    uint32_t x = 12345;
    for (auto& b : piece) b = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
    for (uint64_t left = data; left > 0;) {
      const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
      std::fwrite(piece.data(), 1, n, f);
      left -= n;
    }
    std::fclose(f);
    size = std::filesystem::file_size(path);
  }
  ~LongFile() { std::remove(path.c_str()); }
};

LongFile& longFile() {
  static LongFile f;
  return f;
}

void BM_LoadWaveToMemory(benchmark::State& st) {
  const LongFile& f = longFile();
  for (auto _ : st) {
    wavedit::ResetModuleForTests();  // the previous block goes before the next one comes
    if (!wavedit::LoadWaveToMemory(f.path)) st.SkipWithError("load failed");
    benchmark::DoNotOptimize(wavedit::S().dataalsmemoryblock_ptr);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(f.size));
}

// The plain limit: the same bytes into a fresh block by read().
void BM_BareRead(benchmark::State& st) {
  const LongFile& f = longFile();
  for (auto _ : st) {
    int fd = ::open(f.path.c_str(), O_RDONLY);
    if (fd < 0) st.SkipWithError("open failed");
    auto* buf = static_cast<uint8_t*>(std::calloc(f.size, 1));
    uint64_t got = 0;
    while (got < f.size) {
      const ssize_t n = ::read(fd, buf + got, std::min<uint64_t>(f.size - got, 5u << 20));
      if (n <= 0) break;
      got += uint64_t(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buf);
    std::free(buf);
  }
  st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(f.size));
}

BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadWaveToMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
