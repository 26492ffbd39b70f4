#include "core/dsp/loop_search.h"

#include <algorithm>
#include <array>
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

// Every start is tried against every end candidate, but without scoring each
// pair:
//  - the candidates sit in a tree whose nodes know the range of each figure
//    the score is built from; that bounds the score of a whole node, and a
//    node is left out only when its bound proves that none of it can beat the
//    best pair so far (or tie the trial's best at a lower list index).
//  - the walk itself (setters, master sections) stays sequential; the scans of
//    a batch of trials run on several threads, each against the best as it was
//    before the batch, and are then reduced in walk order.
// Ties resolve as the plain scan does: the lowest list index of the highest
// score wins within a trial, the earliest trial across trials.

namespace wavedit {

namespace {

// Worker threads for a batch of trials: the option, or one per core.
int threadCount() {
  const int set = searchOptions().threads;
  return set > 0 ? set : int(std::max(1u, std::thread::hardware_concurrency()));
}

// The figures a score is built from, per candidate: the master channel's
// rise begin, length, rise end, peak position and peak size, then the other
// channel's, plus its first value. Each feature score depends on one figure
// alone and rises or falls with it, so the figures' ranges over a group of
// candidates bound the score of every candidate in the group.
constexpr int kDims = 11;

std::array<int64_t, kDims> figures(const welleninfos& r) {
  auto mag = [](int64_t v) { return v < 0 ? -v : v; };
  return {r.Ch1ErsteSteigungBeginntBei, r.Ch1Laenge,           r.Ch1ErsteSteigungZuendeBei,
          r.Ch1LetztePosMaxWert,        mag(r.Ch1MaxWert),     r.Ch2ErsteSteigungBeginntBei,
          r.Ch2Laenge,                  r.Ch2ErsteSteigungZuendeBei, r.Ch2LetztePosMaxWert,
          mag(r.Ch2MaxWert),            r.Ch2ErsterWertAndererChannel};
}

// A tree over the candidate list: each node holds a run of the permuted
// indices and the range of every figure over that run.
struct Node {
  std::array<int64_t, kDims> lo, hi;
  uint32_t first, last;  // run in order
  uint32_t minIdx;       // lowest list index in the run
  int32_t left = -1, right = -1;
};

struct CandidateIndex {
  uint64_t generation = 0;
  std::vector<welleninfos> recs;  // the list as the matcher sees it
  std::vector<uint32_t> order;
  std::vector<Node> nodes;  // nodes[0] is the root
};

constexpr uint32_t kLeaf = 8;

// Node slots a run of count candidates may need: the slots of a subtree are
// fixed by its size alone, so subtrees can be built side by side.
size_t slotsFor(uint32_t count) {
  if (count <= kLeaf) return 1;
  return 1 + slotsFor(count / 2) + slotsFor(count - count / 2);
}

void buildNode(CandidateIndex& ix, const std::vector<std::array<int64_t, kDims>>& fig, size_t id, uint32_t first,
               uint32_t last, int spawnDepth) {
  Node n;
  n.first = first;
  n.last = last;
  n.minIdx = std::numeric_limits<uint32_t>::max();
  n.lo.fill(std::numeric_limits<int64_t>::max());
  n.hi.fill(std::numeric_limits<int64_t>::min());
  for (uint32_t i = first; i < last; ++i) {
    const uint32_t k = ix.order[i];
    n.minIdx = std::min(n.minIdx, k);
    for (int d = 0; d < kDims; ++d) {
      n.lo[size_t(d)] = std::min(n.lo[size_t(d)], fig[k][size_t(d)]);
      n.hi[size_t(d)] = std::max(n.hi[size_t(d)], fig[k][size_t(d)]);
    }
  }
  if (last - first > kLeaf) {
    // Split where the spread is widest relative to the figure's size: the
    // feature scores are ratios, so that is where they differ most.
    int dim = -1;
    double widest = 0.0;
    for (int d = 0; d < kDims; ++d) {
      const double span = double(n.hi[size_t(d)]) - double(n.lo[size_t(d)]);
      const double size = std::max({std::fabs(double(n.hi[size_t(d)])), std::fabs(double(n.lo[size_t(d)])), 1.0});
      if (span > 0 && span / size > widest) {
        widest = span / size;
        dim = d;
      }
    }
    if (dim >= 0) {
      const uint32_t mid = first + (last - first) / 2;
      std::nth_element(ix.order.begin() + first, ix.order.begin() + mid, ix.order.begin() + last,
                       [&](uint32_t x, uint32_t y) { return fig[x][size_t(dim)] < fig[y][size_t(dim)]; });
      n.left = int32_t(id + 1);
      n.right = int32_t(id + 1 + slotsFor(mid - first));
      if (spawnDepth > 0) {
        std::thread other(buildNode, std::ref(ix), std::cref(fig), size_t(n.right), mid, last, spawnDepth - 1);
        buildNode(ix, fig, size_t(n.left), first, mid, spawnDepth - 1);
        other.join();
      } else {
        buildNode(ix, fig, size_t(n.left), first, mid, 0);
        buildNode(ix, fig, size_t(n.right), mid, last, 0);
      }
    }
  }
  ix.nodes[id] = n;
}

std::shared_ptr<const CandidateIndex> buildIndex(int threads) {
  auto ix = std::make_shared<CandidateIndex>();
  ix->generation = MatchEndListGeneration();
  ix->recs = S().endwavebuffer;
  const size_t n = ix->recs.size();
  std::vector<std::array<int64_t, kDims>> fig(n);
  for (size_t i = 0; i < n; ++i) fig[i] = figures(ix->recs[i]);
  ix->order.resize(n);
  for (size_t i = 0; i < n; ++i) ix->order[i] = uint32_t(i);
  if (n == 0) return ix;
  ix->nodes.resize(slotsFor(uint32_t(n)));
  int spawnDepth = 0;  // 2^depth builders for the threads
  while (spawnDepth < 6 && (2 << spawnDepth) <= threads && (n >> spawnDepth) > 4096) ++spawnDepth;
  buildNode(*ix, fig, 0, 0, uint32_t(n), spawnDepth);
  return ix;
}

struct Trial {
  int64_t b = 0;         // master section start: the hand-back loop start
  int64_t curStart = 0;  // the loop start after the matcher moved it
  int64_t d = 0;         // master section end
  welleninfos master;    // measured on the worker thread
  std::shared_ptr<const CandidateIndex> index;
  sampleLoop after;  // the loop model right after this trial
  bool scored = false;
  double f = 0.0;     // exact best score when above the batch threshold, else 0
  int64_t c = 0;      // start of the best candidate
};

// The highest feature score any candidate figure in lo..hi can reach against
// master figure m. Division, multiplication and the score's pieces are all
// monotone in the figure, so the ends of the range give the exact bound.
double featureBound(int64_t lo, int64_t hi, int64_t m) {
  if (m == 0) return 100.0;  // infinite or undefined ratios: left to the score
  double a = double(lo) / double(m) * 100.0;
  double b = double(hi) / double(m) * 100.0;
  if (a > b) std::swap(a, b);
  if (a <= 100.0) return b >= 100.0 ? 100.0 : b;
  if (a > 200.0) return 0.0;
  return std::min(b, 200.0) - 100.0;
}

// Upper bound of ScoreCandidate over a node, summed in the score's own order.
double nodeBound(const Node& n, const std::array<int64_t, kDims>& m, int64_t channels) {
  auto f = [&](int d) { return featureBound(n.lo[size_t(d)], n.hi[size_t(d)], m[size_t(d)]); };
  double s1 = f(0);
  s1 += f(1);
  s1 += f(2);
  s1 += f(3);
  s1 += f(4);
  if (channels == 1) {
    const double r = s1 / 5.0;
    return r > 0.0 ? r : 0.0;
  }
  s1 += 100.0;
  double r1 = s1 / 6.0;
  r1 = r1 > 0.0 ? r1 : 0.0;
  double s2 = f(5);
  s2 += f(6);
  s2 += f(7);
  s2 += f(8);
  s2 += f(9);
  s2 += f(10);
  double r2 = s2 / 6.0;
  r2 = r2 > 0.0 ? r2 : 0.0;
  return (r1 + r2) * 0.5;
}

void scoreTrial(Trial& t, double threshold, int64_t channels) {
  const CandidateIndex& ix = *t.index;
  t.master = MeasureSection(t.b, t.d, MasterChannel());
  const welleninfos& M = t.master;
  const std::array<int64_t, kDims> mf = figures(M);
  const int64_t Lm = M.Ch1Laenge;
  const int64_t sm = M.Ch1MaxWert > 0 ? 1 : (M.Ch1MaxWert < 0 ? -1 : 0);
  const int64_t lo = int64_t(0.85 * double(Lm));
  const int64_t hi = int64_t(1.3 * double(Lm));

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
  // A node is passed over only when no candidate in it can beat the best
  // before the batch, nor beat or tie (at a lower index) the trial's best.
  auto hopeless = [&](const Node& n, double ub) {
    if (n.hi[1] < lo || n.lo[1] > hi) return true;
    if (!(ub > threshold) || !(ub > 0.0)) return true;
    if (ub < bf) return true;
    return ub == bf && int64_t(n.minIdx) > bi;
  };
  auto walk = [&](auto& self, int32_t id, double ub) -> void {
    const Node& n = ix.nodes[size_t(id)];
    if (hopeless(n, ub)) return;
    if (n.left < 0) {
      for (uint32_t i = n.first; i < n.last; ++i) visit(ix.order[i]);
      return;
    }
    // The more promising half first: its best narrows the other's chances.
    const double ul = nodeBound(ix.nodes[size_t(n.left)], mf, channels);
    const double ur = nodeBound(ix.nodes[size_t(n.right)], mf, channels);
    if (ul >= ur) {
      self(self, n.left, ul);
      self(self, n.right, ur);
    } else {
      self(self, n.right, ur);
      self(self, n.left, ul);
    }
  };
  if (!ix.nodes.empty()) walk(walk, 0, nodeBound(ix.nodes[0], mf, channels));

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
    struct {
      int64_t from = -1, crossing = 0;
    } known;  // a crossing already found to the right of from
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
          c = previous + 1 == known.from ? known.crossing : Get_EineNullstelleRechts(previous + 1, m);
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
          MatchEndCreateBuffer(threads);
          const auto [b, d] = WidenMasterSection(lp, lp.loopstart(), m);
          t.b = b;
          t.curStart = lp.loopstart();
          t.d = d;
          // The master section ends where the walk's next step begins.
          if (lp.loopstart() == c) known = {c + 1, d};
          if (!index || index->generation != MatchEndListGeneration()) index = buildIndex(threads);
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
