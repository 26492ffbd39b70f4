/*
 * Turns a text into a row of binary digits and stamps them into bit 0 of interleaved PCM samples.
 * The text plus marker is decoded into code points, each becomes a digit group, and the joined
 * pattern repeats over the frames until the data ends. WriteCommentToTempBlock runs this chain on
 * the save buffer held in the shared state, so the buffer must already be filled and BitDepth and
 * Channels must describe its layout.
 */
#include "core/dsp/watermark_pattern.h"

#include <vector>

#include "core/document/wavedit.h"
#include "core/editor.h"

namespace wavedit {

namespace {

// Decodes UTF-8 leniently: a malformed or overlong sequence yields its first
// byte as a character of its own and decoding goes on behind it.
std::vector<uint32_t> codePoints(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    int len = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      len = 1;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
      cp = b & 0x07;
    }
    bool ok = len > 0 && i + size_t(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const uint8_t c = static_cast<uint8_t>(s[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each sequence length; a lower one is overlong. The bytes C0
    // 80 decode to 0, below 0x80, so C0 and then 80 come out as two separate characters.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(b);
      ++i;
    } else {
      out.push_back(cp);
      i += size_t(len);
    }
  }
  return out;
}

template <int Bytes>
void markSpan(uint8_t* data, int64_t size, int64_t channels, std::string_view pattern) {
  const int64_t frame = channels * Bytes;
  const int64_t lastSample = (channels - 1) * Bytes;
  const size_t L = pattern.size();
  size_t digit = 0;
  // The walk also visits p == size, where the bounds test fails and nothing is written.
  for (int64_t p = 0; p <= size; p += frame) {
    if (p + lastSample < size && p + lastSample + Bytes <= size) {
      const bool one = pattern[digit] == '1';
      // Bit 0 of the first stored byte is bit 0 of the value at every depth
      // (8-bit adds an even offset of 128), so the byte is changed directly.
      for (int64_t c = 0; c < channels; ++c) {
        uint8_t& low = data[p + c * Bytes];
        low = one ? uint8_t(low | 1u) : uint8_t(low & ~1u);
      }
    }
    if (++digit == L) digit = 0;
  }
}

}  // namespace

std::string WatermarkDigitGroup(uint32_t code) {
  std::string digits;
  // Prepending each low bit puts the highest digit first: 65 gives 1000001, padded below to
  // 01000001. Code 0 skips the loop and becomes eight zeros.
  for (uint32_t v = code; v != 0; v >>= 1) digits.insert(digits.begin(), char('0' + (v & 1)));
  if (digits.size() < 8) digits.insert(digits.begin(), 8 - digits.size(), '0');
  return digits;
}

std::string WatermarkPattern(std::string_view text) {
  std::string full(text);
  full += kWatermarkMarker;
  std::string groups;
  // Inserting at the front reverses the characters but not the digits inside a group, so the
  // marker's last letter "d" (01100100) directly follows the five zeros.
  for (uint32_t cp : codePoints(full)) groups.insert(0, WatermarkDigitGroup(cp));
  return "00000" + groups;
}

void WatermarkMarkSpan(uint8_t* data, int64_t size, int64_t channels, int64_t bitDepth,
                       std::string_view pattern) {
  if (!data || size <= 0 || channels < 1 || pattern.empty()) return;
  switch (bitDepth) {
    case 8: markSpan<1>(data, size, channels, pattern); break;
    case 16: markSpan<2>(data, size, channels, pattern); break;
    case 24: markSpan<3>(data, size, channels, pattern); break;
    default: break;
  }
}

int64_t tempoblock_read(int64_t p) {
  return codec::readByDepth(S().tempsaveblock->data() + p, S().BitDepth);
}

void tempoblock_write(int64_t p, int64_t v) {
  codec::writeByDepth(S().tempsaveblock->data() + p, S().BitDepth, v);
}

void WriteCommentToTempBlock(std::string_view text) {
  State& s = S();
  const int64_t b = s.BitDepth / 8;
  // The integer division makes b 0 for depths under 8, which ends here too.
  if (!s.tempsaveblock || s.Channels * b <= 0) return;
  const std::string pattern = WatermarkPattern(text);
  tevral::editor().StatusZeile("Writing watermark to audiofile...");
  WatermarkMarkSpan(s.tempsaveblock->data(), s.tempsaveblock->size(), s.Channels, s.BitDepth, pattern);
  tevral::editor().StatusZeile("");
}

}  // namespace wavedit
