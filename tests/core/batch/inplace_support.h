/*
 * Reads test files back as raw bytes and gives the tests a second opinion on them from a separate
 * WAV reader. Tests take a whole file in with slurp, pick little-endian fields out of it by
 * offset, and build expected audio with samples16. sndfileView resolves its functions at run time,
 * so a machine without the library still runs the byte checks and merely skips the comparison.
 * FaultGuard brackets tests that switch on the write faults, which are state shared by the whole
 * process.
 */
#pragma once
// Helpers for the in-place file operation tests: file bytes, sample access and
// an independent reader (libsndfile, loaded at run time when present).

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/riff/safe_file.h"
#include "wav_fixture.h"

#if __has_include(<sndfile.h>)
#include <sndfile.h>
#define TEVRAL_HAVE_SNDFILE_HEADER 1
#endif

namespace tevral::test {

// A file that can't be opened gives an empty buffer rather than an error, so a size or content
// check is what notices it.
inline Bytes slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline uint32_t u32At(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The two bytes are joined as an int and then narrowed, so FF FF becomes 65535 and then -1.
inline int16_t s16At(const Bytes& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }
inline std::string idAt(const Bytes& b, size_t at) { return std::string(b.begin() + long(at), b.begin() + long(at) + 4); }

inline Bytes samples16(const std::vector<int16_t>& s) {
  Bytes b;
  for (int16_t v : s) putLE16(b, uint16_t(v));
  return b;
}

struct FaultGuard {
  // Resetting on entry as well as on exit keeps faults from an earlier test out, and the
  // destructor still runs when an ASSERT leaves the test early.
  FaultGuard() { riff::resetFileFaults(); }
  ~FaultGuard() { riff::resetFileFaults(); }
};

// What an independent WAV reader sees in a file.
struct SndView {
  long long frames = 0;
  int channels = 0;
  std::vector<std::pair<unsigned, unsigned>> loops;
  bool operator==(const SndView&) const = default;
};

// There are three outcomes: nullopt when the library or one of its functions is unavailable, a
// view with frames -1 when the reader refuses the file, and otherwise the frames, channels and
// loops it found.
inline std::optional<SndView> sndfileView(const std::string& path) {
#ifdef TEVRAL_HAVE_SNDFILE_HEADER
  // The static handle is loaded on the first call and kept for the process; a failed load is
  // remembered too.
  static void* lib = ::dlopen("libsndfile.so.1", RTLD_NOW);
  if (!lib) return std::nullopt;
  using Open = SNDFILE* (*)(const char*, int, SF_INFO*);
  using Command = int (*)(SNDFILE*, int, void*, int);
  using Close = int (*)(SNDFILE*);
  auto open = reinterpret_cast<Open>(::dlsym(lib, "sf_open"));
  auto command = reinterpret_cast<Command>(::dlsym(lib, "sf_command"));
  auto close = reinterpret_cast<Close>(::dlsym(lib, "sf_close"));
  if (!open || !command || !close) return std::nullopt;
  SF_INFO info{};
  SNDFILE* f = open(path.c_str(), SFM_READ, &info);
  SndView v;
  v.frames = -1;  // refused by the reader
  if (!f) return v;
  v.frames = info.frames;
  v.channels = info.channels;
  SF_INSTRUMENT inst{};
  // The loop table in SF_INSTRUMENT has 16 entries, so a larger loop_count must not drive the
  // index.
  if (command(f, SFC_GET_INSTRUMENT, &inst, sizeof inst) == SF_TRUE)
    for (int i = 0; i < inst.loop_count && i < 16; ++i) v.loops.push_back({inst.loops[i].start, inst.loops[i].end});
  close(f);
  return v;
#else
  (void)path;
  return std::nullopt;
#endif
}

}  // namespace tevral::test
