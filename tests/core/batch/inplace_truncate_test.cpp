/*
 * Checks the tool that cuts a WAV file's audio after its furthest loop end, by running it on
 * temporary files and comparing the bytes left behind. Each file is assembled from chunks in
 * memory, so the expected size, offsets and padding follow from simple sums. The helper truncate
 * wraps one run and returns the bytes before and after with the result and error text. The cases
 * cover sample formats, chunk order, damaged sizes, files that must stay untouched, and writes
 * that fail part way.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/batch/inplace_ops.h"
#include "inplace_support.h"

using namespace tevral::test;

namespace {

// Wraps the loops in a smpl chunk; the id can be overridden. In these chunk literals the third
// member, when set, replaces the size written in the header, and the fourth says whether an odd
// body gets its pad byte.
WavChunk loopsChunk(std::vector<SmplLoop> loops, const std::string& id = "smpl") {
  return {id, smplBody(60, loops), {}, true, 0};
}
// The body has seven bytes on purpose: its pad byte must move along with the chunk when the audio
// before it shrinks.
WavChunk listChunk() { return {"LIST", Bytes{'I', 'N', 'F', 'O', 'x', 'y', 'z'}, {}, true, 0}; }

struct Cut {
  Bytes before, after;
  bool ok;
  std::string err;
};

// Works on a temporary copy and reads it back before the copy goes away, so a caller can compare
// the result with the bytes it passed in, even after a refusal.
Cut truncate(const Bytes& file) {
  TempWav t(file);
  Cut c;
  c.before = file;
  c.ok = diskop::fnc_DiskOP_TruncateTool(t.path(), &c.err);
  c.after = slurp(t.path());
  return c;
}

// Data size of the chunk whose id is at `at`.
uint32_t sizeAt(const Bytes& b, size_t at) { return u32At(b, at + 4); }

}  // namespace

TEST(Truncate, CutsAfterTheFurthestLoopEndKeepingEveryOtherChunk) {
  // 16-bit stereo, loop end 99, 200 frames; a LIST chunk follows the audio.
  Bytes audio = patternBytes(800, 4);
  Bytes file = riffFile({fmtChunk(1, 2, 44100, 16), {"data", audio, {}, true, 0}, listChunk(),
                         loopsChunk({{10, 99, 0}})});
  TempWav t(file);
  // Taken before the cut, as the tool changes the file in place. The library handle is loaded
  // once, so if the later view exists, this one does too.
  auto view0 = sndfileView(t.path());
  ASSERT_TRUE(diskop::fnc_DiskOP_TruncateTool(t.path()));
  Bytes after = slurp(t.path());
  // A stored loop end is the last frame played, so end 99 keeps 100 frames. At 4 bytes per stereo
  // frame that is 400 of the 800 bytes.
  ASSERT_EQ(after.size(), file.size() - 400);
  // Bytes 8 to 39 hold the form type, the fmt chunk and the data id. The RIFF size before them and
  // the data size after them are left out because the cut changes both.
  EXPECT_TRUE(std::equal(file.begin() + 8, file.begin() + 40, after.begin() + 8));  // head
  EXPECT_EQ(sizeAt(after, 36), 400u);
  EXPECT_TRUE(std::equal(audio.begin(), audio.begin() + 400, after.begin() + 44));
  // The LIST and smpl chunks move down by 400 bytes with their contents unchanged.
  EXPECT_TRUE(std::equal(file.begin() + 44 + 800, file.end(), after.begin() + 44 + 400));  // tail
  EXPECT_EQ(u32At(after, 4), after.size() - 8);
  if (auto v = sndfileView(t.path())) {
    EXPECT_EQ(v->frames, 100);
    EXPECT_EQ(v->loops, view0->loops);
  }
}

TEST(Truncate, KeptLengthTable) {
  struct Case {
    const char* name;
    uint16_t tag, channels, bits;
    size_t dataBytes;
    std::vector<WavChunk> smpls;
    // Expected data size: (largest loop end + 1) times channels times the bits rounded up to whole
    // bytes. Loop ends 80 and 50 in 16-bit mono give 81 * 2 = 162; 20-bit stereo with end 999
    // gives 1000 * 2 * 3 = 6000; 12-bit mono with end 9 gives 10 * 2 = 20. With several loops or
    // several smpl chunks the furthest end decides.
    uint32_t kept;
  } cases[] = {
      {"two loops either order", 1, 1, 16, 400, {loopsChunk({{0, 80, 0}, {0, 50, 0}})}, 162},
      {"two smpl chunks", 1, 1, 16, 2000, {loopsChunk({{0, 300, 0}}), loopsChunk({{0, 700, 0}})}, 1402},
      {"8-bit odd kept length", 1, 1, 8, 300, {loopsChunk({{0, 100, 0}})}, 101},
      {"20-bit stereo", 1, 2, 20, 6600, {loopsChunk({{0, 999, 0}})}, 6000},
      {"32-bit stereo", 1, 2, 32, 9000, {loopsChunk({{0, 999, 0}})}, 8000},
      {"4-bit takes a whole byte", 1, 1, 4, 50, {loopsChunk({{0, 9, 0}})}, 10},
      {"12-bit takes two bytes", 1, 1, 12, 50, {loopsChunk({{0, 9, 0}})}, 20},
      {"extensible", 0xFFFE, 1, 16, 100, {loopsChunk({{0, 9, 0}})}, 20},
  };
  for (const Case& c : cases) {
    std::vector<WavChunk> chunks{{"fmt ", fmtBody(c.tag, c.channels, 44100, c.bits), {}, true, 0},
                                 {"data", patternBytes(c.dataBytes), {}, true, 0}};
    chunks.insert(chunks.end(), c.smpls.begin(), c.smpls.end());
    Cut cut = truncate(riffFile(chunks));
    ASSERT_TRUE(cut.ok) << c.name << ": " << cut.err;
    // The data header starts at 36: 12 bytes of RIFF header, then 24 for the fmt chunk. The audio
    // therefore starts at 44.
    EXPECT_EQ(sizeAt(cut.after, 36), c.kept) << c.name;
    // The smpl chunk follows the kept audio (and its pad byte) at once.
    size_t next = 44 + c.kept + (c.kept & 1u);
    EXPECT_EQ(idAt(cut.after, next), "smpl") << c.name;
    // An odd size needs a zero byte that the size field doesn't count. With 101 bytes kept, the
    // pad sits at 145 and smpl starts at 146.
    if (c.kept & 1u) {
      EXPECT_EQ(cut.after[44 + c.kept], 0) << c.name;
    }
    auto r = riff::Reader::fromBytes(cut.after);
    // The position returned is that of the chunk's body, 8 bytes past its id.
    EXPECT_EQ(diskop::fnc_GetSMPLFilePosition(r), int64_t(next + 8)) << c.name;
  }
}

TEST(Truncate, OddOldDataSizesAndChunkOrder) {
  // 24-bit mono, odd data size with its pad byte, smpl after it.
  Cut a = truncate(riffFile({fmtChunk(1, 1, 44100, 24), {"data", patternBytes(33), {}, true, 0}, loopsChunk({{0, 4, 0}})}));
  ASSERT_TRUE(a.ok) << a.err;
  // Loop end 4 keeps 5 frames of 3 bytes, so an odd size of 33 becomes an odd 15. The pad lands at
  // 59 and smpl at 60.
  EXPECT_EQ(sizeAt(a.after, 36), 15u);
  EXPECT_EQ(a.after[44 + 15], 0);
  EXPECT_EQ(idAt(a.after, 60), "smpl");

  // The data chunk last with an odd size, with and without its pad byte.
  for (bool pad : {true, false}) {
    Cut b = truncate(riffFile({fmtChunk(1, 1, 44100, 8), loopsChunk({{0, 4, 0}}), {"data", patternBytes(33), {}, pad, 0}}));
    ASSERT_TRUE(b.ok) << b.err;
    // The terms are the RIFF header, fmt, smpl with one loop (8 + 36 + 24 = 68), the data header,
    // 5 kept bytes and a pad. The pad is written even when the old file ended without one.
    EXPECT_EQ(b.after.size(), 12u + 24 + 68 + 8 + 5 + 1);
  }

  // data before fmt gives the same cut; of two data chunks the second is cut.
  Cut c = truncate(riffFile({{"DATA", patternBytes(40), {}, true, 0}, fmtChunk(1, 1, 44100, 16), loopsChunk({{0, 9, 0}})}));
  ASSERT_TRUE(c.ok) << c.err;
  // The chunk is found by its upper-case id, and the cut leaves that spelling as it was.
  EXPECT_EQ(idAt(c.after, 12), "DATA");
  EXPECT_EQ(sizeAt(c.after, 12), 20u);

  Bytes first = patternBytes(40, 1);
  Cut d = truncate(riffFile({fmtChunk(1, 1, 44100, 16), {"data", first, {}, true, 0}, {"data", patternBytes(40, 2), {}, true, 0},
                             loopsChunk({{0, 9, 0}})}));
  ASSERT_TRUE(d.ok) << d.err;
  EXPECT_EQ(sizeAt(d.after, 36), 40u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), d.after.begin() + 44));
  // The second data header lies at 44 + 40 = 84; its 40 bytes shrink to 10 samples of 2 bytes.
  EXPECT_EQ(sizeAt(d.after, 84), 20u);
}

TEST(Truncate, NothingToCutOrNothingToGoByLeavesTheFile) {
  // The RIFF size is deliberately wrong. Since 20 bytes are exactly the 10 samples up to loop end
  // 9, there is nothing to cut, and the tool must not rewrite even this field.
  Bytes wrongRiff = riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(20, 1), {}, true, 0}, loopsChunk({{0, 9, 0}})},
                             "RIFF", "WAVE", 7u);
  struct Case {
    const char* name;
    Bytes file;
    // Having nothing to cut counts as success; lacking usable chunks, loops or a supported format
    // counts as failure. The file must stay byte for byte the same either way.
    bool ok;
  } cases[] = {
      {"audio ends at the loop end", wrongRiff, true},
      {"audio ends before", riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(10, 1), {}, true, 0}, loopsChunk({{0, 9, 0}})}), true},
      {"no smpl", simpleWav(1, 44100, 16, Bytes(40, 1)), false},
      {"no loops", riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(40, 1), {}, true, 0}, loopsChunk({})}), false},
      {"loop ends 0", riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(40, 1), {}, true, 0}, loopsChunk({{0, 0, 0}})}), false},
      {"no fmt", riffFile({{"data", Bytes(40, 1), {}, true, 0}, loopsChunk({{0, 3, 0}})}), false},
      {"no data", riffFile({fmtChunk(1, 1, 44100, 16), loopsChunk({{0, 3, 0}})}), false},
      {"float", riffFile({fmtChunk(3, 1, 44100, 32), {"data", Bytes(400, 1), {}, true, 0}, loopsChunk({{0, 3, 0}})}), false},
      {"ADPCM", riffFile({fmtChunk(2, 1, 44100, 4), {"data", Bytes(400, 1), {}, true, 0}, loopsChunk({{0, 3, 0}})}), false},
      {"negative size", riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(40, 1), {}, true, 0}, loopsChunk({{0, 3, 0}}),
                                  {"junk", Bytes(4, 0), 0x80000000u, true, 0}}), false},
      {"RIFX", riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(40, 1), {}, true, 0}, loopsChunk({{0, 3, 0}})}, "RIFX"), false},
  };
  for (const Case& c : cases) {
    Cut cut = truncate(c.file);
    EXPECT_EQ(cut.ok, c.ok) << c.name << ": " << cut.err;
    // Only a refusal has to explain itself, so the error text is not checked for the successful
    // cases.
    if (!c.ok) {
      EXPECT_FALSE(cut.err.empty()) << c.name;
    }
    EXPECT_EQ(cut.after, c.file) << c.name;
  }
}

TEST(Truncate, LoopRecordsAreReadOnlyInsideTheirChunk) {
  // A loop count of 2,000,000,000 with one record at the end of the file.
  Cut a = truncate(riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(100, 1), {}, true, 0},
                             {"smpl", smplBody(60, {{0, 9, 0}}, 2000000000), {}, true, 0}}));
  ASSERT_TRUE(a.ok) << a.err;
  // The one record really stored has end 9, which gives 10 * 2 = 20 bytes. The huge count neither
  // fails the call nor sends it looking for more records.
  EXPECT_EQ(sizeAt(a.after, 36), 20u);
  // The count claims a second record that would be the next chunk's bytes
  // (whose "end" field would read as 0x40 = 64): it is not a loop.
  Bytes next(24, 0);
  next[12] = 0x40;
  Cut b = truncate(riffFile({fmtChunk(1, 1, 44100, 16), {"data", Bytes(400, 1), {}, true, 0},
                             {"smpl", smplBody(60, {{0, 9, 0}}, 2), {}, true, 0}, {"junk", next, {}, true, 0}}));
  ASSERT_TRUE(b.ok) << b.err;
  EXPECT_EQ(sizeAt(b.after, 36), 20u);
}

TEST(Truncate, DataChunkRunningPastTheEnd) {
  // The loop end lies in the audio that is there: the cut makes a sound file.
  Bytes file = riffFile({fmtChunk(1, 1, 44100, 16), loopsChunk({{0, 9, 0}}), {"data", Bytes(100, 1), 5000u, true, 0}});
  Cut a = truncate(file);
  ASSERT_TRUE(a.ok) << a.err;
  EXPECT_EQ(a.after.size(), 12u + 24 + 68 + 8 + 20);
  // The loop end lies past the audio that is there: refused.
  file = riffFile({fmtChunk(1, 1, 44100, 16), loopsChunk({{0, 99, 0}}), {"data", Bytes(100, 1), 5000u, true, 0}});
  // Loop end 99 needs 200 bytes. That fits the claimed 5000 but not the 100 present, so the
  // claimed size alone must not decide.
  Cut b = truncate(file);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.after, file);
}

TEST(Truncate, RefusedItemsAndFailedWrites) {
  FaultGuard fg;
  Bytes file = riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(4000), {}, true, 0}, loopsChunk({{0, 9, 0}})});
  TempWav t(file);
  std::string err;
  EXPECT_FALSE(diskop::fnc_DiskOP_TruncateTool("", &err));
  // A folder is refused like the empty path before it and the missing file after it.
  EXPECT_FALSE(diskop::fnc_DiskOP_TruncateTool(t.dir(), &err));
  EXPECT_FALSE(diskop::fnc_DiskOP_TruncateTool(t.dir() + "/gone.wav", &err));
  ::chmod(t.path().c_str(), 0444);
  EXPECT_FALSE(diskop::fnc_DiskOP_TruncateTool(t.path(), &err));
  EXPECT_NE(err.find("locked"), std::string::npos);
  ::chmod(t.path().c_str(), 0644);
  EXPECT_EQ(slurp(t.path()), file);

  // The finished file would have 44 + 20 + 68 = 132 bytes. Counted from its start, these budgets
  // run out before the first byte, inside the fmt chunk and inside the kept audio.
  for (int64_t budget : {0, 30, 60}) {
    riff::fileFaults().failWriteAfterBytes = budget;
    EXPECT_FALSE(diskop::fnc_DiskOP_TruncateTool(t.path(), &err)) << budget;
    // Faults stay on until reset, so each round clears them before the next one sets its own
    // budget.
    riff::resetFileFaults();
    EXPECT_EQ(slurp(t.path()), file) << budget;
  }
  // Here the writing itself may finish and only the final swap fails; the old file must still be
  // the one under this name.
  riff::fileFaults().failRename = true;
  EXPECT_FALSE(diskop::fnc_DiskOP_TruncateTool(t.path(), &err));
  riff::resetFileFaults();
  EXPECT_EQ(slurp(t.path()), file);
  // The same file is cut once the faults are gone, which shows that the refusals above came from
  // the faults and not from its contents.
  EXPECT_TRUE(diskop::fnc_DiskOP_TruncateTool(t.path(), &err)) << err;
}
