#pragma once
// Shared set-up for the loop model tests: a fresh document state, a fresh
// main window state and a fake editor, plus a tiny 16-bit PCM loader.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "fake_editor.h"

namespace looptest {

// Interleaved 16-bit samples become the loaded data; shown channels as after a load.
inline void loadPcm16(const std::vector<int16_t>& interleaved, int64_t channels) {
  auto& s = wavedit::S();
  s.Channels = channels;
  s.BitDepth = 16;
  wavedit::dataalsmemoryblockNewMemoryblock(int64_t(interleaved.size()) * 2);
  if (!interleaved.empty()) std::memcpy(s.dataalsmemoryblock_ptr, interleaved.data(), interleaved.size() * 2);
  s.displayLeft = true;
  s.displayRight = channels >= 2;
}

// Mono 16-bit data of n frames whose only zero crossings lie at the given positions.
inline std::vector<int16_t> withCrossingsAt(int64_t n, const std::vector<int64_t>& at) {
  std::vector<int16_t> v(size_t(n), 100);
  int16_t cur = 100;
  size_t j = 0;
  for (int64_t k = 0; k < n; ++k) {
    if (j < at.size() && at[j] == k) {
      cur = int16_t(-cur);
      ++j;
    }
    v[size_t(k)] = cur;
  }
  return v;
}

struct LoopTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  void SetUp() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  void TearDown() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
  }
  sampleLoop& loop() { return tevral::W1().smplloop; }
};

struct Expect {
  int64_t start, end, fade, cut, fadeEnd;
};

inline void expectLoop(const sampleLoop& l, Expect e) {
  EXPECT_EQ(l.loopstart(), e.start);
  EXPECT_EQ(l.loopend(), e.end);
  EXPECT_EQ(l.fadelength(), e.fade);
  EXPECT_EQ(l.cutposition(), e.cut);
  EXPECT_EQ(l.cutfadeposition(), e.fadeEnd);
}

// The limits every setter leaves behind.
inline void expectLimits(const sampleLoop& l) {
  if (l.datasamples() < 1) return;
  EXPECT_LE(0, l.loopstart());
  EXPECT_LT(l.loopstart(), l.loopend());
  EXPECT_LE(l.loopend(), l.datasamples());
  EXPECT_LE(0, l.fadelength());
  EXPECT_LE(l.fadelength(), l.looplength());
  EXPECT_LE(l.fadelength(), l.loopstart());
  EXPECT_LE(0, l.cutposition());
  EXPECT_LE(l.cutposition(), l.cutfadeposition());
  EXPECT_LE(l.cutfadeposition(), l.loopstart());
}

}  // namespace looptest
