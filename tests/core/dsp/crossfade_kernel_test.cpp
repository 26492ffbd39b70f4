// The sample kernels on hand-built byte spans: the curve tables worked out by
// hand, an independent evaluation of every curve at every depth, fold-back
// and the full-scale edge, and the fade-in shape.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/dsp/crossfade_kernel.h"
#include "crossfade_reference.h"

namespace {

using tevral::xfade::Curve;
using namespace xfref;

struct Rendered {
  std::vector<int64_t> samples;
  int64_t folds;
};

// Encodes both interleaved inputs, runs the kernel and decodes what it wrote. The frame count
// comes from out alone, so in must be at least as long.
Rendered render(Curve c, int bytes, const std::vector<int64_t>& out, const std::vector<int64_t>& in,
                int64_t channels) {
  auto o = pcm(out, bytes), i = pcm(in, bytes);
  // The 0xAA filler makes samples the kernel leaves unwritten show up as wrong values, where zeros
  // could pass for silence.
  std::vector<uint8_t> dst(o.size(), 0xAA);
  int64_t F = static_cast<int64_t>(out.size()) / channels;
  auto r = tevral::xfade::renderCrossfade(c, bytes, o.data(), i.data(), dst.data(), F, channels);
  EXPECT_EQ(r.frames, F);
  return {unpcm(dst, bytes), r.folds};
}

std::vector<int64_t> constant(int64_t n, int64_t v) { return std::vector<int64_t>(n, v); }

const Curve kCurves[] = {Curve::Linear, Curve::Logarithmic, Curve::Exponential, Curve::EqualPower,
                         Curve::Combi};

TEST(CrossfadeKernel, EveryCurveAndDepthMatchesIndependentEvaluation) {
  std::mt19937_64 rng(42);
  for (int bytes : {1, 2, 3}) {
    const int64_t X = fs(bytes);
    std::uniform_int_distribution<int64_t> any(-X, X - 1);
    for (Curve c : kCurves) {
      for (int64_t C : {1, 2, 3}) {
        for (int64_t F : {1, 2, 3, 4, 5, 7, 10, 33, 100}) {
          std::vector<int64_t> out(F * C), in(F * C);
          for (auto& s : out) s = any(rng);
          for (auto& s : in) s = any(rng);
          // Include the extremes so fold-back and the full-scale edge are hit.
          out[0] = -X;
          // The extremes sit at opposite ends of the two inputs; only with F = 1 and C = 1 do they
          // meet in the same sample.
          in[F * C - 1] = X - 1;
          int64_t wantFolds = 0;
          auto want = reference(c, bytes, out, in, C, wantFolds);
          auto got = render(c, bytes, out, in, C);
          SCOPED_TRACE(::testing::Message() << "curve " << int64_t(c) << " bytes " << bytes
                                            << " C " << C << " F " << F);
          EXPECT_EQ(got.samples, want);
          EXPECT_EQ(got.folds, wantFolds);
        }
      }
    }
  }
}

TEST(CrossfadeKernel, HandWorkedCurveTables) {
  struct Case {
    Curve curve;
    int bytes;
    int64_t out, in, F;
    std::vector<int64_t> want;
    int64_t folds;
  };
  // Weights come from p = k / F and r = (F - 1 - k) / F: linear starts at 800 * 0.9 = 720. The
  // logarithmic curve cuts each term toward zero before adding, hence 99 from 100 and 100. Combi
  // adds first: its one-sided rows give 978 and 549 for frame 1, yet both together give 1528, not
  // 1527. In the 8-bit equal power row the outer sums, 121, stay below 128 and the eight between
  // fold, such as 139 to 256 - 139 = 117.
  const std::vector<Case> cases = {
      {Curve::Linear, 2, 800, -800, 10, {720, 560, 400, 240, 80, -80, -240, -400, -560, -720}, 0},
      {Curve::Logarithmic, 2, 800, -800, 10, {800, 797, 773, 679, 449, -449, -679, -773, -797, -800}, 0},
      {Curve::Exponential, 2, 800, -800, 10, {800, 793, 761, 699, 605, 475, 307, 97, -157, -455}, 0},
      {Curve::EqualPower, 2, 800, -800, 10, {628, 475, 332, 196, 65, -65, -196, -332, -475, -628}, 0},
      {Curve::Logarithmic, 2, 100, 100, 10, {100, 99, 99, 99, 99, 99, 99, 99, 99, 100}, 0},
      {Curve::Exponential, 2, 100, 100, 10, {100, 99, 99, 99, 99, 99, 99, 99, 99, 99}, 0},
      {Curve::EqualPower, 1, 100, 100, 10, {121, 117, 103, 94, 90, 90, 94, 103, 117, 121}, 8},
      {Curve::Combi, 2, 1000, 1000, 4, {1281, 1528, 1649, 1548}, 0},
      {Curve::Combi, 2, 1000, 0, 4, {1000, 978, 852, 548}, 0},
      {Curve::Combi, 2, 0, 1000, 4, {281, 549, 797, 1000}, 0},
      {Curve::Combi, 2, -1000, -1000, 4, {-1281, -1528, -1649, -1548}, 0},
      // One frame: p = r = 0.
      {Curve::Linear, 2, 5000, 7000, 1, {0}, 0},
      {Curve::Logarithmic, 2, 5000, 7000, 1, {5000}, 0},
      {Curve::Exponential, 2, 5000, 7000, 1, {5000}, 0},
      {Curve::EqualPower, 1, 100, 100, 1, {56}, 1},
      {Curve::Combi, 2, 30000, 30000, 1, {5536}, 1},
      {Curve::Combi, 2, -30000, -30000, 1, {-5536}, 1},
      {Curve::Combi, 1, 127, 127, 1, {2}, 1},
      // Two frames: T(out/2), then T(in/2).
      {Curve::Linear, 2, 1001, -1001, 2, {500, -500}, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(::testing::Message() << "curve " << int64_t(k.curve) << " out " << k.out << " in "
                                      << k.in << " F " << k.F);
    auto got = render(k.curve, k.bytes, constant(k.F, k.out), constant(k.F, k.in), 1);
    EXPECT_EQ(got.samples, k.want);
    EXPECT_EQ(got.folds, k.folds);
  }
}

TEST(CrossfadeKernel, LinearSecondFrameOfFourTruncatesEachTerm) {
  // r = 0.5, p = 0.25: T(500.5) + T(-250.25) = 250, not T(250.25) or 251.
  auto got = render(Curve::Linear, 2, {0, 1001, 0, 0}, {0, -1001, 0, 0}, 1);
  EXPECT_EQ(got.samples[1], 250);
}

TEST(CrossfadeKernel, EightBitSilenceIsStoredAs128) {
  auto o = pcm({100, -50}, 1), i = pcm({-20, 90}, 1);
  // With one frame both linear weights are 0, so the output is silent whatever goes in. dst starts
  // at 0, which would read as -128, so each 128 must have been written.
  std::vector<uint8_t> dst(2, 0);
  tevral::xfade::renderCrossfade(Curve::Linear, 1, o.data(), i.data(), dst.data(), 1, 2);
  EXPECT_EQ(dst[0], 128);
  EXPECT_EQ(dst[1], 128);
  // Combi, both bytes 0xFF: 127 + 127 = 254 folds to 2, stored as byte 130.
  std::vector<uint8_t> ff{0xFF};
  tevral::xfade::renderCrossfade(Curve::Combi, 1, ff.data(), ff.data(), dst.data(), 1, 1);
  EXPECT_EQ(dst[0], 130);
}

TEST(CrossfadeKernel, FoldBackRule) {
  struct Case {
    int64_t in, want;
    bool folded;
  };
  for (auto k : std::vector<Case>{{32769, 32767, true},
                                  {-32770, -32766, true},
                                  {-32768, -32768, false},
                                  {32767, 32767, false},
                                  {65536, 0, true},
                                  {-65536, 0, true},
                                  {40000, 25536, true}}) {
    // foldBack changes its argument in place, hence the copy. A magnitude m above full scale X
    // becomes 2X - m with the sign kept: 40000 gives 65536 - 40000 = 25536.
    int64_t v = k.in;
    EXPECT_EQ(tevral::xfade::foldBack<2>(v), k.folded) << k.in;
    EXPECT_EQ(v, k.want) << k.in;
  }
}

TEST(CrossfadeKernel, ExactlyFullScaleNeverWrapsToTheOppositeEnd) {
  // Equal power on one frame adds out and in: X/2 + X/2 = X exactly, one above
  // the largest sample. It must stay at the top, not become -X.
  for (int bytes : {1, 2, 3}) {
    const int64_t X = fs(bytes);
    // At 8 bits this is 64 + 64 = 128. Folding alone gives 256 - 128 = 128 again, which a byte
    // would store as -128, so this one value needs its own limit at 127.
    auto got = render(Curve::EqualPower, bytes, {X / 2}, {X / 2}, 1);
    EXPECT_EQ(got.samples[0], X - 1) << bytes;
    auto neg = render(Curve::EqualPower, bytes, {-X / 2}, {-X / 2}, 1);
    EXPECT_EQ(neg.samples[0], -X) << bytes;  // -X is a valid sample
    EXPECT_EQ(neg.folds, 0);
  }
}

TEST(CrossfadeKernel, UnityCurvesStayInRangeAtFullScale) {
  for (int bytes : {1, 2, 3}) {
    const int64_t X = fs(bytes);
    // Equal power and Combi are left out because their two weights can add up to more than 1, so
    // loud input makes them fold.
    for (Curve c : {Curve::Linear, Curve::Logarithmic, Curve::Exponential}) {
      for (int64_t F : {1, 2, 3, 9, 64}) {
        for (auto [o, i] : {std::pair{X - 1, X - 1}, std::pair{-X, -X}, std::pair{X - 1, -X}}) {
          auto got = render(c, bytes, constant(F, o), constant(F, i), 1);
          EXPECT_EQ(got.folds, 0);
          for (int64_t s : got.samples) {
            EXPECT_GE(s, -X);
            EXPECT_LE(s, X - 1);
          }
        }
      }
    }
  }
}

TEST(CrossfadeKernel, LogarithmicHalfSplit) {
  // F = 4: frame 2 already uses the second half (g from r); F = 5: frame 2 the first.
  auto g4 = render(Curve::Logarithmic, 2, constant(4, 0), constant(4, 10000), 1).samples;
  // The weight is about 0.9615, so the sample is 9615. p is exactly 0.5 here, and the first-half
  // formula would give 5000, so it matters which half takes the middle frame.
  EXPECT_EQ(g4[2], T(10000 * ((1 - std::pow(2 * 0.25, 3.7)) * 0.5 + 0.5)));
  auto g5 = render(Curve::Logarithmic, 2, constant(5, 0), constant(5, 10000), 1).samples;
  // Here p = 0.4, and 0.5 * 0.8 to the power 3.7 is about 0.21898, which gives 2189 after the cut.
  EXPECT_EQ(g5[2], T(10000 * (0.5 * std::pow(2 * 0.4, 3.7))));
  // The last frame equals the incoming sample when F >= 2.
  EXPECT_EQ(g4[3], 10000);
  EXPECT_EQ(g5[4], 10000);
}

TEST(CrossfadeKernel, StereoFramesShareWeightsAndKeepChannelOrder) {
  // Left fades 1000 -> 0 region, right -1000: the right channel mirrors the left.
  const int64_t F = 6;
  std::vector<int64_t> out, in;
  for (int64_t k = 0; k < F; ++k) {
    out.insert(out.end(), {1000, -1000});
    in.insert(in.end(), {300, -300});
  }
  for (Curve c : kCurves) {
    auto got = render(c, 3, out, in, 2).samples;
    // Holds only if both samples of a frame get the same weights and if cutting treats both signs
    // alike; rounding down could make the negative channel larger by one.
    for (int64_t k = 0; k < F; ++k) EXPECT_EQ(got[2 * k + 1], -got[2 * k]) << int64_t(c) << " " << k;
  }
}

TEST(CrossfadeKernel, UnknownWidthWritesNothing) {
  std::vector<uint8_t> a(8, 1), dst(8, 7);
  // Four bytes per sample is not a width the kernel handles. It reports 0 frames and leaves dst at
  // its filler of 7, so the result tells a caller that nothing was rendered.
  auto r = tevral::xfade::renderCrossfade(Curve::Linear, 4, a.data(), a.data(), dst.data(), 2, 1);
  EXPECT_EQ(r.frames, 0);
  EXPECT_EQ(dst, std::vector<uint8_t>(8, 7));
}

// ---- fade-in ----

std::vector<int64_t> fadeIn(bool quad, int bytes, const std::vector<int64_t>& src, int64_t C) {
  auto s = pcm(src, bytes);
  std::vector<uint8_t> dst(s.size(), 0xAA);
  EXPECT_TRUE(tevral::xfade::renderFadeIn(quad, bytes, s.data(), dst.data(),
                                          static_cast<int64_t>(src.size()) / C, C));
  return unpcm(dst, bytes);
}

TEST(FadeInKernel, ShapeAtBothEnds) {
  // Frames scaled by 0, .25, .5, .75; truncation toward zero.
  EXPECT_EQ(fadeIn(false, 2, {9, 9, 3, -3}, 1), (std::vector<int64_t>{0, 2, 1, -2}));
  // The quadratic gain is the square of k / n: 9 * 0.0625 = 0.56 and 3 * 0.25 = 0.75 are both cut
  // to 0, and -3 * 0.5625 = -1.69 to -1.
  EXPECT_EQ(fadeIn(true, 2, {9, 9, 3, -3}, 1), (std::vector<int64_t>{0, 0, 0, -1}));
  // n = 20, k = 17, 32000 quadratic: (32000 * .85) * .85 = 23120 (p^2 first gives 23119).
  std::vector<int64_t> s(20, 32000);
  EXPECT_EQ(fadeIn(true, 2, s, 1)[17], 23120);
  // The last frame carries gain (n-1)/n, never 1.
  EXPECT_EQ(fadeIn(false, 2, s, 1)[19], 30400);
  // One frame: silent.
  EXPECT_EQ(fadeIn(false, 1, {100}, 1), (std::vector<int64_t>{0}));
}

TEST(FadeInKernel, EncodingsAtHalfGain) {
  // 8 bit: bytes 0 and 255 at p = 0.5 give 64 and 191.
  std::vector<uint8_t> src{0, 0, 0, 255}, dst(4);
  // Two stereo frames get gains 0 and 0.5. Byte 0 means -128, halved to -64 and stored as 64; byte
  // 255 means 127, halved to 63.5, cut to 63 and stored as 191.
  tevral::xfade::renderFadeIn(false, 1, src.data(), dst.data(), 2, 2);
  EXPECT_EQ(dst[0], 128);
  EXPECT_EQ(dst[2], 64);
  EXPECT_EQ(dst[3], 191);
  // 24 bit: FF FF FF (-1) at any p < 1 gives 0; 00 00 80 at p = .5 gives 00 00 C0.
  std::vector<uint8_t> s24{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80}, d24(6);
  tevral::xfade::renderFadeIn(false, 3, s24.data(), d24.data(), 2, 1);
  // Samples are stored low byte first, so 00 00 80 is -8388608 and its half, -4194304, is 00 00
  // C0.
  EXPECT_EQ(d24, (std::vector<uint8_t>{0, 0, 0, 0x00, 0x00, 0xC0}));
}

TEST(FadeInKernel, StereoFramesShareGain) {
  auto got = fadeIn(false, 2, {1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000}, 2);
  // The gain steps once per frame, as k / 4, and not once per sample, so both channels get 0,
  // 0.25, 0.5 and 0.75.
  EXPECT_EQ(got, (std::vector<int64_t>{0, 0, 250, -250, 500, -500, 750, -750}));
}

}  // namespace
