#pragma once
// Sample data for the matcher and search tests: tones, chords, noise and
// decays written straight into the document, with a loop model to match.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/match_end.h"

namespace searchfx {

inline constexpr double kPi = 3.14159265358979323846;

// Loads interleaved values; both channels shown as after a load.
inline void load(const std::vector<int64_t>& v, int64_t channels, int64_t depth, int64_t rate = 44100) {
  using namespace wavedit;
  auto& s = S();
  s.Channels = channels;
  s.BitDepth = depth;
  s.Samplingrate = rate;
  const int64_t b = depth / 8;
  dataalsmemoryblockNewMemoryblock(int64_t(v.size()) * b);
  for (size_t i = 0; i < v.size(); ++i) codec::writeByDepth(s.dataalsmemoryblock_ptr + int64_t(i) * b, depth, v[i]);
  s.displayLeft = true;
  s.displayRight = channels >= 2;
  MatchEndInvalidate();
  tevral::W1().smplloop.initWithFilelength(int64_t(v.size()) / channels);
}

inline void setLoop(int64_t start, int64_t end) {
  auto& lp = tevral::W1().smplloop;
  lp.loopend(end);
  lp.loopstart(start);
  lp.loopend(end);
}

enum class Kind {
  Tone,
  Chord,
  Noise,
  Decay,
  NoisyTone,
  Vibrato,     // a tone whose period wanders a few percent
  Inharmonic,  // decaying partials at no whole ratio to each other
  Quiet,       // a few steps of the smallest depth: many equal figures
  ZerosAndDc,  // runs of exact zeros, a tone on a DC offset, a flat DC stretch
  Unrelated,   // a tone on the first channel, independent noise on the second
};

// frames x channels values at full scale fs; the second channel is a shifted
// and scaled copy so the channels differ.
inline std::vector<int64_t> make(Kind k, int64_t frames, int64_t channels, int64_t fs, double period,
                                 unsigned seed = 1) {
  std::vector<int64_t> v(size_t(frames * channels));
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0.0, 0.3);
  for (int64_t i = 0; i < frames; ++i) {
    for (int64_t ch = 0; ch < channels; ++ch) {
      const double t = double(i) + 0.37 + double(ch) * 3.1;
      double x = 0.0;
      const double pos = double(i) / double(frames);
      switch (k) {
        case Kind::Vibrato:
          x = 0.75 * std::sin(2 * kPi * t / period + 3.0 * std::sin(2 * kPi * t / (period * 53.0)));
          break;
        case Kind::Inharmonic:
          x = std::exp(-pos * 4.0) * (0.5 * std::sin(2 * kPi * t / period) +
                                      0.3 * std::sin(2 * kPi * t * 2.7183 / period + 0.5) +
                                      0.15 * std::sin(2 * kPi * t * 4.1231 / period + 1.3));
          break;
        case Kind::Quiet: x = 0.025 * std::sin(2 * kPi * t / period) + 0.01 * noise(rng); break;
        case Kind::ZerosAndDc:
          if (pos < 0.15 || (pos > 0.55 && pos < 0.6))
            x = 0.0;
          else if (pos > 0.85)
            x = 0.2;
          else
            x = 0.25 + 0.5 * std::sin(2 * kPi * t / period);
          break;
        case Kind::Unrelated:
          x = ch == 0 ? 0.8 * std::sin(2 * kPi * t / period) : std::clamp(noise(rng), -0.95, 0.95);
          break;
        case Kind::Tone: x = 0.8 * std::sin(2 * kPi * t / period); break;
        case Kind::Chord:
          x = 0.4 * std::sin(2 * kPi * t / period) + 0.3 * std::sin(2 * kPi * t / (period * 0.7937)) +
              0.2 * std::sin(2 * kPi * t / (period * 0.6674));
          break;
        case Kind::Noise: x = std::clamp(noise(rng), -0.95, 0.95); break;
        case Kind::NoisyTone: x = 0.7 * std::sin(2 * kPi * t / period) + 0.002 * noise(rng); break;
        case Kind::Decay:
          x = std::exp(-double(i) / double(frames) * 3.0) *
              (0.6 * std::sin(2 * kPi * t / period) + 0.25 * std::sin(4 * kPi * t / period + 0.4) +
               0.1 * std::sin(6 * kPi * t / period + 1.1));
          break;
      }
      v[size_t(i * channels + ch)] = std::lround(x * double(fs - 1) * (ch == 0 ? 1.0 : 0.9));
    }
  }
  return v;
}

}  // namespace searchfx
