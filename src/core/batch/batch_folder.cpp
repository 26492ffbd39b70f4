/*
 * Scans a folder once and keeps the entries that pass the checks on name, file type, lock and data
 * chunk. Each survivor becomes one "name/key" text; the texts are sorted, then split into the two
 * parallel lists. The sort compares bytes, so "B.wav" comes before "a.wav".
 */
#include "core/batch/batch_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "core/batch/batch_rules.h"
#include "core/filelist/read_both.h"
#include "core/riff/safe_file.h"

namespace batch {

OldFileList fnc_FuelleOldFileListe(const std::string& folder) {
  OldFileList out;
  if (folder.size() <= 2) return out;
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return out;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return out;

  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> joined;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name.size() < 4 || FoldCase(name.substr(name.size() - 4)) != ".wav") continue;
    const std::string path = prefix + name;
    struct stat es{};
    if (::stat(path.c_str(), &es) != 0 || S_ISDIR(es.st_mode)) continue;
    if (riff::isLocked(path)) {
      out.skippedLocked = true;
      continue;
    }
    readBoth::GetBothFromFile(path);
    // rb refers to state shared between files, so it is used right after the call that fills it.
    const auto& rb = readBoth::state();
    if (rb.intDATAPosition <= 0) continue;
    joined.push_back(name + "/" + std::to_string(rb.intRootKey));
  }
  std::sort(joined.begin(), joined.end());
  for (const std::string& j : joined) {
    // A file name holds no "/", so the last one is the joiner: "a.wav/-1" gives "a.wav" and -1.
    const size_t slash = j.rfind('/');
    out.names.push_back(j.substr(0, slash));
    out.keys.push_back(std::stoll(j.substr(slash + 1)));
  }
  return out;
}

}  // namespace batch
