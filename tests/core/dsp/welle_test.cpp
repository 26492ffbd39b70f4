// Half-wave key figures and the similarity score: the worked examples, the
// channel offsets, and the rules at the edges of the data and of the ratios.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/match_end.h"
#include "fake_editor.h"
#include "search_fixture.h"

using namespace wavedit;

namespace {

struct WelleTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
};

std::vector<int64_t> monoWithExample() {
  std::vector<int64_t> v(120, 5);
  const int64_t ex[] = {0, 3, 7, 9, 8, 2, -1, -4};
  for (int i = 0; i < 8; ++i) v[size_t(100 + i)] = ex[i];
  return v;
}

TEST_F(WelleTest, WorkedExampleMono16) {
  searchfx::load(monoWithExample(), 1, 16);
  FillSectionKennzahl(100, 106, 1, true);
  const welleninfos& w = *S().masterwavebuffer;
  EXPECT_EQ(w.Ch1ErsteSteigungBeginntBei, 2);
  EXPECT_EQ(w.Ch1ErsteSteigungZuendeBei, 6);
  EXPECT_EQ(w.Ch1Laenge, 12);
  EXPECT_EQ(w.Ch1LetztePosMaxWert, 6);
  EXPECT_EQ(w.Ch1MaxWert, 9);
  EXPECT_EQ(w.startpunkt, 100);
  EXPECT_EQ(w.Ch2MaxWert, 0);
  EXPECT_EQ(w.Ch2Laenge, 0);
  EXPECT_EQ(w.Ch2ErsterWertAndererChannel, 0);
}

TEST_F(WelleTest, SameFiguresAtEveryDepth) {
  for (int64_t depth : {8, 16, 24}) {
    searchfx::load(monoWithExample(), 1, depth);
    const welleninfos w = MeasureSection(100, 106, 1);
    const int64_t s = depth / 8;
    EXPECT_EQ(w.Ch1ErsteSteigungBeginntBei, 1 * s) << depth;
    EXPECT_EQ(w.Ch1ErsteSteigungZuendeBei, 3 * s) << depth;
    EXPECT_EQ(w.Ch1Laenge, 6 * s) << depth;
    EXPECT_EQ(w.Ch1LetztePosMaxWert, 3 * s) << depth;
    EXPECT_EQ(w.Ch1MaxWert, 9) << depth;
  }
}

TEST_F(WelleTest, StereoMasterChannelTwoOffsets) {
  // Channel 2 carries the example, channel 1 a falling-then-rising shape.
  std::vector<int64_t> v(240, 0);
  const int64_t c2[] = {0, 3, 7, 9, 8, 2, -1, -4};
  const int64_t c1[] = {-6, -5, -2, -1, -3, -8, -2, 0};
  for (int i = 0; i < 8; ++i) {
    v[size_t((100 + i) * 2)] = c1[i];
    v[size_t((100 + i) * 2 + 1)] = c2[i];
  }
  searchfx::load(v, 2, 16);
  const welleninfos w = MeasureSection(100, 106, 2);
  EXPECT_EQ(w.Ch1ErsteSteigungBeginntBei, 4 + 2);  // frame offset 4 plus channel offset 2
  EXPECT_EQ(w.Ch1ErsteSteigungZuendeBei, 12 + 2);
  EXPECT_EQ(w.Ch1Laenge, 24);
  EXPECT_EQ(w.Ch1LetztePosMaxWert, 12);
  EXPECT_EQ(w.Ch1MaxWert, 9);
  EXPECT_EQ(w.Ch2ErsterWertAndererChannel, -6);
  EXPECT_EQ(w.Ch2ErsteSteigungZuendeBei, 4);  // |-5| > |-2| at frame 101
  EXPECT_EQ(w.Ch2ErsteSteigungBeginntBei, 12);  // |-1| < |-3| at frame 103
  EXPECT_EQ(w.Ch2MaxWert, -8);
  EXPECT_EQ(w.Ch2LetztePosMaxWert, 20);
  EXPECT_EQ(w.Ch2Laenge, 24);
}

TEST_F(WelleTest, EdgesOfSectionAndData) {
  std::vector<int64_t> v(20, 0);
  v[5] = 1;
  v[6] = 4;
  v[19] = 100;
  searchfx::load(v, 1, 16);
  // Silent channel: peak 0 at the first byte of the block, no rises.
  welleninfos w = MeasureSection(10, 14, 1);
  EXPECT_EQ(w.Ch1MaxWert, 0);
  EXPECT_EQ(w.Ch1LetztePosMaxWert, -20);
  EXPECT_EQ(w.Ch1ErsteSteigungBeginntBei, -1);
  EXPECT_EQ(w.Ch1ErsteSteigungZuendeBei, -1);
  // The end frame takes part: its larger magnitude is the peak.
  w = MeasureSection(4, 6, 1);
  EXPECT_EQ(w.Ch1MaxWert, 4);
  EXPECT_EQ(w.Ch1LetztePosMaxWert, w.Ch1Laenge);
  // Start equal to end: one frame, length 0. End before start: negative length.
  w = MeasureSection(5, 5, 1);
  EXPECT_EQ(w.Ch1Laenge, 0);
  EXPECT_EQ(w.Ch1MaxWert, 1);
  EXPECT_EQ(w.Ch1ErsteSteigungBeginntBei, -1);
  w = MeasureSection(6, 4, 1);
  EXPECT_EQ(w.Ch1Laenge, -4);
  EXPECT_EQ(w.Ch1MaxWert, 0);
  EXPECT_EQ(w.Ch1LetztePosMaxWert, -12);
  // The last frame of the data is never examined.
  w = MeasureSection(17, 19, 1);
  EXPECT_EQ(w.Ch1MaxWert, 0);
  // Frames outside the data are read nowhere (the sanitizers watch).
  w = MeasureSection(-5, 3, 1);
  EXPECT_EQ(w.Ch1Laenge, 16);
  w = MeasureSection(15, 40, 1);
  w = MeasureSection(1000, 1010, 1);
  EXPECT_EQ(w.Ch1MaxWert, 0);
}

TEST_F(WelleTest, CandidatesAppendMasterReplaces) {
  searchfx::load(monoWithExample(), 1, 16);
  FillSectionKennzahl(100, 106, 1, true);
  FillSectionKennzahl(101, 103, 1, true);
  EXPECT_EQ(S().masterwavebuffer->startpunkt, 101);
  FillSectionKennzahl(100, 106, 1, false);
  FillSectionKennzahl(90, 100, 1, false);
  ASSERT_EQ(S().endwavebuffer.size(), 2u);
  EXPECT_EQ(S().endwavebuffer[0].startpunkt, 100);
  EXPECT_EQ(S().endwavebuffer[1].startpunkt, 90);
}

// ---------------------------------------------------------------- score

wellenvergleich rec(int64_t beg, int64_t len, int64_t zu, int64_t pos, int64_t mx, int64_t mbeg, int64_t mlen,
                    int64_t mzu, int64_t mpos, int64_t mmx) {
  wellenvergleich w;
  w.ErsteSteigungBeginntBei = beg;
  w.Laenge = len;
  w.ErsteSteigungZuendeBei = zu;
  w.LetztePosMaxWert = pos;
  w.MaxWert = mx;
  w.MstErsteSteigungBeginntBei = mbeg;
  w.MstLaenge = mlen;
  w.MstErsteSteigungZuendeBei = mzu;
  w.MstLetztePosMaxWert = mpos;
  w.MstMaxWert = mmx;
  w.ErsterWertAndererChannel = w.MstErsterWertAndererChannel = 100;
  return w;
}

TEST(WellenvergleichTest, FeatureScoreRule) {
  struct C {
    double x, want;
  } cases[] = {{100, 100}, {100.5, 0.5}, {150, 50}, {200, 100}, {200.5, 0}, {99, 99}, {-50, -50}, {0, 0}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(wellenvergleich::KonvertToRealProzent(c.x), c.want) << c.x;
  EXPECT_TRUE(std::isnan(wellenvergleich::KonvertToRealProzent(std::nan(""))));
}

TEST(WellenvergleichTest, WorkedExamplesAndRules) {
  EXPECT_NEAR(rec(2, 14, 8, 6, 10, 2, 12, 6, 6, 9).CompareToMasterFor(1), 52.2222, 1e-3);
  EXPECT_NEAR(rec(2, 10, 6, 6, 8, 2, 12, 6, 6, 9).CompareToMasterFor(1), 94.4444, 1e-3);
  // Equal figures: 100 in mono and with the constant sixth feature in stereo.
  EXPECT_DOUBLE_EQ(rec(2, 12, 6, 6, 9, 2, 12, 6, 6, 9).CompareToMasterFor(1), 100.0);
  EXPECT_DOUBLE_EQ(rec(2, 12, 6, 6, 9, 2, 12, 6, 6, 9).CompareToMasterFor(2), 100.0);
  // Stereo master-channel record: (five feature scores + 100) / 6.
  EXPECT_NEAR(rec(2, 10, 6, 6, 8, 2, 12, 6, 6, 9).CompareToMasterFor(2), (472.2222 + 100) / 6, 1e-3);
  // Opposite peak signs: 0 whatever else matches.
  EXPECT_EQ(rec(2, 12, 6, 6, -9, 2, 12, 6, 6, 9).CompareToMasterFor(1), 0.0);
  // Length twice the master's scores 100 on that feature, 2.01 times scores 0.
  EXPECT_DOUBLE_EQ(rec(2, 200, 6, 6, 9, 2, 100, 6, 6, 9).CompareToMasterFor(1), 100.0);
  EXPECT_DOUBLE_EQ(rec(2, 201, 6, 6, 9, 2, 100, 6, 6, 9).CompareToMasterFor(1), 80.0);
  EXPECT_NEAR(rec(2, 101, 6, 6, 9, 2, 100, 6, 6, 9).CompareToMasterFor(1), 80.2, 1e-9);
  EXPECT_NEAR(rec(2, 99, 6, 6, 9, 2, 100, 6, 6, 9).CompareToMasterFor(1), 99.8, 1e-9);
  // Master peak 0: candidate peak 5 scores 0 on it; peak 0 on both makes NaN, so 0.
  EXPECT_DOUBLE_EQ(rec(2, 12, 6, 6, 5, 2, 12, 6, 6, 0).CompareToMasterFor(1), 80.0);
  EXPECT_EQ(rec(2, 12, 6, 6, 0, 2, 12, 6, 6, 0).CompareToMasterFor(1), 0.0);
  // Master peak position 0 against a candidate's 0: NaN, score 0.
  EXPECT_EQ(rec(2, 12, 6, 0, 9, 2, 12, 6, 0, 9).CompareToMasterFor(1), 0.0);
  // Missing rise on both sides: 100 on that feature; on one side: negative.
  EXPECT_DOUBLE_EQ(rec(-1, 12, 6, 6, 9, -1, 12, 6, 6, 9).CompareToMasterFor(1), 100.0);
  EXPECT_NEAR(rec(-1, 12, 6, 6, 9, 2, 12, 6, 6, 9).CompareToMasterFor(1), (400.0 - 50.0) / 5, 1e-9);
  // No channels: 0. A strongly negative mean: 0.
  EXPECT_EQ(rec(2, 12, 6, 6, 9, 2, 12, 6, 6, 9).CompareToMasterFor(0), 0.0);
  EXPECT_EQ(rec(-1000, 12, 6, 6, 9, 2, 12, 6, 6, 9).CompareToMasterFor(1), 0.0);
  // In mono the sixth fields do not matter.
  auto w = rec(2, 12, 6, 6, 9, 2, 12, 6, 6, 9);
  w.ErsterWertAndererChannel = 0;
  w.MstErsterWertAndererChannel = 0;
  EXPECT_DOUBLE_EQ(w.CompareToMasterFor(1), 100.0);
  EXPECT_EQ(w.CompareToMasterFor(2), 0.0);  // 0/0 in the sixth feature
}

TEST_F(WelleTest, CompareToMasterUsesDocumentChannels) {
  auto w = rec(2, 10, 6, 6, 8, 2, 12, 6, 6, 9);
  S().Channels = 1;
  EXPECT_DOUBLE_EQ(w.CompareToMaster(), w.CompareToMasterFor(1));
  S().Channels = 0;
  EXPECT_EQ(w.CompareToMaster(), 0.0);
}

}  // namespace
