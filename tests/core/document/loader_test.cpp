/*
 * Checks how WAV files are loaded into the editor, from the sample bytes down to the text fields.
 * A test builds a file as bytes, writes it to a temporary path, runs the loader, and then compares
 * three places: the module state from S(), the loop models in W1() and the fake editor's values,
 * texts and messages. Those first two places are shared by the whole process, so the fixture
 * resets them around each test. Failures come in two kinds that must stay apart: refusals close
 * the open document and give a reason, while silent failures leave it untouched.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/loader.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "fake_editor.h"
#include "wav_fixture.h"

namespace {

using namespace tevral::test;
using wavedit::S;

struct LoaderTest : ::testing::Test {
  // GoogleTest builds a new fixture object for each test, so values, texts and messages recorded
  // here never carry over from one test to the next.
  ScopedFakeEditor ed;

  // The state reset here outlives the fixture object, so a document left by an earlier test would
  // otherwise still be loaded when this one starts.
  void SetUp() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    wavedit::loaderHooks() = {};
  }
  // The hooks must be cleared here as well: some tests install lambdas that capture their own
  // local variables by reference, and those locals are gone once the test body returns.
  void TearDown() override {
    wavedit::ResetModuleForTests();
    tevral::ResetWindow1ForTests();
    wavedit::loaderHooks() = {};
  }

  // The temporary file object ends with this call, so what a test checks afterwards is what the
  // loader keeps in memory. The name matters to tests that look at ShortFilename.
  bool load(const Bytes& file, const std::string& name = "fixture.wav") {
    TempWav t(file, name);
    return wavedit::LoadWaveToMemory(t.path());
  }
  // Returns a copy, so the result stays valid when a later load replaces the block. No block and
  // an empty block both give an empty vector, which lets callers compare without a null check.
  static Bytes data() {
    if (!S().dataalsmemoryblock || S().dataalsmemoryblock->size() == 0) return {};
    // Reads through the raw pointer but takes the length from the block, so a pointer that no
    // longer matches its block shows up as wrong bytes.
    const uint8_t* p = S().dataalsmemoryblock_ptr;
    return {p, p + S().dataalsmemoryblock->size()};
  }
  // The frame count comes from the loop model rather than from S(), so checking it also proves
  // that the load passed its result on to the main window state.
  static int64_t frames() { return tevral::W1().smplloop.datasamples(); }
  static std::string str(const Bytes& b) { return {b.begin(), b.end()}; }
};

// ---------------------------------------------------------------- formats

struct FormatCase {
  uint16_t tag, channels, bits;
  uint32_t rate;
  // Size of the audio data in bytes. It need not be a multiple of the frame size.
  size_t bytes;
  int64_t depth;  // as held in memory
  // Whole frames only: bytes divided by channels times bytes per held sample, rounded down. 1001
  // bytes of 8-bit stereo give 500 frames, and 301 bytes of 24-bit mono give 100.
  int64_t frames;
};

TEST_F(LoaderTest, LoadsEveryDepthAndChannelCountByteForByte) {
  // The 20-bit row is held as 24-bit: 60 bytes / (2 channels * 3 bytes) = 10 frames. Format tags 0
  // and 0xFFFE load just like tag 1.
  const FormatCase cases[] = {
      {1, 1, 8, 22050, 100, 8, 100},        {1, 2, 8, 8000, 1001, 8, 500},
      {1, 1, 16, 44100, 200, 16, 100},      {1, 2, 16, 48000, 10, 16, 2},
      {1, 2, 20, 96000, 60, 24, 10},        {1, 1, 24, 44100, 301, 24, 100},
      {1, 6, 24, 48000, 180, 24, 10},       {0xFFFE, 2, 16, 44100, 40, 16, 10},
      {0, 1, 16, 44100, 8, 16, 4},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits " << c.bits << " ch " << c.channels);
    const Bytes samples = patternBytes(c.bytes, c.bits + c.channels);
    ASSERT_TRUE(load(simpleWav(c.channels, c.rate, c.bits, samples, {}, c.tag), "Loop A.wav"));
    EXPECT_EQ(S().Channels, c.channels);
    EXPECT_EQ(S().Samplingrate, int64_t(c.rate));
    EXPECT_EQ(S().BitDepth, c.depth);
    EXPECT_EQ(S().is20bitfile, c.bits == 20);
    // The whole data chunk is kept, including the bytes of an incomplete last frame that the frame
    // count leaves out.
    EXPECT_EQ(data(), samples);
    EXPECT_EQ(S().dataalsmemoryblock_ptr, S().dataalsmemoryblock->data());
    EXPECT_EQ(frames(), c.frames);
    // Without a smpl chunk the loop covers all the data. The loop end is exclusive, so it equals
    // the frame count.
    EXPECT_EQ(tevral::W1().smplloop.loopend(), c.frames);
    EXPECT_EQ(S().ShortFilename, "Loop A.wav");
    EXPECT_EQ(std::filesystem::path(S().LongFilename).filename(), "Loop A.wav");
    EXPECT_TRUE(S().displayLeft);
    // The six-channel row also shows just left and right: more than one channel is all it takes to
    // turn the right one on.
    EXPECT_EQ(S().displayRight, c.channels > 1);
    EXPECT_FALSE(S().displayStereo);
  }
}

// Fills the state with leftovers of an earlier document by hand, each different from its reset
// value, so that a field the loader forgets to reset is noticed.
TEST_F(LoaderTest, SuccessResetsTheDerivedStateAndReportsProgress) {
  wavedit::xfadeblockNewMemoryblock(4);
  wavedit::FadeInBlockNewMemoryBlock(4);
  wavedit::bufferalsmemoryblockAsNewMemoryblock(4);
  S().backupblock = wavedit::ByteBlock::create(4);
  S().convertiondone = true;
  S().endwavebufferstart = 77;
  S().intOldCrossfadeLength = 5;
  S().intOldFadeIncutposition = 5;
  S().zoomheight = 8;
  S().displayStereo = true;
  ed.values["fadeinLockLength"] = true;
  ed.values["smplLockLength"] = true;
  tevral::W1().smplloop.locklength = true;
  bool zoomChosen = false;
  // Records that the loader calls the zoom hook. The lambda refers to a local variable, so it must
  // not be called after this test ends; TearDown removes it.
  wavedit::loaderHooks().SetBufferZoomSize = [&] { zoomChosen = true; };

  ASSERT_TRUE(load(simpleWav(2, 44100, 16, patternBytes(400))));
  EXPECT_EQ(S().xfadeblock_ptr, nullptr);
  EXPECT_EQ(S().fadeinblock_ptr, nullptr);
  EXPECT_EQ(S().bufferalsmemoryblock_ptr, nullptr);
  // The size is checked beside the pointer because the two are stored separately, and a stale size
  // with a null pointer would mislead later code.
  EXPECT_EQ(wavedit::blockSize(S().xfadeblock), 0);
  EXPECT_FALSE(S().backupblock);
  EXPECT_FALSE(S().convertiondone);
  EXPECT_EQ(S().endwavebufferstart, 0);
  EXPECT_EQ(S().intOldCrossfadeLength, 0);
  EXPECT_EQ(S().intOldFadeIncutposition, 0);
  EXPECT_EQ(S().zoomheight, 1.0);
  EXPECT_TRUE(S().welle);
  EXPECT_TRUE(S().wellekanal2);
  // A stereo file needs two separate objects here. The same one used twice would pass the two
  // checks above.
  EXPECT_NE(S().welle, S().wellekanal2);
  EXPECT_FALSE(S().displayStereo);
  EXPECT_TRUE(zoomChosen);
  EXPECT_FALSE(ed.value("fadeinLockLength"));
  EXPECT_FALSE(ed.value("smplLockLength"));
  EXPECT_FALSE(tevral::W1().smplloop.locklength);
  // At least two messages are needed: the first announces the load and the last, an empty one,
  // clears the line again. The assertion is fatal because front() on an empty list is undefined.
  ASSERT_GE(ed.status.size(), 2u);
  EXPECT_EQ(ed.status.front(), "Loading file to memory...");
  EXPECT_EQ(ed.lastStatus(), "");
  EXPECT_GE(ed.pumped, 1);
  EXPECT_TRUE(ed.questions.empty());
  // Buffers A, B and C follow the new loop.
  EXPECT_EQ(tevral::W1().abuffersmpl.datasamples(), 100);
  EXPECT_EQ(tevral::W1().cbuffersmpl.loopend(), 100);
}

TEST_F(LoaderTest, HeaderIdsAndRiffSizeAreTolerated) {
  const Bytes samples = patternBytes(32);
  // In these chunk lists an empty third field lets the size follow from the body, while a number
  // there is written as the declared size even if it is untrue. The last two fields control the
  // pad byte.
  std::vector<WavChunk> chunks{fmtChunk(1, 1, 44100, 16), {"data", samples, {}, true, 0}};
  for (auto [riffId, waveId] : {std::pair{"riff", "wave"}, std::pair{"RiFf", "WaVe"}}) {
    EXPECT_TRUE(load(riffFile(chunks, riffId, waveId)));
    EXPECT_EQ(data(), samples);
  }
  // The size in the RIFF header is not used to limit the walk: 0 would end it before the first
  // chunk, and the huge value points far past the end of the file.
  for (uint32_t riffSize : {0u, 0xFFFFFFF0u}) {
    EXPECT_TRUE(load(riffFile(chunks, "RIFF", "WAVE", riffSize)));
    EXPECT_EQ(data(), samples);
  }
}

TEST_F(LoaderTest, ChunkIdsMatchInAnyCase) {
  const Bytes samples = patternBytes(20);
  const Bytes file = riffFile({{"FMT ", fmtBody(1, 1, 44100, 16), {}, true, 0},
                               {"Smpl", smplBody(64, {{2, 5, 0}}), {}, true, 0},
                               {"INST", instBody(60, -3, 4, 10, 100, 1, 120), {}, true, 0},
                               {"DaTa", samples, {}, true, 0}});
  ASSERT_TRUE(load(file));
  EXPECT_EQ(data(), samples);
  // The root key comes from the smpl chunk. The inst chunk that follows carries 60 as its first
  // value and does not override it.
  EXPECT_EQ(S().RootKey, 64);
  EXPECT_EQ(ed.text("instFineTuneTEXT"), "-3");
  EXPECT_EQ(tevral::W1().smplloop.loopstart(), 2);
  // Chunks the loader understands must not be kept as foreign ones too, whatever the case of their
  // ids.
  EXPECT_TRUE(S().strOTHERCHUNKS.empty());
}

TEST_F(LoaderTest, ChunkOrderAndRepeats) {
  // Different lengths and patterns make it clear which of the two data chunks ended up in memory.
  const Bytes a = patternBytes(40, 1), b = patternBytes(24, 2);
  // data before fmt loads like the usual order
  ASSERT_TRUE(load(riffFile({{"data", a, {}, true, 0}, fmtChunk(1, 2, 44100, 16)})));
  EXPECT_EQ(data(), a);
  // With data first, the frame size is unknown when the samples are met, so the count can only be
  // worked out after fmt is read: 40 / (2 * 2) = 10.
  EXPECT_EQ(frames(), 10);
  // the later data chunk and the later fmt chunk win
  ASSERT_TRUE(load(riffFile({fmtChunk(1, 1, 22050, 8), {"data", a, {}, true, 0},
                             fmtChunk(1, 2, 48000, 24), {"data", b, {}, true, 0}})));
  EXPECT_EQ(data(), b);
  EXPECT_EQ(S().BitDepth, 24);
  EXPECT_EQ(S().Samplingrate, 48000);
  // 24 bytes / (2 channels * 3 bytes) = 4. Mixing in the first fmt chunk, 8-bit mono, would give
  // 24.
  EXPECT_EQ(frames(), 4);
}

TEST_F(LoaderTest, FmtWithExtensionIsSteppedOver) {
  const Bytes samples = patternBytes(16);
  // Two extra bytes follow the usual 16, so the loader has to move on by the declared size. A
  // fixed step of 16 would look for the next chunk id two bytes too early.
  WavChunk fmt{"fmt ", fmtBody(1, 1, 44100, 16, {0, 0}), {}, true, 0};
  WavChunk list{"LIST", patternBytes(6, 9), {}, true, 0};
  ASSERT_TRUE(load(riffFile({fmt, list, {"data", samples, {}, true, 0}})));
  EXPECT_EQ(data(), samples);
  // The LIST chunk between fmt and data shows that the walk is still aligned right after the
  // longer fmt.
  EXPECT_EQ(S().strOTHERCHUNKS, str(chunkBytes(list)));
}

TEST_F(LoaderTest, DataSizeBeyondTheFileIsCutToTheBytesPresent) {
  const Bytes samples = patternBytes(101);
  // Declares 1000000 bytes but holds 101, with no pad byte. The result is 101 / 4 = 25 frames,
  // with one byte left over that stays in memory.
  Bytes file = riffFile({fmtChunk(1, 2, 44100, 16), {"data", samples, 1000000u, false, 0}});
  ASSERT_TRUE(load(file));
  EXPECT_EQ(data(), samples);
  EXPECT_EQ(frames(), 25);
}

TEST_F(LoaderTest, DataReadInPiecesArrivesWhole) {
  // Five binary megabytes a piece.
  EXPECT_EQ(wavedit::kLoadPieceBytes, 5242880);
  // Exactly two pieces, one piece plus a three-byte rest, and one byte less than a piece: a loop
  // that drops the last part or reads one piece too many fails on one of them.
  for (int64_t size : {int64_t{5242880} * 2, int64_t{5242880} + 3, int64_t{5242880} - 1}) {
    const Bytes samples = patternBytes(size_t(size), 7);
    ASSERT_TRUE(load(simpleWav(1, 44100, 8, samples)));
    EXPECT_EQ(wavedit::blockSize(S().dataalsmemoryblock), size);
    EXPECT_TRUE(std::memcmp(S().dataalsmemoryblock_ptr, samples.data(), samples.size()) == 0);
  }
}

// ---------------------------------------------------------------- kept chunks

TEST_F(LoaderTest, KeptChunksAreWholeWithPad) {
  WavChunk list{"LIST", patternBytes(25, 3), {}, true, 0xEE};  // file pad byte is not 0
  WavChunk acid1{"acid", patternBytes(24, 4), {}, true, 0};
  WavChunk acid2{"ACID", patternBytes(24, 5), {}, true, 0};
  WavChunk junk{"junk", Bytes(3, 0xAB), {}, true, 0};
  ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(8)), "x.wav"));
  // The acid chunks stand apart with a foreign chunk between them, so both strings must collect
  // their chunks in file order across the gaps.
  ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(8), {list, acid1, junk, acid2})));
  Bytes wantList = chunkBytes(list);
  // The stored pad byte is written as 0 and not copied from the file, where it is 0xEE.
  wantList.back() = 0;
  // 8 header bytes + 25 body bytes + 1 pad byte = 34. The size field still says 25, as padding is
  // not counted.
  EXPECT_EQ(wantList.size(), 34u);
  EXPECT_EQ(S().strOTHERCHUNKS, str(wantList) + str(chunkBytes(junk)));
  // Acid chunks match in any case but keep the id as spelled in the file, so the second one
  // remains "ACID".
  EXPECT_EQ(S().strACIDCHUNK, str(chunkBytes(acid1)) + str(chunkBytes(acid2)));
  // A file without such chunks leaves both strings empty.
  ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(8))));
  EXPECT_TRUE(S().strOTHERCHUNKS.empty());
  EXPECT_TRUE(S().strACIDCHUNK.empty());
}

TEST_F(LoaderTest, KeptChunkCutShortCarriesTheSizeItKeeps) {
  const Bytes samples = patternBytes(16);
  Bytes file = riffFile({fmtChunk(1, 1, 44100, 16), {"data", samples, {}, true, 0}});
  // A LIST chunk that claims 100 bytes but has 7 before the end of the file.
  putText(file, "LIST");
  putLE32(file, 100);
  const Bytes tail = patternBytes(7, 11);
  file.insert(file.end(), tail.begin(), tail.end());
  ASSERT_TRUE(load(file));
  const std::string& kept = S().strOTHERCHUNKS;
  // 8 header bytes, the 7 bytes present and a pad byte, since 7 is odd.
  ASSERT_EQ(kept.size(), 8u + 7u + 1u);
  EXPECT_EQ(kept.substr(0, 4), "LIST");
  // The size field is rewritten from 100 to 7. If it kept the old value, a reader of this string
  // would run past its end. The casts stop a negative char from spreading its sign into the higher
  // bytes.
  EXPECT_EQ(uint8_t(kept[4]) | uint8_t(kept[5]) << 8 | uint8_t(kept[6]) << 16 | uint8_t(kept[7]) << 24,
            7);
  EXPECT_EQ(kept.substr(8, 7), str(tail));
  EXPECT_EQ(kept.back(), '\0');
  EXPECT_EQ(data(), samples);
}

TEST_F(LoaderTest, NegativeChunkSizeEndsTheWalk) {
  const Bytes samples = patternBytes(16);
  // 0x80000000 is negative as a signed 32-bit number, so there is no position to step to. The LIST
  // chunk behind it is never reached, yet the load succeeds because fmt and data were already
  // found.
  Bytes file = riffFile({fmtChunk(1, 1, 44100, 16), {"data", samples, {}, true, 0},
                         {"junk", Bytes(4, 1), 0x80000000u, true, 0},
                         {"LIST", Bytes(4, 2), {}, true, 0}});
  ASSERT_TRUE(load(file));
  EXPECT_TRUE(S().strOTHERCHUNKS.empty());
  // A data chunk with such a size counts as absent.
  wavedit::ResetModuleForTests();
  EXPECT_FALSE(load(riffFile({fmtChunk(1, 1, 44100, 16), {"data", samples, 0x80000000u, true, 0}})));
}

TEST_F(LoaderTest, TailShorterThanAHeaderIsIgnored) {
  const Bytes samples = patternBytes(16);
  Bytes file = simpleWav(1, 44100, 16, samples);
  // Seven bytes are one short of the 8-byte chunk header. They must be neither read as a chunk nor
  // kept.
  for (int i = 0; i < 7; ++i) file.push_back('Z');
  ASSERT_TRUE(load(file));
  EXPECT_EQ(data(), samples);
  EXPECT_TRUE(S().strOTHERCHUNKS.empty());
}

// ---------------------------------------------------------------- smpl and root key

struct SmplCase {
  const char* what;
  // No value means that the file has no smpl chunk at all, which differs from a chunk that is
  // there but lists no loops.
  std::optional<Bytes> smpl;
  int64_t start, end;  // loop model after the load
  bool loopOn;
  const char* rootField;
};

TEST_F(LoaderTest, SmplSetsLoopButtonAndRootKey) {
  const int64_t F = 1000;  // 16-bit mono frames
  // The chunk's loop end is inclusive and the model's is exclusive, so 499 becomes 500. An end of
  // 99 with start 100 is raised to 101, the shortest loop, and 5000 is cut to 1000 frames. Without
  // a loop, notes 0 and 200 fall back to 60 while 128 is shown; with a loop the note is shown
  // unchecked, even -1. Play count 0 turns the loop button on, 1 leaves it off.
  const SmplCase cases[] = {
      {"no smpl", std::nullopt, 0, F, false, "60"},
      {"no loops, note 64", smplBody(64, {}), 0, F, false, "64"},
      {"no loops, note 128", smplBody(128, {}), 0, F, false, "128"},
      {"no loops, note 200", smplBody(200, {}), 0, F, false, "60"},
      {"no loops, note 0", smplBody(0, {}), 0, F, false, "60"},
      {"loop, play count 0", smplBody(60, {{10, 499, 0}}), 10, 500, true, "60"},
      {"loop, play count 1", smplBody(60, {{10, 499, 1}}), 10, 500, false, "60"},
      {"loop, note 200", smplBody(200, {{10, 499, 0}}), 10, 500, true, "200"},
      {"loop, note -1", smplBody(-1, {{10, 499, 0}}), 10, 500, true, "-1"},
      {"end before start", smplBody(60, {{100, 99, 0}}), 100, 101, true, "60"},
      {"one-frame loop", smplBody(60, {{100, 100, 0}}), 100, 101, true, "60"},
      {"end beyond data", smplBody(60, {{10, 5000, 0}}), 10, F, true, "60"},
      {"only the first loop", smplBody(60, {{20, 29, 0}, {40, 49, 1}}), 20, 30, true, "60"},
      {"count says 0", smplBody(72, {{20, 29, 0}}, 0), 0, F, false, "72"},
  };
  for (const SmplCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<WavChunk> extra;
    if (c.smpl) extra.push_back({"smpl", *c.smpl, {}, true, 0});
    // Starts the button in the opposite state, so that a row passes only if the load really sets
    // it, also when there is no smpl chunk.
    ed.values["btnLoopOnOff"] = !c.loopOn;
    ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(size_t(F) * 2), extra)));
    const sampleLoop& l = tevral::W1().smplloop;
    EXPECT_EQ(l.loopstart(), c.start);
    EXPECT_EQ(l.loopend(), c.end);
    EXPECT_EQ(l.fadelength(), 0);
    EXPECT_EQ(l.cutposition(), 0);
    EXPECT_EQ(l.cutfadeposition(), 0);
    EXPECT_EQ(ed.value("btnLoopOnOff"), c.loopOn);
    EXPECT_EQ(ed.text("edtRootKey"), c.rootField);
  }
}

// The file ends inside a field: the bytes present must not be taken as a
// value. The chunk under test comes last and the file is cut after `keep`
// bytes of its body.
TEST_F(LoaderTest, FieldPartlyPastTheEndOfFileReadsAsZero) {
  // Cutting by the body length works because both bodies used here have an even length, so no pad
  // byte follows them.
  auto cutAfter = [](const WavChunk& last, size_t keep) {
    Bytes f = riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(200), {}, true, 0}, last});
    f.resize(f.size() - last.body.size() + keep);
    return f;
  };
  // The unity note is at smpl offset 12; one byte of it (64) is no note.
  struct Cut {
    size_t keep;
    const char* rootField;
  };
  // The note takes bytes 12 to 15. With 13 to 15 bytes kept, the low byte 64 is already there and
  // would look like a valid note, but the field counts as 0 and the default 60 is shown. Only 16
  // bytes hold the whole note.
  for (const Cut& c : {Cut{13, "60"}, Cut{14, "60"}, Cut{15, "60"}, Cut{16, "64"}}) {
    SCOPED_TRACE(c.keep);
    ASSERT_TRUE(load(cutAfter({"smpl", smplBody(64, {}), {}, true, 0}, c.keep)));
    EXPECT_EQ(ed.text("edtRootKey"), c.rootField);
  }
  // A second fmt whose bit depth has only its low byte: depth 0, no document.
  const WavChunk fmt2 = fmtChunk(1, 1, 44100, 16);
  // The complete first fmt chunk is no fallback: the later one replaces it even when it is cut
  // off.
  EXPECT_FALSE(load(cutAfter(fmt2, 15)));
  EXPECT_TRUE(load(cutAfter(fmt2, 16)));
  EXPECT_EQ(S().BitDepth, 16);
}

TEST_F(LoaderTest, LaterSmplWithoutLoopReplacesEarlierLoop) {
  // The first smpl alone would give loop 10..20. The second has no loops, so the loop goes back to
  // the full 200 / 2 = 100 frames instead of keeping the old one.
  const Bytes file = simpleWav(1, 44100, 16, patternBytes(200),
                               {{"smpl", smplBody(60, {{10, 19, 0}}), {}, true, 0},
                                {"smpl", smplBody(61, {}), {}, true, 0}});
  ASSERT_TRUE(load(file));
  EXPECT_EQ(tevral::W1().smplloop.loopstart(), 0);
  EXPECT_EQ(tevral::W1().smplloop.loopend(), 100);
  EXPECT_EQ(ed.text("edtRootKey"), "61");
}

// ---------------------------------------------------------------- inst

TEST_F(LoaderTest, InstFieldsAreShownThenRangeChecked) {
  ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(20),
                             {{"inst", instBody(60, -12, -6, 24, 200, 10, 90), {}, true, 0}})));
  // Merely finding an inst chunk ticks the box.
  EXPECT_TRUE(ed.value("writeInstInfos"));
  EXPECT_EQ(ed.text("instFineTuneTEXT"), "-12");
  EXPECT_EQ(ed.text("instGainTEXT"), "-6");
  EXPECT_EQ(ed.text("instLowNoteTEXT"), "24");
  EXPECT_EQ(ed.text("instHighNoteTEXT"), "127");  // 200 is out of range
  EXPECT_EQ(ed.text("instLowVelocityTEXT"), "10");
  EXPECT_EQ(ed.text("instHighVelocityTEXT"), "90");
}

TEST_F(LoaderTest, WithoutInstTheFieldsGetDefaultsAndTheBoxStays) {
  for (bool box : {false, true}) {
    // Tries both states because a file without inst must neither tick nor clear the box, though it
    // does replace leftover field texts with defaults.
    ed.values["writeInstInfos"] = box;
    ed.texts["instGainTEXT"] = "12";
    ed.texts["instHighNoteTEXT"] = "90";
    ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(20))));
    EXPECT_EQ(ed.value("writeInstInfos"), box);
    EXPECT_EQ(ed.text("instFineTuneTEXT"), "0");
    EXPECT_EQ(ed.text("instGainTEXT"), "0");
    EXPECT_EQ(ed.text("instLowNoteTEXT"), "0");
    EXPECT_EQ(ed.text("instHighNoteTEXT"), "127");
    EXPECT_EQ(ed.text("instLowVelocityTEXT"), "0");
    EXPECT_EQ(ed.text("instHighVelocityTEXT"), "127");
  }
}

TEST_F(LoaderTest, OddInstWithAndWithoutItsPadByte) {
  // An inst body has 7 bytes, so a pad byte should follow, but some files lack it. Skipping a
  // missing one would swallow the L of LIST; not skipping a present one would read the id one byte
  // early. A whole LIST chunk proves the right step both times.
  const Bytes samples = patternBytes(16);
  const WavChunk list{"LIST", Bytes{'I', 'N', 'F', 'O', 1, 2, 3, 4}, {}, true, 0};
  for (bool padded : {false, true}) {
    SCOPED_TRACE(padded ? "pad present" : "pad missing");
    const WavChunk inst{"inst", instBody(60, 1, 2, 3, 100, 5, 110), {}, padded, 0};
    ASSERT_TRUE(load(riffFile({fmtChunk(1, 1, 44100, 16), inst, list,
                               {"data", samples, {}, true, 0}})));
    EXPECT_EQ(S().strOTHERCHUNKS, str(chunkBytes(list)));
    EXPECT_EQ(data(), samples);
    EXPECT_EQ(ed.text("instHighNoteTEXT"), "100");
  }
}

// ---------------------------------------------------------------- refusals

struct RefusalCase {
  const char* what;
  Bytes file;
  // The message expected last on the status line.
  const char* timed;
  // True if the refusal also puts up a message box, which the fake editor records as a question.
  bool asks;
};

TEST_F(LoaderTest, RefusalsCloseTheDocumentAndSayWhy) {
  const Bytes s = patternBytes(64);
  Bytes rifx = simpleWav(1, 44100, 16, s);
  std::memcpy(rifx.data(), "RIFX", 4);
  Bytes rf64 = simpleWav(1, 44100, 16, s);
  std::memcpy(rf64.data(), "RF64", 4);
  Bytes avi = simpleWav(1, 44100, 16, s);
  std::memcpy(avi.data() + 8, "AVI ", 4);
  // The order of the checks shows in the messages: the 32-bit file with tag 3 is called
  // compressed, so the tag is judged before the bit depth. Three bytes are too few for the RIFF
  // id, whereas eight pass that check and fail on the missing WAVE id.
  const RefusalCase cases[] = {
      {"RIFX", rifx, "Sorry, no RIFF/WAV file!", false},
      {"RF64", rf64, "Sorry, no RIFF/WAV file!", false},
      {"three bytes", Bytes{'R', 'I', 'F'}, "Sorry, no RIFF/WAV file!", false},
      {"not WAVE", avi, "Sorry, this is not a WAV file!", false},
      {"header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, "Sorry, this is not a WAV file!", false},
      {"tag 3", simpleWav(1, 44100, 32, s, {}, 3), "Sorry, this is a compressed file!", false},
      {"tag 2", simpleWav(1, 44100, 4, s, {}, 2), "Sorry, this is a compressed file!", false},
      {"32 bit", simpleWav(1, 44100, 32, s), "Only 8, 16 and 24 bit files are supported...", true},
      {"12 bit", simpleWav(1, 44100, 12, s), "Only 8, 16 and 24 bit files are supported...", true},
      {"rate 0", simpleWav(1, 0, 16, s), "Sorry, this file has no valid sample rate!", false},
      {"rate negative", simpleWav(1, 0x80000000u, 16, s), "Sorry, this file has no valid sample rate!",
       false},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Opens a good document first, so that the zeros and the empty name below prove that it was
    // closed.
    ASSERT_TRUE(load(simpleWav(2, 44100, 16, patternBytes(40), {}, 1), "previous.wav"));
    // Drops the messages of the load just above, which would otherwise be counted as part of the
    // refusal.
    ed.status.clear();
    ed.questions.clear();
    EXPECT_FALSE(load(c.file));
    EXPECT_EQ(wavedit::blockSize(S().dataalsmemoryblock), 0);
    EXPECT_EQ(S().dataalsmemoryblock_ptr, nullptr);
    EXPECT_EQ(S().Channels, 0);
    EXPECT_EQ(S().BitDepth, 0);
    EXPECT_EQ(S().Samplingrate, 0);
    EXPECT_EQ(S().ShortFilename, "");
    EXPECT_EQ(ed.lastStatus(), c.timed);
    ASSERT_EQ(ed.questions.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(ed.questions[0].text,
                "Sorry, only uncompressed 8, 16 and 24 bit files are currently supported...");
    }
  }
}

// Audio of 2 GB or more has a data size that reads negative as a signed
// 32-bit number. A file that really holds that much is refused and says
// why; one whose size field merely claims it keeps counting its data chunk
// as absent. The files are sparse: only the header is written.
TEST_F(LoaderTest, AudioOf2GBOrMoreIsRefusedAsTooLarge) {
  const struct {
    const char* what;
    uint32_t declared;
    // May differ from the declared size. Both have to reach 2 GB for the file to be refused with a
    // message.
    uint64_t present;  // bytes after the data chunk's header
    bool told;
  } cases[] = {
      {"2 GB", 0x80000000u, 0x80000000u, true},
      {"3.9 GB", 0xE8000000u, 0xE8000000u, true},
      {"size field 0xFFFFFFFF over 2 GB", 0xFFFFFFFFu, 0x90000000u, true},
      {"2 GB claimed, one byte less present", 0x80000000u, 0x7FFFFFFFu, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(load(simpleWav(2, 44100, 16, patternBytes(40), {}, 1), "previous.wav"));
    ed.status.clear();
    ed.questions.clear();
    const Bytes header = riffFile({fmtChunk(1, 2, 44100, 16), {"data", {}, c.declared, true, 0}});
    TempWav big(header, "big.wav");
    // Extends the file without writing any data. The header ends with the data chunk's own header,
    // so all added bytes count as audio.
    ASSERT_EQ(::truncate(big.path().c_str(), off_t(header.size() + c.present)), 0);
    EXPECT_FALSE(wavedit::LoadWaveToMemory(big.path()));
    if (c.told) {
      ASSERT_EQ(ed.questions.size(), 1u);
      EXPECT_EQ(ed.questions[0].text, "Sorry, this file is too large to be opened: its audio data is 2 GB or more.");
      EXPECT_EQ(ed.lastStatus(), "Sorry, this file is too large!");
      EXPECT_EQ(wavedit::blockSize(S().dataalsmemoryblock), 0);
      EXPECT_EQ(S().ShortFilename, "");
    } else {
      // One byte less than 2 GB is present, so the claim is not believed: the load fails silently
      // and the previous document stays open.
      EXPECT_TRUE(ed.questions.empty());
      EXPECT_EQ(ed.lastStatus(), "");
      EXPECT_EQ(S().ShortFilename, "previous.wav");
    }
  }
}

// ---------------------------------------------------------------- silent failures

TEST_F(LoaderTest, SilentFailuresKeepThePreviousDocumentWhole) {
  const Bytes s = patternBytes(64);
  // The last row is the strictest: its smpl and inst chunks are valid, but no data chunk follows,
  // so nothing may be applied until the whole file has been walked.
  const Bytes cases[] = {
      riffFile({fmtChunk(1, 1, 44100, 16)}),                                 // no data
      riffFile({{"data", s, {}, true, 0}}),                                  // no fmt
      simpleWav(1, 44100, 16, {}),                                           // data size 0
      [] { Bytes b = simpleWav(2, 44100, 16, patternBytes(64)); b.resize(30); return b; }(),
                                                                             // cut inside fmt
      simpleWav(0, 44100, 16, s),                                            // 0 channels
      simpleWav(0xFFFF, 44100, 16, s),                                       // -1 channels
      simpleWav(1, 44100, 0, s),                                             // 0 bits
      riffFile({fmtChunk(1, 1, 44100, 16), {"smpl", smplBody(90, {{1, 2, 0}}), {}, true, 0},
                {"inst", instBody(1, 2, 3, 4, 5, 6, 7), {}, true, 0}}),      // no data after both
  };
  const Bytes prev = patternBytes(48, 5);
  int n = 0;
  for (const Bytes& file : cases) {
    // Rows have no names, so the trace shows their position in the table, counted from 0.
    SCOPED_TRACE(n++);
    ASSERT_TRUE(load(simpleWav(2, 22050, 24, prev, {{"LIST", Bytes(4, 1), {}, true, 0}}), "p.wav"));
    ed.texts["instGainTEXT"] = "5";
    ed.texts["edtRootKey"] = "61";
    // Must be a copy. A reference into S() would change together with the value it is compared
    // with.
    const std::string others = S().strOTHERCHUNKS;
    ed.status.clear();
    EXPECT_FALSE(load(file));
    EXPECT_EQ(data(), prev);
    EXPECT_EQ(S().Channels, 2);
    EXPECT_EQ(S().BitDepth, 24);
    EXPECT_EQ(S().Samplingrate, 22050);
    EXPECT_EQ(S().ShortFilename, "p.wav");
    EXPECT_EQ(S().strOTHERCHUNKS, others);
    EXPECT_EQ(frames(), 8);
    // Would show the failing file's own values if its inst and smpl chunks had been applied during
    // the walk.
    EXPECT_EQ(ed.text("instGainTEXT"), "5");
    EXPECT_EQ(ed.text("edtRootKey"), "61");
    // The conversion still uses the old format: 48 / (2 channels * 3 bytes) = 8.
    EXPECT_EQ(wavedit::ByteToSamples(48), 8);
    EXPECT_TRUE(ed.questions.empty());
    EXPECT_EQ(ed.lastStatus(), "");
  }
}

TEST_F(LoaderTest, PathsThatNameNoFile) {
  TempWav t(simpleWav(1, 44100, 16, patternBytes(8)));
  // An empty path, a directory and a missing file all fail without a message.
  for (const std::string& p : {std::string(), t.dir(), t.dir() + "/missing.wav"}) {
    ed.status.clear();
    EXPECT_FALSE(wavedit::LoadWaveToMemory(p)) << p;
    EXPECT_TRUE(ed.questions.empty());
    EXPECT_EQ(ed.lastStatus(), "");
  }
}

TEST_F(LoaderTest, SilentFailureTicksInstBoxWhenTheSettingAsks) {
  for (bool always : {false, true}) {
    ed.values["writeInstInfos"] = false;
    // Captures by value because the hook outlives the loop variable. The file has no data chunk,
    // so the box is the one thing this failure may change, and only if the hook returns true.
    wavedit::loaderHooks().alwaysWriteInstInfo = [always] { return always; };
    EXPECT_FALSE(load(riffFile({fmtChunk(1, 1, 44100, 16)})));
    EXPECT_EQ(ed.value("writeInstInfos"), always);
  }
}

TEST_F(LoaderTest, UnreadableFileIsReportedAndLosesNothing) {
  ASSERT_TRUE(load(simpleWav(1, 44100, 16, patternBytes(8)), "keep.wav"));
  // An item that exists but cannot be opened for reading, even by root: a socket.
  TempWav t(Bytes{}, "placeholder");
  const std::string path = t.dir() + "/locked.wav";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The strict comparison leaves room for the terminating zero, which the copy below includes.
  ASSERT_LT(path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // Binding creates the socket's entry in the file system, so the path exists when the loader
  // tries it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_FALSE(wavedit::LoadWaveToMemory(path));
  ::close(fd);
  // Unlike a missing file, one that exists but cannot be opened gets a message, and the open
  // document still stays.
  EXPECT_EQ(ed.lastStatus(), "Sorry, the file could not be opened!");
  EXPECT_EQ(S().ShortFilename, "keep.wav");
  EXPECT_EQ(wavedit::blockSize(S().dataalsmemoryblock), 8);
}

}  // namespace
