/*
 * Presents a WAV file as a readable byte range while storing only its header and a list of runs
 * over byte sources. Sections are collected by append and repeat, then finish checks the total and
 * fills in the size fields; read delivers nothing before that. A section that is too large sets a
 * flag instead of failing at once, and finish reports it.
 */
#include "core/playback/preview_image.h"

#include <algorithm>
#include <cstring>

namespace tevral {

namespace {

class BlockSource final : public ImageSource {
 public:
  explicit BlockSource(wavedit::Block b) : block_(std::move(b)) {}
  int64_t size() const override { return wavedit::blockSize(block_); }
  int64_t readAt(int64_t offset, uint8_t* dst, int64_t n) const override {
    const int64_t have = size();
    if (offset < 0 || n <= 0 || offset >= have) return 0;
    // Cannot overflow, since offset is known to lie below have.
    const int64_t k = std::min(n, have - offset);
    std::memcpy(dst, block_->data() + offset, size_t(k));
    return k;
  }

 private:
  wavedit::Block block_;
};

// Writes the lowest byte first, as RIFF requires, whatever the machine's byte order: 16 becomes 10
// 00 00 00 in hex.
void put32(std::array<uint8_t, 44>& h, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) h[size_t(at + i)] = uint8_t(v >> (8 * i));
}
void put16(std::array<uint8_t, 44>& h, int at, uint16_t v) {
  h[size_t(at)] = uint8_t(v);
  h[size_t(at + 1)] = uint8_t(v >> 8);
}
void putId(std::array<uint8_t, 44>& h, int at, const char* id) { std::memcpy(h.data() + at, id, 4); }

}  // namespace

std::shared_ptr<const ImageSource> blockSource(const wavedit::Block& block) {
  return std::make_shared<BlockSource>(block);
}

// Leaves the size fields at offsets 4 and 40 zero, because the audio length is known only in
// finish.
PreviewImage::PreviewImage(const PcmFormat& f) : format_(f) {
  putId(header_, 0, "RIFF");
  putId(header_, 8, "WAVE");
  putId(header_, 12, "fmt ");
  put32(header_, 16, 16);
  put16(header_, 20, 1);
  put16(header_, 22, uint16_t(f.channels));
  put32(header_, 24, uint32_t(f.rate));
  const double perFrame = double(f.bits) * 0.125 * double(f.channels);
  put32(header_, 28, uint32_t(int64_t(double(f.rate) * perFrame)));
  put16(header_, 32, uint16_t(int64_t(perFrame)));
  put16(header_, 34, uint16_t(f.bits));
  putId(header_, 36, "data");
}

void PreviewImage::append(std::shared_ptr<const ImageSource> source, int64_t from, int64_t length) {
  if (finished_ || length <= 0 || !source) return;
  // Compares with the room left instead of adding first, so a huge length cannot overflow the sum.
  if (length > kMaxImageBytes - onceBytes_) {
    tooLarge_ = true;
    return;
  }
  // Each run records the total so far as its offset. The runs are thus sorted and without gaps,
  // which the binary search in readGroup relies on.
  once_.push_back({{std::move(source), std::max<int64_t>(0, from), length}, onceBytes_});
  onceBytes_ += length;
}

void PreviewImage::repeat(std::vector<Segment> pass, int64_t count) {
  if (finished_) return;
  // A second call replaces the earlier group instead of extending it.
  pass_.clear();
  passBytes_ = 0;
  for (auto& s : pass) {
    if (s.length <= 0 || !s.source) continue;
    if (s.length > kMaxImageBytes - passBytes_) {
      tooLarge_ = true;
      return;
    }
    s.from = std::max<int64_t>(0, s.from);
    pass_.push_back({s, passBytes_});
    passBytes_ += s.length;
  }
  count_ = std::max<int64_t>(0, count);
}

bool PreviewImage::finish() {
  if (finished_) return !tooLarge_;
  const int64_t room = kMaxImageBytes - kHeaderBytes - onceBytes_;
  // Divides the room by the count because the product could overflow. For a count of 1e15, the cap
  // in RepetitionCount, the quotient is 0 and any non-empty pass is refused.
  if (tooLarge_ || room < 0 || (count_ > 0 && passBytes_ > 0 && passBytes_ > room / count_)) {
    tooLarge_ = true;
    return false;
  }
  // Has to precede the size fields, as size() is computed from it.
  audioBytes_ = onceBytes_ + passBytes_ * count_;
  put32(header_, 4, uint32_t(size() - 8));
  put32(header_, 40, uint32_t(audioBytes_));
  finished_ = true;
  return true;
}

int64_t PreviewImage::readGroup(const std::vector<Run>& runs, int64_t at, uint8_t* dst, int64_t n) {
  // The run holding `at`: the last one starting at or before it.
  auto it = std::upper_bound(runs.begin(), runs.end(), at, [](int64_t v, const Run& r) { return v < r.at; });
  if (it == runs.begin()) return 0;
  --it;
  int64_t done = 0;
  for (; it != runs.end() && done < n; ++it) {
    // Offset within the current run: with runs at 0 and 1000, a read at 1200 starts 200 bytes into
    // the second. Later runs start at 0, since done has grown by then.
    const int64_t inRun = at + done - it->at;
    const int64_t k = std::min(n - done, it->seg.length - inRun);
    if (k <= 0) continue;
    const int64_t got = it->seg.source->readAt(it->seg.from + inRun, dst + done, k);
    // Past the end of its source a segment sounds as silence (zero bytes).
    if (got < k) std::memset(dst + done + std::max<int64_t>(got, 0), 0, size_t(k - std::max<int64_t>(got, 0)));
    done += k;
  }
  return done;
}

int64_t PreviewImage::read(int64_t offset, uint8_t* dst, int64_t n) const {
  if (!finished_ || offset < 0 || n <= 0 || offset >= size()) return 0;
  n = std::min(n, size() - offset);
  int64_t done = 0;
  while (done < n) {
    const int64_t pos = offset + done;
    int64_t k = 0;
    if (pos < kHeaderBytes) {
      k = std::min(n - done, kHeaderBytes - pos);
      std::memcpy(dst + done, header_.data() + pos, size_t(k));
    } else if (pos - kHeaderBytes < onceBytes_) {
      const int64_t a = pos - kHeaderBytes;
      k = readGroup(once_, a, dst + done, std::min(n - done, onceBytes_ - a));
    } else if (passBytes_ > 0) {
      const int64_t b = pos - kHeaderBytes - onceBytes_;
      // Passes share one set of runs, so the offset is reduced to its place in a pass: byte 2500
      // of 1000-byte passes is byte 500 of the third. The read stops at the end of the pass and
      // the loop continues with the next.
      const int64_t inPass = b % passBytes_;
      k = readGroup(pass_, inPass, dst + done, std::min(n - done, passBytes_ - inPass));
    }
    if (k <= 0) break;  // cannot happen for a finished image; never spin
    done += k;
  }
  return done;
}

}  // namespace tevral
