#pragma once
// Save, Save As and the save prompt of the main window, as engine functions.
// They talk to the user only through the editor seam (message boxes through
// Editor::ask, texts through StatusZeile); what only the window can do (the
// wait window, the previews, the file dialog, the file list) comes through
// hooks that the window installs. An empty hook falls back to what an engine
// without a window needs.

#include <functional>
#include <optional>
#include <string>

#include "core/document/writer.h"

namespace Window1 {

struct SaveHooks {
  // Window1.wndwShowWaitDialog(showCancel) / wndwCloseWaitDialog.
  std::function<void(bool)> wndwShowWaitDialog;
  std::function<void()> wndwCloseWaitDialog;
  // wavedit.CheckEditFieldParameters; default: the range check of the seven
  // instrument and root-key fields done here.
  std::function<void()> CheckEditFieldParameters;
  // Window1.alleseinrechnen: fade-in and crossfade blocks made current.
  // Default: wavedit::fadein_linearfade() and wavedit::crossfade().
  std::function<void()> alleseinrechnen;
  // dlgFileList.chkAutoRefresh and dlgFileList.RefreshList.
  std::function<bool()> autoRefresh;
  std::function<void()> RefreshList;
  // The save dialog: filter text and proposed name in, the chosen native
  // path out, nothing when cancelled. Without it Save As writes nothing.
  std::function<std::optional<std::string>(const std::string& filter, const std::string& name)>
      chooseSaveFile;
};
SaveHooks& saveHooks();
void ResetSaveHooksForTests();

// Texts the save shows.
inline constexpr const char* kClippingQuestion = "Do you really want to save your clipped audio to disk?!";
inline constexpr const char* kClippingExplanation =
    "There is no way to get it back, you will overwrite your original file... Please reload your "
    "file from disk or choose a different crossfade type!";
inline constexpr const char* kClippingDontSave = "Don't save";
inline constexpr const char* kClippingSave = "Yes, I really want to save my file...";
inline constexpr const char* kSaveBeforeClose = "Save File before Close?";
inline constexpr const char* kSaveBeforeCloseTitle = "Save File?";

// True while a document with audio is loaded: an empty sample block counts
// as no document.
bool HasDocument();

// Gathers the save's inputs from the loop model, the controls and the
// settings (after the field checks have run).
wavedit::SaveInput CollectSaveInput();

// Writes the document to path. The clipping question (when clipping
// occurred) is a YesNoCancel question: Yes is "Yes, I really want to save
// my file...", No is "Don't save". True only when the file was written;
// every refusal and failure is told to the user and leaves a former file
// at path unchanged. The path is a copy: the save pumps events, and the
// file written is the one named when the save was asked for.
bool SaveFile(std::string path);

// Save: writes to the file the document was loaded from and clears
// Window1.wasveraendert only when that succeeded.
bool SpeicheFile();

// Save As: asks for a path and writes a copy there; the document stays tied
// to its own file and keeps its modified flag. True when a file was written.
bool ExportFile();

// The save prompt before an operation that discards the document: asks
// "Save File before Close?" (YesNo) while a modified document is loaded and
// saves on Yes. Returns true when the document is now saved or the user
// chose to discard it; false when Yes was answered and the save failed, so
// the document is still modified.
bool ueberpruefeobsave();

}  // namespace Window1
