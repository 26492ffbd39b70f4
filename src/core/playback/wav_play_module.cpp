#include "core/playback/wav_play_module.h"

#include <algorithm>
#include <utility>

#include "core/riff/riff_reader.h"

namespace wavPlayModule {

namespace {

State& state() {
  static State s;
  return s;
}

tevral::SoundOutput& out() {
  auto& s = state();
  if (!s.output) s.output = std::make_shared<tevral::SilentSoundOutput>();
  return *s.output;
}

void dropCurrent() {
  auto& s = state();
  if (!s.NSSoundPointerInstanz) return;
  // Stopping can run pending events that ask for the sound again or stop it
  // once more: the sound is gone before the output stops, and the output
  // stays alive until its stop returns.
  const auto gone = std::exchange(s.NSSoundPointerInstanz, nullptr);
  if (const auto output = s.output) output->stop();
}

// Makes the image the current sound and plays it. Starting can run events
// that play or stop another sound: only a failure of this one drops it.
void playCurrent(const std::shared_ptr<const tevral::PreviewImage>& image) {
  auto& s = state();
  s.NSSoundPointerInstanz = image;
  if (!out().play(image) && s.NSSoundPointerInstanz == image) s.NSSoundPointerInstanz.reset();
}

// Reads a file positionally; the reader clamps every read to the real size.
class FileSource final : public tevral::ImageSource {
 public:
  explicit FileSource(riff::Reader r) : reader_(std::move(r)) {}
  int64_t size() const override { return int64_t(reader_.size()); }
  int64_t readAt(int64_t offset, uint8_t* dst, int64_t n) const override {
    if (offset < 0 || n <= 0) return 0;
    reader_.seek(uint64_t(offset));
    return int64_t(reader_.read(dst, uint64_t(n)));
  }

 private:
  mutable riff::Reader reader_;
};

}  // namespace

State& S() { return state(); }

void ResetModuleForTests() { state() = State{}; }

void SetSoundOutput(std::shared_ptr<tevral::SoundOutput> output) {
  dropCurrent();
  state().output = std::move(output);
}

bool OutputAvailable() { return out().available(); }

std::shared_ptr<const tevral::PreviewImage> FileImage(const std::string& path) {
  auto r = riff::Reader::openFile(path);
  if (!r || !riff::isRiffWave(*r)) return nullptr;
  const auto chunks = riff::walkChunks(*r);
  const riff::Chunk* fmt = nullptr;
  const riff::Chunk* data = nullptr;
  for (const auto& c : chunks) {
    const std::string id = riff::normId(c.id);
    if (id == "fmt" && !fmt) fmt = &c;
    if (id == "data" && !data) data = &c;
  }
  if (!fmt || !data || fmt->available < 16) return nullptr;
  r->seek(fmt->dataOffset);
  const uint16_t tag = r->u16();
  const uint16_t channels = r->u16();
  const uint32_t rate = r->u32();
  r->u32();
  r->u16();
  const uint16_t bits = r->u16();
  if ((tag != 1 && tag != 0xFFFE) || channels == 0 || rate == 0 || bits == 0 || bits > 32) return nullptr;
  tevral::PcmFormat f;
  f.channels = channels;
  f.rate = rate;
  f.bits = (int64_t(bits) + 7) / 8 * 8;  // 20-bit audio sits in 24-bit containers
  const int64_t frame = f.blockAlign();
  const int64_t bytes = int64_t(data->available) / frame * frame;
  const int64_t from = int64_t(data->dataOffset);
  auto image = std::make_shared<tevral::PreviewImage>(f);
  image->append(std::make_shared<FileSource>(std::move(*r)), from, bytes);
  if (!image->finish()) return nullptr;
  return image;
}

void PlayASoundFile(const std::string& path) {
  dropCurrent();
  auto image = FileImage(path);
  if (!image) return;
  playCurrent(image);
}

void PlayAMemoryBlock(const std::shared_ptr<const tevral::PreviewImage>& block) {
  dropCurrent();
  if (!block || !block->finished() || block->audioBytes() <= 0) return;
  playCurrent(block);
}

void StopASound() { dropCurrent(); }

bool ModuleIsPlaying() { return state().NSSoundPointerInstanz && out().isPlaying(); }

}  // namespace wavPlayModule
