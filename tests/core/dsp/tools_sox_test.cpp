// Invert and swap against an independent program: sox without dither
// (-D) writes the raw samples of the same operations, which are exact.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tools_support.h"
#include "wav_fixture.h"

namespace {

using namespace toolstest;

bool haveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// Runs sox on a WAV of the given bytes and returns the raw output bytes.
std::vector<uint8_t> soxRaw(const std::vector<uint8_t>& data, int channels, int bits, const std::string& effect) {
  tevral::test::TempWav in(tevral::test::simpleWav(uint16_t(channels), 44100, uint16_t(bits), data));
  const std::string out = in.dir() + "/out.raw";
  const std::string cmd = "sox -D '" + in.path() + "' -t raw '" + out + "' " + effect + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream f(out, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

TEST_F(ToolsTest, InvertAndSwapAgreeWithSox) {
  if (!haveSox()) GTEST_SKIP() << "sox is not installed";
  for (int bits : {8, 16, 24}) {
    const int b = bits / 8;
    auto data = tevral::test::patternBytes(size_t(2 * b * 500), uint32_t(bits));
    // Full scale in both directions, silence and -1 at the front.
    const auto edge = bits == 8 ? std::vector<uint8_t>{0, 255, 128, 127}
                                : encode({-(int64_t(1) << (bits - 1)), (int64_t(1) << (bits - 1)) - 1, 0, -1}, b);
    std::copy(edge.begin(), edge.end(), data.begin());

    loadBytes(data, bits, 2);
    wavedit::swapchannels();
    EXPECT_EQ(bytes(), soxRaw(data, 2, bits, "remix 2 1")) << bits;

    loadBytes(data, bits, 2);
    wavedit::invertaudio();
    EXPECT_EQ(bytes(), soxRaw(data, 2, bits, "vol -1")) << bits;
  }
}

}  // namespace
