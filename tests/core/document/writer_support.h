#pragma once
// Shared set-up for the writer and save-command tests: a document loaded from
// a WAV built in the test, the fake editor, and a hand parser of the result.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app/settings.h"
#include "core/document/loader.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/riff/safe_file.h"
#include "fake_editor.h"
#include "wav_fixture.h"

namespace tevral::test {

inline Bytes readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
inline uint16_t le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

struct ParsedChunk {
  std::string id;
  size_t offset = 0;  // of the header
  Bytes body;
};

// Walks a written file strictly: every chunk must fit.
inline std::vector<ParsedChunk> parseChunks(const Bytes& f) {
  std::vector<ParsedChunk> out;
  size_t at = 12;
  while (at + 8 <= f.size()) {
    ParsedChunk c;
    c.id.assign(f.begin() + long(at), f.begin() + long(at) + 4);
    c.offset = at;
    const uint32_t n = le32(f, at + 4);
    EXPECT_LE(at + 8 + n, f.size()) << c.id;
    if (at + 8 + n > f.size()) break;
    c.body.assign(f.begin() + long(at) + 8, f.begin() + long(at + 8 + n));
    out.push_back(c);
    at += 8 + n + (n & 1);
  }
  EXPECT_EQ(at, f.size());
  return out;
}

inline const ParsedChunk* chunk(const std::vector<ParsedChunk>& cs, const std::string& id) {
  for (const auto& c : cs)
    if (c.id == id) return &c;
  return nullptr;
}

// A loaded document and a clean program state around each test.
class WriterTest : public ::testing::Test {
 protected:
  ScopedFakeEditor ed;

  void SetUp() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    tevral::ResetApp();
    Window1::ResetSaveHooksForTests();
    riff::resetFileFaults();
  }
  void TearDown() override {
    riff::resetFileFaults();
    Window1::ResetSaveHooksForTests();
  }

  // Loads a WAV of the given format with deterministic samples.
  std::unique_ptr<TempWav> load(uint16_t ch, uint32_t rate, uint16_t bits, int64_t frames,
                                const std::vector<WavChunk>& extra = {}, uint32_t seed = 7) {
    const int64_t bytes = frames * ch * ((bits + 7) / 8);
    samples = patternBytes(size_t(bytes), seed);
    auto f = std::make_unique<TempWav>(simpleWav(ch, rate, bits, samples, extra));
    EXPECT_TRUE(wavedit::LoadWaveToMemory(f->path()));
    return f;
  }

  sampleLoop& loop() { return tevral::W1().smplloop; }

  void setLoop(int64_t start, int64_t endExclusive, int64_t xfade = 0) {
    wavedit::S().xalooptype = 1;  // linear crossfade
    loop().loopend(endExclusive);
    loop().loopstart(start);
    loop().loopend(endExclusive);
    loop().fadelength(xfade);
    ASSERT_EQ(loop().loopstart(), start);
    ASSERT_EQ(loop().loopend(), endExclusive);
    ASSERT_EQ(loop().fadelength(), xfade);
  }

  Bytes samples;
};

}  // namespace tevral::test
