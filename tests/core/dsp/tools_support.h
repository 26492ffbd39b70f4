/*
 * Puts raw or encoded audio into the global document state, lets a test run a tool on it, and
 * reads the result back as bytes or signed samples. The format fields written while loading also
 * govern the way back, since decoding takes its sample width from the current bit depth. Loading
 * raw bytes leaves the loop models alone, so a test that needs a loop sets it after loading. The
 * fixture resets the shared state on both sides of each test.
 */
#pragma once
// A document in memory for the processing-tool tests: samples in, bytes of
// the chosen depth into the data block, samples back out; a loop set through
// the loop model's own setters.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/tools_processing.h"
#include "fake_editor.h"

namespace toolstest {

using Samples = std::vector<int64_t>;

inline std::vector<uint8_t> encode(const Samples& s, int bytes) {
  std::vector<uint8_t> out;
  for (int64_t v : s) {
    if (bytes == 1) {
      out.push_back(uint8_t(v + 128));
    } else {
      // Low byte first, two's complement: -6 in three bytes becomes FA FF FF.
      for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }
  }
  return out;
}

inline Samples decode(const uint8_t* p, int64_t n, int bytes) {
  Samples out;
  // A trailing part of a sample is dropped, so 7 bytes at width 2 give three samples.
  for (int64_t i = 0; i + bytes <= n; i += bytes) {
    if (bytes == 1) out.push_back(int64_t(p[i]) - 128);
    else if (bytes == 2) out.push_back(int16_t(uint16_t(p[i] | (p[i + 1] << 8))));
    else {
      int64_t u = int64_t(p[i]) | (int64_t(p[i + 1]) << 8) | (int64_t(p[i + 2]) << 16);
      // Sign extension from 24 bits: FA FF FF reads as 16777210, and minus 16777216 that is -6.
      out.push_back(u >= 8388608 ? u - 16777216 : u);
    }
  }
  return out;
}

// Raw bytes into the data block, with the given format.
inline void loadBytes(const std::vector<uint8_t>& b, int64_t bitDepth, int64_t channels, int64_t rate = 44100) {
  auto& s = wavedit::S();
  s.BitDepth = bitDepth;
  s.Channels = channels;
  s.Samplingrate = rate;
  s.BlockAlign = channels * bitDepth / 8;
  s.BytesPerSecond = rate * s.BlockAlign;
  wavedit::dataalsmemoryblockNewMemoryblock(int64_t(b.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!b.empty()) std::memcpy(s.dataalsmemoryblock_ptr, b.data(), b.size());
}

// Interleaved samples of the given depth; the loop models get the frame count.
inline void load(const Samples& s, int64_t bitDepth, int64_t channels = 1, int64_t rate = 44100) {
  loadBytes(encode(s, int(bitDepth / 8)), bitDepth, channels, rate);
  const int64_t frames = int64_t(s.size()) / channels;
  auto& w = tevral::W1();
  for (sampleLoop* l : {&w.smplloop, &w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl}) l->initWithFilelength(frames);
}

inline std::vector<uint8_t> bytes() {
  auto& s = wavedit::S();
  const int64_t n = wavedit::blockSize(s.dataalsmemoryblock);
  if (n == 0) return {};
  return std::vector<uint8_t>(s.dataalsmemoryblock_ptr, s.dataalsmemoryblock_ptr + n);
}

inline Samples samples() {
  auto b = bytes();
  return decode(b.data(), int64_t(b.size()), int(wavedit::S().BitDepth / 8));
}

// Mind the argument order: cut comes before fadeEnd, although fadeEnd is applied first. The start
// is set again once the new end is in place.
inline void setLoop(sampleLoop& l, int64_t start, int64_t end, int64_t fade = 0, int64_t cut = 0, int64_t fadeEnd = 0) {
  l.loopstart(start);
  l.loopend(end);
  l.loopstart(start);
  l.fadelength(fade);
  l.cutfadeposition(fadeEnd);
  l.cutposition(cut);
}

struct LoopValues {
  int64_t frames, start, end, fade, fadeEnd, cut;
  bool operator==(const LoopValues&) const = default;
};
inline LoopValues values(const sampleLoop& l) {
  return {l.datasamples(), l.loopstart(), l.loopend(), l.fadelength(), l.cutfadeposition(), l.cutposition()};
}
// Lets GoogleTest print readable figures when a comparison fails; it is found through the
// namespace of LoopValues.
inline std::ostream& operator<<(std::ostream& o, const LoopValues& v) {
  return o << "{n=" << v.frames << " loop " << v.start << ".." << v.end << " xf " << v.fade << " fadein "
           << v.fadeEnd << " cut " << v.cut << "}";
}

// Every test starts from program start: no document, no hooks, a fake editor.
struct ToolsTest : ::testing::Test {
  tevral::test::ScopedFakeEditor ed;
  int redraws = 0;
  void SetUp() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    wavedit::ResetToolHooksForTests();
    wavedit::xfadeWindowLink() = {};
    // Installed after the window reset so that it stays in place. It captures this fixture, hence
    // the reset in TearDown while the object still exists.
    tevral::W1().hooks.neuzeichnennachzoom = [this] { ++redraws; };
  }
  void TearDown() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    wavedit::ResetToolHooksForTests();
  }
  bool clipped() const { return tevral::W1().ClippingIstPassirt; }
};

}  // namespace toolstest
