#pragma once
// Sample-level kernels behind the crossfade block and the cut fade-in block.
//
// They work on raw interleaved little-endian PCM spans and know nothing of the
// document state, so they can be tested and benchmarked on hand-built bytes.
// The bit depth is a template parameter: the inner loops hold no switch, no
// virtual call and no allocation.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/document/wavedit.h"

namespace tevral::xfade {

// Curve numbers as the crossfade buttons set them.
enum class Curve : int64_t { Linear = 1, Logarithmic = 2, Exponential = 3, EqualPower = 4, Combi = 5 };

// Full scale (magnitude of the most negative sample) for 1, 2 or 3 bytes per sample.
template <int Bytes>
constexpr int64_t fullScale() {
  static_assert(Bytes >= 1 && Bytes <= 3);
  return int64_t{1} << (Bytes * 8 - 1);
}

template <int Bytes>
inline int64_t decode(const uint8_t* p) { return wavedit::codec::readN<Bytes>(p); }

// Stores the low bits of v in the format; callers keep v in -X .. X-1.
template <int Bytes>
inline void encode(uint8_t* p, int64_t v) { wavedit::codec::writeN<Bytes>(p, v); }

// Bytes per sample of a bit depth the document holds (8, 16, 24); 0 otherwise.
constexpr int bytesPerSample(int64_t depth) {
  return depth == 8 ? 1 : depth == 16 ? 2 : depth == 24 ? 3 : 0;
}

inline int64_t trunc64(double x) { return static_cast<int64_t>(x); }

// Fold-back of a mix beyond full scale: 2X - v above, -2X - v below. The
// result always lands in the format's range: a mix of exactly +X (one above
// the largest sample the format holds) becomes X - 1 instead of wrapping to
// -X, and a mix of 2X or more cannot produce a value outside -X .. X - 1.
// Returns true when the value was folded (which is what gets reported as
// clipping; the +X case is a rounding edge, not reported).
template <int Bytes>
inline bool foldBack(int64_t& v) {
  constexpr int64_t X = fullScale<Bytes>();
  bool folded = false;
  if (v > X || v < -X) {
    folded = true;
    double a = v < 0 ? -static_cast<double>(v) : static_cast<double>(v);
    double f = static_cast<double>(X) - (a - static_cast<double>(X));
    v = trunc64(v < 0 ? -f : f);
  }
  if (v > X - 1) v = X - 1;
  if (v < -X) v = -X;
  return folded;
}

// The weights of one block frame. `sumOnce` curves truncate the weighted sum
// once; the others truncate each weighted term on its own.
struct Weights {
  double out;  // weight of the loop's own end (fading out)
  double in;   // weight of the stretch before the loop start (fading in)
};

// ln 10, evaluated at run time as the curves' exponent base.
inline double curveE() { return std::log(10.0); }

// Per-frame weights of each curve. k runs 0 .. F-1; p = k/F, r = (F-1-k)/F.
struct CurveLaw {
  Curve curve;
  int64_t F;
  double e;   // ln 10
  double ea;  // 1.2 * ln 10 (combi, on p)
  double eb;  // 0.5 * ln 10 (combi, on r)

  CurveLaw(Curve c, int64_t frames)
      : curve(c), F(frames), e(curveE()), ea(1.2 * e), eb(0.5 * e) {}

  bool sumOnce() const { return curve == Curve::Combi; }

  Weights at(int64_t k) const {
    const double Fd = static_cast<double>(F);
    const double p = static_cast<double>(k) / Fd;
    const double r = static_cast<double>(F - 1 - k) / Fd;
    switch (curve) {
      case Curve::Linear:
        return {r, p};
      case Curve::Logarithmic: {
        double g;
        if (2 * k < F) {
          g = 0.5 * std::pow(2.0 * p, 3.7);
        } else {
          double s = std::pow(2.0 * r, 3.7);
          g = (1.0 - s) * 0.5 + 0.5;
        }
        return {1.0 - g, g};
      }
      case Curve::Exponential: {
        double q = std::pow(p, e);
        return {1.0 - q, q};
      }
      case Curve::EqualPower:
        return {1.0 - std::pow(p, e), 1.0 - std::pow(r, e)};
      case Curve::Combi:
        return {1.0 - std::pow(p, ea), 1.0 - std::pow(r, eb)};
    }
    return {0.0, 0.0};
  }
};

struct RenderResult {
  int64_t frames = 0;  // frames written
  int64_t folds = 0;   // samples folded back beyond full scale
};

// Mixes F frames: block frame k = mix(out frame k, in frame k) for every
// channel. `out` and `in` point at the first sample of their regions in the
// data, `dst` at a block of F * channels * Bytes bytes. The spans must not
// overlap dst.
template <int Bytes, bool SumOnce>
RenderResult renderSpan(const uint8_t* out, const uint8_t* in, uint8_t* dst, int64_t F,
                        int64_t channels, const CurveLaw& law) {
  RenderResult res;
  const int64_t fb = channels * Bytes;
  for (int64_t k = 0; k < F; ++k) {
    const Weights w = law.at(k);
    const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(k * fb);
    for (int64_t c = 0; c < channels; ++c) {
      const std::ptrdiff_t d = base + static_cast<std::ptrdiff_t>(c * Bytes);
      const double o = static_cast<double>(decode<Bytes>(out + d));
      const double i = static_cast<double>(decode<Bytes>(in + d));
      int64_t v;
      if constexpr (SumOnce) {
        v = trunc64(w.out * o + w.in * i);
      } else {
        v = trunc64(o * w.out) + trunc64(i * w.in);
      }
      if (foldBack<Bytes>(v)) ++res.folds;
      encode<Bytes>(dst + d, v);
    }
  }
  res.frames = F;
  return res;
}

// Dispatches on bytes per sample (1, 2, 3) and the curve's truncation mode.
// Returns {0, 0} and writes nothing for any other sample width.
inline RenderResult renderCrossfade(Curve curve, int bytesPerSample, const uint8_t* out,
                                    const uint8_t* in, uint8_t* dst, int64_t F, int64_t channels) {
  if (F <= 0 || channels < 1) return {};
  const CurveLaw law(curve, F);
  const bool once = law.sumOnce();
  switch (bytesPerSample) {
    case 1:
      return once ? renderSpan<1, true>(out, in, dst, F, channels, law)
                  : renderSpan<1, false>(out, in, dst, F, channels, law);
    case 2:
      return once ? renderSpan<2, true>(out, in, dst, F, channels, law)
                  : renderSpan<2, false>(out, in, dst, F, channels, law);
    case 3:
      return once ? renderSpan<3, true>(out, in, dst, F, channels, law)
                  : renderSpan<3, false>(out, in, dst, F, channels, law);
    default:
      return {};
  }
}

// Cut fade-in: block frame k = data frame k scaled by p = k/n (linear) or
// by p twice (quadratic: (s * p) * p, not s * p^2, which can differ by one).
// |v| <= |s| always, so nothing leaves the sample range.
template <int Bytes, bool Quadratic>
void fadeInSpan(const uint8_t* src, uint8_t* dst, int64_t n, int64_t channels) {
  const int64_t fb = channels * Bytes;
  const double nd = static_cast<double>(n);
  for (int64_t k = 0; k < n; ++k) {
    const double p = static_cast<double>(k) / nd;
    const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(k * fb);
    for (int64_t c = 0; c < channels; ++c) {
      const std::ptrdiff_t d = base + static_cast<std::ptrdiff_t>(c * Bytes);
      const double s = static_cast<double>(decode<Bytes>(src + d));
      double x = s * p;
      if constexpr (Quadratic) x = x * p;
      encode<Bytes>(dst + d, trunc64(x));
    }
  }
}

inline bool renderFadeIn(bool quadratic, int bytesPerSample, const uint8_t* src, uint8_t* dst,
                         int64_t n, int64_t channels) {
  if (n <= 0 || channels < 1) return false;
  switch (bytesPerSample) {
    case 1:
      quadratic ? fadeInSpan<1, true>(src, dst, n, channels) : fadeInSpan<1, false>(src, dst, n, channels);
      return true;
    case 2:
      quadratic ? fadeInSpan<2, true>(src, dst, n, channels) : fadeInSpan<2, false>(src, dst, n, channels);
      return true;
    case 3:
      quadratic ? fadeInSpan<3, true>(src, dst, n, channels) : fadeInSpan<3, false>(src, dst, n, channels);
      return true;
    default:
      return false;
  }
}

}  // namespace tevral::xfade
