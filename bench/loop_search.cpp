// The automatic loop search on the widest row ("Extra large") of a 5-minute
// 96 kHz 24-bit stereo steady tone: the plain search (every trial start
// against every end candidate) against the fast one. Both must give the same
// loop and score; the counters carry both results and the peak memory.
//
// TEVRAL_BENCH_SECONDS shortens the file (default 300). The plain search on
// the full file takes minutes; TEVRAL_BENCH_FAST_ONLY=1 skips it.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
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

int64_t seconds() {
  const char* e = std::getenv("TEVRAL_BENCH_SECONDS");
  return e ? std::max<int64_t>(1, std::atoll(e)) : 300;
}

void loadTone() {
  using namespace wavedit;
  static bool done = false;
  const int64_t N = seconds() * kRate;
  if (!done) {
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
      codec::write24(s.dataalsmemoryblock_ptr + i * 6 + 3,
                     std::lround(0.5 * 8388607.0 * std::sin(ph + 0.3)) + lsb(rng));
    }
    s.displayLeft = true;
    s.displayRight = true;
    done = true;
  }
  MatchEndInvalidate();
  auto& lp = tevral::W1().smplloop;
  lp.initWithFilelength(N);
  lp.loopend(N * 2 / 3);
  lp.loopstart(N / 3);
  lp.loopend(N * 2 / 3);
}

struct Result {
  double f = -1;
  int64_t start = -1, end = -1;
};
Result literal, fast;

double peakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

void run(benchmark::State& state, bool useFast) {
  tevral::test::ScopedFakeEditor ed;
  ed.numbers["BevelButton14"] = 3;  // "Extra large"
  if (const char* t = std::getenv("TEVRAL_BENCH_THREADS")) wavedit::searchOptions().threads = std::atoi(t);
  Result r;
  for (auto _ : state) {
    state.PauseTiming();
    loadTone();
    state.ResumeTiming();
    r.f = useFast ? wavedit::SearchStartEndPosition() : searchref::LiteralSearch();
    r.start = tevral::W1().smplloop.loopstart();
    r.end = tevral::W1().smplloop.loopend();
  }
  (useFast ? fast : literal) = r;
  state.counters["score"] = r.f;
  state.counters["loopstart"] = double(r.start);
  state.counters["loopend"] = double(r.end);
  state.counters["peak_MiB"] = peakMiB();
  if (useFast && literal.f >= 0)
    state.counters["same_as_plain"] =
        (literal.f == fast.f && literal.start == fast.start && literal.end == fast.end) ? 1 : 0;
}

void BM_SearchPlain(benchmark::State& state) {
  if (std::getenv("TEVRAL_BENCH_FAST_ONLY")) {
    state.SkipWithError("skipped (TEVRAL_BENCH_FAST_ONLY)");
    for (auto _ : state) {
    }
    return;
  }
  run(state, false);
}
void BM_SearchFast(benchmark::State& state) { run(state, true); }

}  // namespace

BENCHMARK(BM_SearchPlain)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SearchFast)->Iterations(1)->Unit(benchmark::kSecond);
