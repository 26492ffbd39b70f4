#pragma once
// The event pump of long operations, the busy flag that keeps commands from
// re-entering them while they pump, and the line that requests wait in.

#include <functional>
#include <string_view>

class QObject;

namespace tevral::gui {

// Runs pending events for about ms milliseconds (at least one pass), so that
// repaints, timers and a Cancel press get through.
void DoEvents(int ms);

// While on, DoEvents leaves the user's keys and clicks queued, in the order
// they were made, for the windows they were aimed at once the work ends:
// for work that offers no Cancel, where a command would only be refused.
void holdUserInput(bool on);

// True while a long operation or a request that pumps events is running.
bool busy();

// Held by a long operation or a request for its duration; nests.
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

// A request of the user or of the desktop (a drop, an open from the file
// list, a close or quit) replaces or writes the document, so it runs alone
// and whole: from its first question to its last save or load. The window
// system delivers drops and closes inside any event pump, also while input
// is held, so every request asks here first, and holds the answer for as
// long as it runs:
//
//   Request request(this, [this, paths] { Event_DropObject(paths); });
//   if (!request) return;  // kept: it comes back when its turn has come
//
// A request runs at once when nothing else runs: no long operation or
// request, no event pump of one, no modal window or popup menu open, and no
// request kept before it. It is then busy until it ends. Otherwise `again`
// is kept and called later, once nothing runs any more, in the order the
// requests came; coming back here it is given its turn. One whose context is
// gone by then is passed over.
class Request {
 public:
  Request(QObject* context, std::function<void()> again);
  ~Request();
  explicit operator bool() const { return running_; }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;

 private:
  bool running_ = false;
};

// Requests kept and not run yet.
int requestsWaiting();

}  // namespace tevral::gui
