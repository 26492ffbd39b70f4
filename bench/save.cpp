// Saving a long document against copying the saved file with cp in the same
// folder, and against cp followed by an fsync of the copy: a save is safe
// (synced before it replaces anything), so cp + fsync is the fair pair; both
// ratios are printed with the target, the save within 1.5 times the copy.
// A plain write() of the same bytes is printed beside them.
//
// All files live in a private temporary folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/document/wavedit.h"
#include "core/document/writer.h"
#include "pair_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kRate = 96000;
constexpr int64_t kFrames = kRate * 600;  // ten minutes
constexpr int64_t kFrameBytes = 6;        // 24-bit stereo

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

constexpr double kTarget = 1.5;

bool save(const std::string& path) {
  std::string error;
  wavedit::SaveError kind{};
  return wavedit::WriteWaveFile(path, document(), nullptr, &kind, &error);
}

// cp without a shell: the paths go to it as they are.
bool cp(const std::string& from, const std::string& to) {
  char* argv[] = {const_cast<char*>("cp"), const_cast<char*>(from.c_str()), const_cast<char*>(to.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void BM_SaveAgainstCopy(benchmark::State& state) {
  document();
  const fs::path dir = benchpair::privateDir();
  const std::string source = (dir / "source.wav").string();  // the saved bytes, for cp to copy
  const std::string target = (dir / "saved.wav").string();
  const std::string copy = (dir / "copy.wav").string();
  const std::string plain = (dir / "plain.wav").string();
  if (!save(source) || !syncFile(source)) {
    state.SkipWithError("save failed");
    for (auto _ : state) {
    }
    return;
  }
  const uint8_t* p = wavedit::S().dataalsmemoryblock_ptr;
  bool ok = true;
  std::vector<double> t;
  for (auto _ : state) {
    t = benchpair::alternate(
        5,
        {[&] { ok = ok && save(target); },                                  //
         [&] { ok = ok && cp(source, copy); },                              //
         [&] { ok = ok && cp(source, copy) && syncFile(copy); },            //
         [&] {
           std::FILE* f = std::fopen(plain.c_str(), "wb");
           ok = ok && f && std::fwrite(p, 1, size_t(kFrames * kFrameBytes), f) == size_t(kFrames * kFrameBytes);
           if (f) std::fclose(f);
         }},
        [&] {
          // Every contender writes a fresh file, with nothing of the last one
          // still waiting to be written back.
          for (const auto& f : {target, copy, plain}) fs::remove(f);
          ::sync();
        });
    state.SetIterationTime(t[0]);
  }
  if (!ok) state.SkipWithError("a contender failed");
  state.counters["save_s"] = t[0];
  state.counters["cp_s"] = t[1];
  state.counters["cp_fsync_s"] = t[2];
  state.counters["plain_write_s"] = t[3];
  state.counters["ratio_cp"] = t[0] / t[1];
  state.counters["ratio_cp_fsync"] = t[0] / t[2];
  state.SetLabel(benchpair::ratioText("save / cp", t[0] / t[1], kTarget) + "; " +
                 benchpair::ratioText("save / (cp + fsync)", t[0] / t[2], kTarget) + "; " +
                 benchpair::ratioText("save / plain write", t[0] / t[3], 0));
  state.SetBytesProcessed(kFrames * kFrameBytes);
}
BENCHMARK(BM_SaveAgainstCopy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
