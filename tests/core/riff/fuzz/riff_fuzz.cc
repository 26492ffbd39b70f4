// libFuzzer target for everything that reads untrusted WAV bytes: the chunk
// walk, the file summary, the chunk locators and the in-place operations.
// Any file, however hostile, must be read within its bounds, and an operation
// that refuses a file must leave it byte-identical.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/batch/inplace_ops.h"
#include "core/filelist/read_both.h"
#include "core/riff/riff_reader.h"

namespace {

// Made once per process and reused for every input. mkdtemp writes the final name into its
// argument, so it gets a writable, zero-terminated copy.
const std::string& scratchPath() {
  static std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tevral-fuzz-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* dir = ::mkdtemp(buf.data());
    if (!dir) __builtin_trap();
    return std::string(dir) + "/f.wav";
  }();
  return path;
}

void put(const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(scratchPath().c_str(), "wb");
  if (!f) __builtin_trap();
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> get() {
  std::vector<uint8_t> b;
  FILE* f = std::fopen(scratchPath().c_str(), "rb");
  if (!f) __builtin_trap();
  int c;
  while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return b;
}

// Success is not compared, since the operation may then have changed the file.
void checkUnchangedOnRefusal(bool ok, const std::vector<uint8_t>& before) {
  if (!ok && get() != before) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);

  auto r = riff::Reader::fromBytes(bytes);
  for (const riff::Chunk& c : riff::walkChunks(r))
    if (c.dataOffset + c.available > size) __builtin_trap();
  readBoth::initparam();
  // A position other than the start shows whether GetBoth puts the reader back where it found it.
  r.seek(5);
  readBoth::GetBoth(r);
  if (r.pos() != 5) __builtin_trap();
  int64_t smpl = diskop::fnc_GetSMPLFilePosition(r);
  int64_t inst = diskop::fnc_GetInstFilePosition(r);
  // Zero means no position and is skipped; otherwise 16 bytes from smpl, and one byte from inst,
  // must lie within the input.
  if (smpl && static_cast<uint64_t>(smpl) + 16 > size) __builtin_trap();
  if (inst && static_cast<uint64_t>(inst) + 1 > size) __builtin_trap();

  put(bytes);
  readBoth::GetBothFromFile(scratchPath());
  {
    // The inner block ends the life of f before the scratch file is written again.
    riff::RwFile f;
    if (f.open(scratchPath())) checkUnchangedOnRefusal(diskop::fnc_WriteSMPLDummyHeader(f), bytes);
  }
  // Each operation starts from the input again, because the one before may have rewritten the file
  // and the comparison is with bytes.
  put(bytes);
  // The options come from the bits of size, so an input repeats with the same ones: a size of 5
  // sets the flag here, and clears the first and sets the second in the last call.
  checkUnchangedOnRefusal(diskop::fnc_DiskOP_FadeTool(scratchPath(), 64, 16, size & 1, nullptr), bytes);
  put(bytes);
  checkUnchangedOnRefusal(diskop::fnc_DiskOP_TruncateTool(scratchPath()), bytes);
  put(bytes);
  checkUnchangedOnRefusal(diskop::fnc_DiskOP_HeaderInRichtigeReihenfolge(scratchPath(), size & 2, size & 4, nullptr),
                          bytes);
  return 0;
}
