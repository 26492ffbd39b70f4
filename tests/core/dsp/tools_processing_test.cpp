// Normalize, gain, invert, swap, DC filter and DC removal on small documents,
// against values worked out by hand from the tools' formulas (truncation
// toward zero, fold-back below full scale, the range limit).

#include <cmath>
#include <limits>

#include "core/dsp/match_end.h"
#include "tools_support.h"

namespace {

using namespace toolstest;

// Samples are signed levels at the given depth, so silence is 0 even for 8 bits. The name becomes
// the suffix of the generated test, and clips is the indicator state a gain must leave behind.
struct Case {
  const char* name;
  int64_t depth;
  Samples in;
  Samples out;
  bool clips;
};

// ---------------------------------------------------------------- gain

struct GainCase : Case {
  double dB;
};

class Gain : public ToolsTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(Gain, FoldsTruncatesAndLimits) {
  const auto& c = GetParam();
  load(c.in, c.depth);
  // The return value tells whether the gain ran at all; without that the sample comparison would
  // say nothing about the formula.
  ASSERT_TRUE(wavedit::gainchange(c.dB));
  EXPECT_EQ(samples(), c.out);
  EXPECT_EQ(clipped(), c.clips);
}

// A product m beyond full scale F is mirrored to 2F - m, with the sign kept, and then cut toward
// zero. At 3 dB, 30000 becomes 42376.1, mirrored to 65536 - 42376.1 = 23159.9 and written as
// 23159. At 12 dB the 8-bit level 100 becomes 398.1, which mirrors to -142.1 and is limited to
// -128, while 40 becomes 159.2 and lands inside the range at 96.
INSTANTIATE_TEST_SUITE_P(
    Table, Gain,
    ::testing::Values(
        GainCase{{"plus3_16_plain", 16, {1000, -1000, 0}, {1412, -1412, 0}, false}, 3.0},
        GainCase{{"plus3_16_folds", 16, {30000}, {23159}, true}, 3.0},
        // Just above full scale: mirrored to 32767.96, written 32767, never negative.
        GainCase{{"plus3_16_just_over", 16, {23198}, {32767}, true}, 3.0},
        GainCase{{"plus3_16_min", 16, {-32768}, {-19249}, true}, 3.0},
        GainCase{{"minus3_16", 16, {1, -1, 1000}, {0, 0, 707}, false}, -3.0},
        GainCase{{"minus3_8_truncates", 8, {-128}, {-90}, false}, -3.0},
        GainCase{{"plus3_8", 8, {127, -128}, {76, -75}, true}, 3.0},
        // Folds that land outside the range are limited, not wrapped.
        GainCase{{"plus12_8", 8, {40, -40, 100, 127, -128}, {96, -96, -128, -128, 127}, true}, 12.0},
        GainCase{{"plus3_24", 24, {8388607, -8388608, 100}, {4927993, -4927992, 141}, true}, 3.0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ToolsTest, GainRatioOfThreeDecibels) {
  // The ratio is for amplitude, 10^(dB / 20), so 3 dB gives 10^0.15; a power ratio would divide by
  // 10.
  EXPECT_DOUBLE_EQ(wavedit::dBtoVerhaeltnis(3.0), 1.4125375446227544);
  EXPECT_DOUBLE_EQ(wavedit::dBtoVerhaeltnis(-3.0), 0.7079457843841379);
}

TEST_F(ToolsTest, NegativeGainNeverLightsTheIndicatorAndFullScaleLightsAnyPositiveGain) {
  load({-32768, 32767, 5}, 16);
  wavedit::gainchange(-0.5);
  EXPECT_FALSE(clipped());
  load({-32768, 0}, 16);
  // Even this tiny ratio of about 1.00115 takes -32768 to -32805.7, past full scale, so the
  // indicator must light.
  wavedit::gainchange(0.01);
  EXPECT_TRUE(clipped());
}

TEST_F(ToolsTest, AbsurdOrNonFiniteGainIsRefusedAndChangesNothing) {
  load({100, -100}, 16);
  for (double dB : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity(), 1e6, -200.0, 144.5}) {
    // Emptying the list makes the count of 1 below belong to this attempt alone.
    ed.questions.clear();
    EXPECT_FALSE(wavedit::gainchange(dB)) << dB;
    ASSERT_EQ(ed.questions.size(), 1u);
    EXPECT_EQ(ed.questions[0].text, wavedit::kGainRefusedText);
  }
  EXPECT_EQ(samples(), (Samples{100, -100}));
  // Checked before the permitted gain below, which does change the document.
  EXPECT_FALSE(tevral::W1().wasveraendert);
  // The largest allowed gain runs, and every value stays in range.
  EXPECT_TRUE(wavedit::gainchange(144.0));
  // At 144 dB the ratio is about 15.8 million, so 100 mirrors to a huge negative number and only
  // the range limit keeps it at -32768.
  for (int64_t v : samples()) EXPECT_TRUE(v >= -32768 && v <= 32767);
}

// A gain pressed while a redraw is under way, or with no document, does not
// run; the caller must learn that nothing changed.
TEST_F(ToolsTest, GainThatDidNotRunReportsFailure) {
  EXPECT_FALSE(wavedit::gainchange(3.0));  // no document
  load({100, -100}, 16);
  tevral::W1().neuzeichnenlaueftgerade = true;
  EXPECT_FALSE(wavedit::gainchange(3.0));
  EXPECT_EQ(samples(), (Samples{100, -100}));
  EXPECT_FALSE(tevral::W1().wasveraendert);
  // The same call on the same data now succeeds, which shows that the redraw flag was the reason
  // for the refusal.
  tevral::W1().neuzeichnenlaueftgerade = false;
  EXPECT_TRUE(wavedit::gainchange(3.0));
  EXPECT_NE(samples(), (Samples{100, -100}));
}

TEST_F(ToolsTest, GainMatchesTheFoldRuleOnEverySixteenBitValue) {
  Samples in;
  // Steps of 7 give 9363 values from -32768 to 32766. At 5 dB those beyond about 18427 in size
  // exceed full scale, so both the plain and the mirrored branch are covered for each sign.
  for (int64_t v = -32768; v <= 32767; v += 7) in.push_back(v);
  load(in, 16);
  wavedit::gainchange(5.0);
  const double r = std::pow(10.0, 5.0 / 20.0);
  const Samples got = samples();
  ASSERT_EQ(got.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const double m = double(in[i]) * r;
    // The value stays fractional through mirroring and limiting and is cut only at the comparison;
    // cutting m first could shift a mirrored result by one.
    double want = std::fabs(m) < 32768.0 ? m : (m > 0 ? 65536.0 - m : -65536.0 - m);
    want = std::min(std::max(want, -32768.0), 32767.0);
    ASSERT_EQ(got[i], int64_t(std::trunc(want))) << in[i];
  }
}

// ---------------------------------------------------------------- normalize

class Normalize : public ToolsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Normalize, ScalesToTheTargetLevel) {
  const auto& c = GetParam();
  load(c.in, c.depth);
  wavedit::normalizeinmemory();
  // The cut toward zero applies after scaling, so only the peak is sure to reach the target.
  EXPECT_EQ(samples(), c.out);
  EXPECT_FALSE(clipped());
  EXPECT_TRUE(tevral::W1().wasveraendert);
}

// The target is the largest positive level. With a peak of 200 the factor is 32767 / 200 =
// 163.835, so 50 becomes 8191.75 and is written as 8191. A peak of -32768 gives a factor just
// below 1, which is why 100 drops to 99. Silence has a peak of 0 and must come through without a
// division by it.
INSTANTIATE_TEST_SUITE_P(
    Table, Normalize,
    ::testing::Values(Case{"peak200", 16, {100, -200, 50, 200, -1}, {16383, -32767, 8191, 32767, -163}, false},
                      Case{"fullscale", 16, {-32768, 32767, 100}, {-32767, 32766, 99}, false},
                      Case{"eightbit", 8, {-128, 0, 64}, {-127, 0, 63}, false},
                      // k x 49 lies just below 32767 in double precision.
                      Case{"peak49", 16, {49, -49, 0}, {32766, -32766, 0}, false},
                      Case{"already", 16, {32767, -32767, 3}, {32767, -32767, 3}, false},
                      Case{"silent", 16, {0, 0, 0}, {0, 0, 0}, false},
                      Case{"twentyfour", 24, {-4, 2}, {-8388607, 4194303}, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ToolsTest, ToolsLeaveATrailingPartialSampleAlone) {
  auto b = encode({100, -200}, 2);
  // Two 16-bit samples and one odd byte make 5 bytes. Each tool must stop after the second sample,
  // as a sweep by byte count alone would touch the marker.
  b.push_back(0xAB);
  loadBytes(b, 16, 1);
  wavedit::normalizeinmemory();
  EXPECT_EQ(bytes().back(), 0xAB);
  wavedit::gainchange(3.0);
  wavedit::invertaudio();
  wavedit::dcoffset();
  wavedit::realdcoffset();
  EXPECT_EQ(bytes().size(), 5u);
  EXPECT_EQ(bytes().back(), 0xAB);
}

// ---------------------------------------------------------------- invert and swap

TEST_F(ToolsTest, InvertNegatesAndFoldsOnlyTheMostNegativeValue) {
  load({-32768, 0, 1, -1, 32767}, 16);
  // The negative of -32768 does not fit in 16 bits, so it becomes 32767 and lights the indicator.
  // A second pass therefore gives -32767: inverting twice restores all values here but that one.
  wavedit::invertaudio();
  EXPECT_EQ(samples(), (Samples{32767, 0, -1, 1, -32767}));
  EXPECT_TRUE(clipped());
  EXPECT_TRUE(wavedit::S().convertiondone);
  wavedit::invertaudio();
  EXPECT_EQ(samples(), (Samples{-32767, 0, 1, -1, 32767}));
}

TEST_F(ToolsTest, InvertInStoredFormAtEightAndTwentyFourBits) {
  // As levels the bytes are -127, -128, 0 and 127. Both 1 and 0 end at 255, since +128 is out of
  // range and is held at 127.
  loadBytes({1, 0, 128, 255}, 8, 1);
  wavedit::invertaudio();
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{255, 255, 128, 1}));
  // Little-endian 24-bit values: -1 turns into 1, and the most negative value, 00 00 80, into the
  // largest positive one, FF FF 7F.
  loadBytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80}, 24, 1);
  // The 8-bit run above also held a most negative value, so the indicator is cleared to make the
  // last check depend on the 24-bit run.
  tevral::W1().ClippingIstPassirt = false;
  wavedit::invertaudio();
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0xFF, 0xFF, 0x7F}));
  EXPECT_TRUE(clipped());
}

TEST_F(ToolsTest, InvertWithoutFullScaleLeavesTheIndicatorAlone) {
  load({5, -5}, 16);
  wavedit::invertaudio();
  EXPECT_FALSE(clipped());
}

TEST_F(ToolsTest, SwapExchangesHalvesAndTwiceRestoresAtEveryDepth) {
  for (int64_t depth : {8, 16, 24}) {
    std::vector<uint8_t> b;
    // An odd multiplier keeps all bytes distinct, at most 36 here, so a byte moved to the wrong
    // place cannot go unnoticed.
    for (int i = 0; i < 6 * int(depth / 8) * 2; ++i) b.push_back(uint8_t(i * 37 + 11));
    loadBytes(b, depth, 2);
    const int64_t s = depth / 8;
    wavedit::swapchannels();
    auto once = bytes();
    // Whole samples trade places while the bytes within each keep their order; b still holds the
    // original for comparison.
    for (size_t f = 0; f < b.size(); f += size_t(2 * s))
      for (int64_t k = 0; k < s; ++k) {
        EXPECT_EQ(once[f + size_t(k)], b[f + size_t(s + k)]);
        EXPECT_EQ(once[f + size_t(s + k)], b[f + size_t(k)]);
      }
    wavedit::swapchannels();
    EXPECT_EQ(bytes(), b) << depth;
  }
}

TEST_F(ToolsTest, SwapLeavesATrailingPartFrameAndIgnoresMono) {
  auto b = encode({1, 2, 3, 4}, 2);
  // The two added bytes are a whole left sample without its right partner, so there is nothing to
  // exchange them with.
  b.push_back(9);
  b.push_back(8);
  loadBytes(b, 16, 2);
  wavedit::swapchannels();
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{2, 0, 1, 0, 4, 0, 3, 0, 9, 8}));

  load({1, 2}, 16, 1);
  // The stereo swap above set these marks and status texts. They are cleared so that the checks
  // below see only what the mono call does.
  tevral::W1().wasveraendert = false;
  wavedit::S().convertiondone = false;
  ed.status.clear();
  wavedit::swapchannels();
  EXPECT_EQ(samples(), (Samples{1, 2}));
  EXPECT_FALSE(tevral::W1().wasveraendert);
  EXPECT_FALSE(wavedit::S().convertiondone);
  EXPECT_TRUE(ed.status.empty());
}

// The document is marked because the tool ran; the data is not compared to find out whether
// anything changed.
TEST_F(ToolsTest, SwapOfEqualChannelsStillMarksTheDocument) {
  load({7, 7, -3, -3}, 16, 2);
  wavedit::swapchannels();
  EXPECT_EQ(samples(), (Samples{7, 7, -3, -3}));
  EXPECT_TRUE(tevral::W1().wasveraendert);
  EXPECT_TRUE(wavedit::S().convertiondone);
}

// ---------------------------------------------------------------- DC filter

// The filter in its plain form: y = y' R + (x - x'), the unclipped y carried on.
Samples dcReference(const Samples& in, double F, double rate) {
  // The constant is 2 * pi * 12, for a 12 Hz corner. At 44100 Hz, R is about 0.99829.
  const double R = 1.0 - 75.39822368615496 / rate;
  double xp = 0, yp = 0;
  Samples out;
  for (int64_t s : in) {
    const double x = double(s);
    const double y = yp * R + (x - xp);
    double w = std::fabs(y) < F ? y : (y < 0 ? -1.0 : 1.0) * (F - (std::fabs(y) - F));
    w = std::min(std::max(w, -F), F - 1);
    out.push_back(int64_t(std::trunc(w)));
    // Feedback takes y and not the limited w, otherwise one clipped sample would shift those after
    // it.
    yp = y;
    xp = x;
  }
  return out;
}

TEST_F(ToolsTest, DcFilterDecaysAConstant) {
  load(Samples(6, 1000), 16);
  wavedit::dcoffset();
  // The first output equals the input because the filter starts with zero history. After that the
  // input difference is 0 and only the decay remains: 1000 x 0.99829 = 998.29, then 996.58, each
  // cut toward zero on writing.
  EXPECT_EQ(samples(), (Samples{1000, 998, 996, 994, 993, 991}));
  EXPECT_EQ(ed.status.front(), "Correcting dc offset (1pole HP@12Hz)...");
}

TEST_F(ToolsTest, DcFilterGoesOnFromTheUnclippedOutput) {
  // The third output is 32767 x R - 65535 = -32824.0 and is written mirrored as -32711. Carrying
  // on from the unclipped value gives about 0.1 for the next sample, written 0; carrying on from
  // the mirrored one would give 111.
  const Samples in{0, 32767, -32768, 0, 0, 32767, 32767};
  load(in, 16);
  wavedit::dcoffset();
  EXPECT_EQ(samples(), dcReference(in, 32768.0, 44100.0));
  EXPECT_TRUE(clipped());
}

TEST_F(ToolsTest, DcFilterKeepsChannelsApartAndLeavesThirdChannel) {
  // Three channels: channel 1 constant 1000, channel 2 constant -500, channel 3 constant 77.
  Samples in;
  for (int i = 0; i < 5; ++i) in.insert(in.end(), {1000, -500, 77});
  load(in, 16, 3, 48000);
  wavedit::dcoffset();
  // The references run on each channel alone, so filter history leaking from one channel to the
  // other would show up as a difference.
  const Samples a = dcReference(Samples(5, 1000), 32768.0, 48000.0);
  const Samples b = dcReference(Samples(5, -500), 32768.0, 48000.0);
  const Samples got = samples();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(got[size_t(3 * i)], a[size_t(i)]);
    EXPECT_EQ(got[size_t(3 * i + 1)], b[size_t(i)]);
    EXPECT_EQ(got[size_t(3 * i + 2)], 77);
  }
}

TEST_F(ToolsTest, DcFilterWithoutASampleRateOrAtLowRatesStaysInRange) {
  // With a rate of 0 the formula for R would divide by zero. The samples must stay as they are,
  // yet the document is still marked as changed.
  load({100, 200}, 16, 1, 0);
  wavedit::dcoffset();
  EXPECT_EQ(samples(), (Samples{100, 200}));
  EXPECT_TRUE(tevral::W1().wasveraendert);
  // An unstable filter (rate 10, R far below -1): grows without bound, never wraps.
  Samples in(400, 0);
  // R is 1 - 7.54 = -6.54 here, so the output grows about 6.5 times a sample. In the plain formula
  // it exceeds even the range of a double within 400 samples, so the limit has to cope with
  // infinity.
  for (size_t i = 0; i < in.size(); i += 2) in[i] = 20000;
  load(in, 16, 1, 10);
  wavedit::dcoffset();
  for (int64_t v : samples()) ASSERT_TRUE(v >= -32768 && v <= 32767);
  // A negative rate gives R above 1.
  load(in, 8 * 3, 1, -5);
  // A rate of -5 makes R about 16.1, so the output runs away without changing sign at each step,
  // this time against the 24-bit limits.
  wavedit::dcoffset();
  for (int64_t v : samples()) ASSERT_TRUE(v >= -8388608 && v <= 8388607);
}

TEST_F(ToolsTest, SilenceStaysSilentUnderBothDcTools) {
  // Silence in unsigned 8-bit data is the byte 128; a tool working on raw bytes would see a large
  // offset here.
  loadBytes(std::vector<uint8_t>(8, 128), 8, 2);
  wavedit::dcoffset();
  wavedit::realdcoffset();
  EXPECT_EQ(bytes(), std::vector<uint8_t>(8, 128));
}

// ---------------------------------------------------------------- DC removal

TEST_F(ToolsTest, DcRemovalRoundsUpToTheNextWholeValue) {
  load({100, 100, 100, 101}, 16);  // mean 100.25 steps
  wavedit::realdcoffset();
  // Subtracting 100.25 leaves -0.25 and 0.75, which round up to 0 and 1. Cutting toward zero would
  // give 0 for both.
  EXPECT_EQ(samples(), (Samples{0, 0, 0, 1}));
  load({5, 5, 5}, 16);
  wavedit::realdcoffset();
  EXPECT_EQ(samples(), (Samples{0, 0, 0}));
  load({3, -3, 10, -10}, 16);  // mean exactly 0
  wavedit::realdcoffset();
  EXPECT_EQ(samples(), (Samples{3, -3, 10, -10}));
  // The last status is the empty text that clears the line, so the message is the one before it.
  EXPECT_EQ(ed.status[ed.status.size() - 2], "Correcting dc difference...");
}

TEST_F(ToolsTest, DcRemovalNeverWritesFullScaleWrapped) {
  load({32767, -32768, -1, 0}, 16);  // mean -0.5: 32767 would become 32768
  wavedit::realdcoffset();
  // 32767 + 0.5 rounds up to 32768 and is limited to 32767, which lights the indicator. The others
  // round up normally: -32767.5 to -32767, -0.5 to 0 and 0.5 to 1.
  EXPECT_EQ(samples(), (Samples{32767, -32767, 0, 1}));
  EXPECT_TRUE(clipped());
  tevral::W1().ClippingIstPassirt = false;
  load({-32768, 32767, 1, 1}, 16);  // mean 0.25: -32768 stays -32768
  wavedit::realdcoffset();
  // -32768.25 rounds up to -32768 and 32766.75 back to 32767, so nothing moves, but the indicator
  // is still expected to light.
  EXPECT_EQ(samples(), (Samples{-32768, 32767, 1, 1}));
  EXPECT_TRUE(clipped());
}

TEST_F(ToolsTest, DcRemovalPerChannelAndChannelThreeUntouched) {
  load({4, 10, 9, -4, 20, 9}, 16, 3);  // channel 1 mean 0, channel 2 mean 15
  wavedit::realdcoffset();
  // A mean shared by the first two channels would be 7.5 and would shift channel 1 as well;
  // separate means leave it alone and move channel 2 by 15.
  EXPECT_EQ(samples(), (Samples{4, -5, 9, -4, 5, 9}));
}

TEST_F(ToolsTest, SampleFloatConversionsRoundTrip) {
  for (int64_t depth : {8, 16, 24}) {
    // Both conversions take the depth from the shared state, so no document is needed to test
    // them.
    wavedit::S().BitDepth = depth;
    const int64_t F = int64_t(1) << (depth - 1);
    // The values are the ends of the range and those around zero, where a wrong scale or rounding
    // would show first.
    for (int64_t v : {-F, -F + 1, int64_t(-1), int64_t(0), int64_t(1), F - 1})
      EXPECT_EQ(wavedit::floatTOint(wavedit::intTOfloat(v)), v);
  }
  // A depth outside 8, 16 and 24 gives 0 in both directions.
  wavedit::S().BitDepth = 12;
  EXPECT_EQ(wavedit::intTOfloat(5), 0.0);
  EXPECT_EQ(wavedit::floatTOint(0.5), 0);
}

// ---------------------------------------------------------------- the frame

TEST_F(ToolsTest, EveryToolDropsPreviewsAndTheCandidateListAndMarksTheDocument) {
  using Tool = void (*)();
  // The lambdas give all tools one signature, as gainchange takes an argument and returns a
  // result.
  const std::pair<const char*, Tool> tools[] = {
      {"normalize", [] { wavedit::normalizeinmemory(); }}, {"gain", [] { wavedit::gainchange(3.0); }},
      {"invert", [] { wavedit::invertaudio(); }},          {"swap", [] { wavedit::swapchannels(); }},
      {"dcfilter", [] { wavedit::dcoffset(); }},           {"dcremove", [] { wavedit::realdcoffset(); }}};
  for (const auto& [name, tool] : tools) {
    load({100, -50, 30, 20}, 16, 2);
    auto& s = wavedit::S();
    // Previews, remembered lengths and the candidate start are all given nonzero values, so a tool
    // that forgets to drop one of them fails by name.
    wavedit::xfadeblockNewMemoryblock(8);
    wavedit::FadeInBlockNewMemoryBlock(8);
    wavedit::bufferalsmemoryblockAsNewMemoryblock(8);
    s.intOldCrossfadeLength = 5;
    s.intOldFadeIncutfadeposition = 5;
    s.endwavebufferstart = 77;
    // Pretends that a crossfade is being computed; the tool must then ask for it to be abandoned,
    // which the xfadeabbrechen check confirms.
    s.xfaderechnetgerade = true;
    auto& w = tevral::W1();
    // The previous tool in the table left these set, so they are cleared for each round.
    w.wasveraendert = w.somethingchanged = false;
    redraws = 0;
    tool();
    EXPECT_EQ(wavedit::blockSize(s.xfadeblock), 0) << name;
    EXPECT_EQ(wavedit::blockSize(s.fadeinblock), 0) << name;
    EXPECT_EQ(wavedit::blockSize(s.bufferalsmemoryblock), 0) << name;
    EXPECT_EQ(s.intOldCrossfadeLength, 0) << name;
    EXPECT_EQ(s.intOldFadeIncutfadeposition, 0) << name;
    EXPECT_EQ(s.endwavebufferstart, 0) << name;
    EXPECT_TRUE(s.xfadeabbrechen) << name;
    EXPECT_TRUE(w.wasveraendert && w.somethingchanged) << name;
    EXPECT_EQ(redraws, 1) << name;
    EXPECT_EQ(ed.lastStatus(), "") << name;
  }
}

TEST_F(ToolsTest, ConversionFlagOnlyForTheToolsThatSetIt) {
  load({1, 2}, 16);
  wavedit::normalizeinmemory();
  wavedit::gainchange(-3.0);
  // Normalize and gain leave the flag alone, so the DC filter below is what sets it.
  EXPECT_FALSE(wavedit::S().convertiondone);
  wavedit::dcoffset();
  EXPECT_TRUE(wavedit::S().convertiondone);
}

TEST_F(ToolsTest, PlaybackStopsOnlyForACursorPastFrameZeroExceptNormalize) {
  int stops = 0;
  tevral::W1().hooks.play_stop = [&] { ++stops; };
  load({1, 2, 3}, 16);
  tevral::W1().smplloop.xazeitcursor = 0;
  wavedit::gainchange(1.0);
  tevral::W1().smplloop.xazeitcursor = -1;
  wavedit::invertaudio();
  EXPECT_EQ(stops, 0);
  tevral::W1().smplloop.xazeitcursor = 2;
  wavedit::dcoffset();
  EXPECT_EQ(stops, 1);
  // Normalize stops playback even with the cursor at 0, where the gain above did not, so the count
  // rises to 2.
  tevral::W1().smplloop.xazeitcursor = 0;
  wavedit::normalizeinmemory();
  EXPECT_EQ(stops, 2);
}

TEST_F(ToolsTest, NoDataBlockNoEffectAndAnEmptyBlockTouchesNothing) {
  wavedit::normalizeinmemory();
  wavedit::gainchange(3.0);
  wavedit::invertaudio();
  wavedit::dcoffset();
  wavedit::realdcoffset();
  EXPECT_FALSE(tevral::W1().wasveraendert);
  EXPECT_TRUE(ed.status.empty());
  // A block left by a failed load with the format cleared: nothing is swept.
  loadBytes({1, 2, 3, 4}, 0, 0);
  // With a depth of 0 the sample size would be 0 as well, so each tool has to give up before
  // dividing by it or stepping through the bytes.
  wavedit::normalizeinmemory();
  wavedit::gainchange(3.0);
  wavedit::invertaudio();
  wavedit::dcoffset();
  wavedit::realdcoffset();
  EXPECT_EQ(bytes(), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(ToolsTest, AToolStartedDuringARedrawWaitsForTheNextPress) {
  load({1, 2}, 16);
  wavedit::bufferalsmemoryblockAsNewMemoryblock(8);
  tevral::W1().neuzeichnenlaueftgerade = true;
  wavedit::gainchange(6.0);
  EXPECT_EQ(samples(), (Samples{1, 2}));
  // The preview block survives, so the refusal comes before the tool drops anything.
  EXPECT_EQ(wavedit::blockSize(wavedit::S().bufferalsmemoryblock), 8);
  EXPECT_EQ(ed.lastStatus(), "Please wait...");
}

TEST_F(ToolsTest, StatusTextsInOrder) {
  load({1, 2}, 16);
  wavedit::normalizeinmemory();
  // Normalize needs the peak before it can scale, hence two messages for two passes; the closing
  // empty text clears the status line.
  EXPECT_EQ(ed.status, (std::vector<std::string>{"Getting max. level...", "Normalize...", ""}));
  ed.status.clear();
  wavedit::gainchange(1.0);
  EXPECT_EQ(ed.status, (std::vector<std::string>{"Gain change...", ""}));
  ed.status.clear();
  wavedit::invertaudio();
  EXPECT_EQ(ed.status, (std::vector<std::string>{"Invert...", ""}));
  ed.status.clear();
  wavedit::realdcoffset();
  EXPECT_EQ(ed.status,
            (std::vector<std::string>{"Getting dc difference...", "Correcting dc difference...", ""}));
}

}  // namespace
