#pragma once
// The program's sound output: plays one preview WAV image at a time, reading
// it on demand. Implemented on Qt Multimedia by the platform layer, silently
// where no output device exists, and on a simulated clock in tests.

#include <memory>

#include "core/playback/preview_image.h"

namespace tevral {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Stops what plays, then starts `image` from its first byte. The output
  // keeps the image alive until stop() or the next play(). False when the
  // image cannot be played (format, no device); nothing plays then.
  virtual bool play(std::shared_ptr<const PreviewImage> image) = 0;
  // Ends playback at once and lets go of the image. Harmless when idle.
  virtual void stop() = 0;
  // True from a successful play() until the image has been played through
  // or stop() was called.
  virtual bool isPlaying() = 0;
  // False when there is no device, so that callers can say nothing plays.
  virtual bool available() const = 0;
};

// Stands in where no output device exists: accepts nothing, plays nothing.
class SilentSoundOutput final : public SoundOutput {
 public:
  bool play(std::shared_ptr<const PreviewImage>) override { return false; }
  void stop() override {}
  bool isPlaying() override { return false; }
  bool available() const override { return false; }
};

}  // namespace tevral
