/*
 * Applies the listed changes to the files on disk, one row at a time. A row passes through up to
 * five steps in a fixed order: root key, truncation, chunk order, fade-in and rename. The rename
 * comes last because the other steps reach the file by its old name. The step helper turns
 * standard exceptions into a failed result, so a bad file adds to the report while the loop goes
 * on.
 */
#include "core/batch/batch_run.h"

#include <sys/stat.h>

#include <exception>

#include "core/app/settings.h"
#include "core/batch/batch_rules.h"
#include "core/batch/inplace_ops.h"
#include "core/document/val.h"
#include "core/editor.h"
#include "core/riff/safe_file.h"

namespace batch {

namespace {

// Control names by which the run asks the editor for the window's current values.
constexpr std::string_view kTruncate = "dlgNewVennor.chkTruncateAtLoopEnd";
constexpr std::string_view kOptimize = "dlgNewVennor.chkBoxOptimzeFileStructure";
constexpr std::string_view kFadeIn = "dlgNewVennor.chkBoxFadeIn";
constexpr std::string_view kFadeInSamples = "dlgNewVennor.txtFadeInSamples";
constexpr std::string_view kSquared = "dlgNewVennor.btnLinOrLogXFade";

// stat follows symbolic links, so a link to a regular file passes. A missing item fails at the
// first test, before the lock is asked for.
bool isWritableFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !riff::isLocked(path);
}

// One step of a row: a failure or an escaping error costs this step only.
// f gets a string for the reason of a failure.
template <class F>
bool step(F&& f, std::string& why) {
  // Cleared first, so that a failure without a reason does not show the reason of an earlier step.
  why.clear();
  try {
    return f(&why);
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

// A report line: the step and, when known, why it failed.
std::string reportLine(const std::string& what, const std::string& why) {
  return why.empty() ? what + "\r\n" : what + ": " + why + "\r\n";
}

}  // namespace

bool fnc_DiskOP_ChangeRootkey(const std::string& path, int64_t key, std::string* error) {
  if (!fnc_CheckIfRootKeyGueltig(key) || path.empty()) return false;
  if (!isWritableFile(path)) return false;
  return diskop::WriteRootKeyToFile(path, key, error);
}

bool fnc_DiskOP_RenameFiles(const std::string& folder, const std::string& oldName, const std::string& newName,
                            std::string* openedFile, bool* bothNames) {
  if (bothNames) *bothNames = false;
  // Both names are appended to folder as plain text, so a "/" in either could point outside it.
  if (oldName.empty() || !IsUsableFileName(newName) || !IsUsableFileName(oldName)) return false;
  if (!riff::RenameNoReplace(folder + oldName, folder + newName, nullptr, bothNames)) return false;
  // Updated only after the rename has succeeded, so a failed one leaves the editor's file name as
  // it was.
  if (openedFile && EqualFolded(oldName, *openedFile)) *openedFile = newName;
  return true;
}

RunResult fnc_StarteAction(const std::string& folder, const std::vector<RunRow>& rows, std::string_view mask,
                           const RunHooks& hooks, std::string* openedFile) {
  RunResult res;
  const auto n = int64_t(rows.size());
  // Set before the empty check, so a run without rows also resets the maximum, to 0.
  if (hooks.setMaximum) hooks.setMaximum(n);
  if (n < 1) return res;
  tevral::Editor& ed = tevral::editor();
  // A write that was killed left its temp file, as large as the WAV, beside it.
  const riff::StaleTemps stale = riff::RemoveStaleTemps(folder);
  auto files = [](int count) { return std::to_string(count) + (count == 1 ? " temporary file" : " temporary files"); };
  if (stale.removed > 0)
    res.report += "Removed " + files(stale.removed) + " left behind by an interrupted run\r\n";
  if (stale.failed > 0)
    res.report += "Could not remove " + files(stale.failed) + " left behind by an interrupted run\r\n";
  auto status = [&](std::string_view word, const std::string& name, int64_t r) {
    if (hooks.status) hooks.status(std::string(word) + name, r);
  };

  for (int64_t r = 0; r < n; ++r) {
    // Asked before the row is touched, so a cancel leaves no file half processed. The break still
    // leads to the report below.
    if (hooks.cancelled && hooks.cancelled()) {
      res.cancelled = true;
      break;
    }
    const RunRow& row = rows[size_t(r)];
    // Counted before the mask test, so rows that the mask skips are included.
    res.rowsDone = r + 1;
    if (!fnc_GehoertDieseDateiDazu(mask, row.oldName)) continue;
    const std::string path = folder + row.oldName;

    std::string why;
    bool failed = false;  // a step of this row failed: it may have left a temp file
    // Reads why by reference, so it must be called before the next step clears that text.
    auto fail = [&](const std::string& what) {
      failed = true;
      res.report += reportLine(what, why);
    };
    const std::string newKey = tevral::Trim(row.newKeyText);
    // An empty key text means no new key and leaves the file's own key alone. Otherwise the whole
    // texts are compared, and NumberOf then takes the leading number: "60 (C4)" writes 60.
    if (!newKey.empty() && !EqualFolded(row.oldKeyText, row.newKeyText)) {
      status("Root key ", row.oldName, r);
      const int64_t key = NumberOf(newKey);
      if (!step([&](std::string* e) { return fnc_DiskOP_ChangeRootkey(path, key, e); }, why))
        fail("Error writing root key to file  " + row.oldName);
    }
    if (ed.value(kTruncate)) {
      status("Truncate ", row.oldName, r);
      if (!step([&](std::string* e) { return diskop::fnc_DiskOP_TruncateTool(path, e); }, why))
        fail("Error truncating the loop end in file " + row.oldName);
    }
    if (ed.value(kOptimize)) {
      status("Optimize header ", row.oldName, r);
      const bool smplFirst = tevral::App().boolSchreibeSMPLBeforeDATA;
      if (!step([&](std::string* e) { return diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(path, smplFirst, e); },
                why))
        fail("Error optimize file structure in file " + row.oldName);
    }
    if (ed.value(kFadeIn)) {
      // An empty field or one without a number reads as 0, and the fade is then skipped without a
      // report line.
      const int64_t frames = NumberOf(ed.text(kFadeInSamples));
      if (frames >= 1) {
        status("Fade in ", row.oldName, r);
        const bool squared = ed.value(kSquared);
        if (!step([&](std::string* e) { return diskop::fnc_DiskOP_FadeTool(path, frames, 0, squared, e); }, why))
          fail("Error writing a fade in to file " + row.oldName);
      }
    }
    if (IsChangedRow(row.oldName, row.newName)) {
      status("Rename ", row.oldName, r);
      // A temp file that a step above could not remove is tried once more;
      // one that stays goes with its file, so that a later run still finds
      // it beside the file.
      const riff::StaleTemps own = failed ? riff::RemoveStaleTemps(folder, row.oldName) : riff::StaleTemps{};
      // Tells the two kinds of failure apart: the file kept its old name, or it now exists under
      // both.
      bool bothNames = false;
      if (!step([&](std::string*) { return fnc_DiskOP_RenameFiles(folder, row.oldName, row.newName, openedFile,
                                                                  &bothNames); },
                why)) {
        res.report += bothNames ? "Rename  " + row.oldName + "  in  " + row.newName +
                                      "  is incomplete: the file now exists under both names!\r\n"
                                : "Rename  " + row.oldName + "  in  " + row.newName + "  has failed!\r\n";
      } else {
        // Runs only after a successful rename; otherwise the temp files stay beside the file under
        // its old name. The list is empty when no earlier step of the row failed.
        for (const std::string& temp : own.left) {
          const std::string moved = riff::TempNameFor(temp, row.newName);
          res.report += riff::RenameNoReplace(folder + temp, folder + moved)
                            ? "The temporary file " + folder + temp + " is now " + folder + moved + "\r\n"
                            : "The temporary file " + folder + temp + " could not be removed\r\n";
        }
      }
    }
    // Lets the event loop run, so that a cancel made meanwhile is seen at the top of the next
    // pass. Rows skipped by the mask do not get here.
    if (hooks.pump) hooks.pump();
  }
  // The report also holds the lines about removed temp files, so the box can appear when every
  // step succeeded.
  if (!res.report.empty()) ed.ask(tevral::Question::message(res.report));
  return res;
}

}  // namespace batch
