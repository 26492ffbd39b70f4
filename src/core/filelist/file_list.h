#pragma once
// What the file list shows of a folder, worked out without a window: one row
// per WAV file with a data chunk (name, loop state, root key, size), the
// counts and texts under the list, and the row arithmetic of next / previous
// file. The window (dlgFileList) puts these on screen and acts on them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace filelist {

// Appended to the name of a write-protected file in the list.
inline constexpr std::string_view kReadOnlySuffix = " - read only!";

// The text without a trailing read-only suffix (any letter case), then
// trimmed; any other text unchanged, not trimmed.
std::string KorrigiereName(std::string_view text);

// A byte count as the list shows it: "2047 Bytes", "2.00 kBytes", "3.00 MBytes".
std::string DisplayFileSize(int64_t bytes);

// The folder's path with exactly one "/" at its end ("/" stays "/").
std::string FolderPath(std::string_view folder);

// "61 (C#4)" for a unity note of 0 or more; "" below 0. The note name is the
// one the note-name module gives, in capitals ("" above 127).
std::string RootKeyText(int64_t unityNote);

struct Row {
  std::string name;      // the file's name as the folder gives it
  std::string file;      // the "File" cell: the name, plus the suffix when locked
  std::string loop;      // "Active", "Deactive" or "No"
  std::string rootKey;   // "Root Key" cell
  std::string size;      // "Size" cell
  bool locked = false;   // write-protected: the cell is italic, the row red
  bool looped = false;   // counted among the looped files
  int64_t bytes = 0;
};

struct Scan {
  std::vector<Row> rows;     // in the folder's own order
  int64_t looped = 0;        // intGeloopteFiles
  int64_t notLooped = 0;     // intNichtGeloopteFiles
  int64_t totalBytes = 0;
  int64_t entries = 0;       // entries of the folder, subfolders and other files included
};

// Reads the summary (readBoth, through its cache when that is on) of every
// entry of folder. progress(done, total) runs after each entry; it may pump
// events. A folder that cannot be read has no entries.
Scan ScanFolder(const std::string& folder,
                const std::function<void(int64_t done, int64_t total)>& progress = {});

// True when the row text (suffix allowed) in the folder names the file at
// loadedPath. Paths are compared exactly, after removing "." and ".." steps
// and doubled slashes: two names that differ only in letter case are two files.
bool IsLoadedFile(std::string_view folder, std::string_view rowText, std::string_view loadedPath);

// Index of the last row naming the loaded file, or -1.
int64_t FindLoadedRow(const std::vector<std::string>& rowTexts, std::string_view folder,
                      std::string_view loadedPath);

// Row to load for next (forward) or previous: one step from current, held at
// the ends, a current beyond the list clamped into it. -1 for an empty list.
int64_t StepRow(int64_t current, int64_t rowCount, bool forward);

// "12 files; 3.40 MBytes".
std::string StatusText(int64_t rowCount, int64_t totalBytes);
// "File List (p/n)", p counted from 1; loadedRow -1 shows position 1.
std::string TitleText(int64_t loadedRow, int64_t rowCount);

}  // namespace filelist
