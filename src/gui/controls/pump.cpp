#include "gui/controls/pump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cctype>
#include <deque>
#include <utility>

namespace tevral::gui {
namespace {
int busyDepth = 0;
int pumpDepth = 0;
bool inputHeld = false;

struct Waiting {
  QPointer<QObject> context;
  std::function<void()> again;
};
std::deque<Waiting> waiting;
bool drainPosted = false;
// Set while a kept request is called again: its own check lets it through.
bool handingOn = false;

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

void drain() {
  while (!waiting.empty() && !waiting.front().context) waiting.pop_front();
  if (waiting.empty()) return;
  if (busy()) return;  // the end of the running work posts again
  if (!quiet()) {
    postDrain(20);
    return;
  }
  Waiting next = std::move(waiting.front());
  waiting.pop_front();
  handingOn = true;
  next.again();
  handingOn = false;
  if (!busy()) postDrain(0);
}

// The end of the running work is the turn of the first kept request.
void leaveBusy() {
  if (--busyDepth == 0) postDrain(0);
}

}  // namespace

void holdUserInput(bool on) { inputHeld = on; }

void DoEvents(int ms) {
  ++pumpDepth;
  QElapsedTimer t;
  t.start();
  const auto flags = inputHeld ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
  do {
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

Request::Request(QObject* context, std::function<void()> again) {
  if (std::exchange(handingOn, false) || (waiting.empty() && quiet())) {
    running_ = true;
    ++busyDepth;
    return;
  }
  waiting.push_back({QPointer<QObject>(context), std::move(again)});
  postDrain(0);
}

Request::~Request() {
  if (running_) leaveBusy();
}

int requestsWaiting() { return int(waiting.size()); }

}  // namespace tevral::gui
