/*
 * Covers how a WAV file gets into the main window and how the window reacts to outside events. The
 * first group calls einlesen directly and checks the title, controls, loop buffers and audio block
 * after good, refused, missing and cut-off files. The second sends drops, closes, keys and
 * deactivation to the event handlers, and the last docks the file list. Each test builds its own
 * WindowTest, queues answers to questions or replaces services where needed, and then reads the
 * global document state that the window shares through W1(), wavedit::S() and App().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "core/document/sample_loop.h"
#include "gui/controls/pump.h"
#include "window_fixture.h"
#include "eventually.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::WindowTest;
using tevral::test::wavBytes;

namespace {

TEST(Einlesen, OpensAStereoFile) {
  WindowTest t;
  const std::string path = t.write("take one.wav", wavBytes(2, 16, 1000));
  // The values set from here to the call are deliberately stale: zoom 16 and three length locks
  // on. Opening a file must reset them, and without them the checks below could pass on defaults.
  W1().wasveraendert = false;
  W1().zoomwidthfaktor = 16;
  editor().setValue("fadeinLockLength", true);
  editor().setValue("smplLockLength", true);
  W1().smplloop.locklength = true;
  EXPECT_TRUE(t.w->einlesen(path));
  EXPECT_EQ(t.w->windowTitle().toStdString(), t.w->appNameAndVersion() + " - take one.wav");
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
  EXPECT_EQ(wavedit::S().zoomheight, 1.0);
  // 1000 frames of two channels at 2 bytes each make 4000 bytes.
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 4000);
  // Each conversion box is offered only where it applies: this file is already 16-bit, so the
  // first is off, and it is stereo, so the second is on.
  EXPECT_FALSE(editor().enabled("chk24to16Bit"));
  EXPECT_TRUE(editor().enabled("chkToMono"));
  EXPECT_TRUE(editor().value("btnrechts"));
  EXPECT_TRUE(editor().value("btnlinks"));
  EXPECT_FALSE(editor().value("btnstereo"));
  EXPECT_FALSE(editor().value("fadeinLockLength"));
  EXPECT_FALSE(editor().value("smplLockLength"));
  EXPECT_FALSE(W1().smplloop.locklength);
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_FALSE(t.w->waitDisplayShown());
  EXPECT_TRUE(t.questions.empty());
  // The three loop buffers hold the file's loop.
  for (const sampleLoop* b : {&W1().abuffersmpl, &W1().bbuffersmpl, &W1().cbuffersmpl}) {
    EXPECT_EQ(b->datasamples(), 1000);
    EXPECT_EQ(b->loopstart(), W1().smplloop.loopstart());
    EXPECT_EQ(b->loopend(), W1().smplloop.loopend());
    EXPECT_EQ(b->fadelength(), W1().smplloop.fadelength());
  }
}

TEST(Einlesen, ReadOnlyMarkerAndFormatBoxes) {
  WindowTest t;
  const std::string path = t.write("mono24.wav", wavBytes(1, 24, 300));
  // No file of this name exists, so the call succeeds only because the marker is cut off the path
  // before opening.
  EXPECT_TRUE(t.w->einlesen(path + " - READ ONLY!"));
  EXPECT_TRUE(editor().enabled("chk24to16Bit"));
  EXPECT_FALSE(editor().enabled("chkToMono"));
  EXPECT_FALSE(editor().value("btnrechts"));
  // Three channels: "->Mono" stays off and nothing is mixed down.
  int mixes = 0;
  t.w->services.ConvertStereoToMono = [&] { ++mixes; };
  // The box is ticked before a file it cannot apply to is opened. The count must stay 0, which
  // shows that the tick alone does not start a conversion.
  editor().setValue("chkToMono", true);
  const std::string three = t.write("three.wav", wavBytes(3, 16, 300));
  EXPECT_TRUE(t.w->einlesen(three));
  EXPECT_FALSE(editor().enabled("chkToMono"));
  EXPECT_EQ(mixes, 0);
}

TEST(Einlesen, ConversionsRunInOrderAndLeaveTheFileUnmodified) {
  WindowTest t;
  std::vector<std::string> order;
  t.w->services.Convert24to16Bit = [&] {
    order.push_back("24to16");
    // Stands for a conversion that marks the document as modified. The last check then shows that
    // einlesen clears the mark after the conversions, so a freshly opened file does not ask to be
    // saved.
    W1().wasveraendert = true;
  };
  t.w->services.ConvertStereoToMono = [&] { order.push_back("mono"); };
  editor().setValue("chk24to16Bit", true);
  editor().setValue("chkToMono", true);
  EXPECT_TRUE(t.w->einlesen(t.write("st24.wav", wavBytes(2, 24, 200))));
  EXPECT_EQ(order, (std::vector<std::string>{"24to16", "mono"}));
  EXPECT_FALSE(W1().wasveraendert);
}

TEST(Einlesen, RefusedFileShowsTheClosedState) {
  WindowTest t;
  // A good file is loaded first, so the empty block and the bare title afterwards are a real
  // change and not the starting state.
  ASSERT_TRUE(t.w->einlesen(t.write("good.wav", wavBytes(2, 16, 500))));
  t.w->clippingtratauf(false);
  // The 24 bytes carry no RIFF header, so the file exists and can be read but is refused for its
  // content.
  const std::string bad = t.write("bad.wav", QByteArray("JUNKJUNKJUNKJUNKJUNKJUNK"));
  EXPECT_FALSE(t.w->einlesen(bad));
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
  EXPECT_EQ(t.w->windowTitle().toStdString(), t.w->appNameAndVersion());
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_FALSE(t.w->waitDisplayShown());
  EXPECT_TRUE(W1().ClippingIstPassirt) << "a refused file leaves the indicator";
  // Nothing that runs afterwards divides by the channel count.
  t.w->neuzeichnennachzoom();
  t.w->neuzei_waehrend();
  // With no document loaded this must still report success.
  EXPECT_TRUE(t.w->alleseinrechnen());
}

TEST(Einlesen, MissingAndTruncatedFiles) {
  WindowTest t;
  // The repeating timer has to run again after a failed open too, or the window would stop
  // updating.
  EXPECT_FALSE(t.w->einlesen(t.dir.filePath("nothere.wav").toStdString()));
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  // A data chunk that claims more than the file holds.
  QByteArray cut = wavBytes(2, 16, 1000);
  // The header still announces 4000 bytes of audio while the file ends at byte 200, so sizes must
  // come from what was read and not from the header.
  cut.truncate(200);
  // The audio the file holds opens: 156 bytes after the 44-byte header,
  // 39 whole stereo frames, byte for byte.
  ASSERT_TRUE(t.w->einlesen(t.write("cut.wav", cut)));
  ASSERT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 156);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(wavedit::S().dataalsmemoryblock_ptr), 156), cut.mid(44));
  EXPECT_EQ(W1().smplloop.datasamples(), 39);
  // The loop end equals the number of frames, 39, and not the index of the last one, 38.
  EXPECT_EQ(W1().smplloop.loopend(), 39);
  EXPECT_EQ(wavedit::S().ShortFilename, "cut.wav");
  t.w->neuzeichnennachzoom();
  // The flag that marks a redraw in progress must be down again once the redraw returns.
  EXPECT_FALSE(W1().neuzeichnenlaueftgerade);
}

TEST(Einlesen, ModifiedDocumentIsOfferedForSavingFirst) {
  WindowTest t;
  ASSERT_TRUE(t.w->einlesen(t.write("a.wav", wavBytes(2, 16, 500))));
  W1().wasveraendert = true;
  // The answer is queued before the call because the question is asked inside it. No drops the
  // changes and lets the new file open.
  t.answers.push_back(Answer::No);
  EXPECT_TRUE(t.w->einlesen(t.write("b.wav", wavBytes(2, 16, 600))));
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].text, "Save File before Close?");
  EXPECT_EQ(wavedit::S().ShortFilename, "b.wav");
}

// ---- window events ----

TEST(Events, DropOfFilesLoadsOnlyTheFirstWav) {
  WindowTest t;
  const std::string a = t.write("first.WAV", wavBytes(2, 16, 100));
  const std::string b = t.write("second.wav", wavBytes(2, 16, 100));
  t.w->Event_DropObject({a, b});
  EXPECT_EQ(wavedit::S().ShortFilename, "first.WAV");
  const std::string odd = t.write("other.wave", wavBytes(2, 16, 100));
  t.w->Event_DropObject({odd});
  EXPECT_EQ(wavedit::S().ShortFilename, "first.WAV");
  t.w->Event_DropObject({t.dir.filePath("gone.wav").toStdString()});
  EXPECT_EQ(wavedit::S().ShortFilename, "first.WAV");
}

// A dropped WAV of 3.9 GB (sparse: only its header is written) says that it
// cannot be opened and why, and leaves no half-loaded document behind.
TEST(Events, ADroppedFileTooLargeToOpenSaysSo) {
  WindowTest t;
  ASSERT_TRUE(t.w->einlesen(t.write("small.wav", wavBytes(2, 16, 100))));
  QByteArray header = wavBytes(2, 16, 0);
  // This is 3,892,314,112 bytes, above the limit of 2,147,483,648. It still fits the unsigned
  // 32-bit size field, but would turn negative if read as a signed number.
  const quint32 audio = 0xE8000000u;
  // The size field of the data chunk is at bytes 40 to 43, lowest byte first, so the loop writes
  // 00 00 00 E8.
  for (int i = 0; i < 4; ++i) header[40 + i] = char((audio >> (8 * i)) & 0xff);
  const std::string big = t.write("big.wav", header);
  // The file is given its full length, so it cannot be taken for a cut-off file, which would open
  // with the audio it has.
  ASSERT_TRUE(QFile::resize(QString::fromStdString(big), header.size() + qint64(audio)));
  t.questions.clear();
  t.w->Event_DropObject({big});
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].text, "Sorry, this file is too large to be opened: its audio data is 2 GB or more.");
  EXPECT_EQ(t.w->text("txtStatusText"), "Sorry, this file is too large!");
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
  EXPECT_EQ(t.w->windowTitle().toStdString(), t.w->appNameAndVersion());
}

TEST(Events, DropsAndClosesWaitWhileBusyAndComeInTheirOrder) {
  WindowTest t;
  const std::string a = t.write("a.wav", wavBytes(2, 16, 100));
  // Stays at -1 until the quit service runs, which keeps "never quit" apart from "quit with
  // nothing loaded", a size of 0.
  int loadedAtQuit = -1;
  t.w->services.quit = [&] {
    ++t.quits;
    loadedAtQuit = int(wavedit::blockSize(wavedit::S().dataalsmemoryblock));
  };
  {
    BusyScope busy;
    t.w->Event_DropObject({a});
    EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
    t.w->close();
    EXPECT_EQ(t.quits, 0);
  }
  // Once the work has ended the drop is opened, then the program quits.
  ASSERT_EVENTUALLY(t.quits == 1, 20000);
  // 100 stereo frames of 2-byte samples are 400 bytes. Finding them at the moment of quitting
  // proves that the drop was handled before the close.
  EXPECT_EQ(loadedAtQuit, 400);
  EXPECT_EQ(wavedit::S().ShortFilename, "a.wav");
}

TEST(Events, FolderDropAsksThenClosesAndShowsTheFolder) {
  WindowTest t;
  ASSERT_TRUE(t.w->einlesen(t.write("x.wav", wavBytes(2, 16, 100))));
  W1().wasveraendert = true;
  std::vector<std::string> order;
  t.w->services.play_stop = [&] { order.push_back("stop"); };
  // This handler writes into the same list as play_stop, so the order of stopping and asking can
  // be compared.
  t.w->questionHandler = [&](const Question& q) {
    order.push_back("ask:" + q.text);
    return Answer::No;
  };
  std::string shown;
  t.w->services.showFolder = [&](const std::string& f) { shown = f; };
  QDir(t.dir.path()).mkdir("sub");
  const std::string sub = t.dir.filePath("sub").toStdString();
  t.w->Event_DropObject({sub});
  // At least two entries are required, since later steps of closing may stop playback again. Only
  // the first two have a fixed order.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "stop");
  EXPECT_EQ(order[1], "ask:Save File before Close?");
  EXPECT_EQ(shown, sub);
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0);
}

TEST(Events, CloseAsksOnceStoresTheViewAndQuits) {
  WindowTest t;
  ASSERT_TRUE(t.w->einlesen(t.write("x.wav", wavBytes(2, 16, 100))));
  W1().wasveraendert = true;
  t.answers.push_back(Answer::No);
  // Each control gets a known value, two on and two off among the settings checked, so a setting
  // that is stored inverted or not at all shows up below.
  editor().setValue("BevelButton6", true);
  editor().setValue("chkTruncateAtEnd", false);
  editor().setValue("DisclosureTriangle1", true);
  editor().setValue("btnCTRLSHIFT", false);
  t.w->close();
  EXPECT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.quits, 1);
  EXPECT_TRUE(App().bolXFade);
  EXPECT_FALSE(App().bolTruncateAtLoopEnd);
  EXPECT_TRUE(App().bolShowFileList);
  EXPECT_FALSE(App().bolCTRLSHIFT);
  t.w->Event_Close();  // a second close does nothing more
  EXPECT_EQ(t.questions.size(), 1u);
}

TEST(Events, KeysGoToTheDispatcherAndAreAlwaysHandled) {
  WindowTest t;
  std::vector<KeyPress> keys;
  t.w->services.keycommands = [&](const KeyPress& k) { keys.push_back(k); };
  // The letter arrives in lower case with ctrl kept as a separate flag. The handler returns true
  // for F9 as well, so its result does not tell whether the key had a command.
  EXPECT_TRUE(t.w->Event_KeyDown(keyPressOf(Qt::Key_Q, Qt::ControlModifier, "")));
  EXPECT_TRUE(t.w->Event_KeyDown(keyPressOf(Qt::Key_F9, Qt::NoModifier, "")));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, "q");
  EXPECT_TRUE(keys[0].ctrl);
  EXPECT_FALSE(t.w->Event_MouseDown(3, 4));
}

TEST(Events, DeactivationStopsOnlyARunningCursor) {
  WindowTest t;
  int stops = 0;
  t.w->services.play_stop = [&] { ++stops; };
  ASSERT_TRUE(t.w->einlesen(t.write("x.wav", wavBytes(2, 16, 100))));
  // Opening the file may have stopped playback already, so counting begins here.
  stops = 0;
  // The cursor counts as running only above 0: -1 and 0 must not stop anything, and 10 must stop
  // exactly once.
  W1().smplloop.zeitcursor(-1);
  t.w->Event_Deactivate();
  W1().smplloop.zeitcursor(0);
  t.w->Event_Deactivate();
  EXPECT_EQ(stops, 0);
  W1().smplloop.zeitcursor(10);
  t.w->Event_Deactivate();
  EXPECT_EQ(stops, 1);
}

// Follows the auto refresh setting through show, hide and show. The remembered state starts as
// false, so the first show turns the setting off. Hiding stores the current true and switches it
// off, and the second show restores true.
TEST(FileListDock, TriangleDocksAndRemembersAutoRefresh) {
  WindowTest t;
  QWidget list;
  bool autoRefresh = true;
  t.w->services.fileList = [&] { return &list; };
  t.w->services.autoRefresh = [&] { return autoRefresh; };
  t.w->services.setAutoRefresh = [&](bool on) { autoRefresh = on; };
  t.w->services.osVersion = [] { return std::string("10.15.7"); };
  t.w->show();
  t.w->warangeklicktvorher = false;
  editor().setValue("DisclosureTriangle1", true);
  t.w->DisclosureTriangle1_Action();
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(list.width(), t.w->width());
  EXPECT_EQ(list.x(), t.w->geometry().left());
  // The list sits directly below the window, 17 pixels under its lower edge, with the same left
  // edge and width.
  EXPECT_EQ(list.y(), t.w->geometry().top() + t.w->height() + 17);
  EXPECT_FALSE(autoRefresh);
  autoRefresh = true;
  editor().setValue("DisclosureTriangle1", false);
  t.w->DisclosureTriangle1_Action();
  EXPECT_FALSE(list.isVisible());
  EXPECT_TRUE(t.w->warangeklicktvorher);
  EXPECT_FALSE(autoRefresh);
  editor().setValue("DisclosureTriangle1", true);
  t.w->DisclosureTriangle1_Action();
  EXPECT_TRUE(autoRefresh);
}

}  // namespace
