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
#include "pair_support.h"

namespace {

constexpr uint64_t kDataOffset = 44;  // where this file's data chunk body starts

// Ten minutes of 96 kHz 24-bit stereo (about 350 MB), written once per run
// into the private folder and synced, so no write-back runs during timing.
struct LongFile {
  std::string path;
  uint64_t size = 0;
  uint64_t data = 0;

  LongFile() {
    path = (benchpair::privateDir() / "long.wav").string();
    const uint32_t rate = 96000, channels = 2, bytesPerSample = 3;
    data = uint64_t(600) * rate * channels * bytesPerSample;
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
    if (uint64_t(std::ftell(f)) != kDataOffset) std::abort();
    std::vector<uint8_t> piece(1 << 20);
    uint32_t x = 12345;
    for (auto& b : piece) b = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
    for (uint64_t left = data; left > 0;) {
      const size_t n = size_t(std::min<uint64_t>(left, piece.size()));
      std::fwrite(piece.data(), 1, n, f);
      left -= n;
    }
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
    size = std::filesystem::file_size(path);
  }
};

LongFile& longFile() {
  static LongFile f;
  return f;
}

// The plain limit: the data chunk's bytes, from the offset the loader reads
// them at, into a fresh block in the loader's piece size.
void bareRead(const LongFile& f) {
  const int fd = ::open(f.path.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  auto* buf = static_cast<uint8_t*>(std::malloc(f.data));
  uint64_t got = 0;
  while (got < f.data) {
    const ssize_t n =
        ::pread(fd, buf + got, size_t(std::min<uint64_t>(f.data - got, uint64_t(wavedit::kLoadPieceBytes))),
                off_t(kDataOffset + got));
    if (n <= 0) break;
    got += uint64_t(n);
  }
  ::close(fd);
  benchmark::DoNotOptimize(buf);
  std::free(buf);
}

// Loader and bare read in one run, alternating, each after the previous
// block is gone; the label gives the ratio (no target is set for it).
void BM_LoadAgainstBareRead(benchmark::State& st) {
  const LongFile& f = longFile();
  std::vector<double> t;
  bool ok = true;
  for (auto _ : st) {
    t = benchpair::alternate(
        6,
        {[&] { ok = ok && wavedit::LoadWaveToMemory(f.path); }, [&] { bareRead(f); }},
        [] { wavedit::ResetModuleForTests(); });
    st.SetIterationTime(t[0]);
  }
  if (!ok) st.SkipWithError("load failed");
  st.counters["load_s"] = t[0];
  st.counters["bare_read_s"] = t[1];
  st.counters["ratio"] = t[0] / t[1];
  st.SetLabel(benchpair::ratioText("load / bare read", t[0] / t[1], 0));
  st.SetBytesProcessed(int64_t(f.size));
}

BENCHMARK(BM_LoadAgainstBareRead)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
