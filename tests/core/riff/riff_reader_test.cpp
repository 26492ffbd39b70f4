/*
 * Feeds byte strings, plain or laid out as WAV files, to a reader and checks both what it returns
 * and where its position lands. A reader over memory and one over a temp file must behave alike,
 * so two tests run the same steps on both. The chunk tests then pass a reader to walkChunks, which
 * lists the chunks with their offsets and the bytes really present, and findChunk searches that
 * list.
 */
#include "core/riff/riff_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

#include "wav_fixture.h"

using namespace tevral::test;

namespace {

// keep belongs to the caller so that the temp file lasts as long as the readers. If the file
// cannot be opened the result holds one reader, which is why a caller that indexes the second
// checks the size first.
std::vector<riff::Reader> bothKinds(const Bytes& bytes, std::optional<TempWav>& keep) {
  keep.emplace(bytes);
  std::vector<riff::Reader> out;
  out.push_back(riff::Reader::fromBytes(bytes));
  auto f = riff::Reader::openFile(keep->path());
  EXPECT_TRUE(f.has_value());
  if (f) out.push_back(std::move(*f));
  return out;
}

}  // namespace

TEST(RiffReader, ReadsLittleEndianAndZeroFillsPastTheEnd) {
  Bytes b{0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0x7F};
  std::optional<TempWav> keep;
  for (riff::Reader& r : bothKinds(b, keep)) {
    EXPECT_EQ(r.size(), 7u);
    EXPECT_EQ(r.u32(), 0x04030201u);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.pos(), 6u);
    // One byte left: the rest of the word reads as zero, pos still advances.
    EXPECT_EQ(r.u32(), 0x7Fu);
    EXPECT_EQ(r.pos(), 10u);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.u8(), 0u);
    // Four bytes from here would wrap round to 2, so the position stops at the largest value
    // instead.
    r.seek(UINT64_MAX - 1);
    EXPECT_EQ(r.u32(), 0u);  // no overflow in the bound check
    EXPECT_EQ(r.pos(), UINT64_MAX);
    EXPECT_EQ(r.u32(), 0u);  // and the position does not wrap into the file
    r.seek(5);
    // Unlike the number reads, str moves the position by what it found: two bytes from 5, not 100.
    EXPECT_EQ(r.str(100), std::string("\xFF\x7F"));
    EXPECT_EQ(r.pos(), 7u);
    r.seek(2);
    uint8_t buf[16];
    std::memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(r.read(buf, sizeof buf), 5u);
    EXPECT_EQ(buf[0], 0x03);
    EXPECT_EQ(buf[5], 0xAA);  // nothing written past what was present
    r.seek(3);
    // Bytes 3 to 6 are 04 FE FF 7F, so the value is 0x7FFFFE04.
    EXPECT_EQ(r.i32(), static_cast<int32_t>(0x00FFFE04u) | static_cast<int32_t>(0x7F000000u));
  }
}

TEST(RiffReader, FileReaderFollowsRandomSeeksLikeTheByteReader) {
  Bytes b = patternBytes(5000, 7);
  std::optional<TempWav> keep;
  auto readers = bothKinds(b, keep);
  ASSERT_EQ(readers.size(), 2u);
  // The jumps go both ways; a read at 4095 crosses offset 4096, one at 4998 finds two bytes, and
  // one at 5000 finds none.
  uint64_t positions[] = {0, 4999, 17, 4096, 4095, 3, 4998, 2000, 5000, 1};
  for (uint64_t p : positions) {
    readers[0].seek(p);
    readers[1].seek(p);
    EXPECT_EQ(readers[0].u32(), readers[1].u32()) << p;
    EXPECT_EQ(readers[0].str(9), readers[1].str(9)) << p;
  }
}

TEST(RiffReader, OpenFileRefusesMissingFilesAndFolders) {
  std::string err;
  EXPECT_FALSE(riff::Reader::openFile("/nonexistent/dir/x.wav", &err).has_value());
  EXPECT_FALSE(err.empty());
  TempWav t(Bytes{1, 2});
  err.clear();
  EXPECT_FALSE(riff::Reader::openFile(t.dir(), &err).has_value());
  EXPECT_FALSE(err.empty());
  // A FIFO named like a WAV file is refused at once instead of blocking.
  std::string fifo = t.dir() + "/pipe.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(riff::Reader::openFile(fifo, &err).has_value());
}

TEST(RiffReader, ReaderIsMovable) {
  TempWav t(Bytes{9, 8, 7, 6});
  auto r = riff::Reader::openFile(t.path());
  ASSERT_TRUE(r);
  riff::Reader moved = std::move(*r);
  EXPECT_EQ(moved.u32(), 0x06070809u);
}

TEST(RiffReader, HeaderCheckIgnoresCase) {
  struct Case {
    std::string riff, wave;
    bool ok;
  } cases[] = {{"RIFF", "WAVE", true}, {"riff", "wave", true}, {"RIFX", "WAVE", false},
               {"RF64", "WAVE", false}, {"RIFF", "AVI ", false}};
  for (const Case& c : cases) {
    auto r = riff::Reader::fromBytes(riffFile({}, c.riff, c.wave));
    EXPECT_EQ(riff::isRiffWave(r), c.ok) << c.riff << c.wave;
  }
  // Seven bytes end before the form type at offset 8, so there is nothing to compare with WAVE.
  auto shortFile = riff::Reader::fromBytes(Bytes{'R', 'I', 'F', 'F', 4, 0, 0});
  EXPECT_FALSE(riff::isRiffWave(shortFile));
}

TEST(RiffReader, NormIdLowerCasesAndTrims) {
  EXPECT_EQ(riff::normId("fmt "), "fmt");
  EXPECT_EQ(riff::normId("FMT "), "fmt");
  EXPECT_EQ(riff::normId("SmPl"), "smpl");
  EXPECT_EQ(riff::normId(" ab "), "ab");
}

TEST(WalkChunks, WalksOddSizesZeroSizesAndStopsAtTheEnd) {
  Bytes f = riffFile({{"odd ", Bytes{1, 2, 3}, {}, true, 0xFF},
                      {"zero", {}, {}, true, 0},
                      {"data", Bytes{5, 6, 7, 8}, {}, true, 0}});
  auto r = riff::Reader::fromBytes(f);
  auto cs = riff::walkChunks(r);
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[0].id, "odd ");
  EXPECT_EQ(cs[0].headerOffset, 12u);
  EXPECT_EQ(cs[1].headerOffset, 24u);  // 8 + 3 + pad
  EXPECT_EQ(cs[2].headerOffset, 32u);  // zero-size chunk is its header alone
  EXPECT_EQ(cs[2].dataOffset, 40u);
  EXPECT_EQ(cs[2].available, 4u);
  EXPECT_FALSE(cs[2].truncated);
}

TEST(WalkChunks, HostileSizesAreBoundedByTheFile) {
  struct Case {
    const char* name;
    Bytes file;
    size_t chunks;
    bool lastTruncated;
    uint64_t lastAvailable;
  };
  Bytes allOnes = riffFile({{"data", Bytes{1, 2, 3, 4}, 0xFFFFFFFFu, true, 0}});
  // The missing pad byte after an odd last chunk costs no sample data, so the chunk does not count
  // as truncated.
  Bytes oddNoPad = riffFile({{"fmt ", Bytes(16, 0), {}, true, 0}, {"data", Bytes{1, 2, 3}, {}, false, 0}});
  // The five stray bytes are too few for an 8-byte header and are dropped, so the last chunk is
  // still the fmt one with its 16 bytes.
  Bytes headerCut = riffFile({{"fmt ", Bytes(16, 0), {}, true, 0}});
  headerCut.insert(headerCut.end(), {'d', 'a', 't', 'a', 0x10});  // 5 bytes of a header
  Case cases[] = {
      {"size of all ones", allOnes, 1, true, 4},
      {"odd last chunk without pad", oddNoPad, 2, false, 3},
      {"cut-off header", headerCut, 1, false, 16},
      {"only 12 bytes", riffFile({}), 0, false, 0},
      {"shorter than its header", Bytes{'R', 'I', 'F', 'F', 1}, 0, false, 0},
      {"empty", Bytes{}, 0, false, 0},
  };
  for (const Case& c : cases) {
    auto r = riff::Reader::fromBytes(c.file);
    auto cs = riff::walkChunks(r);
    ASSERT_EQ(cs.size(), c.chunks) << c.name;
    if (!cs.empty()) {
      EXPECT_EQ(cs.back().truncated, c.lastTruncated) << c.name;
      EXPECT_EQ(cs.back().available, c.lastAvailable) << c.name;
      EXPECT_LE(cs.back().dataOffset + cs.back().available, c.file.size()) << c.name;
    }
  }
}

TEST(WalkChunks, ManyEmptyChunksNeverExceedWhatTheBytesAllow) {
  // An empty chunk takes 8 bytes, so the 8000 bytes after the 12-byte file header hold exactly
  // 1000.
  std::vector<WavChunk> many(1000, WavChunk{"junk", {}, {}, true, 0});
  Bytes f = riffFile(many);
  auto r = riff::Reader::fromBytes(f);
  EXPECT_EQ(riff::walkChunks(r).size(), 1000u);
  // From a start beyond the end nothing is walked.
  EXPECT_TRUE(riff::walkChunks(r, f.size() + 3).empty());
  // Adding an 8-byte header to this start would wrap to 5, inside the file.
  EXPECT_TRUE(riff::walkChunks(r, UINT64_MAX - 2).empty());
}

TEST(WalkChunks, FindChunkReturnsTheFirst) {
  Bytes f = riffFile({{"smpl", Bytes(36, 0), {}, true, 0}, {"smpl", Bytes(36, 1), {}, true, 0}});
  auto r = riff::Reader::fromBytes(f);
  auto cs = riff::walkChunks(r);
  ASSERT_NE(riff::findChunk(cs, "smpl"), nullptr);
  // 12 bytes of file header and 8 of chunk header give 20; the second smpl chunk has its data at
  // 64.
  EXPECT_EQ(riff::findChunk(cs, "smpl")->dataOffset, 20u);
  EXPECT_EQ(riff::findChunk(cs, "inst"), nullptr);
}
