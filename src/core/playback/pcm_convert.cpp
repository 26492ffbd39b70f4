/*
 * Converts PCM samples between widths by way of one common form: widen left-aligns each source
 * sample in a signed 32-bit value, and convertPcm narrows or scales that value to the output type.
 */
#include "core/playback/pcm_convert.h"

#include <cstring>

namespace tevral {

namespace {

// The sample as a left-aligned signed 32-bit value.
inline int32_t widen(const uint8_t* p, int64_t bits) {
  uint32_t u = 0;
  switch (bits) {
    // Unsigned 8-bit has its midpoint at 128: 128 becomes 0, and 0 becomes the most negative
    // value.
    case 8: u = uint32_t(uint8_t(p[0] - 128)) << 24; break;
    case 16: u = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 24); break;
    case 24: u = (uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24); break;
    case 32: u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); break;
    default: break;
  }
  return int32_t(u);
}

template <class T>
inline void put(uint8_t* dst, T v) {
  // Copying bytes lets dst have any alignment.
  std::memcpy(dst, &v, sizeof v);
}

}  // namespace

int64_t outputBytesPerSample(OutputSample s) {
  switch (s) {
    case OutputSample::UInt8: return 1;
    case OutputSample::Int16: return 2;
    case OutputSample::Int32: return 4;
    case OutputSample::Float: return 4;
  }
  return 4;
}

void convertPcm(const uint8_t* src, int64_t srcBits, int64_t samples, OutputSample to, uint8_t* dst) {
  const int64_t in = srcBits / 8;
  const int64_t outBytes = outputBytesPerSample(to);
  for (int64_t i = 0; i < samples; ++i) {
    const int32_t v = widen(src + i * in, srcBits);
    uint8_t* d = dst + i * outBytes;
    switch (to) {
      // Flipping the top bit restores the unsigned midpoint, so 0 becomes 128.
      case OutputSample::UInt8: d[0] = uint8_t((uint32_t(v) >> 24) ^ 0x80u); break;
      // The low 16 bits are cut off without rounding.
      case OutputSample::Int16: put(d, int16_t(v >> 16)); break;
      case OutputSample::Int32: put(d, v); break;
      // Dividing by 2^31 maps the most negative value to exactly -1.0.
      case OutputSample::Float: put(d, float(double(v) / 2147483648.0)); break;
    }
  }
}

}  // namespace tevral
