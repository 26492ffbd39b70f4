#pragma once
// The batch run: for every listed file, in row order, the new root key, the
// processing options (truncate at loop end, optimized chunk order, fade-in)
// and the new name, each applied to the file on disk.
//
// The processing options are the batch window's controls, read through the
// editor seam afresh for every row. Each step that fails adds a line to the
// error report and the run goes on; the report is shown in one message box
// at the end. A line names the reason where the step gives one, and with it
// a temporary file that could not be removed; such a file follows its WAV
// file through a rename, so a later run still finds it. Between files the
// run hands control to the event loop and asks whether the user cancelled,
// so a long run stays responsive and stops with every file whole, under its
// old or its new name.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Row r of the old-file list and of the result list: names and key texts.
struct RunRow {
  std::string oldName;
  std::string oldKeyText;
  std::string newName;
  std::string newKeyText;
};

struct RunHooks {
  // Shows a step: status text and the row index for the progress bar.
  std::function<void(std::string_view text, int64_t index)> status;
  std::function<void(int64_t maximum)> setMaximum;
  // Asked before each file; true stops the run there.
  std::function<bool()> cancelled;
  // Called after each file that was worked on.
  std::function<void()> pump;
};

struct RunResult {
  std::string report;    // one line per failed step, each ending in CR LF
  int64_t rowsDone = 0;  // rows passed (skipped ones included)
  bool cancelled = false;
};

// The key written into a file: refused (false, file unchanged) outside 0..127,
// for a missing, folder or locked item and for every failure of the write.
bool fnc_DiskOP_ChangeRootkey(const std::string& path, int64_t key, std::string* error = nullptr);

// Renames folder + oldName to folder + newName without replacing anything
// that exists. When oldName is the editor's file (*openedFile, letter case
// ignored), *openedFile follows the new name. *bothNames is set when the
// rename failed half-way and the file now has both names.
bool fnc_DiskOP_RenameFiles(const std::string& folder, const std::string& oldName, const std::string& newName,
                            std::string* openedFile = nullptr, bool* bothNames = nullptr);

// The run over rows (both lists, paired by index). folder ends in "/".
// Rows whose old name fails the search mask are skipped. Lists that are
// empty do nothing. Before the first row the run removes the temp files that
// an earlier, killed write left beside the folder's WAV files, and its report
// says how many.
RunResult fnc_StarteAction(const std::string& folder, const std::vector<RunRow>& rows, std::string_view mask,
                           const RunHooks& hooks, std::string* openedFile = nullptr);

}  // namespace batch
