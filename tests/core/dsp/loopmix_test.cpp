// The loop mix and its undo on small mono and stereo documents, against
// results worked out by hand from the mix, rescale and seam formulas.

#include "core/dsp/loopmix_mix.h"
#include "core/dsp/snapshot_store.h"
#include "tools_support.h"

namespace {

using namespace toolstest;

// One mono document with its loop from S up to but not including E, and a crossfade of F frames.
// An empty block stands for a preview that rendered nothing.
struct MixCase {
  const char* name;
  int64_t depth;
  Samples in;
  int64_t S, E, F;
  Samples block;  // crossfade block the preview holds, played in place of E-F .. E-1
  Samples out;
};

class LoopMix : public ToolsTest, public ::testing::WithParamInterface<MixCase> {};

// The preview computation hands the mix the crossfade block given.
void useBlock(const Samples& block, int64_t depth) {
  // The hook runs later, inside xf_mixtheloop, so it captures the block by value. An empty block
  // skips the copy, as there may be no memory behind the pointer.
  wavedit::toolHooks().alleseinrechnen = [block, depth] {
    auto b = encode(block, int(depth / 8));
    wavedit::xfadeblockNewMemoryblock(int64_t(b.size()));
    if (!b.empty()) std::memcpy(wavedit::S().xfadeblock_ptr, b.data(), b.size());
  };
}

TEST_P(LoopMix, MixesRescalesCrossfadesTheSeamAndCuts) {
  const auto& c = GetParam();
  load(c.in, c.depth);
  setLoop(tevral::W1().smplloop, c.S, c.E, c.F);
  // Stops the case if setting the loop altered the fade length, since the expected samples hold
  // for exactly F frames.
  ASSERT_EQ(values(tevral::W1().smplloop).fade, c.F);
  useBlock(c.block, c.depth);
  wavedit::xf_mixtheloop();
  EXPECT_EQ(samples(), c.out);
  // The loop shrinks to its first half and the file is cut at M. For a loop 4 to 12, M is 8 and
  // the new loop is 4 to 8. The limits on start and end matter when M equals S, as with a
  // one-frame loop.
  const int64_t M = c.S + (c.E - c.S) / 2;
  const int64_t end = M > c.S ? M : c.S + 1;
  EXPECT_EQ(values(tevral::W1().smplloop), (LoopValues{M, std::min(c.S, std::max<int64_t>(M - 1, 0)), std::min(end, M), 0, 0, 0}));
  // The buffered loops must learn the new length too, or they could point past the cut data.
  for (const sampleLoop* b : {&tevral::W1().abuffersmpl, &tevral::W1().bbuffersmpl, &tevral::W1().cbuffersmpl})
    EXPECT_EQ(b->datasamples(), M);
  EXPECT_FALSE(tevral::W1().smplloop.locklength);
}

// In "even", the second half is added to the first: 100 + 40 = 140 up to 400 + 10 = 410. The sums
// are then scaled back to the first half's own peak, 400, so 140 * 400 / 410 = 136.6 becomes 136.
// An odd loop leaves out its middle frame: "three_frames" adds 30 and 50, and 80 scales back to
// 30. With a crossfade, the frame before the loop takes the value of the loop's last frame, as 40
// becomes 400, so the jump back to the start is smooth. "silent" has a peak of zero to scale by.
INSTANTIATE_TEST_SUITE_P(
    Table, LoopMix,
    ::testing::Values(
        MixCase{"even", 16, {0, 0, 0, 0, 100, 200, 300, 400, 40, 30, 20, 10, 7, 7}, 4, 12, 0, {},
                {0, 0, 0, 0, 136, 224, 312, 400}},
        MixCase{"odd", 16, {5, 6, 7, 8, 100, 200, 300, 400, 50, 40, 30, 20, 10, 7, 7}, 4, 13, 0, {},
                {5, 6, 7, 8, 136, 224, 312, 400}},
        MixCase{"crossfade", 16, {10, 20, 30, 40, 100, 200, 300, 400, 40, 30, 20, 10, 7, 7}, 4, 12, 2, {11, 22},
                {10, 20, 30, 400, 132, 218, 293, 400}},
        MixCase{"crossfade_into_first_half", 16,
                {10, 20, 30, 40, 50, 60, 70, 80, 100, 0, 0, 0, 0, 0, 0, 0, 0}, 8, 16, 7,
                {71, 72, 73, 900, 75, 76, 500}, {10, 20, 30, 40, 50, 57, 15, 57, 100, 14, 14, 57}},
        MixCase{"peak_counts_halves_8bit", 8, {1, 2, 3, 4, -128, 10, 0, 0, 5, 6, 7, 8, 9}, 4, 12, 0, {},
                {1, 2, 3, 4, -122, 16, 6, 8}},
        MixCase{"silent", 16, {5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 4, 12, 0, {}, {5, 6, 7, 8, 0, 0, 0, 0}},
        MixCase{"three_frames", 16, {1, 2, 30, 40, 50, 9}, 2, 5, 0, {}, {1, 2, 30}},
        // Odd loop at frame 0: the middle frame's partner would be frame -1.
        MixCase{"odd_at_start", 16, {10, 20, 30, 40, 50}, 0, 5, 0, {}, {14, 20}},
        // The rescale reaches +full scale: limited, never wrapped to -32768.
        MixCase{"rescale_limit", 16, {-32768, 32767, 0, 1}, 0, 4, 0, {}, {-32768, 32767}},
        // The preview block was never rendered: the data stands in, nothing read past the block.
        MixCase{"unrendered_block", 16, {10, 20, 30, 40, 100, 200, 300, 400, 40, 30, 20, 10, 7, 7}, 4, 12, 2, {},
                {10, 20, 30, 400, 136, 224, 312, 400}},
        MixCase{"twentyfour", 24, {0, 0, 0, 0, 100, 200, 300, 400, 40, 30, 20, 10, 7, 7}, 4, 12, 0, {},
                {0, 0, 0, 0, 136, 224, 312, 400}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ToolsTest, StereoMixSharesPeaksAcrossChannels) {
  const Samples mono{0, 0, 0, 0, 100, 200, 300, 400, 40, 30, 20, 10, 7, 7};
  Samples in;
  // Channel 2 is channel 1 negated. One factor, 400 / 410, serves both, and truncation toward zero
  // keeps them mirrored: 140 gives 136 and -140 gives -136.
  for (int64_t v : mono) in.insert(in.end(), {v, -v});
  load(in, 16, 2);
  setLoop(tevral::W1().smplloop, 4, 12);
  wavedit::xf_mixtheloop();
  EXPECT_EQ(samples(), (Samples{0, 0, 0, 0, 0, 0, 0, 0, 136, -136, 224, -224, 312, -312, 400, -400}));
}

TEST_F(ToolsTest, OneFrameLoopZeroesAndDropsItsFrame) {
  load({1, 2, 3, 4, 5, 6}, 16);
  // Half of one frame is 0, so M is 3 and the file is cut just before the loop's only frame. The
  // start then moves back to 2 to leave a loop of one frame inside the three that remain.
  setLoop(tevral::W1().smplloop, 3, 4);
  wavedit::xf_mixtheloop();
  EXPECT_EQ(samples(), (Samples{1, 2, 3}));
  EXPECT_EQ(tevral::W1().smplloop.loopstart(), 2);
  EXPECT_EQ(tevral::W1().smplloop.loopend(), 3);
}

TEST_F(ToolsTest, MixWithoutDocumentOnlyMarksStale) {
  // A nonzero recorded length stands for a rendered preview. Setting it to 0 makes the next
  // preview compute again, while no backup, snapshot or modified mark may appear.
  wavedit::S().intOldCrossfadeLength = 4;
  wavedit::xf_mixtheloop();
  EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 0);
  EXPECT_FALSE(wavedit::S().backupblock);
  EXPECT_FALSE(wavedit::S().bufferspeicher[0]);
  EXPECT_FALSE(tevral::W1().wasveraendert);
}

TEST_F(ToolsTest, MixDropsTheCandidateListAndStoresASnapshot) {
  load(Samples(20, 3), 16);
  setLoop(tevral::W1().smplloop, 4, 12);
  // A nonzero value marks the end-candidate list as built for that loop end. The mix has to clear
  // it, because the list describes samples that no longer exist.
  wavedit::S().endwavebufferstart = 12;
  wavedit::xf_mixtheloop();
  EXPECT_EQ(wavedit::S().endwavebufferstart, 0);
  ASSERT_TRUE(wavedit::S().bufferspeicher[0]);
  // The snapshot shows 20 frames and the loop 4 to 12, the state before the mix, which leaves only
  // 8 frames. It must therefore be taken before the data is cut.
  EXPECT_EQ(values(*wavedit::S().bufferspeicher[0]), (LoopValues{20, 4, 12, 0, 0, 0}));
}

// ---------------------------------------------------------------- undo

TEST_F(ToolsTest, UndoBringsBackDataAndEveryLoop) {
  Samples in;
  for (int i = 0; i < 40; ++i) in.push_back((i * 977) % 2001 - 1000);
  load(in, 16);
  auto& w = tevral::W1();
  // The mix cuts the file to 20 frames, so the end of buffer A and all of B and C fall outside it.
  // Their old positions can come back only from the snapshot.
  setLoop(w.smplloop, 10, 30, 3, 2, 4);
  setLoop(w.abuffersmpl, 5, 25, 1);
  setLoop(w.bbuffersmpl, 20, 39);
  setLoop(w.cbuffersmpl, 33, 40, 2, 1, 30);
  w.smplloop.snaptonull = true;
  w.smplloop.fadeintype = true;
  const auto before = bytes();
  const LoopValues v0 = values(w.smplloop), va = values(w.abuffersmpl), vb = values(w.bbuffersmpl),
                   vc = values(w.cbuffersmpl);
  w.smplloop.snaptonull = false;  // snapping needs the zero-crossing search; not under test here
  wavedit::xf_mixtheloop();
  // Guards the test itself: had the mix changed nothing, the comparison after the undo would prove
  // nothing.
  ASSERT_NE(bytes(), before);
  wavedit::gainchange(-6.0);  // later processing is lost with the mixed data
  ASSERT_TRUE(wavedit::xf_undo());
  EXPECT_EQ(bytes(), before);
  EXPECT_EQ(values(w.smplloop), v0);
  EXPECT_EQ(values(w.abuffersmpl), va);
  EXPECT_EQ(values(w.bbuffersmpl), vb);
  EXPECT_EQ(values(w.cbuffersmpl), vc);
  // The fade-in curve is not brought back: it was quadratic before the mix and is linear after the
  // undo.
  EXPECT_FALSE(w.smplloop.fadeintype);
  EXPECT_FALSE(w.smplloop.snaptonull);
  EXPECT_EQ(wavedit::S().endwavebufferstart, 0);
  // Once per backup.
  EXPECT_FALSE(wavedit::xf_undo());
  EXPECT_EQ(bytes(), before);
}

TEST_F(ToolsTest, TwoMixesThenUndoGiveFirstDataAndSecondLoops) {
  Samples in;
  for (int i = 0; i < 64; ++i) in.push_back(i * 10 - 300);
  load(in, 16);
  auto& w = tevral::W1();
  setLoop(w.smplloop, 16, 48);
  const auto original = bytes();
  wavedit::xf_mixtheloop();  // loop 16..32, 32 frames
  const auto firstBackup = wavedit::S().backupblock;
  // The second loop is set on the 32 frames that the first mix left, and the second snapshot
  // records it.
  setLoop(w.smplloop, 20, 30);
  const LoopValues between = values(w.smplloop);
  wavedit::xf_mixtheloop();
  // The second mix keeps the existing backup, so that one undo leads back to the data before the
  // first mix.
  EXPECT_EQ(wavedit::S().backupblock, firstBackup);
  ASSERT_TRUE(wavedit::xf_undo());
  EXPECT_EQ(bytes(), original);
  // The snapshot's count (32) differs from the restored data's (64).
  EXPECT_EQ(values(w.smplloop), (LoopValues{64, between.start, between.end, 0, 0, 0}));
  // A mix after the undo takes a new backup.
  wavedit::xf_mixtheloop();
  ASSERT_TRUE(wavedit::S().backupblock);
  EXPECT_NE(wavedit::S().backupblock, firstBackup);
}

TEST_F(ToolsTest, UndoWithoutAMixChangesNothingAndSaysNothing) {
  load({1, 2, 3}, 16);
  setLoop(tevral::W1().smplloop, 1, 2);
  // Counted after the setup, so that only a message from xf_undo itself could change it.
  const size_t statusBefore = ed.status.size();
  EXPECT_FALSE(wavedit::xf_undo());
  EXPECT_EQ(ed.status.size(), statusBefore);
  EXPECT_TRUE(ed.questions.empty());
  EXPECT_EQ(samples(), (Samples{1, 2, 3}));
  EXPECT_EQ(values(tevral::W1().smplloop), (LoopValues{3, 1, 2, 0, 0, 0}));
}

}  // namespace
