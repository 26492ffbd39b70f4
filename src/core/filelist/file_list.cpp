/*
 * Builds the rows and texts of a file list from the audio files in one folder. ScanFolder reads
 * each file through the shared readBoth state, formats what it finds and adds up the totals. Row
 * names may carry the read-only suffix, so IsLoadedFile strips it with KorrigiereName before
 * comparing paths. The remaining functions step the selection and word the status and title lines.
 */
#include "core/filelist/file_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/app/settings.h"
#include "core/filelist/read_both.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/safe_file.h"

namespace filelist {

namespace fs = std::filesystem;
using tevral::settings_detail::trim;

// The suffix is matched without regard to case; a text lacking it comes back untouched, not even
// trimmed.
std::string KorrigiereName(std::string_view text) {
  const size_t n = kReadOnlySuffix.size();
  if (text.size() < n) return std::string(text);
  const std::string_view tail = text.substr(text.size() - n);
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) !=
        std::tolower(static_cast<unsigned char>(kReadOnlySuffix[i])))
      return std::string(text);
  return trim(text.substr(0, text.size() - n));
}

namespace {

// The "#.00" pattern: no grouping, two decimals, the point as separator
// whatever the locale says.
std::string twoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  for (char* p = buf; *p; ++p)
    if (*p == ',') *p = '.';
  return buf;
}

}  // namespace

std::string DisplayFileSize(int64_t bytes) {
  const double b = double(bytes);
  // Units change at twice their size, so 2047 stays "2047 Bytes" while 2048 becomes "2.00 kBytes".
  if (bytes >= 2097152) return twoDecimals(b / 1024 / 1024) + " MBytes";
  if (bytes >= 2048) return twoDecimals(b / 1024) + " kBytes";
  return std::to_string(bytes) + " Bytes";
}

std::string FolderPath(std::string_view folder) {
  std::string p(folder);
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

std::string RootKeyText(int64_t unityNote) {
  if (unityNote < 0) return {};
  std::string name = RootkeyNameConv::NoteNr2NoteName(unityNote);
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return std::to_string(unityNote) + " (" + name + ")";
}

Scan ScanFolder(const std::string& folder, const std::function<void(int64_t, int64_t)>& progress) {
  Scan scan;
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // Entries are gathered first so that progress knows the total. A folder that cannot be opened
  // gives an empty scan, and an error midway keeps the entries read so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  scan.entries = int64_t(entries.size());
  // A reference to state that the next GetBothFromFile refills, so everything a row needs is
  // copied out within the same pass.
  const auto& s = readBoth::state();
  int64_t done = 0;
  for (const fs::directory_entry& e : entries) {
    ++done;
    std::error_code dirEc;
    // A folder is no file of the list, whatever its name.
    if (!e.is_directory(dirEc)) {
      const std::string path = e.path().string();
      readBoth::GetBothFromFile(path);
      // Files without a data position of at least 1 get no row, yet they still count in entries
      // and progress.
      if (s.intDATAPosition >= 1) {
        Row row;
        row.name = e.path().filename().string();
        row.locked = riff::isLocked(path);
        row.file = row.locked ? row.name + std::string(kReadOnlySuffix) : row.name;
        if (s.intSMPLPosition > 0) {
          row.rootKey = RootKeyText(s.intRootKey);
          // A loop count of exactly 1 is listed as "Deactive"; any other count, 0 included, is
          // "Active", and that alone sets looped.
          if (!s.bolGibtEsLoops) row.loop = "No";
          else if (s.intLoopCount == 1) row.loop = "Deactive";
          else {
            row.loop = "Active";
            row.looped = true;
          }
        } else {
          row.loop = "No";
        }
        row.bytes = s.intFileSize;
        row.size = DisplayFileSize(row.bytes);
        (row.looped ? scan.looped : scan.notLooped) += 1;
        scan.totalBytes += row.bytes;
        scan.rows.push_back(std::move(row));
      }
    }
    if (progress) progress(done, scan.entries);
  }
  return scan;
}

namespace {

// Works on the text alone without touching the disk: "/a/./b.wav" equals "/a/b.wav", but a
// symbolic link and its target stay different.
std::string normalPath(std::string_view p) {
  return fs::path(std::string(p)).lexically_normal().string();
}

}  // namespace

bool IsLoadedFile(std::string_view folder, std::string_view rowText, std::string_view loadedPath) {
  if (trim(loadedPath).empty()) return false;
  const std::string name = KorrigiereName(rowText);
  if (name.empty()) return false;
  return normalPath(FolderPath(folder) + name) == normalPath(loadedPath);
}

int64_t FindLoadedRow(const std::vector<std::string>& rowTexts, std::string_view folder,
                      std::string_view loadedPath) {
  // There is no early exit, so the last matching row wins; -1 means none matched.
  int64_t found = -1;
  for (size_t i = 0; i < rowTexts.size(); ++i)
    if (IsLoadedFile(folder, rowTexts[i], loadedPath)) found = int64_t(i);
  return found;
}

int64_t StepRow(int64_t current, int64_t rowCount, bool forward) {
  if (rowCount < 1) return -1;
  // Saturates at the integer limits, since signed overflow would be undefined. The clamp then
  // keeps the step inside the list: from -1 either direction lands on row 0, and forward from the
  // last row stays there.
  int64_t target = forward ? (current >= INT64_MAX - 1 ? INT64_MAX : current + 1)
                           : (current <= INT64_MIN + 1 ? INT64_MIN : current - 1);
  return std::clamp<int64_t>(target, 0, rowCount - 1);
}

std::string StatusText(int64_t rowCount, int64_t totalBytes) {
  return std::to_string(rowCount) + " files; " + DisplayFileSize(totalBytes);
}

std::string TitleText(int64_t loadedRow, int64_t rowCount) {
  const int64_t p = loadedRow < 0 ? 0 : loadedRow;
  return "File List (" + std::to_string(p + 1) + "/" + std::to_string(rowCount) + ")";
}

}  // namespace filelist
