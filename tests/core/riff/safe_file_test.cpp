#include "core/riff/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "wav_fixture.h"

using namespace tevral::test;

namespace {

Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

size_t filesIn(const std::string& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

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
      w.write(next.data(), next.size());
      return !c.fillFails;
    }, &err)) << c.name;
    EXPECT_FALSE(err.empty()) << c.name;
    EXPECT_EQ(slurp(t.path()), original) << c.name;
    EXPECT_EQ(filesIn(t.dir()), 1u) << c.name;
  }
}

TEST(SafeReplace, RefusesLockedMissingAndFolders) {
  FaultReset fr;
  TempWav t(Bytes{1, 2, 3});
  ::chmod(t.path().c_str(), 0444);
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
