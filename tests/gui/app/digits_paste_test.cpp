// Pasting into the fields that take digits only, and a few characters
// besides: a paste puts in what typing the same text would put in, and
// where typing would put in nothing the field stays as it was. A field
// without such a filter takes the whole text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../mainwindow/window_fixture.h"
#include "context_menu.h"
#include "eventually.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/controls/controls.h"
#include "keyboard.h"
#include "program_fixture.h"

namespace tevral::gui {
namespace {

using test::Keyboard;

// What a field takes besides digits.
enum class Takes { Digits, Crossfade, Gain, Anything };

// The bytes of a PNG picture's start, as an owner may answer a request for
// text with them: none of them is a digit.
QByteArray pictureBytes() { return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff61"); }

// A clipboard whose owner answers with the bytes as its plain text.
QMimeData* offering(const QByteArray& bytes) {
  auto* m = new QMimeData;
  m->setData(QStringLiteral("text/plain"), bytes);
  return m;
}

const struct PastedText {
  const char* name;
  QByteArray bytes;
  // The field's text after the paste over its whole text, for what it
  // takes; none: as it was, its selection whole.
  std::optional<std::string> after[4];
} kTexts[] = {
    {"abc", "abc", {std::nullopt, std::nullopt, std::nullopt, "abc"}},
    {"12ab3", "12ab3", {"123", "123", "123", "12ab3"}},
    {"-3,5 %", "-3,5 %", {"35", "3,5%", "-3,5", "-3,5 %"}},
    // What a picture makes as text in a field that takes anything is the
    // toolkit's affair; the row is left out there.
    {"picture bytes", pictureBytes(), {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
};

// The text dropped at the end of the field, as a drag from another program.
void dropAtEnd(QLineEdit& field, const QByteArray& bytes) {
  std::unique_ptr<QMimeData> dragged(offering(bytes));
  const QPoint at(field.width() - 3, field.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&field, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&field, &move);
  QDropEvent drop(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&field, &drop);
}

// Every field with a key filter of digits, in the main window and the batch
// window, and a field of each without one; each by the ways of pasting its
// window has (the batch window has no menu bar), each of the texts.
TEST(DigitsPaste, APasteTakesWhatTypingWouldTake) {
  ProgramOnAFile p;
  const struct {
    const char* name;
    bool batch;
    int page;  // of the main window's page panel; -1: on neither page
    Takes takes;
  } fields[] = {
      {"edtSmplStart", false, 0, Takes::Digits},      {"edtSmplEnd", false, 0, Takes::Digits},
      {"edtSmplLength", false, 0, Takes::Digits},     {"edtSmplXfade", false, 0, Takes::Crossfade},
      {"gainfieldtxt", false, 1, Takes::Gain},        {"edtCutPostion", false, -1, Takes::Digits},
      {"edtCutFadePostion", false, -1, Takes::Digits}, {"edtRootKey", false, -1, Takes::Digits},
      {"txtWatermarkText", false, 1, Takes::Anything}, {"edfldAutoStart", true, -1, Takes::Digits},
      {"edfldAutoIncrement", true, -1, Takes::Digits}, {"txtCropNCharsLeft", true, -1, Takes::Digits},
      {"txtCropNCharsRight", true, -1, Takes::Digits}, {"txtReplaceThis", true, -1, Takes::Anything},
  };
  for (const auto& field : fields) {
    for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::EditMenu, Way::ContextMenu, Way::Drop}) {
      if (field.batch && way == Way::EditMenu) continue;
      // The root key's range rule answers the number a drop makes there.
      if (way == Way::Drop && std::string_view(field.name) == "edtRootKey") continue;
      for (const PastedText& text : kTexts) {
        const std::optional<std::string>& expected = text.after[int(field.takes)];
        if (field.takes == Takes::Anything && !expected) continue;
        SCOPED_TRACE(std::string(field.name) + ", " + nameOf(way) + ", " + text.name);
        QWidget* window = &p.w;
        if (field.batch) {
          ASSERT_NO_FATAL_FAILURE(p.batchActive());
          window = dlgNewVennor::Existing();
        } else {
          if (field.page >= 0) p.w.setNumber("PagePanel1", field.page);
          ASSERT_NO_FATAL_FAILURE(activate(p.w));
        }
        auto* f = dynamic_cast<TextField*>(dynamic_cast<ControlWindow*>(window)->find(field.name));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isEnabled() && f->isVisible());
        if (f->text().empty()) {
          if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
          f->setText("7");
        }
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() - 3, f->height() / 2));
        ASSERT_TRUE(f->hasFocus());
        Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        const std::string before = f->text();
        ASSERT_FALSE(before.empty());
        ASSERT_EQ(f->selectedText().toStdString(), before);
        QGuiApplication::clipboard()->setMimeData(offering(text.bytes));
        switch (way) {
          case Way::CtrlV: Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")); break;
          case Way::ShiftInsert: Keyboard::stroke(Qt::Key_Insert, Qt::ShiftModifier); break;
          case Way::EditMenu: ASSERT_NO_FATAL_FAILURE(chooseEditPaste(p.w)); break;
          case Way::ContextMenu: ASSERT_NO_FATAL_FAILURE(test::chooseFromContextMenu(*f, "&Paste")); break;
          case Way::Drop: ASSERT_NO_FATAL_FAILURE(dropAtEnd(*f, text.bytes)); break;
        }
        if (!expected) {
          EXPECT_EQ(f->text(), before);
          if (way != Way::Drop) {
            EXPECT_EQ(f->selectedText().toStdString(), before);
          }
        } else {
          // A drop goes in where it is let go, the end of the text.
          EXPECT_EQ(f->text(), way == Way::Drop ? before + *expected : *expected);
        }
      }
    }
  }
}

// The reported steps: the loop start field showing 2000, Ctrl+A, a paste,
// Return and Ctrl+S. A text with no digit leaves the loop where it was, on
// disk too; the digits of one that has some are the new start.
TEST(DigitsPaste, ALoopStartPastedWithoutDigitsKeepsTheSavedLoop) {
  const struct {
    const char* name;
    QByteArray bytes;
    quint32 savedStart;
  } cases[] = {{"abc", "abc", 2000}, {"picture bytes", pictureBytes(), 2000}, {"12ab3", "12ab3", 123}};
  for (const auto& c : cases) {
    for (const Way way : {Way::CtrlV, Way::EditMenu}) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(way));
      ProgramOnAFile p;
      test::FileLoop saved;
      ASSERT_NO_FATAL_FAILURE(p.pasteIntoLoopStartAndSave(
          [&](TextField&) {
            QGuiApplication::clipboard()->setMimeData(offering(c.bytes));
            if (way == Way::CtrlV) Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            else ASSERT_NO_FATAL_FAILURE(chooseEditPaste(p.w));
          },
          saved));
      ASSERT_TRUE(saved.found);
      EXPECT_EQ(saved.start, c.savedStart);
      EXPECT_EQ(saved.end, 79999u);
    }
  }
}

}  // namespace
}  // namespace tevral::gui
