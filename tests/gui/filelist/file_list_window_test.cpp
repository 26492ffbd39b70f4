#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <span>

#include "../mainwindow/window_fixture.h"
#include "core/filelist/file_list.h"
#include "core/filelist/header_listing.h"
#include "core/filelist/read_both.h"
#include "core/playback/wav_play_module.h"
#include "fake_sound.h"
#include "gui/app/window_services.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/filelist/file_list_window.h"
#include "gui/filelist/header_listing_window.h"
#include "gui/update/wndw_update_me.h"
#include "keyboard.h"
#include "window_system.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::Keyboard;
using tevral::test::wavBytes;
using tevral::test::WindowTest;

namespace {

// smpl chunk: unity note and one loop with the given play count.
QByteArray smplChunk(int note, int playCount, int loops = 1) {
  QByteArray b("smpl");
  auto u32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  u32(36 + 24 * loops);
  for (quint32 v : {0u, 0u, 22675u, quint32(note), 0u, 0u, 0u, quint32(loops), 0u}) u32(v);
  for (int i = 0; i < loops; ++i)
    for (quint32 v : {0u, 0u, 2u, 20u, 0u, quint32(playCount)}) u32(v);
  return b;
}

// LIST INFO chunk with one comment (ICMT) of the given text.
QByteArray commentChunk(const QByteArray& text) {
  auto u32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  QByteArray body("INFOICMT");
  u32(body, quint32(text.size() + 1));
  body.append(text);
  body.append('\0');
  if (body.size() % 2) body.append('\0');
  QByteArray info("LIST");
  u32(info, quint32(body.size()));
  info.append(body);
  return info;
}

struct ListTest : WindowTest {
  dlgFileList* list = nullptr;
  std::vector<QString> trashed;
  bool trashWorks = true;
  QString trashRefusal = "The trash could not take the file.";
  std::vector<std::pair<QString, QString>> launched;
  bool launchWorks = true;
  int quitCalls = 0;
  std::vector<QString> opened;
  std::map<std::string, QString, std::less<>> siblings;
  bool wasModifiedAtQuit = false;

  ListTest() {
    readBoth::resetState();
    readBoth::state().UseCache = true;  // as the start-up leaves it
    list = &InstallFileList(*w);
    list->platform.moveToTrash = [this](const QString& p, QString* why) {
      trashed.push_back(p);
      if (trashWorks) return QFile::remove(p);
      if (why) *why = trashRefusal;
      return false;
    };
    list->platform.findSibling = [this](std::string_view s) -> std::optional<QString> {
      auto it = siblings.find(s);
      if (it == siblings.end()) return std::nullopt;
      return it->second;
    };
    list->platform.launch = [this](const QString& program, const QString& arg) {
      launched.push_back({program, arg});
      return launchWorks;
    };
    list->platform.openFolder = [this](const QString& f) { opened.push_back(f); };
    list->platform.quit = [this] {
      ++quitCalls;
      wasModifiedAtQuit = W1().wasveraendert;
    };
  }
  ~ListTest() {
    w.reset();  // takes the list with it
    readBoth::resetState();
  }
  std::string folder() const { return dir.path().toStdString(); }
  void show(const std::string& f) {
    list->pathtofiles = f;
    list->RefreshList();
  }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    for (int i = 0; i < list->rowCount(); ++i) out.push_back(list->cellText(i, c));
    return out;
  }
  int rowOf(const std::string& text) const {
    for (int i = 0; i < list->rowCount(); ++i)
      if (list->cellText(i, 0) == text) return i;
    return -1;
  }
  // Clicks as the user does: the list reports the change of its selection.
  void select(const std::string& text) {
    QTreeWidget& l = list->ListBox1();
    list->show();
    const int r = rowOf(text);
    ASSERT_GE(r, 0) << text;
    QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.visualItemRect(l.topLevelItem(r)).center());
    ASSERT_EQ(list->selectedText(), text);
  }
  // Command-click on the selected row empties the selection.
  void deselect() {
    QTreeWidget& l = list->ListBox1();
    list->show();
    const int r = rowOf(list->selectedText());
    ASSERT_GE(r, 0);
    QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::ControlModifier, l.visualItemRect(l.topLevelItem(r)).center());
    ASSERT_EQ(list->selectedText(), "");
  }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&list->ListBox1(), Qt::Key(k), m); }
};

TEST(FileListWindow, RowsOfAFixtureFolder) {
  ListTest t;
  t.write("loop.wav", wavBytes(1, 16, 100, 44100, smplChunk(61, 0)));
  t.write("once.wav", wavBytes(1, 16, 100, 44100, smplChunk(60, 1)));
  t.write("plain.wav", wavBytes(2, 16, 3000));
  const std::string locked = t.write("locked.wav", wavBytes(1, 8, 10));
  ::chmod(locked.c_str(), 0444);
  t.write("notes.txt", wavBytes(1, 8, 10));
  t.write("broken.wav", QByteArray("RIFF\xff\xff\xff\xffWAVEdata\xff\xff\xff\x7f", 20));
  QDir(t.dir.path()).mkdir("sub.wav");
  App().boolC4isSixty = true;

  t.show(t.folder());
  dlgFileList& l = *t.list;
  EXPECT_EQ(t.column(0), (std::vector<std::string>{"broken.wav", "locked.wav - read only!", "loop.wav", "once.wav",
                                                  "plain.wav"}));
  EXPECT_EQ(t.column(1), (std::vector<std::string>{"No", "No", "Active", "Deactive", "No"}));
  EXPECT_EQ(t.column(2)[2], "61 (C#4)");
  EXPECT_EQ(t.column(2)[4], "");
  EXPECT_EQ(t.column(3)[4], "11.76 kBytes");
  EXPECT_EQ(l.intGeloopteFiles, 1);
  EXPECT_EQ(l.intNichtGeloopteFiles, 4);
  EXPECT_TRUE(l.FilesGelooptStatusBar().isVisibleTo(&l));
  EXPECT_EQ(l.FilesGelooptStatusBar().maximum(), 5);
  EXPECT_EQ(l.FilesGelooptStatusBar().number(), 1);
  int64_t total = 0;
  for (const char* n : {"broken.wav", "locked.wav", "loop.wav", "once.wav", "plain.wav"})
    total += QFileInfo(t.dir.filePath(n)).size();
  EXPECT_EQ(l.StaticText1().text(), "5 files; " + filelist::DisplayFileSize(total));
  EXPECT_EQ(l.windowTitle().toStdString(), "File List (1/5)");
  EXPECT_TRUE(l.ListBox1().isEnabled());
  // The locked row is italic and red in every column; the others black.
  QTreeWidgetItem* lockedRow = l.ListBox1().topLevelItem(1);
  EXPECT_TRUE(l.cellItalic(1));
  for (int c = 0; c < 4; ++c) EXPECT_EQ(lockedRow->foreground(c).color(), QColor(255, 0, 0));
  EXPECT_FALSE(l.cellItalic(2));
  EXPECT_EQ(l.ListBox1().topLevelItem(2)->foreground(0).color(), QColor(0, 0, 0));
}

TEST(FileListWindow, EmptyFolderAndNoFolder) {
  ListTest t;
  dlgFileList& l = *t.list;
  l.RefreshList();  // no folder: nothing happens
  EXPECT_EQ(l.windowTitle(), QStringLiteral("File list"));
  EXPECT_EQ(l.StaticText1().text(), "");
  QDir(t.dir.path()).mkdir("only");
  t.show(t.folder());
  EXPECT_EQ(l.rowCount(), 0);
  EXPECT_TRUE(l.ListBox1().isEnabled());
  EXPECT_FALSE(l.FilesGelooptStatusBar().isVisibleTo(&l));
  EXPECT_EQ(l.FilesGelooptStatusBar().maximum(), 100);
  EXPECT_EQ(l.StaticText1().text(), "0 files; 0 Bytes");
  EXPECT_EQ(l.windowTitle(), QStringLiteral("File List (1/0)"));
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_FALSE(t.w->waitDisplayShown());
}

TEST(FileListWindow, RowsAreSortedByTheFileColumn) {
  ListTest t;
  for (const char* n : {"c.wav", "a.wav", "B.wav", "b.wav", "a0.wav"}) t.write(n, wavBytes(1, 8, 10));
  t.show(t.folder());
  EXPECT_EQ(t.column(0), (std::vector<std::string>{"B.wav", "a.wav", "a0.wav", "b.wav", "c.wav"}));
  EXPECT_EQ(t.list->ListBox1().SortColumn(), 0);
}

TEST(FileListWindow, SecondScanOfAnUnchangedFolderReadsNoFile) {
  ListTest t;
  for (int i = 0; i < 30; ++i) t.write(QString("f%1.wav").arg(i), wavBytes(1, 16, 50, 44100, smplChunk(40 + i, 0)));
  t.show(t.folder());
  const int64_t opened = readBoth::state().filesOpened;
  EXPECT_EQ(opened, 30);
  const auto keys = t.column(2);
  t.list->RefreshList();
  EXPECT_EQ(readBoth::state().filesOpened, opened);
  EXPECT_EQ(t.column(2), keys);
}

TEST(FileListWindow, KeysNotMeantForTheListGoToTheMainWindow) {
  ListTest t;
  std::vector<QString> forwarded;
  t.w->services.keycommands = [&](const KeyPress& k) { forwarded.push_back(k.key); };
  t.write("a.wav", wavBytes(1, 8, 10));
  t.show(t.folder());
  t.key(Qt::Key_S);  // no row selected: nothing is forwarded
  EXPECT_TRUE(forwarded.empty());
  t.select("a.wav");
  t.key(Qt::Key_S);
  t.key(Qt::Key_Down);
  t.key(Qt::Key_0);
  ASSERT_EQ(forwarded.size(), 2u);
  EXPECT_EQ(forwarded[0], QStringLiteral("s"));
  EXPECT_EQ(forwarded[1], QString(QChar(31)));
  // The window's own keys: code 204 rescans, the rest goes on too.
  forwarded.clear();
  t.list->AboutBtn().setFocus();
  QTest::keyClick(&t.list->AboutBtn(), Qt::Key_E);
  EXPECT_EQ(forwarded.size(), 1u);
  t.write("b.wav", wavBytes(1, 8, 10));
  EXPECT_TRUE(t.list->Event_KeyDown(KeyPress{QString(QChar(204))}));
  EXPECT_EQ(t.list->rowCount(), 2);
  EXPECT_EQ(forwarded.size(), 1u);
}

TEST(FileListWindow, ReturnLoadsAndMarksTheRowShiftReturnLists) {
  ListTest t;
  const std::string a = t.write("a.wav", wavBytes(1, 16, 100));
  t.write("b.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  t.select("b.wav");
  t.key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(wavedit::S().LongFilename, "");
  ASSERT_NE(dlgFileInfo::current(), nullptr);
  EXPECT_EQ(dlgFileInfo::current()->windowTitle(), QStringLiteral("b.wav"));
  dlgFileInfo::current()->close();
  t.select("a.wav");
  t.key(Qt::Key_Return);
  EXPECT_EQ(wavedit::S().LongFilename, a);
  EXPECT_TRUE(t.list->cellBold(t.rowOf("a.wav")));
  EXPECT_FALSE(t.list->cellBold(t.rowOf("b.wav")));
  EXPECT_EQ(t.list->windowTitle(), QStringLiteral("File List (1/2)"));
  // Unticking Auto Refresh rescans at once and drops the bold row.
  t.list->show();
  QTest::mouseClick(&t.list->chkAutoRefresh(), Qt::LeftButton, {}, QPoint(5, 10));
  EXPECT_FALSE(t.list->chkAutoRefresh().isChecked());
  EXPECT_FALSE(t.list->cellBold(t.rowOf("a.wav")));
  EXPECT_EQ(t.list->windowTitle(), QStringLiteral("File List (1/2)"));
}

// Keys as a keyboard sends them to the active list window: a modifier is a
// press of its own before the key, and never leaves the list.
TEST(FileListWindow, ModifiedKeysActOnTheListAndAModifierAloneStaysThere) {
  ListTest t;
  int commands = 0;
  t.w->services.onKeyCommand = [&](const std::string&) { ++commands; };
  t.write("a.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  t.w->show();
  auto activateList = [&] {
    t.list->show();
    t.list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.list));
    t.select("a.wav");
    ASSERT_EQ(QApplication::focusWidget(), &t.list->ListBox1());
  };
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
  };
  const Case listings[] = {
      {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, "\r"},
      {"Shift+Enter", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, "\r"},
      {"Shift+I", Qt::Key_I, Qt::ShiftModifier, "I"},
      {"i", Qt::Key_I, {}, "i"},
  };
  for (const Case& c : listings) {
    SCOPED_TRACE(c.what);
    activateList();
    Keyboard::stroke(c.key, c.mods, c.text);
    ASSERT_NE(dlgFileInfo::current(), nullptr);
    EXPECT_EQ(dlgFileInfo::current()->windowTitle(), QStringLiteral("a.wav"));
    EXPECT_EQ(wavedit::S().LongFilename, "") << "nothing is loaded";
    dlgFileInfo::current()->close();
  }
  for (Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt}) {
    activateList();
    Keyboard::modifierAlone(modifier);
    EXPECT_EQ(QApplication::focusWidget(), &t.list->ListBox1());
    EXPECT_EQ(QApplication::activeWindow(), t.list);
  }
  EXPECT_EQ(commands, 0);
}

// The windows a menu bar shortcut is pressed in: the main window, which
// carries the bar, and the program's other windows that are not modal.
enum class KeyWindow { Main, MainField, ListRow, ListNoRow, EmptyList, HeaderListing, UpdateWindow };

constexpr std::pair<KeyWindow, const char*> kOtherKeyWindows[] = {
    {KeyWindow::ListRow, "list, a row selected"},
    {KeyWindow::ListNoRow, "list, no row selected"},
    {KeyWindow::EmptyList, "list of an empty folder"},
    {KeyWindow::HeaderListing, "header listing"},
    {KeyWindow::UpdateWindow, "update window"}};

// A loaded document and a list of a folder beside it; then the given window
// active, with the keyboard focus in it. The commands the dispatcher runs
// are recorded in the list given.
void openWindowForKeys(ListTest& t, KeyWindow where, std::vector<std::string>& commands) {
  t.w->services.onKeyCommand = [&commands](const std::string& c) { commands.push_back(c); };
  ASSERT_TRUE(QDir(t.dir.path()).mkdir("list"));
  const std::string listed = t.folder() + "/list";
  if (where != KeyWindow::EmptyList) t.write("list/a.wav", wavBytes(1, 16, 100));
  ASSERT_TRUE(t.w->einlesen(t.write("doc.wav", wavBytes(1, 16, 4000))));
  t.w->show();
  t.show(listed);
  QWidget* window = t.list;
  if (where == KeyWindow::Main || where == KeyWindow::MainField) window = t.w.get();
  if (where == KeyWindow::ListRow) t.select("a.wav");
  if (where == KeyWindow::ListNoRow) t.list->ListBox1().setListIndex(-1);
  if (where == KeyWindow::HeaderListing) {
    ASSERT_TRUE(t.list->ShowDetailFileInfo(listed + "/a.wav", false));
    window = dlgFileInfo::current();
  }
  if (where == KeyWindow::UpdateWindow) window = &gui::wndwUpdateMe::Get();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  if (window == t.list) t.list->ListBox1().setFocus();
  if (where == KeyWindow::Main) t.w->setFocus();
  if (where == KeyWindow::MainField) t.w->control<TextField>("edtSmplStart").setFocus();
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  ASSERT_EQ(QApplication::focusWidget()->window(), window);
}

void closeWindowForKeys(KeyWindow where) {
  if (where == KeyWindow::HeaderListing && dlgFileInfo::current()) dlgFileInfo::current()->close();
  if (where == KeyWindow::UpdateWindow && gui::wndwUpdateMe::Open()) gui::wndwUpdateMe::Open()->close();
}

// The menu bar's shortcuts pressed in the program's other windows that are
// not modal: each runs its item exactly as from the main window, whatever
// has the focus there, a list row selected or not.
TEST(MenuShortcutsElsewhere, RunTheirItemsFromEveryWindowThatIsNotModal) {
  struct Shortcut {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    std::vector<std::string> commands;  // what the dispatcher runs
  };
  const Shortcut shortcuts[] = {
      {"Ctrl+Alt+Plus", Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier, "+", {"+"}},
      {"Ctrl+Shift+1", Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, "!", {"CTRL1"}},
      {"Ctrl+Shift+S", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "S", {"S"}},
      {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, "\x0f", {"CTRLO"}},
      {"Ctrl+Alt+R", Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, "r", {}},
      {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "\x11", {}},
  };
  for (const auto& [where, name] : kOtherKeyWindows) {
    for (const Shortcut& k : shortcuts) {
      SCOPED_TRACE(std::string(k.what) + " in the " + name);
      ListTest t;
      std::vector<std::string> commands;
      int batches = 0;
      t.w->services.showBatch = [&](const std::string&, const std::string&) { return ++batches, false; };
      t.w->updateMenuItems();
      ASSERT_NO_FATAL_FAILURE(openWindowForKeys(t, where, commands));
      const auto& data = wavedit::S().dataalsmemoryblock;
      const QByteArray samples(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));

      Keyboard::stroke(k.key, k.mods, k.text);
      EXPECT_EQ(commands, k.commands);
      const QByteArray now(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
      EXPECT_EQ(now != samples, k.commands == std::vector<std::string>{"+"}) << "the samples change by +3 dB";
      EXPECT_EQ(batches, k.key == Qt::Key_R ? 1 : 0);
      EXPECT_EQ(t.quits, k.key == Qt::Key_Q ? 1 : 0);
      closeWindowForKeys(where);
    }
  }
}

// A key in one of the forms keyboards send it, and the command the
// dispatcher runs for it. With a keysym it is sent as X11 and Wayland hand
// it over; without, as the toolkit's key alone.
struct KeyForm {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  QString text;
  std::string command;
  test::windowSystem::NativeKey native{};
};

// Each form pressed in each window runs its command exactly once; the gain
// commands change the samples by 3 dB, the others leave them.
void expectEachFormRunsItsCommandOnce(const std::vector<std::pair<KeyWindow, const char*>>& windows,
                                      std::span<const KeyForm> forms) {
  for (const auto& [where, name] : windows) {
    for (const KeyForm& f : forms) {
      SCOPED_TRACE(std::string(f.what) + " in the " + name);
      ListTest t;
      std::vector<std::string> commands;
      ASSERT_NO_FATAL_FAILURE(openWindowForKeys(t, where, commands));
      const auto& data = wavedit::S().dataalsmemoryblock;
      const QByteArray samples(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
      if (f.native.keysym) {
        test::windowSystem::queueStroke(f.key, f.mods, f.text, f.native);
        QWindowSystemInterface::flushWindowSystemEvents();
      } else {
        Keyboard::stroke(f.key, f.mods, f.text);
      }
      EXPECT_EQ(commands, std::vector<std::string>{f.command});
      const QByteArray now(reinterpret_cast<const char*>(data->data()), qsizetype(data->size()));
      EXPECT_EQ(now != samples, f.command == "+" || f.command == "-") << "the gain changes by 3 dB";
      closeWindowForKeys(where);
    }
  }
}

// A shortcut whose key is a symbol reached with Shift arrives in the forms
// keyboards send it: the symbol with Shift held (Ctrl+Shift+Plus on a US
// layout), the unshifted key with Shift and the symbol as its text, the
// keypad's key; a digit typed with Shift (on a French layout) for a
// shortcut without Shift. Each runs its item exactly once, in the main
// window, which has its own key handler as well, and in every other window.
TEST(MenuShortcutsElsewhere, ShiftedSymbolsRunTheirItemOnceInEveryWindow) {
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrlAltShift = ctrlShift | Qt::AltModifier;
  const KeyForm forms[] = {
      {"Zoom In as Ctrl+Shift+Plus", Qt::Key_Plus, ctrlShift, "+", "CTRL+"},
      {"Zoom In as Ctrl+Shift+Equal typing a plus", Qt::Key_Equal, ctrlShift, "+", "CTRL+"},
      {"Zoom In on the keypad", Qt::Key_Plus, ctrlShift | Qt::KeypadModifier, "+", "CTRL+"},
      {"Zoom Out as Ctrl+Shift+Minus", Qt::Key_Minus, ctrlShift, "_", "CTRL-"},
      {"Zoom complete file as Ctrl+Shift+1 typing a 1", Qt::Key_1, ctrlShift, "1", "CTRL1"},
      {"Zoom to loop start as Ctrl+Alt+2 typed with Shift", Qt::Key_2, ctrlAltShift, "2", "CTRL2"},
      {"Gain +3 dB as Ctrl+Alt+Plus typed with Shift", Qt::Key_Plus, ctrlAltShift, "+", "+"},
  };
  std::vector<std::pair<KeyWindow, const char*>> windows = {{KeyWindow::Main, "main window"}};
  windows.insert(windows.end(), std::begin(kOtherKeyWindows), std::end(kOtherKeyWindows));
  expectEachFormRunsItsCommandOnce(windows, forms);
}

// The keypad's + and - are the + and - of the menu's shortcuts, in the main
// window, with or without a field in use, and in every other window: as
// keys with the keypad's mark, and as X11 and Wayland send Control and Alt
// with them, where the keyboard tables make them the video mode keys
// (XF86Next_VMode, XF86Prev_VMode) and the toolkit knows no key for them.
// Each runs its item once.
TEST(MenuShortcutsElsewhere, TheKeypadsPlusAndMinusActAsPlusAndMinus) {
  const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  constexpr quint32 kKeypadAdd = 86, kKeypadSubtract = 82;
  const KeyForm forms[] = {
      {"Gain +3 dB as Ctrl+Alt+KP_Add", Qt::Key_Plus, ctrlAlt | Qt::KeypadModifier, "+", "+"},
      {"Gain -3 dB as Ctrl+Alt+KP_Subtract", Qt::Key_Minus, ctrlAlt | Qt::KeypadModifier, "-", "-"},
      {"Gain +3 dB as X11 sends Ctrl+Alt+KP_Add", Qt::Key(0), ctrlAlt, "", "+", {0x1008FE22, kKeypadAdd}},
      {"Gain -3 dB as X11 sends Ctrl+Alt+KP_Subtract", Qt::Key(0), ctrlAlt, "", "-", {0x1008FE23, kKeypadSubtract}},
      {"Zoom In as Ctrl+Shift+KP_Add", Qt::Key_Plus, ctrlShift | Qt::KeypadModifier, "+", "CTRL+"},
      {"Zoom Out as Ctrl+Shift+KP_Subtract", Qt::Key_Minus, ctrlShift | Qt::KeypadModifier, "-", "CTRL-"},
  };
  std::vector<std::pair<KeyWindow, const char*>> windows = {{KeyWindow::Main, "main window"},
                                                            {KeyWindow::MainField, "main window's loop start field"}};
  windows.insert(windows.end(), std::begin(kOtherKeyWindows), std::end(kOtherKeyWindows));
  expectEachFormRunsItsCommandOnce(windows, forms);
}

// Alt with a menu's letter opens nothing outside the main window, and never
// becomes that letter's key command there: the document stays as it was.
TEST(MenuShortcutsElsewhere, AMenusAltLetterRunsNoKeyCommandInTheList) {
  ListTest t;
  std::vector<std::string> commands;
  t.w->services.onKeyCommand = [&](const std::string& c) { commands.push_back(c); };
  t.write("a.wav", wavBytes(1, 16, 100));
  ASSERT_TRUE(t.w->einlesen(t.write("doc.wav", wavBytes(1, 16, 4000))));
  t.w->show();
  t.show(t.folder());
  t.list->show();
  t.list->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.list));
  t.select("a.wav");
  const bool panel = t.w->value("btneditbtn");
  for (Qt::Key letter : {Qt::Key_F, Qt::Key_E, Qt::Key_V, Qt::Key_T}) {
    Keyboard::stroke(letter, Qt::AltModifier, QString(QChar(letter)).toLower());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(t.w->value("btneditbtn"), panel);
  EXPECT_EQ(t.list->selectedText(), "a.wav");
}

// Alt+F4 closes the active window, the list: it is hidden, the program goes on.
TEST(FileListWindow, AltF4ClosesOnlyTheList) {
  ListTest t;
  t.write("a.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  t.w->show();
  t.w->setValue("DisclosureTriangle1", true);
  t.w->DisclosureTriangle1_Action();
  t.list->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.list));
  t.select("a.wav");
  Keyboard::stroke(Qt::Key_F4, Qt::AltModifier);
  // What the desktop does with Alt+F4: close the window that is active.
  QWidget* active = QApplication::activeWindow();
  ASSERT_EQ(active, t.list);
  active->close();
  EXPECT_FALSE(t.list->isVisible());
  EXPECT_FALSE(t.w->value("DisclosureTriangle1"));
  EXPECT_TRUE(t.w->isVisible());
  EXPECT_EQ(t.quits, 0);
  EXPECT_EQ(t.quitCalls, 0);
}

TEST(FileListWindow, DoubleClickLoadsTheRowUnderThePointer) {
  ListTest t;
  t.write("a.wav", wavBytes(1, 16, 100));
  const std::string b = t.write("b.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  t.list->show();
  QTreeWidget& l = t.list->ListBox1();
  const QRect r = l.visualItemRect(l.topLevelItem(1));
  QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_TRUE(t.list->btnInfoDlgFileList().isVisible());
  // With Shift only the header listing opens.
  QTest::mouseDClick(l.viewport(), Qt::LeftButton, Qt::ShiftModifier, r.center());
  EXPECT_EQ(wavedit::S().LongFilename, "");
  ASSERT_NE(dlgFileInfo::current(), nullptr);
  EXPECT_EQ(dlgFileInfo::current()->windowTitle(), QStringLiteral("b.wav"));
  dlgFileInfo::current()->close();
  QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(wavedit::S().LongFilename, b);
  // An emptied selection hides Info again.
  t.select("b.wav");
  t.deselect();
  EXPECT_FALSE(t.list->btnInfoDlgFileList().isVisible());
}

TEST(FileListWindow, SpacePlaysFromDiskAndZeroStops) {
  ListTest t;
  auto clock = std::make_shared<test::FakeClock>();
  auto out = std::make_shared<test::FakeSoundOutput>(clock);
  wavPlayModule::SetSoundOutput(out);
  t.write("a b - read only!.wav", wavBytes(1, 16, 100));
  const std::string odd = t.write("\xce\xb1\xce\xb2 \xe2\x82\xac.wav", wavBytes(1, 16, 200));
  ::chmod(odd.c_str(), 0444);
  t.show(t.folder());
  t.select("\xce\xb1\xce\xb2 \xe2\x82\xac.wav - read only!");
  t.w->ZeitMaximal = 5;
  t.key(Qt::Key_Space);
  EXPECT_TRUE(t.list->esspieltwas);
  EXPECT_EQ(t.w->ZeitMaximal, 0);
  // The name outside any code page still names the file.
  ASSERT_EQ(out->played.size(), 1u);
  EXPECT_EQ(out->played.back()->audioBytes(), 400);
  t.key(Qt::Key_0);
  EXPECT_FALSE(t.list->esspieltwas);
  EXPECT_EQ(wavPlayModule::S().NSSoundPointerInstanz, nullptr);
  // Auto Play plays a newly selected row.
  t.list->chekboxAutoPlay().setChecked(true);
  t.select("a b - read only!.wav");
  ASSERT_EQ(out->played.size(), 2u);
  EXPECT_EQ(out->played.back()->audioBytes(), 200);
  t.deselect();
  EXPECT_FALSE(t.list->esspieltwas);
  wavPlayModule::ResetModuleForTests();
}

TEST(FileListWindow, BackspaceAsksThenTrashesOrSaysItCouldNot) {
  ListTest t;
  const std::string a = t.write("a.wav", wavBytes(1, 8, 10));
  t.write("b.wav", wavBytes(1, 8, 10));
  t.show(t.folder());
  t.select("a.wav");
  t.answers = {Answer::No};
  t.key(Qt::Key_Backspace);
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].text, "Move this file to trash?");
  EXPECT_EQ(t.questions[0].kind, Question::Kind::YesNo);
  EXPECT_EQ(t.questions[0].title, "Delete File...");
  EXPECT_EQ(t.questions[0].icon, Question::Icon::Question);
  EXPECT_EQ(t.questions[0].defaultAnswer, Answer::Yes);
  EXPECT_TRUE(t.trashed.empty());
  EXPECT_EQ(t.list->rowCount(), 2);

  // A refusal says why, in a warning without a title of its own: the
  // reason the trash gave, or the system's error.
  t.trashWorks = false;
  for (const char* reason : {"The trash could not take the file.", "Cannot make the folder /x: Permission denied"}) {
    SCOPED_TRACE(reason);
    t.trashRefusal = reason;
    t.questions.clear();
    t.select("a.wav");
    t.answers = {Answer::Yes, Answer::Ok};
    t.key(Qt::Key_Delete);
    ASSERT_EQ(t.questions.size(), 2u);
    const Question& refusal = t.questions[1];
    EXPECT_EQ(refusal.text, "Sorry, moving to trash is not possible!");
    EXPECT_EQ(refusal.detail, reason);
    EXPECT_EQ(refusal.icon, Question::Icon::Caution);
    EXPECT_EQ(refusal.kind, Question::Kind::Message);
    EXPECT_EQ(refusal.title, "");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(a)));
    EXPECT_EQ(t.list->rowCount(), 2);
  }

  t.trashWorks = true;
  t.select("a.wav");
  t.answers = {Answer::Yes};
  t.key(Qt::Key_Backspace);
  ASSERT_EQ(t.trashed.size(), 3u);
  EXPECT_EQ(t.trashed.back().toStdString(), a);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(a)));
  EXPECT_EQ(t.column(0), (std::vector<std::string>{"b.wav"}));
}

TEST(FileListWindow, NextAndPreviousFollowTheExactLoadedFile) {
  ListTest t;
  for (const char* n : {"A.wav", "a.wav", "b.wav"}) t.write(n, wavBytes(1, 16, 100));
  const std::string dir = t.folder() + "/";
  t.list->chkAutoRefresh().setChecked(false);
  t.list->leglosliesein(dir + "A.wav");
  ASSERT_EQ(t.column(0), (std::vector<std::string>{"A.wav", "a.wav", "b.wav"}));
  t.list->LoadNextFile();
  EXPECT_EQ(wavedit::S().LongFilename, dir + "a.wav");  // not taken for A.wav's row
  t.list->LoadNextFile();
  EXPECT_EQ(wavedit::S().LongFilename, dir + "b.wav");
  t.list->LoadNextFile();  // held at the last row
  EXPECT_EQ(wavedit::S().LongFilename, dir + "b.wav");
  t.list->LoadPrevFile();
  EXPECT_EQ(wavedit::S().LongFilename, dir + "a.wav");
  t.list->LoadPrevFile();
  t.list->LoadPrevFile();  // held at row 0
  EXPECT_EQ(wavedit::S().LongFilename, dir + "A.wav");
  // A loaded file that is not listed: the last row found stands.
  t.list->currentlyselected = 7;
  wavedit::S().LongFilename = "/elsewhere/a.wav";
  t.list->LoadPrevFile();
  EXPECT_EQ(wavedit::S().LongFilename, dir + "b.wav");
}

TEST(FileListWindow, HandOffStartsTheSiblingWithOneArgumentThenQuits) {
  ListTest t;
  const std::string a = t.write("it's \"a\" $x.wav", wavBytes(1, 16, 100));
  t.write("b.wav", wavBytes(1, 16, 100));
  const std::string app = t.write("quenby-app", "#!/bin/sh\n");
  t.show(t.folder());
  t.list->toQuenby_Action();  // not configured: nothing at all
  EXPECT_TRUE(t.launched.empty());
  t.siblings[std::string(gui::Window1::kQuenbyBundleId)] = QString::fromStdString(app);
  t.siblings[std::string(gui::Window1::kMarlithBundleId)] = QString::fromStdString(app);

  ASSERT_TRUE(t.w->einlesen(t.folder() + "/b.wav"));
  W1().wasveraendert = true;
  // The chosen row's file is gone: nothing is handed over and the document
  // keeps its unsaved state.
  t.select("it's \"a\" $x.wav");
  QFile::rename(QString::fromStdString(a), QString::fromStdString(a + ".moved"));
  t.answers = {Answer::No};
  t.list->toQuenby_Action();
  EXPECT_TRUE(t.launched.empty());
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_EQ(t.quitCalls, 0);
  QFile::rename(QString::fromStdString(a + ".moved"), QString::fromStdString(a));

  // A launch that fails keeps the program and the document as they are.
  t.launchWorks = false;
  t.answers = {Answer::No};
  t.list->toQuenby_Action();
  ASSERT_EQ(t.launched.size(), 1u);
  EXPECT_EQ(t.quitCalls, 0);
  EXPECT_TRUE(W1().wasveraendert);

  t.launchWorks = true;
  t.answers = {Answer::No};
  t.list->toQuenby_Action();
  ASSERT_EQ(t.launched.size(), 2u);
  EXPECT_EQ(t.launched.back().first.toStdString(), app);
  EXPECT_EQ(t.launched.back().second.toStdString(), a);
  EXPECT_EQ(t.quitCalls, 1);
  EXPECT_FALSE(t.wasModifiedAtQuit);

  // Marlith gets the folder, ending in one "/"; with no row selected the
  // loaded file's name in the listed folder decides.
  t.deselect();
  t.list->toMarlith_Action();
  ASSERT_EQ(t.launched.size(), 3u);
  EXPECT_EQ(t.launched.back().second.toStdString(), t.folder() + "/");
}

TEST(FileListWindow, AboutHelpAndBrowse) {
  ListTest t;
  auto& panel = t.w->control<PagePanel>("PagePanel1");
  panel.setNumber(1);
  QTest::mouseClick(&t.list->AboutBtn(), Qt::LeftButton);
  EXPECT_EQ(panel.number(), 3);
  QTest::mouseClick(&t.list->PushButton1(), Qt::LeftButton);
  EXPECT_EQ(panel.number(), 2);
  QTest::mouseClick(&t.list->PushButton1(), Qt::LeftButton);
  EXPECT_EQ(panel.number(), 0);
  t.list->AboutBtn_Action();
  t.list->AboutBtn_Action();
  EXPECT_EQ(panel.number(), 0);

  t.list->PushButton2_Action();  // nothing loaded
  EXPECT_TRUE(t.opened.empty());
  const std::string a = t.write("a.wav", wavBytes(1, 16, 100));
  ASSERT_TRUE(t.w->einlesen(a));
  QFile::remove(QString::fromStdString(a));  // the folder still opens
  t.list->PushButton2_Action();
  ASSERT_EQ(t.opened.size(), 1u);
  EXPECT_EQ(t.opened[0], QFileInfo(t.dir.path()).absoluteFilePath());
}

TEST(FileListWindow, DockedUnderTheMainWindowAndFollowsItsMoves) {
  ListTest t;
  t.w->services.osVersion = [] { return std::string("10.15.7"); };
  t.w->move(100, 50);
  t.w->show();
  t.w->setValue("DisclosureTriangle1", true);
  t.w->DisclosureTriangle1_Action();
  EXPECT_TRUE(t.list->isVisible());
  const QRect g = t.w->geometry();
  EXPECT_EQ(t.list->x(), g.left());
  EXPECT_EQ(t.list->y(), g.top() + g.height() + 17);
  EXPECT_EQ(t.list->width(), g.width());
  const QPoint before = t.list->pos();
  t.w->move(t.w->x() + 40, t.w->y() + 25);
  QCoreApplication::processEvents();
  EXPECT_EQ(t.list->pos(), before + QPoint(40, 25));

  // Closing the list collapses the triangle; the window lives on.
  t.list->close();
  EXPECT_FALSE(t.list->isVisible());
  EXPECT_FALSE(t.w->value("DisclosureTriangle1"));
  EXPECT_TRUE(HasFileList());
}

TEST(FileListWindow, ResizingKeepsTheControlsAnchored) {
  ListTest t;
  t.list->show();
  t.list->resize(700, 100);
  QWidget& about = t.list->AboutBtn();
  EXPECT_EQ(about.geometry(), QRect(641, 57, 55, 22));
  EXPECT_EQ(t.list->ListBox1().geometry(), QRect(0, 0, 701, 59));
  EXPECT_EQ(t.list->toMarlith().geometry().left(), 225);
  EXPECT_EQ(t.list->FilesGelooptStatusBar().geometry(), QRect(392, 84, 304, 12));
  EXPECT_EQ(t.list->chkAutoRefresh().geometry().top(), 59);
}

TEST(HeaderListingWindow, ShowsPlainTextAndTheVerdict) {
  ListTest t;
  // An INFO text that would be markup and a link if it were read as rich text.
  const QByteArray text("<b>bold</b> <a href=\"x\">link</a>");
  const std::string good = t.write("good one.wav", wavBytes(1, 16, 100, 44100, commentChunk(text)));
  EXPECT_TRUE(t.list->ShowDetailFileInfo(good, false));
  dlgFileInfo* w = dlgFileInfo::current();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("good one.wav"));
  EXPECT_EQ(w->StaticText1().text(), "");
  EXPECT_TRUE(w->EditField1().toPlainText().contains(QString::fromLatin1(text)));
  EXPECT_TRUE(w->EditField1().isReadOnly());
  // Fixed width, by the glyphs themselves: fontconfig does not flag every
  // monospaced face as such.
  const QFontMetrics metrics(w->EditField1().font());
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));

  QByteArray bad = wavBytes(1, 16, 100);
  bad[4] = char(0x10);  // a RIFF size that disagrees with the file
  const std::string corrupt = t.write("bad.wav", bad);
  EXPECT_FALSE(t.list->ShowDetailFileInfo(corrupt, false));
  EXPECT_EQ(dlgFileInfo::current(), w);  // the same window, refilled
  EXPECT_EQ(w->StaticText1().text(), "File is corrupt!");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("bad.wav"));

  // Quiet: the window is left as it is.
  EXPECT_TRUE(t.list->ShowDetailFileInfo(good, true));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("bad.wav"));
  // A path that names nothing: the empty listing, the title as it was.
  EXPECT_TRUE(t.list->ShowDetailFileInfo(t.folder() + "/missing.wav", false));
  EXPECT_EQ(dlgFileInfo::current(), w);
  EXPECT_EQ(w->EditField1().toPlainText(), QString());
  EXPECT_EQ(w->StaticText1().text(), "");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("bad.wav"));

  // OK closes it and gives the list the focus.
  t.list->show();
  t.list->activateWindow();
  QTest::mouseClick(&w->PushButton1(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(dlgFileInfo::current(), nullptr);
}

TEST(HeaderListingWindow, InfoButtonListsTheSelectedLockedRow) {
  ListTest t;
  const std::string locked = t.write("ro.wav", wavBytes(1, 16, 100));
  ::chmod(locked.c_str(), 0444);
  t.show(t.folder());
  t.list->btnInfoDlgFileList_Action();  // no row: nothing
  EXPECT_EQ(dlgFileInfo::current(), nullptr);
  t.select("ro.wav - read only!");
  t.list->btnInfoDlgFileList_Action();
  ASSERT_NE(dlgFileInfo::current(), nullptr);
  EXPECT_EQ(dlgFileInfo::current()->windowTitle(), QStringLiteral("ro.wav"));
  EXPECT_TRUE(dlgFileInfo::current()->EditField1().toPlainText().contains(QStringLiteral("Read-Only")));
  dlgFileInfo::current()->close();
}

}  // namespace

namespace {

TEST(HeaderListingWindow, AListedFileDeletedBeforeIShowsTheEmptyListing) {
  ListTest t;
  const std::string gone = t.write("gone.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  t.select("gone.wav");
  ASSERT_TRUE(QFile::remove(QString::fromStdString(gone)));
  t.key(Qt::Key_I);
  dlgFileInfo* w = dlgFileInfo::current();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Header listing"));
  EXPECT_EQ(w->EditField1().toPlainText(), QString());
  EXPECT_EQ(w->StaticText1().text(), "");
  w->close();
}

// The listing of the list's file `name`, asked for with I while the list
// stands at `at`; nullptr when none opened.
dlgFileInfo* listingFromListAt(ListTest& t, const char* name, const QRect& at) {
  t.show(t.folder());
  t.list->show();
  t.list->setGeometry(at);
  t.list->activateWindow();
  if (!QTest::qWaitForWindowActive(t.list)) {
    ADD_FAILURE() << "the list did not become active";
    return nullptr;
  }
  t.select(name);
  t.key(Qt::Key_I);
  dlgFileInfo* w = dlgFileInfo::current();
  if (w) QCoreApplication::processEvents();
  return w;
}

TEST(HeaderListingWindow, OpensCentredOnTheWindowItWasAskedFromWithAVerticalScrollBarOnly) {
  ListTest t;
  // A line far wider than the window: an INFO comment without blanks.
  const QByteArray text(600, 'x');
  t.write("wide.wav", wavBytes(1, 16, 100, 44100, commentChunk(text)));
  dlgFileInfo* w = listingFromListAt(t, "wide.wav", QRect(60, 90, 420, 520));
  ASSERT_NE(w, nullptr);
  const QPoint off = w->geometry().center() - t.list->geometry().center();
  EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
  EXPECT_EQ(w->size(), QSize(327, 442));

  TextArea& area = w->EditField1();
  ASSERT_TRUE(area.toPlainText().contains(QString::fromLatin1(text)));
  EXPECT_EQ(area.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
  EXPECT_TRUE(area.verticalScrollBar()->isVisible());
  // The long line wraps inside the window instead of running out of it.
  const QTextBlock wide = area.document()->findBlock(int(area.toPlainText().indexOf(QString::fromLatin1(text))));
  ASSERT_TRUE(wide.isValid());
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(area.document()->documentLayout());
  ASSERT_NE(layout, nullptr);
  layout->ensureBlockLayout(wide);
  EXPECT_GT(wide.layout()->lineCount(), 1);
  w->close();
}

// Asked from a list low on the screen, the listing lies wholly on it.
TEST(HeaderListingWindow, OpensOnTheScreenFromAListNearItsBottom) {
  ListTest t;
  t.write("low.wav", wavBytes(1, 16, 100));
  const QRect area = t.list->screen()->availableGeometry();
  dlgFileInfo* w = listingFromListAt(t, "low.wav", QRect(60, area.bottom() - 180, 420, 160));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().bottom() << " below " << area.bottom();
  EXPECT_LE(std::abs(w->geometry().center().x() - t.list->geometry().center().x()), 2);
  w->close();
}

TEST(HeaderListingWindow, ALongListingArrivesWholeInPieces) {
  ListTest t;
  // Many cue points make a listing of many lines.
  QByteArray cue("cue ");
  const int points = 3000;
  QByteArray body;
  auto u32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  u32(body, points);
  for (int i = 0; i < points; ++i)
    for (quint32 v : {quint32(i), quint32(i), 0x61746164u, 0u, 0u, quint32(i)}) u32(body, v);
  u32(cue, quint32(body.size()));
  cue.append(body);
  const std::string path = t.write("cues.wav", wavBytes(1, 16, 4000, 44100, cue));
  const std::string want = headerlisting::ShowDetailFileInfo(path).text;
  ASSERT_GT(want.size(), 100000u);
  const size_t piece = dlgFileInfo::fillPiece;
  dlgFileInfo::fillPiece = 4093;  // odd, so pieces end anywhere
  t.list->ShowDetailFileInfo(path, false);
  dlgFileInfo::fillPiece = piece;
  ASSERT_NE(dlgFileInfo::current(), nullptr);
  EXPECT_EQ(dlgFileInfo::current()->EditField1().toPlainText().toStdString(), want);
  dlgFileInfo::current()->close();
}

}  // namespace

namespace {

TEST(FileListWindow, DroppedFolderBecomesTheListFolder) {
  ListTest t;
  ASSERT_TRUE(t.w->einlesen(t.write("x.wav", wavBytes(1, 16, 100))));
  QDir(t.dir.path()).mkdir("sub");
  const std::string sub = t.dir.filePath("sub").toStdString();
  t.write("sub/y.wav", wavBytes(1, 16, 100));
  t.list->Event_DropObject({sub});
  ASSERT_TRUE(t.list->pathtofiles.has_value());
  EXPECT_EQ(*t.list->pathtofiles, sub);
  EXPECT_EQ(t.column(0), (std::vector<std::string>{"y.wav"}));
  EXPECT_EQ(wavedit::S().LongFilename, "");  // the document was closed
  // A dropped WAV file is loaded and its folder listed.
  const std::string x = t.folder() + "/x.wav";
  t.list->Event_DropObject({x});
  EXPECT_EQ(wavedit::S().LongFilename, x);
  EXPECT_EQ(*t.list->pathtofiles, t.folder());
  EXPECT_TRUE(t.list->cellBold(t.rowOf("x.wav")));
}

// A drag whose list of links names no file (an empty list, or comments
// only) is refused by the list and the main window alike, and changes
// nothing; a WAV file is taken.
TEST(FileListWindow, ADragOfLinksNamingNothingIsRefused) {
  ListTest t;
  const std::string x = t.write("x.wav", wavBytes(1, 16, 100));
  const struct {
    const char* name;
    QByteArray links;
    bool taken;
  } cases[] = {
      {"empty", QByteArray(), false},
      {"comment", QByteArray("# nothing\r\n"), false},
      {"wav", QUrl::fromLocalFile(QString::fromStdString(x)).toEncoded() + "\r\n", true},
  };
  for (const auto& k : cases) {
    for (QWidget* window : {static_cast<QWidget*>(t.list), static_cast<QWidget*>(t.w.get())}) {
      SCOPED_TRACE(std::string(k.name) + (window == t.list ? " on the list" : " on the main window"));
      QMimeData mime;
      mime.setData(QStringLiteral("text/uri-list"), k.links);
      QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &enter);
      EXPECT_EQ(enter.isAccepted(), k.taken);
      if (k.taken) continue;
      QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &drop);
      EXPECT_EQ(wavedit::S().LongFilename, "");
    }
  }
}

TEST(FileListWindow, RenameRootKeyHandsTheFolderToTheBatchWindow) {
  ListTest t;
  t.write("a.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  t.w->show();
  t.list->btnRootkeyRegister_Action();  // no batch window yet: nothing is hidden
  EXPECT_TRUE(t.w->isVisible());
  std::vector<std::pair<std::string, std::string>> handed;
  t.list->showBatch = [&](const std::string& f, const std::string& name) {
    handed.push_back({f, name});
    return true;
  };
  ASSERT_TRUE(t.w->einlesen(t.folder() + "/a.wav"));
  t.w->setValue("DisclosureTriangle1", true);
  t.w->DisclosureTriangle1_Action();
  QTest::mouseClick(&t.list->btnRootkeyRegister(), Qt::LeftButton);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].first, QFileInfo(t.dir.path()).absoluteFilePath().toStdString());
  EXPECT_EQ(handed[0].second, "a.wav");
  EXPECT_TRUE(App().bolShowFileList);
  EXPECT_FALSE(t.w->value("DisclosureTriangle1"));
  EXPECT_FALSE(t.list->isVisible());
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
}

// The loaded file deleted from the list (the document stays open): the menu
// item and the button both open the batch window on its folder, and the main
// window steps aside only once that window is open.
TEST(FileListWindow, RenameRootKeyOpensOnTheFolderOfADeletedFile) {
  ListTest t;
  InstallWindowServices(*t.w);
  const std::string a = t.write("a.wav", wavBytes(1, 16, 100));
  t.write("b.wav", wavBytes(1, 16, 100));
  t.show(t.folder());
  ASSERT_TRUE(t.w->einlesen(a));
  t.w->show();
  t.select("a.wav");
  t.answers = {Answer::Yes};
  t.key(Qt::Key_Delete);
  ASSERT_FALSE(QFileInfo::exists(QString::fromStdString(a)));
  ASSERT_EQ(wavedit::S().LongFilename, a);
  t.questions.clear();
  // The way back, as the batch window's close takes it, to this main window.
  dlgNewVennor::closeHook() = [&](const dlgNewVennor::CloseReport&) { t.w->show(); };
  struct HookReset {
    ~HookReset() { dlgNewVennor::closeHook() = nullptr; }
  } hookReset;

  const std::function<void()> routes[] = {
      [&] { t.w->menuItem("ToolsRenameRootkey")->trigger(); },
      [&] { QTest::mouseClick(&t.list->btnRootkeyRegister(), Qt::LeftButton); },
  };
  for (const auto& route : routes) {
    route();
    ASSERT_NE(openWindow("dlgNewVennor"), nullptr);
    dlgNewVennor* batch = &dlgNewVennor::Get();
    EXPECT_TRUE(batch->isVisible());
    EXPECT_EQ(batch->strFolderOfFiles, QFileInfo(t.dir.path()).absoluteFilePath().toStdString() + "/");
    EXPECT_EQ(batch->strGeoffneteDatei, "a.wav");
    EXPECT_FALSE(t.w->isVisible());
    batch->close();
    ASSERT_TRUE(t.w->isVisible());
  }
  EXPECT_TRUE(t.questions.empty());

  // The loaded file's folder is gone too: nothing is hidden, and the user
  // learns why nothing opened.
  ASSERT_TRUE(QDir(t.dir.path()).mkpath("sub"));
  const std::string c = t.write("sub/c.wav", wavBytes(1, 16, 100));
  ASSERT_TRUE(t.w->einlesen(c));
  ASSERT_TRUE(QDir(t.dir.filePath("sub")).removeRecursively());
  t.answers = {Answer::Ok};
  QTest::mouseClick(&t.list->btnRootkeyRegister(), Qt::LeftButton);
  EXPECT_FALSE(dlgNewVennor::Get().isVisible());
  EXPECT_TRUE(t.w->isVisible());
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_NE(t.questions[0].text.find("sub"), std::string::npos) << t.questions[0].text;
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
}

}  // namespace

namespace {

TEST(FileListWindow, StartUpListsTheLaunchFolderAndShowsTheList) {
  ListTest t;
  t.write("a.wav", wavBytes(1, 16, 100));
  t.write("b.wav", wavBytes(1, 16, 100));
  t.w->launch.item = t.folder();
  App().bolShowFileList = true;
  t.w->show();
  t.w->Event_Open();
  ASSERT_TRUE(t.list->pathtofiles.has_value());
  EXPECT_EQ(t.column(0), (std::vector<std::string>{"a.wav", "b.wav"}));
  EXPECT_TRUE(t.list->isVisible());
  EXPECT_TRUE(t.list->chkAutoRefresh().isChecked());
  // A save rescans the list while Auto Refresh is ticked.
  t.write("c.wav", wavBytes(1, 16, 100));
  ASSERT_TRUE(::Window1::saveHooks().RefreshList);
  ::Window1::saveHooks().RefreshList();
  EXPECT_EQ(t.list->rowCount(), 3);
}

}  // namespace
