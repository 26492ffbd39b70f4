#pragma once
// A text control's context menu, opened as the menu key opens it and an
// item chosen from it with a click.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <functional>

#include "eventually.h"

namespace tevral::test {

inline QMenu* openContextMenu(QWidget& field) {
  QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(20, 10), field.mapToGlobal(QPoint(20, 10)));
  QApplication::sendEvent(&field, &e);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu's item whose text starts with the given one ("&Undo").
inline QAction* menuItem(QMenu& menu, const char* name) {
  for (QAction* a : menu.actions())
    if (a->text().startsWith(QLatin1String(name))) return a;
  return nullptr;
}

// meanwhile runs while the menu is open, before the click: the clipboard
// may change then, when the program that held it quits.
inline void chooseFromContextMenu(QWidget& field, const char* item, const std::function<void()>& meanwhile = {}) {
  QMenu* menu = openContextMenu(field);
  ASSERT_NE(menu, nullptr);
  QAction* a = menuItem(*menu, item);
  ASSERT_NE(a, nullptr) << item;
  if (meanwhile) meanwhile();
  ASSERT_TRUE(a->isEnabled()) << item;
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
  ASSERT_EVENTUALLY(QApplication::activePopupWidget() == nullptr, 5000);
  // Where no desktop keeps the window active under a menu, it is handed back.
  field.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(field.window()));
}

}  // namespace tevral::test
