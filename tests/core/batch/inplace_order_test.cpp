/*
 * Checks the rewrite that puts a WAV file's chunks in a fixed order: fmt, then data with smpl and
 * inst behind or before it, then the others, which can be dropped. Most tests pass bytes through
 * reorder, which runs the rewrite on a temporary file and returns the result flag, the error text
 * and the bytes before and after. Layouts are checked by the offsets of chunk ids, and refusals by
 * the file being unchanged. The batch window's box and the write faults are outside state that the
 * tests set through ScopedFakeEditor and riff::fileFaults().
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/batch/inplace_ops.h"
#include "fake_editor.h"
#include "inplace_support.h"

using namespace tevral::test;

namespace {

// fmt (16), LIST (27 + pad), data (100), smpl (60), inst (7 + pad): 264 bytes.
Bytes sample264() {
  // Offsets in this input are fmt 12, LIST 36, data 72, smpl 180 and inst 248. The two odd bodies,
  // LIST and inst, each take a pad byte that their size field leaves out.
  return riffFile({fmtChunk(1, 1, 44100, 16),
                   {"LIST", patternBytes(27, 3), {}, true, 0},
                   {"data", patternBytes(100, 4), {}, true, 0},
                   {"smpl", smplBody(60, {{10, 40, 0}}), {}, true, 0},
                   {"inst", instBody(60, 0, 0, 0, 127, 1, 127), {}, true, 0}});
}

struct Rewrite {
  bool ok;
  Bytes before, after;
  std::string err;
};

// Here before chooses the placement, smpl and inst ahead of data; the field of the same name in
// Rewrite holds the input bytes.
Rewrite reorder(const Bytes& file, bool before, bool reduce) {
  TempWav t(file);
  Rewrite r{false, file, {}, {}};
  r.ok = diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.path(), before, reduce, &r.err);
  r.after = slurp(t.path());
  return r;
}

void expectLayout(const Bytes& b, std::vector<std::pair<std::string, size_t>> layout) {
  for (auto& [id, at] : layout) EXPECT_EQ(idAt(b, at), id) << "at " << at;
}

}  // namespace

TEST(ChunkOrder, TheOptimizedOrderInBothPlacements) {
  Bytes file = sample264();
  ASSERT_EQ(file.size(), 264u);
  Rewrite after = reorder(file, false, false);
  ASSERT_TRUE(after.ok) << after.err;
  ASSERT_EQ(after.after.size(), 264u);
  EXPECT_EQ(u32At(after.after, 4), 256u);
  // Each offset is the last one plus 8, the body and any pad: data at 36 takes 108 bytes, so smpl
  // is at 144, and its 68 bytes put inst at 212.
  expectLayout(after.after, {{"fmt ", 12}, {"data", 36}, {"smpl", 144}, {"inst", 212}, {"LIST", 228}});

  Rewrite before = reorder(file, true, false);
  ASSERT_TRUE(before.ok) << before.err;
  expectLayout(before.after, {{"fmt ", 12}, {"smpl", 36}, {"inst", 104}, {"data", 120}, {"LIST", 228}});
  // Each chunk is copied byte for byte.
  EXPECT_TRUE(std::equal(file.begin() + 72, file.begin() + 180, before.after.begin() + 120));

  Rewrite reduced = reorder(file, false, true);
  ASSERT_TRUE(reduced.ok);
  // Dropping LIST saves 8 + 27 + 1 = 36 bytes, and the RIFF size is the new length less 8.
  EXPECT_EQ(reduced.after.size(), 228u);
  EXPECT_EQ(u32At(reduced.after, 4), 220u);

  TempWav t(file);
  auto view0 = sndfileView(t.path());
  ASSERT_TRUE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.path(), true, false, nullptr));
  // Moving chunks must not change what an independent reader gets from the file.
  if (auto v = sndfileView(t.path())) {
    EXPECT_EQ(*v, *view0);
  }
}

// Without a reduce argument the choice comes from the window. The box is ticked in both rounds, so
// the enabled state alone decides between 228 and 264 bytes.
TEST(ChunkOrder, ReduceFollowsTheBatchWindowsBoxOnlyWhenEnabled) {
  for (bool enabled : {false, true}) {
    ScopedFakeEditor ed;
    ed.setValue("dlgNewVennor.chkBoxReduceChunks", true);
    ed.setEnabled("dlgNewVennor.chkBoxReduceChunks", enabled);
    TempWav t(sample264());
    ASSERT_TRUE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.path(), false));
    EXPECT_EQ(slurp(t.path()).size(), enabled ? 228u : 264u);
  }
}

TEST(ChunkOrder, PadBytesAndTheInstRepair) {
  // A pad byte of 0xFF becomes 0.
  Rewrite a = reorder(riffFile({fmtChunk(1, 1, 8000, 8), {"odd ", Bytes{1, 2, 3}, {}, true, 0xFF}, {"data", Bytes(4, 128), {}, true, 0}}),
                  false, false);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(idAt(a.after, 48), "odd ");
  // The odd chunk now follows data at 48; its body ends at 58, so 59 is the pad byte, written as 0
  // and not copied.
  EXPECT_EQ(a.after[59], 0);

  // inst (7) at 36 without its pad, smpl (60) at 51, data (100): 227 bytes.
  std::vector<WavChunk> chunks{fmtChunk(1, 1, 44100, 16),
                               {"inst", instBody(60, 0, 0, 0, 127, 1, 127), {}, false, 0},
                               {"smpl", smplBody(60, {{1, 2, 0}}), {}, true, 0},
                               {"data", patternBytes(100), {}, true, 0}};
  Bytes noPad = riffFile(chunks);
  ASSERT_EQ(noPad.size(), 227u);
  // By the usual rounding the walk would go on at 52, but smpl starts at 51. For inst this gap is
  // recognised, and the output gains the absent pad byte, hence 228 bytes.
  Rewrite b = reorder(noPad, false, false);
  ASSERT_TRUE(b.ok) << b.err;
  EXPECT_EQ(b.after.size(), 228u);
  expectLayout(b.after, {{"fmt ", 12}, {"data", 36}, {"smpl", 144}, {"inst", 212}});
  EXPECT_EQ(b.after[227], 0);

  chunks[1].pad = true;  // with its pad byte 0 the walk steps over it as usual
  Rewrite c = reorder(riffFile(chunks), false, false);
  ASSERT_TRUE(c.ok) << c.err;
  EXPECT_EQ(c.after.size(), 228u);
  EXPECT_EQ(c.after, b.after);
}

// Ids match in any case and keep their spelling, while the file header is written in capitals.
// Both data chunks stay, in their old order, and the wrong RIFF size 0 is replaced by 66 - 8 = 58.
TEST(ChunkOrder, DuplicatesCapitalsHeadersAndEmptyFiles) {
  Rewrite a = reorder(riffFile({{"DATA", Bytes(4, 1), {}, true, 0}, {"FMT ", fmtBody(1, 1, 8000, 16), {}, true, 0},
                            {"data", Bytes(2, 2), {}, true, 0}, {"zero", {}, {}, true, 0}},
                           "riff", "wave", 0u),
                  true, false);
  ASSERT_TRUE(a.ok) << a.err;
  EXPECT_EQ(idAt(a.after, 0), "RIFF");
  EXPECT_EQ(idAt(a.after, 8), "WAVE");
  expectLayout(a.after, {{"FMT ", 12}, {"DATA", 36}, {"data", 48}, {"zero", 58}});
  EXPECT_EQ(a.after.size(), 66u);
  EXPECT_EQ(u32At(a.after, 4), 58u);

  Rewrite empty = reorder(riffFile({}, "RIFF", "WAVE", 1234u), false, false);
  ASSERT_TRUE(empty.ok);
  // With no chunks the RIFF size becomes 4, for the WAVE tag alone.
  EXPECT_EQ(empty.after, riffFile({}, "RIFF", "WAVE", 4u));

  // A few stray bytes after the last chunk are no chunk and are dropped.
  Bytes stray = riffFile({fmtChunk(1, 1, 8000, 16), {"data", Bytes(4, 1), {}, true, 0}});
  Bytes clean = stray;
  // Three bytes are too few for an 8-byte chunk header. Appending a dummy smpl refuses a file with
  // such a tail, whereas this rewrite goes ahead without it.
  stray.insert(stray.end(), {'x', 'y', 'z'});
  Rewrite s = reorder(stray, false, false);
  ASSERT_TRUE(s.ok) << s.err;
  EXPECT_EQ(s.after, clean);
}

// Output fed back with the same settings must come out identical, so running a batch twice over a
// folder does no further change to the order.
TEST(ChunkOrder, ASecondRewriteChangesNothing) {
  for (bool before : {false, true}) {
    for (bool reduce : {false, true}) {
      Rewrite first = reorder(sample264(), before, reduce);
      ASSERT_TRUE(first.ok);
      Rewrite second = reorder(first.after, before, reduce);
      ASSERT_TRUE(second.ok);
      EXPECT_EQ(second.after, first.after);
    }
  }
}

TEST(ChunkOrder, DamagedFilesAreRefusedUnchanged) {
  // An odd chunk other than inst without its pad byte puts the walk one byte
  // into the next header, where no printable id is found.
  Bytes missingPad = riffFile({fmtChunk(1, 1, 8000, 16), {"odd ", Bytes{1, 2, 3}, {}, false, 0},
                               {"data", Bytes(4, 1), {}, true, 0}});
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"RIFX", riffFile({fmtChunk(1, 1, 8000, 16)}, "RIFX")},
      {"RF64", riffFile({fmtChunk(1, 1, 8000, 16)}, "RF64")},
      {"negative size", riffFile({fmtChunk(1, 1, 8000, 16), {"junk", Bytes(4, 0), 0xFFFFFFF8u, true, 0}})},
      {"chunk past the end", riffFile({fmtChunk(1, 1, 8000, 16), {"data", Bytes(4, 0), 400u, true, 0}})},
      {"missing pad byte", missingPad},
  };
  for (const Case& c : cases) {
    Rewrite r = reorder(c.file, false, false);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.err.empty()) << c.name;
    EXPECT_EQ(r.after, c.file) << c.name;
  }
}

TEST(ChunkOrder, ACutOffChunkThatReducingDropsIsNoObstacle) {
  // LIST declares 500 bytes and has 6. Keeping it would mean copying bytes that aren't there, so
  // the whole rewrite fails; with reducing it is left out and the rest is intact.
  Bytes file = riffFile({fmtChunk(1, 1, 8000, 16), {"data", Bytes(4, 1), {}, true, 0}, {"LIST", Bytes(6, 2), 500u, true, 0}});
  Rewrite keep = reorder(file, false, false);
  EXPECT_FALSE(keep.ok);
  EXPECT_EQ(keep.after, file);
  Rewrite drop = reorder(file, false, true);
  ASSERT_TRUE(drop.ok) << drop.err;
  EXPECT_EQ(drop.after, riffFile({fmtChunk(1, 1, 8000, 16), {"data", Bytes(4, 1), {}, true, 0}}));
}

TEST(ChunkOrder, RefusedItemsAndFailedWrites) {
  FaultGuard fg;
  Bytes file = sample264();
  TempWav t(file);
  std::string err;
  EXPECT_FALSE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.dir(), false, false, &err));
  EXPECT_FALSE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.dir() + "/gone.wav", false, false, &err));
  ::chmod(t.path().c_str(), 0444);
  EXPECT_FALSE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.path(), false, false, &err));
  ::chmod(t.path().c_str(), 0644);
  // The output is 264 bytes long, so 263 fails on the very last byte, when the new content is
  // otherwise complete.
  for (int64_t budget : {0, 100, 263}) {
    riff::fileFaults().failWriteAfterBytes = budget;
    EXPECT_FALSE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.path(), false, false, &err)) << budget;
    riff::resetFileFaults();
    EXPECT_EQ(slurp(t.path()), file) << budget;
  }
  // Here all bytes can be written and only the sync fails, which must still count as a failure and
  // leave the old file in place.
  riff::fileFaults().failSync = true;
  EXPECT_FALSE(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(t.path(), false, false, &err));
  riff::resetFileFaults();
  EXPECT_EQ(slurp(t.path()), file);
}
