/*
 * Checks the fade that changes a WAV file in place, down to single sample values. A helper writes
 * the given bytes to a temp file, runs diskop::fnc_DiskOP_FadeTool on it and reads the file back,
 * so tests can compare before and after. Frame i of an n-frame fade-in is scaled by i/n, or by its
 * square, and the result is cut toward zero; a fade-out mirrors this from the end. Loops shorten a
 * fade that would run into them, and a refused or failed call must leave the file as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/batch/inplace_ops.h"
#include "inplace_support.h"

using namespace tevral::test;

namespace {

struct Fade {
  bool ok;
  Bytes before, after;
  std::string err;
};

// The file is read back even when the call fails, so callers can check that a refused file is
// unchanged.
Fade fade(const Bytes& file, int64_t in, int64_t out, bool squared) {
  TempWav t(file);
  Fade f{false, file, {}, {}};
  f.ok = diskop::fnc_DiskOP_FadeTool(t.path(), in, out, squared, &f.err);
  f.after = slurp(t.path());
  return f;
}

// n counts samples, not frames: three stereo frames need n = 6.
std::vector<int16_t> mono16(const Bytes& file, size_t dataAt, size_t n) {
  std::vector<int16_t> v;
  for (size_t i = 0; i < n; ++i) v.push_back(s16At(file, dataAt + 2 * i));
  return v;
}

Bytes withLoops(uint16_t channels, uint16_t bits, const Bytes& audio, std::vector<SmplLoop> loops) {
  return simpleWav(channels, 44100, bits, audio, {{"smpl", smplBody(60, loops), {}, true, 0}});
}

// Frames of a 16-bit mono file with loops, 1000 everywhere, after a fade-in.
std::vector<int16_t> fadedFrames(int frames, std::vector<SmplLoop> loops, int64_t in) {
  Bytes file = withLoops(1, 16, samples16(std::vector<int16_t>(size_t(frames), 1000)), loops);
  // The smpl chunk lies in front of the audio, so the audio's offset is counted back from the end
  // of the file.
  const size_t dataAt = file.size() - size_t(frames) * 2;
  Fade f = fade(file, in, 0, false);
  EXPECT_TRUE(f.ok) << f.err;
  return mono16(f.after, dataAt, size_t(frames));
}

// How many leading frames changed.
int changedFrames(const std::vector<int16_t>& v) {
  // Counts changes anywhere in the vector. Callers that need them to be leading ones check the
  // remaining frames themselves.
  int n = 0;
  for (int16_t s : v) n += s != 1000;
  return n;
}

}  // namespace

// With a fade of 4, frame 1 has gain 0.25, or 0.0625 squared: 1000 becomes 250 or 62.5, cut to 62.
// The same cut gives -62 for -1000, so rounding down would fail here. Frame 4 is the first at full
// level.
TEST(FadeIn, LinearAndSquaredGains16Bit) {
  struct Case {
    int16_t x;
    bool squared;
    std::vector<int16_t> expect;
  } cases[] = {
      {1000, false, {0, 250, 500, 750, 1000}},
      {1000, true, {0, 62, 250, 562, 1000}},
      {-1000, false, {0, -250, -500, -750, -1000}},
      {-1000, true, {0, -62, -250, -562, -1000}},
  };
  for (const Case& c : cases) {
    Bytes file = simpleWav(1, 44100, 16, samples16(std::vector<int16_t>(5, c.x)));
    Fade f = fade(file, 4, 0, c.squared);
    ASSERT_TRUE(f.ok) << f.err;
    EXPECT_EQ(mono16(f.after, 44, 5), c.expect);
    EXPECT_EQ(f.after.size(), f.before.size());
    // 44 bytes is the header in front of the audio: 12 for RIFF, 24 for the fmt chunk and 8 for
    // the data chunk's name and size.
    EXPECT_TRUE(std::equal(f.before.begin(), f.before.begin() + 44, f.after.begin()));
  }
}

TEST(FadeIn, SampleEncodings) {
  // 8-bit stereo, fade 2: frame 0 gain 0, frame 1 gain 0.5.
  Fade a = fade(simpleWav(2, 8000, 8, Bytes{255, 0, 255, 0, 255, 0}), 2, 0, false);
  ASSERT_TRUE(a.ok) << a.err;
  // 8-bit samples are unsigned around 128. At gain 0.5, 255 is 127 above and becomes 128 + 63 =
  // 191, while 0 is 128 below and becomes 64. Both channels of a frame share one gain.
  EXPECT_EQ(Bytes(a.after.begin() + 44, a.after.end()), (Bytes{128, 128, 191, 64, 255, 0}));
  // 24-bit mono: the extremes halve.
  Fade b = fade(simpleWav(1, 44100, 24, Bytes{0, 0, 0x80, 0, 0, 0x80, 0xFF, 0xFF, 0x7F}), 3, 0, false);
  ASSERT_TRUE(b.ok);
  // gains 0, 1/3, 2/3
  EXPECT_EQ(Bytes(b.after.begin() + 44, b.after.begin() + 53),
            (Bytes{0, 0, 0, 0x56, 0x55, 0xD5, 0x54, 0x55, 0x55}));
  // Three 3-byte samples are 9 bytes, so a pad byte follows at 44 + 9 = 53.
  EXPECT_EQ(b.after[53], 0);  // the pad byte is no sample
  Fade c = fade(simpleWav(1, 44100, 24, Bytes{0, 0, 0x80, 0, 0, 0x80, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x7F}), 2, 0, false);
  ASSERT_TRUE(c.ok);
  // The lowest 24-bit value, -8388608, halves to -4194304, which is C0 00 00 with the low byte
  // stored first.
  EXPECT_EQ(Bytes(c.after.begin() + 47, c.after.begin() + 50), (Bytes{0, 0, 0xC0}));
  EXPECT_EQ(Bytes(c.after.begin() + 50, c.after.end()), (Bytes{0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0x7F}));
  // 20-bit uses 3 bytes, 32-bit 4.
  Fade d = fade(simpleWav(1, 44100, 20, Bytes{0, 0, 0x40, 0, 0, 0x40}), 2, 0, false);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(Bytes(d.after.begin() + 44, d.after.end()), (Bytes{0, 0, 0, 0, 0, 0x20}));
  Bytes s32;
  putLE32(s32, 0x80000000u);
  putLE32(s32, 0x80000000u);
  Fade e = fade(simpleWav(1, 44100, 32, s32), 2, 0, false);
  ASSERT_TRUE(e.ok);
  EXPECT_EQ(u32At(e.after, 44), 0u);
  // Halving the lowest 32-bit value must keep the sign: 0x80000000 becomes 0xC0000000.
  EXPECT_EQ(u32At(e.after, 48), 0xC0000000u);
  // Stereo 16-bit, fade 2.
  Fade g = fade(simpleWav(2, 44100, 16, samples16({1001, -1001, 1001, -1001, 1001, -1001})), 2, 0, false);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(mono16(g.after, 44, 6), (std::vector<int16_t>{0, 0, 500, -500, 1001, -1001}));
}

// A fade may reach up to the loop start but not past it. For a start at 10, a fade of 10 changes
// frames 0 to 9 and stays as it is, while 11 is cut to start - 1 = 9. With several loops the
// earliest start counts, whatever their order.
TEST(FadeIn, StopsShortOfTheLoop) {
  struct Case {
    const char* name;
    std::vector<SmplLoop> loops;
    int64_t in;
    int changed;  // leading frames changed (frame 0 goes to 0)
  } cases[] = {
      {"start 10, fade 9", {{10, 20, 0}}, 9, 9},
      {"start 10, fade 10", {{10, 20, 0}}, 10, 10},
      {"start 10, fade 11", {{10, 20, 0}}, 11, 9},
      {"start 10, fade 50", {{10, 20, 0}}, 50, 9},
      {"start 0", {{0, 20, 0}}, 5, 0},
      {"start 1, fade 1", {{1, 20, 0}}, 1, 1},
      {"start 1, fade 2", {{1, 20, 0}}, 2, 0},
      {"starts 100 and 50", {{100, 120, 0}, {50, 60, 0}}, 80, 49},
      {"starts 50 and 100", {{50, 60, 0}, {100, 120, 0}}, 80, 49},
      {"starts 0 and 100", {{100, 120, 0}, {0, 60, 0}}, 80, 0},
  };
  for (const Case& c : cases) {
    auto v = fadedFrames(200, c.loops, c.in);
    EXPECT_EQ(changedFrames(v), c.changed) << c.name;
    // The count alone would not show where the changes are; this loop makes sure they are all at
    // the front.
    for (int i = c.changed; i < 200; ++i) ASSERT_EQ(v[size_t(i)], 1000) << c.name << " frame " << i;
  }
  // A loop count of 2,000,000,000 with one record at the end of the file.
  Bytes file = simpleWav(1, 44100, 16, samples16(std::vector<int16_t>(40, 1000)),
                         {});
  Bytes smpl = chunkBytes({"smpl", smplBody(60, {{10, 20, 0}}, 2000000000), {}, true, 0});
  file.insert(file.end(), smpl.begin(), smpl.end());
  putLE32(file, 0);
  file.resize(file.size() - 4);
  Fade f = fade(file, 30, 0, false);
  ASSERT_TRUE(f.ok) << f.err;
  // The one real record starts at 10, so the fade of 30 is cut to 9 although the declared count is
  // far larger than the chunk.
  EXPECT_EQ(changedFrames(mono16(f.after, 44, 40)), 9);
  // The count claims a second record that would be the next chunk's bytes,
  // whose "start" field reads as 5: it is not a loop, so the fade runs up to
  // the real loop at frame 30.
  Bytes next(24, 0);
  next[8] = 5;
  Fade g = fade(simpleWav(1, 44100, 16, samples16(std::vector<int16_t>(60, 1000)),
                          {{"smpl", smplBody(60, {{30, 40, 0}}, 2), {}, true, 0}, {"junk", next, {}, true, 0}}),
                40, 0, false);
  ASSERT_TRUE(g.ok) << g.err;
  // The audio is the last 120 bytes, 60 frames of 2 bytes. The loop at 30 cuts the fade of 40 to
  // 29 frames.
  EXPECT_EQ(changedFrames(mono16(g.after, g.after.size() - 120, 60)), 29);
}

TEST(FadeIn, LongerThanTheAudioAndFadeOut) {
  Fade a = fade(simpleWav(1, 44100, 16, samples16({1000, 1000, 1000, 1000})), 100, 0, false);
  ASSERT_TRUE(a.ok);
  // The fade is shortened to the 4 frames there are, so the gains are 0, 1/4, 2/4 and 3/4 and full
  // level is not reached.
  EXPECT_EQ(mono16(a.after, 44, 4), (std::vector<int16_t>{0, 250, 500, 750}));

  Fade b = fade(simpleWav(1, 44100, 16, samples16({1000, 1000, 1000, 1000, 1000})), 0, 3, false);
  ASSERT_TRUE(b.ok);
  // The last three frames get 2/3, 1/3 and 0: the fade-out ends in silence on the final frame.
  EXPECT_EQ(mono16(b.after, 44, 5), (std::vector<int16_t>{1000, 1000, 666, 333, 0}));

  // Fade-in and fade-out meet: the shared frames are scaled twice.
  Fade c = fade(simpleWav(1, 44100, 16, samples16({1000, 1000, 1000, 1000})), 4, 4, false);
  ASSERT_TRUE(c.ok);
  // Frame 1 gets 1/4 from the fade-in and 2/4 from the fade-out: 1000, 250, 125. Frame 2 gets the
  // same two factors in the other order.
  EXPECT_EQ(mono16(c.after, 44, 4), (std::vector<int16_t>{0, 125, 125, 0}));

  // The fade-out stops after the last loop end.
  const int F = 100;
  // The loop ends at frame 90, which leaves 9 frames, 91 to 99. A fade-out of 10 is allowed to
  // touch the end frame itself; one of 11 is cut to 9.
  for (auto [out, changed] : {std::pair{10, 10}, std::pair{11, 9}}) {
    Bytes file = withLoops(1, 16, samples16(std::vector<int16_t>(F, 1000)), {{5, F - 10, 0}});
    const size_t dataAt = file.size() - F * 2;
    Fade f = fade(file, 0, out, false);
    ASSERT_TRUE(f.ok);
    auto v = mono16(f.after, dataAt, F);
    EXPECT_EQ(changedFrames(v), changed) << out;
    EXPECT_EQ(v[F - 1], 0);
  }
}

TEST(FadeIn, FormatsThatAreLeftOrRefused) {
  Bytes pcmGuid{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  Bytes floatGuid = pcmGuid;
  // The two extensible files differ in this byte alone and share the format tag 0xFFFE, so the
  // tool has to look into the extension to tell them apart.
  floatGuid[0] = 0x03;
  auto extensible = [](const Bytes& guid) {
    Bytes ext;
    // Size of the rest of the extension: 2 bytes of valid bits, 4 of channel mask and 16 of
    // subformat.
    putLE16(ext, 22);
    putLE16(ext, 16);
    putLE32(ext, 4);
    ext.insert(ext.end(), guid.begin(), guid.end());
    return riffFile({{"fmt ", fmtBody(0xFFFE, 1, 44100, 16, ext), {}, true, 0},
                     {"data", samples16({1000, 1000}), {}, true, 0}});
  };
  struct Case {
    const char* name;
    Bytes file;
    // Two separate results, because a file can be accepted and still stay the same: 12-bit audio
    // is left alone, and a loop at frame 0 leaves no room for a fade.
    bool ok, changed;
  } cases[] = {
      {"12-bit", simpleWav(1, 44100, 12, samples16({1000, 1000})), true, false},
      {"float", simpleWav(1, 44100, 32, Bytes(8, 0x40), {}, 3), false, false},
      {"extensible float", extensible(floatGuid), false, false},
      {"extensible without its extension", simpleWav(1, 44100, 16, samples16({1000, 1000}), {}, 0xFFFE), false, false},
      {"extensible PCM", extensible(pcmGuid), true, true},
      {"no data", riffFile({fmtChunk(1, 1, 44100, 16)}), false, false},
      {"no fmt", riffFile({{"data", samples16({1000, 1000}), {}, true, 0}}), false, false},
      {"empty data", simpleWav(1, 44100, 16, {}), false, false},
      {"RIFX", riffFile({fmtChunk(1, 1, 44100, 16), {"data", samples16({1000, 1000}), {}, true, 0}}, "RIFX"), false, false},
      {"data past the end", riffFile({fmtChunk(1, 1, 44100, 16), {"data", samples16({1000, 1000}), 400u, true, 0}}), false, false},
      {"negative size", riffFile({fmtChunk(1, 1, 44100, 16), {"data", samples16({1000, 1000}), {}, true, 0},
                                  {"junk", Bytes(4, 0), 0xFFFFFFF8u, true, 0}}), false, false},
      {"loop at 0", withLoops(1, 16, samples16({1000, 1000}), {{0, 1, 0}}), true, false},
  };
  for (const Case& c : cases) {
    Fade f = fade(c.file, 2, 0, false);
    EXPECT_EQ(f.ok, c.ok) << c.name << ": " << f.err;
    if (!c.ok) {
      EXPECT_FALSE(f.err.empty()) << c.name;
    }
    // Compares the whole file, so a refusal must come before any byte is written or be fully
    // undone.
    EXPECT_EQ(f.after != c.file, c.changed) << c.name;
    EXPECT_EQ(f.after.size(), c.file.size()) << c.name;
  }
}

TEST(FadeIn, RefusedItemsAndFailedWrites) {
  FaultGuard fg;
  Bytes file = simpleWav(1, 44100, 16, samples16(std::vector<int16_t>(50, 1000)));
  TempWav t(file);
  std::string err;
  // A folder, a missing file and a read-only file are refused in turn.
  EXPECT_FALSE(diskop::fnc_DiskOP_FadeTool(t.dir(), 4, 0, false, &err));
  EXPECT_FALSE(diskop::fnc_DiskOP_FadeTool(t.dir() + "/gone.wav", 4, 0, false, &err));
  ::chmod(t.path().c_str(), 0444);
  EXPECT_FALSE(diskop::fnc_DiskOP_FadeTool(t.path(), 4, 0, false, &err));
  ::chmod(t.path().c_str(), 0644);
  EXPECT_EQ(slurp(t.path()), file);
  // Each fade is 20 frames, or 40 bytes. Budgets 0 and 7 stop in the fade-in, 7 in the middle of a
  // sample, and 60 stops 20 bytes into the fade-out, when the finished fade-in has to be taken
  // back too.
  for (int64_t budget : {0, 7, 60}) {  // in the fade-in, in the fade-out
    riff::fileFaults().failWriteAfterBytes = budget;
    EXPECT_FALSE(diskop::fnc_DiskOP_FadeTool(t.path(), 20, 20, false, &err)) << budget;
    riff::resetFileFaults();
    EXPECT_EQ(slurp(t.path()), file) << budget;
  }
  // Here the samples are written before the sync fails, so the old bytes must be put back as well.
  riff::fileFaults().failSync = true;
  EXPECT_FALSE(diskop::fnc_DiskOP_FadeTool(t.path(), 20, 0, false, &err));
  riff::resetFileFaults();
  EXPECT_EQ(slurp(t.path()), file);

  auto view0 = sndfileView(t.path());
  ASSERT_TRUE(diskop::fnc_DiskOP_FadeTool(t.path(), 20, 0, true, &err)) << err;
  if (auto v = sndfileView(t.path())) {
    // The view holds properties such as frames, channels and loops, so it must be the same before
    // and after a successful fade.
    EXPECT_EQ(*v, *view0);
  }
}
