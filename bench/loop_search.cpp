// The automatic loop search on the widest row ("Extra large") of a 96 kHz
// 24-bit stereo steady tone, 10 s, 60 s and 5 minutes long: the plain search
// (every trial start against every end candidate) against the fast one on one
// thread and on all cores.
//
// Every run happens in a child process forked from the same loaded file, so
// each starts from the same bytes and the same state, and its peak memory is
// its own. The runs of one file alternate their order from round to round.
// The label says whether the targets hold: on the 5-minute file one thread is
// at least 20 times faster than the plain search and all cores answer in
// under a second. The last line gives the growth exponent of each search.
//
// TEVRAL_BENCH_SECONDS caps the longest file (default 300);
// TEVRAL_BENCH_ROUNDS sets the rounds per file (default 2, 1 for 5 minutes);
// TEVRAL_BENCH_FAST_ONLY=1 leaves the plain search out.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../tests/core/dsp/search_reference.h"
#include "../tests/support/fake_editor.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"

namespace {

constexpr int64_t kRate = 96000;
constexpr double kFreq = 261.6256;  // no whole number of frames per period
constexpr double kRatioTarget = 20.0;
constexpr double kAllCoresTarget = 1.0;  // seconds, 5-minute file

int64_t envInt(const char* name, int64_t fallback) {
  const char* e = std::getenv(name);
  return e ? std::max<int64_t>(1, std::atoll(e)) : fallback;
}

int64_t g_loaded = -1;

void loadTone(int64_t seconds) {
  using namespace wavedit;
  if (g_loaded == seconds) return;
  const int64_t N = seconds * kRate;
  ResetModuleForTests();
  auto& s = S();
  s.Channels = 2;
  s.BitDepth = 24;
  s.Samplingrate = kRate;
  dataalsmemoryblockNewMemoryblock(N * 6);
  // A recorded tone never repeats bit for bit: a noise floor near -66 dB
  // keeps a perfect score (which would end the walk at once) out of reach,
  // so both searches walk the whole start range.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> lsb(-4096, 4096);
  for (int64_t i = 0; i < N; ++i) {
    const double ph = 2.0 * 3.14159265358979323846 * kFreq * double(i) / double(kRate);
    codec::write24(s.dataalsmemoryblock_ptr + i * 6, std::lround(0.7 * 8388607.0 * std::sin(ph)) + lsb(rng));
    codec::write24(s.dataalsmemoryblock_ptr + i * 6 + 3, std::lround(0.5 * 8388607.0 * std::sin(ph + 0.3)) + lsb(rng));
  }
  s.displayLeft = true;
  s.displayRight = true;
  g_loaded = seconds;
}

int64_t statusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::atoll(line.c_str() + k.size());
  return 0;
}

enum class Way { Plain, FastOne, FastAll };

struct Outcome {
  double seconds = 0;
  double score = -1;
  int64_t start = -1, end = -1;
  double extraMiB = 0;  // peak resident memory above the loaded file
  bool ok = false;
};

// One search in a child process; the parent's state stays as loaded.
Outcome runOnce(int64_t seconds, Way way) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    tevral::test::ScopedFakeEditor ed;
    ed.numbers["BevelButton14"] = 3;  // "Extra large"
    wavedit::searchOptions().threads = way == Way::FastOne ? 1 : 0;
    const int64_t N = seconds * kRate;
    wavedit::MatchEndInvalidate();
    auto& lp = tevral::W1().smplloop;
    lp.initWithFilelength(N);
    lp.loopend(N * 2 / 3);
    lp.loopstart(N / 3);
    lp.loopend(N * 2 / 3);
    const int64_t before = statusKiB("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    Outcome o;
    o.score = way == Way::Plain ? searchref::LiteralSearch() : wavedit::SearchStartEndPosition();
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    o.start = lp.loopstart();
    o.end = lp.loopend();
    o.extraMiB = double(statusKiB("VmHWM") - before) / 1024.0;
    o.ok = true;
    const ssize_t w = write(fd[1], &o, sizeof o);
    _exit(w == ssize_t(sizeof o) ? 0 : 1);
  }
  close(fd[1]);
  Outcome o;
  if (pid < 0 || read(fd[0], &o, sizeof o) != ssize_t(sizeof o)) o = {};
  close(fd[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return o;
}

struct Measured {
  double plain = 0, fastOne = 0, fastAll = 0;
};
std::map<int64_t, Measured> g_measured;

const char* verdict(bool pass) { return pass ? "pass" : "FAIL"; }

void BM_Search(benchmark::State& state) {
  const int64_t seconds = state.range(0);
  if (seconds > envInt("TEVRAL_BENCH_SECONDS", 300)) {
    state.SkipWithError("longer than TEVRAL_BENCH_SECONDS");
    for (auto _ : state) {
    }
    return;
  }
  const bool plainToo = !std::getenv("TEVRAL_BENCH_FAST_ONLY");
  const int64_t rounds = envInt("TEVRAL_BENCH_ROUNDS", seconds >= 300 ? 1 : 2);
  loadTone(seconds);
  Outcome best[3];
  for (Outcome& b : best) b.seconds = 1e300;
  bool same = true;
  for (auto _ : state) {
    for (int64_t r = 0; r < rounds; ++r) {
      std::vector<Way> order{Way::Plain, Way::FastOne, Way::FastAll};
      if (r % 2) std::reverse(order.begin(), order.end());
      for (Way w : order) {
        if (w == Way::Plain && !plainToo) continue;
        const Outcome o = runOnce(seconds, w);
        if (!o.ok) {
          state.SkipWithError("a search run failed");
          return;
        }
        Outcome& b = best[int(w)];
        if (b.ok && (o.score != b.score || o.start != b.start || o.end != b.end)) same = false;
        if (o.seconds < b.seconds) {
          const double peak = std::max(b.extraMiB, o.extraMiB);
          b = o;
          b.extraMiB = peak;
        }
      }
    }
    state.SetIterationTime(best[int(Way::FastAll)].seconds);
  }
  const Outcome &p = best[0], &f1 = best[1], &fa = best[2];
  if (plainToo)
    same = same && p.score == f1.score && p.start == f1.start && p.end == f1.end && p.score == fa.score &&
           p.start == fa.start && p.end == fa.end;
  same = same && f1.score == fa.score && f1.start == fa.start && f1.end == fa.end;
  Measured& m = g_measured[seconds];
  m.fastOne = f1.seconds;
  m.fastAll = fa.seconds;
  state.counters["fast_1thread_s"] = f1.seconds;
  state.counters["fast_allcores_s"] = fa.seconds;
  state.counters["fast_1thread_MiB"] = f1.extraMiB;
  state.counters["fast_allcores_MiB"] = fa.extraMiB;
  state.counters["score"] = fa.score;
  state.counters["same_result"] = same ? 1 : 0;
  std::string label = "cores " + std::to_string(std::thread::hardware_concurrency());
  char buf[200];
  if (plainToo) {
    m.plain = p.seconds;
    const double r1 = p.seconds / f1.seconds;
    const double ra = p.seconds / fa.seconds;
    state.counters["plain_s"] = p.seconds;
    state.counters["plain_MiB"] = p.extraMiB;
    state.counters["ratio_1thread"] = r1;
    state.counters["ratio_allcores"] = ra;
    if (seconds >= 300)
      std::snprintf(buf, sizeof buf, "; 1 thread %.1fx (target >= %.0fx: %s)", r1, kRatioTarget,
                    verdict(r1 >= kRatioTarget));
    else
      std::snprintf(buf, sizeof buf, "; 1 thread %.1fx, all cores %.1fx (targets apply at 5 min)", r1, ra);
    label += buf;
  }
  if (seconds >= 300) {
    std::snprintf(buf, sizeof buf, "; all cores %.2f s (target < %.0f s: %s)", fa.seconds, kAllCoresTarget,
                  verdict(fa.seconds < kAllCoresTarget));
    label += buf;
  }
  label += same ? "; same loop and score" : "; RESULTS DIFFER";
  state.SetLabel(label);
}

// Growth exponent k in time ~ length^k between the two longest files run.
void BM_SearchGrowth(benchmark::State& state) {
  for (auto _ : state) {
  }
  if (g_measured.size() < 2) {
    state.SkipWithError("needs two file lengths");
    return;
  }
  auto hi = std::prev(g_measured.end());
  auto lo = std::prev(hi);
  const double span = std::log(double(hi->first) / double(lo->first));
  auto k = [&](double Measured::*t) {
    const double a = lo->second.*t, b = hi->second.*t;
    return a > 0 && b > 0 ? std::log(b / a) / span : 0.0;
  };
  if (hi->second.plain > 0) state.counters["plain_exponent"] = k(&Measured::plain);
  state.counters["fast_1thread_exponent"] = k(&Measured::fastOne);
  state.counters["fast_allcores_exponent"] = k(&Measured::fastAll);
  state.SetLabel(std::to_string(lo->first) + " s to " + std::to_string(hi->first) + " s");
}

}  // namespace

BENCHMARK(BM_Search)->Arg(10)->Arg(60)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SearchGrowth)->Iterations(1);
