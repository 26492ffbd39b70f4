#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>

#include "core/document/window1_state.h"
#include "core/document/wavedit.h"
#include "gui/app/window_services.h"
#include "gui/controls/control_window.h"
#include "gui/mainwindow/window1.h"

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

}  // namespace
}  // namespace tevral::gui
