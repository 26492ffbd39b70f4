#include <gtest/gtest.h>

#include <filesystem>

#include "core/batch/inplace_ops.h"
#include "inplace_support.h"

using namespace tevral::test;

namespace {

WavChunk fmt16(uint16_t channels) { return fmtChunk(1, channels, 44100, 16); }
WavChunk audio() { return {"data", patternBytes(64, 5), {}, true, 0}; }
WavChunk loopedSmpl() { return {"smpl", smplBody(60, {{4, 11, 0}}), {}, true, 0}; }
WavChunk inst() { return {"inst", instBody(60, 0, 0, 0, 127, 1, 127), {}, true, 0}; }

// The file as the call must leave it on success, built independently: the
// unity note at smpl+12 and the inst note, or a 44-byte smpl appended.
Bytes expectedAfter(const Bytes& before, int64_t key) {
  Bytes b = before;
  size_t at = 12;
  bool sawSmpl = false;
  while (at + 8 <= b.size()) {
    const std::string id = idAt(b, at);
    const uint32_t n = u32At(b, at + 4);
    if (id == "smpl") {
      sawSmpl = true;
      for (int i = 0; i < 4; ++i) b[at + 8 + 12 + size_t(i)] = uint8_t(uint32_t(key) >> (8 * i));
    }
    if (id == "inst") b[at + 8] = uint8_t(key & 0xFF);
    at += 8 + n + (n & 1);
  }
  if (!sawSmpl) {
    Bytes smpl = chunkBytes({"smpl", smplBody(int32_t(key), {}), {}, true, 0});
    const uint32_t period = uint32_t((1.0 / 44100) * 1e9);
    for (int i = 0; i < 4; ++i) smpl[8 + 8 + size_t(i)] = uint8_t(period >> (8 * i));
    b.insert(b.end(), smpl.begin(), smpl.end());
    const uint32_t riff = u32At(b, 4) + 44;
    for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
  }
  return b;
}

struct Layout {
  const char* what;
  Bytes file;
};

std::vector<Layout> layouts() {
  return {
      {"smpl and inst, stereo", riffFile({fmt16(2), loopedSmpl(), inst(), audio()})},
      {"inst before smpl", riffFile({fmt16(2), inst(), audio(), loopedSmpl()})},
      {"smpl only", riffFile({fmt16(1), audio(), loopedSmpl()})},
      {"neither (the file grows)", riffFile({fmt16(2), audio()})},
      {"inst only (the file grows)", riffFile({fmt16(2), inst(), audio()})},
  };
}

// After a fault the file is the old one or the new one, byte for byte, and
// the result says which; no temp file is left beside it.
void checkOutcome(const Layout& l, const std::string& path, const std::string& dir, bool ok,
                  const std::string& err, const std::string& fault) {
  const Bytes now = slurp(path);
  if (ok) {
    EXPECT_EQ(now, expectedAfter(l.file, 77)) << l.what << " / " << fault;
  } else {
    EXPECT_EQ(now, l.file) << l.what << " / " << fault << ": " << err;
    EXPECT_FALSE(err.empty()) << l.what << " / " << fault;
  }
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u) << l.what << " / " << fault;
}

TEST(RootKeyFaults, WithoutFaultsEveryLayoutGetsTheKey) {
  FaultGuard fg;
  for (const Layout& l : layouts()) {
    TempWav t(l.file);
    std::string err;
    ASSERT_TRUE(diskop::WriteRootKeyToFile(t.path(), 77, &err)) << l.what << ": " << err;
    EXPECT_EQ(slurp(t.path()), expectedAfter(l.file, 77)) << l.what;
  }
}

// Every read, one at a time, fails: a failed look for inst is no "no inst".
TEST(RootKeyFaults, AFailedReadIsAFailure) {
  FaultGuard fg;
  for (const Layout& l : layouts()) {
    for (int64_t n = 0;; ++n) {
      ASSERT_LT(n, 10000) << l.what;
      TempWav t(l.file);
      riff::resetFileFaults();
      riff::fileFaults().failReadAfterCalls = n;
      std::string err;
      const bool ok = diskop::WriteRootKeyToFile(t.path(), 77, &err);
      const bool hit = riff::fileFaults().reads > n;
      riff::resetFileFaults();
      checkOutcome(l, t.path(), t.dir(), ok, err, "read " + std::to_string(n));
      if (hit) {
        EXPECT_FALSE(ok) << l.what << ": read " << n << " failed unnoticed";
      }
      if (!hit) break;  // the call made fewer reads than n: every read was tried
    }
  }
}

// Every write fails at every byte position it can reach.
TEST(RootKeyFaults, AFailedWriteLeavesTheOldFile) {
  FaultGuard fg;
  for (const Layout& l : layouts()) {
    for (int64_t budget = 0;; ++budget) {
      ASSERT_LT(budget, 100000) << l.what;
      TempWav t(l.file);
      riff::resetFileFaults();
      riff::fileFaults().failWriteAfterBytes = budget;
      std::string err;
      const bool ok = diskop::WriteRootKeyToFile(t.path(), 77, &err);
      riff::resetFileFaults();
      checkOutcome(l, t.path(), t.dir(), ok, err, "write budget " + std::to_string(budget));
      if (ok) break;  // the budget covers every write the call makes
    }
  }
}

TEST(RootKeyFaults, FailedSyncCloseOrRenameLeaveTheOldFile) {
  FaultGuard fg;
  struct Fault {
    const char* what;
    void (*set)();
  };
  const Fault faults[] = {
      {"sync", [] { riff::fileFaults().failSync = true; }},
      {"close", [] { riff::fileFaults().failClose = true; }},
      {"rename", [] { riff::fileFaults().failRename = true; }},
  };
  for (const Layout& l : layouts()) {
    for (const Fault& f : faults) {
      TempWav t(l.file);
      riff::resetFileFaults();
      f.set();
      std::string err;
      const bool ok = diskop::WriteRootKeyToFile(t.path(), 77, &err);
      riff::resetFileFaults();
      checkOutcome(l, t.path(), t.dir(), ok, err, f.what);
      // A rename only happens when the file grows; the other two always bite.
      const bool grows = expectedAfter(l.file, 77).size() != l.file.size();
      if (std::string(f.what) != "rename" || grows) {
        EXPECT_FALSE(ok) << l.what << " / " << f.what;
      }
    }
  }
}

}  // namespace
