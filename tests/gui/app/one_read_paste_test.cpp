// Pasting from a clipboard whose owner answers one request and is gone after
// it, as a copy tool run from a script is: every way of pasting into the
// program's fields puts in the text that one answer gave, and a loop point
// pasted so is the one saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "../mainwindow/window_fixture.h"
#include "context_menu.h"
#include "eventually.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/batch/samplecd_window.h"
#include "gui/controls/controls.h"
#include "keyboard.h"
#include "program_fixture.h"

namespace tevral::gui {
namespace {

using test::Keyboard;

// The first request for its text is answered; after that the source holds
// nothing, as a clipboard nobody owns any longer.
class AnswersOnce final : public QMimeData {
 public:
  explicit AnswersOnce(QString text) : text_(std::move(text)) {}
  QStringList formats() const override { return gone_ ? QStringList() : QStringList{QStringLiteral("text/plain")}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    if (gone_ || format != QLatin1String("text/plain")) return {};
    gone_ = true;
    return text_;
  }

 private:
  QString text_;
  mutable bool gone_ = false;
};

void offerOnce(const QString& text) { QGuiApplication::clipboard()->setMimeData(new AnswersOnce(text)); }

// The focused field gets the text from a clipboard that answers once. The
// context menu reads the clipboard as it opens, to offer Paste; the owner
// that answers once takes the clipboard while the menu is open.
void pasteOnce(Way way, QWidget& field, const QString& text) {
  switch (way) {
    case Way::CtrlV:
      offerOnce(text);
      Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
      break;
    case Way::ShiftInsert:
      offerOnce(text);
      Keyboard::stroke(Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Way::EditMenu:
      offerOnce(text);
      ASSERT_NE(dynamic_cast<Window1*>(field.window()), nullptr);
      ASSERT_NO_FATAL_FAILURE(chooseEditPaste(*dynamic_cast<Window1*>(field.window())));
      break;
    case Way::ContextMenu:
      QGuiApplication::clipboard()->setText(QStringLiteral("offered when the menu opened"));
      ASSERT_NO_FATAL_FAILURE(test::chooseFromContextMenu(field, "&Paste", [&] { offerOnce(text); }));
      break;
    case Way::Drop: FAIL() << "a drop reads no clipboard";
  }
}

// Each way of pasting into the loop start field, the batch window's prefix
// field and the Sample CD window's key list, over the whole text selected
// with Ctrl+A, from a clipboard that answers once: the field holds the
// pasted text, never the emptied selection. The batch and Sample CD windows
// have no menu bar of their own.
TEST(OneReadPaste, EveryWayPastesTheTextOfAClipboardThatAnswersOnce) {
  ProgramOnAFile p;
  // Each shows its field, the field's window open and active, holding `before`.
  const struct {
    const char* name;
    const char* before;
    const char* pasted;
    std::initializer_list<Way> ways;
    std::function<void(QWidget*&)> show;
  } fields[] = {
      {"loop start", "2000", "50500", {Way::CtrlV, Way::ShiftInsert, Way::EditMenu, Way::ContextMenu},
       [&](QWidget*& f) { ASSERT_NO_FATAL_FAILURE(f = &p.loopStartShowing2000()); }},
      {"batch prefix", "old_", "new_", {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu},
       [&](QWidget*& f) {
         ASSERT_NO_FATAL_FAILURE(p.batchActive());
         auto& prefix = dlgNewVennor::Existing()->control<TextField>("txtInsertBeforeFileName");
         prefix.setText("old_");
         f = &prefix;
       }},
      {"Sample CD keys", "60 61", "c4 d4", {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu},
       [&](QWidget*& f) {
         ASSERT_NO_FATAL_FAILURE(p.sampleCdActive());
         auto& keys = dlgSampleCD::Open()->control<TextArea>("EditField1");
         keys.setText("60 61");
         f = &keys;
       }},
  };
  for (const auto& field : fields) {
    for (const Way way : field.ways) {
      SCOPED_TRACE(std::string(field.name) + ", " + nameOf(way));
      QWidget* f = nullptr;
      ASSERT_NO_FATAL_FAILURE(field.show(f));
      ASSERT_EQ(shown(*f), field.before);
      QTest::mouseClick(&clickTarget(*f), Qt::LeftButton, {}, QPoint(8, 8));
      ASSERT_TRUE(f->hasFocus());
      Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
      ASSERT_NO_FATAL_FAILURE(pasteOnce(way, *f, field.pasted));
      EXPECT_EQ(shown(*f), field.pasted);
    }
  }
}

// The reported steps, by each way of pasting: a click into the loop start
// field, Ctrl+A, a paste of 50500 from a clipboard that answers once,
// Return and Ctrl+S. The file on disk starts its loop at 50500.
TEST(OneReadPaste, ALoopStartPastedFromAClipboardThatAnswersOnceIsSaved) {
  for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::EditMenu, Way::ContextMenu}) {
    SCOPED_TRACE(nameOf(way));
    ProgramOnAFile p;
    test::FileLoop saved;
    ASSERT_NO_FATAL_FAILURE(p.pasteIntoLoopStartAndSave(
        [&](TextField& start) { pasteOnce(way, start, QStringLiteral("50500")); }, saved));
    ASSERT_TRUE(saved.found);
    EXPECT_EQ(saved.start, 50500u);
    EXPECT_EQ(saved.end, 79999u);
  }
}

}  // namespace
}  // namespace tevral::gui
