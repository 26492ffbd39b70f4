/*
 * Runs the whole batch action on temporary folders of small WAV files and compares the report, the
 * callbacks and the resulting bytes with exact expectations. A test writes its files, sets the
 * options and the fake editor's values, and gets its rows either from the fixture's listing helper
 * or by hand. fnc_StarteAction then works through the rows, and the folder is read back. Several
 * tests inject disk faults through process-wide state in riff, so they set the faults just before
 * the run and reset them before the next step that needs a working disk.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "batch_support.h"
#include "core/app/settings.h"
#include "core/batch/batch_folder.h"
#include "core/batch/batch_rules.h"
#include "core/batch/batch_run.h"
#include "core/filelist/read_both.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/safe_file.h"
#include "fake_editor.h"

using namespace tevral::test;
using namespace batch;

namespace {

// 16-bit mono, 200 frames, loop 40..99, a LIST chunk after the audio.
Bytes loopedWav(int32_t key, uint32_t seed) {
  // 400 bytes are 200 frames of 2 bytes. The smpl chunk comes after the audio, so a step that
  // moves it in front of the data chunk has something to do.
  return riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(400, seed), {}, true, 0},
                   {"LIST", Bytes{'I', 'N', 'F', 'O', 'a', 'b'}, {}, true, 0},
                   {"smpl", smplBody(key, {{40, 99, 0}}), {}, true, 0}});
}
Bytes plainWav(uint32_t seed) { return simpleWav(1, 44100, 16, patternBytes(400, seed)); }

// GoogleTest builds a new fixture object for each test, so the collected statuses start empty.
// What lives outside the object has to be reset in SetUp, before the first listing or run.
struct BatchRun : ::testing::Test {
  FixtureFolder folder;
  ScopedFakeEditor ed;
  FaultGuard faults;
  std::vector<std::pair<std::string, int64_t>> statuses;
  // -1 means that setMaximum was not called; a run without rows still sets it to 0.
  int64_t maximum = -1;

  void SetUp() override {
    RootkeyNameConv::FillNoteListAtStart(true);
    readBoth::resetState();
    tevral::ResetApp();
  }
  void TearDown() override { RootkeyNameConv::ResetState(); }

  // The lambdas capture this, so the returned hooks must not outlive the fixture. pump and
  // cancelled stay unset here; tests that need them assign them to their own copy.
  RunHooks hooks() {
    RunHooks h;
    h.status = [this](std::string_view t, int64_t i) { statuses.emplace_back(std::string(t), i); };
    h.setMaximum = [this](int64_t m) { maximum = m; };
    return h;
  }

  // The window's two lists for the folder under the given options.
  std::vector<RunRow> rows(const Options& o, std::string_view mask = "") {
    const OldFileList l = fnc_FuelleOldFileListe(folder.dir());
    std::vector<RunRow> out;
    // i walks the listing, while j counts just the names the mask lets through, so numbering has
    // no gaps. With a.wav and b.wav and the mask "b", b.wav is at i = 1 but gets j = 0.
    int64_t j = 0;
    for (size_t i = 0; i < l.names.size(); ++i) {
      if (!fnc_GehoertDieseDateiDazu(mask, l.names[i])) continue;
      // Field order: old name, old key text, new name, new key text. Keys travel as text, such as
      // "60 (C4)", and an empty key text on both sides asks for no key write.
      out.push_back({l.names[i], KeyText(l.keys[i]), fnc_rename(o, l.names[i], l.keys[i], j),
                     KeyText(fnc_rerootkey(o, l.names[i], l.keys[i], j))});
      ++j;
    }
    return out;
  }
};

// Ticks every processing step at once, so the final bytes show how they combine: key write,
// truncation, restructuring, fade and rename on the same file.
TEST_F(BatchRun, EveryStepOnAFixtureFolderCheckedFileByFile) {
  folder.write("Horn_01.wav", loopedWav(60, 1));
  folder.write("Horn_02.wav", loopedWav(60, 2));
  folder.write("Horn_03.wav", plainWav(3));  // no smpl: the key write adds one; no loop to truncate at
  const Bytes before1 = folder.read("Horn_01.wav");
  const Bytes before3 = folder.read("Horn_03.wav");

  Options o;
  // Mode 3 numbers the keys: start + step * j, here 48, 50 and 52, which are C3, D3 and E3.
  o.caseWieSollUmgerechnetWerden = 3;
  o.intRKAutonumberStart = 48;
  o.intRKAutonumberIncrementSteps = 2;
  // 2 appends the note name after the separator; 1 would append the number.
  o.caseAddRootKeyToFileName = 2;
  o.strSeparator = "-";
  // The search ignores case, so "horn_" finds "Horn_": Horn_02.wav becomes Hn02 and, with
  // separator and note, Hn02-D3.wav.
  o.replaceThis = "horn_";
  o.replaceThat = "Hn";
  ed.values["dlgNewVennor.chkTruncateAtLoopEnd"] = true;
  ed.values["dlgNewVennor.chkBoxOptimzeFileStructure"] = true;
  ed.values["dlgNewVennor.chkBoxFadeIn"] = true;
  ed.texts["dlgNewVennor.txtFadeInSamples"] = "10";
  tevral::App().boolSchreibeSMPLBeforeDATA = true;

  const auto rs = rows(o);
  ASSERT_EQ(rs.size(), 3u);
  EXPECT_EQ(rs[0].newName, "Hn01-C3.wav");
  const RunResult res = fnc_StarteAction(folder.dir(), rs, "", hooks());

  EXPECT_EQ(maximum, 3);
  // Horn_03.wav fails at one step only. The checks below show that it still gets its key, its fade
  // and its new name, so a failed step does not end the work on a file.
  EXPECT_EQ(res.report, "Error truncating the loop end in file Horn_03.wav: No loop\r\n");
  // The collected report is shown once, after the run, not once per error.
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text, res.report);

  const auto files = folder.contents();
  ASSERT_EQ(files.size(), 3u);
  const char* newNames[] = {"Hn01-C3.wav", "Hn02-D3.wav", "Hn03-E3.wav"};
  const int64_t keys[] = {48, 50, 52};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(newNames[i]);
    // Has to be an ASSERT, since at() on the next line throws for a missing name.
    ASSERT_TRUE(files.count(newNames[i]));
    const Bytes& b = files.at(newNames[i]);
    EXPECT_EQ(unityNoteOf(b), keys[i]);
    // smpl now comes before the data chunk.
    EXPECT_LT(std::string(b.begin(), b.end()).find("smpl"), std::string(b.begin(), b.end()).find("data"));
    if (auto v = sndfileView(folder.path(newNames[i]))) {
      // Truncation keeps the frames up to and including the loop end: frames 0 to 99 make 100. The
      // third file has no loop and keeps its 200.
      EXPECT_EQ(v->frames, i < 2 ? 100 : 200);
      EXPECT_EQ(v->channels, 1);
      if (i < 2) EXPECT_EQ(v->loops, (std::vector<std::pair<unsigned, unsigned>>{{40, 100}}));  // end exclusive
    }
  }
  // Audio after the fade is the old audio byte for byte; the fade starts at silence.
  const Bytes& a1 = files.at("Hn01-C3.wav");
  // The data chunk moves when smpl is put in front of it, so its offset is looked up separately in
  // the old and the new file.
  const size_t d0 = dataOffsetOf(before1), d1 = dataOffsetOf(a1);
  EXPECT_EQ(s16At(a1, d1), 0);
  // The fade covers 10 frames, or 20 bytes, and the truncated audio ends at 100 frames, or 200
  // bytes. Bytes 20 to 199 must therefore match.
  EXPECT_TRUE(std::equal(before1.begin() + long(d0 + 20), before1.begin() + long(d0 + 200), a1.begin() + long(d1 + 20)));
  const Bytes& a3 = files.at("Hn03-E3.wav");
  const size_t d3 = dataOffsetOf(before3), e3 = dataOffsetOf(a3);
  // Without truncation the comparison runs to the full 400 bytes.
  EXPECT_TRUE(std::equal(before3.begin() + long(d3 + 20), before3.begin() + long(d3 + 400), a3.begin() + long(e3 + 20)));
  // The progress value is the index of the row being worked on, never the maximum.
  for (const auto& [text, index] : statuses) EXPECT_LT(index, 3);
  // The key write is the first step on a file and the rename the last, so these two texts frame
  // the whole run.
  EXPECT_EQ(statuses.front(), (std::pair<std::string, int64_t>{"Root key Horn_01.wav", 0}));
  EXPECT_EQ(statuses.back(), (std::pair<std::string, int64_t>{"Rename Horn_03.wav", 2}));
}

TEST_F(BatchRun, UnchangedKeysCaseOnlyRenamesAndMaskedRowsAreLeftAlone) {
  folder.write("a.wav", loopedWav(60, 1));
  folder.write("b.wav", loopedWav(61, 2));
  const auto before = folder.contents();
  Options o;  // mode 0: keys stay
  o.replaceThis = "a";
  o.replaceThat = "A";
  // The new name A.wav differs from a.wav in case alone, which does not count as a rename. With no
  // step left for either row, no status, no question and no byte may change.
  const RunResult res = fnc_StarteAction(folder.dir(), rows(o), "", hooks());
  EXPECT_TRUE(res.report.empty());
  EXPECT_TRUE(ed.questions.empty());
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(folder.contents(), before);

  // A masked row is skipped, even with processing ticked.
  ed.values["dlgNewVennor.chkBoxFadeIn"] = true;
  ed.texts["dlgNewVennor.txtFadeInSamples"] = "12.9";
  // These rows hold both files, and the mask goes to the run instead. The status index below is
  // therefore 1, the place of b.wav among all rows, not 0, its place among the matching ones.
  auto rs = rows(Options{});
  fnc_StarteAction(folder.dir(), rs, "b", hooks());
  EXPECT_EQ(folder.read("a.wav"), before.at("a.wav"));
  EXPECT_NE(folder.read("b.wav"), before.at("b.wav"));
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].first, "Fade in b.wav");
  EXPECT_EQ(statuses[0].second, 1);

  // Fade lengths without a positive leading number do nothing.
  for (const char* len : {"0", "-4", "", "abc"}) {
    statuses.clear();
    ed.texts["dlgNewVennor.txtFadeInSamples"] = len;
    // Taken anew on each pass, because b.wav was already faded by the run above.
    const auto now = folder.contents();
    EXPECT_TRUE(fnc_StarteAction(folder.dir(), rs, "", hooks()).report.empty()) << len;
    EXPECT_EQ(folder.contents(), now) << len;
  }
}

TEST_F(BatchRun, KeysOutOfRangeAndVanishedFilesReportEveryFailedStepInOrder) {
  folder.write("a.wav", loopedWav(60, 1));
  folder.write("gone.wav", loopedWav(60, 2));
  Options o;
  // Mode 5 takes the keys from the list in the string, in file order: a.wav gets 200 and gone.wav
  // 40.
  o.caseWieSollUmgerechnetWerden = 5;
  o.strSampleCDString = "200 40";
  o.strInsertBeforeFileName = "x";
  ed.values["dlgNewVennor.chkTruncateAtLoopEnd"] = true;
  ed.values["dlgNewVennor.chkBoxOptimzeFileStructure"] = true;
  ed.values["dlgNewVennor.chkBoxFadeIn"] = true;
  ed.texts["dlgNewVennor.txtFadeInSamples"] = "4";
  const auto rs = rows(o);
  // 200 has no note name, so the brackets stay empty. The text is still passed on, and it is the
  // write that refuses the key.
  ASSERT_EQ(rs[0].newKeyText, "200 ()");
  // Removed after the rows were built, so the run still has a row for a file that is no longer
  // there.
  std::filesystem::remove(folder.path("gone.wav"));
  const RunResult res = fnc_StarteAction(folder.dir(), rs, "", hooks());
  // The lines follow the order of work: key, truncation, structure, fade, rename. gone.wav fails
  // at all five, while a.wav fails only at the key, so its other steps add no line.
  EXPECT_EQ(res.report,
            "Error writing root key to file  a.wav\r\n"
            "Error writing root key to file  gone.wav\r\n"
            "Error truncating the loop end in file gone.wav: File not found: " + folder.path("gone.wav") + "\r\n"
            "Error optimize file structure in file gone.wav: File not found: " + folder.path("gone.wav") + "\r\n"
            "Error writing a fade in to file gone.wav: File not found: " + folder.path("gone.wav") + "\r\n"
            "Rename  gone.wav  in  xgone.wav  has failed!\r\n");
  EXPECT_TRUE(folder.exists("xa.wav"));
  // The refused key leaves the old one in place, although the later steps did rewrite and rename
  // the file.
  EXPECT_EQ(unityNoteOf(folder.read("xa.wav")), 60);
}

TEST_F(BatchRun, EmptyOrMismatchedListsDoNothing) {
  EXPECT_TRUE(fnc_StarteAction(folder.dir(), {}, "", hooks()).report.empty());
  // The maximum is set even for an empty run; it would still be -1 otherwise.
  EXPECT_EQ(maximum, 0);
  EXPECT_TRUE(ed.questions.empty());
}

// A rename never replaces an item that is there, whichever way the file
// system renames.
TEST_F(BatchRun, RenameNeverReplacesAnExistingFile) {
  // Both passes must give the same result: first with the rename call that refuses an existing
  // target, then with that call made unavailable, so that linking and unlinking take over.
  for (bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "link and unlink" : "renameat2");
    FixtureFolder f;
    riff::fileFaults().noRenameNoReplace = fallback;
    f.write("a.wav", loopedWav(60, 1));
    f.write("b.wav", Bytes{'n', 'o', 't', 'e', 's'});  // not in the old-file list: no data chunk
    f.write("c.wav", loopedWav(60, 3));
    const auto before = f.contents();
    // Differs from c.wav in case, yet it must be recognized as the open file and follow it to
    // d.wav.
    std::string opened = "C.WAV";
    // Empty key texts leave the rename as the one step. The first target exists and the second is
    // free, so the run has to go on after a failure.
    const std::vector<RunRow> rs{{"a.wav", "", "b.wav", ""}, {"c.wav", "", "d.wav", ""}};
    const RunResult res = fnc_StarteAction(f.dir(), rs, "", hooks(), &opened);
    EXPECT_EQ(res.report, "Rename  a.wav  in  b.wav  has failed!\r\n");
    const auto after = f.contents();
    EXPECT_EQ(after.at("a.wav"), before.at("a.wav"));
    EXPECT_EQ(after.at("b.wav"), before.at("b.wav"));
    EXPECT_EQ(after.at("d.wav"), before.at("c.wav"));
    EXPECT_FALSE(after.count("c.wav"));
    EXPECT_EQ(opened, "d.wav");
    riff::resetFileFaults();
  }
}

// The link + unlink fallback: a failed removal of the old name takes the new
// link back; when even that fails, the report says the file has both names.
TEST_F(BatchRun, AHalfDoneRenameIsReported) {
  struct Case {
    // How many unlink calls fail in a row. With 1, removing a.wav fails but taking back b.wav
    // works, so a.wav alone remains. With 2, the taking back fails as well and both names stay.
    int64_t unlinkFailures;
    const char* report;
    bool underOld, underNew;
  } cases[] = {
      {1, "Rename  a.wav  in  b.wav  has failed!\r\n", true, false},
      {2, "Rename  a.wav  in  b.wav  is incomplete: the file now exists under both names!\r\n", true, true},
  };
  for (const Case& c : cases) {
    FixtureFolder f;
    f.write("a.wav", loopedWav(60, 1));
    riff::resetFileFaults();
    riff::fileFaults().noRenameNoReplace = true;
    // 0 lets no unlink through first: the failures begin with the very first call.
    riff::fileFaults().failUnlinkAfterCalls = 0;
    riff::fileFaults().unlinkFailures = c.unlinkFailures;
    std::string opened = "a.wav";
    const RunResult res = fnc_StarteAction(f.dir(), {{"a.wav", "", "b.wav", ""}}, "", hooks(), &opened);
    riff::resetFileFaults();
    EXPECT_EQ(res.report, c.report);
    EXPECT_EQ(f.exists("a.wav"), c.underOld);
    EXPECT_EQ(f.exists("b.wav"), c.underNew);
    // The open file's name changes only after a complete rename, so it stays a.wav even when b.wav
    // exists too.
    EXPECT_EQ(opened, "a.wav");
  }
}

// A write that is killed leaves its temp file; the next run over the folder
// removes it and says so, and leaves everything else alone.
TEST_F(BatchRun, TheNextRunRemovesTheTempFileOfAKilledWrite) {
  folder.write("a.wav", loopedWav(60, 1));
  // Built like a temp file name, but for a .txt file: the clean-up must leave it alone.
  folder.write(".notes.txt.Ab12Cd", Bytes{'x'});
  const Bytes before = folder.read("a.wav");
  // The write runs in a child process because SIGKILL ends the process without any clean-up, which
  // is what leaves the temp file behind.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    riff::SafeReplace(folder.path("a.wav"), [](riff::SafeWriter& w) {
      const Bytes half(3000, 7);
      w.write(half.data(), half.size());
      ::raise(SIGKILL);
      return true;
    });
    ::_exit(0);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  // Shows that the child died inside the write. Had the signal not come, the child would have
  // ended through _exit, without running the rest of the test a second time.
  ASSERT_TRUE(WIFSIGNALED(st));
  // a.wav, the .txt look-alike and the temp file of the killed write.
  ASSERT_EQ(folder.contents().size(), 3u);

  // The row keeps its name and has no key, so nothing but the clean-up can add to the report.
  const RunResult res = fnc_StarteAction(folder.dir(), {{"a.wav", "", "a.wav", ""}}, "", hooks());
  EXPECT_EQ(res.report, "Removed 1 temporary file left behind by an interrupted run\r\n");
  ASSERT_EQ(ed.questions.size(), 1u);
  const auto after = folder.contents();
  EXPECT_EQ(after.size(), 2u);
  EXPECT_EQ(after.at("a.wav"), before);
  EXPECT_TRUE(after.count(".notes.txt.Ab12Cd"));
}

// A step whose temp file cannot be removed reports the step and names the
// temp file; the next run removes it. A failed folder sync after the rename
// is a failed step too, and says so.
TEST_F(BatchRun, StepsWhoseTempOrFolderSyncFailAreReported) {
  folder.write("a.wav", loopedWav(60, 1));
  const Bytes before = folder.read("a.wav");
  ed.values["dlgNewVennor.chkTruncateAtLoopEnd"] = true;
  // With the sync failing, the step has to give up its temp file, and the failing unlink then
  // stops it from removing that file. Both errors must appear in one report line.
  riff::fileFaults().failSync = true;
  riff::fileFaults().failUnlinkAfterCalls = 0;
  RunResult res = fnc_StarteAction(folder.dir(), {{"a.wav", "", "a.wav", ""}}, "", hooks());
  riff::resetFileFaults();
  EXPECT_EQ(folder.read("a.wav"), before);
  auto left = folder.contents();
  ASSERT_EQ(left.size(), 2u);
  // What stays behind is an empty file, not a partial copy of the audio.
  EXPECT_TRUE(left.begin()->second.empty()) << left.begin()->first;  // ".a.wav.XXXXXX" sorts first
  EXPECT_EQ(res.report, "Error truncating the loop end in file a.wav: Cannot sync the new file: Input/output error; "
                        "the temporary file " + folder.path(left.begin()->first) +
                        " could not be removed: Input/output error\r\n");

  // This fault strikes after the new file has taken the old one's place. The step is reported as
  // failed although the truncated audio is already there, as the size check at the end shows.
  riff::fileFaults().failFolderSync = true;
  res = fnc_StarteAction(folder.dir(), {{"a.wav", "", "a.wav", ""}}, "", hooks());
  riff::resetFileFaults();
  EXPECT_EQ(res.report,
            "Removed 1 temporary file left behind by an interrupted run\r\n"
            "Error truncating the loop end in file a.wav: " + folder.path("a.wav") +
                " was replaced, but the folder could not be synced, so the change may not survive a crash: "
                "Input/output error\r\n");
  left = folder.contents();
  ASSERT_EQ(left.size(), 1u);
  // Offset 40 is the size field of the data chunk: 12 bytes of RIFF header, 24 of fmt chunk and 4
  // of chunk name. 100 frames of 2 bytes give 200.
  EXPECT_EQ(u32At(left.at("a.wav"), 40), 200u);  // cut after the loop end at frame 99
}

TEST_F(BatchRun, RenameRefusesNamesOutsideTheFolder) {
  folder.write("a.wav", loopedWav(60, 1));
  // The folder exists, so a plain rename to sub/a.wav would succeed; only the check on the name
  // can stop it.
  std::filesystem::create_directory(folder.path("sub"));
  for (const char* bad : {"sub/a.wav", "..", ".", ""}) {
    EXPECT_FALSE(fnc_DiskOP_RenameFiles(folder.dir(), "a.wav", bad)) << bad;
    EXPECT_TRUE(folder.exists("a.wav"));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path("sub/a.wav")));
}

// A failure in the middle of a run leaves every file whole, under its old
// or its new name; the run goes on with the other files.
TEST_F(BatchRun, InjectedFailuresMidRunLeaveEveryFileWhole) {
  // failAt is the first file whose key write fails. For 2, files 0 and 1 get key and name, files 2
  // and 3 just the name, and files 4 to 7 stay as they were.
  for (int failAt : {0, 2, 5}) {
    SCOPED_TRACE(failAt);
    FixtureFolder f;
    std::map<std::string, Bytes> originals;
    std::vector<RunRow> rs;
    for (int i = 0; i < 8; ++i) {
      const std::string name = "s" + std::to_string(i) + ".wav";
      f.write(name, loopedWav(60, uint32_t(i + 1)));
      originals[name] = f.read(name);
      rs.push_back({name, "60 (C4)", "t" + std::to_string(i) + ".wav", "62 (D4)"});
    }
    riff::resetFileFaults();
    riff::fileFaults().failNamedRenameAfterCalls = failAt + 2;  // renames from file failAt + 2 on fail
    // A key write is 4 bytes. For failAt = 2 the budget is 11: files 0 and 1 use 8, and the third
    // write breaks off after 3 of its 4 bytes, the hardest case for keeping the file whole.
    riff::fileFaults().failWriteAfterBytes = 4 * (failAt + 1) - 1;  // key writes from file failAt on fail
    const RunResult res = fnc_StarteAction(f.dir(), rs, "", hooks());
    riff::resetFileFaults();
    EXPECT_FALSE(res.report.empty());
    const auto after = f.contents();
    // Eight entries also mean that no temp file was left.
    EXPECT_EQ(after.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      const std::string oldName = "s" + std::to_string(i) + ".wav", newName = "t" + std::to_string(i) + ".wav";
      const bool underOld = after.count(oldName), underNew = after.count(newName);
      // Exactly one of the two names must exist; an ASSERT, because at() below relies on it.
      ASSERT_NE(underOld, underNew) << i;
      const Bytes& now = after.at(underOld ? oldName : newName);
      const int64_t key = unityNoteOf(now);
      ASSERT_TRUE(key == 60 || key == 62) << i;
      // The old content, or the old content with the new key: nothing else.
      EXPECT_EQ(now, withUnityNote(originals[oldName], key)) << i;
      EXPECT_EQ(key == 62, i < failAt) << i;
      EXPECT_EQ(underNew, i < failAt + 2) << i;
    }
  }
}

TEST_F(BatchRun, CancelStopsBetweenFiles) {
  std::vector<RunRow> rs;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "s" + std::to_string(i) + ".wav";
    folder.write(name, loopedWav(60, uint32_t(i + 1)));
    rs.push_back({name, "", "t" + std::to_string(i) + ".wav", ""});
  }
  int pumped = 0;
  RunHooks h = hooks();
  h.pump = [&] { ++pumped; };
  // True only while the count is exactly 3, so the run has to stop the first time it hears yes.
  // pump counts finished files, which makes rows 0 to 2 the ones done.
  h.cancelled = [&] { return pumped == 3; };
  const RunResult res = fnc_StarteAction(folder.dir(), rs, "", h);
  EXPECT_TRUE(res.cancelled);
  EXPECT_EQ(res.rowsDone, 3);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(folder.exists("t" + std::to_string(i) + ".wav"), i < 3) << i;
    EXPECT_EQ(folder.exists("s" + std::to_string(i) + ".wav"), i >= 3) << i;
  }
}

TEST(BatchFolder, ReadsTheWorkingFolder) {
  FixtureFolder f;
  // This test does not use the BatchRun fixture, so it prepares and resets the shared state
  // itself.
  RootkeyNameConv::FillNoteListAtStart(true);
  readBoth::resetState();
  f.write("take.wav", loopedWav(60, 1));
  f.write("take.wav-2.wav", plainWav(2));
  f.write("B.WAV", loopedWav(200, 3));
  f.write("empty.wav", {});
  f.write("nodata.wav", riffFile({fmtChunk(1, 1, 44100, 16)}));
  f.write("notes.txt", {'x'});
  f.write("wav", {'x'});
  f.write("locked1.wav", loopedWav(60, 4));
  f.write("locked2.wav", {'x'});
  ::chmod(f.path("locked1.wav").c_str(), 0444);
  ::chmod(f.path("locked2.wav").c_str(), 0444);
  // A folder whose name ends in .wav must not be listed as a file.
  std::filesystem::create_directory(f.path("loops.wav"));
  const OldFileList l = fnc_FuelleOldFileListe(f.dir());
  // Files without a data chunk, read-only files and other names are left out. take.wav-2.wav comes
  // before take.wav, which a plain byte comparison would put the other way round.
  EXPECT_EQ(l.names, (std::vector<std::string>{"B.WAV", "take.wav-2.wav", "take.wav"}));
  // Runs parallel to names. A key above 127 is passed on as read, and -1 stands for a file without
  // a smpl chunk.
  EXPECT_EQ(l.keys, (std::vector<int64_t>{200, -1, 60}));
  EXPECT_TRUE(l.skippedLocked);
  const OldFileList again = fnc_FuelleOldFileListe(f.dir());
  EXPECT_EQ(again.names, l.names);
  // A folder without WAV files, a path that is a file and a missing folder all give an empty list.
  EXPECT_TRUE(fnc_FuelleOldFileListe("/").names.empty());
  EXPECT_TRUE(fnc_FuelleOldFileListe(f.path("notes.txt")).names.empty());
  EXPECT_TRUE(fnc_FuelleOldFileListe(f.dir() + "missing/").names.empty());
  RootkeyNameConv::ResetState();
}

}  // namespace

namespace {

// A long run hands control to the event loop after every file and reports
// each file's row as it starts on it.
TEST_F(BatchRun, ALongRunPumpsAfterEveryFileAndShowsItsRow) {
  std::vector<RunRow> rs;
  for (int i = 0; i < 1000; ++i) {
    // Starting at 1000 keeps the names at four digits, n1000 to n1999, so their sorted order is
    // also their row order.
    const std::string name = "n" + std::to_string(1000 + i) + ".wav";
    // One byte is enough: with no key and no box ticked, the run just renames and does not need a
    // valid WAV.
    folder.write(name, Bytes{'x'});
    rs.push_back({name, "", "m" + name, ""});
  }
  int pumped = 0;
  RunHooks h = hooks();
  h.pump = [&] { ++pumped; };
  h.cancelled = [] { return false; };
  const RunResult res = fnc_StarteAction(folder.dir(), rs, "", h);
  EXPECT_TRUE(res.report.empty());
  EXPECT_EQ(pumped, 1000);
  EXPECT_EQ(maximum, 1000);
  // The rename is the one step per row, hence exactly one status per file.
  ASSERT_EQ(statuses.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(statuses[size_t(i)].second, i);
  EXPECT_EQ(folder.contents().size(), 1000u);
  EXPECT_TRUE(folder.exists("mn1999.wav"));
}

}  // namespace
