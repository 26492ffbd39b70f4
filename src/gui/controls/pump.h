#pragma once
// The event pump of long operations and the busy flag that keeps commands
// from re-entering them while they pump.

#include <string_view>

namespace tevral::gui {

// Runs pending events for about ms milliseconds (at least one pass), so that
// repaints, timers and a Cancel press get through.
void DoEvents(int ms);

// While on, DoEvents leaves the user's keys and clicks queued, in the order
// they were made, for the windows they were aimed at once the work ends:
// for work that offers no Cancel, where a command would only be refused.
void holdUserInput(bool on);

// True while a long operation that pumps events is running.
bool busy();

// Held by a long operation for its duration; nests.
class BusyScope {
 public:
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// Whether a command may start now: anything while idle; while busy only the
// commands that stop or cancel the running work.
bool admitCommand(std::string_view command);

}  // namespace tevral::gui
