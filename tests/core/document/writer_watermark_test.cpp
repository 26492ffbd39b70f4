// The watermark the save hides in the two stretches of the saved audio.

#include "core/dsp/watermark_pattern.h"
#include "writer_support.h"

namespace tevral::test {
namespace {

// Lays pattern over whole frames of [start, start + len) of data, the plain way.
void markReference(Bytes& data, size_t start, size_t len, size_t frameBytes, size_t sampleBytes,
                   const std::string& pattern) {
  size_t k = 0;
  for (size_t p = 0; p + frameBytes <= len; p += frameBytes, ++k) {
    const bool one = pattern[k % pattern.size()] == '1';
    for (size_t s = 0; s < frameBytes; s += sampleBytes) {
      uint8_t& b = data[start + p + s];
      b = uint8_t(one ? (b | 1) : (b & ~1));
    }
  }
}

// The text a pattern of 8-bit characters stands for, marker included.
std::string decodePattern(const std::string& bits) {
  std::string text;
  for (size_t at = 5; at + 8 <= bits.size(); at += 8) text.insert(text.begin(), char(std::stoi(bits.substr(at, 8), nullptr, 2)));
  return text;
}

class WatermarkSaveTest : public WriterTest {
 protected:
  // Saves twice, without and with the watermark; returns both data chunks.
  std::pair<Bytes, Bytes> saveBoth(const std::string& path, const std::string& text) {
    ed.setValue("autoapplywatermark", false);
    EXPECT_TRUE(Window1::SaveFile(path));
    const Bytes plainFile = readAll(path);
    EXPECT_EQ(wavedit::blockSize(wavedit::S().tempsaveblock), 0);
    ed.setValue("autoapplywatermark", true);
    ed.setText("txtWatermarkText", text);
    EXPECT_TRUE(Window1::SaveFile(path));
    const Bytes markedFile = readAll(path);
    EXPECT_EQ(plainFile.size(), markedFile.size());
    const auto a = parseChunks(plainFile), b = parseChunks(markedFile);
    // Everything but the audio is identical.
    EXPECT_TRUE(std::equal(plainFile.begin(), plainFile.begin() + long(chunk(a, "data")->offset) + 8,
                           markedFile.begin()));
    return {chunk(a, "data")->body, chunk(b, "data")->body};
  }
};

TEST_F(WatermarkSaveTest, StretchesAtTheAudioStartAndTheLoopStartDifferOnlyInBitZero) {
  struct Case {
    uint16_t ch, bits;
    uint32_t rate;
    int64_t frames, cut, start, lead;
    const char* text;
  };
  const Case cases[] = {
      {2, 16, 8000, 16000, 0, 4000, 0, "Hi"},     // apart: 2000-frame stretches
      {2, 16, 8000, 16000, 100, 1100, 0, "Hi"},   // overlap: the second wins
      {1, 8, 8000, 3000, 0, 0, 0, ""},            // both at the same byte
      {1, 16, 11025, 9000, 0, 6000, 0, "odd"},    // 11025 bytes: last byte untouched
      {2, 24, 6000, 4000, 0, 10, 16, "pre"},      // silence before is not marked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + "/" + std::to_string(c.start));
    auto f = load(c.ch, c.rate, c.bits, c.frames);
    ed.setValue("btnLoopOnOff", true);
    App().intAddSamplesBeforeLoopStart = c.lead;
    setLoop(c.start, c.frames);
    loop().cutposition(c.cut);
    auto [plain, marked] = saveBoth(f->path(), c.text);
    const size_t fb = size_t(c.ch) * c.bits / 8;
    const size_t lead = c.start - c.cut < c.lead ? size_t(c.lead) * fb : 0;
    const size_t p1 = lead, p2 = lead + size_t(c.start - c.cut) * fb;
    const size_t len1 = std::min(plain.size() - p1, size_t(c.rate));
    const size_t len2 = std::min(plain.size() - p2, size_t(c.rate));
    const std::string pattern = wavedit::WatermarkPattern(c.text);
    Bytes want = plain;
    markReference(want, p1, len1, fb, c.bits / 8, pattern);
    if (plain.size() - p2 >= 61) markReference(want, p2, len2, fb, c.bits / 8, pattern);
    EXPECT_EQ(marked, want);
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(plain[i] & ~1, marked[i] & ~1) << i;
    // The pattern reads back from channel 1 of the stretch at the loop start.
    std::string bits;
    for (size_t k = 0; k < pattern.size(); ++k) bits.push_back(char('0' + (marked[p2 + k * fb] & 1)));
    EXPECT_EQ(bits, pattern);
    EXPECT_EQ(decodePattern(bits), std::string(c.text) + std::string(wavedit::kWatermarkMarker));
    // The save buffer keeps the last stretch; the document stays unmarked.
    EXPECT_EQ(wavedit::blockSize(wavedit::S().tempsaveblock), int64_t(len2));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wavedit::S().dataalsmemoryblock_ptr));
    App().intAddSamplesBeforeLoopStart = 0;
  }
}

TEST_F(WatermarkSaveTest, SecondStretchNeedsSixtyOneBytesBehindTheLoopStart) {
  for (int64_t behind : {60, 61}) {
    SCOPED_TRACE(behind);
    auto f = load(1, 8000, 8, 200);
    ed.setValue("btnLoopOnOff", true);
    setLoop(200 - behind, 200);
    auto [plain, marked] = saveBoth(f->path(), "x");
    EXPECT_EQ(wavedit::blockSize(wavedit::S().tempsaveblock), behind == 60 ? 200 : 61);
    // The loop start frame carries digit 1 (a zero) only when its own stretch ran.
    const std::string pattern = wavedit::WatermarkPattern("x");
    const size_t p2 = size_t(200 - behind);
    EXPECT_EQ(marked[p2] & 1, (behind == 60 ? pattern[p2 % pattern.size()] : pattern[0]) - '0');
  }
}

TEST_F(WatermarkSaveTest, ABrokenSampleRateCannotReachOutsideTheAudio) {
  for (int64_t rate : {int64_t{0}, int64_t{-44100}, int64_t{0x7FFFFFFF}}) {
    SCOPED_TRACE(rate);
    auto f = load(2, 8000, 16, 500);
    ed.setValue("btnLoopOnOff", true);
    setLoop(100, 500);
    wavedit::S().Samplingrate = rate;
    auto [plain, marked] = saveBoth(f->path(), "t");
    if (rate <= 0) EXPECT_EQ(plain, marked);
    else EXPECT_EQ(plain.size(), marked.size());
  }
}

}  // namespace
}  // namespace tevral::test
