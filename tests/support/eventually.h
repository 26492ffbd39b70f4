#pragma once
// Waits, pumping events, until a condition holds. QTest's QTRY_ macros report
// to QTest's own log, which GoogleTest never reads: there a condition that
// never comes would end the test early and count as a pass. This fails it.

#include <QTest>
#include <gtest/gtest.h>

#define ASSERT_EVENTUALLY(condition, timeoutMs) \
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, (timeoutMs))) << "never became true: " #condition
