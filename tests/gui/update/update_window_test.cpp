/*
 * Drives the software update window against a local HTTPS server and checks the texts, buttons and
 * addresses it ends up with. A test gives the server an encoded version file or a bare status,
 * lets the window run one check to its outcome, then reads the controls by name. The window is a
 * single shared instance: it is reused while open, so one test can run several checks in it, and
 * it has to be closed and deleted before the next test. The last test starts the check from the
 * main window's menu instead, and closes the update window at awkward moments.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <map>

#include "core/app/settings.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/update/version_file.h"
#include "gui/app/window_services.h"
#include "gui/mainwindow/window1.h"
#include "gui/update/wndw_update_me.h"
#include "https_test_server.h"
#include "memory_store.h"
#include "qt_app.h"

namespace tevral::gui {
namespace {

using test::HttpsTestServer;
using test::MemoryStore;

// Builds one version record in the tagged text form the window reads. Records can be joined with +
// to make a file that lists several versions. The values go in unchanged, so a test can pass
// padded or unusable addresses.
std::string rec(const char* ver, const char* info, const char* url, const char* site) {
  return std::string("$APP$:Tevral WAV\n$VERMAC$ ") + ver + "$\n$INFOMAC$ " + info + "$\n$URLMAC$ " + url +
         "$\n$URLINFO$ " + site + "$\n";
}

// The fixture keeps the server, and it collects in opened the addresses the window would hand to
// the browser, so no browser starts. The connection defaults are static and outlive a test, which
// is why they are set before each test and emptied after it.
class UpdateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qtApp();
    // A skip returns from SetUp here and the test body does not run, but TearDown still does.
    // TearDown therefore asks Open() whether there is a window at all.
    if (!server.start()) GTEST_SKIP() << "no local HTTPS server: " << server.why().toStdString();
    wndwUpdateMe::defaultConnectionOptions().extraAuthorities = {server.authority()};
    wndwUpdateMe::ShowURL() = [this](const std::string& u) { opened.push_back(u); };
  }
  void TearDown() override {
    if (auto* w = wndwUpdateMe::Open()) {
      // Closing may only schedule the deletion, and processEvents alone does not carry out
      // deferred deletes outside a running event loop. Sending them explicitly keeps this window
      // from being the one the next test gets.
      w->close();
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    wndwUpdateMe::defaultConnectionOptions() = {};
  }
  // The text is encoded once, and the handler holds its own copy of the bytes, so it stays usable
  // after this call returns. It ignores the request and gives the same answer until respond is
  // replaced.
  void serve(const std::string& plain, int status = 200) {
    const QByteArray body = QByteArray::fromStdString(::wndwUpdateMe::simpleEncryptText(plain, true));
    server.respond = [body, status](const QByteArray&) { return HttpsTestServer::ok(body, status); };
  }
  // One check, waited for to its outcome.
  wndwUpdateMe& check(const std::string& version = "1.8.59") {
    // Get() returns the window that is already open, so a second call in one test repeats the
    // check in the same window and earlier references stay good. Init only starts the check;
    // qWaitFor keeps events running until it ends or 20 seconds pass. A timeout is recorded with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    wndwUpdateMe& w = wndwUpdateMe::Get();
    w.Init("Tevral WAV", version, server.url().toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.checkRunning(); }, 20000)) << "the check ends";
    return w;
  }
  // The result of find is used without a null check here and in enabled, so name must belong to an
  // existing control.
  static std::string text(wndwUpdateMe& w, const char* name) { return w.find(name)->text(); }
  static bool enabled(wndwUpdateMe& w, const char* name) { return w.find(name)->enabled(); }

  HttpsTestServer server;
  std::vector<std::string> opened;
};

TEST_F(UpdateWindow, BuiltWithItsInitialTextsAndLimits) {
  wndwUpdateMe& w = wndwUpdateMe::Get();
  EXPECT_EQ(w.windowTitle(), "Software Update");
  EXPECT_EQ(w.size(), QSize(620, 286));
  EXPECT_EQ(w.minimumSize(), QSize(620, 286));
  EXPECT_EQ(w.maximumSize(), QSize(800, 400));
  EXPECT_EQ(text(w, "lblInfoBoldLine"), "Please wait a moment.");
  EXPECT_FALSE(enabled(w, "btnDownloadUpdate"));
  EXPECT_FALSE(enabled(w, "btnGotoProductWebsite"));
  EXPECT_EQ(text(w, "btnAskMeLater"), "Close");
  EXPECT_FALSE(w.find("ProgressWheel1")->shown());
  EXPECT_EQ(&wndwUpdateMe::Get(), &w) << "a second request reuses the open window";

  // Resized to the largest size, the anchored controls follow the edges.
  w.resize(800, 400);
  QApplication::processEvents();
  // At 800 by 400 the notes end at x 107 + 673 = 780 and y 84 + 264 = 348, leaving 20 at the right
  // and 52 below for the buttons. The download button also ends at 780, while the later button
  // keeps its left edge at 107 and the icon does not move.
  EXPECT_EQ(w.find("txtDisplayReleaseNotes")->widget()->geometry(), QRect(107, 84, 673, 264));
  EXPECT_EQ(w.find("btnDownloadUpdate")->widget()->geometry(), QRect(635, 360, 145, 20));
  EXPECT_EQ(w.find("btnAskMeLater")->widget()->geometry(), QRect(107, 360, 135, 20));
  EXPECT_EQ(w.find("cnvsIconDisplay")->widget()->geometry(), QRect(24, 24, 64, 64));
}

TEST_F(UpdateWindow, NewerVersionOffersBothAddresses) {
  serve(rec("1.8.60", "small fix", "https://dl.example.org/60", "https://site.example.org/60") +
        rec("1.9.0", "big#+#change", "  https://dl.example.org/190  ", "https://site.example.org/190"));
  // Both records are newer than 1.8.59. The offer and the addresses come from 1.9.0, but the notes
  // begin with 1.8.60. The second record also shows that #+# becomes a line break and that blanks
  // around an address are dropped.
  wndwUpdateMe& w = check();
  EXPECT_EQ(text(w, "lblInfoBoldLine"), "A new version of Tevral WAV is available!");
  EXPECT_EQ(text(w, "lblInfoWithVersionNumbers"),
            "Tevral WAV 1.9.0 is now available - you have 1.8.59. Would you like to download it now?");
  EXPECT_EQ(text(w, "lblReleaseNotes"), "Release Notes:");
  const std::string notes = text(w, "txtDisplayReleaseNotes");
  EXPECT_EQ(notes.rfind("Tevral WAV 1.8.60\n", 0), 0u) << notes;
  EXPECT_NE(notes.find("big\nchange"), std::string::npos);
  const std::string tail = "\n\nProduct Website: https://site.example.org/190\nDownload URL: https://dl.example.org/190\n";
  // Without this check, a text shorter than tail would make the unsigned subtraction below wrap
  // around, and substr would throw.
  ASSERT_GE(notes.size(), tail.size());
  EXPECT_EQ(notes.substr(notes.size() - tail.size()), tail);
  EXPECT_TRUE(enabled(w, "btnDownloadUpdate"));
  EXPECT_EQ(w.find("btnDownloadUpdate")->toolTipText(), "Download https://dl.example.org/190");
  EXPECT_EQ(text(w, "btnAskMeLater"), "Ask Me Later");
  EXPECT_FALSE(w.find("ProgressWheel1")->shown());

  // Return presses the default button: the browser gets the address, the window closes.
  QPointer<wndwUpdateMe> alive(&w);
  QTest::keyClick(&w, Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://dl.example.org/190");
  // Either outcome counts as closed: the window has been deleted, which empties the QPointer, or
  // it still exists but is hidden.
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(UpdateWindow, UpToDateAndFailureTexts) {
  serve(rec("1.8.59", "", "https://dl.example.org/59", "https://site.example.org"));
  wndwUpdateMe& w = check();
  EXPECT_EQ(text(w, "lblInfoBoldLine"), "You are using the latest version 1.8.59.");
  EXPECT_EQ(text(w, "txtDisplayReleaseNotes"),
            "You are using the latest version 1.8.59.\nThanks for checking, but unfortunately there is no newer "
            "version yet.\nIf you encounter any problems with the current version, please send me an email with "
            "some details.");
  EXPECT_TRUE(enabled(w, "btnGotoProductWebsite"));
  EXPECT_FALSE(w.MyConnection.isOpen());

  // The same file with another status is a failure, and the reason is given.
  serve(rec("1.8.59", "", "https://dl.example.org/59", "https://site.example.org"), 404);
  check();
  EXPECT_EQ(text(w, "lblInfoBoldLine"), "There is currently no newer version or the service is not available.");
  const std::string body = text(w, "txtDisplayReleaseNotes");
  EXPECT_EQ(body.rfind("There is currently no newer version or the service is not available.\nYou need an active "
                       "internet connection for this to work.",
                       0),
            0u)
      << body;
  EXPECT_NE(body.find("404"), std::string::npos);

  // A certificate the program does not trust.
  w.MyConnection.options = {};
  // With its options emptied, this window's connection no longer has the test server's authority
  // among the accepted ones, so the same server is now refused.
  check();
  EXPECT_NE(text(w, "txtDisplayReleaseNotes").find("certificate"), std::string::npos);
  EXPECT_EQ(text(w, "btnAskMeLater"), "Close");

  // Escape closes the window under either caption.
  QPointer<wndwUpdateMe> alive(&w);
  QTest::keyClick(&w, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
  EXPECT_TRUE(opened.empty());
}

// The whole text of a label shows: on one line within its width, or wrapped
// within its height, in a size that can still be read.
void expectWholeTextShows(wndwUpdateMe& w, const char* name) {
  auto* l = dynamic_cast<QLabel*>(w.find(name)->widget());
  ASSERT_NE(l, nullptr) << name;
  SCOPED_TRACE(name + (": " + l->text().toStdString()));
  // pixelSize() is -1 for a font set in points, so this also requires the label's size to be set
  // in pixels.
  EXPECT_GE(l->font().pixelSize(), 8);
  if (l->wordWrap()) {
    // A wrapped label is measured by the height its text needs at the current width, a single line
    // by its advance against the width inside the margins.
    EXPECT_LE(l->heightForWidth(l->width()), l->height());
  } else {
    EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width());
  }
}

TEST_F(UpdateWindow, LongTextsShowWhole) {
  // Failure, at the window's default width.
  server.respond = [](const QByteArray&) { return HttpsTestServer::ok("", 503); };
  wndwUpdateMe& w = check();
  ASSERT_EQ(w.width(), 620);
  ASSERT_EQ(text(w, "lblInfoBoldLine"), "There is currently no newer version or the service is not available.");
  expectWholeTextShows(w, "lblInfoBoldLine");

  // Wider, the headline takes its design size again.
  w.resize(800, 400);
  QApplication::processEvents();
  expectWholeTextShows(w, "lblInfoBoldLine");
  EXPECT_EQ(w.find("lblInfoBoldLine")->widget()->font().pixelSize(), 14);
  // Going back to the narrow width shows that the fit is worked out again on every resize, not
  // only when the text is set.
  w.resize(620, 286);
  QApplication::processEvents();
  expectWholeTextShows(w, "lblInfoBoldLine");

  // A newer version with long version texts.
  serve(rec("100.200.300", "notes", "https://dl.example.org/x", "https://site.example.org"));
  check();
  ASSERT_EQ(text(w, "lblInfoBoldLine"), "A new version of Tevral WAV is available!");
  for (const char* name : {"lblInfoBoldLine", "lblInfoWithVersionNumbers", "lblReleaseNotes"})
    expectWholeTextShows(w, name);
}

TEST_F(UpdateWindow, AddressesThatAreNotHttpsAreNeverOpened) {
  serve(rec("2.0.0", "x", "file:///etc/passwd", "javascript:alert(1)"));
  wndwUpdateMe& w = check();
  EXPECT_EQ(text(w, "lblInfoBoldLine"), "A new version of Tevral WAV is available!");
  EXPECT_FALSE(enabled(w, "btnDownloadUpdate"));
  EXPECT_FALSE(enabled(w, "btnGotoProductWebsite"));
  EXPECT_EQ(text(w, "txtDisplayReleaseNotes").find("Download URL"), std::string::npos);
  // The handler is called directly because a disabled button cannot be pressed; the handler itself
  // must refuse the address too.
  w.btnDownloadUpdate_Pressed();
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateWindow, RefusedInputsChangeNothing) {
  wndwUpdateMe& w = wndwUpdateMe::Get();
  int requests = 0;
  server.respond = [&](const QByteArray&) {
    ++requests;
    return HttpsTestServer::ok("x");
  };
  // Each row spoils one argument and leaves the other two usable: an empty name, a version of only
  // a blank, and an address without a scheme.
  for (auto [n, v, a] : {std::tuple{"", "1.8.59", "https://a/b"}, {"Tevral WAV", " ", "https://a/b"},
                         {"Tevral WAV", "1.8.59", "nohost"}}) {
    w.Init(n, v, a);
    EXPECT_EQ(text(w, "lblInfoBoldLine"), "Please wait a moment.");
  }
  EXPECT_EQ(requests, 0);
}

// The check as the Tools menu starts it. The menu item returns at once and
// the program goes on while the server takes its time; a second request
// while the check waits starts nothing; closing the window ends the request
// at once, and so does closing it while the refusal of a file waits.
TEST_F(UpdateWindow, TheCheckRunsBesideTheProgramAndEndsWithItsWindow) {
  ResetWindow1ForTests();
  wavedit::ResetModuleForTests();
  auto main = std::make_unique<Window1>();
  std::vector<std::string> asked;
  main->questionHandler = [&](const Question& q) {
    asked.push_back(q.text);
    // The window is closed from inside its own message, so the check has to continue after the
    // answer with its window already closed.
    if (auto* u = wndwUpdateMe::Open()) u->close();
    return Answer::Ok;
  };
  InstallWindowServices(*main);
  MemoryStore store;
  store.values["versionfileurl"] = server.url().toStdString();
  App().store = &store;
  // The application state holds a plain pointer to the local store. The guard is declared after
  // the store and so is destroyed before it, which clears the pointer even when an ASSERT leaves
  // the test early.
  struct StoreGuard {
    ~StoreGuard() { App().store = nullptr; }
  } storeGuard;
  main->show();
  QAction* menuItem = main->menuItem("ToolsCheckforUpdates");
  ASSERT_TRUE(menuItem && menuItem->isEnabled());

  // A server that accepts the request and never answers.
  int requests = 0;
  server.respond = [&](const QByteArray&) {
    ++requests;
    return QByteArray();
  };
  // A check that waited inside the menu item would never return by itself:
  // the window is closed from inside such a wait, so the test goes on.
  bool insideTheMenuItem = false;
  // An interval of 0 fires on every pass of an event loop. The flag limits the closing to loops
  // that run inside trigger(), so the later waits in this test leave the window alone.
  QTimer unblock;
  unblock.setInterval(0);
  QObject::connect(&unblock, &QTimer::timeout, [&] {
    if (insideTheMenuItem && requests > 0)
      if (auto* u = wndwUpdateMe::Open()) u->close();
  });
  unblock.start();
  insideTheMenuItem = true;
  menuItem->trigger();
  insideTheMenuItem = false;
  wndwUpdateMe* u = wndwUpdateMe::Open();
  ASSERT_NE(u, nullptr) << "the menu item returned while the check waits";
  // The request reaches the server only while events are processed, so the count is waited for
  // before the state of the waiting check is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 20000));
  EXPECT_TRUE(u->checkRunning());
  EXPECT_TRUE(u->MyConnection.waiting());
  EXPECT_EQ(text(*u, "lblInfoBoldLine"), "Please wait a moment.");

  menuItem->trigger();
  EXPECT_EQ(wndwUpdateMe::Open(), u);
  EXPECT_EQ(u->MyConnection.requestsSent(), 1) << "no second request";
  EXPECT_TRUE(u->checkRunning());

  QPointer<wndwUpdateMe> alive(u);
  u->close();
  // Open() must already be null before the deferred delete is sent; the object itself goes only
  // with the next line.
  EXPECT_EQ(wndwUpdateMe::Open(), nullptr) << "closed at once";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(asked.empty()) << "the check ends quietly";
  EXPECT_TRUE(main->isVisible());

  // A version file the reader refuses; the window is closed while the
  // message is up.
  server.respond = [](const QByteArray&) { return HttpsTestServer::ok("\xE2\x82\xAC"); };
  menuItem->trigger();
  alive = wndwUpdateMe::Open();
  ASSERT_FALSE(alive.isNull());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 20000));
  EXPECT_EQ(asked.size(), 1u);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(wndwUpdateMe::Open(), nullptr);
  EXPECT_TRUE(alive.isNull());

  // The main window goes on, and the next check gets a window of its own.
  serve(rec("1.8.59", "", "https://dl.example.org/59", "https://site.example.org"));
  menuItem->trigger();
  wndwUpdateMe* w = wndwUpdateMe::Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->checkRunning(); }, 20000));
  EXPECT_EQ(text(*w, "lblInfoBoldLine"), "You are using the latest version 1.8.59.");
  EXPECT_TRUE(main->isVisible());

  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The main window goes first, while the store and the state it was built on still exist; only
  // then is that state reset for later tests.
  main.reset();
  ResetWindow1ForTests();
}

}  // namespace
}  // namespace tevral::gui
