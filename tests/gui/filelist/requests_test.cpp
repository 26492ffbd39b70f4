// Requests of the user and of the desktop (a drop, an open from the file
// list, a quit) run one at a time: one that arrives while another asks,
// saves or loads waits for it and then runs, never inside it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "../mainwindow/window_fixture.h"
#include "core/document/sample_loop.h"
#include "core/filelist/read_both.h"
#include "eventually.h"
#include "gui/app/wait_window.h"
#include "gui/controls/pump.h"
#include "gui/filelist/file_list_window.h"
#include "keyboard.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::fileBytes;
using tevral::test::Keyboard;
using tevral::test::wavBytes;
using tevral::test::WindowTest;

namespace {

// A drop as the window system delivers it: posted, so that it arrives in
// whatever event pump runs next, input held or not.
void postDrop(QWidget& target, const std::string& path) {
  auto* mime = new QMimeData;
  mime->setParent(&target);
  mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at = target.rect().center();
  QCoreApplication::postEvent(&target, new QDragEnterEvent(at, Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier));
  QCoreApplication::postEvent(&target, new QDropEvent(QPointF(at), Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier));
}

struct RequestTest : WindowTest {
  dlgFileList* list = nullptr;
  std::string edited, other, third;
  QByteArray otherBytes, thirdBytes, editedBytes;

  RequestTest() {
    readBoth::resetState();
    list = &InstallFileList(*w);
    edited = write("edited.wav", wavBytes(2, 16, 4000));
    other = write("other.wav", wavBytes(2, 16, 3000));
    third = write("third.wav", wavBytes(1, 16, 2000));
    otherBytes = fileBytes(other);
    thirdBytes = fileBytes(third);
    editedBytes = fileBytes(edited);
  }
  ~RequestTest() {
    w.reset();  // takes the list with it
    readBoth::resetState();
  }
  // The loaded file with a loop the user placed and has not saved yet.
  void editLoop() {
    ASSERT_TRUE(w->einlesen(edited));
    w->setValue("btnLoopOnOff", true);
    W1().smplloop.loopend(3000);
    W1().smplloop.loopstart(1000);
    W1().wasveraendert = true;
  }
  void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The file list shows the test's folder.
  void listFolder() {
    list->pathtofiles = dir.path().toStdString();
    list->RefreshList();
  }
  // A click on the row of that name.
  void selectRow(const QString& name) {
    QTreeWidget& rows = list->ListBox1();
    QTreeWidgetItem* row = rows.findItems(name, Qt::MatchExactly, 0).value(0);
    ASSERT_TRUE(row);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(row).center());
    ASSERT_EQ(QString::fromStdString(list->selectedText()), name);
  }
  std::string loaded() const { return wavedit::S().ShortFilename; }
  QByteArray samples() const {
    const auto& b = wavedit::S().dataalsmemoryblock;
    return b ? QByteArray(reinterpret_cast<const char*>(b->data()), qsizetype(b->size())) : QByteArray();
  }
};

// "Save File before Close?" is answered Yes, and while that save pumps events
// another file is dropped on the main window: the save writes the file the
// user confirmed, the dropped file stays as it is on disk, and the drop is
// acted on only after the request that asked has ended.
TEST(Requests, ADropDuringAConfirmedSaveWaitsForTheRequestThatAsked) {
  enum class Entry { Quit, Drop, ListReturn };
  const struct {
    const char* what;
    Entry entry;
    std::string finallyLoaded;  // empty: the program has quit
  } cases[] = {
      {"Ctrl+Q", Entry::Quit, "edited.wav"},
      {"a drop", Entry::Drop, "other.wav"},
      {"Return in the file list", Entry::ListReturn, "other.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RequestTest t;
    t.editLoop();
    int asked = 0;
    t.w->questionHandler = [&](const Question& q) {
      t.questions.push_back(q);
      if (q.text != ::Window1::kSaveBeforeClose) return Answer::Cancel;
      if (++asked == 1) postDrop(*t.w, t.other);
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
        postDrop(*t.w, t.third);
        break;
      case Entry::ListReturn: {
        t.listFolder();
        t.showActive(*t.list);
        t.selectRow("third.wav");
        QTest::keyClick(&t.list->ListBox1(), Qt::Key_Return);
        break;
      }
    }
    ASSERT_EVENTUALLY(t.loaded() == c.finallyLoaded && requestsWaiting() == 0 && !busy(), 20000);
    EXPECT_EQ(asked, 1) << "the dropped file is opened once the save has ended, without a second question";
    EXPECT_EQ(fileBytes(t.other), t.otherBytes) << "a file the user never saved was written";
    EXPECT_EQ(fileBytes(t.third), t.thirdBytes);
    const QByteArray saved = fileBytes(t.edited);
    EXPECT_NE(saved, t.editedBytes) << "the file the user confirmed was not saved";
    EXPECT_TRUE(saved.contains("smpl"));
    EXPECT_EQ(t.quits, c.entry == Entry::Quit ? 1 : 0);
  }
}

// Acts once, as soon as the "Please wait..." window shows: what it sends
// arrives while the work that showed the window runs.
class OnceTheWaitShows : public QObject {
 public:
  explicit OnceTheWaitShows(std::function<void()> act) : act_(std::move(act)) { qApp->installEventFilter(this); }
  bool done = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!done && e->type() == QEvent::Show && qobject_cast<wndwPleaseWait*>(o)) {
      done = true;
      act_();
    }
    return false;
  }

 private:
  std::function<void()> act_;
};

// A drop made while a load or a tool runs is not lost: it is opened once
// the work has ended.
TEST(Requests, ADropDuringALoadOrAToolIsOpenedAfterIt) {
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
    // The drop asks to save what the work left: by then the work has ended.
    W1().wasveraendert = work == Work::Normalize;
    std::string loadedAtQuestion;
    bool changedAtQuestion = false, waitAtQuestion = true;
    t.w->questionHandler = [&](const Question& q) {
      t.questions.push_back(q);
      loadedAtQuestion = t.loaded();
      changedAtQuestion = t.samples() != before;
      waitAtQuestion = wndwPleaseWait::isOpen();
      return Answer::No;
    };
    OnceTheWaitShows drop([&] { postDrop(*t.w, t.other); });
    if (work == Work::Load) {
      ASSERT_TRUE(t.w->einlesen(quietFile));
      EXPECT_EQ(t.loaded(), "quiet.wav") << "the drop was opened inside the load";
    } else {
      t.w->setFocus();
      Keyboard::stroke(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
      ASSERT_EVENTUALLY(!t.questions.empty(), 20000);
      EXPECT_EQ(t.questions.front().text, ::Window1::kSaveBeforeClose);
      EXPECT_EQ(loadedAtQuestion, "quiet.wav");
      EXPECT_TRUE(changedAtQuestion) << "Normalize had not run";
      EXPECT_FALSE(waitAtQuestion) << "the drop was opened inside the tool";
    }
    EXPECT_TRUE(drop.done);
    ASSERT_EVENTUALLY(t.loaded() == "other.wav" && requestsWaiting() == 0, 20000);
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

}  // namespace
