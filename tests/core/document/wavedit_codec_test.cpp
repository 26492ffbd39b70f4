/*
 * Checks the byte level under the wave document: decoding and encoding samples, converting between
 * frames and bytes, allocating blocks, and marking rendered fades as outdated. All of it works on
 * one shared state reached through S(), so the fixture resets that state before and after each
 * test. A test sets depth and channels, has a block allocated, fills it through the raw pointer
 * kept beside it, and then calls the functions, which take byte offsets. Block and pointer are
 * separate fields, and several tests check that they change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/document/wavedit.h"

namespace {

using namespace wavedit;

struct WaveditTest : ::testing::Test {
  void SetUp() override { ResetModuleForTests(); }
  void TearDown() override { ResetModuleForTests(); }

  // A data block holding exactly these bytes, at the given format.
  void loadBytes(std::vector<uint8_t> bytes, int64_t depth, int64_t channels = 1) {
    S().BitDepth = depth;
    S().Channels = channels;
    // The allocator replaces the block and its pointer, so the pointer may be read only after this
    // call. The size is exact, leaving no spare byte behind the data.
    dataalsmemoryblockNewMemoryblock(int64_t(bytes.size()));
    std::memcpy(S().dataalsmemoryblock_ptr, bytes.data(), bytes.size());
  }
  // Copies the block out so that it can be compared as a whole. A block must be present, since its
  // size is read without a check.
  std::vector<uint8_t> dataBytes() const {
    const uint8_t* p = S().dataalsmemoryblock_ptr;
    return {p, p + S().dataalsmemoryblock->size()};
  }
};

TEST_F(WaveditTest, ProgramStartIsAllZeroAndAbsent) {
  const State& s = S();
  EXPECT_EQ(s.Channels, 0);
  EXPECT_EQ(s.zoomheight, 0.0);
  EXPECT_EQ(s.bufferzoomsize, 0);
  EXPECT_EQ(s.RootKey, 0);
  EXPECT_FALSE(s.dataalsmemoryblock);
  EXPECT_EQ(s.dataalsmemoryblock_ptr, nullptr);
  EXPECT_FALSE(s.welle);
  EXPECT_TRUE(s.endwavebuffer.empty());
  for (const auto& slot : s.bufferspeicher) EXPECT_FALSE(slot);
}

struct ReadCase {
  int64_t depth;
  std::vector<uint8_t> bytes;
  int64_t value;
};

TEST_F(WaveditTest, ReadersDecodeEveryDepth) {
  // 8-bit samples are stored with an offset of 128, so 0x80 is silence. 16 and 24 bits are signed
  // with the low byte first: 0x00, 0x80 is 0x8000, which reads as -32768.
  const ReadCase cases[] = {
      {8, {0x00}, -128},          {8, {0x80}, 0},           {8, {0xFF}, 127},
      {16, {0x00, 0x80}, -32768}, {16, {0xFF, 0x7F}, 32767}, {16, {0xFF, 0xFF}, -1},
      {24, {0x00, 0x00, 0x80}, -8388608}, {24, {0xFF, 0xFF, 0x7F}, 8388607},
      {24, {0xFF, 0xFF, 0xFF}, -1},       {24, {0x00, 0x00, 0x00}, 0},
      {32, {0x12, 0x34, 0x56, 0x78}, 0},  // unknown depth: nothing is decoded
  };
  for (const ReadCase& c : cases) {
    loadBytes(c.bytes, c.depth);
    EXPECT_EQ(datamemorybl_read(0), c.value) << "depth " << c.depth;
  }
}

struct WriteCase {
  int64_t depth;
  int64_t value;
  std::vector<uint8_t> bytes;
};

TEST_F(WaveditTest, WritersStoreLowBitsWithoutClamping) {
  // Values out of range wrap instead of stopping at the limit. At 8 bits 128 becomes 128 + 128 =
  // 256, whose low byte is 0x00, and -129 becomes -1, stored as 0xFF. At 24 bits 8388608 gives the
  // same bytes as -8388608.
  const WriteCase cases[] = {
      {8, -128, {0x00}},  {8, 127, {0xFF}},         {8, 128, {0x00}},
      {8, -129, {0xFF}},  {16, 32768, {0x00, 0x80}}, {16, -1, {0xFF, 0xFF}},
      {24, 0, {0, 0, 0}}, {24, -1, {0xFF, 0xFF, 0xFF}}, {24, -8388608, {0x00, 0x00, 0x80}},
      {24, 8388608, {0x00, 0x00, 0x80}},
  };
  for (const WriteCase& c : cases) {
    // The filler differs from every expected byte, so a byte the writer leaves out shows up.
    loadBytes(std::vector<uint8_t>(c.bytes.size(), 0x5A), c.depth);
    datamemorybl_write(0, c.value);
    EXPECT_EQ(dataBytes(), c.bytes) << "depth " << c.depth << " value " << c.value;
  }
}

TEST_F(WaveditTest, UnknownDepthWritesNothingButFastReadersStillDecode) {
  loadBytes({0x01, 0x02, 0x80, 0x04}, 32);
  datamemorybl_write(0, 12345);
  EXPECT_EQ(dataBytes(), (std::vector<uint8_t>{0x01, 0x02, 0x80, 0x04}));
  EXPECT_EQ(datamemorybl_read(0), 0);
  // The fast reader ignores the depth and always takes three bytes, low byte first. 0x01, 0x02,
  // 0x80 make 0x800201, whose top bit is set, so 2 to the power of 24 is subtracted and the result
  // is -8388095.
  EXPECT_EQ(mdata24bitRead(0), 0x800201 - 16777216);
}

TEST_F(WaveditTest, EveryTwentyFourBitReaderAgreesOnEveryBlockAtOddOffsets) {
  S().BitDepth = 24;
  S().Channels = 1;
  // The leading byte moves the samples off any alignment. Offset 1 holds 00 00 80, the lowest
  // 24-bit value, and offset 4 holds FF FF 7F, the highest, ending on the last byte of the block.
  const std::vector<uint8_t> bytes{0x11, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F};
  dataalsmemoryblockNewMemoryblock(7);
  xfadeblockNewMemoryblock(7);
  FadeInBlockNewMemoryBlock(7);
  bufferalsmemoryblockAsNewMemoryblock(7);
  // The pointers are collected after all four allocations, as each allocation sets its own anew.
  for (uint8_t* p : {S().dataalsmemoryblock_ptr, S().xfadeblock_ptr, S().fadeinblock_ptr,
                     S().bufferalsmemoryblock_ptr})
    std::memcpy(p, bytes.data(), bytes.size());
  for (int64_t off : {1, 4}) {
    const int64_t want = off == 1 ? -8388608 : 8388607;
    EXPECT_EQ(datamemorybl_read(off), want);
    EXPECT_EQ(mdata24bitRead(off), want);
    EXPECT_EQ(datamemorybl_read24(off), want);
    EXPECT_EQ(xfadememorybl_read(off), want);
    EXPECT_EQ(xfadememorybl_read24(off), want);
    EXPECT_EQ(fadeinmembl_read(off), want);
    EXPECT_EQ(fadeinmembl_read24(off), want);
    EXPECT_EQ(bufdata24bitread(off), want);
  }
  bufdata24bitwrite(1, -2);
  EXPECT_EQ(bufdata24bitread(1), -2);
  xfadememorybl_write(4, 77);
  EXPECT_EQ(xfadememorybl_read(4), 77);
}

// A frame of 24-bit stereo has 6 bytes, and incomplete frames are cut toward zero: 11 bytes give 1
// frame, -1 gives 0 and -7 gives -1. Rounding down would give -1 and -2 for the negative ones.
TEST_F(WaveditTest, FrameByteConversion) {
  S().Channels = 2;
  S().BitDepth = 24;
  EXPECT_EQ(ByteToSamples(11), 1);
  EXPECT_EQ(ByteToSamples(12), 2);
  EXPECT_EQ(ByteToSamples(-1), 0);
  EXPECT_EQ(ByteToSamples(-7), -1);
  EXPECT_EQ(SamplesToByte(3), 18);
  S().Channels = 2;
  S().BitDepth = 16;
  EXPECT_EQ(ByteToSamples(10), 2);  // 10 bytes of 16-bit stereo: 2 whole frames
  EXPECT_EQ(ByteToSamples(int64_t(2147483647)), 536870911);
  // The way back does not restore the 2147483647 bytes from above: the 3 bytes of the incomplete
  // last frame are gone.
  EXPECT_EQ(SamplesToByte(536870911), 2147483644);
}

// Zero channels or zero bits make a frame of no bytes. The conversions have to answer 0 there
// instead of dividing by it.
TEST_F(WaveditTest, ConversionsGiveZeroWithoutAFrameSize) {
  const std::pair<int64_t, int64_t> formats[] = {{0, 0}, {2, 0}, {0, 16}};
  for (auto [ch, bits] : formats) {
    S().Channels = ch;
    S().BitDepth = bits;
    for (int64_t v : {int64_t(0), int64_t(1), int64_t(-5), int64_t(1) << 40}) {
      EXPECT_EQ(ByteToSamples(v), 0);
      EXPECT_EQ(SamplesToByte(v), 0);
    }
  }
}

TEST_F(WaveditTest, AllocatorsSetBlockAndPointerTogether) {
  using Alloc = void (*)(int64_t);
  // Ties an allocator to the two state fields it must set, through pointers to members, so that
  // one loop can check all four.
  struct Row {
    Alloc alloc;
    Block State::*block;
    uint8_t* State::*ptr;
  };
  const Row rows[] = {
      {dataalsmemoryblockNewMemoryblock, &State::dataalsmemoryblock, &State::dataalsmemoryblock_ptr},
      {xfadeblockNewMemoryblock, &State::xfadeblock, &State::xfadeblock_ptr},
      {FadeInBlockNewMemoryBlock, &State::fadeinblock, &State::fadeinblock_ptr},
      {bufferalsmemoryblockAsNewMemoryblock, &State::bufferalsmemoryblock,
       &State::bufferalsmemoryblock_ptr},
  };
  for (const Row& r : rows) {
    r.alloc(5);
    const Block& b = S().*r.block;
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), 5);
    EXPECT_EQ(S().*r.ptr, b->data());
    for (int i = 0; i < 5; ++i) EXPECT_EQ((S().*r.ptr)[i], 0);
    // A request for zero bytes must also clear the pointer, or it would still point into the block
    // that was just replaced.
    r.alloc(0);
    EXPECT_EQ(blockSize(S().*r.block), 0);
    EXPECT_EQ(S().*r.ptr, nullptr);
  }
}

TEST_F(WaveditTest, AllocatorThatGetsNoStorageLeavesBlockAbsent) {
  // A block is in place first, so the failing request also shows that the old block and its
  // pointer are dropped and not kept.
  dataalsmemoryblockNewMemoryblock(16);
  // Far beyond any address space: the request fails without throwing.
  dataalsmemoryblockNewMemoryblock(int64_t(1) << 62);
  EXPECT_FALSE(S().dataalsmemoryblock);
  EXPECT_EQ(S().dataalsmemoryblock_ptr, nullptr);
  dataalsmemoryblockNewMemoryblock(-3);
  EXPECT_FALSE(S().dataalsmemoryblock);
  EXPECT_EQ(S().dataalsmemoryblock_ptr, nullptr);
}

TEST_F(WaveditTest, ShrinkInPlaceKeepsTheAddress) {
  dataalsmemoryblockNewMemoryblock(12);
  uint8_t* before = S().dataalsmemoryblock_ptr;
  // Shrinking must not move the bytes, because the raw pointer in the state is not set again.
  S().dataalsmemoryblock->shrinkTo(6);
  EXPECT_EQ(S().dataalsmemoryblock->size(), 6);
  EXPECT_EQ(S().dataalsmemoryblock->data(), before);
  // A larger size is ignored: the block stays at 6 bytes, although it began with 12.
  S().dataalsmemoryblock->shrinkTo(100);
  EXPECT_EQ(S().dataalsmemoryblock->size(), 6);
}

TEST_F(WaveditTest, InvalidationZeroesPositionsButKeepsCurves) {
  State& s = S();
  // The values are all nonzero, and the curve flag is true, so a reset field can be told from an
  // untouched one.
  s.intOldCrossfadeLength = 10;
  s.intOldCrossfadeStart = 20;
  s.intOldCrossfadeEnd = 30;
  s.infOldCrossfadeLoopType = 4;
  s.intOldFadeIncutposition = 5;
  s.intOldFadeIncutfadeposition = 9;
  s.boolOldFadeCutTypeLinOrLog = true;
  dataalsmemoryblockNewMemoryblock(0);
  xfadeblockNewMemoryblock(8);
  uint8_t* xf = s.xfadeblock_ptr;

  xf_SetCrossfadeToRedraw();
  EXPECT_EQ(s.intOldCrossfadeLength, 0);
  EXPECT_EQ(s.intOldCrossfadeStart, 0);
  EXPECT_EQ(s.intOldCrossfadeEnd, 0);
  // Only the remembered positions are cleared. The curve type stays, so code that looks at it
  // after an invalidation still finds the last one.
  EXPECT_EQ(s.infOldCrossfadeLoopType, 4);
  EXPECT_EQ(s.intOldFadeIncutposition, 5);  // the fade-in cache is the other routine's

  fadein_SetFadeInToRedraw();
  fadein_SetFadeInToRedraw();  // twice is the same as once
  EXPECT_EQ(s.intOldFadeIncutposition, 0);
  EXPECT_EQ(s.intOldFadeIncutfadeposition, 0);
  EXPECT_TRUE(s.boolOldFadeCutTypeLinOrLog);
  // Neither touches a block.
  EXPECT_EQ(s.xfadeblock_ptr, xf);
  EXPECT_EQ(blockSize(s.xfadeblock), 8);
}

}  // namespace
