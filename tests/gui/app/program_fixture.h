#pragma once
// The program as a user meets it: a main window with the program's services
// on a WAV file, and the batch and Sample CD windows it opens over it; the
// Edit menu chosen with the mouse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <string>

#include "../mainwindow/window_fixture.h"
#include "core/document/window1_state.h"
#include "eventually.h"
#include "gui/app/window_services.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/batch/samplecd_window.h"
#include "gui/controls/controls.h"
#include "gui/views/loop_fields.h"
#include "keyboard.h"

namespace tevral::gui {

inline void activate(QWidget& window) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Edit > Paste chosen with the mouse from the main window's menu bar.
inline void chooseEditPaste(Window1& w) {
  QMenuBar* bar = w.menuBar();
  QMenu* edit = bar->findChild<QMenu*>("EditMenu");
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
  ASSERT_EVENTUALLY(edit->isVisible(), 5000);
  QAction* paste = w.menuItem("EditPaste");
  ASSERT_NE(paste, nullptr);
  ASSERT_TRUE(paste->isEnabled());
  QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(paste).center());
  ASSERT_EVENTUALLY(!edit->isVisible(), 5000);
  ASSERT_NO_FATAL_FAILURE(activate(w));
}

// The ways a user pastes into a field.
enum class Way { CtrlV, ShiftInsert, EditMenu, ContextMenu, Drop };

inline const char* nameOf(Way way) {
  switch (way) {
    case Way::CtrlV: return "Ctrl+V";
    case Way::ShiftInsert: return "Shift+Insert";
    case Way::EditMenu: return "Edit > Paste";
    case Way::ContextMenu: return "context menu Paste";
    case Way::Drop: return "drop";
  }
  return "";
}

inline QWidget& clickTarget(QWidget& field) {
  // A text area takes its clicks through its viewport.
  if (auto* area = qobject_cast<QPlainTextEdit*>(&field)) return *area->viewport();
  return field;
}

inline std::string shown(QWidget& field) {
  if (auto* line = qobject_cast<QLineEdit*>(&field)) return line->text().toStdString();
  return static_cast<QPlainTextEdit&>(field).toPlainText().toStdString();
}

// A main window with the program's services, on a WAV of 100000 frames
// with a loop from 2000 to 80000; the batch and Sample CD windows open over
// it as the program opens them, and close without handing anything back.
struct ProgramOnAFile {
  test::WindowTest t;
  std::string path;
  Window1& w;

  ProgramOnAFile() : path(t.write("loop.wav", test::wavBytes(1, 16, 100000))), w(*t.w) {
    InstallWindowServices(w);
    dlgNewVennor::closeHook() = [](const dlgNewVennor::CloseReport&) {};
    EXPECT_TRUE(w.einlesen(path));
    w.setNumber("PagePanel1", 0);
    w.setValue("btnLoopOnOff", true);
    W1().smplloop.zeitcursor(-1);
    w.show();
  }
  ~ProgramOnAFile() {
    if (auto* cd = dlgSampleCD::Open()) cd->close();
    if (auto* batch = dlgNewVennor::Existing()) batch->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlgNewVennor::closeHook() = nullptr;
    dlgNewVennor::configureSampleCD() = nullptr;
    sampleCdBatchLink() = {};
    QGuiApplication::clipboard()->clear();
  }
  // The batch window on the file's folder, active, no field focused.
  void batchActive() {
    if (!dlgNewVennor::Existing()) {
      ASSERT_TRUE(OpenBatchWindowOn(t.dir.path().toStdString(), {}, &w));
    }
    ASSERT_EVENTUALLY(dlgNewVennor::Existing() && dlgNewVennor::Existing()->isVisible(), 10000);
    ASSERT_NO_FATAL_FAILURE(activate(*dlgNewVennor::Existing()));
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  }
  // The Sample CD window, opened with the batch window's Configure, active.
  void sampleCdActive() {
    if (!dlgSampleCD::Open()) {
      ASSERT_NO_FATAL_FAILURE(batchActive());
      QTest::mouseClick(dlgNewVennor::Existing()->control<PushButton>("PushButton1").widget(), Qt::LeftButton);
      ASSERT_EVENTUALLY(dlgSampleCD::Open() && dlgSampleCD::Open()->isVisible(), 10000);
    }
    ASSERT_NO_FATAL_FAILURE(activate(*dlgSampleCD::Open()));
  }
  // The loop start field showing 2000, as after the preview timer's redraw,
  // its window active and no field focused.
  TextField& loopStartShowing2000() {
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    W1().smplloop.loopstart(2000);
    W1().smplloop.loopend(80000);
    W1().somethingchanged = true;
    w.Timer2_Action();
    views::drawlooppointszoom(W1().smplloop);
    activate(w);
    return w.control<TextField>("edtSmplStart");
  }
  // The reported steps on that field: a click into it, Ctrl+A, the paste,
  // Return and Ctrl+S; then the loop of the file saved.
  void pasteIntoLoopStartAndSave(const std::function<void(TextField&)>& paste, test::FileLoop& saved) {
    TextField& start = loopStartShowing2000();
    QTest::mouseClick(&start, Qt::LeftButton, {}, QPoint(start.width() - 3, start.height() / 2));
    ASSERT_TRUE(start.hasFocus());
    test::Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    ASSERT_NO_FATAL_FAILURE(paste(start));
    test::Keyboard::stroke(Qt::Key_Return, {}, "\r");
    test::Keyboard::stroke(Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
    saved = test::readSmplLoop(path);
  }
};

}  // namespace tevral::gui
