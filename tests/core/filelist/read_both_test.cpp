/*
 * Checks how the data and smpl chunks of a WAV file are reduced to two offsets, a root key and
 * loop facts, and when a cached summary replaces a new read. Most tests build a file in memory,
 * write it to a temporary path and call GetBothFromFile, which leaves its result in the shared
 * state behind readBoth::state(). One test hands GetBoth an in-memory reader instead. Because that
 * state outlives a call, the fixture resets it around each test, and the cache tests switch
 * UseCache on afterwards.
 */
#include "core/filelist/read_both.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "wav_fixture.h"

using namespace tevral::test;

namespace {

struct ReadBothTest : ::testing::Test {
  void SetUp() override { readBoth::resetState(); }
  void TearDown() override { readBoth::resetState(); }
};

WavChunk smpl(int32_t note, std::vector<SmplLoop> loops = {}) { return {"smpl", smplBody(note, loops), {}, true, 0}; }
WavChunk data(size_t n = 4) { return {"data", Bytes(n, 0), {}, true, 0}; }
WavChunk fmt() { return fmtChunk(1, 1, 44100, 16); }

// The order of the fields matters, since the table rows below fill them by position. A file in
// which nothing is found gives 0, 0, -1, false, 0.
struct Expect {
  int64_t data, smplPos, rootKey;
  bool loops;
  int64_t loopCount;
};

// Copies the values out of the shared state, so the result stays valid after the next reset or
// read.
Expect summarize(const Bytes& file, const std::string& name = "x.wav") {
  TempWav t(file, name);
  readBoth::GetBothFromFile(t.path());
  const auto& s = readBoth::state();
  return {s.intDATAPosition, s.intSMPLPosition, s.intRootKey, s.bolGibtEsLoops, s.intLoopCount};
}

// Sets access and modification time to the same value, to the nanosecond, so that a test decides
// whether a file looks changed.
void setMtime(const std::string& path, time_t sec, long nsec) {
  struct timespec ts[2] = {{sec, nsec}, {sec, nsec}};
  ::utimensat(AT_FDCWD, path.c_str(), ts, 0);
}

}  // namespace

TEST_F(ReadBothTest, SummaryOfTable) {
  // Three body bytes need a pad byte: 12 + 8 + 3 + 1 = 24 is where the data chunk starts, and its
  // body follows at 32.
  Bytes oddThenData = riffFile({{"odd ", Bytes{1, 2, 3}, {}, true, 0}, data()});
  // The smpl chunk behind the oversized data chunk must not be reached, so the expected root key
  // stays -1.
  Bytes dataAllOnes = riffFile({fmt(), {"data", Bytes(8, 0), 0xFFFFFFFFu, true, 0}, smpl(60)});
  // The body stops after 16 bytes, just behind the note at offset 12. The key 61 is still read,
  // and the loop count is -1 as for a smpl chunk without loops.
  Bytes smplShort = riffFile({fmt(), {"smpl", Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 61, 0, 0, 0}, {}, true, 0}});
  Bytes shortFile{'R', 'I', 'F', 'F', 1, 0};
  // Positions point at chunk bodies, not headers. With fmt first, 12 + 24 + 8 = 44; a loopless
  // smpl body of 36 bytes ends at 80, so the next body starts at 88, and one loop adds 24 bytes to
  // give 112. The last field holds the play count of the loop, not the number of loops. The walk
  // ends once a data chunk and a root key that is not negative are both known, which decides which
  // duplicate wins.
  struct Case {
    const char* name;
    Bytes file;
    Expect e;
  } cases[] = {
      {"canonical 44-byte header", simpleWav(1, 44100, 16, Bytes(4, 0)), {44, 0, -1, false, 0}},
      {"lower-case riff/wave", riffFile({fmt(), data()}, "riff", "wave"), {44, 0, -1, false, 0}},
      {"RIFX", riffFile({fmt(), data()}, "RIFX"), {0, 0, -1, false, 0}},
      {"12 bytes", riffFile({}), {0, 0, -1, false, 0}},
      {"empty", Bytes{}, {0, 0, -1, false, 0}},
      {"shorter than 12", shortFile, {0, 0, -1, false, 0}},
      {"odd chunk then data", oddThenData, {32, 0, -1, false, 0}},
      {"zero chunk then data", riffFile({{"zero", {}, {}, true, 0}, data()}), {28, 0, -1, false, 0}},
      {"data size all ones ends the walk", dataAllOnes, {44, 0, -1, false, 0}},
      {"smpl without loops", riffFile({fmt(), smpl(64), data()}), {88, 44, 64, false, -1}},
      {"one loop play count 0", riffFile({fmt(), smpl(50, {{0, 1, 0}}), data()}), {112, 44, 50, true, 0}},
      {"one loop play count 1", riffFile({fmt(), data(), smpl(50, {{0, 1, 1}})}), {44, 56, 50, true, 1}},
      {"capital SMPL and DATA", riffFile({fmt(), {"SMPL", smplBody(40, {}), {}, true, 0}, {"DATA", Bytes(2, 0), {}, true, 0}}),
       {88, 44, 40, false, -1}},
      {"two data before smpl: second wins", riffFile({data(), data(), smpl(10)}), {32, 44, 10, false, -1}},
      {"data smpl data: first data wins", riffFile({data(), smpl(10), data()}), {20, 32, 10, false, -1}},
      {"two smpl before data: second wins", riffFile({smpl(10), smpl(11), data()}), {108, 64, 11, false, -1}},
      {"negative note does not stop at data", riffFile({smpl(-5), data(), smpl(7)}), {64, 76, 7, false, -1}},
      {"smpl cut by the end of the file", smplShort, {0, 44, 61, false, -1}},
  };
  for (const Case& c : cases) {
    // Without this, a value left by the previous case could make a failing case pass.
    readBoth::resetState();
    Expect got = summarize(c.file);
    EXPECT_EQ(got.data, c.e.data) << c.name;
    EXPECT_EQ(got.smplPos, c.e.smplPos) << c.name;
    EXPECT_EQ(got.rootKey, c.e.rootKey) << c.name;
    EXPECT_EQ(got.loops, c.e.loops) << c.name;
    EXPECT_EQ(got.loopCount, c.e.loopCount) << c.name;
  }
}

TEST_F(ReadBothTest, NamesAndItemsThatAreNotSummarised) {
  Bytes wav = simpleWav(1, 44100, 16, Bytes(4, 0));
  {
    // The extension is matched without regard to case.
    TempWav t(wav, "TAKE.WAV");
    readBoth::GetBothFromFile(t.path());
    EXPECT_EQ(readBoth::state().intDATAPosition, 44);
    EXPECT_EQ(readBoth::state().strFullPathName, t.path());
    EXPECT_EQ(readBoth::state().intFileSize, static_cast<int64_t>(wav.size()));
    EXPECT_GT(readBoth::state().dblDateTime, 0);
  }
  {
    // The block above left 44 and a path in the state, so the zero and the empty path show that a
    // refused name also clears the previous result.
    TempWav t(wav, "take.wave");
    readBoth::GetBothFromFile(t.path());
    EXPECT_EQ(readBoth::state().intDATAPosition, 0);
    EXPECT_EQ(readBoth::state().strFullPathName, "");
    // A directory with a matching name is refused like a missing file.
    std::filesystem::create_directory(t.dir() + "/x.wav");
    readBoth::GetBothFromFile(t.dir() + "/x.wav");
    EXPECT_EQ(readBoth::state().strFullPathName, "");
    readBoth::GetBothFromFile(t.dir() + "/missing.wav");
    EXPECT_EQ(readBoth::state().strFullPathName, "");
    EXPECT_EQ(readBoth::state().intRootKey, -1);
  }
}

TEST_F(ReadBothTest, GetBothRestoresTheStreamPosition) {
  // The first input is 92 bytes long, so position 100 lies beyond its end; the second has no RIFF
  // header. The position must come back in both cases.
  for (const Bytes& b : {riffFile({fmt(), smpl(3), data()}), Bytes(200, 'x')}) {
    readBoth::initparam();
    auto r = riff::Reader::fromBytes(b);
    r.seek(100);
    readBoth::GetBoth(r);
    EXPECT_EQ(r.pos(), 100u);
  }
}

TEST_F(ReadBothTest, CacheAnswersUnchangedFilesAndRereadsChangedOnes) {
  readBoth::state().UseCache = true;
  TempWav a(riffFile({fmt(), smpl(60, {{0, 1, 0}}), data()}), "a.wav");
  TempWav b(riffFile({fmt(), data()}, "RIFX"), "b.wav");  // no data position, still cached
  setMtime(a.path(), 1000000, 5);
  // Six calls but two opens. Alternating the files shows that more than the latest one is
  // remembered.
  for (int pass = 0; pass < 3; ++pass) {
    readBoth::GetBothFromFile(a.path());
    readBoth::GetBothFromFile(b.path());
  }
  auto& s = readBoth::state();
  EXPECT_EQ(s.filesOpened, 2);
  EXPECT_EQ(s.actualitemnr, 2);
  // The last summary was that of b, which has no smpl chunk, so key and loops must both come back
  // from the cached entry.
  readBoth::GetBothFromFile(a.path());
  EXPECT_EQ(s.intRootKey, 60);
  EXPECT_TRUE(s.bolGibtEsLoops);

  // Rewritten within the same second: only the nanoseconds differ.
  {
    std::FILE* f = std::fopen(a.path().c_str(), "wb");
    Bytes nb = riffFile({fmt(), smpl(72), data()});
    std::fwrite(nb.data(), 1, nb.size(), f);
    std::fclose(f);
  }
  setMtime(a.path(), 1000000, 6);
  readBoth::GetBothFromFile(a.path());
  EXPECT_EQ(s.intRootKey, 72);
  EXPECT_EQ(s.filesOpened, 3);
  // A changed file gets a new number, 3, and its old entry goes, so numbers can run ahead of the
  // entry count.
  EXPECT_EQ(s.actualitemnr, 3);
  EXPECT_EQ(s.entries.size(), 2u);
  readBoth::GetBothFromFile(a.path());  // key 3 > entry count, still found
  EXPECT_EQ(s.filesOpened, 3);
  EXPECT_EQ(readBoth::KriegeDieNummerRaus(a.path()), 3);

  // Same mtime, changed content: the old summary stands.
  {
    std::FILE* f = std::fopen(a.path().c_str(), "r+b");
    // The smpl body starts at 44 and the note sits 12 bytes into it. Writing the low byte turns 72
    // into 10 and keeps the file size.
    std::fseek(f, 44 + 12, SEEK_SET);  // the unity note
    std::fputc(10, f);
    std::fclose(f);
  }
  // Writing moved the modification time, so it is put back to the cached value.
  setMtime(a.path(), 1000000, 6);
  readBoth::GetBothFromFile(a.path());
  EXPECT_EQ(s.intRootKey, 72);

  // Clearing drops the entries and restarts the numbering but leaves UseCache on. The next read
  // therefore sees the patched note 10 and stores it as number 1.
  readBoth::ClearCache();
  EXPECT_EQ(s.actualitemnr, 0);
  EXPECT_EQ(readBoth::KriegeDieNummerRaus(a.path()), -1);
  readBoth::GetBothFromFile(a.path());
  EXPECT_EQ(s.intRootKey, 10);
  EXPECT_EQ(readBoth::KriegeDieNummerRaus(a.path()), 1);
  EXPECT_TRUE(s.UseCache);
}

TEST_F(ReadBothTest, PathsDifferingInCaseAreTwoEntriesAndUnreadableFilesAreNotCached) {
  readBoth::state().UseCache = true;
  TempWav t(simpleWav(1, 8000, 8, Bytes(2, 128)), "s.wav");
  // The link leads to the same file, so two entries mean that the cache goes by the path text.
  // This needs a file system that tells the two names apart.
  std::string upper = t.dir() + "/S.wav";
  std::filesystem::create_symlink(t.path(), upper);
  readBoth::GetBothFromFile(t.path());
  readBoth::GetBothFromFile(upper);
  EXPECT_EQ(readBoth::state().entries.size(), 2u);

  if (::geteuid() != 0) {  // root reads everything
    std::string locked = t.dir() + "/n.wav";
    std::filesystem::copy_file(t.path(), locked);
    ::chmod(locked.c_str(), 0);
    readBoth::GetBothFromFile(locked);
    // The path is recorded although the file cannot be opened, but no cache entry is made, so a
    // later call can try again.
    EXPECT_EQ(readBoth::state().strFullPathName, locked);
    EXPECT_EQ(readBoth::KriegeDieNummerRaus(locked), -1);
  }
}

// The cache is off after a reset, so the second call opens the file again and no number is handed
// out.
TEST_F(ReadBothTest, CacheOffReadsEveryTime) {
  TempWav t(simpleWav(1, 8000, 8, Bytes(2, 128)));
  readBoth::GetBothFromFile(t.path());
  readBoth::GetBothFromFile(t.path());
  EXPECT_EQ(readBoth::state().filesOpened, 2);
  EXPECT_EQ(readBoth::state().actualitemnr, 0);
}
