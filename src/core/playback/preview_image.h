#pragma once
// The preview WAV image: a canonical 44-byte RIFF/WAVE PCM header followed by
// the audio of one play mode. The audio is not copied: it is a list of
// segments over byte sources (the document's sample, fade-in and crossfade
// blocks, or a file on disk) plus a group of segments repeated a number of
// times, read on demand. A multi-minute looped preview of a large file thus
// costs a few hundred bytes instead of a second copy of the audio per pass.
//
// An image co-owns the sources it reads, so a sound keeps its bytes alive for
// as long as it plays, whatever the document does with its blocks meanwhile.
// Every read is bounded by the source's size at the moment of reading: a
// block that shrank, or a segment longer than its source, reads as zeros.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/document/wavedit.h"

namespace tevral {

// Format fields as the header announces them.
struct PcmFormat {
  int64_t channels = 0;
  int64_t rate = 0;
  int64_t bits = 0;  // bits per sample of the containers (8, 16, 24, 32)
  int64_t blockAlign() const { return int64_t(double(bits) * 0.125 * double(channels)); }
};

// Something an image reads bytes from.
class ImageSource {
 public:
  virtual ~ImageSource() = default;
  virtual int64_t size() const = 0;
  // Copies up to n bytes from offset into dst; returns how many were present.
  virtual int64_t readAt(int64_t offset, uint8_t* dst, int64_t n) const = 0;
};

// A document block, kept alive by the image.
std::shared_ptr<const ImageSource> blockSource(const wavedit::Block& block);

struct Segment {
  std::shared_ptr<const ImageSource> source;
  int64_t from = 0;    // first byte in the source
  int64_t length = 0;  // bytes in the image; never negative
};

class PreviewImage {
 public:
  static constexpr int64_t kHeaderBytes = 44;
  // Largest image whose RIFF size field (image size - 8) fits 32 bits.
  static constexpr int64_t kMaxImageBytes = int64_t(0xFFFFFFFFu) + 8;

  explicit PreviewImage(const PcmFormat& format);

  // Appends a section played once. Empty or negative lengths add nothing.
  void append(std::shared_ptr<const ImageSource> source, int64_t from, int64_t length);
  // The repeated group: `pass` played `count` times after the once-sections.
  void repeat(std::vector<Segment> pass, int64_t count);
  // Fixes the size fields. False (and the image unusable) when the image
  // would not fit the 32-bit size fields of a WAV file.
  bool finish();

  bool finished() const { return finished_; }
  const PcmFormat& format() const { return format_; }
  int64_t size() const { return kHeaderBytes + audioBytes_; }
  int64_t audioBytes() const { return audioBytes_; }
  int64_t passCount() const { return count_; }
  int64_t passBytes() const { return passBytes_; }
  const std::array<uint8_t, 44>& header() const { return header_; }

  // Copies image bytes [offset, offset + n) into dst, clamped to the image;
  // returns the count copied.
  int64_t read(int64_t offset, uint8_t* dst, int64_t n) const;

 private:
  struct Run {
    Segment seg;
    int64_t at = 0;  // offset of the run inside its group
  };
  static int64_t readGroup(const std::vector<Run>& runs, int64_t at, uint8_t* dst, int64_t n);

  PcmFormat format_;
  std::array<uint8_t, 44> header_{};
  std::vector<Run> once_;
  std::vector<Run> pass_;
  int64_t onceBytes_ = 0;
  int64_t passBytes_ = 0;
  int64_t count_ = 0;
  int64_t audioBytes_ = 0;
  bool finished_ = false;
  bool tooLarge_ = false;
};

}  // namespace tevral
