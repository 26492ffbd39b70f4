#pragma once
// A 16-bit document built in memory for the view tests.

#include <cstdint>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"

namespace tevral::test {

// frames × channels of 16-bit data; sample(frame, channel) gives each value.
template <class Fn>
void loadDocument16(int64_t frames, int64_t channels, Fn sample) {
  auto& s = wavedit::S();
  s.Channels = channels;
  s.BitDepth = 16;
  wavedit::dataalsmemoryblockNewMemoryblock(frames * channels * 2);
  for (int64_t f = 0; f < frames; ++f)
    for (int64_t c = 0; c < channels; ++c)
      wavedit::codec::write16(s.dataalsmemoryblock_ptr + (f * channels + c) * 2, sample(f, c));
  tevral::W1().smplloop.initWithFilelength(frames);
}

}  // namespace tevral::test
