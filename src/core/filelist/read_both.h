#pragma once
// Summary of a WAV file without loading it (where its data and smpl chunks
// start, root key, first loop, size, modification time) and the cache of such
// summaries that the file list and the batch window share.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/riff/riff_reader.h"

namespace readBoth {

struct CacheEntry {
  std::string fullpathname;
  double datetime = 0;
  int64_t modTimeNs = 0;
  int64_t filesize = 0;
  bool bolGibtEsLoops = false;
  int64_t intDATAPosition = 0;
  int64_t intSMPLPosition = 0;
  int64_t intLoopCount = 0;
  int64_t intRootKey = -1;
};

struct State {
  // The summary of the file of the most recent GetBothFromFile call.
  std::string strFullPathName;
  double dblDateTime = 0;      // modification time in seconds
  int64_t intModTimeNs = 0;    // the same time in nanoseconds: the cache's validity stamp
  int64_t intFileSize = 0;
  int64_t intDATAPosition = 0; // 0: no data chunk
  int64_t intSMPLPosition = 0; // 0: no smpl chunk
  int64_t intRootKey = -1;     // -1: no smpl chunk
  bool bolGibtEsLoops = false;
  int64_t intLoopCount = 0;    // -1: smpl without loops

  bool UseCache = false;
  int64_t actualitemnr = 0;    // last key handed out
  // One entry per key; byPath finds the key of a path in constant time.
  std::unordered_map<int64_t, CacheEntry> entries;
  std::unordered_map<std::string, int64_t> byPath;

  // How many files the reader opened: lets tests see a cache hit.
  int64_t filesOpened = 0;
};

State& state();
// Back to the program-start state (cache off and empty).
void resetState();

void initparam();
void GetBothFromFile(const std::string& path);
// Runs the summary walk over r; leaves r at the position it had on entry.
void GetBoth(riff::Reader& r);

void ClearCache();
bool CheckIfInCache();
void SaveInCache();
int64_t KriegeDieNummerRaus(const std::string& path);
void GetValuesFromCache(int64_t key);
void DeleteInCache(int64_t key);

}  // namespace readBoth
