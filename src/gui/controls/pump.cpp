#include "gui/controls/pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cctype>

namespace tevral::gui {
namespace {
int busyDepth = 0;
bool inputHeld = false;
}

void holdUserInput(bool on) { inputHeld = on; }

void DoEvents(int ms) {
  QElapsedTimer t;
  t.start();
  const auto flags = inputHeld ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
  do {
    int left = ms - int(t.elapsed());
    QCoreApplication::processEvents(flags, left > 0 ? left : 0);
    if (t.elapsed() < ms) QThread::msleep(1);
  } while (t.elapsed() < ms);
}

bool busy() { return busyDepth > 0; }

BusyScope::BusyScope() { ++busyDepth; }
BusyScope::~BusyScope() { --busyDepth; }

bool admitCommand(std::string_view command) {
  if (!busy()) return true;
  std::string up;
  for (char ch : command) up.push_back(char(std::toupper(static_cast<unsigned char>(ch))));
  // Escape, the space bar and "0" (stop playback) and the explicit stop and
  // cancel commands are what a user reaches for while something runs; the
  // dispatcher lets a space through only while it stops a playing sound.
  return up == "\x1b" || up == " " || up == "0" || up == "STOP" || up == "CANCEL" || up == "ESC";
}

}  // namespace tevral::gui
