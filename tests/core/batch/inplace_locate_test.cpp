/*
 * Checks how smpl and inst chunks are located in a WAV file, how a default smpl chunk is appended
 * where none exists, and how a root key is written into both. The tests build files in memory, put
 * them through the diskop functions and compare positions or whole file contents with numbers
 * worked out by hand. Locator tests read from memory, while writing tests go through a temporary
 * file read back with slurp. Write faults are global state in riff::fileFaults(), so a test that
 * sets them holds a FaultGuard and resets them before the next step.
 */
#include <gtest/gtest.h>

#include "core/batch/inplace_ops.h"
#include "inplace_support.h"

using namespace tevral::test;

namespace {

WavChunk fmt(uint32_t rate = 44100) { return fmtChunk(1, 1, rate, 16); }
// The last three fields of a WavChunk shape damaged files: a size to declare instead of the real
// one, whether an odd body gets its pad byte, and that byte's value.
WavChunk data(size_t n = 4) { return {"data", Bytes(n, 0), {}, true, 0}; }
WavChunk smplC(const std::string& id = "smpl") { return {id, smplBody(60, {}), {}, true, 0}; }
WavChunk instC(const std::string& id = "inst") { return {id, instBody(60, 0, 0, 0, 127, 1, 127), {}, true, 0}; }

}  // namespace

// A position is that of the chunk's body, 8 bytes past its header, and 0 stands for not found.
// After fmt (24 bytes) the smpl header is at 36, so the answer is 44.
TEST(ChunkLocators, FindTheFirstMatchingChunk) {
  Bytes listWithSmpl = riffFile({{"LIST", chunkBytes(smplC()), {}, true, 0}, data()});
  // The smpl header starts at 23, but a walk that rounds 3 up to 4 looks for it at 24 and misses
  // it.
  Bytes oddNoPad = riffFile({{"odd ", Bytes{1, 2, 3}, {}, false, 0}, smplC()});
  // Read as signed, this size is -8, which would cancel the 8 header bytes and keep a walk on the
  // same chunk.
  Bytes negative = riffFile({{"junk", Bytes(8, 0), 0xFFFFFFF8u, true, 0}, smplC()});
  // A RIFF size of 4 covers the WAVE tag alone, yet the smpl behind it must still be found at 56.
  Bytes beyondRiff = riffFile({fmt(), data(), smplC()}, "RIFF", "WAVE", 4u);
  Bytes garbage = patternBytes(100);
  struct Case {
    const char* name;
    Bytes file;
    int64_t smpl, inst;
  } cases[] = {
      {"right after the header", riffFile({smplC(), instC()}), 20, 64},
      {"lower-case header", riffFile({fmt(), smplC()}, "riff", "wave"), 44, 0},
      {"only 12 bytes", riffFile({}), 0, 0},
      {"not RIFF", garbage, 0, 0},
      {"two smpl: the first", riffFile({fmt(), smplC(), smplC(), instC(), instC()}), 44, 132},
      {"capitals", riffFile({smplC("SMPL"), instC("INST")}), 20, 64},
      {"three letters and a blank", riffFile({smplC("smp "), instC("ins ")}), 0, 0},
      {"odd chunk with pad", riffFile({{"odd ", Bytes{1, 2, 3}, {}, true, 0}, smplC()}), 32, 0},
      {"odd chunk without pad", oddNoPad, 0, 0},
      {"zero-size chunk before", riffFile({{"zero", {}, {}, true, 0}, smplC()}), 28, 0},
      {"beyond the RIFF size", beyondRiff, 56, 0},
      {"inside a LIST", listWithSmpl, 0, 0},
      {"after a negative size", negative, 0, 0},
  };
  for (const Case& c : cases) {
    auto r = riff::Reader::fromBytes(c.file);
    // An odd starting position shows that each locator puts the reader back where it was, found or
    // not.
    r.seek(7);
    EXPECT_EQ(diskop::fnc_GetSMPLFilePosition(r), c.smpl) << c.name;
    EXPECT_EQ(r.pos(), 7u) << c.name;
    EXPECT_EQ(diskop::fnc_GetInstFilePosition(r), c.inst) << c.name;
    EXPECT_EQ(r.pos(), 7u) << c.name;
  }
}

TEST(ChunkLocators, RefuseChunksTooShortToPatch) {
  // A smpl without room for its unity note, an empty inst, a smpl cut off by
  // the end of the file: a write at the located field would land elsewhere.
  Bytes shortSmpl = riffFile({{"smpl", Bytes(12, 0), {}, true, 0}, data()});
  Bytes emptyInst = riffFile({{"inst", {}, {}, true, 0}, data()});
  Bytes cutSmpl = riffFile({fmt(), {"smpl", Bytes(20, 0), 36u, true, 0}});
  // Starts at a value none of the chunks has, so the 0 expected for the empty inst must have been
  // stored by the call.
  uint32_t size = 99;
  auto r1 = riff::Reader::fromBytes(shortSmpl);
  EXPECT_EQ(diskop::fnc_GetSMPLFilePosition(r1, &size), 0);
  // The size is reported even though the position is refused, so a caller can tell a short chunk
  // from an absent one.
  EXPECT_EQ(size, 12u);
  auto r2 = riff::Reader::fromBytes(emptyInst);
  EXPECT_EQ(diskop::fnc_GetInstFilePosition(r2, &size), 0);
  EXPECT_EQ(size, 0u);
  auto r3 = riff::Reader::fromBytes(cutSmpl);
  EXPECT_EQ(diskop::fnc_GetSMPLFilePosition(r3), 0);
  auto r4 = riff::Reader::fromBytes(riffFile({smplC()}));
  EXPECT_EQ(diskop::fnc_GetSMPLFilePosition(r4, &size), 20);
  EXPECT_EQ(size, 36u);
}

namespace {

bool addDummy(const std::string& path, std::string* err = nullptr) {
  riff::RwFile f;
  if (!f.open(path, err)) return false;
  return diskop::fnc_WriteSMPLDummyHeader(f, err);
}

// Gives -1 if the file can't be opened, which keeps that apart from the locator's 0 for no usable
// smpl.
int64_t smplAt(const std::string& path) {
  auto r = riff::Reader::openFile(path);
  return r ? diskop::fnc_GetSMPLFilePosition(*r) : -1;
}

}  // namespace

TEST(DummySmpl, AppendsTheChunkAndRaisesTheRiffSize) {
  FaultGuard fg;
  Bytes before = simpleWav(1, 44100, 16, Bytes(8, 3));
  TempWav t(before);
  ASSERT_TRUE(addDummy(t.path()));
  Bytes after = slurp(t.path());
  const size_t L = before.size();
  ASSERT_EQ(after.size(), L + 44);
  // Bytes 4 to 7 hold the RIFF size and are checked separately; all else that was there must stay
  // as it was.
  EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), after.begin() + 8));
  EXPECT_EQ(u32At(after, 4), u32At(before, 4) + 44);
  Bytes expected;
  putText(expected, "smpl");
  // After the size 36 come the body's nine fields. The third is the sample period in nanoseconds,
  // 1e9 / 44100 = 22675.7 cut to 22675, and the fourth is the unity note 60.
  for (uint32_t v : {36u, 0u, 0u, 22675u, 60u, 0u, 0u, 0u, 0u, 0u}) putLE32(expected, v);
  EXPECT_EQ(Bytes(after.begin() + long(L), after.end()), expected);
  EXPECT_EQ(smplAt(t.path()), int64_t(L + 8));
  if (auto v = sndfileView(t.path())) {
    EXPECT_EQ(v->frames, 4);
  }
}

// The file is 47 bytes long, so a zero byte goes in first to put the new chunk on an even offset.
// That byte counts in the RIFF size too: 1 + 44 = 45.
TEST(DummySmpl, PadsAFileOfOddLength) {
  Bytes before = riffFile({fmt(48000), {"data", Bytes(3, 1), {}, false, 0}});
  TempWav t(before);
  ASSERT_TRUE(addDummy(t.path()));
  Bytes after = slurp(t.path());
  const size_t L = before.size();
  ASSERT_EQ(after.size(), L + 45);
  EXPECT_EQ(after[L], 0);
  EXPECT_EQ(u32At(after, L + 1 + 16), 20833u);
  EXPECT_EQ(u32At(after, 4), u32At(before, 4) + 45);
  EXPECT_EQ(smplAt(t.path()), int64_t(L + 9));
}

// With several fmt chunks the last one counts, and the period is cut, not rounded: 1e9 / 96000 =
// 10416.67 gives 10416. A rate of 0 gives 0 instead of a division by zero, and all ones is taken
// as -1, hence -1000000000.
TEST(DummySmpl, SamplePeriodFollowsTheLastFmtChunk) {
  struct Case {
    const char* name;
    std::vector<WavChunk> chunks;
    uint32_t period;
  } cases[] = {
      {"96000", {fmt(96000), data()}, 10416},
      {"8000", {fmt(8000), data()}, 125000},
      {"two fmt chunks", {fmt(8000), fmt(96000), data()}, 10416},
      {"rate 0", {fmt(0), data()}, 0},
      {"rate all ones", {fmt(0xFFFFFFFFu), data()}, uint32_t(-1000000000)},
      {"FMT in capitals", {{"FMT ", fmtBody(1, 1, 44100, 16), {}, true, 0}, data()}, 22675},
  };
  for (const Case& c : cases) {
    Bytes before = riffFile(c.chunks);
    TempWav t(before);
    ASSERT_TRUE(addDummy(t.path())) << c.name;
    Bytes after = slurp(t.path());
    EXPECT_EQ(u32At(after, before.size() + 16), c.period) << c.name;
  }
  // The 44 bytes are added to the stored RIFF size, here 0; the field is not worked out anew from
  // the file's length.
  TempWav zeroRiff(riffFile({fmt(), data()}, "RIFF", "WAVE", 0u));
  ASSERT_TRUE(addDummy(zeroRiff.path()));
  EXPECT_EQ(u32At(slurp(zeroRiff.path()), 4), 44u);
}

// A smpl in any mix of capitals counts as present, so no second one is added. A chunk list that
// doesn't end exactly at the end of the file is refused as well, since a chunk appended there
// could not be reached by a walk.
TEST(DummySmpl, RefusalsLeaveTheFileAlone) {
  Bytes trailing = riffFile({fmt(), data()});
  trailing.insert(trailing.end(), {1, 2, 3, 4});
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"smpl after fmt", riffFile({fmt(), smplC(), data()})},
      {"SMPL before fmt", riffFile({smplC("SMPL"), fmt(), data()})},
      {"Smpl", riffFile({fmt(), data(), smplC("Smpl")})},
      {"no fmt", riffFile({data()})},
      {"negative size", riffFile({fmt(), {"junk", Bytes(4, 0), 0xFFFFFFF8u, true, 0}})},
      {"chunk past the end", riffFile({fmt(), {"data", Bytes(4, 0), 100u, true, 0}})},
      {"RIFX", riffFile({fmt(), data()}, "RIFX")},
      {"RF64", riffFile({fmt(), data()}, "RF64")},
      {"stray bytes after the last chunk", trailing},
      {"fmt too short", riffFile({{"fmt ", Bytes(6, 0), {}, true, 0}, data()})},
  };
  for (const Case& c : cases) {
    TempWav t(c.file);
    std::string err;
    EXPECT_FALSE(addDummy(t.path(), &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
    EXPECT_EQ(slurp(t.path()), c.file) << c.name;
  }
  TempWav lower(riffFile({fmt(), data()}, "riff", "wave"));
  EXPECT_TRUE(addDummy(lower.path()));
}

TEST(DummySmpl, AFailedWriteIsUndone) {
  // The chunk takes 44 bytes, so a budget of 44 lets it through whole and fails on the size field
  // that follows.
  for (int64_t budget : {0, 20, 44}) {  // in the chunk, at the RIFF size
    FaultGuard fg;
    Bytes before = simpleWav(2, 44100, 16, Bytes(16, 9));
    TempWav t(before);
    riff::fileFaults().failWriteAfterBytes = budget;
    std::string err;
    EXPECT_FALSE(addDummy(t.path(), &err)) << budget;
    EXPECT_NE(err.find("No space"), std::string::npos) << err;
    riff::resetFileFaults();
    EXPECT_EQ(slurp(t.path()), before) << budget;
  }
}

TEST(RootKeyToFile, WritesSmplAndInstOrAddsTheDummy) {
  FaultGuard fg;
  Bytes withBoth = riffFile({fmt(), smplC(), instC(), data()});
  TempWav a(withBoth);
  // The key 0x148 doesn't fit in a byte: smpl stores all 32 bits, while inst keeps the low byte,
  // 0x48.
  ASSERT_TRUE(diskop::WriteRootKeyToFile(a.path(), 0x148));
  Bytes after = slurp(a.path());
  EXPECT_EQ(u32At(after, 44 + 12), 0x148u);
  EXPECT_EQ(after[88], 0x48);
  // Puts the old note 60 back by hand, so that the comparison with the original covers all other
  // bytes. The smpl body is at 44 with its note 12 bytes in, and the inst body is at 88.
  after[44 + 12] = 60, after[44 + 13] = 0, after[88] = 60;
  EXPECT_EQ(after, withBoth);  // nothing else changed

  Bytes plain = simpleWav(1, 44100, 16, Bytes(4, 0));
  TempWav b(plain);
  ASSERT_TRUE(diskop::WriteRootKeyToFile(b.path(), 72));
  Bytes grown = slurp(b.path());
  ASSERT_EQ(grown.size(), plain.size() + 44);
  // The appended chunk carries the requested key and not the default 60: 8 header bytes, then 12
  // to the note.
  EXPECT_EQ(u32At(grown, plain.size() + 8 + 12), 72u);
  if (auto v = sndfileView(b.path())) {
    EXPECT_EQ(v->frames, 2);
  }

  // A smpl too short for its unity note: refused, file unchanged.
  Bytes shortSmpl = riffFile({fmt(), {"smpl", Bytes(12, 0), {}, true, 0}, data()});
  TempWav c(shortSmpl);
  std::string err;
  EXPECT_FALSE(diskop::WriteRootKeyToFile(c.path(), 72, &err));
  EXPECT_EQ(slurp(c.path()), shortSmpl);

  // A write that fails after the dummy was added takes the dummy away again.
  for (int64_t budget : {44, 48, 50}) {
    TempWav d(plain);
    riff::fileFaults().failWriteAfterBytes = budget;
    EXPECT_FALSE(diskop::WriteRootKeyToFile(d.path(), 72, &err)) << budget;
    riff::resetFileFaults();
    EXPECT_EQ(slurp(d.path()), plain) << budget;
  }
}
