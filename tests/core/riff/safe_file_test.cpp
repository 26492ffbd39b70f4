/*
 * Makes single steps of a file replacement, rename or patch fail on purpose and checks what is
 * left on disk afterwards. The faults are set in the structure that riff::fileFaults() returns,
 * which the whole process shares, so tests that set them also reset them. SafeReplace has a
 * callback write the new content to a temp file, syncs it, renames it over the original and then
 * syncs the folder; where it fails decides whether the old or the new content remains.
 * RemoveStaleTemps clears temp files left by earlier writes.
 */
#include "core/riff/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wav_fixture.h"

using namespace tevral::test;

namespace {

Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Counts folders and links too. A TempWav folder starts with its one file, so a result of 1 means
// that no temp file was left.
size_t filesIn(const std::string& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

// Clears the faults at both ends, so that a failed ASSERT, which leaves the test early, cannot
// carry a fault into the next test.
struct FaultReset {
  FaultReset() { riff::resetFileFaults(); }
  ~FaultReset() { riff::resetFileFaults(); }
};

}  // namespace

TEST(SafeReplace, ReplacesTheContentAndKeepsPermissions) {
  FaultReset fr;
  TempWav t(Bytes{1, 2, 3});
  ::chmod(t.path().c_str(), 0640);
  Bytes big = patternBytes(3 << 20, 3);  // larger than the write buffer
  std::string err;
  ASSERT_TRUE(riff::SafeReplace(t.path(), [&](riff::SafeWriter& w) {
    w.write(big.data(), 10);
    w.write(big.data() + 10, big.size() - 10);
    return true;
  }, &err)) << err;
  EXPECT_EQ(slurp(t.path()), big);
  struct stat st {};
  ::stat(t.path().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(filesIn(t.dir()), 1u);
}

TEST(SafeReplace, EveryFailureLeavesTheOriginalAndNoTempFile) {
  const Bytes original = patternBytes(4000, 5);
  // failAfter is the number of bytes written before the fault strikes, and -1 leaves writing
  // alone; 2500 falls halfway through the 5000 new bytes.
  struct Case {
    const char* name;
    int64_t failAfter;
    bool failSync, failRename, fillFails;
  } cases[] = {
      {"disk full at once", 0, false, false, false},
      {"disk full midway", 2500, false, false, false},
      {"sync fails", -1, true, false, false},
      {"rename fails", -1, false, true, false},
      {"producer gives up", -1, false, false, true},
  };
  for (const Case& c : cases) {
    FaultReset fr;
    TempWav t(original);
    riff::fileFaults().failWriteAfterBytes = c.failAfter;
    riff::fileFaults().failSync = c.failSync;
    riff::fileFaults().failRename = c.failRename;
    Bytes next = patternBytes(5000, 9);
    std::string err;
    EXPECT_FALSE(riff::SafeReplace(t.path(), [&](riff::SafeWriter& w) {
      // The callback ignores the result of write and still returns true on a full disk, so
      // SafeReplace has to notice the failed write itself.
      w.write(next.data(), next.size());
      return !c.fillFails;
    }, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
    EXPECT_EQ(slurp(t.path()), original) << c.name;
    EXPECT_EQ(filesIn(t.dir()), 1u) << c.name;
  }
}

// After a failed sync, close or rename, removing the temp file may fail too:
// once is made good by trying again; a temp file that cannot be removed at
// all is emptied and named in the error, and the file is the original.
TEST(SafeReplace, ATempFileThatCannotBeRemovedIsEmptiedAndNamed) {
  const Bytes original = patternBytes(4000, 5);
  const Bytes next = patternBytes(5000, 9);
  struct Fault {
    const char* name;
    bool riff::FileFaults::*flag;
  } faults[] = {{"sync", &riff::FileFaults::failSync},
                {"close", &riff::FileFaults::failClose},
                {"rename", &riff::FileFaults::failRename}};
  for (const Fault& f : faults) {
    // With 2 the first two removals fail and the folder must still end up without a temp file, so
    // it takes a third try; -1 makes all of them fail.
    for (int64_t unlinkFailures : {1, 2, -1}) {
      const std::string where = std::string(f.name) + ", unlink failures " + std::to_string(unlinkFailures);
      FaultReset fr;
      TempWav t(original);
      riff::fileFaults().*f.flag = true;
      riff::fileFaults().failUnlinkAfterCalls = 0;
      riff::fileFaults().unlinkFailures = unlinkFailures;
      std::string err;
      EXPECT_FALSE(riff::SafeReplace(t.path(), [&](riff::SafeWriter& w) { return w.write(next.data(), next.size()); },
                                     &err))
          << where;
      riff::resetFileFaults();
      EXPECT_EQ(slurp(t.path()), original) << where;
      std::vector<std::string> left;
      for (const auto& e : std::filesystem::directory_iterator(t.dir()))
        if (e.path() != t.path()) left.push_back(e.path().string());
      if (unlinkFailures > 0) {
        EXPECT_TRUE(left.empty()) << where;
        continue;
      }
      ASSERT_EQ(left.size(), 1u) << where;
      EXPECT_EQ(std::filesystem::file_size(left[0]), 0u) << where;
      EXPECT_NE(err.find(left[0] + " could not be removed"), std::string::npos) << where << ": " << err;
    }
  }
}

// The folder is synced after the rename, so a false result does not prove that the old content is
// still there; replaced tells the two cases apart.
TEST(SafeReplace, AFailedFolderSyncIsAFailureWithTheNewFileInPlace) {
  FaultReset fr;
  TempWav t(Bytes{1, 2, 3});
  riff::fileFaults().failFolderSync = true;
  std::string err;
  bool replaced = false;
  EXPECT_FALSE(riff::SafeReplace(t.path(), [](riff::SafeWriter& w) { return w.write("abcd", 4); }, &err, false,
                                 &replaced));
  EXPECT_TRUE(replaced);
  EXPECT_NE(err.find("folder could not be synced"), std::string::npos) << err;
  EXPECT_EQ(slurp(t.path()), (Bytes{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(filesIn(t.dir()), 1u);
}

// Only names of the temp files' own pattern beside an existing WAV file go,
// and never one that a running write holds.
TEST(RemoveStaleTemps, RemovesOnlyLeftoverTempsOfWavFiles) {
  FaultReset fr;
  TempWav t(Bytes{1}, "a.wav");
  const std::string dir = t.dir() + "/";
  auto make = [&](const std::string& name) { std::ofstream(dir + name) << "leftover"; };
  make("B.WAV");
  make("notes.txt");
  // The suffix is six letters or digits, and .B.WAV shows that the extension counts in either
  // case.
  const char* gone[] = {".a.wav.Ab12Cd", ".a.wav.zzzzzz", ".B.WAV.000000"};
  const char* kept[] = {
      ".a.wav.Ab12C",     // five characters
      ".a.wav.Ab12Cde",   // seven
      ".a.wav.Ab-2Cd",    // not a letter or digit
      "a.wav.Ab12Cd",     // no leading dot
      ".a.wavAb12Cd",     // no dot before the suffix
      ".c.wav.Ab12Cd",    // no c.wav
      ".notes.txt.Ab12Cd",  // not a WAV file's
      ".a.wav.Held00",    // held by a write in progress
  };
  for (const char* n : gone) make(n);
  for (const char* n : kept) make(n);
  // A matching name is not enough: a folder and a link must stay, and so must the file the link
  // points to.
  std::filesystem::create_directory(dir + ".a.wav.Fold00");
  ASSERT_EQ(::symlink((dir + "notes.txt").c_str(), (dir + ".a.wav.Link00").c_str()), 0);
  // A flock belongs to the open file, not to the process, so this descriptor blocks a lock taken
  // through another open in the same process and can play the part of a running write.
  const int held = ::open((dir + ".a.wav.Held00").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const riff::StaleTemps r = riff::RemoveStaleTemps(dir);
  ::close(held);
  EXPECT_EQ(r.removed, 3);
  EXPECT_EQ(r.failed, 0);
  for (const char* n : gone) EXPECT_FALSE(std::filesystem::exists(dir + n)) << n;
  for (const char* n : kept) EXPECT_TRUE(std::filesystem::exists(dir + n)) << n;
  EXPECT_TRUE(std::filesystem::is_directory(dir + ".a.wav.Fold00"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir + ".a.wav.Link00"));
  EXPECT_EQ(slurp(dir + "notes.txt"), (Bytes{'l', 'e', 'f', 't', 'o', 'v', 'e', 'r'}));

  // One that cannot be removed is counted as such.
  std::filesystem::remove(dir + ".a.wav.Held00");
  // The held file was removed first, since with its lock gone it would be counted as well.
  make(".a.wav.Again0");
  riff::fileFaults().failUnlinkAfterCalls = 0;
  const riff::StaleTemps again = riff::RemoveStaleTemps(dir);
  EXPECT_EQ(again.removed, 0);
  EXPECT_EQ(again.failed, 1);
}

// Where the file system has no rename that refuses to replace, the file is
// linked under the new name and the old name removed; when that removal
// fails the new name goes again, and only when that fails too does the file
// keep both names, which the caller is told.
TEST(RenameNoReplace, TheLinkFallbackNeverLeavesTwoNamesUntold) {
  // With 1 the old name cannot be removed but the new one can, so the file is back under old.wav
  // alone; with 2 both removals fail and both names stay.
  struct Case {
    int64_t unlinkFailures;
    bool ok, underOld, underNew, both;
  } cases[] = {{0, true, false, true, false}, {1, false, true, false, false}, {2, false, true, true, true}};
  for (const Case& c : cases) {
    FaultReset fr;
    TempWav t(Bytes{1, 2, 3}, "old.wav");
    const std::string to = t.dir() + "/new.wav";
    riff::fileFaults().noRenameNoReplace = true;
    if (c.unlinkFailures) {
      riff::fileFaults().failUnlinkAfterCalls = 0;
      riff::fileFaults().unlinkFailures = c.unlinkFailures;
    }
    std::string err;
    // Starts as the opposite of the expected value, so the call has to set it in every case.
    bool both = !c.both;
    EXPECT_EQ(riff::RenameNoReplace(t.path(), to, &err, &both), c.ok) << c.unlinkFailures;
    riff::resetFileFaults();
    EXPECT_EQ(both, c.both) << c.unlinkFailures;
    EXPECT_EQ(std::filesystem::exists(t.path()), c.underOld) << c.unlinkFailures;
    EXPECT_EQ(std::filesystem::exists(to), c.underNew) << c.unlinkFailures;
    if (c.both) EXPECT_NE(err.find("both"), std::string::npos) << err;
    std::filesystem::remove(to);
  }
}

TEST(SafeReplace, RefusesLockedMissingAndFolders) {
  FaultReset fr;
  TempWav t(Bytes{1, 2, 3});
  ::chmod(t.path().c_str(), 0444);
  // Stays false throughout, which shows that the target is checked before any content is produced.
  bool called = false;
  auto fill = [&](riff::SafeWriter&) {
    called = true;
    return true;
  };
  std::string err;
  EXPECT_FALSE(riff::SafeReplace(t.path(), fill, &err));
  EXPECT_NE(err.find("locked"), std::string::npos);
  EXPECT_FALSE(riff::SafeReplace(t.dir() + "/missing.wav", fill, &err));
  EXPECT_FALSE(riff::SafeReplace(t.dir() + "/nofolder/x.wav", fill, &err));
  EXPECT_FALSE(riff::SafeReplace(t.dir(), fill, &err));
  EXPECT_FALSE(called);
  EXPECT_EQ(filesIn(t.dir()), 1u);
  ::chmod(t.path().c_str(), 0644);
}

// Renaming over the link itself would turn it into a plain file and leave the real target old, so
// the link is followed first.
TEST(SafeReplace, ReplacesTheTargetOfALink) {
  FaultReset fr;
  TempWav t(Bytes{1, 2, 3});
  std::string link = t.dir() + "/link.wav";
  ASSERT_EQ(::symlink(t.path().c_str(), link.c_str()), 0);
  ASSERT_TRUE(riff::SafeReplace(link, [](riff::SafeWriter& w) { return w.write("abcd", 4); }));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(slurp(t.path()), (Bytes{'a', 'b', 'c', 'd'}));
}

TEST(RwFile, FailedPatchRestoresBytesAndLength) {
  FaultReset fr;
  const Bytes original = patternBytes(100, 2);
  TempWav t(original);
  riff::RwFile f;
  ASSERT_TRUE(f.open(t.path()));
  riff::fileFaults().failWriteAfterBytes = 30;
  std::string err;
  // Overwrites the last 40 bytes and extends by 60: fails after 30 bytes.
  EXPECT_FALSE(f.patch(60, Bytes(100, 0xEE), &err));
  EXPECT_FALSE(err.empty());
  riff::resetFileFaults();
  EXPECT_EQ(f.size(), 100u);
  EXPECT_EQ(slurp(t.path()), original);
  // The handle still works after the failed patch; three bytes from 98 end at 101, so the file
  // grows by one.
  EXPECT_TRUE(f.patch(98, Bytes{7, 7, 7}));
  EXPECT_EQ(f.size(), 101u);
}

TEST(RwFile, OpenRefusesWhatCannotBeWritten) {
  TempWav t(Bytes{1});
  riff::RwFile f;
  std::string err;
  EXPECT_FALSE(f.open(t.dir() + "/none.wav", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(f.open(t.dir(), &err));
  EXPECT_TRUE(riff::isLocked(t.path()) == false);
}
