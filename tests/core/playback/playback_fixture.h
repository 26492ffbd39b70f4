#pragma once
// A document set up field by field, a fake sound output on a fake clock and
// a fake editor, plus a plain reference of the image layouts: each section
// appended byte by byte as the play modes describe it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/app/settings.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/playback/play_clock.h"
#include "core/playback/play_modes.h"
#include "core/playback/wav_play_module.h"
#include "fake_editor.h"
#include "fake_sound.h"

namespace tevral::test {

inline std::vector<uint8_t> readAll(const PreviewImage& img, int64_t step = 1 << 20) {
  std::vector<uint8_t> v(size_t(img.size()));
  int64_t at = 0;
  while (at < img.size()) {
    const int64_t k = img.read(at, v.data() + at, std::min(step, img.size() - at));
    if (k <= 0) break;
    at += k;
  }
  v.resize(size_t(at));
  return v;
}

inline uint32_t le32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 | uint32_t(v[at + 3]) << 24;
}
inline uint16_t le16(const std::vector<uint8_t>& v, size_t at) { return uint16_t(v[at] | v[at + 1] << 8); }

struct PlaybackTest : ::testing::Test {
  ScopedFakeEditor ed;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
  std::shared_ptr<FakeSoundOutput> out = std::make_shared<FakeSoundOutput>(clock);

  void SetUp() override {
    resetAll();
    setPlayClock(clock);
    wavPlayModule::SetSoundOutput(out);
    // The tests fill the fade-in and crossfade blocks themselves.
    Playback().hooks.alleseinrechnen = [] {};
  }
  void TearDown() override {
    resetAll();
    setPlayClock(nullptr);
  }
  static void resetAll() {
    wavedit::ResetModuleForTests();
    ResetWindow1ForTests();
    ResetPlaybackForTests();
    wavPlayModule::ResetModuleForTests();
    ResetApp();
  }

  // A document of `frames` frames with distinct bytes everywhere.
  static void doc(int64_t ch, int64_t rate, int64_t bits, int64_t frames) {
    auto& s = wavedit::S();
    s.Channels = ch;
    s.Samplingrate = rate;
    s.BitDepth = bits;
    wavedit::dataalsmemoryblockNewMemoryblock(frames * ch * bits / 8);
    auto& d = *s.dataalsmemoryblock;
    for (int64_t i = 0; i < d.size(); ++i) d.data()[i] = uint8_t(i * 31 + (i >> 8) * 7 + 1);
    W1().smplloop.xmaxsamplelength = frames;
  }
  // Loop settings as given (no clamps), and fade-in and crossfade blocks of
  // the sizes they call for, with their own patterns.
  static void loop(int64_t cut, int64_t fe, int64_t ls, int64_t le, int64_t xf) {
    auto& l = W1().smplloop;
    l.xacutposition = cut;
    l.xacutfadeposition = fe;
    l.xstartpunkt = ls;
    l.xendpunkt = le;
    l.xfadelength = xf;
    fillBlocks(wavedit::SamplesToByte(fe - cut), wavedit::SamplesToByte(xf));
  }
  static void fillBlocks(int64_t fadeinBytes, int64_t xfadeBytes) {
    wavedit::FadeInBlockNewMemoryBlock(fadeinBytes);
    if (auto& b = wavedit::S().fadeinblock)
      for (int64_t i = 0; i < b->size(); ++i) b->data()[i] = uint8_t(200 + i * 13);
    wavedit::xfadeblockNewMemoryblock(xfadeBytes);
    if (auto& b = wavedit::S().xfadeblock)
      for (int64_t i = 0; i < b->size(); ++i) b->data()[i] = uint8_t(100 + i * 17);
  }

  // ---- the reference: sections appended one after the other ----
  static std::vector<uint8_t> bytesOf(const wavedit::Block& b, int64_t from, int64_t n) {
    std::vector<uint8_t> v(size_t(n), 0);
    for (int64_t i = 0; i < n; ++i)
      if (b && from + i < b->size()) v[size_t(i)] = b->data()[from + i];
    return v;
  }
  static void add(std::vector<uint8_t>& v, const std::vector<uint8_t>& part) { v.insert(v.end(), part.begin(), part.end()); }
  static int64_t bytes(int64_t frames) { return wavedit::SamplesToByte(frames); }

  // Audio of play from the beginning with loop, N passes.
  static std::vector<uint8_t> refWithLoop(int64_t N) {
    const auto& s = wavedit::S();
    const auto& l = W1().smplloop;
    std::vector<uint8_t> v;
    const int64_t cut = l.cutposition(), fe = l.cutfadeposition(), ls = l.loopstart();
    if (fe - cut > 0) add(v, bytesOf(s.fadeinblock, 0, bytes(fe - cut)));
    add(v, bytesOf(s.dataalsmemoryblock, bytes(fe), bytes(ls - fe)));
    for (int64_t k = 0; k < N; ++k) addPass(v);
    return v;
  }
  static void addPass(std::vector<uint8_t>& v) {
    const auto& s = wavedit::S();
    const auto& l = W1().smplloop;
    add(v, bytesOf(s.dataalsmemoryblock, bytes(l.loopstart()), bytes(l.looplength() - l.fadelength())));
    if (l.fadelength() > 0) add(v, bytesOf(s.xfadeblock, 0, bytes(l.fadelength())));
  }
  static std::vector<uint8_t> audioOf(const PreviewImage& img) {
    auto all = readAll(img);
    return std::vector<uint8_t>(all.begin() + 44, all.end());
  }
};

}  // namespace tevral::test
