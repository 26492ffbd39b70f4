#pragma once
// The file list window: the WAV files of one folder with their loop state,
// root key and size, docked under the main window. Keys typed in the list act
// on the selected file or go to the main window's key commands.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/controls/control_row.h"
#include "gui/controls/control_window.h"
#include "gui/controls/keys.h"

namespace tevral::gui {

class Window1;

// What the file list needs of the desktop, replaceable in tests.
struct FileListPlatform {
  // Moves the file to the desktop trash; false, with *why saying why, when
  // it stayed where it was.
  std::function<bool(const QString& path, QString* why)> moveToTrash;
  // The executable of a sibling application, from its setting; none when it
  // is not configured or not an executable file.
  std::function<std::optional<QString>(std::string_view setting)> findSibling;
  // Starts program with the one argument, never through a shell.
  std::function<bool(const QString& program, const QString& argument)> launch;
  // Shows a folder in the desktop's file manager.
  std::function<void(const QString& folder)> openFolder;
  // Ends the program through the main window's close (save prompt, settings).
  std::function<void()> quit;
};

class dlgFileList : public QWidget, public ControlWindow {
 public:
  using ControlWindow::find;  // QWidget has a find(WId) of its own
  explicit dlgFileList(Window1& main);
  ~dlgFileList() override;

  // ---- properties ----
  std::optional<std::string> pathtofiles;  // the listed folder
  int64_t currentlyselected = 0;           // row of the loaded file as last found
  int64_t intGeloopteFiles = 0;
  int64_t intNichtGeloopteFiles = 0;
  bool esspieltwas = false;                // a file was started from the list

  // ---- controls ----
  Listbox& ListBox1() const { return control<Listbox>("ListBox1"); }
  PushButton& AboutBtn() const { return control<PushButton>("AboutBtn"); }
  Separator& Separator1() const { return control<Separator>("Separator1"); }
  Label& StaticText1() const { return control<Label>("StaticText1"); }
  PushButton& PushButton1() const { return control<PushButton>("PushButton1"); }
  PushButton& PushButton2() const { return control<PushButton>("PushButton2"); }
  CheckBox& chekboxAutoPlay() const { return control<CheckBox>("chekboxAutoPlay"); }
  CheckBox& chkAutoRefresh() const { return control<CheckBox>("chkAutoRefresh"); }
  PushButton& toQuenby() const { return control<PushButton>("toQuenby"); }
  ProgressBar& FilesGelooptStatusBar() const { return control<ProgressBar>("FilesGelooptStatusBar"); }
  PushButton& btnInfoDlgFileList() const { return control<PushButton>("btnInfoDlgFileList"); }
  PushButton& btnRootkeyRegister() const { return control<PushButton>("btnRootkeyRegister"); }
  PushButton& toMarlith() const { return control<PushButton>("toMarlith"); }

  // ---- list contents ----
  int rowCount() const;
  std::string cellText(int row, int column) const;
  bool cellBold(int row) const;
  bool cellItalic(int row) const;
  // First-column text of the selected row; "" without a selection.
  std::string selectedText() const;

  // ---- scanning and actions ----
  void RefreshList();
  void leglosliesein(const std::string& file);
  void LoadNextFile();
  void LoadPrevFile();
  void PlayTheFile(const std::string& path);
  void StopTheFile();
  void ShowFileInfo();
  void ShowFileInFinder(const std::string& path);
  bool ShowDetailFileInfo(const std::string& path, bool quiet);
  // A moved file goes to the trash after the question; false when it did not.
  bool moveSelectedToTrash(const std::string& path);
  // Return or a double-click on a row: loads that file into the main window.
  void openRow(const std::string& path);

  // ---- control handlers ----
  bool ListBox1_KeyDown(const KeyPress& key);
  void ListBox1_DoubleClick(bool shift);
  void ListBox1_Change();
  void AboutBtn_Action();
  void PushButton1_Action();
  void PushButton2_Action();
  void btnInfoDlgFileList_Action();
  void btnRootkeyRegister_Action();
  void toQuenby_Action();
  void toMarlith_Action();
  void chekboxAutoPlay_Action() {}
  void chkAutoRefresh_Action();

  // ---- window events ----
  void Event_DropObject(const std::vector<std::string>& paths);
  bool Event_KeyDown(const KeyPress& key);
  // True refuses the close.
  bool Event_CancelClose(bool appQuitting);

  // Shows the two send-to buttons when their applications are found (the
  // same lookup as the main window's start-up).
  void showSiblingButtons();

  FileListPlatform platform;
  // The batch window, reached through this until it exists; false when it
  // could not open on the folder.
  std::function<bool(const std::string& folder, const std::string& openedFile)> showBatch;

  Window1& mainWindow() const { return main_; }

  // Design rows of the window's controls, in creation (and tab) order.
  static std::span<const ControlRow> rows();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void CreateControls();
  void registerHandlers();
  std::string folderPath() const;
  std::string rowPath(const std::string& rowText) const;
  void handOff(std::string_view setting, bool folderOnly);
  void setTimer2(bool on);

  Window1& main_;
  bool scanning_ = false;
  bool rescanAsked_ = false;
};

// The one file list window of the main window, once installed.
dlgFileList& FileList();
// Whether the file list exists (installed and not yet destroyed).
bool HasFileList();

// Creates the file list for the main window and connects everything the
// main window and the engine ask of it. Called once at start-up.
dlgFileList& InstallFileList(Window1& main);

}  // namespace tevral::gui
