#include "core/dsp/loop_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search_ranges.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"
#include "core/editor.h"

// The search as written tries every start against every end candidate. It is
// done here in an equal-result form:
//  - a trial only matters when its best score beats the best pair so far, and
//    a candidate whose key figures bound its score at or below that best can
//    be left out. Candidates are indexed by (length, peak position, rise end,
//    rise begin), so only the boxes of figures that could still win are read.
//  - the walk itself (setters, master sections) stays sequential; the scans of
//    a batch of trials run on several threads, each against the best as it was
//    before the batch, and are then reduced in walk order.
// Ties resolve as the plain scan does: the lowest list index of the highest
// score wins within a trial, the earliest trial across trials.

namespace wavedit {

namespace {

constexpr double kNoThreshold = -std::numeric_limits<double>::infinity();

// Worker threads for a batch of trials: the option, or one per core.
int threadCount() {
  const int set = searchOptions().threads;
  return set > 0 ? set : int(std::max(1u, std::thread::hardware_concurrency()));
}

struct Key {
  int64_t k[4];  // length, peak position, rise end, rise begin (master channel)
  uint32_t idx;
};

struct CandidateIndex {
  uint64_t generation = 0;
  std::vector<welleninfos> recs;  // the list as the matcher sees it
  std::vector<Key> keys;          // sorted by k[0..3], then idx
};

std::shared_ptr<const CandidateIndex> buildIndex() {
  auto ix = std::make_shared<CandidateIndex>();
  ix->generation = MatchEndListGeneration();
  ix->recs = S().endwavebuffer;
  ix->keys.reserve(ix->recs.size());
  for (size_t i = 0; i < ix->recs.size(); ++i) {
    const welleninfos& r = ix->recs[i];
    ix->keys.push_back(Key{{r.Ch1Laenge, r.Ch1LetztePosMaxWert, r.Ch1ErsteSteigungZuendeBei,
                            r.Ch1ErsteSteigungBeginntBei},
                           uint32_t(i)});
  }
  std::sort(ix->keys.begin(), ix->keys.end(), [](const Key& a, const Key& b) {
    for (int l = 0; l < 4; ++l)
      if (a.k[l] != b.k[l]) return a.k[l] < b.k[l];
    return a.idx < b.idx;
  });
  return ix;
}

struct Trial {
  int64_t b = 0;         // master section start: the hand-back loop start
  int64_t curStart = 0;  // the loop start after the matcher moved it
  welleninfos master;
  std::shared_ptr<const CandidateIndex> index;
  sampleLoop after;  // the loop model right after this trial
  bool scored = false;
  double f = 0.0;     // exact best score when above the batch threshold, else 0
  int64_t c = 0;      // start of the best candidate
};

struct Interval {
  int64_t lo, hi;
};
struct Feasible {
  int n = 0;  // 0: unconstrained
  Interval iv[2];
};

int64_t toInt(double v) {
  if (v >= 9.0e18) return std::numeric_limits<int64_t>::max() / 4;
  if (v <= -9.0e18) return std::numeric_limits<int64_t>::min() / 4;
  return int64_t(std::floor(v));
}

// A superset of the candidate figures v with feature score above T against
// master figure m (feature score of v / m * 100).
Feasible feasibleFor(int64_t m, double T) {
  Feasible f;
  if (m <= 0 || T == kNoThreshold) return f;
  const double md = double(m);
  if (T < 0) {
    f.n = 1;
    f.iv[0] = {toInt(T * md / 100.0) - 1, std::numeric_limits<int64_t>::max() / 4};
    return f;
  }
  Interval a{toInt(T * md / 100.0) - 1, m + 1};
  Interval b{toInt((100.0 + T) * md / 100.0) - 1, 2 * m + 1};
  if (b.lo <= a.hi) {
    f.n = 1;
    f.iv[0] = {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  } else {
    f.n = 2;
    f.iv[0] = a;
    f.iv[1] = b;
  }
  return f;
}

Feasible intersect(const Feasible& f, int64_t lo, int64_t hi) {
  Feasible r;
  if (f.n == 0) {
    r.n = 1;
    r.iv[0] = {lo, hi};
    return r;
  }
  for (int i = 0; i < f.n; ++i) {
    const Interval x{std::max(f.iv[i].lo, lo), std::min(f.iv[i].hi, hi)};
    if (x.lo <= x.hi) r.iv[r.n++] = x;
  }
  if (r.n == 0) {  // nothing can pass: an empty interval
    r.n = 1;
    r.iv[0] = {1, 0};
  }
  return r;
}

void scoreTrial(Trial& t, double threshold, int64_t channels) {
  const CandidateIndex& ix = *t.index;
  const welleninfos& M = t.master;
  const int64_t Lm = M.Ch1Laenge;
  const int64_t sm = M.Ch1MaxWert > 0 ? 1 : (M.Ch1MaxWert < 0 ? -1 : 0);
  const int64_t lo = int64_t(0.85 * double(Lm));
  const int64_t hi = int64_t(1.3 * double(Lm));

  // Every feature score of a candidate scoring at least t must reach T(t):
  // the others add at most 100 each (in a multi-channel file both records
  // must be positive first). The slack covers rounding in the sums.
  auto boundFor = [channels](double t) {
    if (t <= 0.0) return kNoThreshold;
    if (channels == 1) return 5.0 * t - 400.0 - 1e-6;
    if (t >= 50.0) return 12.0 * t - 1100.0 - 1e-6;
    return kNoThreshold;
  };
  Feasible fe[4];
  auto setBoxes = [&](double t) {
    const double T = boundFor(t);
    fe[0] = intersect(feasibleFor(Lm, T), lo, hi);
    fe[1] = feasibleFor(M.Ch1LetztePosMaxWert, T);
    fe[2] = feasibleFor(M.Ch1ErsteSteigungZuendeBei, T);
    fe[3] = feasibleFor(M.Ch1ErsteSteigungBeginntBei, T);
  };

  double bf = 0.0;
  int64_t bi = -1;
  auto visit = [&](uint32_t i) {
    const welleninfos& K = ix.recs[i];
    const int64_t L = K.Ch1Laenge;
    if (sm != 0 && L >= 3) {
      const int64_t sk = K.Ch1MaxWert > 0 ? 1 : (K.Ch1MaxWert < 0 ? -1 : 0);
      if (sk != 0 && sk != sm) return;
    }
    if (L < lo || L > hi) return;
    if (K.startpunkt == t.curStart || K.startpunkt == t.b) return;
    const double f = ScoreCandidate(M, K, channels);
    if (!(f > threshold) || !(f > 0.0)) return;
    if (f > bf || (f == bf && int64_t(i) < bi)) {
      bf = f;
      bi = i;
    }
  };

  const Key* base = ix.keys.data();
  auto walk = [&](auto& self, int level, size_t first, size_t last) -> void {
    if (first >= last) return;
    if (level == 4) {
      for (size_t i = first; i < last; ++i) visit(base[i].idx);
      return;
    }
    const Feasible& f = fe[level];
    if (f.n == 0) {  // unconstrained: descend block by block only when needed
      bool later = false;
      for (int l = level + 1; l < 4; ++l) later |= fe[l].n != 0;
      if (!later) {
        self(self, 4, first, last);
        return;
      }
      size_t s = first;
      while (s < last) {
        const int64_t v = base[s].k[level];
        const size_t e = size_t(std::upper_bound(base + s, base + last, v,
                                                 [level](int64_t x, const Key& k) { return x < k.k[level]; }) -
                                base);
        self(self, level + 1, s, e);
        s = e;
      }
      return;
    }
    for (int n = 0; n < f.n; ++n) {
      const Interval iv = f.iv[n];
      if (iv.lo > iv.hi) continue;
      size_t s = size_t(std::lower_bound(base + first, base + last, iv.lo,
                                         [level](const Key& k, int64_t x) { return k.k[level] < x; }) -
                        base);
      const size_t stop = size_t(std::upper_bound(base + s, base + last, iv.hi,
                                                  [level](int64_t x, const Key& k) { return x < k.k[level]; }) -
                                 base);
      if (level == 3) {
        self(self, 4, s, stop);
        continue;
      }
      while (s < stop) {
        const int64_t v = base[s].k[level];
        const size_t e = size_t(std::upper_bound(base + s, base + stop, v,
                                                 [level](int64_t x, const Key& k) { return x < k.k[level]; }) -
                                base);
        self(self, level + 1, s, e);
        s = e;
      }
    }
  };
  // First the candidates whose indexed figures equal the master's: on tonal
  // material they score highest, and their best narrows the boxes for the
  // full pass (which may meet them again; visiting twice changes nothing).
  fe[0] = intersect(Feasible{1, {{Lm, Lm}, {0, 0}}}, lo, hi);
  fe[1] = Feasible{1, {{M.Ch1LetztePosMaxWert, M.Ch1LetztePosMaxWert}, {0, 0}}};
  fe[2] = Feasible{1, {{M.Ch1ErsteSteigungZuendeBei, M.Ch1ErsteSteigungZuendeBei}, {0, 0}}};
  fe[3] = Feasible{1, {{M.Ch1ErsteSteigungBeginntBei, M.Ch1ErsteSteigungBeginntBei}, {0, 0}}};
  walk(walk, 0, 0, ix.keys.size());
  setBoxes(std::max(threshold, bf));
  walk(walk, 0, 0, ix.keys.size());

  t.scored = true;
  if (bi >= 0) {
    t.f = bf;
    t.c = ix.recs[size_t(bi)].startpunkt;
  }
}

void scoreBatch(std::vector<Trial>& batch, double threshold, int64_t channels) {
  const int threads = std::min<int>(threadCount(), int(batch.size()));
  if (threads <= 1) {
    for (Trial& t : batch)
      if (t.index) scoreTrial(t, threshold, channels);
    return;
  }
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < batch.size();)
      if (batch[i].index) scoreTrial(batch[i], threshold, channels);
  };
  std::vector<std::thread> pool;
  pool.reserve(size_t(threads - 1));
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (auto& th : pool) th.join();
}

bool cancelPressed() { return tevral::W1().CancelGeglickt || tevral::editor().cancelRequested(); }

}  // namespace

SearchOptions& searchOptions() {
  static SearchOptions o;
  return o;
}

std::string SearchProgressText(int64_t previous, int64_t S, int64_t a) {
  int64_t p = 0;
  if (a != 0) p = int64_t(double(previous - S + a) / double(2 * a) * 100.0);
  return "Adjusting start+end... " + std::to_string(previous - S) + " " + std::to_string(p) + "%";
}

double SearchStartEndPosition() {
  State& s = S();
  if (blockSize(s.dataalsmemoryblock) == 0) return 0.0;
  auto& w = tevral::W1();
  sampleLoop& lp = w.smplloop;
  auto& mh = matchHooks();
  auto& wh = w.hooks;
  tevral::Editor& ed = tevral::editor();

  lp.displrangeautoloop = true;
  lp.displrangeendmatch = false;
  if (mh.drwLoopInGraphics) mh.drwLoopInGraphics();
  if (wh.Invalidate) {
    wh.Invalidate("Canvas1");
    wh.Invalidate("disp_LoopInZoom");
  }
  if (wh.Timer2Mode) wh.Timer2Mode(0);

  const int64_t row = ed.number("BevelButton14");
  StartRange rng = StartRangeUnclamped(row, lp.datasamples(), lp.loopstart(), lp.looplength(), s.Samplingrate);
  const int64_t m = MasterChannel();
  ed.StatusZeile("Adjusting start+end... Please wait...");
  w.CancelGeglickt = false;
  if (mh.wndwShowWaitDialog) mh.wndwShowWaitDialog(true);
  rng = ClampStartRange(rng, lp.datasamples(), lp.loopend());

  const int64_t S0 = lp.loopstart();
  const int64_t E = lp.loopend();
  const sampleLoop before = lp;

  double best = 0.0;
  int64_t bestStart = S0, bestEnd = E;
  bool cancelled = false;

  if (rng.lower < rng.upper) {
    MatchEndSession session;
    const int64_t channels = s.Channels;
    const bool formatOk = s.Channels >= 1 && s.BitDepth >= 1;
    const int threads = threadCount();
    const bool fixedBatch = searchOptions().batch > 0;
    size_t batchSize = size_t(fixedBatch ? searchOptions().batch : 8 * threads);
    const size_t maxBatch = size_t(128 * threads);

    std::shared_ptr<const CandidateIndex> index;
    int64_t previous = rng.lower;
    int64_t counter = 0;
    bool finished = false;
    std::vector<Trial> batch;
    batch.reserve(batchSize);

    while (!finished) {
      bool endOfRange = false;
      batch.clear();
      // The walk: sequential, as the loop model's setters demand.
      while (batch.size() < batchSize) {
        if (counter >= 100) {
          if (cancelPressed()) {
            cancelled = true;
            break;
          }
          ed.StatusZeile(SearchProgressText(previous, S0, rng.a));
          ed.DoEvents(1);
          counter = 0;
        }
        if (cancelPressed()) {
          cancelled = true;
          break;
        }
        int64_t c = 0;
        for (;;) {
          c = Get_EineNullstelleRechts(previous + 1, m);
          if (c >= rng.upper || c < rng.lower || c == previous) {
            endOfRange = true;
            break;
          }
          ++counter;
          if (double(c - previous) < 4.0) {
            previous = c;
            continue;
          }
          break;
        }
        if (endOfRange) break;

        lp.loopstart(c);
        lp.loopend(E);
        Trial t;
        if (formatOk) {
          MatchEndCreateBuffer();
          const auto [b, d] = WidenMasterSection(lp, lp.loopstart(), m);
          t.b = b;
          t.curStart = lp.loopstart();
          t.master = MeasureSection(b, d, m);
          if (!index || index->generation != MatchEndListGeneration()) index = buildIndex();
          t.index = index;
        }
        t.after = lp;
        previous = c;
        batch.push_back(std::move(t));
      }

      const auto t0 = std::chrono::steady_clock::now();
      scoreBatch(batch, best, channels);
      // Larger batches while scans are quick; cancel stays prompt either way.
      if (!fixedBatch && std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(20))
        batchSize = std::min(maxBatch, batchSize * 2);

      for (Trial& t : batch) {
        if (t.index) s.masterwavebuffer = std::make_shared<welleninfos>(t.master);
        if (!(t.f > 0.0)) continue;
        const int64_t end = Get_EineNullstelleRechts(t.c, m);
        s.UebergibAuchSamplePositionStart = t.b;
        s.UebergibAuchSamplePositionEnd = end;
        if (t.f > best && t.b != end && t.after.loopstart() + 8 < end) {
          best = t.f;
          bestStart = t.b;
          bestEnd = end;
          if (best == 100.0) {
            lp = t.after;
            finished = true;
            break;
          }
        }
      }
      if (cancelled || endOfRange) finished = true;
    }
  }

  if (wh.Timer2Mode) wh.Timer2Mode(2);
  w.CancelGeglickt = false;
  if (mh.wndwCloseWaitDialog) mh.wndwCloseWaitDialog();
  ed.StatusZeile("");
  if (cancelled) {
    lp = before;
    best = 0.0;
  } else if (best != 0.0) {
    lp.loopstart(bestStart);
    lp.loopend(bestEnd);
  } else {
    lp.loopstart(S0);
    lp.loopend(E);
  }
  lp.displrangeautoloop = false;
  lp.displrangeendmatch = false;
  w.wasveraendert = true;
  if (mh.smplwertchange) mh.smplwertchange();
  return best;
}

}  // namespace wavedit
