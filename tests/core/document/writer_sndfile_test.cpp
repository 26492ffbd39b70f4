// An independent reader's view of a saved file: libsndfile, loaded at run
// time so the tests build without it; skipped where it is not installed.

#include <dlfcn.h>

#include "writer_support.h"

#if __has_include(<sndfile.h>)
#include <sndfile.h>
#define TEVRAL_HAVE_SNDFILE_HEADER 1
#endif

namespace tevral::test {
namespace {

#ifdef TEVRAL_HAVE_SNDFILE_HEADER

struct SndFile {
  void* lib = nullptr;
  SNDFILE* (*open)(const char*, int, SF_INFO*) = nullptr;
  int (*command)(SNDFILE*, int, void*, int) = nullptr;
  sf_count_t (*readShort)(SNDFILE*, short*, sf_count_t) = nullptr;
  int (*close)(SNDFILE*) = nullptr;

  SndFile() {
    lib = ::dlopen("libsndfile.so.1", RTLD_NOW);
    if (!lib) return;
    open = reinterpret_cast<decltype(open)>(::dlsym(lib, "sf_open"));
    command = reinterpret_cast<decltype(command)>(::dlsym(lib, "sf_command"));
    readShort = reinterpret_cast<decltype(readShort)>(::dlsym(lib, "sf_readf_short"));
    close = reinterpret_cast<decltype(close)>(::dlsym(lib, "sf_close"));
  }
  ~SndFile() {
    if (lib) ::dlclose(lib);
  }
  bool ok() const { return open && command && readShort && close; }
};

TEST_F(WriterTest, LibsndfileReadsTheSavedLoopInstrumentAndAudio) {
  SndFile sf;
  if (!sf.ok()) GTEST_SKIP() << "libsndfile is not installed";
  for (bool smplFirst : {false, true}) {
    SCOPED_TRACE(smplFirst);
    auto f = load(2, 44100, 16, 6000);
    App().boolSchreibeSMPLBeforeDATA = smplFirst;
    ed.setValue("btnLoopOnOff", true);
    ed.setValue("writeInstInfos", true);
    ed.setText("edtRootKey", "57");
    ed.setText("instFineTuneTEXT", "-12");
    ed.setText("instGainTEXT", "6");
    ed.setText("instLowNoteTEXT", "40");
    ed.setText("instHighNoteTEXT", "70");
    ed.setText("instLowVelocityTEXT", "10");
    ed.setText("instHighVelocityTEXT", "120");
    setLoop(3000, 5000, 800);
    loop().cutposition(1000);
    ASSERT_TRUE(Window1::SaveFile(f->path()));

    SF_INFO info{};
    SNDFILE* h = sf.open(f->path().c_str(), SFM_READ, &info);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.frames, 5000);
    SF_INSTRUMENT inst{};
    ASSERT_EQ(sf.command(h, SFC_GET_INSTRUMENT, &inst, sizeof inst), SF_TRUE);
    EXPECT_EQ(inst.basenote, 57);
    // libsndfile builds its instrument from the smpl chunk (root key and
    // loops); the inst chunk's bytes are checked by the round trip instead.
    ASSERT_EQ(inst.loop_count, 1);
    EXPECT_EQ(inst.loops[0].mode, SF_LOOP_FORWARD);
    EXPECT_EQ(inst.loops[0].start, 2000u);
    // libsndfile reports the end one past the stored inclusive end.
    EXPECT_EQ(inst.loops[0].end, 4000u);
    std::vector<short> pcm(size_t(info.frames) * 2);
    ASSERT_EQ(sf.readShort(h, pcm.data(), info.frames), info.frames);
    sf.close(h);
    // Behind the loop the tail is the document's own audio.
    const uint8_t* d = wavedit::S().dataalsmemoryblock_ptr;
    for (int64_t fr = 4000; fr < 5000; ++fr)
      ASSERT_EQ(pcm[size_t(fr) * 2], short(d[(fr + 1000) * 4] | d[(fr + 1000) * 4 + 1] << 8)) << fr;
  }
}

#endif

}  // namespace
}  // namespace tevral::test
