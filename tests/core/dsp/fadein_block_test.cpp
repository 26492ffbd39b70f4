// wavedit::fadein_linearfade on a document built in memory: the block's
// shape and encodings, its cache, and the corrections of the cut position.

#include <gtest/gtest.h>

#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "crossfade_reference.h"
#include "fake_editor.h"

namespace {

using namespace xfref;

// Stores interleaved samples as the document. The sample count divided by the channels gives the
// length in frames, so 400 stereo samples make 200 frames. Nothing here touches the cut positions
// or the cached fade-in block, which lets a test swap the data underneath a rendered block.
void load(int bytes, int64_t channels, const std::vector<int64_t>& samples) {
  auto& st = wavedit::S();
  st.Channels = channels;
  st.BitDepth = bytes * 8;
  auto b = pcm(samples, bytes);
  wavedit::dataalsmemoryblockNewMemoryblock(static_cast<int64_t>(b.size()));
  std::copy(b.begin(), b.end(), st.dataalsmemoryblock_ptr);
  tevral::W1().smplloop.xmaxsamplelength = static_cast<int64_t>(samples.size()) / channels;
}

// Writes the position fields directly, so a fade end before the cut or past the data reaches
// fadein_linearfade as given and its own corrections are what gets tested.
void setCut(int64_t cut, int64_t fadeEnd, bool quadratic = false) {
  auto& l = tevral::W1().smplloop;
  l.xacutposition = cut;
  l.xacutfadeposition = fadeEnd;
  l.fadeintype = quadratic;
}

// Decodes the whole fade-in block. Its size is in bytes, so a comparison with an expected list
// also checks the frame count.
std::vector<int64_t> block(int bytes) {
  auto& st = wavedit::S();
  std::vector<uint8_t> b(st.fadeinblock_ptr, st.fadeinblock_ptr + wavedit::blockSize(st.fadeinblock));
  return unpcm(b, bytes);
}

// Both global states start fresh for each test. Tests that loop over variants call SetUp() again
// themselves, so that no variant meets positions or a block left by the one before it.
class FadeInBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  tevral::test::ScopedFakeEditor ed;
};

TEST_F(FadeInBlock, ScalesFramesFromTheCutByTheirPosition) {
  std::vector<int64_t> s(1100, 0);
  // With a cut at 1000 and a fade end at 1004, frame 1001 is scaled by 1/4: 9 gives 2.25, stored
  // as 2, and on the quadratic curve 0.5625, stored as 0. Frame 1003 is scaled by 3/4: -3 gives
  // -2.25, stored as -2, or -1.6875, stored as -1. The negative sample tells truncation from
  // rounding down.
  s[1001] = 9;
  s[1002] = 3;
  s[1003] = -3;
  for (bool quad : {false, true}) {
    SetUp();
    load(2, 1, s);
    setCut(1000, 1004, quad);
    wavedit::fadein_linearfade();
    // Factors 0, .25, .5, .75 (squared on the quadratic curve), truncated toward zero.
    EXPECT_EQ(block(2), quad ? (std::vector<int64_t>{0, 0, 0, -1}) : (std::vector<int64_t>{0, 2, 1, -2}));
    // A render also records the positions and curve it used; later calls compare against these to
    // decide whether the block still holds.
    EXPECT_EQ(wavedit::S().intOldFadeIncutposition, 1000);
    EXPECT_EQ(wavedit::S().intOldFadeIncutfadeposition, 1004);
    EXPECT_EQ(wavedit::S().boolOldFadeCutTypeLinOrLog, quad);
  }
}

TEST_F(FadeInBlock, EveryDepthAndChannelCountAgainstTheFormula) {
  for (int bytes : {1, 2, 3}) {
    for (int64_t ch : {1, 2, 3}) {
      for (bool quad : {false, true}) {
        SetUp();
        const int64_t frames = 300, C = 37, F = 211, X = fs(bytes);
        // The modulo spreads the samples over the full range of the depth, -X to X - 1, with both
        // signs.
        std::vector<int64_t> s;
        for (int64_t i = 0; i < frames * ch; ++i) s.push_back((i * 7919) % (2 * X) - X);
        load(bytes, ch, s);
        setCut(C, F, quad);
        wavedit::fadein_linearfade();
        std::vector<int64_t> want;
        for (int64_t k = 0; k < F - C; ++k) {
          // Numerator and denominator are byte distances, as in the rendering loop. The first
          // frame gets factor 0 and the last 173/174, so full level is reached only at the fade
          // end itself, outside the block.
          const double p = double(k * ch * bytes) / double((F - C) * ch * bytes);
          for (int64_t c = 0; c < ch; ++c) {
            double x = double(s[(C + k) * ch + c]) * p;
            // The factor is applied twice in turn instead of being squared first, because the two
            // can round differently in double and truncation could turn that into a whole step.
            if (quad) x = x * p;
            want.push_back(T(x));
          }
        }
        EXPECT_EQ(block(bytes), want) << bytes << " " << ch << " " << quad;
      }
    }
  }
}

TEST_F(FadeInBlock, NoFadeInEmptiesTheBlockAndInvalidates) {
  struct Case {
    int64_t cut, fadeEnd;
  };
  // A fade end of 0 means no fade-in, even though it lies before the cut, so the cut must stay at
  // 1000 and not be pulled back. The second case is a fade of zero length.
  for (auto c : {Case{1000, 0}, Case{500, 500}}) {
    SetUp();
    load(2, 1, std::vector<int64_t>(2000, 1000));
    // A real block of 10 frames comes first, so that the emptying and the zeroed positions can be
    // seen.
    setCut(10, 20);
    wavedit::fadein_linearfade();
    ASSERT_EQ(wavedit::blockSize(wavedit::S().fadeinblock), 20);
    setCut(c.cut, c.fadeEnd);
    wavedit::fadein_linearfade();
    // The block must exist with size 0, which differs from never having been made.
    ASSERT_TRUE(wavedit::S().fadeinblock);
    EXPECT_EQ(wavedit::blockSize(wavedit::S().fadeinblock), 0);
    EXPECT_EQ(wavedit::S().intOldFadeIncutposition, 0);
    EXPECT_EQ(wavedit::S().intOldFadeIncutfadeposition, 0);
    EXPECT_EQ(tevral::W1().smplloop.cutposition(), c.cut);
  }
}

TEST_F(FadeInBlock, OneFrameIsSilent) {
  // The only frame sits at position 0 of 1 and gets factor 0. Silence in unsigned 8-bit data is
  // byte 128, not 0, in both channels.
  load(1, 2, std::vector<int64_t>(20, 100));
  setCut(4, 5);
  wavedit::fadein_linearfade();
  std::vector<uint8_t> raw(wavedit::S().fadeinblock_ptr, wavedit::S().fadeinblock_ptr + 2);
  EXPECT_EQ(raw, (std::vector<uint8_t>{128, 128}));
}

TEST_F(FadeInBlock, NoDocumentChangesNothing) {
  setCut(10, 20);
  // The 3 is a marker: an early return has to leave the recorded position alone as well as the
  // block.
  wavedit::S().intOldFadeIncutposition = 3;
  wavedit::fadein_linearfade();
  EXPECT_FALSE(wavedit::S().fadeinblock);
  EXPECT_EQ(wavedit::S().intOldFadeIncutposition, 3);

  // Data without a valid format counts as no document too.
  load(2, 1, std::vector<int64_t>(100, 5));
  wavedit::S().Channels = 0;
  wavedit::fadein_linearfade();
  EXPECT_FALSE(wavedit::S().fadeinblock);
  EXPECT_EQ(wavedit::S().intOldFadeIncutposition, 3);
}

TEST_F(FadeInBlock, CacheHitsAndEveryWayItIsMissed) {
  load(2, 2, std::vector<int64_t>(400, 8000));
  setCut(10, 50);
  wavedit::fadein_linearfade();
  // The block's address stands for its identity: the same address after a call means that nothing
  // was rendered again.
  const auto* first = wavedit::S().fadeinblock.get();
  wavedit::fadein_linearfade();
  EXPECT_EQ(wavedit::S().fadeinblock.get(), first);  // nothing allocated

  struct Miss {
    const char* what;
    void (*apply)();
  };
  const Miss misses[] = {
      {"curve", [] { tevral::W1().smplloop.fadeintype = !tevral::W1().smplloop.fadeintype; }},
      {"cut", [] { tevral::W1().smplloop.xacutposition = 12; }},
      {"fade-in end", [] { tevral::W1().smplloop.xacutfadeposition = 60; }},
      {"invalidation", [] { wavedit::fadein_SetFadeInToRedraw(); }},
      {"block emptied elsewhere", [] { wavedit::FadeInBlockNewMemoryBlock(0); }},
  };
  // The changes add up from row to row, and each row starts from a valid cache. The second call
  // proves that the new state was recorded, since otherwise every call would render again.
  for (const auto& m : misses) {
    const auto* before = wavedit::S().fadeinblock.get();
    m.apply();
    wavedit::fadein_linearfade();
    EXPECT_NE(wavedit::S().fadeinblock.get(), before) << m.what;
    const auto* after = wavedit::S().fadeinblock.get();
    wavedit::fadein_linearfade();
    EXPECT_EQ(wavedit::S().fadeinblock.get(), after) << m.what << " (second call)";
  }
  // Invalidation keeps the curve key.
  const bool curve = wavedit::S().boolOldFadeCutTypeLinOrLog;
  wavedit::fadein_SetFadeInToRedraw();
  EXPECT_EQ(wavedit::S().boolOldFadeCutTypeLinOrLog, curve);
}

TEST_F(FadeInBlock, BitDepthChangeIsCaughtBySize) {
  // The format changed under unchanged positions (24 to 16 bit): the block's
  // size no longer matches, so it is rendered again from the new data.
  load(3, 1, std::vector<int64_t>(100, 4000000));
  setCut(0, 10);
  wavedit::fadein_linearfade();
  ASSERT_EQ(wavedit::blockSize(wavedit::S().fadeinblock), 30);
  // setCut is not repeated, so positions and curve still match the recorded ones. Ten frames need
  // 30 bytes at 24 bit and 20 at 16 bit, and frame 5 of 10 halves 15000 to 7500.
  load(2, 1, std::vector<int64_t>(100, 15000));
  wavedit::fadein_linearfade();
  EXPECT_EQ(wavedit::blockSize(wavedit::S().fadeinblock), 20);
  EXPECT_EQ(block(2)[5], 7500);
}

TEST_F(FadeInBlock, FadeEndBeforeTheCutPullsTheCutBack) {
  load(2, 1, std::vector<int64_t>(2000, 1000));
  setCut(10, 20);
  wavedit::fadein_linearfade();
  const auto* before = wavedit::S().fadeinblock.get();
  setCut(800, 300);
  wavedit::fadein_linearfade();
  auto& l = tevral::W1().smplloop;
  EXPECT_LE(l.cutposition(), 300);
  // The test fixes only that the cut ends up at or before 300. If a fade remains, the block must
  // fit the corrected positions at 2 bytes per mono frame.
  if (l.cutfadeposition() > l.cutposition()) {
    EXPECT_EQ(wavedit::blockSize(wavedit::S().fadeinblock),
              2 * (l.cutfadeposition() - l.cutposition()));
  } else {
    // Nothing to fade: no block of zero or negative size is requested.
    EXPECT_EQ(wavedit::S().fadeinblock.get(), before);
  }
}

TEST_F(FadeInBlock, FadeEndBeyondTheDataIsNoFadeIn) {
  load(2, 1, std::vector<int64_t>(100, 1000));
  // The data has 100 frames, so a fade end of 150 is dropped as a whole and not clamped to the
  // end.
  setCut(10, 150);
  wavedit::fadein_linearfade();
  EXPECT_EQ(wavedit::blockSize(wavedit::S().fadeinblock), 0);
  EXPECT_EQ(wavedit::S().intOldFadeIncutfadeposition, 0);
}

}  // namespace
