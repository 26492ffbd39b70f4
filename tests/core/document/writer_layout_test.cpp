// The saved file: layout, audio assembly, fill-ups, kept chunks, inst chunk.

#include <algorithm>

#include "writer_support.h"

namespace tevral::test {
namespace {

// The payload as the save describes it, built the slow way from the
// document's blocks, sample by sample for the loop continuation.
Bytes expectedPayload(int64_t N, int64_t M, bool loopOn, bool truncate) {
  // N and M are the frames of fill-up asked for before and after the loop. The positions come from
  // the live document, so the caller must set up the loop first and must not load another file
  // before comparing.
  const auto& s = wavedit::S();
  const sampleLoop& l = W1().smplloop;
  // A fade end that lies before the cut is raised to the cut, so G - C cannot go negative and an
  // unused fade-in simply has length zero.
  const int64_t C = l.cutposition(), G = std::max(l.cutfadeposition(), C), S = l.loopstart(),
                E = l.loopend(), X = l.fadelength(), F = l.datasamples();
  auto B = [](int64_t n) { return wavedit::SamplesToByte(n); };
  const uint8_t* d = s.dataalsmemoryblock_ptr;
  // 8-bit WAV samples are unsigned, so their silence is the midpoint 0x80; the deeper formats are
  // signed and use 0.
  const uint8_t silent = s.BitDepth == 8 ? 0x80 : 0;
  Bytes p;
  // The lead is all or nothing: when fewer than N frames lie between cut and loop start, N whole
  // frames go in, not just the shortfall. With C = 0 and N = 8, a start of 7 gets 8 silent frames
  // and a start of 8 gets none.
  if (loopOn && N >= 1 && S - C < N) p.insert(p.end(), size_t(B(N)), silent);
  if (G > C) p.insert(p.end(), s.fadeinblock_ptr, s.fadeinblock_ptr + B(G - C));
  // Document audio resumes at the fade end, because the fade-in block already stands for the
  // frames from C to G. This needs G <= S.
  p.insert(p.end(), d + B(G), d + B(S));
  // The loop body stops X frames early, since the crossfade block takes the place of the last X
  // frames. When X equals the loop length, the body is empty and the crossfade is the whole loop.
  p.insert(p.end(), d + B(S), d + B(E - X));
  if (X > 0) p.insert(p.end(), s.xfadeblock_ptr, s.xfadeblock_ptr + B(X));
  if (!truncate) p.insert(p.end(), d + B(E), d + B(F));
  // Without truncation, the fill-up comes only if the remaining tail is shorter than M, and then
  // adds M frames on top of it. A tail of 10 frames with M = 64 ends up as 74 frames; a tail of
  // 100 gets nothing more.
  if (loopOn && M >= 1 && (F - E < M || truncate)) {
    const int64_t w = s.BitDepth / 8;
    Bytes buf(size_t(B(M)));
    // Silence fits only a plain tail behind a loop without crossfade. In the other cases the loop
    // itself is carried on from its start.
    if (X == 0 && !truncate) {
      std::fill(buf.begin(), buf.end(), silent);
    } else {
      // One loop pass in bytes is Bb of body followed by Xb of crossfade. For 16-bit mono with S =
      // 1000, E = 1010 and X = 4, that is 12 + 8 = 20 bytes.
      const int64_t Sb = B(S), Bb = B(E - S - X), Xb = B(X);
      int64_t q = 0;
      // The step is one sample of one channel, not one frame. q marks where the current pass
      // began, so k is the offset within that pass.
      for (int64_t pp = 0; pp < int64_t(buf.size()); pp += w) {
        const int64_t k = pp - q;
        int64_t v;
        if (k < Bb) v = wavedit::datamemorybl_read(Sb + k);
        else if (k < Bb + Xb) v = wavedit::xfadememorybl_read(k - Bb);
        else {
          // The pass is used up, so a new one begins here and this same step must still deliver
          // its first sample. In the 20-byte example, pp = 20 sets q to 20 and reads frame 1000
          // again. With an empty body, the first crossfade sample is taken instead.
          q = pp;
          v = Bb > 0 ? wavedit::datamemorybl_read(Sb) : (Bb + Xb > 0 ? wavedit::xfadememorybl_read(-Bb) : 0);
        }
        wavedit::codec::writeByDepth(buf.data() + pp, s.BitDepth, v);
      }
    }
    p.insert(p.end(), buf.begin(), buf.end());
  }
  return p;
}

TEST_F(WriterTest, DataFirstLayoutWithDefaultLoopWritesTheSamplesUnchanged) {
  auto f = load(2, 44100, 16, 1000);
  ed.setValue("btnLoopOnOff", true);
  ed.setText("edtRootKey", "60.9");
  // The expected sizes below rest on 1000 stereo 16-bit frames, which make 4000 audio bytes.
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  const Bytes out = readAll(f->path());
  // 44 bytes are the RIFF header (12), the fmt chunk (8 + 16) and the data header (8); the fixed
  // offsets below rely on them.
  ASSERT_GE(out.size(), 44u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "RIFF");
  // The RIFF size leaves out its own id and size field, hence 8 less than the file length.
  EXPECT_EQ(le32(out, 4), out.size() - 8);
  EXPECT_EQ(std::string(out.begin() + 8, out.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(out, 16), 16u);
  EXPECT_EQ(le16(out, 20), 1);
  EXPECT_EQ(le16(out, 22), 2);
  EXPECT_EQ(le32(out, 24), 44100u);
  EXPECT_EQ(le32(out, 28), 44100u * 4);
  EXPECT_EQ(le16(out, 32), 4);
  EXPECT_EQ(le16(out, 34), 16);
  EXPECT_EQ(std::string(out.begin() + 36, out.begin() + 40), "data");
  EXPECT_EQ(le32(out, 40), samples.size());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.begin() + 44));
  const auto cs = parseChunks(out);
  const ParsedChunk* smpl = chunk(cs, "smpl");
  ASSERT_NE(smpl, nullptr);
  EXPECT_EQ(smpl->offset, 44 + samples.size());
  // 1e9 / 44100 is 22675.7 nanoseconds, and the fraction is dropped.
  EXPECT_EQ(le32(smpl->body, 8), 22675u);   // sample period
  EXPECT_EQ(le32(smpl->body, 12), 60u);     // unity note, fraction cut off
  EXPECT_EQ(le32(smpl->body, 28), 1u);      // one loop
  EXPECT_EQ(le32(smpl->body, 36), 0u);      // cue id 0 in this layout
  EXPECT_EQ(le32(smpl->body, 44), 0u);      // loop start
  EXPECT_EQ(le32(smpl->body, 48), 999u);    // inclusive end
  EXPECT_EQ(le32(smpl->body, 56), 0u);      // loop on: play count 0
  EXPECT_EQ(chunk(cs, "inst"), nullptr);
}

TEST_F(WriterTest, SmplFirstLayoutPutsChunksAtTheirOffsetsAndLeavesNoPlaceholder) {
  for (bool inst : {false, true}) {
    SCOPED_TRACE(inst);
    auto f = load(1, 48000, 24, 301);
    // SetUp runs once per test, not per pass, so only what is set inside this loop tells the two
    // passes apart.
    App().boolSchreibeSMPLBeforeDATA = true;
    ed.setValue("writeInstInfos", inst);
    ed.setValue("btnLoopOnOff", false);
    ASSERT_TRUE(Window1::SaveFile(f->path()));
    const Bytes out = readAll(f->path());
    const auto cs = parseChunks(out);
    ASSERT_GE(cs.size(), 3u);
    EXPECT_EQ(cs[1].id, "smpl");
    EXPECT_EQ(cs[1].offset, 36u);
    EXPECT_EQ(le32(cs[1].body, 36), 1886351212u);
    EXPECT_EQ(le32(cs[1].body, 8), 20833u);
    EXPECT_EQ(le32(cs[1].body, 56), 1u);  // loop off: play count 1
    // smpl begins at 36 and takes 8 + 60 bytes, which puts the next chunk at 104. An inst chunk
    // adds 8 + 7 bytes and a pad byte, which moves data to 120.
    const size_t dataAt = inst ? 120 : 104;
    if (inst) {
      EXPECT_EQ(cs[2].id, "inst");
    }
    EXPECT_EQ(chunk(cs, "data")->offset, dataAt);
    // 903 audio bytes: odd, so a pad byte ends the data chunk.
    EXPECT_EQ(le32(out, dataAt + 4), 903u);
    // The pad byte counts towards the file length but not towards the data size field.
    EXPECT_EQ(out.size(), dataAt + 8 + 903 + 1);
    EXPECT_EQ(out.back(), 0);
    const std::string text(out.begin(), out.end());
    // The search runs over the entire file, so the digits would be found wherever they were left.
    EXPECT_EQ(text.find("1234567890"), std::string::npos);
  }
}

TEST_F(WriterTest, AssemblyTakesCutFadeInLoopCrossfadeAndTailInOrder) {
  struct Case {
    int64_t cut, fadeEnd, start, end, xfade;
    bool truncate;
  };
  // The first case yields 200 faded frames, 700 up to the loop, 1600 of body, 400 of crossfade and
  // 1000 of tail: 3900, the 4000 loaded less the 100 cut. Its truncated twin ends after 2900. Two
  // later cases have a crossfade as long as the loop.
  const Case cases[] = {
      {100, 300, 1000, 3000, 400, false}, {100, 300, 1000, 3000, 400, true},
      {0, 0, 0, 4000, 0, false},          {50, 1000, 1000, 4000, 1000, false},
      {0, 0, 1000, 2000, 1000, true},     {10, 20, 500, 4000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut * 100000 + c.start);
    auto f = load(2, 22050, 24, 4000);
    ed.setValue("btnLoopOnOff", true);
    ed.setValue("chkTruncateAtEnd", c.truncate);
    setLoop(c.start, c.end, c.xfade);
    loop().cutposition(c.cut);
    loop().cutfadeposition(c.fadeEnd);
    // The expectation is built from the stored positions, so a cut changed by the setter would
    // otherwise go unnoticed.
    ASSERT_EQ(loop().cutposition(), c.cut);
    ASSERT_TRUE(Window1::SaveFile(f->path()));
    const Bytes out = readAll(f->path());
    const auto cs = parseChunks(out);
    // Zero for both fill-ups leaves only the assembly. The fade and crossfade bytes come from the
    // document's own blocks, so this checks which pieces are written and in what order, not the
    // fade arithmetic.
    const Bytes want = expectedPayload(0, 0, true, c.truncate);
    ASSERT_NE(chunk(cs, "data"), nullptr);
    EXPECT_EQ(chunk(cs, "data")->body, want);
    const ParsedChunk* smpl = chunk(cs, "smpl");
    // Loop points in the file count from the cut: start 1000 with cut 100 is stored as 900, and
    // the exclusive end 3000 as 2899.
    EXPECT_EQ(int32_t(le32(smpl->body, 44)), c.start - c.cut);
    EXPECT_EQ(int32_t(le32(smpl->body, 48)), c.end - c.cut - 1);
    // The document itself is not changed by the save.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wavedit::S().dataalsmemoryblock_ptr));
  }
}

TEST_F(WriterTest, FillUpBeforeTheLoopStartIsSilenceAndShiftsTheLoop) {
  struct Case {
    uint16_t ch, bits;
    int64_t N, cut, start;
    bool loopOn, written;
  };
  // Starts 7 and 8 with N = 8 sit on either side of the limit. The last two cases show that a loop
  // switched off, or N = 0, adds nothing.
  const Case cases[] = {
      {1, 16, 8, 0, 3, true, true},    {2, 8, 2, 0, 1, true, true},   {2, 24, 1, 0, 0, true, true},
      {1, 16, 8, 0, 8, true, false},   {1, 16, 8, 0, 7, true, true},  {1, 16, 8, 0, 3, false, false},
      {1, 16, 0, 0, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.N * 1000 + c.start);
    // The status list outlives each pass, so without this a case that expects no message would see
    // the previous one.
    ed.status.clear();
    auto f = load(c.ch, 44100, c.bits, 200);
    App().intAddSamplesBeforeLoopStart = c.N;
    ed.setValue("btnLoopOnOff", c.loopOn);
    setLoop(c.start, 150);
    ASSERT_TRUE(Window1::SaveFile(f->path()));
    const auto cs = parseChunks(readAll(f->path()));
    const Bytes data = chunk(cs, "data")->body;
    const int64_t lead = c.written ? c.N : 0;
    const int64_t fb = c.ch * c.bits / 8;
    EXPECT_EQ(int64_t(data.size()), (lead + 200) * fb);
    for (int64_t i = 0; i < lead * fb; ++i) ASSERT_EQ(data[size_t(i)], c.bits == 8 ? 0x80 : 0) << i;
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), data.begin() + lead * fb));
    // The loop start moves by the whole lead: start 3 with 8 frames added is stored as 11.
    EXPECT_EQ(int64_t(le32(chunk(cs, "smpl")->body, 44)), c.start + lead);
    if (c.written)
      EXPECT_EQ(ed.lastStatus(), "+" + std::to_string(c.N) + " before loop region");
    else
      EXPECT_EQ(ed.lastStatus(), "");
  }
}

TEST_F(WriterTest, FillUpAfterTheLoopEndIsSilenceOrTheLoopContinued) {
  struct Case {
    uint16_t ch, bits;
    int64_t frames, start, end, xfade, M;
    bool truncate;
    const char* text;
  };
  // An empty text does not mean that nothing was written: the two silent fill-ups report no status
  // either. Only the continued loop is announced.
  const Case cases[] = {
      {1, 16, 1110, 1000, 1100, 0, 64, false, ""},               // 10 tail frames + silence
      {1, 8, 1110, 1000, 1100, 0, 64, false, ""},                // 8-bit silence is 0x80
      {1, 16, 1110, 1000, 1100, 40, 64, false, "+64 after loop region"},
      {1, 16, 1200, 1000, 1100, 40, 64, false, ""},              // enough tail: nothing
      {2, 24, 1100, 1000, 1010, 4, 25, true, "+25 after loop region"},
      {2, 24, 1100, 1000, 1010, 0, 25, true, "+25 after loop region"},
      {1, 16, 1100, 1000, 1010, 10, 25, true, "+25 after loop region"},  // crossfade is the loop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " " + std::to_string(c.xfade) + " " + std::to_string(c.M));
    ed.status.clear();
    auto f = load(c.ch, 44100, c.bits, c.frames);
    App().intAddSamplesAfterLoopEnd = c.M;
    ed.setValue("btnLoopOnOff", true);
    ed.setValue("chkTruncateAtEnd", c.truncate);
    setLoop(c.start, c.end, c.xfade);
    ASSERT_TRUE(Window1::SaveFile(f->path()));
    // Checked after the save, because expectedPayload reads the crossfade length from the document
    // and must see the one this case intends.
    ASSERT_EQ(loop().fadelength(), c.xfade);
    const auto cs = parseChunks(readAll(f->path()));
    EXPECT_EQ(chunk(cs, "data")->body, expectedPayload(0, c.M, true, c.truncate));
    EXPECT_EQ(ed.lastStatus(), c.text);
    EXPECT_EQ(int64_t(le32(chunk(cs, "smpl")->body, 44)), c.start);
  }
}

TEST_F(WriterTest, LoopContinuationRepeatsTheLoopPeriodFrameByFrame) {
  // Truncating at loop end 1010 with crossfade 4: body frames 1000..1005,
  // crossfade frames 0..3, again, then 1000..1004.
  auto f = load(1, 44100, 16, 1100);
  // 25 frames are two full passes of the 10-frame loop plus the first 5 frames of a third.
  App().intAddSamplesAfterLoopEnd = 25;
  ed.setValue("btnLoopOnOff", true);
  ed.setValue("chkTruncateAtEnd", true);
  setLoop(1000, 1010, 4);
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  const Bytes data = chunk(parseChunks(readAll(f->path())), "data")->body;
  ASSERT_EQ(data.size(), size_t(1010 + 25) * 2);
  auto frame = [&](int64_t i) { return Bytes(data.begin() + i * 2, data.begin() + i * 2 + 2); };
  auto doc = [&](int64_t i) { return Bytes(samples.begin() + i * 2, samples.begin() + i * 2 + 2); };
  const uint8_t* xf = wavedit::S().xfadeblock_ptr;
  auto xfr = [&](int64_t i) { return Bytes(xf + i * 2, xf + i * 2 + 2); };
  // Frame 1010 is the first one past the truncated loop. The frames are spelled out here without
  // expectedPayload, so a mistake shared by helper and writer would still show.
  int64_t at = 1010;
  for (int rep = 0; rep < 2; ++rep) {
    for (int64_t i = 1000; i <= 1005; ++i) EXPECT_EQ(frame(at++), doc(i));
    for (int64_t i = 0; i <= 3; ++i) EXPECT_EQ(frame(at++), xfr(i));
  }
  for (int64_t i = 1000; i <= 1004; ++i) EXPECT_EQ(frame(at++), doc(i));
}

TEST_F(WriterTest, KeptChunksComeBackByteForByteAndInOrder) {
  const std::vector<WavChunk> extra{
      {"LIST", patternBytes(21, 3), {}, true, 0},  // odd: keeps its pad byte
      {"acid", patternBytes(24, 4), {}, true, 0},
      {"bext", patternBytes(10, 5), {}, true, 0},
  };
  auto f = load(1, 44100, 16, 100, extra);
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  auto cs = parseChunks(readAll(f->path()));
  std::vector<std::string> order;
  for (const auto& c : cs) order.push_back(c.id);
  // acid moves ahead of LIST although it was loaded after it; LIST and bext keep their order.
  EXPECT_EQ(order, (std::vector<std::string>{"fmt ", "data", "smpl", "acid", "LIST", "bext"}));
  // The parsed body leaves out the pad byte. That LIST is padded shows in parseChunks, which would
  // otherwise lose step with the chunks that follow.
  for (const WavChunk& w : extra) EXPECT_EQ(chunk(cs, w.id)->body, w.body) << w.id;

  // Reloading and saving again keeps them stable.
  ASSERT_TRUE(wavedit::LoadWaveToMemory(f->path()));
  const Bytes first = readAll(f->path());
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  EXPECT_EQ(readAll(f->path()), first);

  App().bolReduceChunks = true;
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  cs = parseChunks(readAll(f->path()));
  // Only fmt, data and smpl remain once the kept chunks are dropped.
  EXPECT_EQ(cs.size(), 3u);
}

TEST_F(WriterTest, ALoneEmptyKeptChunkIsNotWritten) {
  auto f = load(1, 44100, 16, 10, {{"junk", {}, {}, true, 0}});
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  EXPECT_EQ(chunk(parseChunks(readAll(f->path())), "junk"), nullptr);
}

TEST_F(WriterTest, InstChunkTakesTheFieldsAndResetsThoseOutOfRange) {
  struct Case {
    std::string fine, gain, low, high, lowVel, highVel;
    std::array<uint8_t, 6> bytes;
    std::array<const char*, 6> after;
  };
  // Negative values are stored as two's complement bytes, so -64 becomes 0xC0. 50.5 is reset
  // although its whole part would fit, so the range applies before the fraction is cut; 12.9 is in
  // range, is stored as 12 and keeps its text. An invalid high note falls back to 127, not 0.
  const Case cases[] = {
      {"50", "-64", "0", "127", "0", "127", {0x32, 0xC0, 0, 127, 0, 127}, {"50", "-64", "0", "127", "0", "127"}},
      {"50.5", "65", "128", "-1", "1", "100", {0, 0, 0, 127, 1, 100}, {"0", "0", "0", "127", "1", "100"}},
      {"-50", "-3", "12.9", "100", "3", "4", {0xCE, 0xFD, 12, 100, 3, 4}, {"-50", "-3", "12.9", "100", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fine);
    auto f = load(1, 44100, 16, 50);
    ed.setValue("writeInstInfos", true);
    ed.setText("edtRootKey", "72");
    const char* ids[] = {"instFineTuneTEXT", "instGainTEXT", "instLowNoteTEXT", "instHighNoteTEXT",
                         "instLowVelocityTEXT", "instHighVelocityTEXT"};
    const std::string vals[] = {c.fine, c.gain, c.low, c.high, c.lowVel, c.highVel};
    for (int i = 0; i < 6; ++i) ed.setText(ids[i], vals[i]);
    ASSERT_TRUE(Window1::SaveFile(f->path()));
    const auto cs = parseChunks(readAll(f->path()));
    const ParsedChunk* inst = chunk(cs, "inst");
    ASSERT_NE(inst, nullptr);
    ASSERT_EQ(inst->body.size(), 7u);
    EXPECT_EQ(inst->body[0], 72);
    // Byte 0 is the root key, so field i sits at byte i + 1; ids, vals and both expectation arrays
    // must keep the same order.
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(inst->body[size_t(i) + 1], c.bytes[size_t(i)]) << ids[i];
      EXPECT_EQ(ed.text(ids[i]), c.after[size_t(i)]) << ids[i];
    }
    // inst follows smpl directly.
    EXPECT_EQ(inst->offset, chunk(cs, "smpl")->offset + 68);
  }
}

TEST_F(WriterTest, AlwaysWriteInstSettingWritesTheChunkWithoutTheBox) {
  auto f = load(1, 44100, 16, 50);
  // The setting alone is enough to write the chunk, even with the box off.
  App().bolAlwaysWriteINSTInfo = true;
  ed.setValue("writeInstInfos", false);
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  EXPECT_NE(chunk(parseChunks(readAll(f->path())), "inst"), nullptr);
}

TEST_F(WriterTest, RoundTripRestoresLoopRootKeyAndInstrumentFields) {
  auto f = load(2, 44100, 16, 5000);
  ed.setValue("btnLoopOnOff", true);
  ed.setValue("writeInstInfos", true);
  ed.setText("edtRootKey", "64");
  ed.setText("instFineTuneTEXT", "-7");
  ed.setText("instGainTEXT", "5");
  ed.setText("instLowNoteTEXT", "10");
  ed.setText("instHighNoteTEXT", "90");
  ed.setText("instLowVelocityTEXT", "20");
  ed.setText("instHighVelocityTEXT", "110");
  setLoop(2000, 4000, 500);
  loop().cutposition(300);
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  // Kept in memory because the second save below overwrites the same path.
  const Bytes saved = readAll(f->path());
  // With the texts emptied, the field values checked below can only come from the file.
  ed.texts.clear();
  ASSERT_TRUE(wavedit::LoadWaveToMemory(f->path()));
  // The 300 cut frames are gone from the file, so start, end and length all come back 300 lower.
  EXPECT_EQ(loop().loopstart(), 1700);
  EXPECT_EQ(loop().loopend(), 3700);
  EXPECT_EQ(loop().datasamples(), 4700);
  EXPECT_EQ(ed.text("edtRootKey"), "64");
  EXPECT_EQ(ed.text("instFineTuneTEXT"), "-7");
  EXPECT_EQ(ed.text("instGainTEXT"), "5");
  EXPECT_EQ(ed.text("instHighVelocityTEXT"), "110");
  EXPECT_TRUE(ed.value("btnLoopOnOff"));
  // Saved again unchanged (no crossfade stored in the file), the audio stays.
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  // The first save already mixed the crossfade into the audio; applying it again would change
  // these bytes.
  EXPECT_EQ(chunk(parseChunks(readAll(f->path())), "data")->body, chunk(parseChunks(saved), "data")->body);
}

TEST_F(WriterTest, LongFmtChunkIsWrittenBackAsPlainPcm) {
  // This test builds its own file instead of calling load(), so it sets samples itself for the
  // final comparison.
  samples = patternBytes(40, 9);
  const Bytes file = riffFile({{"fmt ", fmtBody(1, 1, 22050, 16, {0, 0}), {}, true, 0},
                               {"data", samples, {}, true, 0}});
  TempWav f(file);
  ASSERT_TRUE(wavedit::LoadWaveToMemory(f.path()));
  ASSERT_TRUE(Window1::SaveFile(f.path()));
  const Bytes out = readAll(f.path());
  EXPECT_EQ(le32(out, 16), 16u);
  EXPECT_EQ(le16(out, 20), 1);
  EXPECT_EQ(chunk(parseChunks(out), "data")->body, samples);
}

TEST_F(WriterTest, TwentyBitDocumentKeepsItsFormatFields) {
  auto f = load(2, 44100, 20, 10);
  // Confirms that the loader took the 20-bit path, without which the field checks would prove
  // little.
  ASSERT_TRUE(wavedit::S().is20bitfile);
  ASSERT_TRUE(Window1::SaveFile(f->path()));
  const Bytes out = readAll(f->path());
  EXPECT_EQ(le16(out, 34), 20);
  // Each 20-bit sample occupies 3 bytes, so a stereo frame takes 6, while the bit depth field
  // still says 20.
  EXPECT_EQ(le16(out, 32), 6);
  EXPECT_EQ(le32(out, 28), 44100u * 6);
}

}  // namespace
}  // namespace tevral::test
