// What a person does while work runs is done after it, in the order done,
// on the document it was made for: keys, clicks and window closes made
// during a wait are held by the toolkit and delivered when the work ends; a
// drop is not taken meanwhile; keys made while another file was opening
// never act on it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>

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

// Hands what the window system has queued to the toolkit and waits until
// the work it started has ended and the window the key is held in has the
// keyboard again, as the desktop gives it back once a wait has closed: a
// person's keyboard repeats a held key every few dozen milliseconds, long
// after a small file's save is done.
void deliverQueued(QWidget& heldIn) {
  QWindowSystemInterface::flushWindowSystemEvents();
  ASSERT_EVENTUALLY(!busy() && requestsWaiting() == 0, 20000);
  heldIn.activateWindow();
  ASSERT_EVENTUALLY(QGuiApplication::focusWindow() == heldIn.windowHandle(), 5000);
}

// A save, a tool or a loop mix runs on the first press of its key only: the
// keyboard's repeats of a key held down run it no more, in whichever window
// the key is held and by whichever way it reaches the command (a menu
// shortcut, a key command, a key forwarded by another window, a keypad key
// matched by the program). Zooming keeps repeating.
TEST(HeldInput, AHeldKeyRunsAFileOrSampleCommandOnce) {
  enum class Where { Main, LoopField, List };
  const struct {
    const char* name;
    windowSystem::HeldKey key;
    Where where;
    const char* command;
    bool repeats;
  } cases[] = {
      {"Ctrl+S", {Qt::Key_S, Qt::ControlModifier}, Where::Main, "CTRLS", false},
      {"Ctrl+S in the loop end field", {Qt::Key_S, Qt::ControlModifier}, Where::LoopField, "CTRLS", false},
      {"Ctrl+S in the file list", {Qt::Key_S, Qt::ControlModifier}, Where::List, "CTRLS", false},
      {"Ctrl+Alt+N", {Qt::Key_N, Qt::ControlModifier | Qt::AltModifier}, Where::Main, "N", false},
      {"Ctrl+Alt+O", {Qt::Key_O, Qt::ControlModifier | Qt::AltModifier}, Where::Main, "O", false},
      {"Ctrl+Alt+M", {Qt::Key_M, Qt::ControlModifier | Qt::AltModifier}, Where::Main, "CTRLM", false},
      {"Alt++ in the file list", {Qt::Key_Plus, Qt::AltModifier, "+"}, Where::List, "+", false},
      {"Ctrl+Alt+keypad -",
       {Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier, "-"},
       Where::Main,
       "-",
       false},
      {"Ctrl+Shift++", {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+"}, Where::Main, "CTRL+", true},
      {"Ctrl+Shift+- in the loop end field",
       {Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier, "_"},
       Where::LoopField,
       "CTRL-",
       true},
  };
  constexpr int kRepeats = 4;
  for (const auto& c : cases) {
   for (const bool marked : {true, false}) {
    SCOPED_TRACE(std::string(c.name) + (marked ? ", repeats marked" : ", repeats as split release and press"));
    HeldInputTest t;
    ASSERT_TRUE(t.w->einlesen(t.edited));
    std::vector<std::string> run;
    t.w->services.onKeyCommand = [&run](const std::string& command) { run.push_back(command); };
    switch (c.where) {
      case Where::Main: t.showActive(*t.w); break;
      case Where::LoopField: {
        t.showActive(*t.w);
        QWidget* field = t.w->find("edtSmplEnd")->widget();
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_EVENTUALLY(field->hasFocus(), 5000);
        break;
      }
      case Where::List:
        t.w->show();
        t.showActive(*t.list);
        t.selectRow("edited.wav");
        break;
    }
    QWidget& heldIn = c.where == Where::List ? static_cast<QWidget&>(*t.list) : *t.w;
    c.key.press();
    deliverQueued(heldIn);
    for (int i = 0; i < kRepeats; ++i) {
      if (marked) c.key.repeat(1);
      else c.key.repeatUnmarked(1);
      deliverQueued(heldIn);
    }
    c.key.release();
    deliverQueued(heldIn);
    EXPECT_EQ(std::count(run.begin(), run.end(), c.command), c.repeats ? 1 + kRepeats : 1);
   }
  }
}

// Backspace held in the file list asks once whether to move the file to
// the trash, and a repeat after the answer asks no more.
TEST(HeldInput, BackspaceHeldInTheListAsksOnce) {
  HeldInputTest t;
  ASSERT_TRUE(t.w->einlesen(t.edited));
  t.w->show();
  t.showActive(*t.list);
  t.selectRow("third.wav");
  const windowSystem::HeldKey backspace{Qt::Key_Backspace, {}, "\b"};
  backspace.press();
  deliverQueued(*t.list);
  backspace.repeat(3);
  deliverQueued(*t.list);
  backspace.release();
  deliverQueued(*t.list);
  EXPECT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
}

// Ctrl+S (or a tool key) pressed as a confirmed save and the next file's
// load run, and held down past the keyboard's repeat delay: neither its
// press nor its repeats, during the work or after it, save or change the
// file opened next. The file the user confirmed is saved.
TEST(HeldInput, AKeyHeldAcrossASaveThenOpenNeverWritesTheFileOpenedNext) {
  enum class Entry { Drop, NextFileKey };
  const std::pair<Entry, const char*> entries[] = {{Entry::Drop, "a drop"}, {Entry::NextFileKey, "Ctrl+Shift+N"}};
  const std::pair<windowSystem::HeldKey, const char*> keys[] = {
      {{Qt::Key_S, Qt::ControlModifier}, "Ctrl+S"},
      {{Qt::Key_N, Qt::ControlModifier | Qt::AltModifier}, "Ctrl+Alt+N"},
  };
  for (const auto& [entry, entryName] : entries) {
    for (const auto& [key, keyName] : keys) {
      SCOPED_TRACE(std::string(entryName) + ", " + keyName);
      HeldInputTest t;
      t.editAndActivate();
      t.answers = {Answer::Yes};
      OnceTheWaitShows during([&key = key] {
        key.press();
        key.repeat(2);
      });
      switch (entry) {
        case Entry::Drop: EXPECT_TRUE(windowSystem::drop(*t.w, t.other)); break;
        case Entry::NextFileKey: Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); break;
      }
      ASSERT_EVENTUALLY(t.loaded() == "other.wav" && !busy() && requestsWaiting() == 0, 20000);
      ASSERT_TRUE(during.done);
      // The key is still down: the keyboard goes on repeating it on the file now open.
      for (int i = 0; i < 6; ++i) {
        deliverQueued(*t.w);
        if (i % 2) key.repeat(1);
        else key.repeatUnmarked(1);
      }
      key.release();
      deliverQueued(*t.w);
      EXPECT_EQ(fileBytes(t.other), t.otherBytes) << "the held key saved a file the user had not seen";
      EXPECT_EQ(t.samples(), audioOf(t.otherBytes)) << "the held key changed a file the user had not seen";
      EXPECT_EQ(savedLoopEnd(t.edited), 2999);
    }
  }
}

// Plays the user's part while a real message box stands, step by step from
// the toolkit's own loop: the keyboard's repeats of the key that raised the
// box, its release, then a press of the user's own.
class AtTheQuestion : public QObject {
 public:
  AtTheQuestion(windowSystem::HeldKey held, bool marked, std::function<bool()> untouched)
      : held_(std::move(held)), marked_(marked), untouched_(std::move(untouched)) {
    qApp->installEventFilter(this);
    connect(&tick_, &QTimer::timeout, this, [this] { step(); });
  }
  bool repeatsDelivered = false;
  bool standingAfterRepeats = false;
  bool untouchedAfterRepeats = false;
  bool answered = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && !box_ && qobject_cast<QMessageBox*>(o)) {
      box_ = static_cast<QMessageBox*>(o);
      tick_.start(5);
    }
    return false;
  }

 private:
  void step() {
    if (!box_ || !box_->isVisible()) return stop();
    if (QGuiApplication::focusWindow() != box_->windowHandle()) return;  // the box has not got the keyboard yet
    if (!repeatsDelivered) {
      for (int i = 0; i < 4; ++i) {
        if (marked_) held_.repeat(1);
        else held_.repeatUnmarked(1);
        QWindowSystemInterface::flushWindowSystemEvents();
      }
      repeatsDelivered = true;
      standingAfterRepeats = box_ && box_->isVisible();
      untouchedAfterRepeats = untouched_();
      if (!standingAfterRepeats) return stop();
      held_.release();
      QWindowSystemInterface::flushWindowSystemEvents();
      return;
    }
    // Let go, the key answers the box as any key pressed while it stands.
    answered = true;
    stop();
    windowSystem::queueStroke(held_.key, held_.mods, held_.text);
  }
  void stop() { tick_.stop(); }

  windowSystem::HeldKey held_;
  bool marked_;
  std::function<bool()> untouched_;
  QPointer<QMessageBox> box_;
  QTimer tick_;
};

// Return held in the file list on another file while the open one has
// unsaved changes: its first press asks "Save File?", and its repeats leave
// the question standing, whether the toolkit marks them or takes them for
// new presses. The file stays as it was until the user lets go and presses
// Return again, which answers Yes: the edited file is saved, the other opens.
TEST(HeldInput, AHeldKeyNeverAnswersTheQuestionItsFirstPressRaised) {
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "repeats marked" : "repeats as split release and press");
    HeldInputTest t;
    t.editAndActivate();
    t.w->questionHandler = nullptr;  // the program's own message box
    t.showActive(*t.list);
    t.selectRow("other.wav");
    const windowSystem::HeldKey ret{Qt::Key_Return, {}, "\r"};
    AtTheQuestion user(ret, marked, [&t] { return fileBytes(t.edited) == t.editedBytes; });
    ret.press();
    ASSERT_EVENTUALLY(t.loaded() == "other.wav" && !busy() && requestsWaiting() == 0, 20000);
    EXPECT_TRUE(user.repeatsDelivered);
    EXPECT_TRUE(user.standingAfterRepeats) << "the repeats answered the question";
    EXPECT_TRUE(user.untouchedAfterRepeats) << "the repeats saved the edited file";
    EXPECT_TRUE(user.answered);
    EXPECT_EQ(savedLoopEnd(t.edited), 2999);
    EXPECT_EQ(fileBytes(t.other), t.otherBytes);
  }
}

// Keys that change the samples from a field or a button act once per
// press, held as long as the user likes: Return in the gain field, Space on
// the focused gain button of the Tools page.
TEST(HeldInput, AHeldKeyAppliesTheGainOnce) {
  enum class Door { FieldReturn, ButtonSpace };
  const std::pair<Door, const char*> doors[] = {{Door::FieldReturn, "Return in the gain field"},
                                                {Door::ButtonSpace, "Space on the gain button"}};
  for (const auto& [door, doorName] : doors) {
    for (const bool marked : {true, false}) {
      SCOPED_TRACE(std::string(doorName) + (marked ? ", repeats marked" : ", repeats as split release and press"));
      HeldInputTest t;
      ASSERT_TRUE(t.w->einlesen(t.edited));
      std::vector<double> applied;
      t.w->services.gainchange = [&applied](double db) { applied.push_back(db); };
      t.showActive(*t.w);
      windowSystem::queueStroke(Qt::Key_G, Qt::ShiftModifier, "G");
      windowSystem::queueType("-2");
      deliverQueued(*t.w);
      QWidget* field = t.w->find("gainfieldtxt")->widget();
      ASSERT_TRUE(field->hasFocus());
      windowSystem::HeldKey held{Qt::Key_Return, {}, "\r"};
      if (door == Door::ButtonSpace) {
        windowSystem::queueStroke(Qt::Key_Return, {}, "\r");
        deliverQueued(*t.w);
        ASSERT_EQ(applied.size(), 1u);
        applied.clear();
        QWidget* button = t.w->find("gainchangebutton")->widget();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_EVENTUALLY(button->hasFocus(), 5000);
        held = {Qt::Key_Space, {}, " "};
      }
      held.press();
      deliverQueued(*t.w);
      for (int i = 0; i < 4; ++i) {
        if (marked) held.repeat(1);
        else held.repeatUnmarked(1);
        deliverQueued(*t.w);
      }
      held.release();
      deliverQueued(*t.w);
      EXPECT_EQ(applied, (std::vector<double>{-2.0}));
    }
  }
}

}  // namespace
