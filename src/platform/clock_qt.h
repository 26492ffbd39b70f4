#pragma once
// The play clock on QElapsedTimer: monotonic microseconds since construction.

#include <QElapsedTimer>

#include "core/playback/play_clock.h"

namespace tevral::platform {

class QtPlayClock final : public PlayClock {
 public:
  QtPlayClock() { timer_.start(); }
  double Microseconds() override { return double(timer_.nsecsElapsed()) / 1000.0; }

 private:
  QElapsedTimer timer_;
};

}  // namespace tevral::platform
