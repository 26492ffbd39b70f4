#pragma once
// PCM utilities and the crossfade curves evaluated straight from their formulas,
// apart from the engine's kernels, for the crossfade tests.

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/dsp/crossfade_kernel.h"

namespace xfref {

using tevral::xfade::Curve;

// ---- tiny PCM utilities, written apart from the kernel's codecs ----
inline int64_t fs(int bytes) { return bytes == 1 ? 128 : bytes == 2 ? 32768 : 8388608; }

inline void put(std::vector<uint8_t>& b, size_t at, int bytes, int64_t v) {
  if (bytes == 1) {
    b[at] = static_cast<uint8_t>(v + 128);
    return;
  }
  int64_t u = v < 0 ? v + (int64_t{1} << (8 * bytes)) : v;
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

inline int64_t get(const std::vector<uint8_t>& b, size_t at, int bytes) {
  if (bytes == 1) return int64_t{b[at]} - 128;
  int64_t u = 0;
  for (int i = 0; i < bytes; ++i) u |= int64_t{b[at + i]} << (8 * i);
  int64_t half = int64_t{1} << (8 * bytes - 1);
  return u >= half ? u - 2 * half : u;
}

inline std::vector<uint8_t> pcm(const std::vector<int64_t>& samples, int bytes) {
  std::vector<uint8_t> b(samples.size() * bytes);
  for (size_t i = 0; i < samples.size(); ++i) put(b, i * bytes, bytes, samples[i]);
  return b;
}

inline std::vector<int64_t> unpcm(const std::vector<uint8_t>& b, int bytes) {
  std::vector<int64_t> s(b.size() / bytes);
  for (size_t i = 0; i < s.size(); ++i) s[i] = get(b, i * bytes, bytes);
  return s;
}

// ---- the curves evaluated independently, straight from their formulas,
// with p and r taken from byte positions as the rendering loop defines them ----
inline int64_t T(double x) { return static_cast<int64_t>(std::trunc(x)); }

inline std::vector<int64_t> reference(Curve c, int bytes, const std::vector<int64_t>& out,
                               const std::vector<int64_t>& in, int64_t C, int64_t& folds) {
  const int64_t F = static_cast<int64_t>(out.size()) / C;
  const int64_t fb = C * bytes;
  const int64_t L = 1000 * fb;  // any frame position: only differences count
  const int64_t W = F * fb;
  const int64_t O = L + (F - 1) * fb;
  const double e = std::log(10.0);
  const int64_t X = fs(bytes);
  std::vector<int64_t> res(out.size());
  folds = 0;
  for (int64_t Y = L; Y <= O; Y += fb) {
    const double p = double(Y - L) / double(W);
    const double r = double(O - Y) / double(W);
    for (int64_t ch = 0; ch < C; ++ch) {
      const size_t idx = static_cast<size_t>((Y - L) / bytes + ch);
      const double o = double(out[idx]), i = double(in[idx]);
      int64_t v = 0;
      switch (c) {
        case Curve::Linear: v = T(o * r) + T(i * p); break;
        case Curve::Logarithmic: {
          double g;
          if (double(Y) < double(L) + 0.5 * double(W)) {
            g = 0.5 * std::pow(2 * p, 3.7);
          } else {
            g = (1 - std::pow(2 * r, 3.7)) * 0.5 + 0.5;
          }
          v = T(i * g) + T((1 - g) * o);
          break;
        }
        case Curve::Exponential: {
          double q = std::pow(p, e);
          v = T(q * i) + T((1 - q) * o);
          break;
        }
        case Curve::EqualPower: v = T(i * (1 - std::pow(r, e))) + T((1 - std::pow(p, e)) * o); break;
        case Curve::Combi:
          v = T((1 - std::pow(p, 1.2 * e)) * o + (1 - std::pow(r, 0.5 * e)) * i);
          break;
      }
      if (v > X || v < -X) {
        ++folds;
        double sg = v < 0 ? -1.0 : 1.0;
        v = T(sg * (double(X) - (std::fabs(double(v)) - double(X))));
      }
      if (v == X) v = X - 1;  // the one sum the format cannot hold
      res[idx] = v;
    }
  }
  return res;
}

}  // namespace xfref
