#include "gui/app/window_services.h"

#include <QApplication>
#include <QDir>

#include "gui/batch/dlg_new_vennor.h"
#include "gui/batch/samplecd_window.h"
#include "gui/filelist/file_list_window.h"
#include "gui/mainwindow/window1.h"
#include "gui/prefs/wndw_prefs.h"
#include "gui/update/wndw_update_me.h"

namespace tevral::gui {
namespace {

// The batch window works on a file's folder with that file as the editor's,
// or on a folder alone.
std::string batchTarget(const std::string& folder, const std::string& openedFile) {
  if (folder.empty() || openedFile.empty()) return folder;
  return QDir(QString::fromStdString(folder)).filePath(QString::fromStdString(openedFile)).toStdString();
}

}  // namespace

void InstallWindowServices(Window1& w) {
  dlgFileList& list = InstallFileList(w);
  auto& s = w.services;
  s.LoadNextFile = [&list] { list.LoadNextFile(); };
  s.LoadPrevFile = [&list] { list.LoadPrevFile(); };
  s.setCurrentlyselected = [&list](int64_t row) { list.currentlyselected = row; };
  s.fileListFolder = [&list] { return list.pathtofiles; };
  s.fileListRows = [&list] { return int64_t(list.ListBox1().ListCount()); };
  s.showHeaderListing = [&list](const std::string& path) { return list.ShowDetailFileInfo(path, false); };
  // The menu item and the file list's button step the main window aside
  // themselves, once the batch window is open. Either is used in the active
  // window, over which the batch window opens.
  s.showBatch = [](const std::string& folder, const std::string& openedFile) {
    return OpenBatchWindowOn(batchTarget(folder, openedFile), openedFile, QApplication::activeWindow());
  };
  list.showBatch = s.showBatch;
  s.showPrefs = [&w] { ShowPreferences(&w); };
  s.checkForUpdate = [](const std::string& product, const std::string& version, const std::string& address) {
    CheckForUpdates(product, version, address);
  };

  // The Sample CD window and the batch window reach each other only while
  // both are open.
  dlgNewVennor::configureSampleCD() = [](dlgNewVennor& batch, const std::string& keys, int64_t expected) {
    dlgSampleCD& cd = dlgSampleCD::Get(&batch);
    cd.setKeyText(keys);
    cd.SetMaxFiles(expected);
    cd.PruefeBeschrifte();
  };
  auto& link = sampleCdBatchLink();
  link.setSampleCDString = [](const std::string& keys) {
    if (openWindow("dlgNewVennor")) dlgNewVennor::Get().strSampleCDString = keys;
  };
  link.fnc_UpdateNewFileList = [] {
    if (openWindow("dlgNewVennor")) dlgNewVennor::Get().fnc_UpdateNewFileList();
  };
  w.updateMenuItems();
}

}  // namespace tevral::gui
