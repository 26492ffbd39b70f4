#pragma once
// The watermark: a text hidden in bit 0 of the samples. This is the one
// definition of how a text becomes the pattern of binary digits, how a digit
// goes into a sample value and how the pattern is laid over interleaved
// frames; the embedding tool, the detector and the writer's save buffer all
// build it here so they can never disagree.

#include <cstdint>
#include <string>
#include <string_view>

namespace wavedit {

// Appended to every watermark text before the pattern is built, so that an
// empty text still yields a pattern and a detector can recognise the end.
inline constexpr std::string_view kWatermarkMarker = "TvWmEnd";

// Binary digits of a code point, most significant first, zero-padded to at
// least eight digits. Codes beyond 16 bits keep all their binary digits.
std::string WatermarkDigitGroup(uint32_t code);

// "00000" followed by the digit groups of text + marker in reverse character
// order. The text is UTF-8 and counted in code points; a byte that is not
// part of a valid UTF-8 sequence counts as the character of that byte value.
std::string WatermarkPattern(std::string_view text);

// Sets bit 0 of a sample value (two's complement) to the digit; all other bits stay.
inline int64_t WatermarkPutDigit(int64_t value, bool digit) {
  return digit ? (value | 1) : (value & ~int64_t{1});
}

// Lays the pattern over the frames of an interleaved PCM span starting with
// digit 1 at byte 0: frame i carries digit (i mod L) + 1 in every channel.
// A frame whose last sample does not begin inside the span is skipped but
// uses up its digit; no byte past the span is read or written. Nothing
// happens for a depth other than 8, 16 or 24 bits, a channel count below 1
// or an empty pattern.
void WatermarkMarkSpan(uint8_t* data, int64_t size, int64_t channels, int64_t bitDepth,
                       std::string_view pattern);

// ---- the save buffer wavedit::S().tempsaveblock ----
// Sample at byte offset p of the save buffer by wavedit::S().BitDepth; 0 at
// any other depth. The caller keeps the sample inside the buffer.
int64_t tempoblock_read(int64_t p);
void tempoblock_write(int64_t p, int64_t v);

// Marks the whole save buffer with the pattern of text + marker, showing
// "Writing watermark to audiofile..." while it works. Returns at once,
// showing nothing, when there is no save buffer or the frame size is 0.
void WriteCommentToTempBlock(std::string_view text);

}  // namespace wavedit
