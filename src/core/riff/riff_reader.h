#pragma once
// A bounded little-endian reader for RIFF files. Every read is clamped to the
// real size of the file (taken once when it is opened): bytes past the end
// read as zero, so a hostile size field can never cause an overrun.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace riff {

class Reader {
 public:
  // The file is not loaded whole; reads go through a buffered FILE*.
  static std::optional<Reader> openFile(const std::string& path, std::string* error = nullptr);
  static Reader fromBytes(std::vector<uint8_t> bytes);
  // Reads through a duplicate of an open descriptor (the caller keeps fd).
  static std::optional<Reader> openFd(int fd, std::string* error = nullptr);

  Reader(Reader&&) noexcept = default;
  Reader& operator=(Reader&&) noexcept = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() = default;

  uint64_t size() const { return size_; }
  uint64_t pos() const { return pos_; }
  void seek(uint64_t p) { pos_ = p; }
  bool atEnd() const { return pos_ >= size_; }

  // Little-endian; bytes past the end read as 0, pos advances regardless.
  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int16_t i16();
  int32_t i32();

  // Up to n bytes, clamped to what is present.
  std::string str(uint64_t n);
  // Returns the bytes actually copied (clamped); pos advances by that count.
  uint64_t read(void* dst, uint64_t n);

  // True once a read from the underlying file failed (not end of file).
  bool ioError() const { return ioError_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const noexcept {
      if (f) std::fclose(f);
    }
  };
  Reader() = default;
  uint64_t readAt(uint64_t at, void* dst, uint64_t n);
  void advance(uint64_t n);

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::vector<uint8_t> bytes_;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
  // Where the FILE* currently stands, so sequential reads skip the seek.
  uint64_t filePos_ = UINT64_MAX;
  bool ioError_ = false;
};

struct Chunk {
  std::string id;
  uint32_t declaredSize = 0;
  uint64_t headerOffset = 0;
  uint64_t dataOffset = 0;
  uint64_t available = 0;  // min(declaredSize, size - dataOffset)
  bool truncated = false;
};

// Walks the chunks of a RIFF/WAVE file from offset `from`; stops at the end of
// the file; the pad byte after odd sizes is honoured; never more chunks than
// the bytes allow.
std::vector<Chunk> walkChunks(Reader& r, uint64_t from = 12);

// Chunk whose id equals `id`, the first one; nullptr when absent.
const Chunk* findChunk(const std::vector<Chunk>& chunks, const std::string& id);

// True when the first 12 bytes are "RIFF" <size> "WAVE", letter case ignored.
// Leaves the position at 12.
bool isRiffWave(Reader& r);

// A chunk id as the walks compare it: lower-cased, white space trimmed
// ("fmt " -> "fmt").
std::string normId(const std::string& id);

// A form or chunk id upper-cased (ASCII letters only), as the RIFF and WAVE
// tags are compared.
std::string upperId(std::string id);

}  // namespace riff
