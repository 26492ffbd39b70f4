#include "core/dsp/snap.h"

#include <algorithm>
#include <type_traits>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/editor.h"

namespace wavedit {
namespace {

// The data block as the searches see it: whole frames only.
struct Pcm {
  const uint8_t* d = nullptr;
  int64_t size = 0;
  int64_t channels = 0;
  int64_t depth = 0;
  int64_t b = 0;  // bytes per sample
  int64_t c = 0;  // bytes per frame
  int64_t N = 0;  // whole frames
  bool ok = false;
};

Pcm pcm() {
  const State& s = S();
  Pcm p;
  p.d = s.dataalsmemoryblock_ptr;
  p.size = blockSize(s.dataalsmemoryblock);
  p.channels = s.Channels;
  p.depth = s.BitDepth;
  p.b = p.depth > 0 ? p.depth / 8 : 0;
  p.c = p.channels > 0 ? p.channels * p.b : 0;
  p.ok = p.d != nullptr && p.size > 0 && p.channels > 0 && p.depth > 0 && p.c > 0;
  p.N = p.ok ? p.size / p.c : 0;
  // Less than one whole frame holds no position to find.
  if (p.N < 1) p.ok = false;
  return p;
}

bool supportedDepth(int64_t d) { return d == 8 || d == 16 || d == 24; }

template <int D>
inline int64_t rd(const uint8_t* p) { return codec::readN<D / 8>(p); }

// Up to two channel indexes (0-based) that count for a search.
struct Chans {
  int n = 0;
  int64_t idx[2] = {0, 0};
  void add(int64_t i) { idx[n++] = i; }
};

Chans shownChannels(const Pcm& p) {
  Chans ch;
  if (S().displayLeft && p.channels >= 1) ch.add(0);
  if (S().displayRight && p.channels >= 2) ch.add(1);
  return ch;
}

Chans oneChannel(const Pcm& p, int64_t channel) {
  Chans ch;
  if (channel >= 1 && channel <= p.channels) ch.add(channel - 1);
  return ch;
}

// Zero crossing of the pair (k, k+1) on any counted channel; 0 <= k <= N-2.
template <int D>
inline bool crosses(const Pcm& p, const Chans& ch, int64_t k) {
  const uint8_t* f0 = p.d + k * p.c;
  const uint8_t* f1 = f0 + p.c;
  for (int i = 0; i < ch.n; ++i) {
    const int64_t off = ch.idx[i] * (D / 8);
    const int64_t s0 = rd<D>(f0 + off);
    const int64_t s1 = rd<D>(f1 + off);
    if ((s0 > 0 && s1 < 0) || (s0 < 0 && s1 > 0) || (s0 == 0 && s1 != 0)) return true;
  }
  return false;
}

// First crossing pair walking left from kStart to kEnd (kStart >= kEnd); -1 when none.
int64_t crossLeft(const Pcm& p, const Chans& ch, int64_t kStart, int64_t kEnd) {
  if (ch.n == 0 || !supportedDepth(p.depth)) return -1;
  kStart = std::min(kStart, p.N - 2);
  kEnd = std::max<int64_t>(kEnd, 0);
  return codec::byDepthOr<int64_t>(p.depth, -1, [&]<int Bytes>() -> int64_t {
    constexpr int D = Bytes * 8;
    for (int64_t k = kStart; k >= kEnd; --k)
      if (crosses<D>(p, ch, k)) return k;
    return -1;
  });
}

// First crossing pair walking right from kStart to kEnd; -1 when none.
int64_t crossRight(const Pcm& p, const Chans& ch, int64_t kStart, int64_t kEnd) {
  if (ch.n == 0 || !supportedDepth(p.depth)) return -1;
  kStart = std::max<int64_t>(kStart, 0);
  kEnd = std::min(kEnd, p.N - 2);
  return codec::byDepthOr<int64_t>(p.depth, -1, [&]<int Bytes>() -> int64_t {
    constexpr int D = Bytes * 8;
    for (int64_t k = kStart; k <= kEnd; ++k)
      if (crosses<D>(p, ch, k)) return k;
    return -1;
  });
}

// Frames whose first byte lies inside the block, partial frame included.
int64_t framesStarted(const Pcm& p) { return (p.size + p.c - 1) / p.c; }

}  // namespace

int64_t einenullstellelinks(int64_t a) {
  const Pcm p = pcm();
  if (!p.ok || a <= 1) return 0;
  const int64_t k = crossLeft(p, shownChannels(p), a - 1, 0);
  return k >= 0 ? k + 1 : 0;
}

int64_t einenullstellenachrechts(int64_t a) {
  const Pcm p = pcm();
  if (!p.ok) return 0;
  const int64_t k0 = a <= 0 ? 0 : a - 1;
  if (k0 >= p.N - 2) return p.N - 1;
  const int64_t k = crossRight(p, shownChannels(p), k0, p.N - 2);
  return k >= 0 ? k + 1 : p.N;
}

// Identical to comparing einenullstellelinks(a) with einenullstellenachrechts(a),
// but walks outward from a and stops at the first crossing that would win, so
// a snap during a drag costs the distance to the nearest crossing, not a file scan.
int64_t naechstenullstelle(int64_t a) {
  const Pcm p = pcm();
  if (!p.ok) return 0;
  const int64_t N = p.N;
  const Chans ch = shownChannels(p);
  auto decide = [a](int64_t L, int64_t R) {
    return static_cast<__int128>(a) - L < static_cast<__int128>(R) - a ? L : R;
  };
  const int64_t k0 = a <= 0 ? 0 : a - 1;
  const bool rightFixed = k0 >= N - 2;
  const bool leftFixed = a <= 1;
  if (rightFixed && leftFixed) return decide(0, N - 1);
  if (rightFixed) {
    // The left crossing must lie strictly nearer than N-1.
    const int64_t R = N - 1;
    const __int128 dr = static_cast<__int128>(R) - a;
    if (dr <= 0) return R;
    const __int128 lowest = static_cast<__int128>(a) - dr + 1;  // position bound
    const int64_t kEnd = static_cast<int64_t>(std::max<__int128>(lowest, 1)) - 1;
    const int64_t k = crossLeft(p, ch, a - 1, kEnd);
    if (k >= 0) return k + 1;
    return decide(0, R);
  }
  if (leftFixed) {
    // a <= 1: the left result is 0; a right crossing wins up to distance a.
    const int64_t k = crossRight(p, ch, k0, std::min(2 * a, N - 1) - 1);
    if (k >= 0) return k + 1;
    return decide(0, N);
  }
  // 2 <= a < N-1: alternate, right first at each distance (it wins ties).
  if (ch.n == 0 || !supportedDepth(p.depth)) return decide(0, N);
  return codec::byDepthOr<int64_t>(p.depth, decide(0, N), [&]<int Bytes>() -> int64_t {
    constexpr int D = Bytes * 8;
    if (crosses<D>(p, ch, a - 1)) return a;
    for (int64_t d = 1;; ++d) {
      const int64_t pr = a + d;
      if (pr <= N - 1) {
        if (crosses<D>(p, ch, pr - 1)) return pr;
      } else if (pr == N) {
        return N;
      }
      const int64_t pl = a - d;
      if (pl >= 1) {
        if (crosses<D>(p, ch, pl - 1)) return pl;
      } else if (pl == 0) {
        return 0;
      }
    }
  });
}

int64_t Get_EineNullstelleRechts(int64_t a, int64_t channel) {
  const Pcm p = pcm();
  if (!p.ok) return 0;
  const int64_t k0 = a <= 0 ? 0 : a - 1;
  if (k0 >= framesStarted(p)) return p.N - 1;
  const int64_t k = crossRight(p, oneChannel(p, channel), k0, p.N - 2);
  return k >= 0 ? k + 1 : p.N;
}

int64_t Get_EineNullstelleLinks(int64_t a, int64_t channel) {
  if (a < 0) return 0;
  const Pcm p = pcm();
  if (!p.ok) return 0;
  const int64_t k0 = a <= 0 ? 0 : a - 1;
  if (k0 >= framesStarted(p)) return p.N - 1;
  // From a = N the first pair would reach past the data: it starts at the last whole pair.
  const int64_t k = crossLeft(p, oneChannel(p, channel), k0, 0);
  return k >= 0 ? k + 1 : 0;
}

// ---------------------------------------------------------------- levels
namespace {

bool levelChannelValid(const Pcm& p, int64_t channel) {
  return channel >= 1 && channel <= 2 && channel <= p.channels;
}

int64_t& levelOf(int64_t channel) { return channel == 1 ? S().LevelWertLinks : S().LevelWertRechts; }

int64_t loopStartByte() { return SamplesToByte(tevral::W1().smplloop.loopstart()); }

// The channel's level; a level of 0 is taken from the loop start's sample
// when that sample lies inside the data.
int64_t captureLevel(const Pcm& p, int64_t channel) {
  int64_t& lvl = levelOf(channel);
  if (lvl != 0) return lvl;
  const int64_t pos = loopStartByte() + (channel - 1) * p.b;
  if (pos >= 0 && pos <= p.size - p.b && supportedDepth(p.depth))
    lvl = codec::readByDepth(p.d + pos, p.depth);
  return lvl;
}

struct LevelSet {
  Chans ch;
  int64_t m[2] = {0, 0};
};

template <int D>
inline bool levelHit(const Pcm& p, const LevelSet& ls, int64_t k) {
  const uint8_t* f0 = p.d + k * p.c;
  const uint8_t* f1 = f0 + p.c;
  for (int i = 0; i < ls.ch.n; ++i) {
    const int64_t off = ls.ch.idx[i] * (D / 8);
    const int64_t s0 = rd<D>(f0 + off);
    const int64_t m = ls.m[i];
    if (s0 == m) return true;
    const int64_t s1 = rd<D>(f1 + off);
    if ((s0 < m && m < s1) || (s0 > m && m > s1)) return true;
  }
  return false;
}

// First hit walking left from kStart down to kEnd; -1 when none.
int64_t levelLeft(const Pcm& p, const LevelSet& ls, int64_t kStart, int64_t kEnd) {
  kStart = std::min(kStart, p.N - 2);
  kEnd = std::max<int64_t>(kEnd, 0);
  return codec::byDepthOr<int64_t>(p.depth, -1, [&]<int Bytes>() -> int64_t {
    constexpr int D = Bytes * 8;
    for (int64_t k = kStart; k >= kEnd; --k)
      if (levelHit<D>(p, ls, k)) return k;
    return -1;
  });
}

int64_t levelRight(const Pcm& p, const LevelSet& ls, int64_t kStart, int64_t kEnd) {
  kStart = std::max<int64_t>(kStart, 0);
  kEnd = std::min(kEnd, p.N - 2);
  return codec::byDepthOr<int64_t>(p.depth, -1, [&]<int Bytes>() -> int64_t {
    constexpr int D = Bytes * 8;
    for (int64_t k = kStart; k <= kEnd; ++k)
      if (levelHit<D>(p, ls, k)) return k;
    return -1;
  });
}

LevelSet oneLevel(int64_t channel, int64_t m) {
  LevelSet ls;
  ls.ch.add(channel - 1);
  ls.m[0] = m;
  return ls;
}

// The channels the shown-channel level searches choose: 1, 2, or both
// (both shown, or neither).
void chosenChannels(int64_t out[2], int& n) {
  const bool l = S().displayLeft, r = S().displayRight;
  n = 0;
  if (l && !r) out[n++] = 1;
  else if (!l && r) out[n++] = 2;
  else {
    out[n++] = 1;
    out[n++] = 2;
  }
}

}  // namespace

int64_t einenlevelnachlinks(int64_t a, int64_t channel) {
  const Pcm p = pcm();
  if (!p.ok) return a;
  if (loopStartByte() < 1) return 0;
  if (!levelChannelValid(p, channel)) return a;
  const int64_t m = captureLevel(p, channel);
  if (!supportedDepth(p.depth) || a <= 0) return a;
  const int64_t k = levelLeft(p, oneLevel(channel, m), a - 1, 0);
  return k >= 0 ? k : a;
}

int64_t einenlevelnachrechts(int64_t a, int64_t channel) {
  const Pcm p = pcm();
  if (!p.ok) return a;
  const bool valid = levelChannelValid(p, channel);
  const int64_t m = valid ? captureLevel(p, channel) : 0;
  if (a >= p.N - 3) return p.N - 1;
  if (!valid || !supportedDepth(p.depth)) return a;
  const int64_t k = levelRight(p, oneLevel(channel, m), a < -1 ? 0 : a + 1, p.N - 2);
  return k >= 0 ? k : a;
}

int64_t naechstelevelmatchlinks(int64_t a) {
  int64_t chs[2];
  int n = 0;
  chosenChannels(chs, n);
  if (n == 1) return einenlevelnachlinks(a, chs[0]);
  const int64_t r1 = einenlevelnachlinks(a, 1);
  const int64_t r2 = einenlevelnachlinks(a, 2);
  if (r1 == a) return r2;
  if (r2 == a) return r1;
  return std::max(r1, r2);
}

int64_t naechstelevelmatchrechts(int64_t a) {
  int64_t chs[2];
  int n = 0;
  chosenChannels(chs, n);
  if (n == 1) return einenlevelnachrechts(a, chs[0]);
  const int64_t r1 = einenlevelnachrechts(a, 1);
  const int64_t r2 = einenlevelnachrechts(a, 2);
  if (r1 == a) return r2;
  if (r2 == a) return r1;
  return std::min(r1, r2);
}

// Identical to comparing naechstelevelmatchlinks(a) with naechstelevelmatchrechts(a),
// but walks outward from a over both directions and channels at once and stops
// at the first distance that decides, since it runs on every drag step.
int64_t naechstelevelmatch(int64_t a) {
  const Pcm p = pcm();
  if (!p.ok) return a;
  const int64_t N = p.N;

  // The captures the per-channel scans would make (each one captures the same value).
  int64_t chs[2];
  int n = 0;
  chosenChannels(chs, n);
  LevelSet ls;
  for (int i = 0; i < n; ++i) {
    if (!levelChannelValid(p, chs[i])) continue;
    const int64_t m = captureLevel(p, chs[i]);
    ls.ch.add(chs[i] - 1);
    ls.m[ls.ch.n - 1] = m;
  }
  const bool canScan = ls.ch.n > 0 && supportedDepth(p.depth);

  auto decide = [a](int64_t L, int64_t R) -> int64_t {
    const __int128 dl = static_cast<__int128>(a) - L;
    const __int128 dr = static_cast<__int128>(R) - a;
    if (dl < dr) return L == a ? R : L;
    if (dr < dl) return R == a ? L : R;
    return a;
  };

  // Each side is either a fixed value or a scan for the first hit.
  bool leftScan = false, rightScan = false;
  int64_t L = a, R = a;
  if (loopStartByte() < 1) L = 0;
  else if (canScan && a > 0) leftScan = true;
  if (a >= N - 3) R = N - 1;
  else if (canScan) rightScan = true;

  auto fullLeft = [&]() { int64_t k = levelLeft(p, ls, a - 1, 0); return k >= 0 ? k : a; };
  auto fullRight = [&]() {
    int64_t k = levelRight(p, ls, a < -1 ? 0 : a + 1, N - 2);
    return k >= 0 ? k : a;
  };

  if (!leftScan && !rightScan) return decide(L, R);
  if (!leftScan) {
    if (L == a) return decide(L, fullRight());
    const __int128 dl = static_cast<__int128>(a) - L;
    if (dl <= 0) return L;
    const int64_t k = levelRight(p, ls, a + 1, static_cast<int64_t>(a + dl));
    return k >= 0 ? decide(L, k) : L;
  }
  if (!rightScan) {
    if (R == a) return decide(fullLeft(), R);
    const __int128 dr = static_cast<__int128>(R) - a;
    if (dr <= 0) return R;
    const int64_t k = levelLeft(p, ls, a - 1, static_cast<int64_t>(a - dr));
    return k >= 0 ? decide(k, R) : R;
  }
  // Both sides scan: 1 <= a <= N-4. The first distance with a hit decides;
  // hits on both sides at that distance leave a where it is.
  return codec::byDepthOr<int64_t>(p.depth, a, [&]<int Bytes>() -> int64_t {
    constexpr int D = Bytes * 8;
    for (int64_t d = 1;; ++d) {
      const int64_t kr = a + d, kl = a - d;
      const bool inR = kr <= N - 2, inL = kl >= 0;
      if (!inR && !inL) return a;
      const bool hr = inR && levelHit<D>(p, ls, kr);
      const bool hl = inL && levelHit<D>(p, ls, kl);
      if (hr && hl) return a;
      if (hl) return kl;
      if (hr) return kr;
    }
  });
}

void setLevelsForLevelMatch() {
  const Pcm p = pcm();
  if (!p.ok) {
    tevral::editor().DoEvents(2);
    return;
  }
  const int64_t pos = loopStartByte();
  if (p.channels >= 1 && pos >= 0 && pos <= p.size - p.b)
    S().LevelWertLinks = codec::readByDepth(p.d + pos, p.depth);
  if (p.channels >= 2 && pos >= 0 && pos + p.b <= p.size - p.b)
    S().LevelWertRechts = codec::readByDepth(p.d + pos + p.b, p.depth);
}

}  // namespace wavedit
