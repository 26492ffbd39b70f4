#pragma once
#include <QApplication>

namespace tevral::test {

// One application object for the whole test binary, made on first use.
inline QApplication& qtApp() {
  static int argc = 1;
  static char arg0[] = "tevral-test";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace tevral::test
