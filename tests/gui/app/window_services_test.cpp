#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "core/document/window1_state.h"
#include "core/document/wavedit.h"
#include "gui/app/window_services.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/batch/samplecd_window.h"
#include "gui/controls/control_window.h"
#include "gui/mainwindow/window1.h"
#include "gui/prefs/wndw_prefs.h"
#include "gui/update/wndw_update_me.h"
#include "eventually.h"
#include "keyboard.h"
#include "memory_store.h"

namespace tevral::gui {
namespace {

TEST(WindowServices, EveryMenuItemOfAnotherWindowReachesIt) {
  tevral::ResetWindow1ForTests();
  wavedit::ResetModuleForTests();
  auto w = std::make_unique<Window1>();
  w->questionHandler = [](const tevral::Question&) { return tevral::Answer::Cancel; };
  for (const char* item : {"ToolsShowfileheaderforcurrentfile", "ToolsRenameRootkey", "ToolsPreferencessettings",
                           "ToolsCheckforUpdates"})
    EXPECT_FALSE(w->menuItem(item)->isEnabled()) << item << " before the windows are known";

  InstallWindowServices(*w);
  for (const char* item : {"ToolsShowfileheaderforcurrentfile", "ToolsRenameRootkey", "ToolsPreferencessettings",
                           "ToolsCheckforUpdates"})
    EXPECT_TRUE(w->menuItem(item)->isEnabled()) << item;
  const auto& s = w->services;
  EXPECT_TRUE(s.LoadNextFile && s.LoadPrevFile && s.setCurrentlyselected && s.fileListFolder && s.fileListRows &&
              s.showFolder && s.loadFile && s.fileList && s.autoRefresh && s.setAutoRefresh && s.RefreshList);

  // Rename / Root key with nothing listed opens the batch window as it is.
  ASSERT_EQ(openWindow("dlgNewVennor"), nullptr);
  w->menuItem("ToolsRenameRootkey")->trigger();
  QCoreApplication::processEvents();
  EXPECT_NE(openWindow("dlgNewVennor"), nullptr);
  w.reset();
  tevral::ResetWindow1ForTests();
}

// The program's main window with its services and no batch window open; its
// questions are answered with Cancel.
Window1& mainWindowWithServices() {
  tevral::ResetWindow1ForTests();
  wavedit::ResetModuleForTests();
  Window1& w = MainWindow();
  w.questionHandler = [](const tevral::Question&) { return tevral::Answer::Cancel; };
  InstallWindowServices(w);
  if (auto* open = dlgNewVennor::Existing()) {
    open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return w;
}

// Ctrl+Alt+R opens the batch window centred over the main window, and
// Escape closes it; after each trip the main window stands where it stood,
// with its position the program's, so a window manager does not place it anew.
TEST(WindowServices, TheBatchWindowOpensOverTheMainWindowAndLeavesItInPlace) {
  Window1& w = mainWindowWithServices();
  w.show();
  w.move(433, 120);
  // Where a window manager put it: a position that is not the program's.
  w.setAttribute(Qt::WA_Moved, false);
  auto activate = [](QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  };
  ASSERT_TRUE(activate(w));
  const QPoint at = w.pos();
  for (int trip = 0; trip < 3; ++trip) {
    SCOPED_TRACE(trip);
    const QRect mainFrame = w.frameGeometry();
    test::Keyboard::stroke(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return dlgNewVennor::Existing() && dlgNewVennor::Existing()->isVisible(); },
                                10000));
    dlgNewVennor& batch = *dlgNewVennor::Existing();
    EXPECT_FALSE(w.isVisible());
    EXPECT_LE((batch.frameGeometry().center() - mainFrame.center()).manhattanLength(), 2);
    ASSERT_TRUE(activate(batch));
    test::Keyboard::stroke(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !dlgNewVennor::Existing(); }, 10000));
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), at);
    EXPECT_TRUE(w.testAttribute(Qt::WA_Moved));
    ASSERT_TRUE(activate(w));
  }
  w.hide();
}

// The file list docked at the bottom of the screen: the batch window opened
// from it with its "Rename / Root key" button, and the Sample CD window
// opened from that with Configure, are centred as far as the screen lets
// them and lie wholly on it, OK and Cancel within reach.
TEST(WindowServices, WindowsOpenedFromTheDockedFileListStayOnTheScreen) {
  Window1& w = mainWindowWithServices();
  w.resize(734, 457);
  w.move(433, 120);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.setValue("DisclosureTriangle1", true);
  w.DisclosureTriangle1_Action();
  QWidget& list = *w.services.fileList();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QRect area = list.screen()->availableGeometry();
  ASSERT_EQ(area.size(), QSize(1600, 1000));
  // Centred on the list, the batch window would reach below the screen.
  ASSERT_GT(list.frameGeometry().center().y() + 548 / 2, area.bottom());

  list.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  auto* rename = list.findChild<QWidget*>("btnRootkeyRegister");
  ASSERT_NE(rename, nullptr);
  QTest::mouseClick(rename, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return dlgNewVennor::Existing() && dlgNewVennor::Existing()->isVisible(); }, 10000));
  dlgNewVennor& batch = *dlgNewVennor::Existing();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&batch));
  EXPECT_TRUE(area.contains(batch.frameGeometry())) << batch.frameGeometry().bottom();
  EXPECT_EQ(batch.frameGeometry().bottom(), area.bottom());
  // Across it stays centred on the list.
  EXPECT_LE(std::abs(batch.frameGeometry().center().x() - list.frameGeometry().center().x()), 1);

  QTest::mouseClick(batch.control<PushButton>("PushButton1").widget(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return dlgSampleCD::Open() && dlgSampleCD::Open()->isVisible(); }, 10000));
  dlgSampleCD& cd = *dlgSampleCD::Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cd));
  EXPECT_TRUE(area.contains(cd.frameGeometry())) << cd.frameGeometry().bottom();

  cd.close();
  batch.close();
  ASSERT_TRUE(QTest::qWaitFor([] { return !dlgNewVennor::Existing() && !dlgSampleCD::Open(); }, 10000));
  w.setValue("DisclosureTriangle1", false);
  w.DisclosureTriangle1_Action();
  w.hide();
}

// A window opened over `over` lies wholly inside the screen's available
// area, centred over `over` as far as that area lets it.
void expectCentredAsFarAsTheScreenLets(const QRect& opened, const QRect& over, const QRect& area) {
  EXPECT_TRUE(area.contains(opened)) << "frame " << opened.left() << "," << opened.top() << " to " << opened.right()
                                     << "," << opened.bottom();
  const QPoint want(std::clamp(over.center().x(), area.left() + opened.width() / 2, area.right() - opened.width() / 2),
                    std::clamp(over.center().y(), area.top() + opened.height() / 2, area.bottom() - opened.height() / 2));
  EXPECT_LE((opened.center() - want).manhattanLength(), 4)
      << "centre " << opened.center().x() << "," << opened.center().y() << ", wanted " << want.x() << "," << want.y();
}

// Preferences, taller than the main window, and the Software Update window,
// each opened from the main window's Tools menu: with the main window in the
// middle of the screen they are centred over it; with the main window
// hanging past the screen's lower right corner they stay wholly on the
// screen, their buttons within reach.
TEST(WindowServices, PreferencesAndUpdateWindowOpenOverTheMainWindowOnTheScreen) {
  Window1& w = mainWindowWithServices();
  test::MemoryStore store;
  // Nothing listens there: the check never reaches a server.
  store.values["versionfileurl"] = "https://127.0.0.1:9/versions.txt";
  tevral::App().store = &store;
  struct StoreGuard {
    ~StoreGuard() { tevral::App().store = nullptr; }
  } storeGuard;
  w.resize(734, 457);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect area = w.screen()->availableGeometry();

  const struct {
    const char* where;
    QPoint at;
  } places[] = {
      {"in the middle", QPoint(433, 120)},
      {"low at the right, past the corner", area.bottomRight() - QPoint(734 - 250, 457 - 150)},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    w.move(place.at);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QRect mainFrame = w.frameGeometry();

    // Preferences is modal: it is looked at, and cancelled, from inside.
    QRect prefs;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
      wndwPrefs* p = wndwPrefs::Open();
      if (!p || !p->isVisible()) return;
      look.stop();
      prefs = p->frameGeometry();
      QTest::mouseClick(p->control<PushButton>("btnOK1").widget(), Qt::LeftButton);
    });
    look.start();
    w.menuItem("ToolsPreferencessettings")->trigger();
    look.stop();
    ASSERT_TRUE(prefs.isValid()) << "Preferences never opened";
    ASSERT_EVENTUALLY(!wndwPrefs::Open(), 10000);
    expectCentredAsFarAsTheScreenLets(prefs, mainFrame, area);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.menuItem("ToolsCheckforUpdates")->trigger();
    wndwUpdateMe* update = wndwUpdateMe::Open();
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(update));
    expectCentredAsFarAsTheScreenLets(update->frameGeometry(), mainFrame, area);
    update->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(wndwUpdateMe::Open(), nullptr);
  }
  w.hide();
}

}  // namespace
}  // namespace tevral::gui
