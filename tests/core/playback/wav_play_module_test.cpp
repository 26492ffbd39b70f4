/*
 * Plays images and WAV files through the module's static calls and reads the effect back from the
 * fixture's output and from the state that S() returns. The output counts stops and holds the
 * image now playing, and a clock moved by hand decides whether a sound has ended, so no test has
 * to wait. The module holds one current sound, which a new play call stops first, even when the
 * new one then fails.
 */
#include <gtest/gtest.h>

#include "playback_fixture.h"
#include "wav_fixture.h"

namespace tevral::test {
namespace {

using ModuleTest = PlaybackTest;

// 1000 mono frames of 16 bits are 2000 bytes, and at 1000 frames a second they last exactly one
// second, or 1e6 clock units in the tests below.
std::shared_ptr<const PreviewImage> smallImage() {
  auto img = std::make_shared<PreviewImage>(PcmFormat{1, 1000, 16});
  wavedit::Block b = wavedit::ByteBlock::create(2000);  // one second
  img->append(blockSource(b), 0, 2000);
  img->finish();
  return img;
}

TEST_F(ModuleTest, StopWithoutSoundDoesNothing) {
  wavPlayModule::StopASound();
  wavPlayModule::StopASound();
  EXPECT_EQ(out->stops, 0);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
}

TEST_F(ModuleTest, OneSoundAtATime) {
  auto a = smallImage(), b = smallImage();
  wavPlayModule::PlayAMemoryBlock(a);
  EXPECT_TRUE(wavPlayModule::ModuleIsPlaying());
  // Half of the one second has passed, so the first sound is still running and the second call has
  // to stop it.
  clock->advance(0.5e6);
  wavPlayModule::PlayAMemoryBlock(b);
  EXPECT_EQ(out->stops, 1);
  EXPECT_EQ(out->current, b);
  EXPECT_EQ(out->startedAt, clock->now);
  EXPECT_EQ(wavPlayModule::S().NSSoundPointerInstanz, b);
}

TEST_F(ModuleTest, SoundThatEndedStaysCurrentUntilDropped) {
  wavPlayModule::PlayAMemoryBlock(smallImage());
  clock->advance(1e6);
  // Playing is a matter of elapsed time, but the pointer outlives the sound until StopASound
  // clears it.
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  EXPECT_TRUE(wavPlayModule::S().NSSoundPointerInstanz);
  wavPlayModule::StopASound();
  EXPECT_FALSE(wavPlayModule::S().NSSoundPointerInstanz);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
}

TEST_F(ModuleTest, UnplayableImagesPlayNothing) {
  wavPlayModule::PlayAMemoryBlock(smallImage());
  wavPlayModule::PlayAMemoryBlock(nullptr);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  EXPECT_EQ(out->stops, 1);  // the previous sound was stopped all the same
  auto empty = std::make_shared<PreviewImage>(PcmFormat{1, 1000, 16});
  empty->finish();
  wavPlayModule::PlayAMemoryBlock(empty);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  out->refuse = true;
  wavPlayModule::PlayAMemoryBlock(smallImage());
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  EXPECT_FALSE(wavPlayModule::S().NSSoundPointerInstanz);
}

TEST_F(ModuleTest, FilePlayReadsTheFileAudio) {
  // A frame is 2 channels of 3 bytes, so 6 * 500 bytes are 500 whole frames.
  const Bytes samples = patternBytes(6 * 500);
  TempWav f(simpleWav(2, 48000, 24, samples, {{"junk", patternBytes(7, 3), {}, true, 0}}));
  wavPlayModule::PlayASoundFile(f.path());
  ASSERT_TRUE(wavPlayModule::ModuleIsPlaying());
  const auto v = readAll(*out->current);
  EXPECT_EQ(le16(v, 22), 2u);
  EXPECT_EQ(le32(v, 24), 48000u);
  EXPECT_EQ(le16(v, 34), 24u);
  EXPECT_EQ(std::vector<uint8_t>(v.begin() + 44, v.end()), samples);
}

// The 101 bytes present end in half a 16-bit frame, so 100 play although the header claims
// 1,000,000; 20-bit samples fill 3 bytes and play as 24-bit.
TEST_F(ModuleTest, FilePlayIsBoundedByTheRealFileSize) {
  struct Case {
    const char* name;
    Bytes file;
    int64_t audio;  // -1: nothing plays
    int64_t bits;
  } cases[] = {
      {"data size beyond the file", riffFile({fmtChunk(1, 1, 8000, 16), {"data", patternBytes(101), 1'000'000, false}}), 100, 16},
      {"20-bit file", simpleWav(1, 8000, 20, patternBytes(30)), 30, 24},
      {"compressed", simpleWav(1, 8000, 16, patternBytes(30), {}, 2), -1, 0},
      {"no data chunk", riffFile({fmtChunk(1, 1, 8000, 16)}), -1, 0},
      {"not a WAV file", Bytes{'h', 'e', 'l', 'l', 'o'}, -1, 0},
      {"rate 0", simpleWav(1, 0, 16, patternBytes(30)), -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempWav f(c.file);
    wavPlayModule::PlayAMemoryBlock(smallImage());
    wavPlayModule::PlayASoundFile(f.path());
    if (c.audio < 0) {
      EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
      EXPECT_FALSE(out->current);  // the sound before was stopped
      continue;
    }
    ASSERT_TRUE(out->current);
    EXPECT_EQ(out->current->audioBytes(), c.audio);
    EXPECT_EQ(out->current->format().bits, c.bits);
    EXPECT_EQ(int64_t(readAll(*out->current).size()), 44 + c.audio);
  }
  wavPlayModule::PlayASoundFile("/nonexistent/folder/file.wav");
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
}

}  // namespace
}  // namespace tevral::test
