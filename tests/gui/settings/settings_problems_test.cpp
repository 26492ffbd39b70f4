// The settings when the settings file, or the lock file written beside it,
// is something other than a plain file: what the program reads at start and
// what every way of quitting tells. The application object opens its
// settings file once, when it is made, so each case runs in a child process
// of its own with a fresh one; a child that waits on a FIFO is killed and the
// test fails instead of hanging.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>

#include "core/app/settings.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "gui/app/app.h"
#include "gui/mainwindow/window1.h"
#include "eventually.h"
#include "fifo_release.h"
#include "keyboard.h"

namespace tevral::gui {
namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool isFifo(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

std::string shown(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// A main window as the program makes it, answering every question with
// Cancel and keeping what was asked.
struct MainWindowUnderTest {
  std::vector<std::string> asked;
  QWidget fileList;
  std::unique_ptr<Window1> w;
  MainWindowUnderTest() {
    tevral::ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
    w = std::make_unique<Window1>();
    w->questionHandler = [this](const tevral::Question& q) {
      asked.push_back(q.text);
      return tevral::Answer::Cancel;
    };
    w->services.fileList = [this] { return &fileList; };
    w->services.chooseOpenFile = [] { return std::optional<std::string>(); };
  }
};

// Runs body in a child process with a fresh application object over ini;
// true when the child finished in time without a failed expectation.
bool withAppOver(const QString& ini, const std::function<void(App&)>& body) {
  return test::finishesInAChild(
      [&] {
        static char arg0[] = "test_gui_settings";
        static char* argv[] = {arg0, nullptr};
        int argc = 1;
        App app(argc, argv, ini);
        body(app);
        return !::testing::Test::HasFailure();
      },
      std::chrono::seconds(60));
}

// The three ways to quit: Ctrl+Q, File > Quit and the window's close box.
// Each runs in the program's event loop; the loop's end is the program's.
struct Quit {
  const char* how;
  std::function<void(Window1&)> send;
};
const Quit kQuits[] = {
    {"Ctrl+Q",
     [](Window1& w) {
       w.activateWindow();
       ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
       test::Keyboard::stroke(Qt::Key_Q, Qt::ControlModifier);
     }},
    {"File > Quit", [](Window1& w) { w.menuItem("FileQuit")->trigger(); }},
    {"close box", [](Window1& w) { w.close(); }},
};

// Quits through each way in turn, each time from a new main window, and
// expects the one message `told`, then the end of the event loop with 0.
void quitEveryWay(App& app, const std::string& told) {
  for (const Quit& q : kQuits) {
    SCOPED_TRACE(q.how);
    MainWindowUnderTest t;
    t.w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.w.get()));
    tevral::App().intAddSamplesBeforeLoopStart = 31;
    QTimer::singleShot(0, t.w.get(), [&] { q.send(*t.w); });
    // Should the quit not come, the loop still ends and the test fails.
    QTimer::singleShot(30000, &app, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(app.exec(), 0);
    EXPECT_EQ(t.asked, std::vector<std::string>{told});
  }
}

struct SettingsProblems : ::testing::Test {
  QTemporaryDir dir;
  QString ini = dir.filePath("Tevral WAV.ini");
  QString lock = ini + ".lock";
};

// Only the lock path is a FIFO: the settings file is read at start without a
// word, and each quit says the settings were not saved and leaves the file
// as it was.
TEST_F(SettingsProblems, UnderALockThatIsNoFileTheFileIsReadAndEachQuitSaysItWasNotSaved) {
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nc4is60rol=0\naddsamplesbeforeloopstart=7\n");
  }
  ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
  const QByteArray before = readAll(ini);
  const auto run = [&](App& app) {
    {
      MainWindowUnderTest t;
      t.w->Event_Open();
      EXPECT_FALSE(tevral::App().boolC4isSixty);
      EXPECT_EQ(tevral::App().intAddSamplesBeforeLoopStart, 7);
      EXPECT_TRUE(t.asked.empty()) << t.asked.front();
    }
    quitEveryWay(app, "The settings were not saved: \"" + shown(lock) + "\" is not a file.");
  };
  EXPECT_TRUE(withAppOver(ini, run));
  EXPECT_EQ(readAll(ini), before);
  EXPECT_TRUE(isFifo(lock));
}

// The settings path itself is a FIFO: the start says once that the settings
// were not read and goes on with the defaults; each quit says they were not
// saved; the FIFO stays.
TEST_F(SettingsProblems, ASettingsPathThatIsNoFileIsToldOnceAtStartAndAtEachQuit) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
  const auto run = [&](App& app) {
    {
      MainWindowUnderTest t;
      t.w->Event_Open();
      EXPECT_TRUE(tevral::App().boolC4isSixty);
      EXPECT_EQ(t.asked, std::vector<std::string>{"The settings were not read: \"" + shown(ini) +
                                                  "\" is not a file."});
      app.ReadRegistry();
      EXPECT_EQ(t.asked.size(), 1u);
    }
    quitEveryWay(app, "The settings were not saved: \"" + shown(ini) + "\" is not a file.");
  };
  EXPECT_TRUE(withAppOver(ini, run));
  EXPECT_TRUE(isFifo(ini));
}

// A stand-in for a window manager slower than the program's start: a window
// shown without a position of the program's is moved to the manager's place
// once the program waits for events; a window the program placed stays
// where it was put.
class PlacingWindowManager : public QObject {
 public:
  explicit PlacingWindowManager(QPoint place) : place_(place) {
    qApp->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      for (const QPointer<QWidget>& window : std::exchange(shown_, {})) {
        if (!window) continue;
        window->move(place_);
        window->setAttribute(Qt::WA_Moved, false);
      }
    });
  }
  ~PlacingWindowManager() override { qApp->removeEventFilter(this); }
  bool placing() const { return !shown_.empty(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::Show && window && window->windowType() == Qt::Window &&
        !window->testAttribute(Qt::WA_Moved))
      shown_.emplace_back(window);
    return false;
  }

 private:
  QPoint place_;
  std::vector<QPointer<QWidget>> shown_;
};

// With the settings unread, the message of the start opens over the main
// window where that window stands once the start is over, also where a
// window manager places a window a moment after it is shown.
TEST_F(SettingsProblems, TheStartMessageOpensOverTheMainWindow) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
  const auto run = [&](App&) {
    PlacingWindowManager manager(QPoint(600, 400));
    tevral::ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
    QWidget fileList;
    Window1 w;
    w.services.fileList = [&fileList] { return &fileList; };
    QString told;
    QRect box;
    // The message waits for its answer: it is read and answered from inside.
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!message || !message->isVisible()) return;
      told = message->text();
      box = message->frameGeometry();
      message->accept();
    });
    look.start();
    w.showAtStart();
    look.stop();
    ASSERT_EVENTUALLY(!manager.placing(), 10000);
    EXPECT_EQ(told.toStdString(), "The settings were not read: \"" + shown(ini) + "\" is not a file.");
    const QRect mainFrame = w.frameGeometry();
    EXPECT_TRUE(mainFrame.contains(box)) << "message at " << box.x() << "," << box.y() << " " << box.width() << "x"
                                         << box.height() << ", main window at " << mainFrame.x() << ","
                                         << mainFrame.y() << " " << mainFrame.width() << "x" << mainFrame.height();
    EXPECT_TRUE(w.screen()->availableGeometry().contains(mainFrame));
  };
  EXPECT_TRUE(withAppOver(ini, run));
}

// A plain settings file and lock path: nothing is said, and a quit writes.
TEST_F(SettingsProblems, PlainFilesAreReadAndWrittenWithoutAWord) {
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nc4is60rol=0\n");
  }
  const auto run = [&](App& app) {
    {
      MainWindowUnderTest t;
      t.w->Event_Open();
      EXPECT_FALSE(tevral::App().boolC4isSixty);
      EXPECT_TRUE(t.asked.empty());
    }
    MainWindowUnderTest t;
    t.w->show();
    tevral::App().intAddSamplesBeforeLoopStart = 31;
    QTimer::singleShot(0, t.w.get(), [&] { t.w->close(); });
    EXPECT_EQ(app.exec(), 0);
    EXPECT_TRUE(t.asked.empty());
  };
  EXPECT_TRUE(withAppOver(ini, run));
  EXPECT_TRUE(readAll(ini).contains("addsamplesbeforeloopstart=31")) << readAll(ini).toStdString();
}

}  // namespace
}  // namespace tevral::gui
