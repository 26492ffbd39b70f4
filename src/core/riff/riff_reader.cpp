/*
 * Reads RIFF data from a file or a byte vector through readAt, which clamps each request to the
 * known size and returns how many bytes it delivered. The integer reads advance by their full
 * width even past the end, with zeros for missing bytes, while read and str advance only by what
 * they got. On top of these, walkChunks lists the chunks, and the id helpers allow comparison
 * regardless of case.
 */
#include "core/riff/riff_reader.h"

#include "core/riff/safe_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace riff {

std::optional<Reader> Reader::openFile(const std::string& path, std::string* error) {
  std::string why;
  uint64_t size = 0;
  const int fd = OpenRegularForReading(path, &why, &size);
  if (fd < 0) {
    if (error) *error = "Cannot open " + path + ": " + why;
    return std::nullopt;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  // fdopen takes over the descriptor only when it succeeds, so a failure leaves it to be closed
  // here.
  if (!f) {
    ::close(fd);
    if (error) *error = "Cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  Reader r;
  r.file_.reset(f);
  r.size_ = size;
  r.filePos_ = 0;
  return r;
}

std::optional<Reader> Reader::openFd(int fd, std::string* error) {
  // The reader works on a duplicate, so the caller keeps its own descriptor and remains
  // responsible for closing it.
  int dupFd = ::dup(fd);
  if (dupFd < 0) {
    if (error) *error = std::string("Cannot read the file: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::FILE* f = ::fdopen(dupFd, "rb");
  if (!f) {
    ::close(dupFd);
    if (error) *error = std::string("Cannot read the file: ") + std::strerror(errno);
    return std::nullopt;
  }
  Reader r;
  r.file_.reset(f);
  struct stat st {};
  // Only a regular file has an st_size that can serve as the bound for reads.
  if (::fstat(dupFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = "Not a regular file";
    return std::nullopt;
  }
  r.size_ = static_cast<uint64_t>(st.st_size);
  // The duplicate shares the file offset with fd, so never trust it.
  r.filePos_ = UINT64_MAX;
  return r;
}

Reader Reader::fromBytes(std::vector<uint8_t> bytes) {
  Reader r;
  // Taken before the move, which leaves the parameter without its contents.
  r.size_ = bytes.size();
  r.bytes_ = std::move(bytes);
  return r;
}

uint64_t Reader::readAt(uint64_t at, void* dst, uint64_t n) {
  if (at >= size_ || n == 0) return 0;
  // Subtracting is safe from wrapping because at lies below size_; at + n might wrap.
  if (n > size_ - at) n = size_ - at;
  if (!file_) {
    std::memcpy(dst, bytes_.data() + at, static_cast<size_t>(n));
    return n;
  }
  if (injectedReadFault()) {
    ioError_ = true;
    filePos_ = UINT64_MAX;
    return 0;
  }
  // Reads that follow each other need no seek. UINT64_MAX marks an unknown position: it never
  // equals at, which is below size_, so the next read has to seek.
  if (filePos_ != at) {
    // The offset type of fseeko is signed, so larger positions are refused before the cast.
    if (at > static_cast<uint64_t>(INT64_MAX) || injectedSeekFault() ||
        ::fseeko(file_.get(), static_cast<off_t>(at), SEEK_SET) != 0) {
      ioError_ = true;
      filePos_ = UINT64_MAX;
      return 0;
    }
    filePos_ = at;
  }
  size_t got = std::fread(dst, 1, static_cast<size_t>(n), file_.get());
  filePos_ += got;
  if (got < n) {
    // The file shrank after it was opened, or the device failed: either way
    // the remaining bytes are not there.
    if (std::ferror(file_.get())) ioError_ = true;
    // Clears the stream's end and error state so that a later read can try again; ioError_ keeps
    // the record of a real error.
    std::clearerr(file_.get());
    filePos_ = UINT64_MAX;
  }
  return got;
}

void Reader::advance(uint64_t n) {
  // Saturates, so a position near the top can never wrap back into the file.
  pos_ = pos_ > UINT64_MAX - n ? UINT64_MAX : pos_ + n;
}

uint64_t Reader::read(void* dst, uint64_t n) {
  uint64_t got = readAt(pos_, dst, n);
  pos_ += got;
  return got;
}

uint8_t Reader::u8() {
  uint8_t b[1] = {0};
  readAt(pos_, b, 1);
  advance(1);
  return b[0];
}

// Little-endian: the bytes 34 12 in hex give 0x1234. If only the first byte exists, the upper half
// stays zero.
uint16_t Reader::u16() {
  uint8_t b[2] = {0, 0};
  readAt(pos_, b, 2);
  advance(2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Reader::u32() {
  uint8_t b[4] = {0, 0, 0, 0};
  readAt(pos_, b, 4);
  advance(4);
  // The bytes are widened before shifting, since a top byte of 0x80 or more would not fit a signed
  // int when shifted by 24.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int16_t Reader::i16() { return static_cast<int16_t>(u16()); }
int32_t Reader::i32() { return static_cast<int32_t>(u32()); }

std::string Reader::str(uint64_t n) {
  uint64_t avail = pos_ < size_ ? size_ - pos_ : 0;
  // Limits the length before the string is allocated, so a huge request costs no more than the
  // bytes that remain.
  if (n > avail) n = avail;
  std::string s(static_cast<size_t>(n), '\0');
  uint64_t got = read(s.data(), n);
  s.resize(static_cast<size_t>(got));
  return s;
}

// Sizes come from the data and may be wrong: available holds what is really there, and a chunk
// that claims more is listed as truncated and ends the walk.
std::vector<Chunk> walkChunks(Reader& r, uint64_t from) {
  std::vector<Chunk> out;
  const uint64_t size = r.size();
  uint64_t at = from;
  // Each chunk takes at least its 8-byte header, which bounds the count.
  while (at <= size && size - at >= 8) {
    r.seek(at);
    Chunk c;
    c.headerOffset = at;
    c.id = r.str(4);
    c.declaredSize = r.u32();
    c.dataOffset = at + 8;
    uint64_t rest = size - c.dataOffset;
    c.available = c.declaredSize < rest ? c.declaredSize : rest;
    c.truncated = c.declaredSize > rest;
    out.push_back(c);
    if (c.truncated) break;
    // Chunks of odd size are followed by a pad byte: data at 20 with size 5 puts the next header
    // at 26. If the pad is absent at the end, next is size + 1, which is why the loop tests at <=
    // size before subtracting.
    uint64_t next = c.dataOffset + c.declaredSize + (c.declaredSize & 1u);
    at = next;
  }
  return out;
}

// Compares ids exactly, including case and padding, and returns the first match. The pointer
// refers into the vector and is valid only while that stays unchanged.
const Chunk* findChunk(const std::vector<Chunk>& chunks, const std::string& id) {
  for (const auto& c : chunks)
    if (c.id == id) return &c;
  return nullptr;
}

bool isRiffWave(Reader& r) {
  if (r.size() < 12) return false;
  r.seek(0);
  std::string riffId = r.str(4);
  // Steps over the size field, whose value is not checked.
  r.u32();
  std::string wave = r.str(4);
  return upperId(riffId) == "RIFF" && upperId(wave) == "WAVE";
}

std::string upperId(std::string id) {
  for (char& ch : id)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return id;
}

// Lowers ASCII letters and trims both ends, so "fmt " and "FMT" both become "fmt"; characters
// inside the id are kept.
std::string normId(const std::string& id) {
  std::string s;
  for (char ch : id) s.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
  auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\0' || ch == '\v' || ch == '\f'; };
  size_t b = 0, e = s.size();
  while (b < e && space(s[b])) ++b;
  while (e > b && space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace riff
