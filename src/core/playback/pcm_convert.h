#pragma once
// Sample conversion for sound outputs that lack the document's sample
// format: every sample is widened to a left-aligned 32-bit value and written
// in the output's format (24-bit audio usually goes out as 32-bit).

#include <cstdint>

namespace tevral {

enum class OutputSample { UInt8, Int16, Int32, Float };

int64_t outputBytesPerSample(OutputSample s);

// Converts `samples` samples of srcBits-bit PCM (8 unsigned; 16, 24, 32
// signed little-endian) at src into dst, in the output format and the
// machine's byte order. Other source depths give silence.
void convertPcm(const uint8_t* src, int64_t srcBits, int64_t samples, OutputSample to, uint8_t* dst);

}  // namespace tevral
