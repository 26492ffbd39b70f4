#pragma once
// A simulated sound output on a fake clock: a sound plays for exactly the
// duration its image announces, measured on the clock the test advances.

#include <memory>
#include <vector>

#include "core/playback/play_clock.h"
#include "core/playback/sound_output.h"

namespace tevral::test {

struct FakeClock : PlayClock {
  double now = 1'000'000'000.0;  // microseconds
  double Microseconds() override { return now; }
  void advance(double us) { now += us; }
};

struct FakeSoundOutput : SoundOutput {
  std::shared_ptr<FakeClock> clock;
  bool refuse = false;   // play() fails as for an unplayable image
  bool device = true;    // available()
  std::vector<std::shared_ptr<const PreviewImage>> played;
  std::shared_ptr<const PreviewImage> current;
  double startedAt = 0.0;
  int stops = 0;

  explicit FakeSoundOutput(std::shared_ptr<FakeClock> c) : clock(std::move(c)) {}

  // Length of the image's audio in microseconds.
  static double durationUs(const PreviewImage& img) {
    const auto& f = img.format();
    const double perSecond = double(f.rate) * double(f.blockAlign());
    return perSecond > 0 ? double(img.audioBytes()) / perSecond * 1e6 : 0.0;
  }
  bool play(std::shared_ptr<const PreviewImage> image) override {
    current.reset();
    if (refuse || !device || !image) return false;
    played.push_back(image);
    current = std::move(image);
    startedAt = clock->now;
    return true;
  }
  void stop() override {
    ++stops;
    current.reset();
  }
  bool isPlaying() override { return current && clock->now < startedAt + durationUs(*current); }
  bool available() const override { return device; }
};

}  // namespace tevral::test
