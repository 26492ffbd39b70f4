#pragma once
// The batch window's old-file list: the WAV files of the working folder it
// can process, each with the root key its header holds.

#include <cstdint>
#include <string>
#include <vector>

namespace batch {

struct OldFileList {
  // Sorted by the text "name/key", so a key stays with its name.
  std::vector<std::string> names;
  std::vector<int64_t> keys;  // -1: no smpl chunk
  // A locked ".wav" file was left out (the window tells the user once).
  bool skippedLocked = false;
};

// Reads folder (a path ending in "/"): every entry that is no folder, whose
// name ends in ".wav" in any letter case, that is not locked and whose
// summary shows a data chunk. A path of two characters or fewer, or one
// that names no folder, gives an empty list.
OldFileList fnc_FuelleOldFileListe(const std::string& folder);

}  // namespace batch
