// The reset to the state without a document.

#include <memory>
#include <string>
#include <vector>

#include "core/document/close_file.h"
#include "loop_fixture.h"

using namespace looptest;

namespace {

// A loaded document with everything a reset must clear.
void openSomething(tevral::test::FakeEditor& ed) {
  auto& s = wavedit::S();
  // 5000 values over two channels make 2500 frames, the length given to smplloop further down.
  loadPcm16(withCrossingsAt(5000, {100, 2000}), 2);
  s.Samplingrate = 44100;
  // Fits the other fields: 44100 frames of 4 bytes each. All of them are nonzero so that a field
  // the reset misses shows up.
  s.BytesPerSecond = 176400;
  s.BlockAlign = 4;
  s.RootKey = 72;
  s.zoomheight = 3.5;
  s.is20bitfile = true;
  s.convertiondone = true;
  s.ShortFilename = "a.wav";
  s.LongFilename = "/x/a.wav";
  s.strACIDCHUNK = "acid";
  s.strOTHERCHUNKS = "LIST";
  s.bufferzoomsize = 8;
  // This and the next two fields get unusual values for the opposite reason: the reset must leave
  // them alone, and a default value could not prove that.
  s.displayxfade = true;
  s.xalooptype = 3;
  s.LevelWertLinks = 42;
  wavedit::xfadeblockNewMemoryblock(64);
  wavedit::FadeInBlockNewMemoryBlock(64);
  wavedit::bufferalsmemoryblockAsNewMemoryblock(64);
  s.backupblock = wavedit::ByteBlock::create(16);
  s.intOldCrossfadeLength = 9;
  auto& w = tevral::W1();
  w.smplloop.initWithFilelength(2500);
  w.smplloop.loopend(2000);
  w.smplloop.loopstart(1000);
  w.smplloop.fadelength(300);
  w.smplloop.cutfadeposition(400);
  w.smplloop.cutposition(100);
  w.smplloop.snaptonull = w.smplloop.locklength = w.smplloop.cut_snaptonull = true;
  w.smplloop.fadeinlocklength = true;
  tevral::AlleBufferFuellen();
  w.wasveraendert = true;
  w.activebuffer = 2;
  w.isplaying = true;
  // The test later expects these same seven fields to be blank, so both lists have to change
  // together.
  for (auto id : {"edtSmplStart", "edtSmplEnd", "edtSmplLength", "edtSmplXfade", "edtCutPostion",
                  "edtCutFadePostion", "txtFileSize"})
    ed.texts[id] = "123";
  ed.texts["edtRootKey"] = "72";
  ed.texts["instGainTEXT"] = "999";
  ed.texts["instLowNoteTEXT"] = "5";
  for (auto id : {"btnLoopOnOff", "fadeinLockLength", "smplLockLength", "BevelButton3", "BevelButton1",
                  "BevelButton22", "BevelButton11"})
    ed.values[id] = true;
  // Locked here so the test can see the reset enable the field again.
  ed.disabled["edtSmplEnd"] = true;
}

}  // namespace

// Fills every kind of state, closes the file once and checks the module fields, loop objects,
// editor controls and hook calls in turn. Values that must survive are checked next to those that
// must go, so clearing too much fails as well.
TEST_F(LoopTest, CloseFileLeavesTheEmptyState) {
  openSomething(ed);
  ed.values["btnLinOrLogFadeIn"] = true;  // quadratic fade-in curve stays pressed
  // All hooks write into this one list, which makes the order between different hooks visible.
  std::vector<std::string> calls;
  auto& h = tevral::W1().hooks;
  h.play_stop = [&] { calls.push_back("stop"); };
  h.Timer2Mode = [&](int m) { calls.push_back("timer" + std::to_string(m)); };
  h.SetVisible = [&](std::string_view id, bool on) { calls.push_back(std::string(id) + (on ? "+" : "-")); };
  h.RefreshNachResizeWindow1 = [&] { calls.push_back("blank"); };
  h.Invalidate = [&](std::string_view id) { calls.push_back("inv " + std::string(id)); };
  h.AppNameAndVersion = [] { return std::string("Tevral WAV 1.8.59"); };
  std::string title;
  h.SetTitle = [&](std::string_view t) { title = t; };

  wavedit::CloseFile();

  const auto& s = wavedit::S();
  EXPECT_EQ(wavedit::blockSize(s.dataalsmemoryblock), 0);
  // The audio block is replaced by an empty one and is not null, while the raw pointer to its
  // bytes is null. Code that runs without a document can rely on both.
  EXPECT_TRUE(s.dataalsmemoryblock != nullptr);
  EXPECT_EQ(s.dataalsmemoryblock_ptr, nullptr);
  EXPECT_EQ(wavedit::blockSize(s.xfadeblock), 0);
  EXPECT_EQ(wavedit::blockSize(s.fadeinblock), 0);
  EXPECT_EQ(wavedit::blockSize(s.bufferalsmemoryblock), 0);
  // Unlike the audio block, the backup is gone entirely.
  EXPECT_EQ(s.backupblock, nullptr);
  EXPECT_TRUE(s.ShortFilename.empty() && s.LongFilename.empty());
  EXPECT_TRUE(s.strACIDCHUNK.empty() && s.strOTHERCHUNKS.empty());
  EXPECT_EQ(s.Channels, 0);
  EXPECT_EQ(s.Samplingrate, 0);
  EXPECT_EQ(s.BytesPerSecond, 0);
  EXPECT_EQ(s.BlockAlign, 0);
  EXPECT_EQ(s.BitDepth, 0);
  EXPECT_FALSE(s.is20bitfile);
  EXPECT_FALSE(s.convertiondone);
  // The reset values are not all zero: root key 60, zoom height 1.0 and buffer zoom 1 are the
  // resting state.
  EXPECT_EQ(s.RootKey, 60);
  EXPECT_EQ(s.zoomheight, 1.0);
  EXPECT_EQ(s.bufferzoomsize, 1);
  // Both wave objects still have to exist after the reset, even with nothing to draw.
  EXPECT_TRUE(s.welle != nullptr && s.wellekanal2 != nullptr);
  EXPECT_EQ(s.intOldCrossfadeLength, 0);
  // Untouched: view options, curve, levels.
  EXPECT_TRUE(s.displayxfade);
  EXPECT_EQ(s.xalooptype, 3);
  EXPECT_EQ(s.LevelWertLinks, 42);

  auto& w = tevral::W1();
  EXPECT_EQ(w.smplloop.datasamples(), 0);
  expectLoop(w.smplloop, {0, 0, 0, 0, 0});
  EXPECT_FALSE(w.smplloop.snaptonull || w.smplloop.locklength || w.smplloop.cut_snaptonull);
  // The button was left pressed above, and the loop takes its fade-in type from it even after the
  // reset.
  EXPECT_TRUE(w.smplloop.fadeintype);  // follows its toggle
  for (sampleLoop* b : {&w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl}) {
    EXPECT_EQ(b->datasamples(), 0);
    expectLoop(*b, {0, 0, 0, 0, 0});
    // The three buffers don't follow the button; their type goes back to false.
    EXPECT_FALSE(b->fadeintype);
  }
  EXPECT_TRUE(w.wasveraendert);  // the reset does not touch it
  EXPECT_EQ(w.activebuffer, 2);
  // Cleared along with the loop, although wasveraendert and activebuffer just above keep their
  // values.
  EXPECT_FALSE(w.isplaying);

  for (auto id : {"edtSmplStart", "edtSmplEnd", "edtSmplLength", "edtSmplXfade", "edtCutPostion",
                  "edtCutFadePostion", "txtFileSize"})
    EXPECT_EQ(ed.text(id), "") << id;
  // The root key and instrument fields return to defaults, whereas the loop fields become blank.
  EXPECT_EQ(ed.text("edtRootKey"), "60");
  EXPECT_EQ(ed.text("instGainTEXT"), "0");
  EXPECT_EQ(ed.text("instLowNoteTEXT"), "0");
  EXPECT_EQ(ed.text("instHighNoteTEXT"), "127");
  for (auto id : {"btnLoopOnOff", "fadeinLockLength", "smplLockLength", "BevelButton3", "BevelButton1",
                  "BevelButton22", "BevelButton11"})
    EXPECT_FALSE(ed.value(id)) << id;
  EXPECT_TRUE(ed.value("btnLinOrLogFadeIn"));
  // The lock set by openSomething is lifted too, so the field accepts input for the next document.
  EXPECT_TRUE(ed.enabled("edtSmplEnd"));

  // Two entries at least, so the first message and the closing empty one can't be the same entry.
  ASSERT_GE(ed.status.size(), 2u);
  EXPECT_EQ(ed.status.front(), "Init memory...");
  EXPECT_EQ(ed.lastStatus(), "");
  EXPECT_EQ(title, "Tevral WAV 1.8.59");
  EXPECT_EQ(w.Title, "Tevral WAV 1.8.59");

  // The preview timer is off while the loop resets (playback stops there) and repeats again at the end.
  const std::vector<std::string> order = {"timer0", "stop", "btnAmRechnen-", "blank", "timer2",
                                          "inv Canvas1", "inv disp_LoopInZoom"};
  // Comparing the whole list also catches a missing, repeated or extra call. A plus or minus after
  // an id records whether it was shown or hidden.
  EXPECT_EQ(calls, order);
}

TEST_F(LoopTest, CloseFileTwiceAndWithoutWindow) {
  openSomething(ed);
  wavedit::CloseFile();
  // Copies, not references, so the second close can't change what it is compared with.
  const auto texts = ed.texts;
  const auto values = ed.values;
  // Closing with no document open must work and change nothing the user sees.
  wavedit::CloseFile();
  EXPECT_EQ(ed.texts, texts);
  EXPECT_EQ(ed.values, values);
  // Without the name hook the title falls back to this fixed text.
  EXPECT_EQ(tevral::W1().Title, "Tevral WAV");  // no application name supplied
  expectLoop(tevral::W1().smplloop, {0, 0, 0, 0, 0});
}
