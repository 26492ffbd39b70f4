// Requests of the user and of the desktop (a drop, an open from the file
// list, a quit) run one at a time: one that arrives while another asks,
// saves or loads waits for it and then runs, never inside it. A drop made
// while the user's input is held for running work is not taken.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "eventually.h"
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

// "Save File before Close?" is answered Yes, and while that save runs another
// file is dragged onto the main window: the window does not take it and the
// status line says why; the save writes the file the user confirmed, and the
// request goes on as asked, with no second question.
TEST(Requests, ADropDuringAConfirmedSaveIsRefusedInSight) {
  enum class Entry { Quit, Drop, ListReturn };
  const struct {
    const char* what;
    Entry entry;
    std::string finallyLoaded;
  } cases[] = {
      {"Ctrl+Q", Entry::Quit, "edited.wav"},
      {"a drop", Entry::Drop, "third.wav"},
      {"Return in the file list", Entry::ListReturn, "third.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RequestTest t;
    t.editLoop();
    int asked = 0;
    DropSoon during;
    t.w->questionHandler = [&](const Question& q) {
      t.questions.push_back(q);
      if (q.text != ::Window1::kSaveBeforeClose) return Answer::Cancel;
      if (++asked == 1) during.on(t, *t.w, t.other);
      return Answer::Yes;
    };
    switch (c.entry) {
      case Entry::Quit:
        t.showActive(*t.w);
        Keyboard::stroke(Qt::Key_Q, Qt::ControlModifier);
        ASSERT_EVENTUALLY(t.quits == 1, 20000);
        break;
      case Entry::Drop:
        t.showActive(*t.w);
        EXPECT_TRUE(windowSystem::drop(*t.w, t.third));
        break;
      case Entry::ListReturn: {
        t.listFolder();
        t.w->show();  // the drop's target
        t.showActive(*t.list);
        t.selectRow("third.wav");
        QTest::keyClick(&t.list->ListBox1(), Qt::Key_Return);
        break;
      }
    }
    ASSERT_EVENTUALLY(t.loaded() == c.finallyLoaded && requestsWaiting() == 0 && !busy(), 20000);
    EXPECT_TRUE(during.sent);
    EXPECT_FALSE(during.accepted) << "a drop was taken while the save held the user's input";
    EXPECT_EQ(during.statusAfter, gui::Window1::kDropRefusedWhileBusy);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fileBytes(t.other), t.otherBytes) << "a file the user never saved was written";
    EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
    const QByteArray saved = fileBytes(t.edited);
    EXPECT_NE(saved, t.editedBytes) << "the file the user confirmed was not saved";
    EXPECT_TRUE(saved.contains("smpl"));
    EXPECT_EQ(t.quits, c.entry == Entry::Quit ? 1 : 0);
  }
}

// A file dragged onto the main window while a load or a tool runs is not
// taken, and nothing of it happens later: the work ends as it would have.
TEST(Requests, ADropDuringALoadOrAToolIsRefusedInSight) {
  enum class Work { Load, Normalize };
  for (Work work : {Work::Load, Work::Normalize}) {
    SCOPED_TRACE(work == Work::Load ? "load" : "normalize");
    RequestTest t;
    // Quiet audio, so that normalizing changes every sample.
    QByteArray quiet = wavBytes(2, 16, 4000);
    for (qsizetype i = 45; i < quiet.size(); i += 2) quiet[i] = 0;
    const std::string quietFile = t.write("quiet.wav", quiet);
    if (work == Work::Normalize) ASSERT_TRUE(t.w->einlesen(quietFile));
    t.w->updateMenuItems();
    t.showActive(*t.w);
    const QByteArray before = t.samples();
    DropSoon during;
    OnceTheWaitShows drop([&] { during.on(t, *t.w, t.other); });
    if (work == Work::Load) {
      ASSERT_TRUE(t.w->einlesen(quietFile));
    } else {
      t.w->setFocus();
      Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
      ASSERT_EVENTUALLY(!busy(), 20000);
      EXPECT_NE(t.samples(), before) << "Normalize had not run";
    }
    EXPECT_TRUE(drop.done);
    EXPECT_TRUE(during.sent);
    EXPECT_FALSE(during.accepted);
    EXPECT_EQ(during.statusAfter, gui::Window1::kDropRefusedWhileBusy);
    DoEvents(50);
    EXPECT_EQ(requestsWaiting(), 0);
    EXPECT_EQ(t.loaded(), "quiet.wav");
    EXPECT_TRUE(t.questions.empty());
    EXPECT_EQ(fileBytes(t.other), t.otherBytes);
  }
}

// A close of the main window, or Return on a file list row, sent during each
// kind of work that shows "Please wait...", waits until that work has ended
// and then runs; the files on disk are what the user asked for.
TEST(Requests, ACloseOrAListOpenDuringEachWaitComesAfterIt) {
  enum class Work { Load, Save, Normalize, Scan };
  enum class Sent { Close, ListReturn };
  const std::pair<Work, const char*> works[] = {
      {Work::Load, "load"}, {Work::Save, "save"}, {Work::Normalize, "normalize"}, {Work::Scan, "file list scan"}};
  for (const auto& [work, workName] : works) {
    for (Sent sent : {Sent::Close, Sent::ListReturn}) {
      SCOPED_TRACE(std::string(workName) + (sent == Sent::Close ? ", close" : ", list Return"));
      RequestTest t;
      t.editLoop();
      t.listFolder();
      t.list->show();
      t.selectRow("third.wav");
      QTreeWidget& rows = t.list->ListBox1();
      // Saved only where the work is the save: the request asks, the test
      // answers No, and the file stays as it was.
      if (work != Work::Save) W1().wasveraendert = false;
      bool waitAtQuit = true;
      t.w->services.quit = [&] {
        ++t.quits;
        waitAtQuit = wndwPleaseWait::isOpen();
      };
      OnceTheWaitShows during([&] {
        if (sent == Sent::Close) QCoreApplication::postEvent(t.w.get(), new QCloseEvent);
        else QCoreApplication::postEvent(&rows, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
      });
      switch (work) {
        case Work::Load: ASSERT_TRUE(t.w->einlesen(t.edited)); break;
        case Work::Save: t.w->ProcessKeyCommand("CTRLS"); break;
        case Work::Normalize: t.w->ProcessKeyCommand("N"); break;
        case Work::Scan: t.list->RefreshList(); break;
      }
      ASSERT_TRUE(during.done);
      // The work has ended; what was sent during it has not run yet.
      EXPECT_EQ(t.loaded(), "edited.wav");
      EXPECT_EQ(t.quits, 0);
      EXPECT_EQ(requestsWaiting(), 1);
      if (sent == Sent::Close) {
        ASSERT_EVENTUALLY(t.quits == 1 && requestsWaiting() == 0, 20000);
        EXPECT_FALSE(waitAtQuit);
      } else {
        ASSERT_EVENTUALLY(t.loaded() == "third.wav" && requestsWaiting() == 0, 20000);
      }
      EXPECT_EQ(fileBytes(t.other), t.otherBytes);
      EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
      const bool saved = fileBytes(t.edited) != t.editedBytes;
      EXPECT_EQ(saved, work == Work::Save);
    }
  }
}

// Requests kept while work runs come back in the order they came, each as
// a whole; one whose window has gone is passed over.
TEST(Requests, KeptRequestsRunInOrderOneAfterAnother) {
  test::qtApp();
  std::vector<std::string> order;
  auto gone = std::make_unique<QObject>();
  QObject here;
  std::function<void(const std::string&, QObject*)> request = [&](const std::string& name, QObject* context) {
    Request r(context, [&request, name, context] { request(name, context); });
    if (!r) return;
    order.push_back(name + " starts");
    EXPECT_TRUE(busy());
    DoEvents(5);  // a request that pumps: the ones behind it stay kept
    order.push_back(name + " ends");
  };
  {
    BusyScope work;
    request("first", &here);
    request("lost", gone.get());
    request("second", &here);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(requestsWaiting(), 3);
    gone.reset();
  }
  // Nothing starts inside an event pump, busy or not.
  DoEvents(20);
  EXPECT_TRUE(order.empty());
  ASSERT_EVENTUALLY(order.size() == 4 && requestsWaiting() == 0, 20000);
  EXPECT_EQ(order, (std::vector<std::string>{"first starts", "first ends", "second starts", "second ends"}));
  EXPECT_FALSE(busy());

  // Nor inside a modal window's loop: it waits until the window has closed.
  order.clear();
  QDialog box;
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  ASSERT_EVENTUALLY(QApplication::activeModalWidget() == &box, 20000);
  request("third", &here);
  DoEvents(50);
  EXPECT_TRUE(order.empty());
  box.hide();
  ASSERT_EVENTUALLY(order.size() == 2 && requestsWaiting() == 0, 20000);
}

// Keys held during a piece of work came after a request that work kept
// from before its wait, but were made for the document the request may
// replace: they are delivered first, then the request runs.
TEST(Requests, KeysHeldInAWorkGoBeforeTheRequestItKept) {
  test::qtApp();
  QLineEdit field;
  field.show();
  field.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
  field.setFocus();
  QString textAtRequest = "not run";
  auto request = [&] {
    Request r(&field, [&] { textAtRequest = field.text(); });
    if (r) textAtRequest = "ran at once";
  };
  {
    BusyScope work;
    request();  // kept: work runs
    setWaitInput(WaitInput::Held);
    windowSystem::queueType("k");
    DoEvents(5);
    EXPECT_TRUE(field.text().isEmpty()) << "a key got through while input was held";
    setWaitInput(WaitInput::None);
  }
  ASSERT_EVENTUALLY(requestsWaiting() == 0, 20000);
  EXPECT_EQ(textAtRequest, "k");
  EXPECT_EQ(field.text(), "k");
}

// What the program refused while work ran is said once the work has ended
// and stands in the status line for the status line's usual time from then,
// whatever the work itself wrote there meanwhile: a drop refused during a
// load, Normalize or a confirmed save and open; keys not run on the file
// that opened; both, one after the other.
TEST(Requests, WhatWasRefusedIsSaidOnceTheWorkHasEnded) {
  enum class Work { Load, Normalize, SaveThenOpen };
  const std::string dropRefused(gui::Window1::kDropRefusedWhileBusy);
  const std::string keyNotRun = gui::Window1::refusedInputText(1);
  const struct {
    const char* what;
    Work work;
    bool drop, key;
    std::vector<std::string> said;
  } cases[] = {
      {"a drop during a load", Work::Load, true, false, {dropRefused}},
      {"a drop during Normalize", Work::Normalize, true, false, {dropRefused}},
      {"a key during a save and open", Work::SaveThenOpen, false, true, {keyNotRun}},
      {"a drop and a key during a save and open", Work::SaveThenOpen, true, true, {dropRefused, keyNotRun}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RequestTest t;
    t.w->updateMenuItems();
    if (c.work == Work::Normalize) ASSERT_TRUE(t.w->einlesen(t.other));
    if (c.work == Work::SaveThenOpen) t.editLoop();
    t.showActive(*t.w);
    bool dropTaken = false;
    OnceTheWaitShows during([&] {
      if (c.key) windowSystem::queueStroke(Qt::Key_S, Qt::ControlModifier);
      if (c.drop) dropTaken = windowSystem::drop(*t.w, t.third);
    });
    switch (c.work) {
      case Work::Load: ASSERT_TRUE(t.w->einlesen(t.other)); break;
      case Work::Normalize: Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier); break;
      case Work::SaveThenOpen:
        t.answers = {Answer::Yes};
        EXPECT_TRUE(windowSystem::drop(*t.w, t.other));
        break;
    }
    ASSERT_EVENTUALLY(!busy() && requestsWaiting() == 0, 20000);
    ASSERT_TRUE(during.done);
    EXPECT_FALSE(dropTaken);
    EXPECT_EQ(t.loaded(), "other.wav");
    auto* clear = dynamic_cast<Timer*>(t.w->find("tmrStatusZeileClear"));
    ASSERT_TRUE(clear);
    for (size_t i = 0; i < c.said.size(); ++i) {
      // The next one follows when the one before has had its time.
      ASSERT_EVENTUALLY(t.status() == c.said[i], i == 0 ? 5000 : 15000);
      EXPECT_TRUE(clear->isActive());
      EXPECT_GT(clear->remainingTime(), 3000) << "said before the work ended, not after it";
      DoEvents(500);
      EXPECT_EQ(t.status(), c.said[i]);
    }
    ASSERT_EVENTUALLY(t.status().empty(), 15000);
    EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
  }
}

// What was refused during one piece of work is said after that work and
// never after a later one: a drop and a key refused during a save and open,
// then a load started while the first refusal shows, then a loop search.
// The second refusal, whose turn would have come after the load had begun,
// is not said at all.
TEST(Requests, WhatWasRefusedIsNeverSaidAfterLaterWork) {
  const std::string dropRefused(gui::Window1::kDropRefusedWhileBusy);
  const std::string keyNotRun = gui::Window1::refusedInputText(1);
  RequestTest t;
  t.w->updateMenuItems();
  t.editLoop();
  t.showActive(*t.w);
  bool dropTaken = false;
  OnceTheWaitShows during([&] {
    windowSystem::queueStroke(Qt::Key_S, Qt::ControlModifier);
    dropTaken = windowSystem::drop(*t.w, t.third);
  });
  t.answers = {Answer::Yes};
  EXPECT_TRUE(windowSystem::drop(*t.w, t.other));
  ASSERT_EVENTUALLY(!busy() && requestsWaiting() == 0 && t.status() == dropRefused, 20000);
  ASSERT_TRUE(during.done);
  EXPECT_FALSE(dropTaken);

  ASSERT_TRUE(t.w->einlesen(t.third));
  EXPECT_EQ(t.loaded(), "third.wav");
  t.showActive(*t.w);
  t.w->setFocus();
  Keyboard::stroke(Qt::Key_S, {}, "s");
  ASSERT_EVENTUALLY(!busy(), 20000);
  ASSERT_NE(t.status().find("% - completed in "), std::string::npos) << "the search had not run";

  // Every text the line shows until it is empty and nothing is left to say.
  auto* clear = dynamic_cast<Timer*>(t.w->find("tmrStatusZeileClear"));
  ASSERT_TRUE(clear);
  std::vector<std::string> shown;
  const auto settled = [&] {
    if (shown.empty() || shown.back() != t.status()) shown.push_back(t.status());
    return t.status().empty() && !clear->isActive();
  };
  ASSERT_EVENTUALLY(settled(), 30000);
  for (const std::string& text : shown) EXPECT_NE(text, keyNotRun) << "said after the load and the search";
  EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
}

// A file dragged over a window is refused as soon as work holds the user's
// input, so the desktop shows the drop refused before it is let go, and
// taken once the work has ended, whether the drag came in before the work
// or during it: the toolkit sends the moves of a drag only to a window that
// took it as it came in. Let go after the work it opens, also when the
// pointer stayed still since the work and the desktop's last answer was no;
// let go during the work it is refused and nothing of it opens later. In
// the main window and in the file list alike.
TEST(Requests, ADragHeldOverAWindowIsRefusedWhileWorkHoldsInputAndTakenAfter) {
  enum class Work { Load, Normalize };
  enum class Entry { BeforeTheWork, DuringIt };
  enum class Release { AfterAMove, HeldStillAfter, DuringTheWork };
  const struct {
    const char* what;
    bool overList;
    Work work;
    Entry entry;
    Release release;
  } cases[] = {
      {"main window, in before Normalize", false, Work::Normalize, Entry::BeforeTheWork, Release::AfterAMove},
      {"main window, in during Normalize", false, Work::Normalize, Entry::DuringIt, Release::AfterAMove},
      {"main window, in during a load", false, Work::Load, Entry::DuringIt, Release::AfterAMove},
      {"main window, in during a load, still after", false, Work::Load, Entry::DuringIt, Release::HeldStillAfter},
      {"main window, in before Normalize, still after", false, Work::Normalize, Entry::BeforeTheWork,
       Release::HeldStillAfter},
      {"main window, in and let go during Normalize", false, Work::Normalize, Entry::DuringIt,
       Release::DuringTheWork},
      {"file list, in before a load", true, Work::Load, Entry::BeforeTheWork, Release::AfterAMove},
      {"file list, in during Normalize", true, Work::Normalize, Entry::DuringIt, Release::AfterAMove},
      {"file list, in during a load", true, Work::Load, Entry::DuringIt, Release::AfterAMove},
      {"file list, in during Normalize, still after", true, Work::Normalize, Entry::DuringIt,
       Release::HeldStillAfter},
      {"file list, in before a load, let go during it", true, Work::Load, Entry::BeforeTheWork,
       Release::DuringTheWork},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RequestTest t;
    if (c.work == Work::Normalize) {
      ASSERT_TRUE(t.w->einlesen(t.other));
    }
    t.w->updateMenuItems();
    t.showActive(*t.w);
    if (c.overList) t.list->show();
    QWidget& target = c.overList ? static_cast<QWidget&>(*t.list) : *t.w;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    windowSystem::FileDrag drag(target, t.third);
    if (c.entry == Entry::BeforeTheWork) {
      EXPECT_TRUE(drag.moveBy());
    }
    bool takenDuring = true, droppedDuring = false;
    OnceTheWaitShows during([&] {
      // A drag coming in now comes with a move of its own; one more follows.
      takenDuring = drag.moveBy({3, 0});
      takenDuring = drag.moveBy({4, 0}) || takenDuring;
      if (c.release == Release::DuringTheWork) droppedDuring = drag.drop();
    });
    if (c.work == Work::Load) {
      ASSERT_TRUE(t.w->einlesen(t.other));
    } else {
      t.w->setFocus();
      Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    }
    ASSERT_EVENTUALLY(!busy() && requestsWaiting() == 0, 20000);
    ASSERT_TRUE(during.done);
    EXPECT_FALSE(takenDuring) << "the drag was taken while input was held";
    EXPECT_FALSE(droppedDuring) << "the drop was taken while input was held";
    EXPECT_EQ(t.loaded(), "other.wav");
    if (c.release == Release::DuringTheWork) continue;
    if (c.release == Release::AfterAMove) {
      EXPECT_TRUE(drag.moveBy({6, 0})) << "the drag was not taken after the work";
    }
    EXPECT_TRUE(drag.drop()) << "the drop after the work was refused";
    ASSERT_EVENTUALLY(t.loaded() == "third.wav" && !busy() && requestsWaiting() == 0, 20000);
  }
}

// A drop taken while work ran waits for its turn; if its file has gone by
// then, the user is told it could not be opened instead of being shown
// nothing.
TEST(Requests, AKeptDropWhoseFileHasGoneSaysSo) {
  RequestTest t;
  ASSERT_TRUE(t.w->einlesen(t.other));
  t.showActive(*t.w);
  {
    BusyScope work;
    t.w->Event_DropObject({t.third});
    EXPECT_EQ(requestsWaiting(), 1);
    ASSERT_TRUE(QFile::remove(QString::fromStdString(t.third)));
  }
  ASSERT_EVENTUALLY(requestsWaiting() == 0 && !busy(), 20000);
  EXPECT_EQ(t.status(), "Sorry, the file could not be opened!");
  EXPECT_EQ(t.loaded(), "other.wav");
}

}  // namespace
