// What a person does while work runs is done after it, in the order done,
// on the document it was made for: keys, clicks and window closes made
// during a wait are held by the toolkit and delivered when the work ends; a
// drop is not taken meanwhile; keys made while another file was opening
// never act on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "eventually.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/controls/controls.h"
#include "gui/controls/pump.h"
#include "keyboard.h"
#include "request_fixture.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::DropSoon;
using tevral::test::fileBytes;
using tevral::test::Keyboard;
using tevral::test::OnceTheWaitShows;
using tevral::test::RequestTest;
using tevral::test::wavBytes;
namespace windowSystem = tevral::test::windowSystem;

namespace {

// The loop end a file's smpl chunk carries; -1 without one.
qint64 savedLoopEnd(const std::string& path) {
  const test::FileLoop loop = test::readSmplLoop(path);
  return loop.found ? qint64(loop.end) : -1;
}

// The audio of a file written by wavBytes: everything after its 44-byte header.
QByteArray audioOf(const QByteArray& file) { return file.mid(44); }

struct HeldInputTest : RequestTest {
  HeldInputTest() {
    w->services.LoadNextFile = [this] { list->LoadNextFile(); };
    w->services.LoadPrevFile = [this] { list->LoadPrevFile(); };
    w->services.fileListFolder = [this] { return list->pathtofiles; };
    w->services.fileListRows = [this] { return int64_t(list->ListBox1().ListCount()); };
    listFolder();
  }
  // The main window, active, on the edited file.
  void editAndActivate() {
    editLoop();
    showActive(*w);
  }
  // A click into the loop end field, Ctrl+A, a new loop end, Return and
  // Ctrl+S, queued as the window system queues them.
  void queueLoopEndAndSave(const QString& frames) {
    auto* field = dynamic_cast<TextField*>(w->find("edtSmplEnd"));
    ASSERT_TRUE(field);
    windowSystem::queueClick(*field, field->rect().center());
    windowSystem::queueStroke(Qt::Key_A, Qt::ControlModifier);
    windowSystem::queueType(frames);
    windowSystem::queueStroke(Qt::Key_Return, {}, "\r");
    windowSystem::queueStroke(Qt::Key_S, Qt::ControlModifier);
  }
};

// A key queued while a request saves the edited file and opens another acts
// on neither: the new file stays as it is on disk and in memory, and the
// status line says a key was not run. The file the user confirmed is saved
// as asked; answered No, it stays as it was.
TEST(HeldInput, KeysMadeWhileARequestOpensAnotherFileNeverReachIt) {
  enum class Entry { Drop, ListReturn, NextFileKey };
  const std::pair<Entry, const char*> entries[] = {
      {Entry::Drop, "a drop"}, {Entry::ListReturn, "Return in the list"}, {Entry::NextFileKey, "Ctrl+Shift+N"}};
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } keys[] = {{"Ctrl+S", Qt::Key_S, Qt::ControlModifier},
              {"Ctrl+Alt+N", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier}};
  for (const auto& [entry, entryName] : entries) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
      for (const auto& key : keys) {
        SCOPED_TRACE(std::string(entryName) + (answer == Answer::Yes ? ", Yes, " : ", No, ") + key.name);
        HeldInputTest t;
        t.editAndActivate();
        t.answers = {answer};
        // In the first wait: the save's when answered Yes, the load's when No.
        OnceTheWaitShows during([&] { windowSystem::queueStroke(key.key, key.mods); });
        switch (entry) {
          case Entry::Drop: EXPECT_TRUE(windowSystem::drop(*t.w, t.other)); break;
          case Entry::ListReturn:
            t.showActive(*t.list);
            t.selectRow("other.wav");
            Keyboard::stroke(Qt::Key_Return, {}, "\r");
            break;
          case Entry::NextFileKey: Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); break;
        }
        ASSERT_EVENTUALLY(t.loaded() == "other.wav" && !busy() && requestsWaiting() == 0, 20000);
        ASSERT_TRUE(during.done);
        EXPECT_EQ(t.status(), gui::Window1::refusedInputText(1));
        EXPECT_EQ(t.questions.size(), 1u);
        EXPECT_EQ(fileBytes(t.other), t.otherBytes) << "the key saved a file the user had not seen";
        EXPECT_EQ(t.samples(), audioOf(t.otherBytes)) << "the key changed a file the user had not seen";
        EXPECT_FALSE(W1().wasveraendert);
        if (answer == Answer::Yes) EXPECT_EQ(savedLoopEnd(t.edited), 2999);
        else EXPECT_EQ(fileBytes(t.edited), t.editedBytes);
      }
    }
  }
}

// Moving through the folder keeps its count: two Ctrl+N made while the
// first move loads move two files more. A Ctrl+S made between them is not
// run on a file the user has not seen.
TEST(HeldInput, MovesThroughTheFolderKeepTheirCount) {
  HeldInputTest t;
  t.write("zlast.wav", wavBytes(1, 16, 1000));
  t.listFolder();
  ASSERT_TRUE(t.w->einlesen(t.edited));
  t.showActive(*t.w);
  OnceTheWaitShows during([] {
    windowSystem::queueStroke(Qt::Key_N, Qt::ControlModifier);
    windowSystem::queueStroke(Qt::Key_S, Qt::ControlModifier);
    windowSystem::queueStroke(Qt::Key_N, Qt::ControlModifier);
  });
  Keyboard::stroke(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EVENTUALLY(t.loaded() == "zlast.wav" && !busy() && requestsWaiting() == 0, 20000);
  ASSERT_TRUE(during.done);
  DoEvents(50);
  EXPECT_EQ(t.loaded(), "zlast.wav") << "moved more files than asked";
  EXPECT_TRUE(t.questions.empty());
  EXPECT_EQ(fileBytes(t.other), t.otherBytes);
  EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
  EXPECT_EQ(fileBytes(t.edited), t.editedBytes);
}

// During a wait without Cancel the user types a loop end and Ctrl+S, closes
// the window or drags a file onto it, in either order. The drop is not
// taken; the keys and the close are done once the work has ended, in the
// order made: the typed loop end is saved after a save or a tool, and not
// at all on a file that was opening; a close quits.
TEST(HeldInput, WhatIsDoneDuringAWaitRunsAfterItInTheOrderDone) {
  enum class Work { Save, Normalize, NextFile };
  enum class Sent { KeysThenDrop, CloseThenDrop, DropThenClose, DropThenKeys };
  const std::pair<Work, const char*> works[] = {
      {Work::Save, "save"}, {Work::Normalize, "normalize"}, {Work::NextFile, "next file"}};
  const std::pair<Sent, const char*> sents[] = {{Sent::KeysThenDrop, "keys, drop"},
                                                {Sent::CloseThenDrop, "close, drop"},
                                                {Sent::DropThenClose, "drop, close"},
                                                {Sent::DropThenKeys, "drop, keys"}};
  for (const auto& [work, workName] : works) {
    for (const auto& [sent, sentName] : sents) {
      SCOPED_TRACE(std::string(workName) + ": " + sentName);
      HeldInputTest t;
      t.editAndActivate();
      if (work == Work::Normalize) W1().wasveraendert = false;
      t.answers = {Answer::No, Answer::No};  // any "Save File?" keeps the files as they are
      const bool keys = sent == Sent::KeysThenDrop || sent == Sent::DropThenKeys;
      const bool closes = !keys;
      bool dropTaken = true;
      auto dropThird = [&] { dropTaken = windowSystem::drop(*t.w, t.third); };
      auto typeLoopEnd = [&t] { t.queueLoopEndAndSave("1500"); };
      OnceTheWaitShows during([&] {
        switch (sent) {
          case Sent::KeysThenDrop: typeLoopEnd(), dropThird(); break;
          case Sent::CloseThenDrop: windowSystem::queueClose(*t.w), dropThird(); break;
          case Sent::DropThenClose: dropThird(), windowSystem::queueClose(*t.w); break;
          case Sent::DropThenKeys: dropThird(), typeLoopEnd(); break;
        }
      });
      switch (work) {
        case Work::Save: Keyboard::stroke(Qt::Key_S, Qt::ControlModifier); break;
        case Work::Normalize: Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); break;
        case Work::NextFile: Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); break;
      }
      ASSERT_TRUE(during.done);
      const std::string expectedFile = work == Work::NextFile ? "other.wav" : "edited.wav";
      if (closes) {
        ASSERT_EVENTUALLY(t.quits == 1 && !busy() && requestsWaiting() == 0, 20000);
      } else if (work == Work::NextFile) {
        ASSERT_EVENTUALLY(t.loaded() == expectedFile && t.status() == gui::Window1::refusedInputText(8), 20000);
      } else {
        ASSERT_EVENTUALLY(savedLoopEnd(t.edited) == 1500 && !busy(), 20000);
        EXPECT_FALSE(W1().wasveraendert) << "the typed loop end was not saved";
      }
      DoEvents(50);
      EXPECT_FALSE(dropTaken);
      EXPECT_EQ(t.loaded(), expectedFile) << "the dropped file was opened";
      EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
      EXPECT_EQ(fileBytes(t.other), t.otherBytes);
      EXPECT_EQ(t.quits, closes ? 1 : 0);
      if (work == Work::NextFile) EXPECT_EQ(t.samples(), audioOf(t.otherBytes));
    }
  }
}

// Rename / Root key saves and then hands the folder to the batch window,
// hiding the main window. A drop made right after Yes is not taken while
// the save holds the user's input; one that reaches the main window while
// the batch window stands in for it waits until the batch window has closed
// and the main window is back, and only then opens its file.
TEST(HeldInput, ADropAfterYesForRenameRootKeyNeverOpensBehindTheBatchWindow) {
  HeldInputTest t;
  t.editAndActivate();
  t.w->services.showBatch = [&t](const std::string& folder, const std::string& opened) {
    return OpenBatchWindowOn(opened.empty() ? folder : folder + "/" + opened, opened, t.w.get());
  };
  t.w->updateMenuItems();
  // The main window comes back as the program brings it back.
  dlgNewVennor::closeHook() = [&t](const dlgNewVennor::CloseReport&) { t.w->show(); };
  struct HookReset {
    ~HookReset() { dlgNewVennor::closeHook() = nullptr; }
  } reset;
  DropSoon during;
  t.w->questionHandler = [&](const Question& q) {
    t.questions.push_back(q);
    if (q.text != ::Window1::kSaveBeforeClose) return Answer::Cancel;
    during.on(t, *t.w, t.other);
    return Answer::Yes;
  };
  Keyboard::stroke(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EVENTUALLY(!t.w->isVisible() && !busy(), 20000);
  EXPECT_TRUE(during.sent);
  EXPECT_FALSE(during.accepted);
  EXPECT_TRUE(standingAside());
  // A drop that reaches the main window now, as one kept from before would.
  t.w->Event_DropObject({t.other});
  DoEvents(50);
  EXPECT_EQ(t.loaded(), "edited.wav") << "opened behind the batch window";
  EXPECT_EQ(requestsWaiting(), 1);
  dlgNewVennor::Get().close();
  ASSERT_EVENTUALLY(t.loaded() == "other.wav" && requestsWaiting() == 0, 20000);
  EXPECT_TRUE(t.w->isVisible());
  EXPECT_FALSE(standingAside());
  EXPECT_EQ(savedLoopEnd(t.edited), 2999);
  EXPECT_EQ(fileBytes(t.other), t.otherBytes);
}

}  // namespace
