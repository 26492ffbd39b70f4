#pragma once
// A folder of WAV fixtures for the batch tests, and an independent look at
// a file's smpl unity note.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "inplace_support.h"

namespace tevral::test {

class FixtureFolder {
 public:
  FixtureFolder() : holder_(Bytes{}, "placeholder") {
    std::filesystem::remove(holder_.path());
    dir_ = holder_.dir() + "/";
  }
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + name; }
  void write(const std::string& name, const Bytes& bytes) const {
    std::FILE* f = std::fopen(path(name).c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  Bytes read(const std::string& name) const { return slurp(path(name)); }
  // Every entry's name and bytes.
  std::map<std::string, Bytes> contents() const {
    std::map<std::string, Bytes> m;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.is_regular_file()) m[e.path().filename().string()] = slurp(e.path().string());
    return m;
  }

 private:
  TempWav holder_;
  std::string dir_;
};

// The unity note of the first smpl chunk found by walking the chunks; -1
// when there is none.
inline int64_t unityNoteOf(const Bytes& b) {
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t n = u32At(b, at + 4);
    if (idAt(b, at) == "smpl" && at + 8 + 16 <= b.size()) return int32_t(u32At(b, at + 8 + 12));
    at += 8 + size_t(n) + (n & 1);
  }
  return -1;
}

// b with the first smpl chunk's unity note set to key.
inline Bytes withUnityNote(Bytes b, int64_t key) {
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t n = u32At(b, at + 4);
    if (idAt(b, at) == "smpl") {
      for (int i = 0; i < 4; ++i) b[at + 8 + 12 + size_t(i)] = uint8_t(uint32_t(key) >> (8 * i));
      break;
    }
    at += 8 + size_t(n) + (n & 1);
  }
  return b;
}

// Offset of the data chunk's bytes, 0 when there is none.
inline size_t dataOffsetOf(const Bytes& b) {
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t n = u32At(b, at + 4);
    if (idAt(b, at) == "data") return at + 8;
    at += 8 + size_t(n) + (n & 1);
  }
  return 0;
}

}  // namespace tevral::test
