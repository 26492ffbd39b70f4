// Folder scan of a thousand WAV files: the first scan (every file opened and
// walked), the scan of the unchanged folder (summaries from the cache), and
// the plain limit that any scan pays, listing the folder and asking each
// entry's modification time. Files live in a private temporary folder.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/filelist/file_list.h"
#include "core/filelist/read_both.h"

namespace {

namespace fs = std::filesystem;

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// fmt, smpl with one loop, then 64 KB of audio.
std::vector<uint8_t> wavFile(int note) {
  std::vector<uint8_t> body = {'f', 'm', 't', ' '};
  put32(body, 16);
  put16(body, 1);
  put16(body, 1);
  put32(body, 44100);
  put32(body, 88200);
  put16(body, 2);
  put16(body, 16);
  body.insert(body.end(), {'s', 'm', 'p', 'l'});
  put32(body, 60);
  for (uint32_t v : {0u, 0u, 22675u, uint32_t(note), 0u, 0u, 0u, 1u, 0u, 0u, 0u, 100u, 1000u, 0u, 0u}) put32(body, v);
  body.insert(body.end(), {'d', 'a', 't', 'a'});
  put32(body, 65536);
  body.resize(body.size() + 65536, 0x11);
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  put32(f, static_cast<uint32_t>(body.size() + 4));
  f.insert(f.end(), {'W', 'A', 'V', 'E'});
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

struct Folder {
  std::string path;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "tevral-scan-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (char* d = ::mkdtemp(buf.data())) path = d;
    for (int i = 0; i < 1000; ++i) {
      const auto bytes = wavFile(i % 128);
      const std::string name = path + "/take " + std::to_string(i) + ".wav";
      if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
    }
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

void BM_FirstScan(benchmark::State& state) {
  readBoth::resetState();
  readBoth::state().UseCache = true;
  for (auto _ : state) {
    readBoth::ClearCache();
    auto s = filelist::ScanFolder(folder().path);
    benchmark::DoNotOptimize(s.rows.data());
  }
}

void BM_UnchangedRescan(benchmark::State& state) {
  readBoth::resetState();
  readBoth::state().UseCache = true;
  filelist::ScanFolder(folder().path);
  const int64_t opened = readBoth::state().filesOpened;
  for (auto _ : state) {
    auto s = filelist::ScanFolder(folder().path);
    benchmark::DoNotOptimize(s.rows.data());
  }
  if (readBoth::state().filesOpened != opened) state.SkipWithError("the rescan opened files");
}

void BM_ListAndStatOnly(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (const auto& e : fs::directory_iterator(folder().path)) {
      struct stat st {};
      if (::stat(e.path().c_str(), &st) == 0) sum += st.st_mtim.tv_nsec;
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

// Alternating, so that neither side always runs with a warmer page cache.
BENCHMARK(BM_ListAndStatOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRescan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAndStatOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRescan)->Unit(benchmark::kMillisecond);
