#pragma once
// The "Rename / Root key" batch window: the WAV files of one folder with
// their root keys, a live preview of the names and keys that the options
// give, and the batch run that applies them on disk.
//
// Non-modal: the window is shown and returns at once, so the windows beside
// it stay usable. It exists once; dlgNewVennor::Get() creates it on first use
// and closing it ends it.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/batch/batch_rules.h"
#include "gui/controls/control_window.h"

namespace tevral::gui {

class dlgNewVennor : public QWidget, public ControlWindow {
 public:
  using ControlWindow::find;

  // The window, built on first use (centred over `over` when given, and its
  // Open event run).
  static dlgNewVennor& Get(QWidget* over = nullptr);
  // The window if it exists.
  static dlgNewVennor* Existing();

  // ---- the window's properties ----
  // The option buffer: the naming and root-key controls as the rules use them.
  batch::Options buffer;
  bool boolUpdateLaueftGerade = false;
  std::string strFirstFilename;
  std::string strFolderOfFiles;
  std::string strOriginalWindowTitle;
  std::string strGeoffneteDatei;
  int64_t welcheSampleSessionLogik = 0;
  std::string strSampleCDString;
  std::vector<std::string> array_listboxoldfiles;
  std::vector<int64_t> array_listboxoldrootkey;

  // ---- option buffer ----
  void fnc_HoleWerteAusDialog();
  void fnc_SchreibeWerteAusPufferInDialog();
  void fnc_UpdateEditFieldFallsNoetig(TextField& field, const std::string& text);

  // ---- lists ----
  void fnc_FuelleOldFileListe();
  void fnc_UpdateOldFileList();
  void fnc_UpdateNewFileList();
  bool fnc_GehoertDieseDateiDazu(const std::string& name) const;
  int64_t fnc_rerootkey(const std::string& name, int64_t oldKey, int64_t index);
  std::string fnc_rename(const std::string& name, int64_t oldKey, int64_t index);

  // ---- status, checks ----
  void fnc_StatusText(const std::string& text, int64_t index);
  void fnc_CurrentProgressStatus(int64_t index);
  static bool fnc_CheckIfRootKeyGueltig(int64_t key) { return batch::fnc_CheckIfRootKeyGueltig(key); }
  bool fnc_GibtEsProcessing() const;
  bool fnc_CheckObRenamingGewuenscht() const;
  bool fnc_testeobrenamemoeglich() const;

  // ---- sample session ----
  void fnc_TesteAufSessionDaten();
  bool fnc_TesteObAlleDateienSoSind(const std::string& prefix) const;

  // ---- working folder, open and close ----
  bool fnc_SetPathToFiles(const std::string& path);
  void fnc_StoreWindowTitle();
  void Event_Open();
  void Event_Close();

  // ---- the run ----
  void fnc_StarteAction();
  // True while the batch run works; Cancel then stops it between files.
  bool running() const { return running_; }

  // ---- handlers ----
  void fnc_EinenHochOderRunter(TextField& field, bool up);
  // The digit filter of the four count fields: true swallows the key.
  static bool DigitFilter(const KeyPress& key);
  void btn_Action_Action();
  void btn_Cancel_Action();
  void chkBoxOptimzeFileStructure_Action();
  void btnLinOrLogXFade_Action();
  void rdoRK_MouseDown();
  void txtSeparatorRK_TextChange();
  void edtSearchMask_TextChange();
  void PushButton1_Action();

  // The Sample CD window's OK: the key list confirmed there.
  void SampleCDConfirmed(const std::string& keyList);

  // Opens the Sample CD window on the key list with the expected count of
  // keys; installed by that window. Without it "Configure" does nothing.
  static std::function<void(dlgNewVennor&, const std::string& keys, int64_t expected)>& configureSampleCD();

  // What closing hands to the main window: whether the editor's file is to
  // be read again and from where. Installed by the main window; without it
  // closing only ends this window.
  struct CloseReport {
    bool listed = false;           // files were listed
    std::string folder;            // the working folder
    std::string editorFile;        // strGeoffneteDatei
    bool processing = false;       // fnc_GibtEsProcessing
  };
  static std::function<void(const CloseReport&)>& closeHook();

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  dlgNewVennor();
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void installHandlers();
  TextField& field(std::string_view name) const { return control<TextField>(name); }
  Listbox& list(std::string_view name) const { return control<Listbox>(name); }
  std::vector<std::string> column0(std::string_view listName) const;

  bool running_ = false;
  bool cancelRun_ = false;
  // Set while the marked-section field loses the focus.
  bool keepingMark_ = false;
};

// The entry sequence of the window's openers (the Tools menu item and the
// file list's button): target is the editor's file when one is open (its
// folder becomes the working folder, editorFile its name), else the file
// list's folder; an empty target opens the window without a folder. The
// window is shown and this returns at once; a new one opens centred over
// `from`, the window it was asked from.
void ShowBatchWindow(const std::string& target, const std::string& editorFile = {}, QWidget* from = nullptr);
// The batch window's part of it alone, for an opener that steps the main
// window aside itself: false when the target is gone.
bool OpenBatchWindowOn(const std::string& target, const std::string& editorFile = {}, QWidget* from = nullptr);

}  // namespace tevral::gui
