/*
 * Drives the three play commands, the stop command, the play clock and the play cursor against a
 * fake output and a fake clock that counts microseconds. A command prepares the preview blocks,
 * builds an image, hands it to the output and starts the clock; the cursor is then worked out from
 * that clock and from whether the output still plays. Tests set up the document first and the loop
 * second, because the preview block sizes depend on the document's format. Shared state lives in
 * W1(), Playback(), App() and wavedit::S(), which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "playback_fixture.h"

namespace tevral::test {
namespace {

using PlayTest = PlaybackTest;

// The limit is tested from both sides: 100 to 105 is five frames and is refused, 100 to 106 is six
// and plays. In the second round isplaying is still set from the first, so the refused command
// must also have cleared it.
TEST_F(PlayTest, LoopsOfFiveFramesOrFewerAreRefused) {
  doc(2, 1000, 16, 400);
  for (auto play : {&play_frombeginn_withloop, &play_looponly}) {
    loop(0, 0, 100, 105, 0);
    ed.status.clear();
    play();
    EXPECT_EQ(ed.lastStatus(), "Sorry, loop is to short...");
    EXPECT_TRUE(out->played.empty());
    EXPECT_FALSE(W1().isplaying);
    loop(0, 0, 100, 106, 0);
    play();
    EXPECT_EQ(out->played.size(), 1u);
    EXPECT_TRUE(wavPlayModule::ModuleIsPlaying());
    out->played.clear();
  }
}

// No doc() call here, so there is no sample block although the positions look valid. The commands
// must give up quietly, without a status text and without leaving an image behind.
TEST_F(PlayTest, WithoutSampleDataNothingPlays) {
  loop(0, 0, 100, 300, 0);
  W1().smplloop.xmaxsamplelength = 400;
  play_frombeginn_withloop();
  EXPECT_EQ(ed.lastStatus(), "");
  play_looponly();
  EXPECT_EQ(ed.lastStatus(), "");
  play_frombegin_noloop();
  EXPECT_EQ(ed.pumped, 1);
  EXPECT_TRUE(out->played.empty());
  EXPECT_FALSE(W1().isplaying);
  EXPECT_FALSE(Playback().kartoffelpuffer);
}

TEST_F(PlayTest, SampleRateZeroIsRefused) {
  doc(2, 1000, 16, 400);
  loop(0, 0, 100, 300, 0);
  wavedit::S().Samplingrate = 0;
  for (auto play : {&play_frombeginn_withloop, &play_looponly, &play_frombegin_noloop}) {
    play();
    EXPECT_EQ(ed.lastStatus(), kNoSampleRateText);
  }
  EXPECT_TRUE(out->played.empty());
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
}

// The lead-in alone is 800,000,000 frames of 6 bytes, 4.8 GB, which the 32-bit size fields of a
// WAV header cannot hold. Only positions are set that far out, so no such memory is needed.
TEST_F(PlayTest, TooLargeImageIsRefused) {
  doc(2, 96000, 24, 1000);
  W1().smplloop.xmaxsamplelength = 2'000'000'000;
  loop(0, 0, 800'000'000, 800'001'000, 0);
  play_frombeginn_withloop();
  EXPECT_EQ(ed.lastStatus(), kTooLongToPlayText);
  EXPECT_TRUE(out->played.empty());
}

TEST_F(PlayTest, StatusTextsAndFlags) {
  doc(2, 1000, 16, 400);
  loop(0, 0, 100, 300, 0);
  // 150 lies above the 120 second minimum, so it reaches the status text unchanged.
  App().intMindestSekundenBeiPlay = 150;
  play_frombeginn_withloop();
  // The preparing text comes second to last because an empty text follows it once the sound is
  // handed over.
  ASSERT_GE(ed.status.size(), 2u);
  EXPECT_EQ(ed.status[ed.status.size() - 2], "Play from begin with loop: preparing buffers for 150 seconds...");
  EXPECT_EQ(ed.lastStatus(), "");
  EXPECT_TRUE(W1().isplaying);
  EXPECT_FALSE(Playback().loopisplaying);
  EXPECT_EQ(Playback().kartoffelpuffer, out->current);

  ed.status.clear();
  // With the loop button up, play_looponly plays the loop once and loopisplaying stays False; with
  // it down, the same command repeats the loop and sets the flag.
  ed.values["btnLoopOnOff"] = false;
  play_looponly();
  EXPECT_EQ(ed.status.front(), "Play loop only: preparing buffers for 150 seconds...");
  EXPECT_FALSE(Playback().loopisplaying);
  EXPECT_EQ(Playback().kartoffelpuffer->passCount(), 0);  // a single pass
  ed.values["btnLoopOnOff"] = true;
  play_looponly();
  EXPECT_TRUE(Playback().loopisplaying);

  play_stop();
  EXPECT_FALSE(W1().isplaying);
  EXPECT_FALSE(Playback().loopisplaying);
  EXPECT_EQ(Playback().ZeitBeimAbspielen, 0.0);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  ASSERT_TRUE(Playback().kartoffelpuffer);  // the last image stays
  // Stopping twice in a row must be harmless.
  play_stop();
  EXPECT_FALSE(W1().isplaying);
}

TEST_F(PlayTest, PlayingAgainRestartsWithAFreshImage) {
  doc(2, 1000, 16, 400);
  loop(10, 20, 100, 300, 10);
  play_frombeginn_withloop();
  auto first = Playback().kartoffelpuffer;
  // Compared as a difference, since the first command may already have called stop on the output.
  const int stops = out->stops;
  clock->advance(2e6);
  play_frombeginn_withloop();
  EXPECT_GT(out->stops, stops);
  EXPECT_NE(Playback().kartoffelpuffer, first);
  EXPECT_EQ(out->startedAt, clock->now);
  EXPECT_EQ(out->played.size(), 2u);
}

// A play command run while another one waits for its preview computation:
// the sound that is playing is never released under it, and the outer
// command finally plays its own image.
TEST_F(PlayTest, PlayStartedWhilePreparingKeepsThePlayingImageAlive) {
  doc(2, 1000, 16, 400);
  loop(10, 20, 100, 300, 10);
  ed.values["btnLoopOnOff"] = true;
  int nested = 0;
  std::shared_ptr<const PreviewImage> inner;
  // The counter lets only the first call start another command; without it a play_looponly that
  // runs this hook would nest without end.
  Playback().hooks.alleseinrechnen = [&] {
    if (nested++ == 0) {
      play_looponly();
      inner = Playback().kartoffelpuffer;
      // A failed ASSERT leaves only the lambda, not the test, which is why inner is checked again
      // after the outer command.
      ASSERT_TRUE(inner);
      EXPECT_EQ(out->current, inner);
      EXPECT_EQ(readAll(*inner).size(), size_t(inner->size()));
    }
  };
  play_frombeginn_withloop();
  ASSERT_TRUE(inner);
  EXPECT_NE(Playback().kartoffelpuffer, inner);
  EXPECT_EQ(out->current, Playback().kartoffelpuffer);
  // Both images reached the output, the inner one first and the outer one after it.
  EXPECT_EQ(out->played.size(), 2u);
  EXPECT_EQ(audioOf(*Playback().kartoffelpuffer), refWithLoop(Playback().kartoffelpuffer->passCount()));
}

TEST_F(PlayTest, DocumentClosedWhilePreparingPlaysNothing) {
  doc(2, 1000, 16, 400);
  loop(10, 20, 100, 300, 10);
  // The hook drops the sample block between the command's start and the building of its image, so
  // the command has to look at the data again after preparing.
  Playback().hooks.alleseinrechnen = [] { wavedit::dataalsmemoryblockNewMemoryblock(0); };
  for (auto play : {&play_frombeginn_withloop, &play_looponly, &play_frombegin_noloop}) {
    // The hook of the round before emptied the document, so it is set up anew for each command.
    doc(2, 1000, 16, 400);
    play();
    EXPECT_TRUE(out->played.empty());
  }
}

// Without a hook the engine renders stale fade-in and crossfade blocks itself
// before building, so the image never reads a block of the wrong size.
TEST_F(PlayTest, StalePreviewsAreRenderedBeforeBuilding) {
  Playback().hooks.alleseinrechnen = nullptr;
  doc(1, 1000, 16, 400);
  // The fields are set one by one because loop() would also fill the preview blocks, and this test
  // needs them missing. The engine has to render 20 fade-in frames and 40 crossfade frames.
  auto& l = W1().smplloop;
  l.xacutposition = 10;
  l.xacutfadeposition = 30;
  l.xstartpunkt = 100;
  l.xendpunkt = 300;
  l.xfadelength = 40;
  wavedit::S().xalooptype = 1;  // linear
  W1().somethingchanged = true;
  play_frombegin_noloop();
  ASSERT_TRUE(wavedit::S().xfadeblock);
  EXPECT_EQ(wavedit::S().xfadeblock->size(), bytes(40));
  ASSERT_TRUE(wavedit::S().fadeinblock);
  EXPECT_GE(wavedit::S().fadeinblock->size(), bytes(20));
  EXPECT_EQ(audioOf(*Playback().kartoffelpuffer), refWithLoop(1));
}

// Without a device the command still marks the preview as playing, so a later stop has something
// to clear, but the clock stays at 0 and no cursor runs.
TEST_F(PlayTest, NoOutputDeviceSaysSo) {
  doc(2, 1000, 16, 400);
  loop(0, 0, 100, 300, 0);
  out->device = false;
  play_frombeginn_withloop();
  EXPECT_EQ(ed.lastStatus(), kNoSoundOutputText);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
  EXPECT_TRUE(W1().isplaying);
  wavPlayModule::SetSoundOutput(nullptr);  // the silent output
  play_frombegin_noloop();
  EXPECT_EQ(ed.lastStatus(), kNoSoundOutputText);
}

// A device that turns the image down is treated like a missing one: isplaying is set, the clock is
// not.
TEST_F(PlayTest, RefusedImageStartsNoClock) {
  doc(2, 1000, 16, 400);
  loop(0, 0, 100, 300, 0);
  out->refuse = true;
  play_frombegin_noloop();
  EXPECT_TRUE(W1().isplaying);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
}

TEST_F(PlayTest, StopGuard) {
  // ifnoetigstopplay reaches the stop command through this hook, so it must be set for the guard
  // to have an effect.
  W1().hooks.play_stop = [] { play_stop(); };
  doc(2, 1000, 16, 400);
  loop(0, 0, 100, 300, 0);
  // A file from the file list does not count as a preview.
  W1().isplaying = false;
  wavPlayModule::PlayAMemoryBlock(BuildImageNoLoop());
  ifnoetigstopplay();
  EXPECT_TRUE(wavPlayModule::ModuleIsPlaying());
  // A preview that ended by itself still gets its stop.
  play_frombegin_noloop();
  // 1000 seconds are far longer than the 0.3 second preview, so the sound has ended while
  // isplaying is still set.
  clock->advance(1e9);
  EXPECT_FALSE(wavPlayModule::ModuleIsPlaying());
  EXPECT_TRUE(W1().isplaying);
  ifnoetigstopplay();
  EXPECT_FALSE(W1().isplaying);
  EXPECT_FALSE(wavPlayModule::S().NSSoundPointerInstanz);
}

// ---- play clock ----

struct ClockCase {
  const char* name;
  int64_t ch, rate, bits;
  // Length of the image's audio; divided by the byte rate it gives ZeitMaximal, so 176400 bytes at
  // 44100 Hz 16-bit stereo are 1e6 microseconds.
  int64_t audioBytes;
  bool loopOnly, pressed;
  // Seconds of loop body kept for a shortened first pass; 0 turns the shortening off.
  int64_t L;
  int64_t cut, ls, len, xf;
  double maxOffset;    // ZeitMaximal - t0
  // The start time is moved back by the file position where the sound begins, so that elapsed time
  // reads directly as a file position. For the shortened pass the body is 195000 frames, of which
  // the last 88200 are played: 10000 + 195000 - 88200 = 116800 frames, or 2648526.077
  // microseconds.
  double startOffset;  // ZeitBeimAbspielen - t0
  // True only when the loop alone is played and the loop button is down.
  bool nurLoop;
};

TEST_F(PlayTest, PlayClockWorkedExamples) {
  const ClockCase cases[] = {
      {"cut 0", 2, 44100, 16, 176400, false, false, 0, 0, 10, 100, 0, 1e6, 0, false},
      {"24-bit mono", 1, 48000, 24, 144000, false, false, 0, 0, 10, 100, 0, 1e6, 0, false},
      {"cut one second in", 2, 44100, 16, 176400, false, false, 0, 44100, 50000, 100, 0, 1e6, -1e6, false},
      {"shortened first pass", 2, 44100, 16, 176400, true, true, 2, 0, 10000, 200000, 5000, 1e6, -2648526.077, true},
      {"body exactly L", 2, 44100, 16, 176400, true, true, 2, 0, 10000, 93200, 5000, 1e6, -10000 / 44100.0 * 1e6, true},
      {"loop button up", 2, 44100, 16, 176400, true, false, 2, 0, 10000, 200000, 5000, 1e6, -10000 / 44100.0 * 1e6, false},
      {"L = 0", 2, 44100, 16, 176400, true, true, 0, 0, 10000, 200000, 5000, 1e6, -10000 / 44100.0 * 1e6, true},
      {"loop start 0", 2, 44100, 16, 176400, true, true, 0, 0, 0, 200000, 5000, 1e6, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    doc(c.ch, c.rate, c.bits, 300000);
    loop(c.cut, c.cut, c.ls, c.ls + c.len, c.xf);
    ed.values["btnLoopOnOff"] = c.pressed;
    App().intLengthLoopPlay = c.L;
    int timers = 0;
    Playback().hooks.tmrplaycursorRepeat = [&] { ++timers; };
    const double t0 = clock->now;
    MarkiereStartOfPlay(c.audioBytes, c.loopOnly);
    EXPECT_NEAR(Playback().ZeitMaximal - t0, c.maxOffset, 1e-6);
    // The tolerance is wider here because the table holds one value rounded to three decimals.
    EXPECT_NEAR(Playback().ZeitBeimAbspielen - t0, c.startOffset, 1e-3);
    EXPECT_EQ(Playback().ZeitGemessenNurLoop, c.nurLoop);
    EXPECT_EQ(timers, 1);
  }
}

TEST_F(PlayTest, FromBeginningAfterLoopOnlyClearsTheLoopFlag) {
  doc(2, 44100, 16, 300000);
  loop(0, 0, 10000, 210000, 5000);
  ed.values["btnLoopOnOff"] = true;
  play_looponly();
  EXPECT_TRUE(Playback().ZeitGemessenNurLoop);
  play_frombeginn_withloop();
  EXPECT_FALSE(Playback().ZeitGemessenNurLoop);
}

// Without a rate neither time can be computed, so both must stay 0 and nothing may be divided by
// it.
TEST_F(PlayTest, ClockWithoutRateStaysStopped) {
  doc(2, 1000, 16, 400);
  wavedit::S().Samplingrate = 0;
  MarkiereStartOfPlay(4000, false);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
  EXPECT_EQ(Playback().ZeitBeimAbspielen, 0.0);
}

// ---- play cursor ----

struct CursorTest : PlaybackTest {
  void SetUp() override {
    PlaybackTest::SetUp();
    // At 100 Hz a frame lasts 10 ms, which keeps positions and times easy to convert.
    doc(1, 100, 16, 1000);
    loop(0, 0, 250, 300, 0);
    // A long sound so the output reports playing.
    wavPlayModule::PlayAMemoryBlock(BuildImageWithLoop(120));
  }
  // Puts the start time back by pos frames, so the cursor is asked as if the sound had reached
  // that file position; fractions of a frame are allowed.
  int64_t cursorAt(double pos) {
    Playback().ZeitBeimAbspielen = clock->now - pos / 100 * 1e6;
    HoleAbspielPositionSamples();
    return W1().smplloop.zeitcursor();
  }
};

TEST_F(CursorTest, WorkedExampleFoldsIntoTheLoop) {
  Playback().ZeitMaximal = clock->now + 1e9;
  int redraws = 0;
  Playback().hooks.redrawPlayCursor = [&] { ++redraws; };
  // 372.4 is 122.4 frames past the loop start; modulo the 50 frame loop that leaves 22.4, so the
  // cursor shows 272. Folding starts only beyond the loop end, so 300.0 stays 300 while 300.5
  // becomes 250.
  EXPECT_EQ(cursorAt(372.4), 272);
  EXPECT_EQ(cursorAt(290.9), 290);
  EXPECT_EQ(cursorAt(300.0), 300);
  EXPECT_EQ(cursorAt(300.5), 250);
  EXPECT_EQ(cursorAt(12.0), 12);
  EXPECT_EQ(redraws, 5);
}

TEST_F(CursorTest, EndsWhenTheSoundStops) {
  Playback().ZeitMaximal = clock->now + 1e9;
  // Stops the output behind the play commands' back; the next cursor update must notice it and
  // clear both times.
  wavPlayModule::StopASound();
  EXPECT_EQ(cursorAt(10), -1);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
  EXPECT_EQ(Playback().ZeitBeimAbspielen, 0.0);
  // Every later tick finds no clock, even while something plays again.
  wavPlayModule::PlayAMemoryBlock(BuildImageWithLoop(120));
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), -1);
  EXPECT_EQ(Playback().ZeitBeimAbspielen, 0.0);
}

TEST_F(CursorTest, EndsAtZeitMaximalUnlessLoopOnly) {
  // The planned end is reached but the sound still plays. For a repeated loop the cursor ignores
  // that end, and 420 folds to 250 + 170 mod 50 = 270; otherwise it ends with -1.
  Playback().ZeitMaximal = clock->now;
  Playback().ZeitGemessenNurLoop = true;
  EXPECT_EQ(cursorAt(420), 270);
  Playback().ZeitGemessenNurLoop = false;
  EXPECT_EQ(cursorAt(420), -1);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
}

TEST_F(CursorTest, LoopLengthZeroIsNotFolded) {
  // Loop start and end coincide, so folding would divide by zero. The position passes through
  // unfolded up to the file length of 1000 and ends beyond it.
  W1().smplloop.xendpunkt = 250;
  Playback().ZeitMaximal = clock->now + 1e9;
  EXPECT_EQ(cursorAt(400), 400);
  EXPECT_EQ(cursorAt(1000), 1000);
  EXPECT_EQ(cursorAt(1001.2), -1);
}

// From the cut once to the loop end: the cursor runs from the cut up to the
// loop end and ends with the image.
TEST_F(PlayTest, NoLoopPlaybackCursorRunsCutToLoopEnd) {
  // The image covers frames 100 to 300, 2 seconds at 100 Hz. After 1.5 seconds the cursor is at
  // 250, after 1.99 at 299, and at 2 seconds the sound is over.
  doc(1, 100, 16, 1000);
  loop(100, 120, 250, 300, 10);
  play_frombegin_noloop();
  ASSERT_TRUE(wavPlayModule::ModuleIsPlaying());
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), 100);
  clock->advance(1.5e6);
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), 250);
  clock->advance(0.49e6);
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), 299);
  clock->advance(0.01e6);
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), -1);
}

// From the cut with the loop repeated: the cursor folds back into the loop
// once per loop length and ends at the end of the image.
TEST_F(PlayTest, LoopedPlaybackCursorFoldsAndEndsWithTheImage) {
  doc(1, 100, 16, 1000);
  // The image is 150 lead-in frames, 1.5 seconds, followed by N passes of one second each.
  loop(50, 50, 200, 300, 10);
  play_frombeginn_withloop();
  const double t0 = clock->now;
  const int64_t N = Playback().kartoffelpuffer->passCount();
  clock->now = t0 + 2.5e6;  // file frame 300: the loop end itself
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), 300);
  clock->now = t0 + 2.505e6;  // half a frame past: the loop start again
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), 200);
  // 9.75 seconds after a start at frame 50 is frame 1025; 825 frames past the loop start modulo
  // 100 leaves 25, so the cursor shows 225.
  clock->now = t0 + 2.5e6 + 7 * 1e6 + 0.25e6;  // 7 passes more, 25 frames in
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), 225);
  clock->now = t0 + (1.5 + double(N)) * 1e6;  // the image ends
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), -1);
  EXPECT_EQ(Playback().ZeitMaximal, 0.0);
}

TEST_F(PlayTest, LoopOnlyCursorKeepsCirclingUntilTheSoundEnds) {
  doc(1, 100, 16, 1000);
  loop(0, 0, 200, 300, 0);
  ed.values["btnLoopOnOff"] = true;
  play_looponly();
  const double end = Playback().ZeitMaximal;
  // One microsecond before the end the cursor must still lie inside the loop, however many passes
  // have gone by.
  clock->now = end - 1;  // just before the image ends
  HoleAbspielPositionSamples();
  EXPECT_GE(W1().smplloop.zeitcursor(), 200);
  EXPECT_LT(W1().smplloop.zeitcursor(), 300);
  clock->now = end + 1;
  HoleAbspielPositionSamples();
  EXPECT_EQ(W1().smplloop.zeitcursor(), -1);  // the sound ended
}

}  // namespace
}  // namespace tevral::test
