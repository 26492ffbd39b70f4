// Listing speed: a file with many small chunks (the listing's per-chunk work)
// and a file whose sizes are damaged everywhere (the error path), each against
// a plain copy of the same bytes. And a file on disk whose audio is followed
// by megabytes of zero bytes (or of 0xFF bytes), every 8 of which read as a
// damaged chunk: its listing is to stay well under a second and 100 MB of
// text whatever the file's size (the counter text_bytes shows the listing's
// size).
#include <cstdio>
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/filelist/header_listing.h"
#include "core/riff/riff_reader.h"
#include "pair_support.h"

namespace {

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> manyChunks(int n, bool damaged) {
  std::vector<uint8_t> body;
  for (int i = 0; i < n; ++i) {
    const char* id = damaged ? "z\001zz" : "labl";
    body.insert(body.end(), id, id + 4);
    put32(body, damaged ? 0xFFFFFFFFu : 10u);
    if (!damaged) {
      put32(body, static_cast<uint32_t>(i));
      const char t[6] = {'I', 'n', 't', 'r', 'o', 0};
      body.insert(body.end(), t, t + 6);
    }
  }
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  put32(f, static_cast<uint32_t>(body.size() + 4));
  f.insert(f.end(), {'W', 'A', 'V', 'E'});
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

void list(benchmark::State& state, bool damaged) {
  const auto bytes = manyChunks(static_cast<int>(state.range(0)), damaged);
  headerlisting::FileFacts facts;
  facts.name = "bench.wav";
  for (auto _ : state) {
    riff::Reader r = riff::Reader::fromBytes(bytes);
    auto l = headerlisting::ListStream(r, facts);
    benchmark::DoNotOptimize(l.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_ListSoundChunks(benchmark::State& s) { list(s, false); }
void BM_ListDamagedChunks(benchmark::State& s) { list(s, true); }

// The audio followed by range(0) bytes of `fill`.
void listRunAfterData(benchmark::State& state, uint8_t fill) {
  std::vector<uint8_t> body = {'d', 'a', 't', 'a'};
  put32(body, 4000);
  body.resize(body.size() + 4000, 0);
  body.resize(body.size() + static_cast<size_t>(state.range(0)), fill);
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  put32(f, static_cast<uint32_t>(body.size() + 4));
  f.insert(f.end(), {'W', 'A', 'V', 'E'});
  f.insert(f.end(), body.begin(), body.end());
  const std::string path = (benchpair::privateDir() / "zero-run.wav").string();
  if (!benchpair::writeFile(path, f)) {
    state.SkipWithError("cannot write the file");
    return;
  }
  size_t textBytes = 0;
  for (auto _ : state) {
    auto l = headerlisting::ShowDetailFileInfo(path);
    textBytes = l.text.size();
    benchmark::DoNotOptimize(l.text.data());
  }
  state.counters["text_bytes"] = static_cast<double>(textBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.size()));
}

void BM_ListZeroRunAfterData(benchmark::State& s) { listRunAfterData(s, 0); }
// 0xFF bytes read as chunks of size -1, each a step of 8 bytes: damage that
// is not counted a block at a time.
void BM_ListFilledRunAfterData(benchmark::State& s) { listRunAfterData(s, 0xFF); }

void BM_CopyBytes(benchmark::State& state) {
  const auto bytes = manyChunks(static_cast<int>(state.range(0)), false);
  std::vector<uint8_t> dst(bytes.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_ListSoundChunks)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ListDamagedChunks)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ListZeroRunAfterData)->Arg(4 << 20)->Arg(64 << 20)->Arg(512 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFilledRunAfterData)->Arg(4 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyBytes)->Arg(1000)->Arg(100000);
