/*
 * Keeps the one installed microsecond clock in a function-local shared pointer, built on first use
 * and replaced by a new steady clock when nullptr is installed, so a caller can read it without a
 * check.
 */
#include "core/playback/play_clock.h"

#include <chrono>

namespace tevral {

namespace {

class SteadyClock final : public PlayClock {
 public:
  double Microseconds() override {
    using namespace std::chrono;
    return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

std::shared_ptr<PlayClock>& installed() {
  static std::shared_ptr<PlayClock> c = std::make_shared<SteadyClock>();
  return c;
}

}  // namespace

PlayClock& playClock() { return *installed(); }

void setPlayClock(std::shared_ptr<PlayClock> c) {
  installed() = c ? std::move(c) : std::make_shared<SteadyClock>();
}

}  // namespace tevral
