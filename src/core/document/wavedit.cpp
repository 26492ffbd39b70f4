/*
 * Holds the module's single State, the zero-filled byte blocks stored in it, and the conversion
 * between bytes and frames. The NewMemoryblock functions go through replace, which keeps each
 * block and its cached pointer in step.
 */
#include "core/document/wavedit.h"

#include <cstdlib>
#include <new>


namespace wavedit {

namespace detail {
State state;
}

// A size of 0 gives a valid block without storage, whereas a size out of range or a failed
// allocation gives null.
std::shared_ptr<ByteBlock> ByteBlock::create(int64_t n) noexcept {
  if (n < 0 || n > kMaxBytes) return nullptr;
  try {
    std::shared_ptr<ByteBlock> b(new ByteBlock());
    if (n > 0) {
      // calloc: large blocks come straight from zeroed pages, so a block that
      // the loader fills at once costs no extra pass over its bytes.
      b->bytes_ = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(n), 1));
      if (!b->bytes_) return nullptr;
      b->size_ = n;
    }
    return b;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ByteBlock::~ByteBlock() { std::free(bytes_); }

// Only the recorded size drops; the allocation stays as it is until the destructor frees it.
void ByteBlock::shrinkTo(int64_t n) {
  if (n >= 0 && n < size_) size_ = n;
}

void ResetModuleForTests() { detail::state = State{}; }

int64_t ByteToSamples(int64_t bytes) {
  const State& s = S();
  if (s.Channels == 0 || s.BitDepth == 0) return 0;
  const double perFrame = double(s.Channels) * (double(s.BitDepth) * 0.125);
  if (perFrame == 0.0) return 0;
  // Partial frames are dropped: in 16-bit stereo a frame takes 4 bytes, so 10 bytes give 2 frames.
  return static_cast<int64_t>(double(bytes) / perFrame);
}

int64_t SamplesToByte(int64_t frames) {
  const State& s = S();
  if (s.Channels == 0 || s.BitDepth == 0) return 0;
  return static_cast<int64_t>((double(s.BitDepth) * 0.125 * double(frames)) * double(s.Channels));
}

namespace {
// The block and its cached pointer change together.
void replace(Block& block, uint8_t*& ptr, int64_t n) {
  Block fresh = ByteBlock::create(n);
  block = std::move(fresh);
  // After a failed or zero-sized creation the pointer is null, so it never refers to the former
  // block.
  ptr = (block && block->size() > 0) ? block->data() : nullptr;
}
}  // namespace

void dataalsmemoryblockNewMemoryblock(int64_t n) {
  replace(S().dataalsmemoryblock, S().dataalsmemoryblock_ptr, n);
}
void xfadeblockNewMemoryblock(int64_t n) { replace(S().xfadeblock, S().xfadeblock_ptr, n); }
void FadeInBlockNewMemoryBlock(int64_t n) { replace(S().fadeinblock, S().fadeinblock_ptr, n); }
void bufferalsmemoryblockAsNewMemoryblock(int64_t n) {
  replace(S().bufferalsmemoryblock, S().bufferalsmemoryblock_ptr, n);
}

}  // namespace wavedit
