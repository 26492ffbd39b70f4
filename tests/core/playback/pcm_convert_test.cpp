/*
 * Checks convertPcm, which turns little-endian PCM bytes into one of four output sample types,
 * against values worked out by hand. One test converts single samples from 8, 16, 24 and 32 bit
 * sources, the other a run of three, to see source and target positions advance together.
 */
#include "core/playback/pcm_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tevral {
namespace {

struct Case {
  const char* name;
  std::vector<uint8_t> src;
  int64_t bits;
  // The source sample sits in the top bits, so 24-bit -1 becomes 0xFFFFFF00, which is -256.
  int32_t asInt32;
  int16_t asInt16;
  // Unsigned output is the top byte offset by 128, truncated and not rounded: 0x12 gives 0x92, and
  // -1 gives 0x7F.
  uint8_t asUInt8;
  float asFloat;
};

TEST(PcmConvert, SamplesKeepTheirValueInEveryFormat) {
  const Case cases[] = {
      {"24-bit max", {0xFF, 0xFF, 0x7F}, 24, 0x7FFFFF00, 0x7FFF, 0xFF, float(0x7FFFFF00 / 2147483648.0)},
      {"24-bit min", {0x00, 0x00, 0x80}, 24, INT32_MIN, INT16_MIN, 0x00, -1.0f},
      {"24-bit -1", {0xFF, 0xFF, 0xFF}, 24, -256, -1, 0x7F, float(-256 / 2147483648.0)},
      {"24-bit 0x123456", {0x56, 0x34, 0x12}, 24, 0x12345600, 0x1234, 0x92, float(0x12345600 / 2147483648.0)},
      {"16-bit -2", {0xFE, 0xFF}, 16, -131072, -2, 0x7F, float(-131072 / 2147483648.0)},
      {"8-bit centre", {0x80}, 8, 0, 0, 0x80, 0.0f},
      {"8-bit 0xFF", {0xFF}, 8, 0x7F000000, 0x7F00, 0xFF, float(0x7F000000 / 2147483648.0)},
      {"32-bit", {0x01, 0x02, 0x03, 0x84}, 32, int32_t(0x84030201u), int16_t(0x8403), 0x04, float(int32_t(0x84030201u) / 2147483648.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t i32 = 0;
    int16_t i16 = 0;
    uint8_t u8 = 0;
    float f = 0;
    convertPcm(c.src.data(), c.bits, 1, OutputSample::Int32, reinterpret_cast<uint8_t*>(&i32));
    convertPcm(c.src.data(), c.bits, 1, OutputSample::Int16, reinterpret_cast<uint8_t*>(&i16));
    convertPcm(c.src.data(), c.bits, 1, OutputSample::UInt8, &u8);
    convertPcm(c.src.data(), c.bits, 1, OutputSample::Float, reinterpret_cast<uint8_t*>(&f));
    EXPECT_EQ(i32, c.asInt32);
    EXPECT_EQ(i16, c.asInt16);
    EXPECT_EQ(u8, c.asUInt8);
    EXPECT_FLOAT_EQ(f, c.asFloat);
  }
}

TEST(PcmConvert, RunsOfSamplesAdvanceBySourceAndTargetWidth) {
  // Three packed samples: 1, the minimum and the maximum. A wrong stride would mix bytes of
  // neighbours.
  const std::vector<uint8_t> src = {0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F};
  std::vector<int32_t> out(3);
  convertPcm(src.data(), 24, 3, OutputSample::Int32, reinterpret_cast<uint8_t*>(out.data()));
  EXPECT_EQ(out, (std::vector<int32_t>{0x100, INT32_MIN, 0x7FFFFF00}));
}

}  // namespace
}  // namespace tevral
