// The loop-settings snapshot: what a store keeps (and clamps), and what a
// restore brings back around data that kept or changed its length.

#include "core/dsp/loopmix_mix.h"
#include "core/dsp/snapshot_store.h"
#include "tools_support.h"

namespace {

using namespace toolstest;

struct Snapshot : ToolsTest {
  std::array<sampleLoop*, 4> live() {
    auto& w = tevral::W1();
    return {&w.smplloop, &w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl};
  }
  std::array<LoopValues, 4> liveValues() {
    std::array<LoopValues, 4> v{};
    for (size_t i = 0; i < 4; ++i) v[i] = values(*live()[i]);
    return v;
  }
  std::array<LoopValues, 4> stored() {
    std::array<LoopValues, 4> v{};
    for (size_t i = 0; i < 4; ++i) v[i] = values(*wavedit::S().bufferspeicher[i]);
    return v;
  }
  // A 100-frame document with four distinct loops.
  void fourLoops() {
    load(Samples(100, 0), 16);
    setLoop(*live()[0], 10, 50, 5, 2, 6);
    setLoop(*live()[1], 20, 90, 20, 0, 15);
    setLoop(*live()[2], 99, 100);
    setLoop(*live()[3], 0, 30);
  }
};

TEST_F(Snapshot, RestoreBeforeAnyStoreChangesNothing) {
  fourLoops();
  const auto before = liveValues();
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(liveValues(), before);
  // Three slots filled, the fourth empty: still nothing.
  wavedit::StoreAllBuffers();
  wavedit::S().bufferspeicher[3].reset();
  setLoop(*live()[0], 40, 60);
  const auto moved = liveValues();
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(liveValues(), moved);
}

TEST_F(Snapshot, StoreKeepsPositionsAndRestoreBringsThemBack) {
  fourLoops();
  const auto before = liveValues();
  wavedit::StoreAllBuffers();
  EXPECT_EQ(stored(), before);
  // Later edits of the live loops leave the snapshot alone.
  setLoop(*live()[0], 30, 40);
  setLoop(*live()[2], 5, 6);
  EXPECT_EQ(stored(), before);
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(liveValues(), before);
  // The same snapshot restores again, unchanged.
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(liveValues(), before);
  EXPECT_EQ(stored(), before);
}

TEST_F(Snapshot, SecondStoreReplacesEverySlot) {
  fourLoops();
  wavedit::StoreAllBuffers();
  const auto first = wavedit::S().bufferspeicher;
  wavedit::StoreAllBuffers();
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(wavedit::S().bufferspeicher[i], first[i]);
}

TEST_F(Snapshot, StoreClampsBuffersToTheCurrentFrameCount) {
  load(Samples(100, 0), 16);
  setLoop(*live()[1], 60, 90, 10, 5, 40);
  live()[0]->initWithFilelength(50);  // the current loop now believes in 50 frames
  live()[2]->initWithFilelength(0);   // a buffer that never held a file
  wavedit::StoreAllBuffers();
  const auto s = stored();
  EXPECT_EQ(s[0], (LoopValues{50, 0, 50, 0, 0, 0}));
  EXPECT_EQ(s[1], (LoopValues{50, 49, 50, 1, 40, 5}));
  EXPECT_EQ(s[2], (LoopValues{50, 0, 1, 0, 0, 0}));
}

TEST_F(Snapshot, StoreIgnoresOptionsAndKeepsPositionsExactly) {
  fourLoops();
  sampleLoop& cur = *live()[0];
  cur.snaptonull = cur.locklength = cur.cut_snaptoloopstart = cur.fadeinlocklength = true;
  cur.fadeintype = true;
  const LoopValues v = values(cur);
  ed.values["BevelButton3"] = true;
  wavedit::StoreAllBuffers();
  const sampleLoop& e = *wavedit::S().bufferspeicher[0];
  EXPECT_EQ(values(e), v);
  EXPECT_FALSE(e.snaptonull || e.locklength || e.cut_snaptoloopstart || e.fadeinlocklength || e.fadeintype);
  EXPECT_TRUE(cur.snaptonull && cur.locklength && cur.fadeintype);
  EXPECT_FALSE(ed.values["BevelButton3"]);
  // The restore turns the options off, except the fade-in lock, which carries
  // the fade-in end along with the replayed cut: min(6 + 2, loop start 10).
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(values(cur), (LoopValues{v.frames, v.start, v.end, v.fade, 8, v.cut}));
  EXPECT_FALSE(cur.snaptonull || cur.locklength || cur.fadeintype);
  cur.fadeinlocklength = false;
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(values(cur), v);
}

TEST_F(Snapshot, StoreStopsPlaybackAndFlagsPreviewsOnlyWithTheRealtimeView) {
  load(Samples(100, 0), 16);
  int stops = 0;
  tevral::W1().hooks.play_stop = [&] { ++stops; };
  tevral::W1().isplaying = true;
  tevral::W1().somethingchanged = false;
  wavedit::StoreAllBuffers();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(tevral::W1().somethingchanged);
  wavedit::S().displayxfade = true;
  wavedit::StoreAllBuffers();
  EXPECT_TRUE(tevral::W1().somethingchanged);
}

TEST_F(Snapshot, RestoreUsesEachSlotsOwnCountWhenSlotZeroMatches) {
  fourLoops();
  wavedit::StoreAllBuffers();
  wavedit::S().bufferspeicher[2]->initWithFilelength(70);
  wavedit::S().bufferspeicher[2]->loopstart(60);
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(live()[2]->datasamples(), 70);
  EXPECT_EQ(live()[2]->loopstart(), 60);
  EXPECT_EQ(live()[0]->datasamples(), 100);
}

TEST_F(Snapshot, RestoreAfterTheDataChangedLengthClampsToTheData) {
  fourLoops();
  wavedit::StoreAllBuffers();
  wavedit::S().dataalsmemoryblock->shrinkTo(2 * 40);
  wavedit::ReStoreAllBuffers();
  const auto v = liveValues();
  EXPECT_EQ(v[0], (LoopValues{40, 10, 40, 5, 6, 2}));
  EXPECT_EQ(v[1], (LoopValues{40, 20, 40, 20, 15, 0}));
  EXPECT_EQ(v[2], (LoopValues{40, 39, 40, 0, 0, 0}));
  EXPECT_EQ(v[3], (LoopValues{40, 0, 30, 0, 0, 0}));
}

// The reload protocol: store, replace the data, restore when the count matches.
TEST_F(Snapshot, ReloadOfTheSameLengthKeepsAllFourLoops) {
  fourLoops();
  const auto before = liveValues();
  wavedit::StoreAllBuffers();
  load(Samples(100, 9), 16);  // a reload resets every loop
  ASSERT_NE(liveValues(), before);
  ASSERT_EQ(wavedit::S().bufferspeicher[0]->datasamples(), 100);
  wavedit::ReStoreAllBuffers();
  EXPECT_EQ(liveValues(), before);
}

// Around the length-changing operations: the mix cuts the data, the undo
// restores it and with it all four loops; conversions keep the frame count.
TEST_F(Snapshot, LoopMixAndUndoKeepBuffersAbc) {
  fourLoops();
  wavedit::S().xalooptype = 1;
  const auto before = liveValues();
  wavedit::xf_mixtheloop();  // loop 10..50: data cut to 30 frames
  EXPECT_EQ(live()[0]->datasamples(), 30);
  for (size_t i = 1; i < 4; ++i) EXPECT_LE(live()[i]->loopend(), 30);
  EXPECT_EQ(stored(), before);
  ASSERT_TRUE(wavedit::xf_undo());
  EXPECT_EQ(liveValues(), before);
}

TEST_F(Snapshot, ConversionsLeaveLoopsAndSnapshotAlone) {
  Samples in(200, 256);
  load(in, 24, 2);
  wavedit::S().xalooptype = 1;  // a crossfade curve, so the re-render keeps the length
  setLoop(*live()[0], 10, 50, 5, 2, 6);
  setLoop(*live()[3], 3, 99);
  wavedit::StoreAllBuffers();
  const auto before = liveValues();
  const auto snap = stored();
  wavedit::Convert24to16Bit();
  wavedit::ConvertStereoToMono();
  EXPECT_EQ(liveValues(), before);
  EXPECT_EQ(stored(), snap);
}

}  // namespace
