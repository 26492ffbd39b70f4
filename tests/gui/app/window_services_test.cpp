#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "core/document/window1_state.h"
#include "core/document/wavedit.h"
#include "gui/app/window_services.h"
#include "gui/batch/dlg_new_vennor.h"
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

// Ctrl+Alt+R opens the batch window centred over the main window, and
// Escape closes it; after each trip the main window stands where it stood,
// with its position the program's, so a window manager does not place it anew.
TEST(WindowServices, TheBatchWindowOpensOverTheMainWindowAndLeavesItInPlace) {
  tevral::ResetWindow1ForTests();
  wavedit::ResetModuleForTests();
  Window1& w = MainWindow();
  w.questionHandler = [](const tevral::Question&) { return tevral::Answer::Cancel; };
  InstallWindowServices(w);
  if (auto* open = dlgNewVennor::Existing()) {
    open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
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

}  // namespace
}  // namespace tevral::gui
