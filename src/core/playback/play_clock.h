#pragma once
// The microsecond clock of the play clock and the play cursor. Only
// differences of its readings are used, so any monotonic clock serves.

#include <memory>

namespace tevral {

class PlayClock {
 public:
  virtual ~PlayClock() = default;
  virtual double Microseconds() = 0;
};

// The installed clock; a steady clock until the platform installs its own.
PlayClock& playClock();
// Installs c; nullptr restores the steady clock.
void setPlayClock(std::shared_ptr<PlayClock> c);
// Reading of the installed clock.
inline double Microseconds() { return playClock().Microseconds(); }

}  // namespace tevral
