#pragma once
// The event pump of long operations, the busy flag that keeps commands from
// re-entering them while they pump, and the line that requests wait in.

#include <functional>
#include <string_view>

class QObject;
class QKeyEvent;

namespace tevral::gui {

// Runs pending events for about ms milliseconds (at least one pass), so that
// repaints, timers and a Cancel press get through.
void DoEvents(int ms);

// What the "Please wait..." window does with the user's keys, clicks and
// window closes while it is up.
enum class WaitInput {
  None,   // no wait is up
  Held,   // a wait without Cancel: they stay queued, in the order made
  Modal,  // a wait with Cancel: its modal window takes them, for Escape
};
void setWaitInput(WaitInput mode);

// True while DoEvents leaves the user's keys, clicks and closes queued for
// the windows they were aimed at: during a wait without Cancel, and from
// then on until the work that showed it ends, so that what the user did
// during one of its waits does not run between two of them. Keys that
// would only be refused as busy go on once the work has ended.
bool inputHeld();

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

// The running work put another document in the editor (a load, a close).
// Keys and clicks the user made while it ran were aimed at the document
// shown then: once the work ends, those still queued are not run on the new
// one. Window closes go on, kept as requests, and so do the keys the editor
// keeps (see setHeldKeyPolicy); the others are refused and reported.
void noteDocumentReplaced();

// The editor's say on a key that was queued while the document was
// replaced: a call to run it in its turn, like a request (moving through the
// folder, quitting), or none to refuse it.
void setHeldKeyPolicy(std::function<std::function<void()>(const QKeyEvent&)> policy);
// Told how many keys and clicks were refused that way, once per piece of work.
void setRefusedInputReport(std::function<void(int count)> report);

// Calls `then` once the running work has ended, after the code that ran it
// has returned (at once, in the next pass of the event loop, when nothing
// runs): what the work refused is said where its own texts no longer
// cover it.
void afterWork(std::function<void()> then);

// While the main window stands aside for another window that works on its
// folder (the batch window), requests that need it wait until it is back.
void standAside(bool on);
bool standingAside();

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
// gone by then is passed over. A request that needs the main window (one
// that opens a document in it) also waits while the main window stands aside.
class Request {
 public:
  enum class Needs { Nothing, MainWindow };
  Request(QObject* context, std::function<void()> again, Needs needs = Needs::Nothing);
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
