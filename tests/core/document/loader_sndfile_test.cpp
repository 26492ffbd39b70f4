// Cross-checks the loader against an independent WAV reader, libsndfile,
// when it is installed: frame counts, raw sample bytes and loop points.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <vector>

#include "core/document/loader.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "fake_editor.h"
#include "wav_fixture.h"

namespace {

using namespace tevral::test;

// libsndfile is opened at run time so the test needs nothing at link time.
struct SndFile {
  void* lib = nullptr;
  // decltype takes the signatures from the header without using the functions, so the pointers
  // have the right types and the linker needs no library.
  decltype(&sf_open) open = nullptr;
  decltype(&sf_close) close = nullptr;
  decltype(&sf_command) command = nullptr;
  decltype(&sf_read_raw) readRaw = nullptr;

  SndFile() {
    lib = ::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    // Leaves all the pointers null, which makes ok() false and the test skip.
    if (!lib) return;
    open = reinterpret_cast<decltype(open)>(::dlsym(lib, "sf_open"));
    close = reinterpret_cast<decltype(close)>(::dlsym(lib, "sf_close"));
    command = reinterpret_cast<decltype(command)>(::dlsym(lib, "sf_command"));
    readRaw = reinterpret_cast<decltype(readRaw)>(::dlsym(lib, "sf_read_raw"));
  }
  ~SndFile() {
    if (lib) ::dlclose(lib);
  }
  bool ok() const { return open && close && command && readRaw; }
};

struct Case {
  uint16_t channels, bits;
  // Size of the audio in bytes; divided by channels and bytes per sample it gives the frames, such
  // as 4000 / (2 * 2) = 1000.
  size_t bytes;
  std::vector<SmplLoop> loops;
};

TEST(LoaderAgainstLibsndfile, FramesBytesAndLoopPointsAgree) {
  SndFile snd;
  if (!snd.ok()) GTEST_SKIP() << "libsndfile not installed";
  ScopedFakeEditor ed;
  // The loops include one over all 1000 frames, one that is a single frame long (250 to 250) and
  // one in a file with four channels.
  const Case cases[] = {
      {1, 8, 1000, {}},
      {2, 16, 4000, {{100, 799, 0}}},
      {1, 24, 3000, {{0, 999, 0}}},
      {2, 24, 6000, {{250, 250, 0}}},
      {4, 16, 1600, {{10, 150, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.bits << " bit");
    // The loader fills shared state, so both resets are needed or values from the case before
    // could pass for this one's.
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    // The LIST chunk is in every file, ahead of any smpl chunk, so the loader has to step over it
    // to reach the loops.
    std::vector<WavChunk> extra{{"LIST", Bytes{'I', 'N', 'F', 'O'}, {}, true, 0}};
    if (!c.loops.empty()) extra.push_back({"smpl", smplBody(60, c.loops), {}, true, 0});
    const Bytes samples = patternBytes(c.bytes, c.bits);
    TempWav t(simpleWav(c.channels, 44100, c.bits, samples, extra));
    ASSERT_TRUE(wavedit::LoadWaveToMemory(t.path()));

    SF_INFO info{};
    SNDFILE* f = snd.open(t.path().c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    const sampleLoop& loop = tevral::W1().smplloop;
    // Both sides count frames, not single values, so stereo doesn't double the number.
    EXPECT_EQ(loop.datasamples(), info.frames);
    EXPECT_EQ(wavedit::S().Channels, info.channels);
    EXPECT_EQ(wavedit::S().Samplingrate, info.samplerate);
    std::vector<uint8_t> raw(c.bytes);
    // The raw read returns a byte count; a short read would leave zeros in the buffer and make the
    // comparison below meaningless.
    EXPECT_EQ(snd.readRaw(f, raw.data(), sf_count_t(raw.size())), sf_count_t(raw.size()));
    EXPECT_TRUE(std::memcmp(raw.data(), wavedit::S().dataalsmemoryblock_ptr, raw.size()) == 0);
    SF_INSTRUMENT inst{};
    const bool hasInst = snd.command(f, SFC_GET_INSTRUMENT, &inst, sizeof inst) == SF_TRUE;
    // The first case has no smpl chunk, so there is no loop to compare.
    if (!c.loops.empty()) {
      ASSERT_TRUE(hasInst);
      ASSERT_GE(inst.loop_count, 1);
      EXPECT_EQ(loop.loopstart(), int64_t(inst.loops[0].start));
      // Our loop end is exclusive; libsndfile reports the stored end plus one.
      EXPECT_EQ(loop.loopend(), int64_t(inst.loops[0].end));
    }
    snd.close(f);
  }
}

}  // namespace
