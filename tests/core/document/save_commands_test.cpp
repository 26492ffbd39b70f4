// Save, Save As, the save prompt, and saves that must not touch the file.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/dsp/crossfade.h"
#include "writer_support.h"

namespace tevral::test {
namespace {

namespace fs = std::filesystem;

// Counts the direct entries of a folder. The tests use it to see that a save that failed or was
// refused leaves nothing beside the one fixture file.
size_t filesIn(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

// Switches the automatic list refresh on and counts the refreshes. The base set-up runs first, so
// the hooks set here are the ones in force when a test starts.
class SaveCommandTest : public WriterTest {
 protected:
  int refreshed = 0;
  void SetUp() override {
    WriterTest::SetUp();
    Window1::saveHooks().autoRefresh = [] { return true; };
    Window1::saveHooks().RefreshList = [this] { ++refreshed; };
  }
};

// The box's detail is the reason, ended as a sentence, then what became of
// the file: the system's words never run on into the next sentence.
TEST_F(SaveCommandTest, FailedWritesLeaveTheOriginalByteForByte) {
  // One way for a save to fail. The lambda in arm sets a single fault, and reason builds the text
  // expected for it, with the path where the message names the file. Neither captures anything, so
  // plain function pointers are enough.
  struct Fault {
    const char* name;
    void (*arm)();
    std::string (*reason)(const std::string& path);
  };
  // The rows follow the stages of a save: writing the new file, syncing it, and renaming it over
  // the old one. A limit of 100 bytes breaks off with part of the new file written, well short of
  // the 12000 bytes of audio, while 0 fails at the first byte.
  const Fault faults[] = {
      {"write error in the audio", [] { riff::fileFaults().failWriteAfterBytes = 100; },
       [](const std::string&) { return "Cannot write the new file: " + std::string(std::strerror(ENOSPC)); }},
      {"write error at once", [] { riff::fileFaults().failWriteAfterBytes = 0; },
       [](const std::string&) { return "Cannot write the new file: " + std::string(std::strerror(ENOSPC)); }},
      {"sync fails", [] { riff::fileFaults().failSync = true; },
       [](const std::string&) { return "Cannot sync the new file: " + std::string(std::strerror(EIO)); }},
      {"rename fails", [] { riff::fileFaults().failRename = true; },
       [](const std::string& path) { return "Cannot replace " + path + ": " + std::strerror(EXDEV); }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    auto file = load(2, 44100, 16, 3000);
    const Bytes before = readAll(file->path());
    W1().wasveraendert = true;
    ed.questions.clear();
    // Faults are armed only around the save itself. Loading the fixture before it and reading the
    // file back after it have to work normally.
    riff::resetFileFaults();
    f.arm();
    EXPECT_FALSE(Window1::SpeicheFile());
    riff::resetFileFaults();
    EXPECT_EQ(readAll(file->path()), before);
    EXPECT_EQ(filesIn(file->dir()), 1u) << "temp file left behind";
    // This has to be an assertion that ends the test, since the next lines index the first
    // question.
    ASSERT_EQ(ed.questions.size(), 1u);
    EXPECT_EQ(ed.questions[0].text, "Error: Can't write to file!");
    EXPECT_EQ(ed.questions[0].detail, f.reason(file->path()) + ". Your file on disk was not changed.");
    EXPECT_TRUE(W1().wasveraendert);
    EXPECT_EQ(ed.lastStatus(), "");
  }
}

TEST_F(SaveCommandTest, LockedTargetIsRefusedAndKeepsFieldsAndFlag) {
  auto file = load(1, 44100, 16, 100);
  const Bytes before = readAll(file->path());
  ASSERT_EQ(::chmod(file->path().c_str(), 0444), 0);
  W1().wasveraendert = true;
  // Stands for text typed into a field. A refused save must not overwrite it with the document's
  // value.
  ed.setText("instGainTEXT", "99");
  EXPECT_FALSE(Window1::SpeicheFile());
  ::chmod(file->path().c_str(), 0644);
  EXPECT_EQ(readAll(file->path()), before);
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text, "Sorry, your file is write protected!");
  EXPECT_EQ(ed.text("instGainTEXT"), "99");
  EXPECT_TRUE(W1().wasveraendert);
  // A refused save still refreshes the list once, unlike one declined at the clipping question
  // further down.
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(filesIn(file->dir()), 1u);
}

TEST_F(SaveCommandTest, UnwritableOrMissingFolderIsRefused) {
  auto file = load(1, 44100, 16, 100);
  // A folder nobody can create files in, even with full rights.
  EXPECT_FALSE(Window1::SaveFile("/proc/tevral-save-test.wav"));
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text, "Error: Can't write to file!");
  EXPECT_FALSE(fs::exists("/proc/tevral-save-test.wav"));

  // A missing folder and an empty name both get the message about the filename, while the existing
  // folder above that takes no files gets the one about writing.
  EXPECT_FALSE(Window1::SaveFile(file->dir() + "/no-such-folder/x.wav"));
  ASSERT_EQ(ed.questions.size(), 2u);
  EXPECT_EQ(ed.questions[1].text, "Error: Can't find your filename!");
  EXPECT_FALSE(Window1::SaveFile(""));
  EXPECT_EQ(ed.questions.back().text, "Error: Can't find your filename!");
}

TEST_F(SaveCommandTest, SaveClearsTheModifiedFlagOnlyAfterWriting) {
  auto file = load(1, 44100, 16, 100);
  // Saving puts a new file in the place of the old one, so permissions survive only if they are
  // carried over. 0640 differs from the 0644 that new files usually get, which makes a lost mode
  // visible.
  ASSERT_EQ(::chmod(file->path().c_str(), 0640), 0);
  W1().wasveraendert = true;
  EXPECT_TRUE(Window1::SpeicheFile());
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_TRUE(ed.questions.empty());
  EXPECT_EQ(refreshed, 1);
  // The new file keeps the old one's permissions.
  struct stat st {};
  ASSERT_EQ(::stat(file->path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveCommandTest, ClippingQuestionDeclinedWritesNothing) {
  auto file = load(1, 44100, 16, 100);
  const Bytes before = readAll(file->path());
  W1().ClippingIstPassirt = true;
  W1().wasveraendert = true;
  // The status line is emptied first, so that anything found in it later comes from the declined
  // saves.
  ed.status.clear();
  // No and Cancel both stop the save. The question has to come up each time, hence two questions
  // after two attempts.
  for (Answer a : {Answer::No, Answer::Cancel}) {
    ed.answers.push_back(a);
    EXPECT_FALSE(Window1::SpeicheFile());
  }
  EXPECT_EQ(ed.questions.size(), 2u);
  EXPECT_EQ(ed.questions[0].text, Window1::kClippingQuestion);
  EXPECT_TRUE(ed.status.empty());
  EXPECT_EQ(refreshed, 0);
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_EQ(readAll(file->path()), before);

  // Yes lets the same clipped document through, which shows that the answer alone held the save
  // back.
  ed.answers.push_back(Answer::Yes);
  EXPECT_TRUE(Window1::SpeicheFile());
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_TRUE(W1().ClippingIstPassirt);  // the next save asks again
}

TEST_F(SaveCommandTest, EmptyDocumentIsNoDocument) {
  // A block of zero bytes counts as no document, although the modified flag is set. Save and Save
  // As give false without a message, and the save prompt gives true, so closing can go on.
  wavedit::S().dataalsmemoryblock = wavedit::ByteBlock::create(0);
  W1().wasveraendert = true;
  EXPECT_FALSE(Window1::SpeicheFile());
  EXPECT_TRUE(Window1::ueberpruefeobsave());
  EXPECT_TRUE(ed.questions.empty());
  EXPECT_TRUE(ed.status.empty());
  EXPECT_FALSE(Window1::ExportFile());
  EXPECT_EQ(refreshed, 0);
}

// The prompt's result tells whether closing may go on. It is true for an unmodified document,
// after No, and after Yes with a save that worked, and false only when the wanted save fails.
TEST_F(SaveCommandTest, SavePromptAsksOnlyForAModifiedDocument) {
  auto file = load(1, 44100, 16, 100);
  const Bytes before = readAll(file->path());
  EXPECT_TRUE(Window1::ueberpruefeobsave());
  EXPECT_TRUE(ed.questions.empty());

  W1().wasveraendert = true;
  ed.answers.push_back(Answer::No);
  EXPECT_TRUE(Window1::ueberpruefeobsave());
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text, "Save File before Close?");
  EXPECT_EQ(ed.questions[0].kind, Question::Kind::YesNo);
  // No discards nothing by itself: the flag stays set and the file keeps its bytes.
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_EQ(readAll(file->path()), before);

  ed.answers.push_back(Answer::Yes);
  EXPECT_TRUE(Window1::ueberpruefeobsave());
  EXPECT_FALSE(W1().wasveraendert);

  // Yes with a save that fails: the document stays modified.
  W1().wasveraendert = true;
  ::chmod(file->path().c_str(), 0444);
  ed.answers.push_back(Answer::Yes);
  EXPECT_FALSE(Window1::ueberpruefeobsave());
  ::chmod(file->path().c_str(), 0644);
  EXPECT_TRUE(W1().wasveraendert);
}

TEST_F(SaveCommandTest, SaveAsWritesACopyAndKeepsTheDocumentsFile) {
  auto file = load(1, 44100, 16, 100);
  const std::string copy = file->dir() + "/copy.wav";
  std::string offeredName, offeredFilter;
  // Stands in for the file dialog. It records the filter and name it is offered and returns the
  // chosen path, where an empty optional means that the user cancelled.
  Window1::saveHooks().chooseSaveFile = [&](const std::string& filter, const std::string& name) {
    offeredFilter = filter;
    offeredName = name;
    return std::optional<std::string>(copy);
  };
  W1().wasveraendert = true;
  EXPECT_TRUE(Window1::ExportFile());
  EXPECT_EQ(offeredName, "fixture.wav");
  // Save As writes a copy. The document keeps its own file name and stays modified, because its
  // own file has not been written.
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_EQ(wavedit::S().LongFilename, file->path());
  EXPECT_EQ(refreshed, 2);  // the save's own refresh and Save As's
  EXPECT_EQ(chunk(parseChunks(readAll(copy)), "data")->body, samples);
  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  // The copy had no earlier file to take permissions from, so at least its owner must be able to
  // read it.
  EXPECT_NE(st.st_mode & 0400, 0u);

  Window1::saveHooks().chooseSaveFile = [](const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  // After a cancelled dialog no save runs, so only the refresh of Save As itself is added and the
  // count goes from 2 to 3.
  EXPECT_FALSE(Window1::ExportFile());
  EXPECT_EQ(refreshed, 3);
}

// Fill-up past what a WAV can hold is refused before anything is written,
// and the reason names what would be too large: the data chunk, or, with
// the data just fitting, the whole file that the RIFF size must count.
TEST_F(SaveCommandTest, OversizedFillUpIsRefusedBeforeWriting) {
  const std::string dataTooLarge =
      "The saved audio would exceed the 2 GB a WAV data chunk can hold (check the fill-up settings).";
  const std::string fileTooLarge =
      "The saved file would exceed the 2 GB a WAV file can hold: the audio fits in its data chunk, but not "
      "together with the file's other chunks (check the fill-up settings).";
  // 100 frames of 6 bytes: 600 bytes of loop, then the fill-up after it.
  const struct {
    const char* what;
    int64_t after;
    const std::string& reason;
  } cases[] = {
      {"far beyond", int64_t{1} << 40, dataTooLarge},
      {"data one frame over the chunk limit", (0x7FFFFFFF - 600) / 6 + 1, dataTooLarge},
      {"data of 2,147,483,640 bytes, file over the RIFF limit", (2147483640 - 600) / 6, fileTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = load(2, 44100, 24, 100);
    const Bytes before = readAll(file->path());
    ed.questions.clear();
    App().intAddSamplesAfterLoopEnd = c.after;
    // With the loop on and the audio truncated at its end, what would be saved is the loop
    // followed by the fill-up.
    ed.setValue("btnLoopOnOff", true);
    ed.setValue("chkTruncateAtEnd", true);
    EXPECT_FALSE(Window1::SaveFile(file->path()));
    ASSERT_EQ(ed.questions.size(), 1u);
    EXPECT_EQ(ed.questions[0].text, "Sorry, your audio is too long to be saved as a WAV file!");
    // The reason is already a full sentence here, so no full stop is inserted before the second
    // one, unlike with the system errors above.
    EXPECT_EQ(ed.questions[0].detail, c.reason + " Your file on disk was not changed.");
    EXPECT_EQ(readAll(file->path()), before);
  }
}

TEST_F(SaveCommandTest, StaleOrMissingCrossfadeIsNeverWritten) {
  auto file = load(1, 44100, 16, 1000);
  const Bytes before = readAll(file->path());
  // A crossfade of 100 frames makes the save depend on a rendered block, and so far none has been
  // computed.
  setLoop(400, 900, 100);
  // Previews that could not be made current (a stopped computation).
  Window1::saveHooks().alleseinrechnen = [] {};
  EXPECT_FALSE(Window1::SaveFile(file->path()));
  // 100 frames of 16-bit mono take 200 bytes, so the size is right. A save that compared only
  // sizes would write this unrendered block into the loop.
  wavedit::xfadeblockNewMemoryblock(100 * 2);  // right size, unknown contents
  EXPECT_FALSE(Window1::SaveFile(file->path()));
  ASSERT_EQ(ed.questions.size(), 2u);
  // Nothing failed to write: the message says what stopped the save.
  EXPECT_EQ(ed.questions[1].text, "Sorry, the crossfade or fade-in could not be computed for your loop!");
  EXPECT_EQ(readAll(file->path()), before);
}

// A block rendered with another curve is stale although its positions match.
TEST_F(SaveCommandTest, BlocksOfAnotherCurveAreNeverWritten) {
  auto file = load(1, 44100, 16, 1000);
  const Bytes before = readAll(file->path());
  setLoop(400, 900, 100);
  loop().cutposition(100);
  loop().cutfadeposition(300);
  // Both blocks are rendered with the current curves before the hook is emptied. From then on a
  // save has to use them as they are or refuse.
  wavedit::crossfade();
  wavedit::fadein_linearfade();
  Window1::saveHooks().alleseinrechnen = [] {};
  wavedit::S().xalooptype = 2;
  EXPECT_FALSE(Window1::SaveFile(file->path()));
  // The crossfade matches again, so the next refusal can only come from the fade-in's curve.
  wavedit::S().xalooptype = 1;
  loop().fadeintype = true;
  EXPECT_FALSE(Window1::SaveFile(file->path()));
  EXPECT_EQ(readAll(file->path()), before);
  ASSERT_EQ(ed.questions.size(), 2u);
  loop().fadeintype = false;
  // With both curves back the very same blocks are accepted without a new computation, so the
  // curves alone caused the two refusals.
  EXPECT_TRUE(Window1::SaveFile(file->path()));
}

TEST_F(SaveCommandTest, SaveThroughASymlinkReplacesTheLinkedFile) {
  auto file = load(1, 44100, 16, 100);
  const std::string link = file->dir() + "/link.wav";
  ASSERT_EQ(::symlink(file->path().c_str(), link.c_str()), 0);
  setLoop(10, 60);
  loop().cutposition(5);
  ASSERT_TRUE(Window1::SaveFile(link));
  // A rename onto the link's own path would have turned it into a regular file. The link has to be
  // resolved first and its target replaced.
  EXPECT_TRUE(fs::is_symlink(link));
  // The 5 frames before the cut are dropped and everything after the loop end is kept, which
  // leaves 95 of 100 frames at 2 bytes each.
  EXPECT_EQ(chunk(parseChunks(readAll(file->path())), "data")->body.size(), 95u * 2);
}

}  // namespace
}  // namespace tevral::test
