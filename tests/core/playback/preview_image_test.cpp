/*
 * Compares the WAV images built for the three play modes with expected header fields and with
 * audio the fixture puts together section by section. An image is a 44 byte header, then an
 * optional fade-in block, the lead-in up to the loop start, and loop passes that each consist of
 * body and crossfade block. Images are read in pieces on demand, so the tests also cover chunk
 * borders, blocks that are too short, sample data that shrinks after building, and sizes beyond
 * the header's 32-bit fields.
 */
#include <gtest/gtest.h>

#include "playback_fixture.h"

namespace tevral::test {
namespace {

using ImageTest = PlaybackTest;

struct HeaderCase {
  const char* name;
  int64_t ch, rate, bits;
  // A 20-bit file is held in 24-bit samples, and the header must name the 24 bits actually stored.
  bool is20;
  uint32_t byteRate;
  uint16_t align;
};

TEST_F(ImageTest, HeaderFieldsFollowTheDocumentFormat) {
  const HeaderCase cases[] = {
      {"8-bit mono", 1, 22050, 8, false, 22050, 1},
      {"16-bit stereo", 2, 44100, 16, false, 176400, 4},
      {"24-bit stereo", 2, 48000, 24, false, 288000, 6},
      {"20-bit file held as 24", 2, 96000, 24, true, 576000, 6},
      {"four channels", 4, 8000, 16, false, 64000, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    doc(c.ch, c.rate, c.bits, 101);
    wavedit::S().is20bitfile = c.is20;
    // Cut 0 and loop end 101 make the image cover the whole document, so the data size is 101
    // frames times the block align.
    loop(0, 0, 10, 101, 0);
    auto img = BuildImageNoLoop();
    ASSERT_TRUE(img);
    const auto v = readAll(*img);
    ASSERT_EQ(int64_t(v.size()), img->size());
    EXPECT_EQ(std::string(v.begin(), v.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(v.begin() + 8, v.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(v, 16), 16u);
    EXPECT_EQ(le16(v, 20), 1u);
    EXPECT_EQ(le16(v, 22), uint16_t(c.ch));
    EXPECT_EQ(le32(v, 24), uint32_t(c.rate));
    EXPECT_EQ(le32(v, 28), c.byteRate);
    EXPECT_EQ(le16(v, 32), c.align);
    EXPECT_EQ(le16(v, 34), 24u * c.is20 + uint16_t(c.bits) * !c.is20);
    EXPECT_EQ(std::string(v.begin() + 36, v.begin() + 40), "data");
    // The RIFF size leaves out its own 8 byte chunk header; the data size leaves out all 44 header
    // bytes.
    EXPECT_EQ(le32(v, 4), uint32_t(v.size() - 8));
    EXPECT_EQ(le32(v, 40), uint32_t(v.size() - 44));
    EXPECT_EQ(int64_t(v.size() - 44), 101 * int64_t(c.align));
  }
}

TEST_F(ImageTest, NoLoopWorkedExample) {
  doc(2, 44100, 16, 60000);
  // A frame is 4 bytes: fade-in 500 frames are 2000 bytes, lead-in 8500 are 34000, loop body 36000
  // are 144000 and crossfade 4000 are 16000, together 196000.
  loop(1000, 1500, 10000, 50000, 4000);
  auto img = BuildImageNoLoop();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->audioBytes(), 196000);
  const auto v = readAll(*img);
  EXPECT_EQ(le32(v, 4), 196036u);
  EXPECT_EQ(le32(v, 40), 196000u);
  const auto& s = wavedit::S();
  std::vector<uint8_t> ref;
  add(ref, bytesOf(s.fadeinblock, 0, 2000));
  add(ref, bytesOf(s.dataalsmemoryblock, 6000, 34000));
  add(ref, bytesOf(s.dataalsmemoryblock, 40000, 144000));
  add(ref, bytesOf(s.xfadeblock, 0, 16000));
  EXPECT_EQ(audioOf(*img), ref);
}

struct LayoutCase {
  const char* name;
  // Positions in frames: cut, fade-in end, loop start, loop end and crossfade length.
  int64_t ch, bits, frames, cut, fe, ls, le, xf;
};

// Every layout is compared with the reference for all three modes.
TEST_F(ImageTest, ImagesMatchTheReferenceLayouts) {
  const LayoutCase cases[] = {
      {"general", 2, 16, 400, 10, 30, 100, 300, 40},
      {"no fade-in", 2, 16, 400, 10, 10, 100, 300, 40},
      {"cut and fade-in end at 0", 1, 24, 400, 0, 0, 100, 300, 40},
      {"no crossfade", 2, 24, 400, 10, 30, 100, 300, 0},
      {"crossfade covers the loop", 2, 16, 400, 10, 30, 100, 300, 200},
      {"no lead-in", 1, 16, 400, 10, 100, 100, 300, 40},
      {"no lead-in, no fade-in", 1, 16, 400, 100, 100, 100, 300, 40},
      {"loop end at the file end", 2, 16, 400, 0, 50, 100, 400, 20},
      {"8-bit mono, odd frames", 1, 8, 401, 3, 10, 100, 301, 17},
      {"six channels", 6, 24, 400, 5, 9, 100, 250, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    doc(c.ch, 1000, c.bits, c.frames);
    loop(c.cut, c.fe, c.ls, c.le, c.xf);

    auto once = BuildImageNoLoop();
    ASSERT_TRUE(once);
    EXPECT_EQ(audioOf(*once), refWithLoop(1));
    EXPECT_EQ(once->audioBytes(), bytes(c.le - c.cut));

    auto looped = BuildImageWithLoop(120);
    ASSERT_TRUE(looped);
    const int64_t pass = bytes(c.le - c.ls);
    // As many passes as fill 120 seconds, plus one, but at least 12. In the first case 480000
    // bytes over 800 bytes a pass give 600, so N is 601.
    const int64_t N = std::max<int64_t>(12, int64_t(120.0 * 1000 * c.ch * c.bits / 8 / double(pass)) + 1);
    EXPECT_EQ(looped->passCount(), N);
    EXPECT_EQ(audioOf(*looped), refWithLoop(N));

    // With the last argument false the image is one pass, without lead-in and without repetition.
    auto single = BuildImageLoopOnly(120, 0, false);
    ASSERT_TRUE(single);
    std::vector<uint8_t> ref;
    addPass(ref);
    EXPECT_EQ(audioOf(*single), ref);

    const auto v = readAll(*looped);
    EXPECT_EQ(le32(v, 4), uint32_t(v.size() - 8));
    EXPECT_EQ(le32(v, 40), uint32_t(v.size() - 44));
  }
}

// RIFF normally pads odd chunks to an even length; here neither the image nor its size field
// counts such a byte.
TEST_F(ImageTest, OddDataSizeGetsNoPadByte) {
  doc(1, 8000, 8, 401);
  loop(0, 0, 100, 401, 0);
  auto img = BuildImageNoLoop();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->size(), 44 + 401);
  EXPECT_EQ(le32(readAll(*img), 4), 401u + 36u);
}

TEST_F(ImageTest, RepetitionCountFollowsPlayTime) {
  // 8-bit mono at 100 Hz: a second is 100 bytes.
  doc(1, 100, 8, 5000);
  struct {
    // Frames equal bytes here. 12000 bytes over 1000 give 12 + 1 = 13; over 2000 they give only 7,
    // so the minimum of 12 applies.
    int64_t seconds, passFrames, N;
  } cases[] = {{120, 1000, 13}, {120, 2000, 12}, {120, 50, 241}, {121, 1000, 13}, {300, 1000, 31}};
  for (const auto& c : cases) EXPECT_EQ(RepetitionCount(c.seconds, c.passFrames), c.N) << c.passFrames;
  App().intMindestSekundenBeiPlay = 120;
  EXPECT_EQ(PlaySeconds(), 120);
  // Settings below 120 seconds are raised to 120.
  App().intMindestSekundenBeiPlay = 50;
  EXPECT_EQ(PlaySeconds(), 120);
  App().intMindestSekundenBeiPlay = 121;
  EXPECT_EQ(PlaySeconds(), 121);
}

TEST_F(ImageTest, LoopOnlyShortenedFirstPass) {
  // 16-bit stereo at 100 Hz: 400 bytes a second.
  doc(2, 100, 16, 3000);
  auto& s = wavedit::S();
  struct Case {
    // The body is the loop without its crossfade. Only a body longer than L seconds is shortened;
    // exactly 2 seconds stays whole.
    const char* name;
    int64_t bodyFrames, xf, L;
    bool shortened;
  } cases[] = {
      {"L = 0", 500, 20, 0, false},
      {"body 1.5 s", 150, 20, 2, false},
      {"body exactly 2 s", 200, 20, 2, false},
      {"body 5 s", 500, 20, 2, true},
      {"body 5 s, no crossfade", 500, 0, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loop(0, 0, 100, 100 + c.bodyFrames + c.xf, c.xf);
    auto img = BuildImageLoopOnly(120, c.L, true);
    ASSERT_TRUE(img);
    const int64_t A = bytes(c.bodyFrames), X = bytes(c.xf);
    // The shortened first pass is extra: N counts full passes only.
    const int64_t N = RepetitionCount(120, A + X);
    std::vector<uint8_t> ref;
    if (c.shortened) {
      // The last 800 bytes of the body, 2 seconds, so the first pass runs into the crossfade after
      // exactly L seconds.
      add(ref, bytesOf(s.dataalsmemoryblock, bytes(100) + A - 800, 800));
      add(ref, bytesOf(s.xfadeblock, 0, X));
    }
    for (int64_t k = 0; k < N; ++k) addPass(ref);
    EXPECT_EQ(audioOf(*img), ref);
  }
}

TEST_F(ImageTest, ChunkedReadsEqualOneRead) {
  doc(2, 1000, 24, 400);
  loop(7, 19, 100, 333, 45);
  auto img = BuildImageWithLoop(120);
  ASSERT_TRUE(img);
  const auto whole = readAll(*img);
  // Steps of 44 and 45 end at and just past the header, and 1399 is one byte more than a pass of
  // 233 frames of 6 bytes, so reads cross section borders at shifting places.
  for (int64_t step : {1, 7, 44, 45, 1399, 4096}) EXPECT_EQ(readAll(*img, step), whole) << step;
  uint8_t b[8];
  // A read is cut to what is left, and positions at the end or below 0 deliver nothing.
  EXPECT_EQ(img->read(img->size() - 3, b, 8), 3);
  EXPECT_EQ(img->read(img->size(), b, 8), 0);
  EXPECT_EQ(img->read(-1, b, 8), 0);
}

// Stale or short preview blocks and broken positions are read as far as they
// go, then as silence; no length is ever negative.
TEST_F(ImageTest, ShortBlocksAndBrokenPositionsStayInBounds) {
  doc(2, 1000, 16, 400);
  loop(10, 30, 100, 300, 40);
  fillBlocks(8, 20);  // far shorter than the 80 and 160 bytes called for
  auto img = BuildImageNoLoop();
  ASSERT_TRUE(img);
  EXPECT_EQ(audioOf(*img), refWithLoop(1));
  const auto a = audioOf(*img);
  EXPECT_EQ(a[79], 0);  // past the short fade-in block
  EXPECT_EQ(a.back(), 0);

  // Fade-in end beyond the loop start: the fade-in ends at the loop start.
  W1().smplloop.xacutfadeposition = 150;
  fillBlocks(bytes(150 - 10), bytes(40));
  img = BuildImageNoLoop();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->audioBytes(), bytes(300 - 10));
  const auto v = audioOf(*img);
  EXPECT_EQ(std::vector<uint8_t>(v.begin(), v.begin() + bytes(90)), bytesOf(wavedit::S().fadeinblock, 0, bytes(90)));

  // Crossfade longer than the loop: the crossfade covers the loop, no more.
  W1().smplloop.xfadelength = 500;
  img = BuildImageWithLoop(120);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->passBytes(), bytes(200));
}

TEST_F(ImageTest, SampleDataShrunkAfterBuildingReadsSilence) {
  doc(1, 1000, 16, 400);
  loop(0, 0, 100, 400, 0);
  auto img = BuildImageWithLoop(120);
  ASSERT_TRUE(img);
  // The image reads the sample block when asked and keeps no earlier copy, so bytes beyond the 10
  // left come out as 0.
  wavedit::S().dataalsmemoryblock->shrinkTo(10);
  const auto a = audioOf(*img);
  EXPECT_EQ(a[bytes(100) + 5], 0);
  EXPECT_EQ(a.back(), 0);
}

TEST_F(ImageTest, ImagesBeyondTheSizeFieldsAreRefused) {
  // The image reads on demand, so the positions alone can describe one.
  doc(2, 96000, 24, 1000);
  auto& l = W1().smplloop;
  l.xmaxsamplelength = 2'000'000'000;
  loop(0, 0, 800'000'000, 800'001'000, 0);  // 4.8 GB lead-in
  EXPECT_FALSE(BuildImageNoLoop());
  EXPECT_FALSE(BuildImageWithLoop(120));
  loop(0, 0, 0, 800'000'000, 0);  // one pass of 4.8 GB
  EXPECT_FALSE(BuildImageLoopOnly(120, 0, false));
  EXPECT_FALSE(BuildImageLoopOnly(120, 0, true));
  // 583,333,330 frames of 6 bytes are about 3.5 GB, which still fits the 32-bit fields once.
  loop(0, 0, 0, 700'000'000 / 6 * 5, 0);  // fits once, not 12 times
  EXPECT_TRUE(BuildImageLoopOnly(120, 0, false));
  EXPECT_FALSE(BuildImageLoopOnly(120, 0, true));
}

}  // namespace
}  // namespace tevral::test
