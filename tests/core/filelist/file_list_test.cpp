/*
 * Checks the folder scan and its small text and row helpers against real files in a temporary
 * directory. A test writes WAV files, runs ScanFolder and looks rows up by name, since directory
 * order is not fixed. The scan reads files through readBoth, whose global state holds a cache
 * switch and a count of opened files, so the fixture resets it around each test. The helper tests
 * pass plain values and touch no disk.
 */
#include "core/filelist/file_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/filelist/read_both.h"
#include "core/notenames/rootkey_name_conv.h"
#include "wav_fixture.h"

namespace {

using namespace tevral::test;
namespace fs = std::filesystem;

// A failed ASSERT here returns from this helper but not from the calling test, which then runs on
// without the file. Empty input still creates the file, with length zero.
void writeFile(const std::string& path, const Bytes& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// Mono file with one loop over frames 4 to 20. The play count decides the loop state in the list:
// 0 and 3 give Active, 1 gives Deactive.
Bytes looped(int32_t note, int32_t playCount) {
  return simpleWav(1, 8000, 16, patternBytes(64), {{"smpl", smplBody(note, {{4, 20, playCount, 0}}), {}, true, 0}});
}

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    readBoth::resetState();
    // Root key texts such as "61 (C#4)" depend on this octave numbering, so the table must be
    // filled before a test asks for a name.
    RootkeyNameConv::FillNoteListAtStart(true);  // C4 = 60
  }
  void TearDown() override { readBoth::resetState(); }
};

// The returned pointer points into the scan's own rows, so the scan must outlive it. A missing
// name gives null, which the tests use to prove that a file was skipped.
const filelist::Row* rowNamed(const filelist::Scan& s, const std::string& name) {
  for (const auto& r : s.rows)
    if (r.name == name) return &r;
  return nullptr;
}

TEST_F(FileListTest, KorrigiereNameRemovesOnlyATrailingSuffix) {
  const std::pair<std::string, std::string> cases[] = {
      {"a.wav - read only!", "a.wav"},
      {"a.wav", "a.wav"},
      {" - read only!", ""},
      {"a.wav  - READ ONLY!", "a.wav"},       // case ignored, extra blank trimmed
      {" a.wav - read only!", "a.wav"},       // leading blank goes with the suffix
      {" a.wav ", " a.wav "},                 // no suffix: not trimmed
      {"read only!", "read only!"},           // shorter than the suffix
      {"/x/b.wav - read only!", "/x/b.wav"},  // a whole path
      {"a - read only!.wav", "a - read only!.wav"},
  };
  // Trimming is tied to the suffix: " a.wav - read only!" loses its leading blank, while " a.wav "
  // keeps both of its blanks.
  for (const auto& [in, want] : cases) EXPECT_EQ(filelist::KorrigiereName(in), want) << in;
}

TEST_F(FileListTest, DisplayFileSizeBoundaries) {
  const std::pair<int64_t, std::string> cases[] = {
      {0, "0 Bytes"},
      {-5, "-5 Bytes"},
      {2047, "2047 Bytes"},
      {2048, "2.00 kBytes"},
      {2097151, "2048.00 kBytes"},
      {2097152, "2.00 MBytes"},
      {1073741824, "1024.00 MBytes"},
      {88309, "86.24 kBytes"},
  };
  for (const auto& [b, want] : cases) EXPECT_EQ(filelist::DisplayFileSize(b), want) << b;
}

TEST_F(FileListTest, FolderPathAndTexts) {
  EXPECT_EQ(filelist::FolderPath("/"), "/");
  EXPECT_EQ(filelist::FolderPath("/a/b"), "/a/b/");
  EXPECT_EQ(filelist::FolderPath("/a/b/"), "/a/b/");
  EXPECT_EQ(filelist::RootKeyText(61), "61 (C#4)");
  EXPECT_EQ(filelist::RootKeyText(0), "0 (C-1)");
  // A key without a note name keeps its number and empty parentheses, while -1 stands for no key
  // and gives no text.
  EXPECT_EQ(filelist::RootKeyText(200), "200 ()");
  EXPECT_EQ(filelist::RootKeyText(-1), "");
  EXPECT_EQ(filelist::StatusText(1, 100), "1 files; 100 Bytes");
  // The row index is zero-based and shown one-based, so 2 of 5 reads 3/5. With no row selected
  // (-1) the title still shows 1.
  EXPECT_EQ(filelist::TitleText(-1, 0), "File List (1/0)");
  EXPECT_EQ(filelist::TitleText(2, 5), "File List (3/5)");
}

TEST_F(FileListTest, ScanListsWavFilesWithLoopStateRootKeySizeAndLock) {
  TempWav t(looped(60, 0), "active.wav");
  const std::string d = t.dir();
  writeFile(d + "/deactive.wav", looped(61, 1));
  writeFile(d + "/thrice.WAV", looped(62, 3));
  // A sampler chunk without loops still carries a root key, so this file must show No as its loop
  // state together with key 72.
  writeFile(d + "/noloops.wav", simpleWav(1, 8000, 16, patternBytes(64), {{"smpl", smplBody(72, {}), {}, true, 0}}));
  writeFile(d + "/plain.wav", simpleWav(2, 44100, 16, patternBytes(4000)));
  writeFile(d + "/locked.wav", simpleWav(1, 8000, 8, patternBytes(10)));
  ::chmod((d + "/locked.wav").c_str(), 0444);
  // The name filter comes before the content: this is a valid WAV file that must stay out of the
  // rows because of its extension.
  writeFile(d + "/notes.txt", simpleWav(1, 8000, 8, patternBytes(10)));  // data chunk, wrong name
  writeFile(d + "/nodata.wav", riffFile({fmtChunk(1, 1, 8000, 8)}));
  writeFile(d + "/empty.wav", {});
  writeFile(d + "/junk.wav", patternBytes(300));
  fs::create_directory(d + "/folder.wav");

  int64_t calls = 0, lastTotal = 0;
  const filelist::Scan s = filelist::ScanFolder(d, [&](int64_t done, int64_t total) {
    ++calls;
    EXPECT_EQ(done, calls);
    lastTotal = total;
  });
  // Eleven entries are counted and reported to the callback, including the folder and the four
  // files that yield no row. Progress would stop short of its total if skipped entries were left
  // out.
  EXPECT_EQ(s.entries, 11);
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(lastTotal, 11);

  std::vector<std::string> names;
  for (const auto& r : s.rows) names.push_back(r.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"active.wav", "deactive.wav", "locked.wav", "noloops.wav",
                                             "plain.wav", "thrice.WAV"}));

  struct Want {
    std::string loop, key;
    bool looped;
  };
  const std::map<std::string, Want> want{
      {"active.wav", {"Active", "60 (C4)", true}},   {"deactive.wav", {"Deactive", "61 (C#4)", false}},
      {"thrice.WAV", {"Active", "62 (D4)", true}},   {"noloops.wav", {"No", "72 (C5)", false}},
      {"plain.wav", {"No", "", false}},              {"locked.wav", {"No", "", false}},
  };
  int64_t total = 0;
  for (const auto& [name, w] : want) {
    const filelist::Row* r = rowNamed(s, name);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->loop, w.loop) << name;
    EXPECT_EQ(r->rootKey, w.key) << name;
    EXPECT_EQ(r->looped, w.looped) << name;
    EXPECT_EQ(r->bytes, int64_t(fs::file_size(d + "/" + name))) << name;
    EXPECT_EQ(r->size, filelist::DisplayFileSize(r->bytes)) << name;
    total += r->bytes;
  }
  // 44 header bytes and 4000 data bytes make 4044, and 4044 / 1024 = 3.949.
  EXPECT_EQ(rowNamed(s, "plain.wav")->size, "3.95 kBytes");
  EXPECT_TRUE(rowNamed(s, "locked.wav")->locked);
  EXPECT_EQ(rowNamed(s, "locked.wav")->file, "locked.wav - read only!");
  EXPECT_FALSE(rowNamed(s, "plain.wav")->locked);
  EXPECT_EQ(rowNamed(s, "plain.wav")->file, "plain.wav");
  // Deactive counts as not looped: active.wav and thrice.WAV make 2, the other four rows make 4.
  EXPECT_EQ(s.looped, 2);
  EXPECT_EQ(s.notLooped, 4);
  EXPECT_EQ(s.totalBytes, total);
}

TEST_F(FileListTest, HostileFilesAreListedOrSkippedWithoutOverrun) {
  TempWav t(riffFile({fmtChunk(1, 1, 8000, 16), {"data", patternBytes(8), 0xFFFFFFF0u, true, 0}}), "huge.wav");
  const std::string d = t.dir();
  // smpl claiming loops it does not hold, and cut off in the middle.
  Bytes cut = smplBody(60, {{0, 5, 0, 0}});
  // A sampler body with one loop takes 36 + 24 = 60 bytes. Cutting it to 30 ends it inside the
  // fixed head, while the size field claims 200.
  cut.resize(30);
  writeFile(d + "/shortsmpl.wav", riffFile({fmtChunk(1, 1, 8000, 16), {"smpl", cut, 200u, true, 0}}));
  // There is no format chunk and the RIFF size is the largest possible, yet the data chunk alone
  // is enough for a row.
  writeFile(d + "/lyingriff.wav", riffFile({{"data", patternBytes(4), {}, true, 0}}, "RIFF", "WAVE", 0xFFFFFFFFu));
  const filelist::Scan s = filelist::ScanFolder(d);
  ASSERT_NE(rowNamed(s, "huge.wav"), nullptr);
  EXPECT_EQ(rowNamed(s, "huge.wav")->bytes, int64_t(fs::file_size(t.path())));
  ASSERT_NE(rowNamed(s, "lyingriff.wav"), nullptr);
  EXPECT_EQ(rowNamed(s, "shortsmpl.wav"), nullptr);  // no data chunk
}

TEST_F(FileListTest, EmptyAndMissingFolders) {
  TempWav t({}, "x.txt");
  // The temporary file is needed just for its directory; removing it leaves an empty folder to
  // scan.
  fs::remove(t.path());
  filelist::Scan s = filelist::ScanFolder(t.dir());
  EXPECT_TRUE(s.rows.empty());
  EXPECT_EQ(s.entries, 0);
  EXPECT_EQ(s.looped + s.notLooped, 0);
  s = filelist::ScanFolder(t.dir() + "/gone");
  EXPECT_TRUE(s.rows.empty());
  EXPECT_EQ(s.entries, 0);
}

TEST_F(FileListTest, RescanOfAnUnchangedFolderOpensNoFile) {
  readBoth::state().UseCache = true;
  TempWav t(looped(60, 0), "a.wav");
  for (int i = 0; i < 20; ++i) writeFile(t.dir() + "/f" + std::to_string(i) + ".wav", looped(40 + i, 0));
  writeFile(t.dir() + "/junk.wav", patternBytes(100));
  const filelist::Scan first = filelist::ScanFolder(t.dir());
  const int64_t opened = readBoth::state().filesOpened;
  // a.wav, twenty numbered files and junk.wav make 22. The junk file gives no row but is opened
  // too, so the second scan opens nothing only if rejected files are remembered as well.
  EXPECT_EQ(opened, 22);
  const filelist::Scan second = filelist::ScanFolder(t.dir());
  EXPECT_EQ(readBoth::state().filesOpened, opened);
  ASSERT_EQ(second.rows.size(), first.rows.size());
  // Rows are compared by index, so an unchanged folder must also come back in the same order.
  for (size_t i = 0; i < first.rows.size(); ++i) {
    EXPECT_EQ(second.rows[i].name, first.rows[i].name);
    EXPECT_EQ(second.rows[i].rootKey, first.rows[i].rootKey);
    EXPECT_EQ(second.rows[i].size, first.rows[i].size);
  }
}

TEST_F(FileListTest, LoadedFileIsMatchedByExactPath) {
  TempWav t(looped(60, 0), "a.wav");
  const std::string d = t.dir();
  EXPECT_TRUE(filelist::IsLoadedFile(d, "a.wav", d + "/a.wav"));
  EXPECT_TRUE(filelist::IsLoadedFile(d + "/", "a.wav - read only!", d + "/a.wav"));
  EXPECT_TRUE(filelist::IsLoadedFile(d, "a.wav", d + "//./a.wav"));
  EXPECT_FALSE(filelist::IsLoadedFile(d, "A.wav", d + "/a.wav"));       // another file on this volume
  EXPECT_FALSE(filelist::IsLoadedFile(d, "a.wav", "/elsewhere/a.wav"));  // same name, other folder
  EXPECT_FALSE(filelist::IsLoadedFile(d, "a.wav", "  "));
  EXPECT_FALSE(filelist::IsLoadedFile(d, "", d + "/"));
  EXPECT_TRUE(filelist::IsLoadedFile("/", "b.wav", "/b.wav"));

  // Two names differ in case alone, so a match that ignored case would return row 0 for a.wav
  // instead of 1.
  const std::vector<std::string> rows{"A.wav", "a.wav", "b.wav - read only!", "c.wav"};
  EXPECT_EQ(filelist::FindLoadedRow(rows, d, d + "/a.wav"), 1);
  EXPECT_EQ(filelist::FindLoadedRow(rows, d, d + "/A.wav"), 0);
  EXPECT_EQ(filelist::FindLoadedRow(rows, d, d + "/b.wav"), 2);
  EXPECT_EQ(filelist::FindLoadedRow(rows, d, d + "/z.wav"), -1);
  EXPECT_EQ(filelist::FindLoadedRow(rows, d, ""), -1);
}

TEST_F(FileListTest, StepRowHoldsAtTheEndsAndClamps) {
  struct Case {
    int64_t current, n;
    bool forward;
    int64_t want;
  };
  // An index outside the list is clamped and not stepped further: 7 of 3 gives 2 in both
  // directions. INT64_MAX and INT64_MIN would overflow if the step were added before the range
  // check. An empty list gives -1.
  const Case cases[] = {
      {1, 3, true, 2},   {1, 3, false, 0},  {2, 3, true, 2},  {0, 3, false, 0},
      {-1, 3, true, 0},  {-1, 3, false, 0}, {0, 3, true, 1},  {0, 1, true, 0},
      {7, 3, true, 2},   {7, 3, false, 2},  {0, 0, true, -1}, {INT64_MAX, 4, true, 3},
      {INT64_MIN, 4, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(filelist::StepRow(c.current, c.n, c.forward), c.want) << c.current << " " << c.n << " " << c.forward;
}

}  // namespace
