/*
 * Keeps a one-file summary of a WAV's data and smpl chunks in a single process-wide State, next to
 * a cache of earlier summaries. GetBothFromFile resets the summary, stamps it with path and
 * modification time, then either copies a cached entry into it or walks the chunks and stores the
 * result. The cache functions work on that same summary, so path and time stamp must be set before
 * CheckIfInCache or SaveInCache runs.
 */
#include "core/filelist/read_both.h"

#include <sys/stat.h>

#include "core/app/file_types.h"

namespace readBoth {

State& state() {
  static State s;
  return s;
}

void resetState() { state() = State{}; }

// Resets only the per-file summary; the cache, its switch and the open counter keep their values.
void initparam() {
  State& s = state();
  s.strFullPathName.clear();
  s.dblDateTime = 0;
  s.intModTimeNs = 0;
  s.intFileSize = 0;
  s.intDATAPosition = 0;
  s.intSMPLPosition = 0;
  s.intRootKey = -1;
  s.bolGibtEsLoops = false;
  s.intLoopCount = 0;
}

void GetBoth(riff::Reader& r) {
  State& s = state();
  const uint64_t entry = r.pos();
  if (riff::isRiffWave(r)) {
    const uint64_t size = r.size();
    uint64_t at = 12;
    // Sizes are unsigned: a chunk that claims more than the file holds ends
    // the walk after it, since nothing can follow it.
    while (at < size && size - at >= 8) {
      r.seek(at);
      std::string id = riff::normId(r.str(4));
      uint32_t chunkSize = r.u32();
      const uint64_t data = at + 8;
      if (id == "data") {
        s.intDATAPosition = static_cast<int64_t>(data);
        // A root key of 0 or more means smpl came first, so both chunks are known and the walk can
        // stop.
        if (s.intRootKey >= 0) break;
      } else if (id == "smpl") {
        s.intSMPLPosition = static_cast<int64_t>(data);
        // Within smpl, offset 12 holds the MIDI unity note and 28 the loop count. Loop records
        // begin at 36, so 56 is the first loop's play count, 20 bytes into its record.
        r.seek(data + 12);
        s.intRootKey = r.i32();
        r.seek(data + 28);
        int32_t loops = r.i32();
        if (loops < 1) {
          s.bolGibtEsLoops = false;
          s.intLoopCount = -1;
        } else {
          s.bolGibtEsLoops = true;
          r.seek(data + 56);
          s.intLoopCount = r.i32();
        }
        if (s.intDATAPosition > 0) break;
      }
      // Odd-sized chunks carry a pad byte: data at 20 with size 5 puts the next header at 26.
      at = data + chunkSize + (chunkSize & 1u);
    }
  }
  r.seek(entry);
}

void GetBothFromFile(const std::string& path) {
  initparam();
  State& s = state();
  if (path.empty() || !tevral::FileTypes::IsWavName(path)) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode)) return;
  s.intModTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.dblDateTime = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
  s.strFullPathName = path;

  if (s.UseCache && CheckIfInCache()) return;

  auto reader = riff::Reader::openFile(path);
  // A failed open stores nothing in the cache, so a later call tries the file again.
  if (!reader) return;
  ++s.filesOpened;
  GetBoth(*reader);
  s.intFileSize = static_cast<int64_t>(reader->size());
  reader.reset();

  if (s.UseCache) SaveInCache();
}

void ClearCache() {
  State& s = state();
  s.entries.clear();
  s.byPath.clear();
  s.actualitemnr = 0;
}

int64_t KriegeDieNummerRaus(const std::string& path) {
  const State& s = state();
  auto it = s.byPath.find(path);
  return it == s.byPath.end() ? -1 : it->second;
}

void GetValuesFromCache(int64_t key) {
  State& s = state();
  auto it = s.entries.find(key);
  if (it == s.entries.end()) return;
  const CacheEntry& e = it->second;
  s.strFullPathName = e.fullpathname;
  s.dblDateTime = e.datetime;
  s.intModTimeNs = e.modTimeNs;
  s.intFileSize = e.filesize;
  s.bolGibtEsLoops = e.bolGibtEsLoops;
  s.intDATAPosition = e.intDATAPosition;
  s.intSMPLPosition = e.intSMPLPosition;
  s.intLoopCount = e.intLoopCount;
  s.intRootKey = e.intRootKey;
}

void DeleteInCache(int64_t key) {
  State& s = state();
  auto it = s.entries.find(key);
  if (it == s.entries.end()) return;
  auto p = s.byPath.find(it->second.fullpathname);
  if (p != s.byPath.end() && p->second == key) s.byPath.erase(p);
  s.entries.erase(it);
}

bool CheckIfInCache() {
  State& s = state();
  int64_t key = KriegeDieNummerRaus(s.strFullPathName);
  if (key < 0) return false;
  // Any difference counts as a change, so a file replaced by an older copy is read again too.
  if (s.entries.at(key).modTimeNs == s.intModTimeNs) {
    GetValuesFromCache(key);
    return true;
  }
  DeleteInCache(key);
  return false;
}

void SaveInCache() {
  State& s = state();
  // A second entry for a path would hide behind the first; replace instead.
  int64_t old = KriegeDieNummerRaus(s.strFullPathName);
  if (old >= 0) DeleteInCache(old);
  // Keys start at 1, which keeps them apart from the -1 that a failed path lookup returns.
  const int64_t key = ++s.actualitemnr;
  s.entries[key] = CacheEntry{s.strFullPathName, s.dblDateTime, s.intModTimeNs, s.intFileSize,
                              s.bolGibtEsLoops, s.intDATAPosition, s.intSMPLPosition,
                              s.intLoopCount, s.intRootKey};
  s.byPath[s.strFullPathName] = key;
}

}  // namespace readBoth
