// The batch window driven as a user drives it: real controls, QTest key and
// mouse events, and the files in a fixture folder read back afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>

#include "../../core/batch/batch_support.h"
#include "core/app/settings.h"
#include "core/filelist/read_both.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/safe_file.h"
#include "fake_editor.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/controls/control_window.h"
#include "keyboard.h"
#include "qt_app.h"

namespace tevral::gui {
namespace {

using namespace tevral::test;

// The seam as the program has it: window-qualified names reach the open
// windows' controls; questions are answered from a queue.
struct WindowEditor : FakeEditor {
  // An id is resolved again on each call, so the answer follows whichever windows are open at that
  // moment. A name that resolves to no control reads as empty text here, and as false from the two
  // methods below.
  std::string text(ControlId id) const override {
    Control* c = resolveControl(id);
    return c ? c->text() : std::string();
  }
  bool value(ControlId id) const override {
    Control* c = resolveControl(id);
    return c && c->value();
  }
  // Asks the control for its own enabled state, which is not Qt's isEnabled(): a control inside a
  // disabled group can still answer true here.
  bool enabled(ControlId id) const override {
    Control* c = resolveControl(id);
    return c && c->enabled();
  }
};

// A mono 16-bit file whose 400 data bytes make 200 frames, with one loop over frames 40 to 99 and
// the given root key. The key is written as it is, so 200 can stand for a value outside the MIDI
// range. Different seeds are used to tell the audio of files apart.
Bytes loopedWav(int32_t key, uint32_t seed) {
  return riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(400, seed), {}, true, 0},
                   {"smpl", smplBody(key, {{40, 99, 0}}), {}, true, 0}});
}
// The same amount of audio without a smpl chunk, so the batch window lists no key for such a file
// until an option supplies one.
Bytes plainWav(uint32_t seed) { return simpleWav(1, 44100, 16, patternBytes(400, seed)); }

// Each test gets a new fixture with its own folder, editor and list of close reports. The window
// and its hooks are static and outlive a test, which is why SetUp and TearDown have to put the
// shared state back.
class BatchWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before a widget is created, so this comes first.
    qtApp();
    prev = setEditor(&ed);
    // The reset has to come before the C4 setting, or it would wipe it. The note list is then
    // filled with the same choice, which makes 60 read as C4 and 36 as C2 in the expected texts.
    tevral::ResetApp();
    tevral::App().boolC4isSixty = true;
    RootkeyNameConv::FillNoteListAtStart(true);
    readBoth::resetState();
    // The hook captures this fixture, so it must not stay installed after the test. TearDown
    // clears it once the window is closed.
    dlgNewVennor::closeHook() = [this](const dlgNewVennor::CloseReport& r) { closed.push_back(r); };
  }
  // Undoes SetUp in an order that matters: the window closes while its hook and the test's editor
  // are still in place, its deferred deletion is carried out, and the hooks and the previous
  // editor follow.
  void TearDown() override {
    // Injected file faults are global. Clearing them here covers a test that stopped at a failed
    // assertion before its own reset.
    riff::resetFileFaults();
    if (auto* w = dlgNewVennor::Existing()) w->close();
    QApplication::processEvents();
    // processEvents() called outside an event loop does not carry out deferred deletions, so they
    // are sent explicitly. Without this the closed window could live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlgNewVennor::closeHook() = nullptr;
    dlgNewVennor::configureSampleCD() = nullptr;
    setEditor(prev);
    RootkeyNameConv::ResetState();
  }

  // Shows the window on the fixture's folder without waiting for it to become active. That is
  // enough for events sent straight to a control; tests that send strokes to the focused widget
  // use openActive() instead.
  dlgNewVennor& open() {
    ShowBatchWindow(folder.dir());
    return dlgNewVennor::Get();
  }
  // Looks a control up by name and type in the current window. The reference dies with the window,
  // so it has to be fetched again after a close and reopen.
  template <class T>
  T& c(const char* name) {
    return dlgNewVennor::Get().control<T>(name);
  }
  // Reads a list as pairs of file name and key text, the first two columns, in the order shown. An
  // empty second text means that the row has no key.
  std::vector<std::pair<std::string, std::string>> rows(const char* listName) {
    auto& l = c<Listbox>(listName);
    std::vector<std::pair<std::string, std::string>> out;
    for (int r = 0; r < l.ListCount(); ++r) out.emplace_back(l.Cell(r, 0), l.Cell(r, 1));
    return out;
  }
  // Clicks six pixels from the left edge at half height. On a check box or radio button that is
  // where the indicator sits, so the click counts even if the widget is wider than its label.
  void click(QAbstractButton& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(6, b.height() / 2)); }
  // Sends the keys straight to the field. With clear the old text is selected and deleted first;
  // otherwise the text is appended at the end, so "0" typed into "36" gives "360".
  void typeInto(TextField& f, const QString& text, bool clear = false) {
    f.setFocus();
    if (clear) {
      f.selectAll();
      QTest::keyClick(&f, Qt::Key_Backspace);
    } else {
      f.end(false);
    }
    QTest::keyClicks(&f, text);
  }

  // The window shown and active, so that keys reach its focused control.
  dlgNewVennor& openActive() { return openActiveOn(folder.dir()); }
  // Returns a reference, so it cannot use ASSERT, which needs a void function. A failed activation
  // is recorded and the test runs on; some callers therefore assert isActiveWindow() themselves.
  dlgNewVennor& openActiveOn(const std::string& dir) {
    ShowBatchWindow(dir);
    dlgNewVennor& w = dlgNewVennor::Get();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  // Marks characters [from, from + n) of the field with Shift+Right, as a
  // user does after a click into the field and Home.
  void markWithKeys(TextField& f, int from, int n) {
    // The click gives the field the focus and lands near the right edge, at an arbitrary cursor
    // position. Home then makes the start known, so that from and n count cursor steps from the
    // first character.
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(f.width() - 4, f.height() / 2));
    ASSERT_TRUE(f.hasFocus());
    Keyboard::stroke(Qt::Key_Home);
    for (int i = 0; i < from; ++i) Keyboard::stroke(Qt::Key_Right);
    for (int i = 0; i < n; ++i) Keyboard::stroke(Qt::Key_Right, Qt::ShiftModifier);
  }

  // Answers must be queued in it before the action that raises the question, since the question is
  // asked and answered inside that action.
  WindowEditor ed;
  // The editor that was installed before the test, handed back by TearDown so that no pointer to
  // this fixture's editor remains.
  Editor* prev = nullptr;
  FixtureFolder folder;
  // One report for each close of the window, in order. Its size shows whether the window closed at
  // all.
  std::vector<dlgNewVennor::CloseReport> closed;
};

using P = std::pair<std::string, std::string>;

// Pins the control names in their order, a sample of kinds and parents, and the values of a
// freshly made window. Other tests build on these defaults, such as start 36 and step 4, which
// number three files 36, 40 and 44.
TEST_F(BatchWindow, ControlsFollowTheTables) {
  dlgNewVennor& w = dlgNewVennor::Get();
  const char* names[] = {
      "GroupBox1", "listBoxOldFiles", "GroupBox2", "btn_ImportHeader", "btn_ReadFromFileName",
      "btn_ReadEndOfFileName", "btn_Autonumber", "StaticText1", "edfldAutoStart", "StaticText2",
      "edfldAutoIncrement", "StaticText7", "txtMarkSectionFileName", "LittleArrows4", "LittleArrows5",
      "btn_ImportSessionFiles", "StaticText8", "btn_SampleCDMode", "PushButton1", "GroupBox3", "listBoxNewFiles",
      "Separator1", "GroupBox4", "StaticText3", "txtInsertBeforeFileName", "txtCropNCharsLeft", "StaticText4",
      "chkAddRootKeyToFileName", "rdoRKNumber", "rdoRKName", "StaticText5", "txtCropNCharsRight", "StaticText6",
      "txtSeparatorRK", "LittleArrows1", "LittleArrows2", "StaticText9", "txtReplaceThis", "txtReplaceThat",
      "StaticText10", "GroupBox5", "chkBoxFadeIn", "chkTruncateAtLoopEnd", "Canvas11", "txtFadeInSamples",
      "btnLinOrLogXFade", "LittleArrows3", "chkBoxOptimzeFileStructure", "chkBoxReduceChunks", "btn_Action",
      "Separator2", "statusZeileRK", "ProgressBar1", "Separator3", "btn_Cancel", "edtSearchMask", "StaticText11",
      "txtCurrentDirDisplay"};
  const auto& all = w.directory().all();
  // A differing count has to stop the test here, because the loop below indexes both sequences
  // with the same number.
  ASSERT_EQ(all.size(), std::size(names));
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->name, names[i]) << i;

  struct Kinded {
    const char* name;
    Kind kind;
    // An empty parent stands for a control that lies directly in the window, outside the group
    // boxes.
    const char* parent;
  } kinds[] = {{"listBoxOldFiles", Kind::Listbox, "GroupBox1"},   {"btn_SampleCDMode", Kind::RadioButton, "GroupBox2"},
               {"LittleArrows4", Kind::UpDownArrows, "GroupBox2"}, {"PushButton1", Kind::PushButton, "GroupBox2"},
               {"rdoRKName", Kind::RadioButton, "GroupBox4"},      {"btnLinOrLogXFade", Kind::BevelButton, "GroupBox5"},
               {"ProgressBar1", Kind::ProgressBar, ""},            {"Canvas11", Kind::Canvas, "GroupBox5"},
               {"edtSearchMask", Kind::TextField, ""},             {"Separator3", Kind::Separator, ""}};
  for (const auto& k : kinds) {
    Control* ctl = w.find(k.name);
    ASSERT_TRUE(ctl) << k.name;
    EXPECT_EQ(ctl->kind(), k.kind) << k.name;
    EXPECT_EQ(ctl->parentName, k.parent) << k.name;
  }
  EXPECT_EQ(w.windowTitle(), "Rename / Root key");
  EXPECT_EQ(w.minimumSize(), QSize(800, 548));
  EXPECT_EQ(w.maximumSize(), QSize(2000, 1200));
  EXPECT_TRUE(c<RadioButton>("btn_ImportHeader").value());
  EXPECT_TRUE(c<RadioButton>("rdoRKNumber").value());
  EXPECT_EQ(c<TextField>("edfldAutoStart").text(), "36");
  EXPECT_EQ(c<TextField>("edfldAutoIncrement").text(), "4");
  EXPECT_EQ(c<TextField>("txtSeparatorRK").text(), "_");
  EXPECT_EQ(c<TextField>("txtFadeInSamples").text(), "10");
  // This box depends on "Optimize structure" and becomes usable once that is ticked, so tests have
  // to click the two in that order.
  EXPECT_FALSE(c<CheckBox>("chkBoxReduceChunks").enabled());
  EXPECT_TRUE(c<PushButton>("btn_Action").isDefaultButton());
  EXPECT_TRUE(c<PushButton>("btn_Cancel").isCancelButton());
  // The maximum of 100 holds while no folder is loaded. Once files are listed it follows them, for
  // example 12 with three files.
  EXPECT_EQ(c<ProgressBar>("ProgressBar1").Maximum(), 100);
  EXPECT_EQ(c<Listbox>("listBoxNewFiles").toolTipTitle(), " File list (results)");
  EXPECT_EQ(c<Listbox>("listBoxOldFiles").headerItem()->text(0), "File name");
  EXPECT_EQ(c<Listbox>("listBoxOldFiles").headerItem()->text(1), "Key");
  EXPECT_EQ(c<CheckBox>("chkBoxOptimzeFileStructure").text(), "Optimize structure, SMPL/INST after DATA");
}

// Resizes one dimension at a time, so that a wrong lock shows as a wrong width or a wrong top edge
// and the two cannot hide each other.
TEST_F(BatchWindow, GeometryFollowsTheLocks) {
  dlgNewVennor& w = dlgNewVennor::Get();
  w.show();
  // Gives the position within the parent, which for most of these controls is a group box. It is
  // used here for sizes.
  auto geo = [&](const char* n) { return w.find(n)->widget()->geometry(); };
  // Maps the control's corner to window coordinates, so that a control inside a group can be
  // compared with the window's own layout.
  auto inWindow = [&](const char* n) {
    QWidget* wd = w.find(n)->widget();
    return QRect(wd->mapTo(&w, QPoint(0, 0)), wd->size());
  };
  EXPECT_EQ(inWindow("listBoxOldFiles"), QRect(17, 45, 257, 300));
  EXPECT_EQ(inWindow("btn_Action"), QRect(623, 498, 163, 22));
  EXPECT_EQ(inWindow("txtCropNCharsRight"), QRect(394, 423, 50, 22));
  w.resize(1000, 548);
  QApplication::processEvents();
  // The extra 200 pixels of width go to the result list and its group; the list of old files keeps
  // its 257.
  EXPECT_EQ(geo("listBoxOldFiles").width(), 257);
  EXPECT_EQ(geo("listBoxNewFiles").width(), 488);
  EXPECT_EQ(geo("GroupBox3").width(), 496);
  EXPECT_EQ(geo("Separator1").width(), 973);
  w.resize(800, 648);
  QApplication::processEvents();
  // The window is back at 800 wide and 100 taller. Both lists grow by those 100 pixels, from 300
  // to 400, and the OK button moves down from 498 to 598.
  EXPECT_EQ(geo("listBoxOldFiles").height(), 400);
  EXPECT_EQ(geo("listBoxNewFiles").height(), 400);
  EXPECT_EQ(geo("GroupBox1").height(), 429);
  EXPECT_EQ(inWindow("Separator1").top(), 457);
  EXPECT_EQ(inWindow("btn_Action").top(), 598);
  w.resize(500, 300);
  // Qt limits a resize to the minimum size, so asking for 500 by 300 ends at the smallest allowed
  // window.
  EXPECT_EQ(w.size(), QSize(800, 548));
}

TEST_F(BatchWindow, CountFieldsTakeDigitsOnly) {
  folder.write("a.wav", plainWav(1));
  open();
  for (const char* name : {"edfldAutoStart", "edfldAutoIncrement", "txtCropNCharsLeft", "txtCropNCharsRight"}) {
    auto& f = c<TextField>(name);
    const std::string before = f.text();
    // None of these characters is a digit, so the field has to stay exactly as it was.
    typeInto(f, "a-. x");
    EXPECT_EQ(f.text(), before) << name;
    typeInto(f, "7");
    // Leading zeros go at the rebuild: the field shows the number in use.
    EXPECT_EQ(f.text(), std::to_string(std::stoll(before + "7"))) << name;
    // Deletes on both sides of the cursor. "367" loses the 6 and then the 7 and leaves "3"; "47"
    // loses both digits and becomes empty, which is why the refill with "0" is checked for
    // one-digit defaults alone.
    QTest::keyClick(&f, Qt::Key_Left);
    QTest::keyClick(&f, Qt::Key_Backspace);
    QTest::keyClick(&f, Qt::Key_Delete);
    // Everything gone: the rebuild shows the number in use.
    if (before.size() == 1) EXPECT_EQ(f.text(), "0") << name;
  }
  // Separator and replace fields take any key.
  typeInto(c<TextField>("txtReplaceThis"), "a-. x");
  // The same characters that the count fields refused arrive here unchanged, so the refusal
  // belongs to those fields and not to the way the keys are sent.
  EXPECT_EQ(c<TextField>("txtReplaceThis").text(), "a-. x");
  EXPECT_TRUE(dlgNewVennor::DigitFilter(KeyPress{QString(QChar(30))}));  // up arrow
  EXPECT_FALSE(dlgNewVennor::DigitFilter(KeyPress{QString(QChar(127))}));
}

// One long sequence in which each option builds on those set before it. A step inserted or moved
// changes the expected names and keys of all later checks.
TEST_F(BatchWindow, OptionsShowInTheResultListAsTheyChange) {
  folder.write("Piano_C3.wav", loopedWav(60, 1));
  folder.write("Piano_D3.wav", plainWav(2));
  // The key 200 has no note name. The old list shows it as "200 ()", while the result list, which
  // takes keys from the headers at this point, leaves it empty.
  folder.write("Strings_E3.wav", loopedWav(200, 3));
  dlgNewVennor& w = open();
  EXPECT_EQ(w.strFolderOfFiles, folder.dir());
  EXPECT_EQ(c<Label>("txtCurrentDirDisplay").text(), folder.dir());
  EXPECT_TRUE(w.windowTitle().endsWith("Rename / Root key (C4=60) "));
  EXPECT_EQ(rows("listBoxOldFiles"), (std::vector<P>{{"Piano_C3.wav", "60 (C4)"}, {"Piano_D3.wav", ""},
                                                    {"Strings_E3.wav", "200 ()"}}));
  EXPECT_EQ(rows("listBoxNewFiles"), (std::vector<P>{{"Piano_C3.wav", "60 (C4)"}, {"Piano_D3.wav", ""},
                                                    {"Strings_E3.wav", ""}}));
  EXPECT_EQ(c<ProgressBar>("ProgressBar1").Maximum(), 12);
  EXPECT_EQ(c<TextField>("txtMarkSectionFileName").text(), "Piano_C3.wav");

  click(c<RadioButton>("btn_ReadEndOfFileName"));
  // With C4 at 60, C3 is 48 and D3 is 50. The file has no key in its header, so the value can come
  // from its name alone.
  EXPECT_EQ(rows("listBoxNewFiles")[1], P("Piano_D3.wav", "50 (D3)"));

  click(c<RadioButton>("btn_Autonumber"));
  typeInto(c<TextField>("edfldAutoStart"), "0", false);  // "360"
  // The appended digit makes the start 360, which is beyond the range of keys, so the row shows no
  // key.
  EXPECT_EQ(rows("listBoxNewFiles")[0].second, "");
  typeInto(c<TextField>("edfldAutoStart"), "48", true);
  // The third file gets 48 + 2 * 4 = 56.
  EXPECT_EQ(rows("listBoxNewFiles")[2].second, "56 (G#3)");
  QTest::mouseClick(c<UpDownArrows>("LittleArrows5").upButton(), Qt::LeftButton);
  EXPECT_EQ(c<TextField>("edfldAutoIncrement").text(), "5");
  // The arrow raised the step from 4 to 5, and the third key follows at once: 48 + 2 * 5 = 58.
  EXPECT_EQ(rows("listBoxNewFiles")[2].second, "58 (A#3)");

  // Typing a separator ticks "Add root key to file name".
  typeInto(c<TextField>("txtSeparatorRK"), "-", true);
  EXPECT_TRUE(c<CheckBox>("chkAddRootKeyToFileName").value());
  EXPECT_EQ(rows("listBoxNewFiles")[0].first, "Piano_C3-48.wav");
  click(c<RadioButton>("rdoRKName"));
  // The second file has key 48 + 5 = 53, which is F3. The name of the note now stands where the
  // number stood.
  EXPECT_EQ(rows("listBoxNewFiles")[1].first, "Piano_D3-F3.wav");

  typeInto(c<TextField>("txtReplaceThis"), "piano_");
  typeInto(c<TextField>("txtReplaceThat"), "Pno ");
  // "piano_" was typed in lower case and still matches "Piano_", so the search ignores case. The
  // key is added after the replaced text.
  EXPECT_EQ(rows("listBoxNewFiles")[0].first, "Pno C3-C3.wav");
  QTest::mouseClick(c<UpDownArrows>("LittleArrows1").upButton(), Qt::LeftButton);
  // The arrow crops one character from the right of the old name without its extension: "C3"
  // becomes "C". The added "-C3" is not touched by the crop.
  EXPECT_EQ(rows("listBoxNewFiles")[0].first, "Pno C-C3.wav");

  // The mask narrows both lists and renumbers the files.
  typeInto(c<TextField>("edtSearchMask"), "STR");
  // "STR" finds "Strings" regardless of case. As the one file left it becomes the first, so it
  // gets the start key 48 instead of 58, and the crop of one character still applies.
  EXPECT_EQ(rows("listBoxOldFiles"), (std::vector<P>{{"Strings_E3.wav", "200 ()"}}));
  EXPECT_EQ(rows("listBoxNewFiles"), (std::vector<P>{{"Strings_E-C3.wav", "48 (C3)"}}));
  EXPECT_EQ(c<TextField>("txtMarkSectionFileName").text(), "Strings_E3.wav");
}

// The section is marked in the name of the first file, and the same positions are then read from
// the name of each file in the list.
TEST_F(BatchWindow, MarkedSectionGivesTheKeys) {
  folder.write("Piano_C3.wav", plainWav(1));
  folder.write("Piano_E3.wav", plainWav(2));
  open();
  click(c<RadioButton>("btn_ReadFromFileName"));
  auto& mark = c<TextField>("txtMarkSectionFileName");
  // The field counts from 0 and the options from 1, so position 6, the "C" of "Piano_C3.wav",
  // arrives as start 7.
  mark.setSelection(6, 2);
  EXPECT_EQ(dlgNewVennor::Get().buffer.intNameselStart, 7);
  EXPECT_EQ(dlgNewVennor::Get().buffer.intNameselLength, 2);
  EXPECT_EQ(rows("listBoxNewFiles")[1].second, "52 (E3)");
  // Moving the cursor drops the selection. An empty section gives no key, so the row is blank
  // again.
  mark.setCursorPosition(4);
  EXPECT_EQ(rows("listBoxNewFiles")[0].second, "");
}

// The field counts UTF-16 units; to the rules a character beyond the BMP is
// one character, so the marked section is handed over in characters.
TEST_F(BatchWindow, MarkedSectionCountsCharactersNotUtf16Units) {
  folder.write("\U0001F600x62.wav", plainWav(1));
  open();
  click(c<RadioButton>("btn_ReadFromFileName"));
  auto& mark = c<TextField>("txtMarkSectionFileName");
  ASSERT_EQ(mark.text(), "\U0001F600x62.wav");
  QTest::mouseClick(&mark, Qt::LeftButton, {}, QPoint(mark.width() - 4, mark.height() / 2));
  QTest::keyClick(&mark, Qt::Key_Home);
  // The first step passes the whole character beyond the BMP, although it takes two UTF-16 units,
  // and the second step passes the "x".
  QTest::keyClick(&mark, Qt::Key_Right);
  QTest::keyClick(&mark, Qt::Key_Right);
  QTest::keyPress(&mark, Qt::Key_Shift);
  QTest::keyClick(&mark, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&mark, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyRelease(&mark, Qt::Key_Shift);
  ASSERT_EQ(mark.selectedText(), "62");
  // A reference to the window's live options, not a copy, so the checks further down see the
  // values after the later cursor moves.
  const batch::Options& o = dlgNewVennor::Get().buffer;
  // The "6" is the third character, counted from 1. Counted in UTF-16 units it would be the
  // fourth.
  EXPECT_EQ(o.intNameselStart, 3);
  EXPECT_EQ(o.intNameselLength, 2);
  EXPECT_EQ(rows("listBoxNewFiles")[0].second.rfind("62 (", 0), 0u) << rows("listBoxNewFiles")[0].second;

  // The cursor alone, after the "6": the start is a character position too.
  QTest::keyClick(&mark, Qt::Key_Home);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&mark, Qt::Key_Right);
  EXPECT_FALSE(mark.hasSelectedText());
  // Three steps pass the first character, the "x" and the "6", which leaves the cursor before the
  // fourth character.
  EXPECT_EQ(o.intNameselStart, 4);
  EXPECT_EQ(o.intNameselLength, 0);
}

// Runs numbering, renaming, fade-in and restructuring together and checks the files on disk. Two
// files bring a key of 60 and one brings none, so the new keys must come from the numbering.
TEST_F(BatchWindow, OkRunsTheBatchAndEveryFileLandsOnDisk) {
  folder.write("Horn_1.wav", loopedWav(60, 1));
  folder.write("Horn_2.wav", loopedWav(60, 2));
  folder.write("Horn_3.wav", plainWav(3));
  // Keeps the original bytes by name, because after the run the old names are gone and the audio
  // still has to be compared.
  const auto before = folder.contents();
  open();
  click(c<RadioButton>("btn_Autonumber"));
  click(c<CheckBox>("chkAddRootKeyToFileName"));
  click(c<CheckBox>("chkBoxFadeIn"));
  click(c<CheckBox>("chkBoxOptimzeFileStructure"));
  EXPECT_TRUE(c<CheckBox>("chkBoxReduceChunks").enabled());
  click(c<PushButton>("btn_Action"));

  // The window closes during the click, but its deletion may still be pending. Hidden or gone are
  // therefore both accepted.
  EXPECT_FALSE(dlgNewVennor::Existing() && dlgNewVennor::Existing()->isVisible());
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_TRUE(closed[0].processing);
  EXPECT_TRUE(ed.questions.empty());
  const auto after = folder.contents();
  const char* names[] = {"Horn_1_36.wav", "Horn_2_40.wav", "Horn_3_44.wav"};
  ASSERT_EQ(after.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(after.count(names[i]));
    const Bytes& b = after.at(names[i]);
    EXPECT_EQ(unityNoteOf(b), 36 + 4 * i);
    const Bytes& old = before.at("Horn_" + std::to_string(i + 1) + ".wav");
    // The run may move chunks, so the audio is located separately in the old and the new file.
    const size_t d0 = dataOffsetOf(old), d1 = dataOffsetOf(b);
    EXPECT_EQ(s16At(b, d1), 0);  // faded in from silence
    // The fade covers the default 10 samples, which is 20 bytes in a mono 16-bit file. From byte
    // 20 to byte 400 the audio must be unchanged.
    EXPECT_TRUE(std::equal(old.begin() + long(d0 + 20), old.begin() + long(d0 + 400), b.begin() + long(d1 + 20)));
    if (auto v = sndfileView(folder.path(names[i]))) EXPECT_EQ(v->frames, 200);
  }
}

// Replacing "a" with "b" turns a.wav into b.wav, which is also the name of the other file. The
// check has to come before the first change on disk, so that a refusal leaves both files as they
// were.
TEST_F(BatchWindow, ConflictingNamesAreRefusedAndNothingIsTouched) {
  folder.write("a.wav", plainWav(1));
  folder.write("b.wav", plainWav(2));
  const auto before = folder.contents();
  open();
  typeInto(c<TextField>("txtReplaceThis"), "a");
  typeInto(c<TextField>("txtReplaceThat"), "b");
  ed.answers.push_back(Answer::Ok);
  click(c<PushButton>("btn_Action"));
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text,
            "Sorry, renaming of files is not possible with current settings! Some filenames conflict with each other, "
            "please correct your settings and try again!! No contents have been changed!");
  // After a refusal the window stays open with its button back at "OK", so that the user can
  // correct the settings and try again.
  EXPECT_TRUE(dlgNewVennor::Get().isVisible());
  EXPECT_EQ(c<PushButton>("btn_Action").text(), "OK");
  EXPECT_EQ(folder.contents(), before);
}

// The names hold a prefix, the first key, the step and a running number. "inst_36_4_001" to
// "inst_36_4_003" therefore lead to the keys 36, 40 and 44.
TEST_F(BatchWindow, SessionFilesAreOfferedAndPreset) {
  folder.write("inst_36_4_001.wav", plainWav(1));
  folder.write("inst_36_4_002.wav", plainWav(2));
  folder.write("inst_36_4_003.wav", plainWav(3));
  ed.answers.push_back(Answer::Yes);
  open();
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].title, "Do you want to import these files as sample session?");
  EXPECT_EQ(c<TextField>("txtInsertBeforeFileName").text(), "inst");
  // The name without its extension has 13 characters, so a crop of 17 removes it completely. The
  // result is then built from the inserted "inst", the separator and the key.
  EXPECT_EQ(c<TextField>("txtCropNCharsRight").text(), "17");
  EXPECT_TRUE(c<CheckBox>("chkAddRootKeyToFileName").value());
  EXPECT_TRUE(c<RadioButton>("btn_ImportSessionFiles").value());
  // In a fresh window OK is the default button. After the import it no longer is, so Return does
  // not press it by that route.
  EXPECT_FALSE(c<PushButton>("btn_Action").isDefaultButton());
  EXPECT_EQ(rows("listBoxNewFiles"), (std::vector<P>{{"inst_36.wav", "36 (C2)"}, {"inst_40.wav", "40 (E2)"},
                                                    {"inst_44.wav", "44 (G#2)"}}));
}

// One matching file is enough for the offer. After a No the source of the keys stays "header" and
// the file keeps its name.
TEST_F(BatchWindow, AnsweringNoLeavesTheOptions) {
  folder.write("inst_36_4_001.wav", plainWav(1));
  ed.answers.push_back(Answer::No);
  open();
  EXPECT_EQ(ed.questions.size(), 1u);
  EXPECT_TRUE(c<RadioButton>("btn_ImportHeader").value());
  EXPECT_EQ(rows("listBoxNewFiles")[0].first, "inst_36_4_001.wav");
}

// The preset's crop count is in characters, as the rules crop: a name with
// characters beyond the BMP is not longer for them.
TEST_F(BatchWindow, SessionPresetCountsCharactersNotUtf16Units) {
  // The two names differ in length whichever way they are counted, and the longer one holds the
  // characters beyond the BMP, so a count in UTF-16 units would change the preset.
  folder.write("a_36_4_001.wav", plainWav(1));
  folder.write("\U0001F600\U0001F600b_40_4_002.wav", plainWav(2));
  ed.answers.push_back(Answer::Yes);
  open();
  ASSERT_EQ(ed.questions.size(), 1u);
  ASSERT_EQ(rows("listBoxOldFiles")[0].first, "a_36_4_001.wav");
  EXPECT_EQ(c<TextField>("txtInsertBeforeFileName").text(), "");
  // The longest name has 16 characters (18 UTF-16 units), the common part "a" one.
  EXPECT_EQ(c<TextField>("txtCropNCharsRight").text(), "11");
}

// Each file has different audio, so a lost, doubled or swapped file shows in the comparison of
// bytes. The test fixes no exact number of renamed files.
TEST_F(BatchWindow, CancelDuringARunStopsBetweenFiles) {
  for (int i = 0; i < 40; ++i) folder.write("s" + std::to_string(100 + i) + ".wav", plainWav(uint32_t(i + 1)));
  const auto before = folder.contents();
  open();
  typeInto(c<TextField>("txtInsertBeforeFileName"), "x");
  // Cancel is pressed while the run pumps events after its first file.
  QTimer::singleShot(0, [this] {
    // Checks the window from inside the run: OK is disabled and shows progress, the fields are
    // locked, and Cancel still takes the click.
    EXPECT_TRUE(dlgNewVennor::Get().running());
    EXPECT_FALSE(c<PushButton>("btn_Action").enabled());
    EXPECT_EQ(c<PushButton>("btn_Action").text(), "Processing...");
    EXPECT_FALSE(c<TextField>("edtSearchMask").isEnabled());
    EXPECT_FALSE(c<TextField>("txtInsertBeforeFileName").isEnabled());
    click(c<PushButton>("btn_Cancel"));
  });
  click(c<PushButton>("btn_Action"));
  const auto after = folder.contents();
  ASSERT_EQ(after.size(), 40u);
  int renamed = 0;
  for (const auto& [name, bytes] : before) {
    const bool underOld = after.count(name), underNew = after.count("x" + name);
    // A file must be there under exactly one of its two names. Both at once would mean a copy,
    // neither a loss.
    ASSERT_NE(underOld, underNew) << name;
    EXPECT_EQ(after.at(underOld ? name : "x" + name), bytes) << name;
    renamed += underNew;
  }
  // At least one rename proves that the run had started, and fewer than 40 that Cancel stopped it
  // before the end.
  EXPECT_GE(renamed, 1);
  EXPECT_LT(renamed, 40);
}

TEST_F(BatchWindow, OpeningSettingsAndTheWindowLimits) {
  // The settings are read when the window is made, so they have to be set before the first Get().
  tevral::App().intAddSamplesAfterLoopEnd = 1;
  tevral::App().bolReduceChunks = true;
  tevral::App().boolSchreibeSMPLBeforeDATA = true;
  dlgNewVennor& w = dlgNewVennor::Get();
  auto& truncate = c<CheckBox>("chkTruncateAtLoopEnd");
  // With samples to be added after the loop end, truncating at the loop end is ruled out. The box
  // says so in its label and is disabled.
  EXPECT_EQ(truncate.text(), "Truncate not possible with current preferences");
  EXPECT_FALSE(truncate.enabled());
  EXPECT_TRUE(c<CheckBox>("chkBoxReduceChunks").value());
  EXPECT_EQ(c<CheckBox>("chkBoxOptimzeFileStructure").text(), "Optimize structure, SMPL/INST before DATA");
  // A missing path is refused with false and leaves the folder empty; nothing is taken over from
  // it.
  EXPECT_FALSE(w.fnc_SetPathToFiles(folder.dir() + "missing"));
  EXPECT_EQ(w.strFolderOfFiles, "");
  folder.write("f.wav", plainWav(1));
  // A path to a file is accepted too and stands for the folder that holds it.
  EXPECT_TRUE(w.fnc_SetPathToFiles(folder.path("f.wav")));
  EXPECT_EQ(w.strFolderOfFiles, folder.dir());
  // OK with no listed file closes the window at once.
  click(c<PushButton>("btn_Action"));
  EXPECT_EQ(closed.size(), 1u);
}

TEST_F(BatchWindow, SampleCdKeysComeFromTheConfirmedList) {
  folder.write("a.wav", plainWav(1));
  folder.write("b.wav", plainWav(2));
  std::string shown;
  int64_t expected = -1;
  // The hook takes the place of the Sample CD window and refers to locals of this test. TearDown
  // removes it, so it cannot be called later with those locals gone.
  dlgNewVennor::configureSampleCD() = [&](dlgNewVennor&, const std::string& keys, int64_t n) {
    shown = keys;
    expected = n;
  };
  dlgNewVennor& w = open();
  click(c<PushButton>("PushButton1"));
  // The second value passed on is the number of listed files, and the key text is still empty
  // because no list has been confirmed yet.
  EXPECT_EQ(expected, 2);
  EXPECT_EQ(shown, "");
  // Extra blanks are ignored and note names may be in lower case: "c4" becomes 60, while 200 is
  // taken as a number although it has no note name.
  w.SampleCDConfirmed("  c4 200 ");
  EXPECT_TRUE(c<RadioButton>("btn_SampleCDMode").value());
  EXPECT_EQ(rows("listBoxNewFiles"), (std::vector<P>{{"a.wav", "60 (C4)"}, {"b.wav", "200 ()"}}));
  // The key above 127 is refused on disk and reported; the other is written.
  ed.answers.push_back(Answer::Ok);
  click(c<PushButton>("btn_Action"));
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text, "Error writing root key to file  b.wav\r\n");
  EXPECT_EQ(unityNoteOf(folder.read("a.wav")), 60);
  // The file started without a key, and -1 shows that the refused value was not written in any
  // form.
  EXPECT_EQ(unityNoteOf(folder.read("b.wav")), -1);
}

// Two files are read only, and still there must be a single question. It is raised while the
// window opens, so the answer is queued before open().
TEST_F(BatchWindow, ReadOnlyFilesAreLeftOutWithOneMessage) {
  folder.write("a.wav", plainWav(1));
  folder.write("b.wav", plainWav(2));
  folder.write("c.wav", plainWav(3));
  ::chmod(folder.path("b.wav").c_str(), 0444);
  ::chmod(folder.path("c.wav").c_str(), 0444);
  ed.answers.push_back(Answer::Ok);
  open();
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text,
            "Read only files are not imported, you can't edit those files! Please check your file list!");
  EXPECT_EQ(rows("listBoxOldFiles"), (std::vector<P>{{"a.wav", ""}}));
}

// Closing tells the main window under which name its file now is.
TEST_F(BatchWindow, TheEditorsFileIsFollowedThroughARename) {
  folder.write("a.wav", plainWav(1));
  folder.write("b.wav", plainWav(2));
  ShowBatchWindow(folder.path("a.wav"), "a.wav");
  // The second argument names the file that is open in the editor. The window remembers it so that
  // its new name can be reported on closing.
  EXPECT_EQ(dlgNewVennor::Get().strGeoffneteDatei, "a.wav");
  typeInto(c<TextField>("txtInsertBeforeFileName"), "new ");
  click(c<PushButton>("btn_Action"));
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].editorFile, "new a.wav");
  EXPECT_EQ(closed[0].folder, folder.dir());
  // This run renames and changes no contents, and the report says false here. The run with fade-in
  // and new keys reports true.
  EXPECT_FALSE(closed[0].processing);
  EXPECT_TRUE(folder.exists("new a.wav"));
  EXPECT_TRUE(folder.exists("new b.wav"));
}

// The mark is what the user last selected in the field: the click on OK or
// Tab takes the focus from the field, and the mark stays, in the field, in
// the result list and on disk.
TEST_F(BatchWindow, TheMarkedSectionSurvivesTheFocusLeavingTheField) {
  for (const bool tabFirst : {false, true}) {
    SCOPED_TRACE(tabFirst ? "Tab, then OK" : "OK at once");
    FixtureFolder dir;
    // The file is written through the fixture's folder and then moved, which leaves that folder
    // empty for the next pass and gives each pass a directory of its own.
    folder.write("x62.wav", plainWav(1));
    std::filesystem::rename(folder.path("x62.wav"), dir.path("x62.wav"));
    dlgNewVennor& w = openActiveOn(dir.dir());
    ASSERT_TRUE(w.isActiveWindow());
    click(c<RadioButton>("btn_ReadFromFileName"));
    auto& mark = c<TextField>("txtMarkSectionFileName");
    ASSERT_EQ(mark.text(), "x62.wav");
    // One step passes the "x" and the next two mark "62", which is read as the number of the key,
    // D4.
    markWithKeys(mark, 1, 2);
    ASSERT_EQ(mark.selectedText(), "62");
    ASSERT_EQ(rows("listBoxNewFiles")[0].second, "62 (D4)");
    if (tabFirst) {
      Keyboard::stroke(Qt::Key_Tab);
      EXPECT_FALSE(mark.hasFocus());
      EXPECT_EQ(mark.selectedText(), "62");
      EXPECT_EQ(rows("listBoxNewFiles")[0].second, "62 (D4)");
    }
    auto& ok = c<PushButton>("btn_Action");
    QTest::mouseClick(&ok, Qt::LeftButton, {}, QPoint(ok.width() / 2, ok.height() / 2));
    EXPECT_TRUE(ed.questions.empty());
    EXPECT_EQ(unityNoteOf(dir.read("x62.wav")), 62);
    QApplication::processEvents();
    // The window has to be gone before dir is destroyed at the end of the pass, and the next pass
    // needs a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "Reduce chunks" is read while the run has the options' groups disabled:
// ticked and enabled in the window, it drops the extra chunk.
TEST_F(BatchWindow, ReduceChunksTakesEffectInTheRun) {
  // The sizes add up as 12 for the RIFF header, 24 for fmt, 4076 for data and 4056 for junk,
  // together 8168 bytes. The assertion below guards that sum.
  const Bytes file = riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(4068, 1), {}, true, 0},
                               {"junk", Bytes(4048, 0), {}, true, 0}});
  ASSERT_EQ(file.size(), 8168u);
  folder.write("a.wav", file);
  open();
  click(c<CheckBox>("chkBoxOptimzeFileStructure"));
  click(c<CheckBox>("chkBoxReduceChunks"));
  ASSERT_TRUE(c<CheckBox>("chkBoxReduceChunks").value());
  click(c<PushButton>("btn_Action"));
  EXPECT_TRUE(ed.questions.empty());
  // The whole file is compared, so the audio, the remaining chunks and the size in the header must
  // all be right once the junk chunk is gone.
  EXPECT_EQ(folder.read("a.wav"), riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(4068, 1), {}, true, 0}}));
}

// A control's enabled state is its own: a group around it that is disabled
// for a while does not change what the seam reads.
TEST_F(BatchWindow, AControlInADisabledGroupKeepsItsOwnEnabledState) {
  dlgNewVennor& w = dlgNewVennor::Get();
  w.show();
  auto& reduce = c<CheckBox>("chkBoxReduceChunks");
  click(c<CheckBox>("chkBoxOptimzeFileStructure"));
  // Qt reports a child of a disabled widget as disabled. isEnabled() therefore turns false here,
  // while enabled() and the seam keep the box's own state.
  w.find("GroupBox5")->setEnabledState(false);
  EXPECT_FALSE(reduce.isEnabled());
  EXPECT_TRUE(reduce.enabled());
  EXPECT_TRUE(ed.enabled("dlgNewVennor.chkBoxReduceChunks"));
  // The box is now disabled itself while its group is disabled as well. Enabling the group again
  // must not bring the box back with it.
  reduce.setEnabledState(false);
  w.find("GroupBox5")->setEnabledState(true);
  EXPECT_FALSE(ed.enabled("dlgNewVennor.chkBoxReduceChunks"));
}

// The count fields take digits only, but Tab and Shift+Tab still move the
// focus, so the keyboard reaches OK and Cancel from the upper half.
TEST_F(BatchWindow, TabLeavesTheCountFields) {
  folder.write("a.wav", plainWav(1));
  dlgNewVennor& w = openActive();
  for (const char* name : {"edfldAutoStart", "edfldAutoIncrement", "txtCropNCharsLeft", "txtCropNCharsRight"}) {
    SCOPED_TRACE(name);
    auto& f = c<TextField>(name);
    const std::string before = f.text();
    f.setFocus();
    ASSERT_TRUE(f.hasFocus());
    Keyboard::stroke(Qt::Key_Tab);
    EXPECT_FALSE(f.hasFocus());
    // The Tab before has moved the focus away, so the field needs it again before the opposite
    // direction is tried.
    f.setFocus();
    Keyboard::stroke(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_FALSE(f.hasFocus());
    // A key that leaves the field must not leave a character or a changed number behind.
    EXPECT_EQ(f.text(), before);
  }
  c<TextField>("edfldAutoStart").setFocus();
  bool reached = false;
  // The limit is above the 58 controls of the window. It ends the loop if the focus goes round
  // without reaching either button.
  for (int i = 0; i < 80 && !reached; ++i) {
    Keyboard::stroke(Qt::Key_Tab);
    QWidget* now = w.focusWidget();
    reached = now == &c<PushButton>("btn_Action") || now == &c<PushButton>("btn_Cancel");
  }
  EXPECT_TRUE(reached);
}

// A number field emptied with BackSpace is refilled with "0", and a whole
// value selected with Ctrl+A is replaced: either way the digits typed next
// are the number the field shows and the run uses, never a digit added to
// the refill or to the old value.
TEST_F(BatchWindow, DigitsTypedIntoAnEmptiedOrSelectedCountFieldAreTheNumber) {
  folder.write("a.wav", plainWav(1));
  dlgNewVennor& w = openActive();
  struct Case {
    const char* field;
    bool selectAll;  // Ctrl+A; otherwise BackSpace until the field is empty
    QString typed;
    // A pointer to the option that belongs to the field, so that one loop can compare the shown
    // text with the number the run will use.
    int64_t batch::Options::*used;
  };
  const Case cases[] = {
      {"edfldAutoStart", false, "40", &batch::Options::intRKAutonumberStart},
      {"edfldAutoStart", true, "40", &batch::Options::intRKAutonumberStart},
      {"edfldAutoIncrement", false, "2", &batch::Options::intRKAutonumberIncrementSteps},
      {"edfldAutoIncrement", true, "2", &batch::Options::intRKAutonumberIncrementSteps},
      {"txtCropNCharsLeft", false, "2", &batch::Options::intCropNCharsLeft},
      {"txtCropNCharsLeft", true, "2", &batch::Options::intCropNCharsLeft},
      {"txtCropNCharsRight", false, "12", &batch::Options::intCropNCharsRight},
      {"txtCropNCharsRight", true, "12", &batch::Options::intCropNCharsRight},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.field) + (k.selectAll ? " Ctrl+A " : " emptied ") + k.typed.toStdString());
    auto& f = c<TextField>(k.field);
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(f.width() - 4, f.height() / 2));
    ASSERT_TRUE(f.hasFocus());
    if (k.selectAll) {
      Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
      // TextField has a text() of its own that returns a std::string. The qualified call gets Qt's
      // version, a QString that can be compared with the selection.
      ASSERT_EQ(f.selectedText(), f.QLineEdit::text());
    } else {
      // The number of strokes is fixed before the first one. Looping until the field is empty
      // would not end, because the last BackSpace brings up the "0".
      for (qsizetype n = f.QLineEdit::text().size(); n > 0; --n) Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
      ASSERT_EQ(f.text(), "0");
    }
    Keyboard::type(k.typed);
    // "40" typed over the refill must read "40", not "400" or "040", and typed over a selected
    // "36" it must not read "3640".
    EXPECT_EQ(f.QLineEdit::text(), k.typed);
    EXPECT_EQ(w.buffer.*k.used, k.typed.toLongLong());
  }
}

// The step typed into the emptied field is the step between the root keys
// written into the files.
TEST_F(BatchWindow, AStepTypedIntoAnEmptiedFieldIsTheStepInTheFiles) {
  // The keys must come out as 36 and 38. If the 2 were added to the old step, the field would read
  // "42" and the second file would get 78.
  for (bool selectAll : {false, true}) {
    SCOPED_TRACE(selectAll ? "Ctrl+A" : "BackSpace");
    FixtureFolder files;
    files.write("Horn_1.wav", loopedWav(60, 1));
    files.write("Horn_2.wav", loopedWav(60, 2));
    dlgNewVennor& w = openActiveOn(files.dir());
    ASSERT_TRUE(w.isActiveWindow());
    click(c<RadioButton>("btn_Autonumber"));
    auto& step = c<TextField>("edfldAutoIncrement");
    // The default step has a single digit, so the one BackSpace further down empties the field.
    // The assertion also shows that the second pass starts with a new window.
    ASSERT_EQ(step.text(), "4");
    QTest::mouseClick(&step, Qt::LeftButton, {}, QPoint(step.width() - 4, step.height() / 2));
    if (selectAll) Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    else Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
    Keyboard::type("2");
    click(c<PushButton>("btn_Action"));
    const auto after = files.contents();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(unityNoteOf(after.at("Horn_1.wav")), 36);
    EXPECT_EQ(unityNoteOf(after.at("Horn_2.wav")), 38);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Confirms that the old window is gone; otherwise the next pass could meet its step of 2
    // instead of the default 4.
    ASSERT_EQ(dlgNewVennor::Existing(), nullptr);
  }
}

// A count field emptied with BackSpace is refilled with "0". Ctrl+Z then
// takes back the refill with the BackSpaces, as in a field that keeps what
// the user leaves: the number comes back, and the run uses it.
TEST_F(BatchWindow, UndoAfterARefillGivesBackTheNumber) {
  FixtureFolder files;
  files.write("Horn_1.wav", loopedWav(60, 1));
  files.write("Horn_2.wav", loopedWav(60, 2));
  dlgNewVennor& w = openActiveOn(files.dir());
  click(c<RadioButton>("btn_Autonumber"));
  const struct {
    const char* field;
    QString value;
    int64_t batch::Options::*used;
    // True for the two crop fields, which must be emptied again after the check. Otherwise the run
    // would crop the names and the files could not be found by their old ones.
    bool crop;
  } cases[] = {
      {"txtCropNCharsLeft", "2", &batch::Options::intCropNCharsLeft, true},
      {"txtCropNCharsRight", "12", &batch::Options::intCropNCharsRight, true},
      {"edfldAutoIncrement", "4", &batch::Options::intRKAutonumberIncrementSteps, false},
      {"edfldAutoStart", "36", &batch::Options::intRKAutonumberStart, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.field);
    auto& f = c<TextField>(k.field);
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(f.width() - 4, f.height() / 2));
    ASSERT_TRUE(f.hasFocus());
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Keyboard::type(k.value);
    ASSERT_EQ(f.QLineEdit::text(), k.value);
    // The BackSpaces delete to the left, so the cursor has to stand at the end for the counted
    // strokes to empty the field.
    Keyboard::stroke(Qt::Key_End);
    for (qsizetype n = k.value.size(); n > 0; --n) Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
    ASSERT_EQ(f.QLineEdit::text(), "0");
    ASSERT_EQ(w.buffer.*k.used, 0);
    // A single undo has to cover the refill and all the BackSpaces. For "12" that is two deletions
    // and the "0", and the field must show "12" again at once.
    Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(f.QLineEdit::text(), k.value);
    EXPECT_EQ(w.buffer.*k.used, k.value.toLongLong());
    // The crops go back to none for the run, as a user empties them.
    if (!k.crop) continue;
    Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Keyboard::stroke(Qt::Key_Backspace, {}, "\b");
    ASSERT_EQ(w.buffer.*k.used, 0);
  }
  click(c<PushButton>("btn_Action"));
  const auto after = files.contents();
  ASSERT_EQ(after.size(), 2u);
  // The start of 36 and the step of 4 were both deleted and brought back. Had the zeros stayed in
  // use, the two files would not get 36 and 40.
  EXPECT_EQ(unityNoteOf(after.at("Horn_1.wav")), 36);
  EXPECT_EQ(unityNoteOf(after.at("Horn_2.wav")), 40);
}

// A leading blank typed into "Insert before file name" is dropped as the
// list is rebuilt; the cursor stays before the text that followed it, so
// the next letter goes where the user is typing.
TEST_F(BatchWindow, TheInsertFieldKeepsTheCursorWhereTheUserTypes) {
  folder.write("a.wav", plainWav(1));
  openActive();
  auto& insert = c<TextField>("txtInsertBeforeFileName");
  QTest::mouseClick(&insert, Qt::LeftButton, {}, QPoint(insert.width() - 4, insert.height() / 2));
  Keyboard::type("ab");
  Keyboard::stroke(Qt::Key_Home);
  Keyboard::type(" ");
  EXPECT_EQ(insert.QLineEdit::text(), "ab");
  // The rebuild rewrites the text to drop the blank. If it left the cursor at the end, the "c"
  // typed next would give "abc" instead of "cab".
  EXPECT_EQ(insert.cursorPosition(), 0);
  Keyboard::type("c");
  EXPECT_EQ(insert.QLineEdit::text(), "cab");
  EXPECT_EQ(rows("listBoxNewFiles")[0].first, "caba.wav");
}

// Shift+Insert, X11's paste key, over the selected prefix with nothing on
// the clipboard pastes nothing: the prefix stays, and the file is renamed
// with it.
TEST_F(BatchWindow, ShiftInsertWithNothingToPasteKeepsThePrefix) {
  FixtureFolder files;
  files.write("Horn_1.wav", loopedWav(60, 1));
  openActiveOn(files.dir());
  auto& insert = c<TextField>("txtInsertBeforeFileName");
  QTest::mouseClick(&insert, Qt::LeftButton, {}, QPoint(insert.width() - 4, insert.height() / 2));
  // The prefix is typed and then selected as a whole, which is the state in which a paste of empty
  // text would delete it.
  Keyboard::type("x");
  Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  // The clipboard is shared by the whole test program, so it is emptied right before the stroke
  // and does not depend on what an earlier test copied.
  QGuiApplication::clipboard()->clear();
  Keyboard::stroke(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(insert.QLineEdit::text(), "x");
  EXPECT_EQ(insert.selectedText(), "x");
  click(c<PushButton>("btn_Action"));
  const auto after = files.contents();
  EXPECT_EQ(after.size(), 1u);
  EXPECT_EQ(after.count("xHorn_1.wav"), 1u);
}

// Ctrl+V pastes into a count field as into any other: the field takes the
// number of the pasted text, as it takes typed digits; Ctrl+Z undoes it.
TEST_F(BatchWindow, PasteAndUndoReachTheCountFields) {
  folder.write("a.wav", plainWav(1));
  dlgNewVennor& w = openActive();
  auto& crop = c<TextField>("txtCropNCharsLeft");
  QGuiApplication::clipboard()->setText("3");
  QTest::mouseClick(&crop, Qt::LeftButton, {}, QPoint(crop.width() - 4, crop.height() / 2));
  Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(crop.QLineEdit::text(), "3");
  EXPECT_EQ(w.buffer.intCropNCharsLeft, 3);
  // Puts a different text on the clipboard, so that finding "3" there afterwards proves that
  // Ctrl+C copied from the field.
  QGuiApplication::clipboard()->setText("x");
  Keyboard::stroke(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  Keyboard::stroke(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "3");
  Keyboard::stroke(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
  // The undo goes back to the value before the paste, in the field and in the option the run uses.
  EXPECT_EQ(crop.QLineEdit::text(), "0");
  EXPECT_EQ(w.buffer.intCropNCharsLeft, 0);
  // The clipboard holds the "3" copied above, so this paste sets up the value that the following
  // strokes must leave alone.
  Keyboard::stroke(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  // Alt or Control with a letter types nothing.
  Keyboard::stroke(Qt::Key_End);
  Keyboard::stroke(Qt::Key_E, Qt::AltModifier, "e");
  Keyboard::stroke(Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier, "+");
  EXPECT_EQ(crop.QLineEdit::text(), "3");
  // A count field would refuse these characters anyway. This field takes any plain character, so
  // an empty text here shows that the modifier keys are what stops them.
  auto& replace = c<TextField>("txtReplaceThis");
  QTest::mouseClick(&replace, Qt::LeftButton, {}, QPoint(replace.width() - 4, replace.height() / 2));
  Keyboard::stroke(Qt::Key_F, Qt::AltModifier, "f");
  Keyboard::stroke(Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier, "-");
  EXPECT_EQ(replace.QLineEdit::text(), "");
}

// A step whose temp file cannot be removed names it in the report. The file
// is renamed by the same row; the temp file is removed before the rename or
// goes with the file, so that a later run removes it.
TEST_F(BatchWindow, ATempFileThatCannotBeRemovedIsNamedAndStaysFindable) {
  struct Case {
    const char* what;
    // With 3 the first three removals fail and a later attempt succeeds; with -1 every removal
    // fails until the faults are reset.
    int64_t unlinkFailures;  // from the first removal on
    bool moved;              // the temp file went with the renamed file
  } cases[] = {{"removed before the rename", 3, false}, {"never removable during the run", -1, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FixtureFolder dir;
    const std::string path = dir.path("a.wav");
    folder.write("a.wav", loopedWav(60, 1));
    std::filesystem::rename(folder.path("a.wav"), path);
    ShowBatchWindow(dir.dir());
    click(c<CheckBox>("chkTruncateAtLoopEnd"));
    typeInto(c<TextField>("txtInsertBeforeFileName"), "x");
    // The same editor serves both passes, so questions from the previous one are dropped before
    // they are counted.
    ed.questions.clear();
    ed.answers.push_back(Answer::Ok);
    riff::resetFileFaults();
    // A failing sync makes the truncation step give up after its temp file exists, and the unlink
    // faults then keep that file from being removed. The faults are set just before the click and
    // reset right after it.
    riff::fileFaults().failSync = true;
    riff::fileFaults().failUnlinkAfterCalls = 0;
    riff::fileFaults().unlinkFailures = k.unlinkFailures;
    click(c<PushButton>("btn_Action"));
    riff::resetFileFaults();
    ASSERT_EQ(ed.questions.size(), 1u);
    const std::string& report = ed.questions[0].text;
    // The temp file lies in the same folder and is named after its file: a dot, "a.wav", another
    // dot and a suffix. The suffix varies, so the search stops before it.
    const size_t named = report.find("/.a.wav.");
    ASSERT_NE(named, std::string::npos) << report;
    EXPECT_EQ(report.rfind("Error truncating the loop end in file a.wav: ", 0), 0u) << report;
    EXPECT_NE(report.find("could not be removed"), std::string::npos) << report;
    // The file becomes "xa.wav" in the same row. A temp file still there is renamed to match, and
    // the report has to give the new place, but only in that case.
    EXPECT_EQ(report.find(" is now " + dir.dir() + ".xa.wav.") != std::string::npos, k.moved) << report;
    ASSERT_TRUE(dir.exists("xa.wav"));
    // Whatever is left is a temp file beside the file it belongs to.
    for (const auto& [name, bytes] : dir.contents()) {
      if (name == "xa.wav") continue;
      // A leftover must carry the new name "xa.wav" inside its own. Under the old name a later run
      // would not connect it with the file.
      EXPECT_EQ(name.rfind(".xa.wav.", 0), 0u) << name;
      EXPECT_TRUE(bytes.empty()) << name;
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A later run over the folder leaves only the file.
    ShowBatchWindow(dir.dir());
    // The new run has no faults set and may clear up. The answer is queued in case a question
    // comes up.
    ed.questions.clear();
    ed.answers.push_back(Answer::Ok);
    click(c<PushButton>("btn_Action"));
    EXPECT_EQ(dir.contents().size(), 1u);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A smpl chunk cut off by the end of the file: the loop records inside it
// are read, so truncation and fade-in work; without a whole record both are
// refused and say why.
TEST_F(BatchWindow, ASmplChunkRunningPastTheEndGivesTheLoopsItHolds) {
  struct Case {
    const char* what;
    // The complete chunk body, from which the loop below cuts the end off.
    Bytes smpl;
    bool worked;
  } cases[] = {
      {"one whole record of two", smplBody(60, {{40, 99, 0}, {10, 20, 0}}), true},
      {"no whole record", smplBody(60, {{40, 99, 0}}), false},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.what);
    FixtureFolder dir;
    // A smpl body has 36 bytes and then 24 for each loop. The first case loses its whole second
    // record and keeps 60 of 84 bytes; the second loses the last 4 bytes of its only record and
    // keeps 56 of 60.
    const Bytes body = k.worked ? Bytes(k.smpl.begin(), k.smpl.end() - 24) : Bytes(k.smpl.begin(), k.smpl.end() - 4);
    // The chunk header states the uncut size while fewer bytes follow, which is what makes the
    // chunk run past the end of the file.
    const Bytes file = riffFile({fmtChunk(1, 1, 44100, 16), {"data", patternBytes(400, 1), {}, true, 0},
                                 {"smpl", body, uint32_t(k.smpl.size()), false, 0}});
    folder.write("a.wav", file);
    std::filesystem::rename(folder.path("a.wav"), dir.path("a.wav"));
    ShowBatchWindow(dir.dir());
    click(c<CheckBox>("chkTruncateAtLoopEnd"));
    click(c<CheckBox>("chkBoxFadeIn"));
    ed.questions.clear();
    ed.answers.push_back(Answer::Ok);
    click(c<PushButton>("btn_Action"));
    const Bytes after = dir.read("a.wav");
    const size_t d = dataOffsetOf(after);
    if (k.worked) {
      EXPECT_TRUE(ed.questions.empty()) << ed.questions[0].text;
      // The four bytes before the audio hold the size of the data chunk. Frames 0 to 99 are kept,
      // 100 frames of 2 bytes each.
      EXPECT_EQ(u32At(after, d - 4), 200u);  // cut after the loop end at frame 99
      EXPECT_EQ(s16At(after, d), 0);          // faded in from silence
      // The cut chunk has to come through byte for byte at the end of the shorter file, without
      // being completed or dropped.
      EXPECT_TRUE(std::equal(file.end() - long(body.size()), file.end(), after.end() - long(body.size())));
    } else {
      // Both steps fail, but their messages are gathered into one question, a line for each, in
      // the order truncation and then fade-in.
      ASSERT_EQ(ed.questions.size(), 1u);
      EXPECT_EQ(ed.questions[0].text,
                "Error truncating the loop end in file a.wav: Chunk \"smpl\" runs past the end of the file\r\n"
                "Error writing a fade in to file a.wav: Chunk \"smpl\" runs past the end of the file\r\n");
      // A refused step must not leave a partial change, so the file is compared as a whole.
      EXPECT_EQ(after, file);
    }
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace tevral::gui
