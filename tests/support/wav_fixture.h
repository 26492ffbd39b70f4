#pragma once
// Builds small WAV files in memory for tests: any chunk order, odd sizes,
// lying size fields, missing pad bytes; and writes them to temporary files.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tevral::test {

using Bytes = std::vector<uint8_t>;

inline void putLE(Bytes& b, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void putLE16(Bytes& b, uint16_t v) { putLE(b, v, 2); }
inline void putLE32(Bytes& b, uint32_t v) { putLE(b, v, 4); }
inline void putText(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// One chunk as it goes into the file. declaredSize replaces the true body size
// in the header when set; pad decides whether an odd body gets its pad byte.
struct WavChunk {
  std::string id;  // four characters, written as given
  Bytes body;
  std::optional<uint32_t> declaredSize;
  bool pad = true;
  uint8_t padByte = 0;
};

inline Bytes chunkBytes(const WavChunk& c) {
  Bytes b;
  std::string id = c.id;
  id.resize(4, ' ');
  putText(b, id);
  putLE32(b, c.declaredSize ? *c.declaredSize : uint32_t(c.body.size()));
  b.insert(b.end(), c.body.begin(), c.body.end());
  if (c.pad && (c.body.size() % 2) == 1) b.push_back(c.padByte);
  return b;
}

// fmt body: tag, channels, rate, byte rate, block align, bits (+ extra bytes).
inline Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                     const Bytes& extra = {}) {
  Bytes b;
  const uint16_t container = uint16_t((bits + 7) / 8);
  putLE16(b, tag);
  putLE16(b, channels);
  putLE32(b, rate);
  putLE32(b, rate * channels * container);
  putLE16(b, uint16_t(channels * container));
  putLE16(b, bits);
  b.insert(b.end(), extra.begin(), extra.end());
  return b;
}
inline WavChunk fmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  return {"fmt ", fmtBody(tag, channels, rate, bits), {}, true, 0};
}

struct SmplLoop {
  int32_t start = 0;
  int32_t end = 0;  // inclusive, as stored in the file
  int32_t playCount = 0;
  int32_t type = 0;
};

// smpl body with the given unity note and loops (the count field can lie).
inline Bytes smplBody(int32_t unityNote, const std::vector<SmplLoop>& loops,
                      std::optional<int32_t> loopCountField = {}) {
  Bytes b;
  putLE32(b, 0);           // manufacturer
  putLE32(b, 0);           // product
  putLE32(b, 22675);       // sample period
  putLE32(b, uint32_t(unityNote));
  putLE32(b, 0);           // pitch fraction
  putLE32(b, 0);           // SMPTE format
  putLE32(b, 0);           // SMPTE offset
  putLE32(b, uint32_t(loopCountField ? *loopCountField : int32_t(loops.size())));
  putLE32(b, 0);           // sampler data
  int id = 0;
  for (const SmplLoop& l : loops) {
    putLE32(b, uint32_t(id++));
    putLE32(b, uint32_t(l.type));
    putLE32(b, uint32_t(l.start));
    putLE32(b, uint32_t(l.end));
    putLE32(b, 0);
    putLE32(b, uint32_t(l.playCount));
  }
  return b;
}

// inst body: unshifted note, fine tune, gain, low/high note, low/high velocity.
inline Bytes instBody(uint8_t note, int8_t fine, int8_t gain, uint8_t lowNote, uint8_t highNote,
                      uint8_t lowVel, uint8_t highVel) {
  return {note, uint8_t(fine), uint8_t(gain), lowNote, highNote, lowVel, highVel};
}

// A whole RIFF file from its chunks; riffId/waveId can be changed to build
// refusals. The RIFF size field is the true one unless given.
inline Bytes riffFile(const std::vector<WavChunk>& chunks, const std::string& riffId = "RIFF",
                      const std::string& waveId = "WAVE",
                      std::optional<uint32_t> riffSize = {}) {
  Bytes body;
  for (const WavChunk& c : chunks) {
    Bytes cb = chunkBytes(c);
    body.insert(body.end(), cb.begin(), cb.end());
  }
  Bytes b;
  putText(b, riffId);
  putLE32(b, riffSize ? *riffSize : uint32_t(body.size() + 4));
  putText(b, waveId);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The usual layout: fmt, then the extra chunks, then data.
inline Bytes simpleWav(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples,
                       const std::vector<WavChunk>& extra = {}, uint16_t tag = 1) {
  std::vector<WavChunk> chunks{fmtChunk(tag, channels, rate, bits)};
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  chunks.push_back({"data", samples, {}, true, 0});
  return riffFile(chunks);
}

// Deterministic, non-silent sample bytes.
inline Bytes patternBytes(size_t n, uint32_t seed = 1) {
  Bytes b(n);
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = uint8_t(x >> 24);
  }
  return b;
}

// A file in a fresh temporary folder, removed with it.
class TempWav {
 public:
  explicit TempWav(const Bytes& bytes, const std::string& name = "fixture.wav") {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tevral-wav-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (char* d = ::mkdtemp(buf.data())) dir_ = d;
    path_ = (std::filesystem::path(dir_) / name).string();
    if (std::FILE* f = std::fopen(path_.c_str(), "wb")) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  TempWav(const TempWav&) = delete;
  TempWav& operator=(const TempWav&) = delete;
  ~TempWav() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace tevral::test
