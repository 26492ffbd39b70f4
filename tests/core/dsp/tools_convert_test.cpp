// 24-to-16-bit and stereo-to-mono conversions, and the resynchronisation of
// the loop models after the data changed length.

#include "core/dsp/loopmix_mix.h"
#include "tools_support.h"

namespace {

using namespace toolstest;

TEST_F(ToolsTest, TwentyFourToSixteenDividesTowardZero) {
  // The inputs straddle each step: 255 / 256 and -255 / 256 both give 0, while -257 / 256 gives
  // -1. An arithmetic shift would round down instead and turn -255 into -1 and -257 into -2.
  load({0x7FFFFF, 256, 255, 0, -1, -255, -256, -257, -0x800000}, 24);
  wavedit::Convert24to16Bit();
  EXPECT_EQ(wavedit::S().BitDepth, 16);
  EXPECT_EQ(samples(), (Samples{32767, 1, 0, 0, 0, 0, -1, -1, -32768}));
  EXPECT_EQ(ed.status.front(), "Converting 24 bit audio to 16 bit ...");
  EXPECT_TRUE(wavedit::S().convertiondone);
}

TEST_F(ToolsTest, TwentyFourToSixteenDropsAPartialSample) {
  // Each pass puts 0, 1 or 2 stray bytes after two whole 3-byte samples. Only whole samples are
  // converted, so the result stays at 2 x 2 = 4 bytes.
  for (int extra : {0, 1, 2}) {
    auto b = encode({10 * 256, -20 * 256}, 3);
    for (int i = 0; i < extra; ++i) b.push_back(0x55);
    loadBytes(b, 24, 1);
    wavedit::Convert24to16Bit();
    EXPECT_EQ(bytes().size(), 4u) << extra;
    EXPECT_EQ(samples(), (Samples{10, -20}));
  }
  loadBytes({1, 2}, 24, 1);
  wavedit::Convert24to16Bit();
  EXPECT_TRUE(bytes().empty());
}

// Input and expected output are stored bytes, not levels, so 8-bit values are unsigned with
// silence at 128.
struct MonoCase {
  int64_t depth;
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
};

TEST_F(ToolsTest, StereoToMonoAveragesTowardZero) {
  // Pairs are averaged as signed levels and cut toward zero: -3 and 0 give -1. In the 8-bit row,
  // bytes 255 and 0 are levels 127 and -128, whose average becomes 0, stored as 128; averaging the
  // raw bytes would give 127.
  const MonoCase cases[] = {
      {16, encode({1, 0, -1, 0, -3, 0, 32767, -32768, 32767, 32767, -32768, -32768}, 2),
       encode({0, 0, -1, 0, 32767, -32768}, 2)},
      {8, {128, 128, 129, 128, 255, 0, 0, 0, 255, 255}, {128, 128, 128, 0, 255}},
      {24, encode({8388607, 8388607, -8388608, 8388607, -5, 2}, 3), encode({8388607, 0, -1}, 3)},
  };
  for (const auto& c : cases) {
    loadBytes(c.in, c.depth, 2, 22050);
    wavedit::ConvertStereoToMono();
    EXPECT_EQ(bytes(), c.out) << c.depth;
    const auto& s = wavedit::S();
    // The format fields must shrink with the data: 16-bit mono at 22050 Hz means 2 bytes a frame
    // and 44100 bytes a second.
    EXPECT_EQ(s.Channels, 1);
    EXPECT_EQ(s.BlockAlign, c.depth / 8);
    EXPECT_EQ(s.BytesPerSecond, c.depth / 8 * 22050);
  }
}

TEST_F(ToolsTest, StereoToMonoDropsAPartialFrameOnly) {
  auto b = encode({10, 20, 30, 40}, 2);
  // Three extra bytes hold a whole 16-bit sample but not a 4-byte frame, so they must not yield a
  // third mono value.
  b.insert(b.end(), {7, 7, 7});
  loadBytes(b, 16, 2);
  wavedit::ConvertStereoToMono();
  EXPECT_EQ(samples(), (Samples{15, 35}));
  EXPECT_EQ(bytes().size(), 4u);
}

TEST_F(ToolsTest, StereoToMonoSetsTheChannelToggles) {
  load({1, 2, 3, 4}, 16, 2);
  auto& s = wavedit::S();
  // Every toggle, in the state and on the buttons, starts opposite to its expected value, so each
  // check fails unless the conversion writes it.
  s.displayLeft = false;
  s.displayRight = true;
  s.displayStereo = true;
  ed.values["btnrechts"] = true;
  ed.values["btnlinks"] = false;
  ed.values["btnstereo"] = true;
  wavedit::ConvertStereoToMono();
  EXPECT_TRUE(s.displayLeft);
  EXPECT_FALSE(s.displayRight);
  EXPECT_FALSE(s.displayStereo);
  EXPECT_FALSE(ed.values["btnrechts"]);
  EXPECT_TRUE(ed.values["btnlinks"]);
  EXPECT_FALSE(ed.values["btnstereo"]);
}

TEST_F(ToolsTest, BothConversionsMakeSixteenBitMonoWithTheSameFramesAndLoop) {
  Samples in;
  for (int i = 0; i < 40; ++i) in.insert(in.end(), {i * 1000, -i * 1000 + 512});
  load(in, 24, 2, 44100);
  wavedit::S().is20bitfile = true;
  wavedit::S().xalooptype = 1;  // linear crossfade
  setLoop(tevral::W1().smplloop, 10, 30, 4, 2, 5);
  const LoopValues before = values(tevral::W1().smplloop);
  wavedit::Convert24to16Bit();
  wavedit::ConvertStereoToMono();
  const auto& s = wavedit::S();
  EXPECT_EQ(s.BitDepth, 16);
  EXPECT_EQ(s.Channels, 1);
  EXPECT_EQ(s.BlockAlign, 2);
  EXPECT_EQ(s.BytesPerSecond, 2 * 44100);
  EXPECT_TRUE(s.is20bitfile);
  // The frame count comes from bytes and format together: 240 bytes before and 80 after both
  // describe 40 frames, which is why the loop positions can stay.
  EXPECT_EQ(wavedit::ByteToSamples(wavedit::blockSize(s.dataalsmemoryblock)), 40);
  EXPECT_EQ(values(tevral::W1().smplloop), before);
  // The crossfade was rendered anew at once from the converted data.
  EXPECT_EQ(wavedit::blockSize(s.xfadeblock), 4 * 2);
  EXPECT_TRUE(tevral::W1().wasveraendert);
}

TEST_F(ToolsTest, ConversionsDropTheCandidateListAndPreviews) {
  load({1, 2, 3, 4}, 24, 2);
  wavedit::S().endwavebufferstart = 9;
  wavedit::bufferalsmemoryblockAsNewMemoryblock(16);
  wavedit::Convert24to16Bit();
  EXPECT_EQ(wavedit::S().endwavebufferstart, 0);
  EXPECT_EQ(wavedit::blockSize(wavedit::S().bufferalsmemoryblock), 0);
  // The data is still stereo, now at 16 bits, so the second conversion applies and has to reset
  // the start once more.
  wavedit::S().endwavebufferstart = 9;
  wavedit::ConvertStereoToMono();
  EXPECT_EQ(wavedit::S().endwavebufferstart, 0);
}

TEST_F(ToolsTest, ConversionsThatDoNotApplyChangeNothingAtAll) {
  // 16 bits rules out the first conversion and three channels the second; the later mono load is
  // refused for its single channel.
  load({1, 2, 3, 4, 5, 6}, 16, 3);
  const auto b = bytes();
  wavedit::Convert24to16Bit();
  wavedit::ConvertStereoToMono();
  load({1, 2}, 16, 1);
  wavedit::ConvertStereoToMono();
  EXPECT_TRUE(ed.status.empty());
  EXPECT_FALSE(tevral::W1().wasveraendert);
  EXPECT_FALSE(wavedit::S().convertiondone);
}

TEST_F(ToolsTest, ConversionStopsPlaybackOnlyForACursorPastZero) {
  int stops = 0;
  tevral::W1().hooks.play_stop = [&] { ++stops; };
  load({1, 2, 3, 4}, 24, 2);
  tevral::W1().smplloop.xazeitcursor = 0;
  wavedit::Convert24to16Bit();
  // The first conversion left 16-bit stereo, so this one really runs, now with the other cursor
  // value that must not stop playback.
  tevral::W1().smplloop.xazeitcursor = -1;
  wavedit::ConvertStereoToMono();
  EXPECT_EQ(stops, 0);
}

// A conversion after a loop mix: undo reports nothing to undo instead of
// putting 24-bit stereo bytes under 16-bit mono fields, and drops the backup.
TEST_F(ToolsTest, UndoAfterAConversionHasNothingToUndo) {
  for (int which = 0; which < 2; ++which) {
    Samples in;
    for (int i = 0; i < 32; ++i) in.insert(in.end(), {i * 300, -i * 300});
    load(in, 24, 2);
    setLoop(tevral::W1().smplloop, 8, 24);
    wavedit::xf_mixtheloop();
    ASSERT_TRUE(wavedit::S().backupblock);
    if (which == 0) wavedit::Convert24to16Bit();
    else wavedit::ConvertStereoToMono();
    // Taken after the conversion, so the comparison shows that the refused undo left the converted
    // bytes in place.
    const auto b = bytes();
    EXPECT_FALSE(wavedit::xf_undo());
    EXPECT_EQ(ed.lastStatus(), wavedit::kNothingToUndoText);
    EXPECT_EQ(bytes(), b);
    EXPECT_FALSE(wavedit::S().backupblock);
  }
}

// ---------------------------------------------------------------- xf_do

TEST_F(ToolsTest, ResyncGivesBuffersTheNewCountAndTheCurrentEnd) {
  load(Samples(100, 0), 16);
  auto& w = tevral::W1();
  setLoop(w.smplloop, 20, 40);
  setLoop(w.abuffersmpl, 10, 90, 5);
  setLoop(w.bbuffersmpl, 60, 70);  // starts beyond the new data end
  setLoop(w.cbuffersmpl, 45, 48);  // starts at or after the current loop's end
  // The size is in bytes: 2 * 50 leaves 50 mono frames while the loop models still count 100, the
  // mismatch that xf_do resolves.
  wavedit::S().dataalsmemoryblock->shrinkTo(2 * 50);
  wavedit::xf_do();
  EXPECT_EQ(values(w.smplloop), (LoopValues{50, 20, 40, 0, 0, 0}));
  EXPECT_EQ(values(w.abuffersmpl), (LoopValues{50, 10, 40, 0, 0, 0}));
  EXPECT_EQ(values(w.bbuffersmpl), (LoopValues{50, 49, 50, 0, 0, 0}));
  // An end of 40 would lie before the start at 45, so the loop shrinks to one frame and ends at 45
  // + 1 = 46.
  EXPECT_EQ(values(w.cbuffersmpl), (LoopValues{50, 45, 46, 0, 0, 0}));
  EXPECT_TRUE(w.wasveraendert);
  EXPECT_FALSE(wavedit::S().bufferalsmemoryblock);
  EXPECT_EQ(redraws, 1);
}

TEST_F(ToolsTest, ResyncOfAnEmptyBlockEmptiesEveryLoop) {
  load(Samples(10, 0), 16);
  setLoop(tevral::W1().smplloop, 2, 8);
  wavedit::S().dataalsmemoryblock->shrinkTo(1);  // less than a frame
  wavedit::xf_do();
  // With 0 frames there is no room even for the one-frame minimum, so the end must be 0 too.
  for (const sampleLoop* l : {&tevral::W1().smplloop, &tevral::W1().abuffersmpl}) {
    EXPECT_EQ(l->datasamples(), 0);
    EXPECT_EQ(l->loopstart(), 0);
    EXPECT_EQ(l->loopend(), 0);
    EXPECT_EQ(l->fadelength(), 0);
  }
}

}  // namespace
