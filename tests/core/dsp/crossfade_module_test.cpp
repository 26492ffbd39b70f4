// wavedit::crossfade on a document built in memory: the block against the
// curves' formulas, the seam, the cache and its invalidation, stop requests
// and whatever the one yield before the sample pass lets happen.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/document/sample_loop.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "crossfade_reference.h"
#include "fake_editor.h"

namespace {

using namespace xfref;

// A fake editor whose event pump can run a handler, as the real one would.
struct PumpingEditor : tevral::test::ScopedFakeEditor {
  std::function<void(int)> onPump;
  std::vector<int> pumps;
  void DoEvents(int ms) override {
    ++pumped;
    pumps.push_back(ms);
    if (onPump) {
      auto f = onPump;  // one shot: a handler runs once per event
      onPump = nullptr;
      f(ms);
    }
  }
};

struct Doc {
  int bytes;
  int64_t channels;
  std::vector<int64_t> samples;  // interleaved
  int64_t frames() const { return static_cast<int64_t>(samples.size()) / channels; }
  int64_t at(int64_t frame, int64_t ch) const { return samples[frame * channels + ch]; }
};

Doc sine(int bytes, int64_t channels, int64_t frames, double amp, double period) {
  Doc d{bytes, channels, {}};
  for (int64_t k = 0; k < frames; ++k)
    for (int64_t c = 0; c < channels; ++c)
      d.samples.push_back(static_cast<int64_t>(amp * std::sin(2 * std::numbers::pi * (k + 7 * c) / period)));
  return d;
}

void load(const Doc& d) {
  auto& st = wavedit::S();
  st.Channels = d.channels;
  st.BitDepth = d.bytes * 8;
  auto b = pcm(d.samples, d.bytes);
  wavedit::dataalsmemoryblockNewMemoryblock(static_cast<int64_t>(b.size()));
  std::copy(b.begin(), b.end(), st.dataalsmemoryblock_ptr);
}

// The loop model's fields, set directly: these tests are about rendering,
// not about the setters' clamps and snapping.
void setLoop(int64_t start, int64_t end, int64_t fade, int64_t frames) {
  auto& l = tevral::W1().smplloop;
  l.xmaxsamplelength = frames;
  l.xstartpunkt = start;
  l.xendpunkt = end;
  l.xfadelength = fade;
}

std::vector<int64_t> block(const Doc& d) {
  auto& st = wavedit::S();
  std::vector<uint8_t> b(st.xfadeblock_ptr, st.xfadeblock_ptr + wavedit::blockSize(st.xfadeblock));
  return unpcm(b, d.bytes);
}

std::vector<int64_t> expected(const Doc& d, Curve c, int64_t S, int64_t E, int64_t F) {
  std::vector<int64_t> out, in;
  for (int64_t k = 0; k < F; ++k)
    for (int64_t ch = 0; ch < d.channels; ++ch) {
      out.push_back(d.at(E - F + k, ch));
      in.push_back(d.at(S - F + k, ch));
    }
  int64_t folds = 0;
  return reference(c, d.bytes, out, in, d.channels, folds);
}

class CrossfadeModule : public ::testing::Test {
 protected:
  void SetUp() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    wavedit::xfadeWindowLink() = {};
    wavedit::S().xalooptype = 1;
  }
  PumpingEditor ed;
};

TEST_F(CrossfadeModule, EveryCurveAndDepthRendersTheLoopsOwnRegions) {
  for (int bytes : {1, 2, 3}) {
    for (int64_t ch : {1, 2}) {
      const double amp = 0.9 * double(fs(bytes));
      Doc d = sine(bytes, ch, 400, amp, 37.3);
      for (int64_t curve = 1; curve <= 5; ++curve) {
        SetUp();
        load(d);
        const int64_t S = 120, E = 331, F = 57;
        setLoop(S, E, F, d.frames());
        wavedit::S().xalooptype = curve;
        wavedit::crossfade();
        SCOPED_TRACE(::testing::Message() << "bytes " << bytes << " ch " << ch << " curve " << curve);
        ASSERT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), F * ch * bytes);
        EXPECT_EQ(block(d), expected(d, Curve(curve), S, E, F));
        EXPECT_EQ(wavedit::S().intOldCrossfadeLength, F);
        EXPECT_EQ(wavedit::S().intOldCrossfadeStart, S);
        EXPECT_EQ(wavedit::S().intOldCrossfadeEnd, E);
        EXPECT_EQ(wavedit::S().infOldCrossfadeLoopType, curve);
        EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
        EXPECT_FALSE(wavedit::S().xfadeabbrechen);
        EXPECT_EQ(ed.lastStatus().rfind(std::string(wavedit::xf_CurveName(curve)) + " completed in ", 0), 0u)
            << ed.lastStatus();
      }
    }
  }
}

TEST_F(CrossfadeModule, BlockJoinsTheAudioBeforeTheLoopStart) {
  // A smooth wave with loop points that do not match: the block must still
  // end where the audio before the loop start ends, so that the jump to the
  // loop start is no bigger than one ordinary step (plus the share of the
  // loop's own end that a curve keeps at its last frame).
  const double amp = 20000, period = 90;
  Doc d = sine(2, 1, 3000, amp, period);
  const int64_t S = 1000, E = 2333, F = 400;
  const double step = amp * 2 * std::numbers::pi / period;
  // Share of the outgoing sample at the last block frame, per curve.
  const double keep[] = {0, 1.0 / F, 0, 1 - std::pow((F - 1.0) / F, std::log(10.0)),
                         1 - std::pow((F - 1.0) / F, std::log(10.0)),
                         1 - std::pow((F - 1.0) / F, 1.2 * std::log(10.0))};
  for (int64_t curve = 1; curve <= 5; ++curve) {
    SetUp();
    load(d);
    setLoop(S, E, F, d.frames());
    wavedit::S().xalooptype = curve;
    wavedit::crossfade();
    auto b = block(d);
    const double jump = std::fabs(double(b[F - 1] - d.at(S, 0)));
    EXPECT_LE(jump, step + 2 * keep[curve] * amp + 2) << curve;
  }
  // The logarithmic curve ends exactly on the frame before the loop start.
  SetUp();
  load(d);
  setLoop(S, E, F, d.frames());
  wavedit::S().xalooptype = 2;
  wavedit::crossfade();
  EXPECT_EQ(block(d)[F - 1], d.at(S - 1, 0));
}

TEST_F(CrossfadeModule, CacheSparesARenderUntilLoopCurveOrDataChange) {
  Doc d = sine(2, 2, 500, 10000, 50);
  load(d);
  setLoop(200, 400, 50, d.frames());
  wavedit::crossfade();
  ASSERT_EQ(ed.status.size(), 1u);
  const auto* first = wavedit::S().xfadeblock.get();

  wavedit::crossfade();  // nothing changed
  EXPECT_EQ(ed.status.size(), 1u);
  EXPECT_EQ(wavedit::S().xfadeblock.get(), first);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"curve", [] { wavedit::S().xalooptype = 3; }},
      {"loop start", [] { tevral::W1().smplloop.xstartpunkt = 210; }},
      {"loop end", [] { tevral::W1().smplloop.xendpunkt = 390; }},
      {"crossfade length", [] { tevral::W1().smplloop.xfadelength = 60; }},
      {"invalidation", [] { wavedit::xf_SetCrossfadeToRedraw(); }},
  };
  for (const auto& c : changes) {
    const size_t before = ed.status.size();
    c.apply();
    wavedit::crossfade();
    EXPECT_EQ(ed.status.size(), before + 1) << c.what;
    wavedit::crossfade();
    EXPECT_EQ(ed.status.size(), before + 1) << c.what << " (second call)";
  }
  // Invalidation keeps the curve key.
  wavedit::xf_SetCrossfadeToRedraw();
  EXPECT_EQ(wavedit::S().infOldCrossfadeLoopType, 3);

  // After a processing tool every call renders.
  wavedit::S().convertiondone = true;
  const size_t before = ed.status.size();
  wavedit::crossfade();
  wavedit::crossfade();
  EXPECT_EQ(ed.status.size(), before + 2);
}

TEST_F(CrossfadeModule, NoCrossfadeOrNoLoopDoesNothing) {
  Doc d = sine(2, 1, 100, 1000, 10);
  load(d);
  setLoop(10, 90, 0, d.frames());
  wavedit::xf_SetCrossfadeToRedraw();
  wavedit::crossfade();
  EXPECT_FALSE(wavedit::S().xfadeblock);
  EXPECT_TRUE(ed.status.empty());
  EXPECT_EQ(ed.pumped, 0);
}

TEST_F(CrossfadeModule, UnknownCurveDropsTheCrossfade) {
  for (int64_t curve : {0, 6}) {
    SetUp();
    Doc d = sine(2, 1, 100, 1000, 10);
    load(d);
    setLoop(30, 90, 20, d.frames());
    wavedit::S().xalooptype = curve;
    wavedit::crossfade();
    EXPECT_EQ(tevral::W1().smplloop.fadelength(), 0) << curve;
    EXPECT_TRUE(ed.status.empty());
    EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
    EXPECT_FALSE(wavedit::S().xfadeblock);
    wavedit::crossfade();  // length 0 now: nothing
    EXPECT_TRUE(ed.status.empty());
  }
}

TEST_F(CrossfadeModule, NoSampleDataYieldsAndLeavesTheCacheInvalid) {
  wavedit::S().Channels = 1;
  wavedit::S().BitDepth = 16;
  setLoop(30, 90, 20, 100);
  wavedit::crossfade();
  EXPECT_EQ(ed.pumps, std::vector<int>{2});
  EXPECT_FALSE(wavedit::S().xfadeblock);
  EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 0);
  EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
  EXPECT_EQ(ed.status.size(), 1u);  // the dispatcher still reports
}

TEST_F(CrossfadeModule, StopRequestDuringTheYieldLeavesTheBlockSilentAndStale) {
  for (int bytes : {1, 2, 3}) {
    SetUp();
    Doc d = sine(bytes, 2, 300, 0.5 * double(fs(bytes)), 20);
    load(d);
    setLoop(100, 250, 40, d.frames());
    ed.onPump = [](int) { wavedit::S().xfadeabbrechen = true; };
    wavedit::crossfade();
    EXPECT_TRUE(tevral::W1().somethingchanged);
    EXPECT_FALSE(wavedit::S().xfadeabbrechen);
    EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
    EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 0);
    auto b = block(d);
    ASSERT_EQ(b.size(), 80u);
    for (int64_t s : b) EXPECT_EQ(s, 0) << bytes;  // silence, 128 at 8 bit

    // The next call renders although loop and curve are unchanged.
    wavedit::crossfade();
    EXPECT_EQ(block(d), expected(d, Curve::Linear, 100, 250, 40));
    EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 40);
  }
}

TEST_F(CrossfadeModule, StopRequestMadeBeforeTheRunIsDropped) {
  Doc d = sine(2, 1, 300, 9000, 20);
  load(d);
  setLoop(100, 250, 40, d.frames());
  wavedit::S().xfadeabbrechen = true;
  wavedit::crossfade();
  EXPECT_EQ(block(d), expected(d, Curve::Linear, 100, 250, 40));
  EXPECT_FALSE(tevral::W1().somethingchanged);
}

TEST_F(CrossfadeModule, DocumentReplacedDuringTheYieldIsNotWritten) {
  Doc d = sine(3, 2, 300, 4e6, 20);
  load(d);
  setLoop(100, 250, 40, d.frames());
  // A new, shorter document arrives while the render waits: the pass would
  // read past its data if it went on with the old positions.
  ed.onPump = [](int) {
    wavedit::S().Channels = 1;
    wavedit::S().BitDepth = 16;
    wavedit::dataalsmemoryblockNewMemoryblock(20);
    wavedit::xfadeblockNewMemoryblock(0);
    wavedit::xf_SetCrossfadeToRedraw();
  };
  wavedit::crossfade();
  EXPECT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), 0);
  EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 0);
  EXPECT_TRUE(tevral::W1().somethingchanged);
  EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
}

TEST_F(CrossfadeModule, FormatConvertedDuringTheYieldIsNotWritten) {
  // The 24-to-16 bit conversion shrinks the data in place and empties the block.
  Doc d = sine(3, 2, 300, 4e6, 20);
  load(d);
  setLoop(100, 250, 40, d.frames());
  ed.onPump = [](int) {
    auto& st = wavedit::S();
    st.dataalsmemoryblock->shrinkTo(300 * 2 * 2);
    st.BitDepth = 16;
    wavedit::xfadeblockNewMemoryblock(0);
    st.convertiondone = true;
  };
  wavedit::crossfade();
  EXPECT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), 0);
  EXPECT_TRUE(tevral::W1().somethingchanged);
  // The next call renders from the converted data in the new format.
  tevral::W1().somethingchanged = false;
  wavedit::crossfade();
  EXPECT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), 40 * 2 * 2);
}

TEST_F(CrossfadeModule, InnerRenderDuringTheYieldKeepsItsBlockAndCache) {
  // Save or play prepares the previews while a render waits in its yield:
  // the inner call renders a complete block; the outer must leave it alone.
  Doc d = sine(2, 2, 600, 12000, 33);
  load(d);
  setLoop(200, 500, 60, d.frames());
  ed.onPump = [](int) {
    tevral::W1().smplloop.xfadelength = 30;  // the user changed the crossfade meanwhile
    wavedit::crossfade();
  };
  wavedit::crossfade();
  EXPECT_EQ(block(d), expected(d, Curve::Linear, 200, 500, 30));
  EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 30);
  EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
  // The cache describes the block that is left: nothing more to do.
  const size_t before = ed.status.size();
  wavedit::crossfade();
  EXPECT_EQ(ed.status.size(), before);
}

TEST_F(CrossfadeModule, ClippingReportAndItsReset) {
  // Loud material alike on both sides: the equal power curve exceeds full scale.
  Doc d{2, 1, std::vector<int64_t>(200, 30000)};
  load(d);
  setLoop(50, 150, 40, d.frames());
  wavedit::S().xalooptype = 4;
  wavedit::crossfade();
  EXPECT_TRUE(tevral::W1().ClippingIstPassirt);
  EXPECT_TRUE(tevral::W1().ClippingIstbeimXFadePassiert);
  for (int64_t s : block(d)) {
    EXPECT_LE(s, 32767);
    EXPECT_GE(s, -32768);
  }

  // A crossfade switched it on: the next computation switches it off first.
  wavedit::S().xalooptype = 1;
  wavedit::crossfade();
  EXPECT_FALSE(tevral::W1().ClippingIstPassirt);

  // Switched on by another tool: it stays, and its source stays recorded.
  tevral::W1().ClippingIstPassirt = true;
  tevral::W1().ClippingIstbeimXFadePassiert = false;
  wavedit::S().xalooptype = 4;
  wavedit::crossfade();
  EXPECT_TRUE(tevral::W1().ClippingIstPassirt);
  EXPECT_FALSE(tevral::W1().ClippingIstbeimXFadePassiert);
}

TEST_F(CrossfadeModule, WindowLinkReceivesClippingAndStopwatch) {
  int on = 0, started = 0;
  wavedit::xfadeWindowLink().clippingtratauf = [&](bool x) { on += x ? 1 : 100; };
  wavedit::xfadeWindowLink().StartStoppUhr = [&] { ++started; };
  wavedit::xfadeWindowLink().StopStoppuhrHolWert = [] { return std::string("0s, 3ms"); };
  Doc d{1, 1, std::vector<int64_t>(200, 100)};
  load(d);
  setLoop(50, 150, 10, d.frames());
  wavedit::S().xalooptype = 4;
  wavedit::crossfade();
  EXPECT_EQ(on, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ed.lastStatus(), "Equal power exponential crossfade completed in 0s, 3ms");
  // 8 bit, out = in = 100: folded back at 128.
  EXPECT_EQ(block(d), (std::vector<int64_t>{121, 117, 103, 94, 90, 90, 94, 103, 117, 121}));
}

TEST_F(CrossfadeModule, LoopOutsideTheDataRendersNothing) {
  Doc d = sine(2, 1, 100, 1000, 10);
  load(d);
  setLoop(30, 140, 20, 150);  // the loop model claims more frames than the data holds
  wavedit::crossfade();
  EXPECT_EQ(wavedit::S().intOldCrossfadeLength, 0);
  EXPECT_FALSE(wavedit::S().xfaderechnetgerade);
}

}  // namespace
