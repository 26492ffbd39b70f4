// The summary of a folder of WAV files against the bare cost of opening each
// file and reading its header; the whole-file chunk reorder against a plain
// copy of the same bytes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/batch/inplace_ops.h"
#include "core/filelist/read_both.h"
#include "pair_support.h"

namespace {

// Appends v low byte first, whatever the machine's own byte order: 301 (0x12D) goes out as 2D 01
// 00 00.
void putLE32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes a RIFF chunk: four id characters, the size, then a fixed byte pattern as the body. The
// size field holds n without the pad byte that brings an odd body to an even length, so the LIST
// chunk of 301 bytes takes 8 + 301 + 1 = 310 bytes.
void chunk(std::vector<uint8_t>& b, const char* id, size_t n) {
  b.insert(b.end(), id, id + 4);
  putLE32(b, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i * 31));
  if (n & 1) b.push_back(0);
}

std::vector<uint8_t> wavBytes(size_t audio) {
  std::vector<uint8_t> b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  chunk(b, "fmt ", 16);
  chunk(b, "LIST", 301);
  chunk(b, "data", audio);
  chunk(b, "smpl", 60);
  // Known only once the chunks are in: the RIFF size leaves out its own eight leading bytes. For
  // 200000 audio bytes the file has 12 + 24 + 310 + 200008 + 68 = 200422 bytes, so 200414 goes
  // into bytes 4 to 7.
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return b;
}

struct Folder {
  std::string dir;
  std::vector<std::string> files;
  Folder(int count, size_t audio) {
    dir = (benchpair::privateDir() / "folder").string();
    std::filesystem::create_directories(dir);
    auto bytes = wavBytes(audio);
    for (int i = 0; i < count; ++i) {
      files.push_back(dir + "/f" + std::to_string(i) + ".wav");
      benchpair::writeFile(files.back(), bytes);
    }
  }
  ~Folder() {
    // The error_code form reports a failed removal without throwing; an exception leaving the
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_SummaryOfFolder(benchmark::State& st) {
  Folder folder(200, 200000);
  readBoth::resetState();
  for (auto _ : st)
    for (const auto& f : folder.files) {
      readBoth::GetBothFromFile(f);
      benchmark::DoNotOptimize(readBoth::state().intDATAPosition);
    }
  // 200 repeats the folder's file count; change both together.
  st.SetItemsProcessed(st.iterations() * 200);
}
BENCHMARK(BM_SummaryOfFolder);

void BM_OpenAndReadHeaderOnly(benchmark::State& st) {
  Folder folder(200, 200000);
  // Twelve bytes hold RIFF, the size and WAVE, so no chunk is reached.
  char buf[12];
  for (auto _ : st)
    for (const auto& f : folder.files) {
      int fd = ::open(f.c_str(), O_RDONLY);
      benchmark::DoNotOptimize(::read(fd, buf, sizeof buf));
      ::close(fd);
    }
  st.SetItemsProcessed(st.iterations() * 200);
}
BENCHMARK(BM_OpenAndReadHeaderOnly);

void BM_ChunkOrderRewrite(benchmark::State& st) {
  Folder folder(1, 32 << 20);
  for (auto _ : st)
    benchmark::DoNotOptimize(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(folder.files[0], true, false, nullptr));
  st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(std::filesystem::file_size(folder.files[0])));
}
BENCHMARK(BM_ChunkOrderRewrite)->Unit(benchmark::kMillisecond);

void BM_PlainCopyWithSync(benchmark::State& st) {
  Folder folder(1, 32 << 20);
  std::vector<uint8_t> buf(1 << 20);
  // Kept inside the folder so that the destructor removes it with the source.
  const std::string out = folder.dir + "/copy.wav";
  for (auto _ : st) {
    int in = ::open(folder.files[0].c_str(), O_RDONLY);
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t n;
    while ((n = ::read(in, buf.data(), buf.size())) > 0) benchmark::DoNotOptimize(::write(o, buf.data(), size_t(n)));
    ::fsync(o);
    ::close(o);
    ::close(in);
  }
  st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(std::filesystem::file_size(folder.files[0])));
}
BENCHMARK(BM_PlainCopyWithSync)->Unit(benchmark::kMillisecond);

}  // namespace
