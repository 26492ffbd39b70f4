#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QTest>

#include "core/document/window1_state.h"
#include "core/document/wavedit.h"
#include "gui/app/window_services.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/batch/samplecd_window.h"
#include "gui/controls/control_window.h"
#include "gui/mainwindow/window1.h"
#include "keyboard.h"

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

}  // namespace
}  // namespace tevral::gui
