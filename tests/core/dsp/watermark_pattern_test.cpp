// The watermark pattern, the digit rule and laying the pattern over frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/wavedit.h"
#include "core/dsp/watermark_pattern.h"
#include "fake_editor.h"

namespace {

using wavedit::WatermarkPattern;

TEST(WatermarkPattern, IsFiveZerosThenTheGroupsInReverseCharacterOrder) {
  const std::string marker(wavedit::kWatermarkMarker);
  ASSERT_EQ(marker.size(), 7u);
  const std::string empty = WatermarkPattern("");
  EXPECT_EQ(empty.size(), 61u);
  EXPECT_EQ(empty.substr(0, 5), "00000");
  EXPECT_EQ(empty.substr(5, 8), wavedit::WatermarkDigitGroup(uint8_t(marker.back())));
  EXPECT_EQ(empty.substr(53, 8), wavedit::WatermarkDigitGroup(uint8_t(marker.front())));

  const std::string a = WatermarkPattern("A");
  EXPECT_EQ(a.size(), 69u);
  EXPECT_EQ(a.substr(61), "01000001");

  const std::string hi = WatermarkPattern("Hi");
  EXPECT_EQ(hi.size(), 77u);
  EXPECT_EQ(hi.substr(61), "0110100101001000");
  // Never trimmed: a trailing blank makes another pattern.
  EXPECT_NE(WatermarkPattern("Hi "), hi);
}

TEST(WatermarkPattern, WideCharactersKeepAllTheirDigits) {
  EXPECT_EQ(wavedit::WatermarkDigitGroup(8364), "10000010101100");
  const std::string euro = WatermarkPattern("\xE2\x82\xAC");  // one character, three UTF-8 bytes
  EXPECT_EQ(euro.size(), 61u + 14u);
  EXPECT_EQ(euro.substr(61), "10000010101100");
  // A stray byte that is no UTF-8 counts as one character of its value.
  EXPECT_EQ(WatermarkPattern("\xFF").substr(61), "11111111");
}

TEST(WatermarkDigit, ReplacesOnlyBitZero) {
  struct Case {
    int64_t v;
    bool digit;
    int64_t want;
  };
  const Case cases[] = {{1000, true, 1001},       {1001, false, 1000},    {-5, false, -6},
                        {-6, true, -5},           {-8388608, true, -8388607}, {8388607, true, 8388607},
                        {32767, false, 32766},    {-128, false, -128}};
  for (const Case& c : cases) EXPECT_EQ(wavedit::WatermarkPutDigit(c.v, c.digit), c.want) << c.v;
}

TEST(WatermarkMarkSpan, WritesWholeFramesOnlyAndAllChannelsAlike) {
  // Stereo 24-bit, 15 bytes: frames at 0 and 6; the partial frame at 12 is skipped.
  std::vector<uint8_t> d(15, 0xAA);
  wavedit::WatermarkMarkSpan(d.data(), 15, 2, 24, "1" "1" "1");
  const std::vector<uint8_t> want{0xAB, 0xAA, 0xAA, 0xAB, 0xAA, 0xAA, 0xAB, 0xAA, 0xAA,
                                  0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_EQ(d, want);

  // Mono 16-bit with an odd byte count: the trailing byte is left alone.
  std::vector<uint8_t> m(11, 0x00);
  wavedit::WatermarkMarkSpan(m.data(), 11, 1, 16, "1");
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(m[i], i % 2 == 0 ? 1 : 0) << i;
  EXPECT_EQ(m[10], 0);

  // 8-bit: byte 128 (value 0) with a one becomes 129; the digits repeat.
  std::vector<uint8_t> e{128, 128, 128, 0};
  wavedit::WatermarkMarkSpan(e.data(), 4, 1, 8, "10");
  EXPECT_EQ(e, (std::vector<uint8_t>{129, 128, 129, 0}));

  // Unknown depth or no channel: nothing is written.
  std::vector<uint8_t> u(8, 0);
  wavedit::WatermarkMarkSpan(u.data(), 8, 1, 32, "1");
  wavedit::WatermarkMarkSpan(u.data(), 8, 0, 16, "1");
  EXPECT_EQ(u, std::vector<uint8_t>(8, 0));
}

TEST(WriteCommentToTempBlock, MarksTheSaveBufferAndReportsInTheStatusLine) {
  tevral::test::ScopedFakeEditor ed;
  wavedit::ResetModuleForTests();
  wavedit::WriteCommentToTempBlock("x");  // no buffer: silent
  EXPECT_TRUE(ed.status.empty());

  auto& s = wavedit::S();
  s.Channels = 1;
  s.BitDepth = 24;
  s.tempsaveblock = wavedit::ByteBlock::create(6 * 100);
  wavedit::WriteCommentToTempBlock("");
  const std::string pattern = WatermarkPattern("");
  for (int64_t k = 0; k < 200; ++k)
    ASSERT_EQ(wavedit::tempoblock_read(k * 3), pattern[size_t(k) % pattern.size()] - '0') << k;
  EXPECT_EQ(ed.status, (std::vector<std::string>{"Writing watermark to audiofile...", ""}));

  // 24-bit accessors round-trip the extremes.
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{8388607}, int64_t{-8388608}}) {
    wavedit::tempoblock_write(0, v);
    EXPECT_EQ(wavedit::tempoblock_read(0), v);
  }
  wavedit::tempoblock_write(0, -8388608);
  EXPECT_EQ(s.tempsaveblock->data()[2], 0x80);

  s.Channels = 0;  // a frame size of 0 never starts the run
  ed.status.clear();
  wavedit::WriteCommentToTempBlock("x");
  EXPECT_TRUE(ed.status.empty());
  wavedit::ResetModuleForTests();
}

}  // namespace
