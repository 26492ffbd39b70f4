#pragma once
// Module wavedit: the one loaded document (format, names, sample data, the
// blocks derived from it, kept chunks, view options, computation caches), the
// frame/byte conversion, the sample codecs and the block allocators.
//
// Every sample block sits beside a cached data pointer; the codecs reach the
// block only through that pointer, so a pass over the audio never looks the
// block object up per sample.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/document/wave_records.h"

class sampleLoop;

namespace tevral {
// An off-screen bitmap owned by the views; the engine only holds and drops it.
struct Picture;
}  // namespace tevral

namespace wavedit {

// A contiguous, zero-initialised block of bytes owned by its property. The
// address of its first byte stays valid until the block is replaced or shrunk.
class ByteBlock {
 public:
  // Larger requests can only come from a corrupt size; they get no storage.
  static constexpr int64_t kMaxBytes = int64_t(1) << 40;

  // A new block of n zero bytes; nullptr when no storage can be obtained
  // (or n is negative). Never throws.
  static std::shared_ptr<ByteBlock> create(int64_t n) noexcept;

  ByteBlock(const ByteBlock&) = delete;
  ByteBlock& operator=(const ByteBlock&) = delete;
  ~ByteBlock();

  int64_t size() const { return size_; }
  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  // Shrinks in place (loop mix, 24-to-16 bit and stereo-to-mono conversions);
  // the first-byte address does not change. A larger n is ignored.
  void shrinkTo(int64_t n);

 private:
  ByteBlock() = default;
  uint8_t* bytes_ = nullptr;
  int64_t size_ = 0;
};

using Block = std::shared_ptr<ByteBlock>;

// Size of a block that may be absent: absent and empty mean the same.
inline int64_t blockSize(const Block& b) { return b ? b->size() : 0; }

struct State {
  // Format of the loaded file
  int64_t Channels = 0;
  int64_t Samplingrate = 0;
  int64_t BitDepth = 0;  // 8, 16 or 24 in memory; a 20-bit file is held as 24
  bool is20bitfile = false;

  // Names of the loaded file
  std::string ShortFilename;
  std::string LongFilename;

  // Sample data and the blocks derived from it
  Block dataalsmemoryblock;
  uint8_t* dataalsmemoryblock_ptr = nullptr;
  Block xfadeblock;
  uint8_t* xfadeblock_ptr = nullptr;
  Block fadeinblock;
  uint8_t* fadeinblock_ptr = nullptr;
  Block bufferalsmemoryblock;
  uint8_t* bufferalsmemoryblock_ptr = nullptr;
  int64_t bufferzoomsize = 0;

  // Chunks kept for writing back, whole (header, body, pad), in file order
  std::string strACIDCHUNK;
  std::string strOTHERCHUNKS;

  // Root key read from the file's smpl chunk
  int64_t RootKey = 0;

  // Display options and view caches
  double zoomheight = 0.0;
  bool displayLeft = false;
  bool displayRight = false;
  bool displayStereo = false;
  bool displayxfade = false;
  std::shared_ptr<tevral::Picture> WaveDisplay;
  std::shared_ptr<tevral::Picture> zoombufferpicture;
  std::shared_ptr<tevral::Picture> zoombufferPictureSt;

  // Crossfade and fade-in computation: curve, caches and flags
  int64_t xalooptype = 0;
  int64_t intOldCrossfadeLength = 0;
  int64_t intOldCrossfadeStart = 0;
  int64_t intOldCrossfadeEnd = 0;
  int64_t infOldCrossfadeLoopType = 0;
  int64_t intOldFadeIncutposition = 0;
  int64_t intOldFadeIncutfadeposition = 0;
  bool boolOldFadeCutTypeLinOrLog = false;
  bool convertiondone = false;
  bool xfaderechnetgerade = false;
  bool xfadeabbrechen = false;

  // Reference levels for snapping to a level
  int64_t LevelWertLinks = 0;
  int64_t LevelWertRechts = 0;

  // Loop-end matcher and loop search
  std::shared_ptr<wellenvergleich> welle;
  std::shared_ptr<wellenvergleich> wellekanal2;
  std::shared_ptr<welleninfos> masterwavebuffer;
  std::vector<welleninfos> endwavebuffer;
  int64_t endwavebufferstart = 0;
  int64_t endwavemenuselection = 0;
  int64_t UebergibAuchSamplePositionStart = 0;
  int64_t UebergibAuchSamplePositionEnd = 0;

  // Undo copy of the loop mix and the writer's scratch block (no cached pointer)
  Block backupblock;
  Block tempsaveblock;

  // Loop-settings snapshot: slot 0 the current loop, 1 to 3 buffers A, B, C
  std::array<std::shared_ptr<sampleLoop>, 4> bufferspeicher;

  // loop model
  // Format chunk values as read; the writer computes its own when it saves.
  int64_t BytesPerSecond = 0;
  int64_t BlockAlign = 0;
};

namespace detail {
extern State state;
}
// The one instance, alive for the whole run.
inline State& S() { return detail::state; }
// Restores the program-start values (every property zero, empty or absent).
void ResetModuleForTests();

// ---- Frame/byte conversion: both give 0 with no document ----
int64_t ByteToSamples(int64_t bytes);
int64_t SamplesToByte(int64_t frames);

// ---- Block allocators: a new zeroed block of n bytes and its cached pointer.
// When no storage can be obtained the block is absent and the pointer null.
void dataalsmemoryblockNewMemoryblock(int64_t n);
void xfadeblockNewMemoryblock(int64_t n);
void FadeInBlockNewMemoryBlock(int64_t n);
void bufferalsmemoryblockAsNewMemoryblock(int64_t n);

// ---- Cache invalidation: the next computation rebuilds the block ----
void xf_SetCrossfadeToRedraw();
void fadein_SetFadeInToRedraw();
// Drops everything computed from the previous samples: preview and overview
// blocks, comparison records and the loop-mix undo copy.
void DropDerivedState();

// ---- Sample codecs. Byte offsets, never frame indices; the caller keeps
// the offset inside the block. Nothing is checked per sample.
namespace codec {

inline int64_t read8(const uint8_t* p) { return int64_t(p[0]) - 128; }
inline int64_t read16(const uint8_t* p) {
  return int64_t(int16_t(uint16_t(p[0] | (uint16_t(p[1]) << 8))));
}
inline int64_t read24(const uint8_t* p) {
  int64_t u = int64_t(p[0]) | (int64_t(p[1]) << 8) | (int64_t(p[2]) << 16);
  return u < 8388608 ? u : u - 16777216;
}
inline void write8(uint8_t* p, int64_t v) { p[0] = uint8_t(uint64_t(v) + 128u); }
inline void write16(uint8_t* p, int64_t v) {
  p[0] = uint8_t(uint64_t(v));
  p[1] = uint8_t(uint64_t(v) >> 8);
}
inline void write24(uint8_t* p, int64_t v) {
  p[0] = uint8_t(uint64_t(v));
  p[1] = uint8_t(uint64_t(v) >> 8);
  p[2] = uint8_t(uint64_t(v) >> 16);
}
// Bytes per sample as a template argument, so a pass over the audio is
// compiled once per width with no depth test per sample.
template <int Bytes>
inline int64_t readN(const uint8_t* p) {
  if constexpr (Bytes == 1) return read8(p);
  else if constexpr (Bytes == 2) return read16(p);
  else return read24(p);
}
template <int Bytes>
inline void writeN(uint8_t* p, int64_t v) {
  if constexpr (Bytes == 1) write8(p, v);
  else if constexpr (Bytes == 2) write16(p, v);
  else write24(p, v);
}
// Runs f.template operator()<Bytes>() for a bit depth of 8, 16 or 24; false
// (nothing run) at any other depth.
template <class Fn>
bool byDepth(int64_t bitDepth, Fn&& f) {
  switch (bitDepth) {
    case 8: f.template operator()<1>(); return true;
    case 16: f.template operator()<2>(); return true;
    case 24: f.template operator()<3>(); return true;
    default: return false;
  }
}
// As byDepth, for a pass that yields a value: f's result at 8, 16 or 24
// bits, `otherwise` at any other depth.
template <class R, class Fn>
R byDepthOr(int64_t bitDepth, R otherwise, Fn&& f) {
  switch (bitDepth) {
    case 8: return f.template operator()<1>();
    case 16: return f.template operator()<2>();
    case 24: return f.template operator()<3>();
    default: return otherwise;
  }
}
inline int64_t readByDepth(const uint8_t* p, int64_t depth) {
  switch (depth) {
    case 8: return read8(p);
    case 16: return read16(p);
    case 24: return read24(p);
    default: return 0;
  }
}
inline void writeByDepth(uint8_t* p, int64_t depth, int64_t v) {
  switch (depth) {
    case 8: write8(p, v); break;
    case 16: write16(p, v); break;
    case 24: write24(p, v); break;
    default: break;
  }
}

}  // namespace codec

// Readers by depth (wavedit::S().BitDepth): 0 at any other depth.
inline int64_t datamemorybl_read(int64_t p) {
  return codec::readByDepth(S().dataalsmemoryblock_ptr + p, S().BitDepth);
}
inline int64_t xfadememorybl_read(int64_t p) {
  return codec::readByDepth(S().xfadeblock_ptr + p, S().BitDepth);
}
inline int64_t fadeinmembl_read(int64_t p) {
  return codec::readByDepth(S().fadeinblock_ptr + p, S().BitDepth);
}
// Writers by depth: nothing stored at any other depth; no clamping.
inline void datamemorybl_write(int64_t p, int64_t v) {
  codec::writeByDepth(S().dataalsmemoryblock_ptr + p, S().BitDepth, v);
}
inline void xfadememorybl_write(int64_t p, int64_t v) {
  codec::writeByDepth(S().xfadeblock_ptr + p, S().BitDepth, v);
}
// 24-bit fast readers and writer: callers have already branched on 24 bits.
inline int64_t mdata24bitRead(int64_t p) { return codec::read24(S().dataalsmemoryblock_ptr + p); }
inline int64_t datamemorybl_read24(int64_t p) { return codec::read24(S().dataalsmemoryblock_ptr + p); }
inline int64_t fadeinmembl_read24(int64_t p) { return codec::read24(S().fadeinblock_ptr + p); }
inline int64_t xfadememorybl_read24(int64_t p) { return codec::read24(S().xfadeblock_ptr + p); }
inline int64_t bufdata24bitread(int64_t p) { return codec::read24(S().bufferalsmemoryblock_ptr + p); }
inline void bufdata24bitwrite(int64_t p, int64_t v) { codec::write24(S().bufferalsmemoryblock_ptr + p, v); }

}  // namespace wavedit
