/*
 * Moves the loop end to the start of the half-wave that best resembles the one at the loop start.
 * MatchEndPositionNEW has MatchEndCreateBuffer walk left through the search range, cut it at zero
 * crossings and measure the sections into S().endwavebuffer. It then widens and measures the
 * master section at the loop start and scores the candidates against it. The finished list is kept
 * between calls under g_key and reused while loop end, row, channel, block and fingerprint still
 * agree. The shared state carries no lock; worker threads write only their own elements of the
 * list.
 */
#include "core/dsp/match_end.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search_ranges.h"
#include "core/dsp/snap.h"
#include "core/editor.h"

namespace wavedit {

namespace {

// What the end-candidate list was built from. Besides the loop end and row it
// names the channel, the sample block and a fingerprint of the bytes the
// build read, so a list is never reused for other samples.
struct ListKey {
  bool valid = false;
  int64_t loopEnd = 0;
  int64_t row = 0;
  int64_t channel = 0;
  // The address alone cannot identify a block, since a new one may land where a freed one was. The
  // weak pointer expires with the old block and does not keep its samples alive.
  std::weak_ptr<ByteBlock> block;
  const ByteBlock* blockAddr = nullptr;
  int64_t size = 0;
  int64_t channels = 0;
  int64_t depth = 0;
  uint64_t invalidations = 0;
  int64_t fpFrom = 0;  // byte range the fingerprint covers
  int64_t fpTo = 0;
  uint64_t fingerprint = 0;
};

ListKey g_key;
uint64_t g_invalidations = 0;
uint64_t g_generation = 0;
// Number of live sessions, and whether the list has already passed its fingerprint check within
// them.
int g_sessions = 0;
bool g_sessionChecked = false;

// Hashes the bytes from (included) to to (excluded), eight at a time as little-endian words and
// the rest singly: 20 bytes give two words and four single steps. Equal values make unchanged
// samples very likely, not certain.
uint64_t fingerprint(const uint8_t* p, int64_t from, int64_t to) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ uint64_t(to - from);
  int64_t i = from;
  for (; i + 8 <= to; i += 8) {
    uint64_t w = 0;
    for (int k = 0; k < 8; ++k) w |= uint64_t(p[i + k]) << (8 * k);
    h = (h ^ w) * 0x100000001B3ull;
    // Multiplication carries changes upward only; the shift brings high bits back down to the low
    // ones.
    h ^= h >> 29;
  }
  for (; i < to; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

bool hasData() { return bool(S().dataalsmemoryblock); }
bool formatOk() { return S().Channels >= 1 && S().BitDepth >= 1; }

void markModifiedAndRedraw() {
  tevral::W1().wasveraendert = true;
  if (matchHooks().smplwertchange) matchHooks().smplwertchange();
}

}  // namespace

MatchHooks& matchHooks() {
  static MatchHooks h;
  return h;
}

int64_t MasterChannel() { return (!S().displayLeft && S().displayRight) ? 2 : 1; }

// Compares each sample's magnitude with that of the next frame, once per channel. Positions and
// lengths are bytes relative to the section start, not frames. Mono 16-bit samples 0, 5, 9, 4, -2
// measured over frames 0 to 3 give a rise at 2, a fall at 4, the peak 9 at 4 and a length of 6.
welleninfos MeasureSection(int64_t startFrame, int64_t endFrame, int64_t channel) {
  welleninfos w;
  w.startpunkt = startFrame;
  const State& s = S();
  const int64_t size = blockSize(s.dataalsmemoryblock);
  const int64_t sb = int64_t(double(s.BitDepth) * 0.125);
  const int64_t F = s.Channels * sb;
  const uint8_t* d = s.dataalsmemoryblock_ptr;
  const int64_t K = SamplesToByte(startFrame);
  const int64_t B = SamplesToByte(endFrame);
  const int64_t length = B - K;
  if (sb <= 0 || F <= 0 || !d) {
    // These are the values a scan of pure silence gives as well: no slopes, and a peakByte still
    // at 0, which makes the position -K.
    w.Ch1ErsteSteigungBeginntBei = w.Ch1ErsteSteigungZuendeBei = -1;
    w.Ch1Laenge = length;
    w.Ch1LetztePosMaxWert = -K;
    return w;
  }
  const int64_t depth = s.BitDepth;

  struct Scan {
    int64_t begin = -1, end = -1, peakByte = 0, peak = 0;
  };
  // begin and end are stored with the channel offset o included, peakByte without it.
  auto scan = [&](int64_t o) {
    Scan r;
    int64_t peakMag = 0;
    // Frames before the data are passed over like the last one.
    int64_t M = K;
    if (M + o < 0) {
      const int64_t skip = (-(M + o) + F - 1) / F;
      // Rounds up to whole frames: with 4-byte frames, M = -8 and o = 2, skip is (6 + 3) / 4 = 2
      // and M becomes 0.
      M += skip * F;
    }
    for (; M <= B; M += F) {
      const int64_t q = M + F + o;
      // The next frame has to fit as well, so the last frame of the data serves only as a
      // neighbour and cannot become the peak.
      if (q + sb > size) break;  // later frames lie further out still
      const int64_t cur = codec::readByDepth(d + M + o, depth);
      const int64_t next = codec::readByDepth(d + q, depth);
      const int64_t ac = cur < 0 ? -cur : cur;
      const int64_t an = next < 0 ? -next : next;
      // Strictly greater, so the earliest of equal peaks stays. The signed value is kept because
      // the matcher compares polarity.
      if (ac > peakMag) {
        peakMag = ac;
        r.peak = cur;
        r.peakByte = M;
      }
      // The start frame takes no part in the slope search, and two neighbours of equal magnitude
      // count as neither rise nor fall.
      if (M > K) {
        if (r.end == -1 && ac > an) r.end = M + o;
        if (r.begin == -1 && an > ac) r.begin = M + o;
      }
    }
    return r;
  };

  const int64_t o = (channel - 1) * sb;
  const Scan a = scan(o);
  w.Ch1ErsteSteigungBeginntBei = a.begin == -1 ? -1 : a.begin - K;
  w.Ch1ErsteSteigungZuendeBei = a.end == -1 ? -1 : a.end - K;
  w.Ch1Laenge = length;
  w.Ch1LetztePosMaxWert = a.peakByte - K;
  w.Ch1MaxWert = a.peak;
  if (s.Channels >= 2) {
    // Only channels 1 and 2 are ever paired, however many the file has.
    const int64_t other = channel == 1 ? 2 : 1;
    const int64_t o2 = (other - 1) * sb;
    if (K + o2 >= 0 && K + o2 + sb <= size) w.Ch2ErsterWertAndererChannel = codec::readByDepth(d + K + o2, depth);
    const Scan b = scan(o2);
    w.Ch2ErsteSteigungBeginntBei = b.begin == -1 ? -1 : b.begin - K;
    w.Ch2ErsteSteigungZuendeBei = b.end == -1 ? -1 : b.end - K;
    w.Ch2Laenge = length;
    w.Ch2LetztePosMaxWert = b.peakByte - K;
    w.Ch2MaxWert = b.peak;
  }
  return w;
}

void FillSectionKennzahl(int64_t startFrame, int64_t endFrame, int64_t channel, bool isMaster) {
  welleninfos w = MeasureSection(startFrame, endFrame, channel);
  // The master record is replaced by a new object, not overwritten. Appending changes neither
  // g_key nor g_generation.
  if (isMaster)
    S().masterwavebuffer = std::make_shared<welleninfos>(w);
  else
    S().endwavebuffer.push_back(w);
}

void MatchEndInvalidate() {
  // The changed counter and the cleared flag each prevent reuse. The old sections stay in
  // endwavebuffer until the next build clears them.
  ++g_invalidations;
  g_key.valid = false;
  S().endwavebufferstart = 0;
}

uint64_t MatchEndListGeneration() { return g_generation; }

MatchEndSession::MatchEndSession() {
  // Only the outermost session resets the flag; nested ones share its check.
  if (g_sessions++ == 0) g_sessionChecked = false;
}
MatchEndSession::~MatchEndSession() {
  if (--g_sessions == 0) g_sessionChecked = false;
}

// Either keeps the present list or rebuilds it: walk, measure, fingerprint, then key. Without data
// or a format it returns early and leaves list and key alone.
void MatchEndCreateBuffer(int threads) {
  State& s = S();
  if (!hasData()) {
    tevral::editor().DoEvents(1);
    return;
  }
  if (!formatOk()) return;
  const int64_t channel = MasterChannel();
  const sampleLoop& lp = tevral::W1().smplloop;
  const int64_t E = lp.loopend();
  const int64_t row = tevral::editor().number("BevelButton14");

  // The cheap comparisons come first; the samples are hashed only when all of them agree.
  if (g_key.valid && E == s.endwavebufferstart && row == s.endwavemenuselection && E == g_key.loopEnd &&
      row == g_key.row && channel == g_key.channel && g_key.blockAddr == s.dataalsmemoryblock.get() &&
      !g_key.block.expired() && g_key.size == blockSize(s.dataalsmemoryblock) && g_key.channels == s.Channels &&
      g_key.depth == s.BitDepth && g_key.invalidations == g_invalidations) {
    // One passed check lasts for the session, which spares each further trial the hashing.
    if (g_sessions > 0 && g_sessionChecked) return;
    if (fingerprint(s.dataalsmemoryblock_ptr, g_key.fpFrom, g_key.fpTo) == g_key.fingerprint) {
      if (g_sessions > 0) g_sessionChecked = true;
      return;
    }
  }

  // The key names the list only once the list is complete.
  g_key.valid = false;
  s.endwavebuffer.clear();
  // Rises on each rebuild, even if the sections come out the same, so an index made from the
  // earlier list can be recognised as stale.
  ++g_generation;

  const int64_t N = lp.datasamples();
  const EndRange r = EndRangeFor(row, N, lp.loopstart(), E, lp.looplength());
  const int64_t z0 = r.walkStart;
  const int64_t stop = lp.loopstart() + 4;
  const int64_t b = r.lower;

  // The walk finds the sections; measuring them is independent work, shared
  // out over the threads in runs whose results are appended in walk order.
  std::vector<std::pair<int64_t, int64_t>> sections;
  int64_t z = z0;
  // Each step takes the crossing c left of z as a section start. With crossings at 140, 102, 100
  // and 40, z0 = 180, b = 50 and stop = 54, the sections are (140, 180), (102, 140) and (40, 100),
  // and 40 < b ends the walk.
  for (;;) {
    const int64_t c = Get_EineNullstelleLinks(z - 1, channel);
    const int64_t d = std::llabs(c - z);
    // A section under 4 frames is dropped rather than joined to its neighbour, as 100 to 102 is
    // above. At or below b even a short one is recorded.
    if (b < c && d < 4) {
      if (c >= z) break;  // a crossing at frame 1 would hold the walk forever
      z = c;
      continue;
    }
    sections.emplace_back(c, z);
    if (c < b || c < stop) break;
    if (c >= z) break;
    z = c;
  }
  // Sized before any thread starts: each worker then fills its own index range and the vector
  // never reallocates under them.
  s.endwavebuffer.resize(sections.size());
  auto measure = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      s.endwavebuffer[i] = MeasureSection(sections[i].first, sections[i].second, channel);
  };
  // A further thread is allowed per 256 sections: 600 sections permit three workers with runs of
  // 200, the first of them on the calling thread.
  const size_t workers = std::min<size_t>(size_t(std::max(1, threads)), sections.size() / 256 + 1);
  if (workers <= 1) {
    measure(0, sections.size());
  } else {
    std::vector<std::thread> pool;
    const size_t per = (sections.size() + workers - 1) / workers;
    for (size_t w = 1; w < workers; ++w)
      pool.emplace_back(measure, std::min(sections.size(), w * per), std::min(sections.size(), (w + 1) * per));
    measure(0, std::min(sections.size(), per));
    for (auto& t : pool) t.join();
  }

  // Bytes the build depended on: from the frame before the leftmost section
  // to the frame after the start of the walk (its crossing test reads it).
  const int64_t Fb = SamplesToByte(1);
  // The walk runs leftwards, so the last section is the leftmost. The frame before it belongs to
  // its crossing test; for a start at frame 0 the clamp below turns -1 into 0.
  int64_t from = s.endwavebuffer.empty() ? 0 : s.endwavebuffer.back().startpunkt - 1;
  // to is exclusive, and measuring the section that ends at z0 also reads frame z0 + 1, hence the
  // 2.
  int64_t to = std::max(z0, r.upper) + 2;
  const int64_t size = blockSize(s.dataalsmemoryblock);
  from = std::clamp<int64_t>(from * Fb, 0, size);
  to = std::clamp<int64_t>(to * Fb, from, size);

  s.endwavemenuselection = row;
  s.endwavebufferstart = E;
  g_key.loopEnd = E;
  g_key.row = row;
  g_key.channel = channel;
  g_key.block = s.dataalsmemoryblock;
  g_key.blockAddr = s.dataalsmemoryblock.get();
  g_key.size = size;
  g_key.channels = s.Channels;
  g_key.depth = s.BitDepth;
  g_key.invalidations = g_invalidations;
  g_key.fpFrom = from;
  g_key.fpTo = to;
  g_key.fingerprint = fingerprint(s.dataalsmemoryblock_ptr, from, to);
  g_key.valid = true;
  if (g_sessions > 0) g_sessionChecked = true;
}

namespace {
// The six figures of one half-wave go either into a comparison's candidate
// fields or into its master fields; this names the fields of each side.
struct Side {
  int64_t wellenvergleich::*beg, wellenvergleich::*zu, wellenvergleich::*len, wellenvergleich::*pos,
      wellenvergleich::*mx, wellenvergleich::*first;
};
constexpr Side kCandidate{&wellenvergleich::ErsteSteigungBeginntBei, &wellenvergleich::ErsteSteigungZuendeBei,
                          &wellenvergleich::Laenge,                  &wellenvergleich::LetztePosMaxWert,
                          &wellenvergleich::MaxWert,                 &wellenvergleich::ErsterWertAndererChannel};
constexpr Side kMaster{&wellenvergleich::MstErsteSteigungBeginntBei, &wellenvergleich::MstErsteSteigungZuendeBei,
                       &wellenvergleich::MstLaenge,                  &wellenvergleich::MstLetztePosMaxWert,
                       &wellenvergleich::MstMaxWert,                 &wellenvergleich::MstErsterWertAndererChannel};

void fill(wellenvergleich& v, const Side& side, int64_t beg, int64_t zu, int64_t len, int64_t pos, int64_t mx,
          int64_t first) {
  v.*side.beg = beg;
  v.*side.zu = zu;
  v.*side.len = len;
  v.*side.pos = pos;
  v.*side.mx = mx;
  v.*side.first = first;
}
// The channel 1 record has no first value of another channel, so master and candidate both get the
// same 100. Change it here and in fillCandidates together.
void fillMasters(wellenvergleich& w1, wellenvergleich& w2, const welleninfos& m) {
  fill(w1, kMaster, m.Ch1ErsteSteigungBeginntBei, m.Ch1ErsteSteigungZuendeBei, m.Ch1Laenge, m.Ch1LetztePosMaxWert,
             m.Ch1MaxWert, 100);
  fill(w2, kMaster, m.Ch2ErsteSteigungBeginntBei, m.Ch2ErsteSteigungZuendeBei, m.Ch2Laenge, m.Ch2LetztePosMaxWert,
             m.Ch2MaxWert, m.Ch2ErsterWertAndererChannel);
}
void fillCandidates(wellenvergleich& w1, wellenvergleich& w2, const welleninfos& K, int64_t channels) {
  fill(w1, kCandidate, K.Ch1ErsteSteigungBeginntBei, K.Ch1ErsteSteigungZuendeBei, K.Ch1Laenge, K.Ch1LetztePosMaxWert,
                K.Ch1MaxWert, 100);
  // In a mono file w2 keeps whatever candidate fields it had; combined does not read it then.
  if (channels > 1)
    fill(w2, kCandidate, K.Ch2ErsteSteigungBeginntBei, K.Ch2ErsteSteigungZuendeBei, K.Ch2Laenge,
                  K.Ch2LetztePosMaxWert, K.Ch2MaxWert, K.Ch2ErsterWertAndererChannel);
}
double combined(const wellenvergleich& w1, const wellenvergleich& w2, int64_t channels) {
  if (channels > 1) return (w1.CompareToMasterFor(channels) + w2.CompareToMasterFor(channels)) * 0.5;
  return w1.CompareToMasterFor(channels);
}
}  // namespace

// Uses its own records, so S().welle and S().wellekanal2 are not overwritten, and the same helpers
// as the matcher, so both score alike.
double ScoreCandidate(const welleninfos& master, const welleninfos& K, int64_t channels) {
  wellenvergleich w1, w2;
  fillMasters(w1, w2, master);
  fillCandidates(w1, w2, K, channels);
  return combined(w1, w2, channels);
}

// Expects b to be lp's loop start already. With crossings at 10, 50 and 52 and b = 50, d is 52 and
// too close; the start moves to 10, d becomes 50 and {10, 50} is returned.
std::pair<int64_t, int64_t> WidenMasterSection(sampleLoop& lp, int64_t b, int64_t channel) {
  int64_t d = Get_EineNullstelleRechts(lp.loopstart() + 1, channel);
  while (std::llabs(d - b) < 3) {
    const int64_t before = b;
    // The left search may return its own starting position, so starting from b would find b again.
    lp.loopstart(b - 2);
    b = Get_EineNullstelleLinks(lp.loopstart(), channel);
    lp.loopstart(b);
    d = Get_EineNullstelleRechts(lp.loopstart() + 1, channel);
    // A walk that cannot move left any more (crossing at frame 0/1) ends here.
    if (b >= before) break;
  }
  return {b, d};
}

// Both modes share the scoring and differ in the length window and in what they do with the
// winner. A return of 0 means no candidate scored, and the loop end stays as it was.
double MatchEndPositionNEW(bool isAuto) {
  State& s = S();
  if (!hasData()) {
    tevral::editor().DoEvents(1);
    return 0.0;
  }
  if (!formatOk()) return 0.0;
  const int64_t m = MasterChannel();
  sampleLoop& lp = tevral::W1().smplloop;
  auto& hooks = matchHooks();

  if (!isAuto) {
    tevral::editor().StatusZeile("Adjusting end marker... Please wait...");
    if (hooks.wndwShowWaitDialog) hooks.wndwShowWaitDialog(false);
    lp.displrangeendmatch = true;
    if (hooks.drwLoopInGraphics) hooks.drwLoopInGraphics();
  }

  // Comes before the loop start is snapped and widened, so a rebuild takes its stop from the loop
  // start as the caller left it.
  MatchEndCreateBuffer();

  int64_t b;
  if (isAuto) {
    b = lp.loopstart();
  } else {
    b = Get_EineNullstelleLinks(lp.loopstart(), m);
    lp.loopstart(b);
  }
  int64_t d;
  std::tie(b, d) = WidenMasterSection(lp, b, m);
  FillSectionKennzahl(b, d, m, true);
  const welleninfos master = *s.masterwavebuffer;

  // Created once and reused for each comparison: afterwards they hold the last candidate scored,
  // not the best one.
  if (!s.welle) s.welle = std::make_shared<wellenvergleich>();
  if (!s.wellekanal2) s.wellekanal2 = std::make_shared<wellenvergleich>();
  wellenvergleich& w1 = *s.welle;
  wellenvergleich& w2 = *s.wellekanal2;
  fillMasters(w1, w2, master);

  const int64_t Lm = master.Ch1Laenge;
  const int64_t sm = master.Ch1MaxWert > 0 ? 1 : (master.Ch1MaxWert < 0 ? -1 : 0);
  // Lengths are in bytes. A master of 400 admits candidates of 340 to 520 in the automatic search
  // and 240 to 720 otherwise.
  const int64_t lo = isAuto ? int64_t(0.85 * double(Lm)) : int64_t(0.6 * double(Lm));
  const int64_t hi = isAuto ? int64_t(1.3 * double(Lm)) : int64_t(1.8 * double(Lm));

  double best = 0.0;
  int64_t c = 0;
  const int64_t channels = s.Channels;
  for (const welleninfos& K : s.endwavebuffer) {
    const int64_t L = K.Ch1Laenge;
    // A peak of opposite sign rules a candidate out; a silent master or candidate has no sign and
    // passes.
    if (sm != 0 && L >= 3) {
      const int64_t sk = K.Ch1MaxWert > 0 ? 1 : (K.Ch1MaxWert < 0 ? -1 : 0);
      if (sk != 0 && sk != sm) continue;
    }
    if (L < lo || L > hi) continue;
    fillCandidates(w1, w2, K, channels);
    const double f = combined(w1, w2, channels);
    // Strictly greater, so of equal scores the first in the list wins, the one furthest right.
    // Sections starting at the loop start are excluded, since the master would match itself there
    // and leave an empty loop.
    if (f > best && K.startpunkt != lp.loopstart() && K.startpunkt != b) {
      best = f;
      c = K.startpunkt;
    }
  }

  if (!isAuto) {
    // A crossing at c is found again and returned unchanged. If c is 0 because the left walk found
    // none, this moves on to the first crossing in the data.
    if (best > 0.0) lp.loopend(Get_EineNullstelleRechts(c, m));
    // Cleared before the redraw so that the range overlay is not drawn again.
    lp.displrangeendmatch = false;
    markModifiedAndRedraw();
    if (hooks.wndwCloseWaitDialog) hooks.wndwCloseWaitDialog();
    tevral::editor().StatusZeile("");
  } else if (best > 0.0) {
    // The automatic search receives the pair through these fields, and the loop end itself is not
    // moved. Without a match they keep their earlier values.
    s.UebergibAuchSamplePositionStart = b;
    s.UebergibAuchSamplePositionEnd = Get_EineNullstelleRechts(c, m);
  }
  return best;
}

}  // namespace wavedit
