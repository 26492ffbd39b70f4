// Writes the seed corpus of the WAV reader fuzz target (tests/core/riff/fuzz)
// into $TEVRAL_FUZZ_SEEDS; skipped when that is not set.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "wav_fixture.h"

using namespace tevral::test;

// The folder must exist already, since fopen does not create it; seeds of the same name are
// overwritten.
TEST(SeedCorpus, Write) {
  const char* dir = std::getenv("TEVRAL_FUZZ_SEEDS");
  if (!dir || !*dir) GTEST_SKIP() << "TEVRAL_FUZZ_SEEDS not set";
  Bytes loops = smplBody(60, {{4, 9, 0}, {2, 12, 1}});
  // The leading 22 counts the bytes of the extension after it: 2 for the next field, 4 for the one
  // after and 16 for the table.
  Bytes ext;
  putLE16(ext, 22);
  putLE16(ext, 16);
  putLE32(ext, 3);
  for (uint8_t b : {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
    ext.push_back(b);
  Bytes cut = simpleWav(1, 44100, 16, patternBytes(40));
  // The sizes in the headers stay as they were, so they promise nine bytes more than the file
  // holds.
  cut.resize(cut.size() - 9);
  // Beside plain files the seeds cover an odd chunk without its pad byte, chunks before and after
  // the audio, a data size of 0xFFFFFFFF over 16 bytes, and a smpl chunk that claims 2,000,000,000
  // loops but holds one.
  const std::vector<std::pair<std::string, Bytes>> seeds = {
      {"plain16", simpleWav(1, 44100, 16, patternBytes(64))},
      {"stereo24_loops", simpleWav(2, 48000, 24, patternBytes(120), {{"smpl", loops, {}, true, 0}})},
      {"pcm8_inst_nopad", riffFile({fmtChunk(1, 1, 8000, 8), {"inst", instBody(60, 0, 0, 0, 127, 1, 127), {}, false, 0},
                                    {"smpl", loops, {}, true, 0}, {"data", patternBytes(33), {}, true, 0}})},
      {"list_acid", riffFile({fmtChunk(1, 1, 44100, 16), {"LIST", patternBytes(27), {}, true, 0xFF},
                              {"data", patternBytes(100), {}, true, 0}, {"acid", Bytes(24, 0), {}, true, 0}})},
      {"extensible", riffFile({{"fmt ", fmtBody(0xFFFE, 2, 44100, 16, ext), {}, true, 0},
                               {"data", patternBytes(64), {}, true, 0}})},
      {"huge_sizes", riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(16), 0xFFFFFFFFu, true, 0}})},
      {"lying_loop_count", simpleWav(1, 44100, 16, patternBytes(64), {{"smpl", smplBody(60, {{1, 5, 0}}, 2000000000), {}, true, 0}})},
      {"cut_short", cut},
  };
  for (const auto& [name, bytes] : seeds) {
    std::string path = std::string(dir) + "/" + name + ".wav";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}
