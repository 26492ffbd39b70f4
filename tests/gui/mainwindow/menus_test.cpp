/*
 * Exercises the main window's menu bar through real QAction triggers, key presses and mouse
 * clicks. A fixture builds a window whose service callbacks are replaced by recorders, so a test
 * triggers an item and then reads which command string was sent, which service ran, or how the
 * controls and the document changed. Several items are enabled only once their service is set, so
 * tests assign the service first, then call updateMenuItems, then trigger. The document state
 * reached through W1() and wavedit::S() is global rather than part of the window. The focus tests
 * need an active window, which is why they activate it and wait before they type or click.
 */
#include <gtest/gtest.h>

#include "core/update/version_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUrl>
#include <map>

#include "core/app/settings.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "gui/controls/pump.h"
#include "keyboard.h"
#include "window_fixture.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::WindowTest;

namespace {

// Each test gets a fresh window that is already visible. The recorder captures this, so sent
// collects commands until a test clears it, and tests with several steps clear it before each one.
struct Menus : ::testing::Test {
  WindowTest t;
  std::vector<std::string> sent;
  void SetUp() override {
    t.w->services.onKeyCommand = [this](const std::string& c) { sent.push_back(c); };
    // An empty KeyPress means no modifier counts as held, so the result does not depend on the
    // real keyboard while the tests run.
    t.w->services.heldModifiers = [] { return KeyPress{}; };
    // Returning no path acts like a cancelled dialog. Without it, triggering FileOpen in the table
    // test could wait for a user.
    t.w->services.chooseOpenFile = [] { return std::optional<std::string>(); };
    t.w->show();
  }
  gui::Window1& w() { return *t.w; }
  QAction* item(std::string_view name) { return w().menuItem(name); }
  // Writes a mono 16-bit file into the test's folder and loads it, so the document is a real file
  // on disk. The returned path lets a test delete the file or compare its bytes later.
  std::string openPlain(int frames = 2000) {
    const std::string p = t.write("plain.wav", test::wavBytes(1, 16, frames));
    EXPECT_TRUE(w().einlesen(p));
    return p;
  }
};

// One expected menu entry. An empty commands list means the table test does not trigger the item
// at all, so such items need a test of their own. The enabled flag is the state with no file
// loaded, no text field focused and the optional services unset.
struct ItemRow {
  const char* name;
  const char* caption;
  const char* shortcut;  // portable text, "" for none
  std::vector<std::string> commands;  // what its trigger hands the dispatcher
  bool enabled = true;
};

// Every item of the bar, menu by menu, in menu order.
const std::vector<std::pair<const char*, std::vector<ItemRow>>>& bar() {
  // Built once on first use and then kept, so references into the table stay valid for the whole
  // run. Order matters: rows are matched to the menu's actions by index, not by name, and a moved
  // item fails here even if nothing else about it changed.
  static const std::vector<std::pair<const char*, std::vector<ItemRow>>> menus = {
      {"&File",
       {
           {"FileOpen", "&Open", "Ctrl+O", {"CTRLO"}},
           {"FileReloadoriginalfile", "&Reload original file", "Ctrl+R", {"CTRLR"}},
           {"FileSave", "&Save", "Ctrl+S", {"CTRLS"}},
           {"FileSaveas", "Save &as...", "", {}},
           {"FileClose", "&Close", "Ctrl+W", {"CTRLW"}},
           {"UntitledSeparator", "", "", {}},
           {"FileNextfileincurrentfolder", "&Next file in current folder", "Ctrl+Shift+N", {"CTRLN"}},
           {"FilePreviousfileincurrentfolder", "&Previous file in current folder", "Ctrl+Shift+P", {"CTRLP"}},
           {"FileQuit", "&Quit", "Ctrl+Q", {}},
       }},
      {"&Edit",
       {
           {"EditUndo", "U&ndo", "Ctrl+Z", {}, false},
           {"EditSeparator1", "", "", {}},
           {"EditCut", "C&ut", "Ctrl+X", {}, false},
           {"EditCopy", "&Copy", "Ctrl+C", {}, false},
           {"EditPaste", "&Paste", "Ctrl+V", {}, false},
           {"EditClear", "Dele&te", "", {}, false},
           {"EditSeparator2", "", "", {}},
           {"EditSelectAll", "Select &All", "Ctrl+A", {}, false},
           {"UntitledSeparator0", "", "", {}},
           {"EditLoopOnOff", "&Loop on / off", "Ctrl+Shift+L", {"L"}},
           {"EditAutoadjustloopstartend", "Auto adjust loop &start + end", "Ctrl+Shift+S", {"S"}},
           {"EditAutoadjustloopend", "Auto adjust loop &end", "Ctrl+Shift+E", {"E"}},
           {"UntitledSeparator1", "", "", {}},
           {"EditSnaptozerocrossposition", "Snap to &zerocross position", "Ctrl+Shift+Z", {"Z"}},
           {"EditSnaptoleveldB", "Snap to level (&dB)", "Ctrl+Shift+D", {"D"}},
           {"EditSeparatorPrefs", "", "", {}},
           {"ToolsPreferencessettings", "P&references / settings", "", {}, false},
       }},
      {"&View",
       {
           {"ViewShowRealtimecrossfadeOnOff", "Show / hide &realtime crossfade On/Off", "Ctrl+Shift+X", {"X"}},
           {"ViewShowprocessingtools", "Show / hide &processing tools", "Ctrl+Shift+T", {"T"}},
           {"ViewShowhidefilelist", "Show / hide &file list", "Ctrl+Shift+F", {}},
           {"ViewShowhelp", "Show &help", "Ctrl+Shift+H", {}},
           {"UntitledSeparator2", "", "", {}},
           {"EditSelectBufferA", "Select buffer &A", "Ctrl+Shift+A", {"A"}},
           {"EditSelectBufferB", "Select buffer &B", "Ctrl+Shift+B", {"B"}},
           {"EditSelectBufferC", "Select buffer &C", "Ctrl+Shift+C", {"C"}},
           {"UntitledSeparator5", "", "", {}},
           {"ViewZoomIn", "Zoom &In", "Ctrl+Shift++", {"CTRL+"}},
           {"ViewZoomOut", "Zoom &Out", "Ctrl+Shift+-", {"CTRL-"}},
           {"ViewZoomcompletefile", "&Zoom complete file", "Ctrl+Shift+1", {"CTRL1"}},
           {"UntitledSeparator7", "", "", {}},
           {"ViewJumptoloopstart", "Zoom view to loop &start", "Ctrl+Alt+2", {"CTRL2"}},
           {"ViewJumptoloopend", "Zoom view to loop &end", "Ctrl+Alt+3", {"CTRL3"}},
           {"ViewZoomviewtoloopstartwithcrossfade", "Zoom view to loop start with crossfade", "Ctrl+Alt+4", {"CTRL4"}},
           {"ViewZoomviewtoloopendwithcrossfade", "Zoom view to loop end with crossfade", "Ctrl+Alt+5", {"CTRL5"}},
           {"ViewZoomtocompleteloopwithcrossfade", "Zoom to complete loop with crossfade", "Ctrl+Alt+6", {"CTRL6"}},
           {"ViewZoomtocutandfadeposition", "Zoom to cut and fade position", "Ctrl+Alt+7", {"CTRL7"}},
       }},
      {"&Tools",
       {
           {"ToolsNormalizeaudio", "&Normalize audio", "Ctrl+Alt+N", {"N"}},
           {"ToolsApplygainchangePlus3dB", "Apply gain change &+3dB", "Ctrl+Alt++", {"+"}},
           {"ToolsApplygainchangeMinus3dB", "Apply gain change &-3dB", "Ctrl+Alt+-", {"-"}},
           {"ToolsDCfilterremovedcoffsetusingHP12Hz", "&DC filter / remove dc offset using HP@12Hz", "Ctrl+Alt+O", {"O"}},
           {"UntitledSeparator6", "", "", {}},
           {"ToolsLoopMix", "Loop &mix", "Ctrl+Alt+M", {"CTRLM"}},
           {"ToolsUndoloopmix", "&Undo loop mix", "Ctrl+Alt+Z", {"CTRLZ"}},
           {"UntitledSeparator8", "", "", {}},
           {"ToolsShowfileheaderforcurrentfile", "Show header l&isting for current file on disk", "Ctrl+Alt+I", {}, false},
           {"UntitledSeparator3", "", "", {}},
           {"ToolsRenameRootkey", "&Rename / Root key", "Ctrl+Alt+R", {}, false},
           {"UntitledSeparator4", "", "", {}},
           {"ToolsOpenfolderinmacOSFinder", "Open current &folder in the file manager", "Ctrl+Alt+F", {}},
           {"UntitledSeparator9", "", "", {}},
           {"ToolsHelp", "&Help / QuickStart", "", {}},
           {"FileAboutTevralWAV", "About &Tevral WAV", "", {}},
           {"ToolsCheckforUpdates", "&Check for Updates...", "", {}, false},
       }},
  };
  return menus;
}

// Walks the bar and the table in step. The counts are asserted before indexing, since a shorter
// menu would otherwise be read past its end. One window serves the whole walk, so each trigger
// acts on the state left by the commands before it.
TEST_F(Menus, EveryItemWithItsTextShortcutStateAndCommand) {
  QMenuBar* mb = w().findChild<QMenuBar*>();
  ASSERT_NE(mb, nullptr);
  const QList<QAction*> titles = mb->actions();
  ASSERT_EQ(titles.size(), qsizetype(bar().size()));
  for (size_t m = 0; m < bar().size(); ++m) {
    const auto& [caption, rows] = bar()[m];
    SCOPED_TRACE(caption);
    EXPECT_EQ(titles[qsizetype(m)]->text(), caption);
    const QList<QAction*> items = titles[qsizetype(m)]->menu()->actions();
    ASSERT_EQ(items.size(), qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      const ItemRow& r = rows[i];
      QAction* a = items[qsizetype(i)];
      SCOPED_TRACE(r.name);
      EXPECT_EQ(a->objectName(), r.name);
      // For a separator only the object name is compared, so the empty caption and shortcut in its
      // row are never looked at.
      if (a->isSeparator()) continue;
      EXPECT_EQ(a->text(), r.caption);
      // An empty text gives an empty key sequence, so the same comparison also proves that an item
      // without a shortcut has none.
      EXPECT_EQ(a->shortcut(), QKeySequence(QString(r.shortcut)));
      EXPECT_EQ(a->isEnabled(), r.enabled);
      // A disabled action ignores trigger(), so there would be nothing to record. Items with no
      // listed command are skipped too, which keeps Quit and Save as from running in the middle of
      // the walk.
      if (!r.enabled || r.commands.empty()) continue;
      // Cleared for each item, so the comparison demands exactly this item's commands, with none
      // missing and none extra.
      sent.clear();
      a->trigger();
      EXPECT_EQ(sent, r.commands);
    }
  }
}

// Cmd becomes Ctrl and Option becomes Alt, while a lower-case letter names the plain key without
// adding Shift. The hard case is a key that is itself a plus: in "Cmd+Option++" the last plus is
// the key and the one before it the joiner, so splitting at each plus would lose it. An empty text
// gives an empty sequence.
TEST_F(Menus, ShortcutTextsBecomeKeys) {
  EXPECT_EQ(gui::Window1::menuShortcut("Cmd+q"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_EQ(gui::Window1::menuShortcut("Cmd+Shift+e"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  EXPECT_EQ(gui::Window1::menuShortcut("Cmd+Option++"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Plus));
  EXPECT_EQ(gui::Window1::menuShortcut("Cmd+Shift+-"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Minus));
  EXPECT_EQ(gui::Window1::menuShortcut("Cmd+Option+7"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_7));
  EXPECT_TRUE(gui::Window1::menuShortcut("").isEmpty());
}

// Ctrl+Shift+S is the menu's "S": a search, never a save over the file.
TEST_F(Menus, ControlShiftRunsTheMenuCommandWithoutTheControlPrefix) {
  const std::string path = openPlain(3000);
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  // The document is marked as modified, and the file on disk must still keep its old bytes after
  // the key press.
  W1().wasveraendert = true;
  QTest::keyClick(t.w.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sent, std::vector<std::string>{"S"});
  // The file was closed above, so opening it again starts reading at its first byte and sees what
  // is on disk now.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  // The status text comes from the search itself, which shows that the command ran and was not
  // merely recorded.
  EXPECT_NE(w().text("txtStatusText").find("% - completed in "), std::string::npos);

  sent.clear();
  // Starts from 8 because the complete view is factor 1; starting at 1 would let the check pass
  // without any zoom.
  W1().zoomwidthfaktor = 8;
  QTest::keyClick(t.w.get(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sent, std::vector<std::string>{"CTRL1"});
  EXPECT_EQ(W1().zoomwidthfaktor, 1);

  // The Tools shortcuts reach the commands the keys hold back.
  sent.clear();
  // Held by reference to the global pointer, so the later reads follow it even if the command puts
  // a new block in its place.
  const auto& data = wavedit::S().dataalsmemoryblock;
  // QByteArray copies the bytes here. A view onto the same memory would change together with the
  // audio, and the comparison below could never see a difference.
  const QByteArray samples(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
  QTest::keyClick(t.w.get(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(sent, std::vector<std::string>{"N"});
  EXPECT_NE(QByteArray(reinterpret_cast<const char*>(data->data()), qsizetype(data->size())), samples);

  // Ctrl+Shift+L flips the loop button as the key L does.
  sent.clear();
  // The state is read first and its opposite expected, so the check does not depend on how the
  // button was left by opening the file.
  const bool loop = w().value("btnLoopOnOff");
  QTest::keyClick(t.w.get(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sent, std::vector<std::string>{"L"});
  EXPECT_EQ(w().value("btnLoopOnOff"), !loop);
}

// The page number is both the state and the toggle. Choosing an item whose page is not showing
// switches to it, and choosing it again goes to 0. Here the help item takes 1 to 2, About takes 2
// to 3, Help takes 3 to 2 and then 2 to 0, and About twice goes from 0 to 3 and back to 0.
TEST_F(Menus, HelpAndAboutTogglePages) {
  w().setNumber("PagePanel1", 1);
  item("ViewShowhelp")->trigger();
  EXPECT_EQ(w().number("PagePanel1"), 2);
  item("FileAboutTevralWAV")->trigger();
  EXPECT_EQ(w().number("PagePanel1"), 3);
  // The name and version on the About page are the same string the window title is built from, not
  // a second copy to maintain.
  EXPECT_EQ(w().text("StaticText9"), w().appNameAndVersion());
  item("ToolsHelp")->trigger();
  EXPECT_EQ(w().number("PagePanel1"), 2);
  item("ToolsHelp")->trigger();
  EXPECT_EQ(w().number("PagePanel1"), 0);
  item("FileAboutTevralWAV")->trigger();
  item("FileAboutTevralWAV")->trigger();
  EXPECT_EQ(w().number("PagePanel1"), 0);
}

TEST_F(Menus, FileListItemFlipsTheTriangleAndItsList) {
  // A widget without a parent is a window of its own and stays hidden until shown, so isVisible
  // reports only what the menu item did.
  QWidget list;
  w().services.fileList = [&] { return &list; };
  item("ViewShowhidefilelist")->trigger();
  EXPECT_TRUE(w().value("DisclosureTriangle1"));
  EXPECT_TRUE(list.isVisible());
  item("ViewShowhidefilelist")->trigger();
  EXPECT_FALSE(w().value("DisclosureTriangle1"));
  EXPECT_FALSE(list.isVisible());
}

// The item takes its folder from the loaded file's path. Counting the opened URLs shows the calls
// that must open nothing as well as those that must open something.
TEST_F(Menus, FileManagerOpensTheLoadedFilesFolder) {
  std::vector<QUrl> opened;
  w().services.openUrl = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  item("ToolsOpenfolderinmacOSFinder")->trigger();
  EXPECT_TRUE(opened.empty()) << "no file loaded";
  const std::string path = openPlain();
  item("ToolsOpenfolderinmacOSFinder")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].isLocalFile());
  // Compared as QDir objects rather than strings, so a trailing slash or another spelling of the
  // same folder does not fail the test.
  EXPECT_EQ(QDir(opened[0].toLocalFile()), QDir(t.dir.path()));
  // The file itself may be gone; its folder is what opens.
  QFile::remove(QString::fromStdString(path));
  item("ToolsOpenfolderinmacOSFinder")->trigger();
  EXPECT_EQ(opened.size(), 2u);
  // A name made only of blanks counts as no file loaded, so the count stays at 2.
  wavedit::S().LongFilename = "   ";
  item("ToolsOpenfolderinmacOSFinder")->trigger();
  EXPECT_EQ(opened.size(), 2u);
}

// These items hand their work to services. They are disabled in the table above because no service
// is set there, and this test supplies three of them.
TEST_F(Menus, ServicedItemsOpenTheirWindows) {
  std::vector<std::string> listings;
  int prefs = 0;
  std::vector<std::string> update;
  w().services.showHeaderListing = [&](const std::string& p) {
    listings.push_back(p);
    return true;
  };
  w().services.showPrefs = [&] { ++prefs; };
  w().services.checkForUpdate = [&](const std::string& a, const std::string& b, const std::string& c) {
    update = {a, b, c};
  };
  // The enabled states are worked out in this call, so it has to follow the assignments. The
  // rename item stays disabled since its showBatch service is still unset.
  w().updateMenuItems();
  EXPECT_TRUE(item("ToolsShowfileheaderforcurrentfile")->isEnabled());
  EXPECT_TRUE(item("ToolsPreferencessettings")->isEnabled());
  EXPECT_TRUE(item("ToolsCheckforUpdates")->isEnabled());
  EXPECT_FALSE(item("ToolsRenameRootkey")->isEnabled());

  item("ToolsShowfileheaderforcurrentfile")->trigger();
  EXPECT_TRUE(listings.empty()) << "no file loaded";
  const std::string path = openPlain();
  item("ToolsShowfileheaderforcurrentfile")->trigger();
  ASSERT_EQ(listings.size(), 1u);
  // QFileInfo compares the files meant, not the characters of the two paths.
  EXPECT_EQ(QFileInfo(QString::fromStdString(listings[0])), QFileInfo(QString::fromStdString(path)));
  // Unlike the folder item, the header listing needs the file itself, so after the removal the
  // trigger must add no entry.
  QFile::remove(QString::fromStdString(path));
  item("ToolsShowfileheaderforcurrentfile")->trigger();
  EXPECT_EQ(listings.size(), 1u) << "the file is gone from disk";

  item("ToolsPreferencessettings")->trigger();
  EXPECT_EQ(prefs, 1);
  item("ToolsCheckforUpdates")->trigger();
  // The update service receives the program name, its version and the address of the version file,
  // in this order. A version change has to be made here too.
  EXPECT_EQ(update, (std::vector<std::string>{"Tevral WAV", "1.8.59", std::string(::wndwUpdateMe::kDefaultVersionFileAddress)}));
}

// Goes through the item's outcomes on one window: empty list, loaded file with a filled list,
// missing folder, and a batch window that refuses to open. A success hides the editor, so show()
// is called again before the next case.
TEST_F(Menus, RenameRootKeyHandsTheFolderToTheBatchWindow) {
  std::vector<std::pair<std::string, std::string>> batch;
  w().services.showBatch = [&](const std::string& folder, const std::string& opened) {
    batch.emplace_back(folder, opened);
    return true;
  };
  std::optional<std::string> listFolder;
  int64_t rows = 0;
  // Both lambdas read local variables by reference, so changing listFolder or rows below changes
  // what the file list reports, with no need to set the services again.
  w().services.fileListFolder = [&] { return listFolder; };
  w().services.fileListRows = [&] { return rows; };
  w().updateMenuItems();
  ASSERT_TRUE(item("ToolsRenameRootkey")->isEnabled());

  // Nothing in the file list: the batch window comes up as it is.
  W1().wasveraendert = true;
  item("ToolsRenameRootkey")->trigger();
  ASSERT_EQ(batch.size(), 1u);
  // Two empty strings tell the batch window that no folder and no file are handed over. No save
  // question appears either, although the document is marked as modified.
  EXPECT_EQ(batch[0], std::make_pair(std::string(), std::string()));
  EXPECT_FALSE(w().isVisible());
  EXPECT_TRUE(t.questions.empty());

  // A loaded file and a list with rows: the file's folder and name.
  w().show();
  openPlain();
  listFolder = t.dir.path().toStdString();
  rows = 1;
  item("ToolsRenameRootkey")->trigger();
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(QDir(QString::fromStdString(batch[1].first)), QDir(t.dir.path()));
  EXPECT_EQ(batch[1].second, "plain.wav");
  EXPECT_FALSE(w().isVisible());
  // The window's repeating timer must still be running behind the batch window.
  EXPECT_EQ(w().control<Timer>("Timer2").mode(), TimerMode::Multiple);

  // The loaded file's folder is gone: nothing opens, the editor stays, and
  // the user is told why.
  w().show();
  // Only the stored path is changed. The folder "gone" is never created, so the item meets a path
  // whose folder does not exist.
  wavedit::S().LongFilename = (t.dir.path() + "/gone/plain.wav").toStdString();
  t.questions.clear();
  item("ToolsRenameRootkey")->trigger();
  EXPECT_EQ(batch.size(), 2u);
  EXPECT_TRUE(w().isVisible());
  ASSERT_EQ(t.questions.size(), 1u);
  // Looks for the folder's name instead of the full sentence, so the wording may change as long as
  // the user learns which folder is meant.
  EXPECT_NE(t.questions[0].text.find("gone"), std::string::npos) << t.questions[0].text;

  // The batch window cannot open (in either case): nothing is hidden.
  w().services.showBatch = [&](const std::string&, const std::string&) { return false; };
  for (int64_t r : {0, 1}) {
    rows = r;
    t.questions.clear();
    item("ToolsRenameRootkey")->trigger();
    EXPECT_TRUE(w().isVisible()) << r;
    EXPECT_EQ(w().control<Timer>("Timer2").mode(), TimerMode::Multiple);
  }
}

TEST_F(Menus, QuitClosesTheWindowAndEndsTheProgram) {
  item("FileQuit")->trigger();
  EXPECT_EQ(t.quits, 1);
}

}  // namespace

namespace {

// The text-editing items serve a focused text field; elsewhere their keys
// stay the window's own key commands (Ctrl+Z undoes a loop mix).
TEST_F(Menus, TextEditingItemsFollowTheFocusedField) {
  w().setNumber("PagePanel1", 1);
  // Qt gives keyboard focus only to a widget in the active window, so the setFocus below would
  // have no effect without this.
  QApplication::setActiveWindow(t.w.get());
  auto* field = dynamic_cast<QWidget*>(w().directory().find("gainfieldtxt"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  // Some platforms never activate the window. The test is then skipped, because the items would be
  // disabled for a reason that has nothing to do with the code under test.
  if (QApplication::focusWidget() != field) GTEST_SKIP() << "this platform gives no focus";
  EXPECT_TRUE(item("EditUndo")->isEnabled());
  EXPECT_TRUE(item("EditSelectAll")->isEnabled());
  w().setText("gainfieldtxt", "3.0dB");
  // Cut removes only selected text, so the empty field afterwards proves both items: had Select
  // All done nothing, "3.0dB" would remain.
  item("EditSelectAll")->trigger();
  item("EditCut")->trigger();
  EXPECT_EQ(w().text("gainfieldtxt"), "");
  w().setFocus();
  EXPECT_FALSE(item("EditUndo")->isEnabled());
  sent.clear();
  // With the focus on the window the Undo action is disabled, and a disabled action does not take
  // its shortcut. The key press therefore reaches the window, which turns it into its own command.
  QTest::keyClick(t.w.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(sent, std::vector<std::string>{"CTRLZ"});
}

}  // namespace

namespace {

// The Edit menu opened with the mouse while a text field has the focus: its
// text-editing items serve that field, though the open menu has the keyboard.
TEST_F(Menus, TextEditingItemsServeTheFieldThatHadTheFocusWhenTheMenuOpened) {
  w().setNumber("PagePanel1", 1);
  w().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
  auto& field = w().control<TextField>("txtWatermarkText");
  QMenuBar* bar = w().menuBar();
  // Found by object name, which does not change with the caption or its access key.
  QMenu* edit = bar->findChild<QMenu*>("EditMenu");
  ASSERT_NE(edit, nullptr);
  // Opens the Edit menu by a click on its title and chooses the item, as
  // the user does; returns whether the item was enabled in the open menu.
  auto choose = [&](std::string_view name) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit->menuAction()).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    QAction* a = item(name);
    // Read while the menu is open, because opening it moves the keyboard away from the field and
    // that is the moment the items could wrongly turn off.
    const bool enabled = a->isEnabled();
    if (enabled) {
      QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(a).center());
    } else {
      // Clicking a disabled item would leave the menu open, so Escape closes it and the wait below
      // can end.
      QTest::keyClick(edit, Qt::Key_Escape);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }));
    return enabled;
  };
  struct Step {
    const char* item;
    QString textAfter;
    QString clipboardAfter;  // "" = not looked at
  };
  // The qualified name calls Qt's own setText, whatever TextField declares under that name.
  field.QLineEdit::setText("My Loop");
  QTest::mouseClick(&field, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), &field);
  // The steps build on each other and must keep this order. Cut empties the field and leaves "My
  // Loop" on the clipboard, Undo brings the text back, and Clear then empties it without touching
  // the clipboard. The final Paste can therefore restore "My Loop"; if Clear had overwritten the
  // clipboard, it would fail.
  const Step steps[] = {
      {"EditSelectAll", "My Loop", ""},
      {"EditCopy", "My Loop", "My Loop"},
      {"EditCut", "", "My Loop"},
      {"EditUndo", "My Loop", ""},
      {"EditSelectAll", "My Loop", ""},
      {"EditClear", "", ""},
      {"EditPaste", "My Loop", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.item);
    EXPECT_TRUE(choose(s.item));
    EXPECT_EQ(field.QLineEdit::text(), s.textAfter);
    if (!s.clipboardAfter.isEmpty()) EXPECT_EQ(QApplication::clipboard()->text(), s.clipboardAfter);
    EXPECT_EQ(QApplication::focusWidget(), &field) << "the field keeps the focus";
  }
  // Without a focused field the items stand aside.
  w().setFocus();
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(t.w.get()));
  EXPECT_FALSE(choose("EditSelectAll"));
  // None of the choices so far may also have gone out as one of the window's key commands.
  EXPECT_TRUE(sent.empty());
  QTest::mouseClick(&field, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), &field);
  // From the keyboard: Alt+E opens the menu (the bar takes the keyboard),
  // A chooses Select All, and the next key replaces the selected text.
  QTest::keyClick(&field, Qt::Key_E, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
  EXPECT_TRUE(item("EditSelectAll")->isEnabled());
  QTest::keyClick(edit, Qt::Key_A, {}, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }));
  EXPECT_EQ(QApplication::focusWidget(), &field);
  // The field still holds "My Loop" from the paste. A typed x replaces it entirely only if Select
  // All really selected it; otherwise the x would be inserted into the old text.
  test::Keyboard::type("x");
  EXPECT_EQ(field.QLineEdit::text(), "x");
}

// Alt and a letter reach one item only: in the bar and in every menu, no two
// items share an access key.
TEST_F(Menus, AccessKeysAreUniqueInEveryMenu) {
  QMenuBar* mb = w().menuBar();
  // The bar is checked as a group of its own beside the menus. A letter may appear again in
  // another menu, since only one menu is open at a time.
  std::vector<std::pair<QString, QList<QAction*>>> menus = {{"the bar", mb->actions()}};
  for (QAction* title : mb->actions()) menus.emplace_back(title->text(), title->menu()->actions());
  for (const auto& [menu, actions] : menus) {
    SCOPED_TRACE(menu.toStdString());
    std::map<int, QString> taken;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      // Gives Alt plus the letter after the ampersand, so "U&ndo" yields Alt+N and "C&ut" yields
      // Alt+U. A caption without an ampersand yields an empty sequence and is passed over.
      const QKeySequence key = QKeySequence::mnemonic(a->text());
      if (key.isEmpty()) continue;
      // emplace does not overwrite, so on a clash it returns the earlier entry, and the message
      // can name both items.
      const auto [it, fresh] = taken.emplace(key[0].toCombined(), a->text());
      EXPECT_TRUE(fresh) << a->text().toStdString() << " shares its key with " << it->second.toStdString();
    }
  }
}

// Typed as the user types them, Alt+E then P pastes into the focused field
// and Alt+E then R opens the preferences.
TEST_F(Menus, AltELetterChoosesTheItemOfThatLetter) {
  int prefs = 0;
  w().services.showPrefs = [&] { ++prefs; };
  w().updateMenuItems();
  w().setNumber("PagePanel1", 1);
  w().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
  auto& field = w().control<TextField>("txtWatermarkText");
  QMenu* edit = w().menuBar()->findChild<QMenu*>("EditMenu");
  ASSERT_NE(edit, nullptr);
  // The text to paste is set here, so the result does not depend on what an earlier test left on
  // the clipboard.
  QApplication::clipboard()->setText("pasted");
  field.QLineEdit::setText("");
  QTest::mouseClick(&field, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), &field);

  // The expected values are running totals: P fills the field and leaves the count at 0, then R
  // raises it to 1 and must leave the field at "pasted".
  const struct {
    Qt::Key letter;
    QString fieldAfter;
    int prefsAfter;
  } steps[] = {{Qt::Key_P, "pasted", 0}, {Qt::Key_R, "pasted", 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(QKeySequence(s.letter).toString().toStdString());
    test::Keyboard::stroke(Qt::Key_E, Qt::AltModifier, "e");
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
    QTest::keyClick(edit, s.letter, {}, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); })) << "the letter chose an item";
    EXPECT_EQ(field.QLineEdit::text(), s.fieldAfter);
    EXPECT_EQ(prefs, s.prefsAfter);
    // If the letter chose nothing the menu is still open. Closing it lets the next letter start
    // from the same state.
    if (edit->isVisible()) QTest::keyClick(edit, Qt::Key_Escape);
    // The offscreen desktop gives the window back the keyboard only when asked.
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.w.get()));
    QTest::mouseClick(&field, Qt::LeftButton);
  }
}

TEST_F(Menus, NothingStartsUnderALongCommand) {
  int batch = 0;
  // Counts the call and reports success, so a batch window that did start would also hide the
  // editor and fail the last check.
  w().services.showBatch = [&](const std::string&, const std::string&) { return ++batch > 0; };
  w().updateMenuItems();
  {
    // The program counts as busy for as long as this object lives, so the triggers must stay
    // inside the braces. The checks come after it is gone and thus also cover anything that might
    // start as it ends.
    BusyScope busy;
    item("ToolsRenameRootkey")->trigger();
    item("FileSave")->trigger();
    item("ToolsNormalizeaudio")->trigger();
    item("ViewZoomIn")->trigger();
  }
  EXPECT_EQ(batch, 0);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(w().isVisible());
}

}  // namespace
