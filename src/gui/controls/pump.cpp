#include "gui/controls/pump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <deque>
#include <utility>
#include <vector>

#include "gui/controls/keys.h"

namespace tevral::gui {
namespace {
int busyDepth = 0;
int pumpDepth = 0;
WaitInput waitInput = WaitInput::None;
// What the running work has done so far: held the user's input in one of its
// waits, put another document in the editor.
bool heldThisWork = false;
bool replacedThisWork = false;
bool aside = false;

struct Waiting {
  QPointer<QObject> context;
  std::function<void()> again;
  bool request = true;  // asks again through Request; else a kept key's command
  bool needsMain = false;
};
std::deque<Waiting> waiting;
bool drainPosted = false;
// Set while a kept request is called again: its own check lets it through.
bool handingOn = false;
// The work that just ended held input and kept requests: the held input goes first.
bool deliverHeldFirst = false;

std::vector<std::function<void()>> afterWorkCalls;

std::function<std::function<void()>(const QKeyEvent&)> heldKeyPolicy;
std::function<void(int)> refusedReport;

void drain();

void postDrain(int ms) {
  if (drainPosted || waiting.empty() || !QCoreApplication::instance()) return;
  drainPosted = true;
  QTimer::singleShot(ms, QCoreApplication::instance(), [] {
    drainPosted = false;
    drain();
  });
}

// Nothing runs: no long operation or request, no event pump of one, no modal
// loop or open popup whose events this timer may have come from.
bool quiet() {
  return !busy() && pumpDepth == 0 && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

// Delivers what the window system has queued: a few passes, since a native
// queue may hand its events on to the toolkit's own queue in one pass and
// have them delivered in the next. `handled` counts what a pass delivered.
template <typename Handled>
void deliverQueued(Handled handled) {
  ++pumpDepth;
  for (int pass = 0; pass < 6; ++pass) {
    const int before = handled();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (pass >= 1 && handled() == before) break;
  }
  --pumpDepth;
}

void drain() {
  while (!waiting.empty() && !waiting.front().context) waiting.pop_front();
  if (waiting.empty()) return;
  if (busy()) return;  // the end of the running work posts again
  if (!quiet()) {
    postDrain(20);
    return;
  }
  if (aside && waiting.front().needsMain) return;  // the main window's return posts again
  if (std::exchange(deliverHeldFirst, false)) {
    // Keys and clicks held during the work were made for the document it
    // left, which a kept request may replace: they act on it first.
    deliverQueued([] { return 0; });
    postDrain(0);
    return;
  }
  Waiting next = std::move(waiting.front());
  waiting.pop_front();
  handingOn = next.request;
  next.again();
  handingOn = false;
  if (!busy()) postDrain(0);
}

// Sees the keys and clicks that were queued while the document was replaced.
class StaleInput final : public QObject {
 public:
  using QObject::QObject;
  bool active = false;
  int seen = 0;
  int refused = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (!active) return false;
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        // Taken, so that no shortcut runs: the key press follows and is judged here.
        e->accept();
        return true;
      case QEvent::KeyPress: {
        if (!e->spontaneous()) return false;
        ++seen;
        const auto* k = static_cast<const QKeyEvent*>(e);
        noteKeyEvent(*k);
        std::function<void()> keep = heldKeyPolicy ? heldKeyPolicy(*k) : nullptr;
        if (keep) waiting.push_back({QCoreApplication::instance(), std::move(keep), false, true});
        else if (!isModifierKey(k->key()) && k->key() != Qt::Key_unknown) ++refused;
        return true;
      }
      case QEvent::MouseButtonPress:
        if (!e->spontaneous()) return false;
        ++seen;
        ++refused;
        return true;
      case QEvent::KeyRelease:
        if (!e->spontaneous()) return false;
        ++seen;
        // The release of a key held down is half of its next repeat.
        noteKeyEvent(*static_cast<const QKeyEvent*>(e));
        return true;
      case QEvent::MouseButtonDblClick:  // the second press of a double click, counted as it came
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        if (!e->spontaneous()) return false;
        ++seen;
        return true;
      default:
        return false;  // closes go on: a close is a request and is kept as one
    }
  }
};

StaleInput* staleInput() {
  static QPointer<StaleInput> filter;
  if (!filter && QCoreApplication::instance()) {
    filter = new StaleInput(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
  }
  return filter;
}

// The work ends with input still queued that was made for the document it
// replaced: delivered now, while the work still counts as busy, so that
// nothing starts meanwhile; closes are kept as requests, keys the editor
// keeps wait in line with them, and the rest is refused and reported.
void refuseStaleInput() {
  StaleInput* filter = staleInput();
  if (!filter) return;
  filter->active = true;
  deliverQueued([filter] { return filter->seen; });
  filter->active = false;
  if (const int n = std::exchange(filter->refused, 0); n > 0 && refusedReport) refusedReport(n);
}

void endOfWork() {
  const bool held = std::exchange(heldThisWork, false);
  const bool replaced = std::exchange(replacedThisWork, false);
  if (!held) return;
  if (replaced) refuseStaleInput();
  else if (!waiting.empty()) deliverHeldFirst = true;
}

void postAfterWork() {
  if (afterWorkCalls.empty() || !QCoreApplication::instance()) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [calls = std::exchange(afterWorkCalls, {})] {
    for (const auto& call : calls) call();
  });
}

// The end of the running work is the turn of the first kept request; what
// the work refused is said before that request starts.
void leaveBusy() {
  if (busyDepth == 1) endOfWork();
  if (--busyDepth == 0) {
    postAfterWork();
    postDrain(0);
  }
}

}  // namespace

void setWaitInput(WaitInput mode) {
  waitInput = mode;
  if (mode == WaitInput::Held && busy()) heldThisWork = true;
}

bool inputHeld() {
  return waitInput == WaitInput::Held || (heldThisWork && busy() && waitInput == WaitInput::None);
}

void DoEvents(int ms) {
  ++pumpDepth;
  QElapsedTimer t;
  t.start();
  do {
    const auto flags = inputHeld() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
    int left = ms - int(t.elapsed());
    QCoreApplication::processEvents(flags, left > 0 ? left : 0);
    if (t.elapsed() < ms) QThread::msleep(1);
  } while (t.elapsed() < ms);
  --pumpDepth;
}

bool busy() { return busyDepth > 0; }

BusyScope::BusyScope() { ++busyDepth; }
BusyScope::~BusyScope() { leaveBusy(); }

bool admitCommand(std::string_view command) {
  if (!busy()) return true;
  std::string up;
  for (char ch : command) up.push_back(char(std::toupper(static_cast<unsigned char>(ch))));
  // Escape, the space bar and "0" (stop playback) and the explicit stop and
  // cancel commands are what a user reaches for while something runs; the
  // dispatcher lets a space through only while it stops a playing sound.
  return up == "\x1b" || up == " " || up == "0" || up == "STOP" || up == "CANCEL" || up == "ESC";
}

void noteDocumentReplaced() {
  if (busy()) replacedThisWork = true;
}

void afterWork(std::function<void()> then) {
  afterWorkCalls.push_back(std::move(then));
  if (!busy()) postAfterWork();
}

void setHeldKeyPolicy(std::function<std::function<void()>(const QKeyEvent&)> policy) {
  heldKeyPolicy = std::move(policy);
}

void setRefusedInputReport(std::function<void(int)> report) { refusedReport = std::move(report); }

void standAside(bool on) {
  if (std::exchange(aside, on) && !on) postDrain(0);
}

bool standingAside() { return aside; }

Request::Request(QObject* context, std::function<void()> again, Needs needs) {
  const bool needsMain = needs == Needs::MainWindow;
  if (std::exchange(handingOn, false) || (waiting.empty() && quiet() && !(needsMain && aside))) {
    running_ = true;
    ++busyDepth;
    return;
  }
  waiting.push_back({QPointer<QObject>(context), std::move(again), true, needsMain});
  postDrain(0);
}

Request::~Request() {
  if (running_) leaveBusy();
}

int requestsWaiting() { return int(waiting.size()); }

}  // namespace tevral::gui
