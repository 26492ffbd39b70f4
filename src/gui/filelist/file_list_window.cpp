/*
 * Shows the WAV files of one folder in a window and loads, plays, trashes or inspects the selected
 * one, leaving the document work to the main window. pathtofiles names the folder, and RefreshList
 * scans it and rebuilds the rows, so changes of folder or file reach the list through it. The scan
 * pumps events, which is why it guards itself with scanning_, a wait dialog and a BusyScope. Keys,
 * clicks and buttons arrive through handlers registered by name, while opening a row or handing a
 * file to a sibling program runs under a Request. InstallFileList creates the single window and
 * plugs it into the main window's services.
 */
#include "gui/filelist/file_list_window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "core/app/settings.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/filelist/file_list.h"
#include "core/filelist/read_both.h"
#include "core/playback/wav_play_module.h"
#include "gui/app/app.h"
#include "gui/controls/anchors.h"
#include "gui/controls/design_fonts.h"
#include "gui/controls/pump.h"
#include "gui/filelist/header_listing_window.h"
#include "gui/mainwindow/window1.h"
#include "platform/app_helpers.h"
#include "platform/trash.h"

namespace tevral::gui {

namespace {

// Window edges the lower controls are tied to: RB keeps a control with the bottom right corner, LB
// with the bottom left, and LRB stretches it across the width.
constexpr unsigned RB = LockRight | LockBottom;
constexpr unsigned LB = LockLeft | LockBottom;
constexpr unsigned LRB = LockLeft | LockRight | LockBottom;
// The window size that the rectangles in kRows are laid out for. The lowest control, StaticText1,
// ends at 299 + 15 = 314, just inside the height of 315.
constexpr Size kDesign{788, 315};

// Creation order is the tab order.
constexpr ControlRow kRows[] = {
    {.name = "ListBox1", .kind = Kind::Listbox, .rect = {0, 0, 789, 274}, .locks = LockAll, .tabIndex = 0,
     .tooltip = "File list",
     .tooltipBody = "Lists all writeable wavefiles in your currently selected folder in uncompressed WAV file format.\n\n"
                    "I, SHIFT+Doubleclick or SHIFT+ENTER opens a detailed header listing. \n\n"
                    "Doubleclick or ENTER loads the selected sample. \n\n"
                    "SPACEBAR plays a sample direct from disk without loop, 0 (zero) stops playback. DEL/BACKSPACE "
                    "moves a file to trash. You can undelete it by moving it back manually.",
     .fontSize = 10,
     .events = "CellBackgroundPaint CellTextPaint CellKeyDown CellGotFocus MouseExit CellLostFocus MouseDown "
               "LostFocus CellAction CellClick CompareRows KeyDown DoubleClick Change",
     .columns = 4,
     .headings = "File\tLoop\tRoot Key\tSize", .columnWidths = "50%, 12.5%, 12.5%, 25%"},
    {.name = "AboutBtn", .kind = Kind::PushButton, .rect = {729, 272, 55, 22}, .locks = RB, .tabIndex = 1,
     .caption = "About", .fontSize = 10, .events = "Action"},
    {.name = "Separator1", .kind = Kind::Separator, .rect = {0, 294, 812, 4}, .locks = LRB, .tabIndex = 2},
    {.name = "StaticText1", .kind = Kind::Label, .rect = {0, 299, 360, 15}, .locks = LB, .tabIndex = 3,
     .fontSize = 10, .align = Align::Left, .multiline = true},
    {.name = "PushButton1", .kind = Kind::PushButton, .rect = {674, 272, 55, 22}, .locks = RB, .tabIndex = 4,
     .caption = "Help", .tooltip = "Help",
     .tooltipBody = "Displays a small and short help to get you started with the software.", .fontSize = 10,
     .events = "Action"},
    {.name = "PushButton2", .kind = Kind::PushButton, .rect = {619, 272, 55, 22}, .locks = RB, .tabIndex = 5,
     .caption = "Browse", .tooltip = "Open current folder in macOS Finder [Key command: ALT+CMD+F]", .fontSize = 10,
     .events = "Action"},
    {.name = "chekboxAutoPlay", .kind = Kind::CheckBox, .rect = {3, 274, 83, 21}, .locks = LB, .tabIndex = 6,
     .caption = "Auto Play", .tooltip = "Auto play",
     .tooltipBody = "Starts direct from disk playback, if you select a new file.", .fontSize = 10, .value = 0,
     .events = "Action"},
    {.name = "chkAutoRefresh", .kind = Kind::CheckBox, .rect = {92, 274, 96, 21}, .locks = LB, .tabIndex = 7,
     .caption = "Auto Refresh", .tooltip = "Auto refresh file list",
     .tooltipBody = "Everytime you load or save a file, the file list will be refreshed. This might take some time, if "
                    "you are working with a large number of files in a folder and it might slow down load and save "
                    "operations in the main window. \n\nIf you deactivate this option, only the file names in the "
                    "list will be refreshed, which is much faster!",
     .fontSize = 10, .value = 1, .events = "Action"},
    {.name = "toQuenby", .kind = Kind::PushButton, .rect = {396, 272, 69, 22}, .locks = RB, .tabIndex = 8,
     .caption = "-> Quenby", .tooltip = "Send file to Quenby",
     .tooltipBody = "If you place the Executable of 'Quenby' in the same folder as 'Tevral WAV' you can send a file "
                    "to open with Quenby",
     .fontSize = 10, .visible = false, .events = "Action"},
    {.name = "FilesGelooptStatusBar", .kind = Kind::ProgressBar, .rect = {480, 299, 304, 12}, .locks = RB,
     .tabIndex = 9, .maximum = 100, .value = 0, .visible = false},
    {.name = "btnInfoDlgFileList", .kind = Kind::PushButton, .rect = {465, 272, 34, 22}, .locks = RB,
     .tabIndex = 10, .caption = "Info", .tooltip = "File Info [Key command: I or SHIFT+Doubleclick]",
     .tooltipBody = "This button opens a detailed header listing of your audiofile in RIFF / WAV format.",
     .fontSize = 10, .visible = false, .events = "Action"},
    {.name = "btnRootkeyRegister", .kind = Kind::PushButton, .rect = {499, 272, 120, 22}, .locks = RB,
     .tabIndex = 11, .caption = "Rename / Root key",
     .tooltip = "Rename and write root key to file header.. [Key command: ALT+CMD+R]",
     .tooltipBody = "This opens a small rename tool with the option to write root keys to file headers. This tool "
                    "will only work, if the files are writeable!",
     .fontSize = 10, .events = "Action"},
    {.name = "toMarlith", .kind = Kind::PushButton, .rect = {313, 272, 83, 22}, .locks = RB, .tabIndex = 12,
     .caption = "-> Marlith", .tooltip = "Send file to Marlith",
     .tooltipBody = "If you place the Executable of 'Marlith' in the same folder as 'Tevral WAV' you can send a file "
                    "or folder with samples to Marlith",
     .fontSize = 10, .visible = false, .events = "Action"},
};

// Reads the bytes as UTF-8 and passes the length along, so the view needs no terminating zero.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
// The way back from qs: toStdString also writes UTF-8, so file names survive the trip in both
// directions.
std::string ss(const QString& s) { return s.toStdString(); }

// The QPointer turns null by itself when the window is deleted, so HasFileList and InstallFileList
// notice this without anyone resetting it.
QPointer<dlgFileList>& theList() {
  static QPointer<dlgFileList> list;
  return list;
}

// Set when the application is about to quit and not reset afterwards; closeEvent reads it to tell
// a quit from a click on the close button.
bool& appQuitting() {
  static bool quitting = false;
  return quitting;
}

// Fills the hooks through which the window reaches the system. Each caller tests that its hook is
// set before using it, so a hook may be replaced or left empty.
FileListPlatform defaultPlatform(Window1& main) {
  FileListPlatform p;
  p.moveToTrash = [](const QString& path, QString* why) { return platform::moveToTrash(path, why); };
  // With an application object that is not an App nothing can be looked up; the sibling then
  // counts as absent and its button stays hidden.
  p.findSibling = [](std::string_view setting) -> std::optional<QString> {
    if (auto* app = dynamic_cast<App*>(QCoreApplication::instance()))
      return app->HoleAppFolderItemAusBundleID(qs(setting));
    return std::nullopt;
  };
  p.launch = [](const QString& program, const QString& arg) { return platform::launchSibling(program, arg); };
  p.openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
  // Holds the main window by reference, so this hook may only run while that window exists.
  p.quit = [&main] { main.Event_Close(); };
  return p;
}

}  // namespace

std::span<const ControlRow> dlgFileList::rows() { return kRows; }

// The widget has no parent, which makes it a top-level window that Qt does not delete along with
// another one; InstallFileList ties its life to the main window.
dlgFileList::dlgFileList(Window1& main)
    : QWidget(nullptr, Qt::Window), ControlWindow("dlgFileList", *this), main_(main) {
  platform = defaultPlatform(main);
  // Layout
  setWindowTitle(QStringLiteral("File list"));
  resize(kDesign.width, kDesign.height);
  // At a width of 700 the right-locked buttons stand 88 further left than designed: toMarlith then
  // starts at 313 - 88 = 225, still clear of chkAutoRefresh, which ends at 92 + 96 = 188.
  setMinimumSize(700, 100);
  setMaximumSize(32000, 32000);
  dir_.windowDesign = kDesign;
  CreateControls();
  // Event_Open: WAV files and folders may be dropped here.
  setAcceptDrops(true);
  // Lets closeEvent give way during a quit; otherwise Event_CancelClose would refuse the close and
  // only hand it to the disclosure triangle.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [] { appQuitting() = true; });
}

dlgFileList::~dlgFileList() = default;

// Registers each handler under the control's name, an underscore and the event's name, matching
// the name and events entries in kRows. A control or event renamed there must be renamed here too.
void dlgFileList::registerHandlers() {
  auto& h = handlers();
  auto none = [](const EventArgs&) { return false; };
  // The list draws, colours (read-only rows red), sorts and compares its
  // rows itself; these events change nothing.
  for (const char* e : {"CellBackgroundPaint", "CellTextPaint", "CellKeyDown", "CellGotFocus", "MouseExit",
                        "CellLostFocus", "MouseDown", "LostFocus", "CellAction", "CellClick", "CompareRows"})
    h.on(std::string("ListBox1_") + e, none);
  h.on("ListBox1_KeyDown", [this](const EventArgs& a) { return ListBox1_KeyDown(a.key); });
  h.on("ListBox1_DoubleClick", [this](const EventArgs& a) {
    ListBox1_DoubleClick(a.key.shift);
    return false;
  });
  h.on("ListBox1_Change", [this](const EventArgs&) {
    ListBox1_Change();
    return false;
  });
  // Wraps a method without arguments or result as an event handler. The reference to h is used
  // only while registering; the stored handler keeps its own copy of the method.
  auto action = [&h](const char* key, auto method) {
    h.on(key, [method](const EventArgs&) {
      method();
      return false;
    });
  };
  action("AboutBtn_Action", [this] { AboutBtn_Action(); });
  action("PushButton1_Action", [this] { PushButton1_Action(); });
  action("PushButton2_Action", [this] { PushButton2_Action(); });
  action("toQuenby_Action", [this] { toQuenby_Action(); });
  action("btnInfoDlgFileList_Action", [this] { btnInfoDlgFileList_Action(); });
  action("btnRootkeyRegister_Action", [this] { btnRootkeyRegister_Action(); });
  action("toMarlith_Action", [this] { toMarlith_Action(); });
  action("chekboxAutoPlay_Action", [this] { chekboxAutoPlay_Action(); });
  action("chkAutoRefresh_Action", [this] { chkAutoRefresh_Action(); });
}

void dlgFileList::CreateControls() {
  registerHandlers();
  build(kRows);
  fontsInDesignUnits(directory());
  // Sets the file name column as the sort key before there are rows; the Sort call at the end of
  // each scan relies on it.
  ListBox1().setSortColumn(0);
}

// ---- list contents ----------------------------------------------------------------

int dlgFileList::rowCount() const { return ListBox1().ListCount(); }

std::string dlgFileList::cellText(int row, int column) const { return ListBox1().Cell(row, column); }

bool dlgFileList::cellBold(int row) const { return ListBox1().CellBold(row, 0); }

bool dlgFileList::cellItalic(int row) const { return ListBox1().CellItalic(row, 0); }

std::string dlgFileList::selectedText() const { return ListBox1().text(); }

// Gives an empty string while no folder is set. rowPath appends the row's text directly, so the
// separator has to come from FolderPath.
std::string dlgFileList::folderPath() const { return pathtofiles ? filelist::FolderPath(*pathtofiles) : std::string(); }

std::string dlgFileList::rowPath(const std::string& rowText) const { return folderPath() + rowText; }

// Switches a timer that belongs to the main window and is found by name; if there is none, nothing
// happens. RefreshList stops it during a scan, because DoEvents would let it fire in the middle.
void dlgFileList::setTimer2(bool on) {
  if (auto* t = dynamic_cast<Timer*>(main_.directory().find("Timer2")))
    t->setMode(on ? TimerMode::Multiple : TimerMode::Off);
}

// ---- scanning ------------------------------------------------------------------------

void dlgFileList::RefreshList() {
  if (!pathtofiles) return;
  // The scan pumps events: a refresh asked for meanwhile runs once it ends.
  if (scanning_) {
    // A flag and not a counter: however many refreshes are asked for during one scan, a single
    // further scan follows.
    rescanAsked_ = true;
    return;
  }
  scanning_ = true;
  // From here to the end of the scan the steps come in pairs: wait dialog shown and closed, Timer2
  // off and on, list disabled and enabled, scanning_ set and cleared. A new early return in
  // between would leave them half done.
  main_.wndwShowWaitDialog(false);
  setTimer2(false);
  intGeloopteFiles = 0;
  intNichtGeloopteFiles = 0;
  Listbox& list = ListBox1();
  ProgressBar& bar = FilesGelooptStatusBar();
  list.DeleteAllRows();
  // The list has no rows while the scan pumps events, so it takes no input until it is filled and
  // sorted again.
  list.setEnabled(false);

  filelist::Scan scan;
  {
    // Covers only the scan, the part that pumps: while it lasts, admitCommand lets through just
    // the commands that stop or cancel work. It ends before the rows are filled in.
    BusyScope busy;
    QElapsedTimer sincePump;
    sincePump.start();
    // The looped-files bar shows how far the scan has come until its end.
    scan = filelist::ScanFolder(*pathtofiles, [&](int64_t done, int64_t total) {
      // Draws and pumps at most about every 50 ms, so that a folder with many files is not slowed
      // by repaints. A scan that is done sooner shows no progress at all.
      if (sincePump.elapsed() < 50) return;
      bar.setMaximumValue(total);
      bar.setNumber(done);
      bar.setVisible(true);
      DoEvents(1);
      // Restarted after the pump, so the time spent in DoEvents does not count towards the next 50
      // ms.
      sincePump.restart();
    });
  }

  const std::string& loaded = wavedit::S().LongFilename;
  // With Auto Refresh off, stepping to another file or opening a row does not rebuild the list,
  // and a bold mark would stay on the old row. So the loaded file is set bold only when the option
  // is on.
  const bool bold = chkAutoRefresh().value();
  for (size_t i = 0; i < scan.rows.size(); ++i) {
    const filelist::Row& r = scan.rows[i];
    list.AddRow({r.file, r.loop, r.rootKey, r.size});
    // AddRow appends, so the new row is the last one until the list is sorted; the marks below
    // have to be set on it before then.
    const int row = list.ListCount() - 1;
    if (filelist::IsLoadedFile(*pathtofiles, r.file, loaded)) {
      if (bold) list.setCellBold(row, 0, true);
      currentlyselected = int64_t(row);
    }
    list.setCellItalic(row, 0, r.locked);
    // A write-protected file's row is red in every column.
    list.setRowTextColor(row, r.locked ? 0xFF0000u : 0x000000u);
  }
  intGeloopteFiles = scan.looped;
  intNichtGeloopteFiles = scan.notLooped;
  // After the scan the same bar shows the share of looped files. With 30 looped and 10 not looped
  // the maximum is 40 and the value 30, three quarters full.
  const int64_t listed = intGeloopteFiles + intNichtGeloopteFiles;
  if (listed > 0) {
    bar.setMaximumValue(listed);
    bar.setNumber(intGeloopteFiles);
    bar.setVisible(true);
  } else {
    // Nothing was listed, so there is no share to show: the bar is hidden and goes back to the 0
    // of 100 it has in kRows.
    bar.setVisible(false);
    bar.setMaximumValue(100);
    bar.setNumber(0);
  }
  list.Sort();
  list.setEnabled(true);

  // Read back after sorting, so that the position given in the title is the one the user sees and
  // not the order of the scan.
  std::vector<std::string> texts;
  for (int i = 0; i < rowCount(); ++i) texts.push_back(cellText(i, 0));
  const int64_t p = filelist::FindLoadedRow(texts, *pathtofiles, loaded);
  StaticText1().setText(filelist::StatusText(rowCount(), scan.totalBytes));
  setWindowTitle(qs(filelist::TitleText(p, rowCount())));
  setTimer2(true);
  main_.wndwCloseWaitDialog();
  scanning_ = false;
  // The flag is cleared before the call, or each run would start another. scanning_ is already
  // false by now, so the nested call really scans instead of just setting the flag again.
  if (rescanAsked_) {
    rescanAsked_ = false;
    RefreshList();
  }
}

void dlgFileList::leglosliesein(const std::string& file) {
  const QFileInfo item(qs(file));
  if (file.empty() || !item.exists()) return;
  // A folder is only listed; no file is loaded from it.
  if (item.isDir()) {
    pathtofiles = ss(item.absoluteFilePath());
    RefreshList();
    return;
  }
  const QFileInfo parent(item.absolutePath());
  if (parent.exists() && parent.isDir()) {
    const std::string folder = ss(parent.absoluteFilePath());
    // The folder is switched before the load, and the cache is dropped only when the folder really
    // changes; another file from the same folder keeps it.
    if (!pathtofiles || *pathtofiles != folder) {
      readBoth::ClearCache();
      pathtofiles = folder;
    }
  }
  main_.einlesen(file);
  // Runs whatever Auto Refresh says, since the folder may have changed and the rows would still be
  // those of the old one.
  RefreshList();
}

// Loads the file one row after the loaded one. The list is searched for the loaded file first,
// because its row may have moved with a scan or another load may have come from elsewhere.
void dlgFileList::LoadNextFile() {
  if (!pathtofiles || rowCount() < 1) return;
  std::vector<std::string> texts;
  for (int i = 0; i < rowCount(); ++i) texts.push_back(cellText(i, 0));
  const int64_t found = filelist::FindLoadedRow(texts, *pathtofiles, wavedit::S().LongFilename);
  // If the loaded file is not in the list, the step starts from the row remembered last.
  if (found >= 0) currentlyselected = found;
  const int64_t target = filelist::StepRow(currentlyselected, rowCount(), true);
  main_.einlesen(rowPath(cellText(int(target), 0)));
  if (chkAutoRefresh().value()) RefreshList();
}

// The counterpart of LoadNextFile: the same search for the starting row, but StepRow is told to go
// backwards. Changes to one usually belong in both.
void dlgFileList::LoadPrevFile() {
  if (!pathtofiles || rowCount() < 1) return;
  std::vector<std::string> texts;
  for (int i = 0; i < rowCount(); ++i) texts.push_back(cellText(i, 0));
  const int64_t found = filelist::FindLoadedRow(texts, *pathtofiles, wavedit::S().LongFilename);
  if (found >= 0) currentlyselected = found;
  const int64_t target = filelist::StepRow(currentlyselected, rowCount(), false);
  main_.einlesen(rowPath(cellText(int(target), 0)));
  if (chkAutoRefresh().value()) RefreshList();
}

// ---- playing from disk -------------------------------------------------------------

void dlgFileList::PlayTheFile(const std::string& path) {
  // The path goes to the sound module as it is: every name the file system
  // holds plays, whatever its characters.
  const std::string file = filelist::KorrigiereName(path);
  // Both times are cleared before the sound starts, so no values of the sound played before are
  // left over.
  main_.ZeitMaximal = 0;
  main_.ZeitBeimAbspielen = 0;
  wavPlayModule::PlayASoundFile(file);
  // ListBox1_Change reads this to decide whether there is anything to stop.
  esspieltwas = true;
}

void dlgFileList::StopTheFile() {
  // Nothing plays any more before the sound stops: stopping runs events.
  esspieltwas = false;
  main_.ZeitMaximal = 0;
  main_.ZeitBeimAbspielen = 0;
  wavPlayModule::StopASound();
  // Pumps for about 100 ms so that pending events get through before the caller goes on. Other
  // handlers can therefore run inside this call.
  DoEvents(100);
}

// ---- header listing and folders ------------------------------------------------

void dlgFileList::ShowFileInfo() {
  if (!pathtofiles || rowCount() < 1) return;
  const std::string sel = selectedText();
  if (sel.empty()) return;
  ShowDetailFileInfo(rowPath(filelist::KorrigiereName(sel)), false);
}

bool dlgFileList::ShowDetailFileInfo(const std::string& path, bool quiet) {
  return ShowHeaderListing(path, quiet);
}

// Opens the folder itself or, for a file, the folder that holds it; a path that does not exist is
// ignored.
void dlgFileList::ShowFileInFinder(const std::string& path) {
  const QFileInfo item(qs(path));
  if (path.empty() || !item.exists()) return;
  if (item.isDir()) {
    if (platform.openFolder) platform.openFolder(item.absoluteFilePath());
    return;
  }
  const QFileInfo parent(item.absolutePath());
  if (parent.exists() && parent.isDir() && platform.openFolder) platform.openFolder(parent.absoluteFilePath());
}

// ---- list handlers -------------------------------------------------------------------

bool dlgFileList::moveSelectedToTrash(const std::string& path) {
  Question q;
  q.kind = Question::Kind::YesNo;
  q.icon = Question::Icon::Question;
  q.title = "Delete File...";
  q.text = "Move this file to trash?";
  q.defaultAnswer = Answer::Yes;
  // Any answer but Yes leaves both the file and the list untouched.
  if (main_.ask(q) != Answer::Yes) return false;
  bool moved = false;
  // Stands as the reason when the file vanished before or while the question was open; otherwise
  // moveToTrash can replace it through the pointer.
  QString why = "The file is no longer there.";
  if (QFileInfo(qs(path)).exists() && platform.moveToTrash) moved = platform.moveToTrash(qs(path), &why);
  if (!moved) {
    Question m = Question::message("Sorry, moving to trash is not possible!");
    m.detail = ss(why.isEmpty() ? QStringLiteral("The trash could not take the file.") : why);
    m.icon = Question::Icon::Caution;
    main_.ask(m);
  }
  // Also done after a failure: if the file is already gone, its row disappears this way.
  RefreshList();
  return moved;
}

bool dlgFileList::ListBox1_KeyDown(const KeyPress& key) {
  // Every branch below, including the forwarding to the main window, needs a folder, at least one
  // row and a selection.
  if (!pathtofiles || rowCount() < 1) return false;
  const std::string sel = selectedText();
  if (sel.empty()) return false;
  const std::string path = rowPath(filelist::KorrigiereName(sel));
  const QString& k = key.key;
  // Only a key that yields exactly one character has a code; the rest get -1, match no number
  // below and end up in keycommands.
  const int code = k.size() == 1 ? k.at(0).unicode() : -1;
  if (code == 8 || code == 127) {
    // Keeps a held key from asking about one file after another: repeats are dropped when
    // firstPressOnly says that Trash acts on the first press only.
    if (!(key.autoRepeat && Window1::firstPressOnly("Trash"))) moveSelectedToTrash(path);
  } else if (code == 13 || code == 3) {
    if (key.shift) ShowDetailFileInfo(path, false);
    else openRow(path);
  } else if (k == QLatin1String("i") || k == QLatin1String("I")) {
    ShowDetailFileInfo(path, false);
  } else if (code == 32) {
    PlayTheFile(path);
  } else if (k == QLatin1String("0")) {
    StopTheFile();
  } else {
    main_.keycommands(key);
  }
  return false;
}

void dlgFileList::ListBox1_DoubleClick(bool shift) {
  if (!pathtofiles) return;
  const std::string sel = selectedText();
  if (sel.empty()) return;
  if (shift) {
    ShowDetailFileInfo(rowPath(filelist::KorrigiereName(sel)), false);
    return;
  }
  openRow(rowPath(sel));
}

// The Request lives until the method returns, so load, refresh and bringing the main window
// forward count as one piece of work, and other requests wait until it is over.
void dlgFileList::openRow(const std::string& path) {
  // The row named when the user asked is the one opened, in its turn.
  Request request(this, [this, path] { openRow(path); }, Request::Needs::MainWindow);
  // Not an error: the call has been kept and comes back here with the same path once nothing else
  // runs.
  if (!request) return;
  main_.einlesen(path);
  if (chkAutoRefresh().value()) RefreshList();
  main_.show();
  main_.raise();
  main_.activateWindow();
}

// Follows the selection: the Info button is shown only while a row is selected, and with Auto Play
// on a new row starts playing.
void dlgFileList::ListBox1_Change() {
  const std::string sel = selectedText();
  if (!sel.empty()) {
    btnInfoDlgFileList().setVisible(true);
    if (chekboxAutoPlay().value() && pathtofiles) PlayTheFile(rowPath(sel));
  } else {
    btnInfoDlgFileList().setVisible(false);
    // Stops only if something was started, because StopTheFile pumps events and takes about a
    // tenth of a second.
    if (chekboxAutoPlay().value() && esspieltwas) StopTheFile();
  }
}

// ---- buttons ---------------------------------------------------------------------------

void dlgFileList::AboutBtn_Action() {
  auto* panel = dynamic_cast<PagePanel*>(main_.directory().find("PagePanel1"));
  if (!panel) return;
  // Page 3 works as a switch: a second press goes back to page 0, and the text is set only when
  // the page is opened.
  if (panel->number() == 3) {
    panel->setNumber(0);
    return;
  }
  panel->setNumber(3);
  main_.setText("StaticText9", main_.appNameAndVersion());
}

void dlgFileList::PushButton1_Action() {
  auto* panel = dynamic_cast<PagePanel*>(main_.directory().find("PagePanel1"));
  if (!panel) return;
  // Switches between pages 2 and 0. From page 3 the first press leads to 2 and the next one to 0.
  panel->setNumber(panel->number() == 2 ? 0 : 2);
}

// Goes by the loaded document and not by the folder listed here; the two can differ. Without a
// loaded file nothing happens.
void dlgFileList::PushButton2_Action() {
  const std::string& loaded = wavedit::S().LongFilename;
  if (settings_detail::trim(loaded).empty()) return;
  const QFileInfo item(qs(loaded));
  if (item.isDir()) return;
  const QString parentPath = item.absolutePath();
  if (parentPath.isEmpty() || !QFileInfo(parentPath).isDir()) return;
  ShowFileInFinder(ss(parentPath));
}

void dlgFileList::btnInfoDlgFileList_Action() { ShowFileInfo(); }

void dlgFileList::btnRootkeyRegister_Action() {
  main_.RenameRootKey(pathtofiles, rowCount(), showBatch);
}

// Starts a sibling program with the selected or loaded file, or with its folder, and quits this
// one if that worked. Each check that fails on the way ends it with the program still running.
void dlgFileList::handOff(std::string_view setting, bool folderOnly) {
  if (!pathtofiles || pathtofiles->empty() || !platform.findSibling) return;
  const std::optional<QString> app = platform.findSibling(setting);
  // Tested before the Request, so that a call that cannot succeed is not kept waiting.
  if (!app || !QFileInfo::exists(*app)) return;
  if (rowCount() < 1) return;
  // The kept call stores setting as a view, so its text must outlive the wait; the callers pass
  // constants of Window1. Unlike openRow, the file is not stored: the selection is read when the
  // turn comes.
  Request request(this, [this, setting, folderOnly] { handOff(setting, folderOnly); });
  if (!request) return;
  main_.ueberpruefeobsave();
  const std::string sel = selectedText();
  const std::string& shortName = wavedit::S().ShortFilename;
  // A selected row wins over the loaded file; with neither there is nothing to hand over.
  const bool rowChosen = !settings_detail::trim(sel).empty();
  if (!rowChosen && settings_detail::trim(shortName).empty()) return;
  const std::string target = folderPath() + (rowChosen ? filelist::KorrigiereName(sel) : shortName);
  const QFileInfo item(qs(target));
  if (!item.exists()) return;
  QString argument = item.absoluteFilePath();
  // Passes on the folder in place of the file: for a.wav in /samples the argument is made from
  // /samples.
  if (folderOnly) {
    const QString parent = item.absolutePath();
    if (parent.isEmpty()) return;
    argument = qs(filelist::FolderPath(ss(parent)));
  }
  // Looked up again because time may have passed since the first check, in which the program could
  // have been moved.
  if (!QFileInfo::exists(*app)) return;
  if (!platform.launch || !platform.launch(*app, argument)) {
    // Nothing was handed over: the document stays as it is and so does the program.
    main_.TimedStatusZeile("Sorry, " + ss(QFileInfo(*app).fileName()) + " could not be started!");
    return;
  }
  // Every check passed and the sibling runs: now the document may count as
  // settled, so that quitting asks no second time.
  W1().wasveraendert = false;
  // Reached only after a successful launch, so a failed start never closes the program.
  if (platform.quit) platform.quit();
}

// Quenby is given the single file, Marlith the folder around it.
void dlgFileList::toQuenby_Action() { handOff(Window1::kQuenbyBundleId, false); }
void dlgFileList::toMarlith_Action() { handOff(Window1::kMarlithBundleId, true); }

// Rebuilds the list in both directions: switching on sets the loaded file bold, switching off
// removes the mark.
void dlgFileList::chkAutoRefresh_Action() { RefreshList(); }

void dlgFileList::showSiblingButtons() {
  for (auto [button, setting] :
       {std::pair{&toQuenby(), Window1::kQuenbyBundleId}, std::pair{&toMarlith(), Window1::kMarlithBundleId}}) {
    // Without the lookup hook a sibling counts as not found, and its button is hidden and
    // disabled.
    std::optional<QString> app = platform.findSibling ? platform.findSibling(setting) : std::nullopt;
    const bool found = app && QFileInfo::exists(*app);
    button->setVisible(found);
    button->setEnabled(found);
  }
}

// ---- window events ---------------------------------------------------------------------

void dlgFileList::Event_DropObject(const std::vector<std::string>& paths) {
  // A drop here does exactly what a drop on the main window does.
  main_.Event_DropObject(paths);
}

bool dlgFileList::Event_KeyDown(const KeyPress& key) {
  if (key.key == QString(QChar(204))) RefreshList();
  else main_.keycommands(key);
  return true;
}

// True means that the window stays open. A quit always passes; otherwise the close is turned into
// switching off the main window's triangle, whose action runs only if it was on.
bool dlgFileList::Event_CancelClose(bool quitting) {
  if (quitting) return false;
  if (main_.value("DisclosureTriangle1")) {
    main_.setValue("DisclosureTriangle1", false);
    main_.DisclosureTriangle1_Action();
  }
  return true;
}

void dlgFileList::keyPressEvent(QKeyEvent* e) {
  // A key typed in the list was the list's: it acted or was forwarded there.
  if (focusWidget() != &ListBox1()) Event_KeyDown(keyPressOf(*e));
  e->accept();
}

// closingDown covers a close that arrives while the application object is already being torn down.
void dlgFileList::closeEvent(QCloseEvent* e) {
  if (Event_CancelClose(appQuitting() || QCoreApplication::closingDown())) e->ignore();
  else e->accept();
}

namespace {
// Judges a drag by its first entry alone: a folder or a name ending in .wav, so Kick.WAV passes
// too. A web link has no local path and is turned down.
bool namesAFolderOrWav(const QMimeData& data) {
  if (!data.hasUrls()) return false;
  const QList<QUrl> urls = data.urls();
  // A list of links may name none.
  if (urls.isEmpty()) return false;
  const QFileInfo first(urls.front().toLocalFile());
  return first.isDir() || first.fileName().endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}
}  // namespace

void dlgFileList::dragEnterEvent(QDragEnterEvent* e) {
  // As in the main window: taken as it comes in even while input is held,
  // or the toolkit would send it no move to take it on after the work.
  if (namesAFolderOrWav(*e->mimeData())) e->acceptProposedAction();
}

void dlgFileList::dragMoveEvent(QDragMoveEvent* e) {
  // As in the main window: asked on every move, refused while input is
  // held, taken again after.
  if (main_.dropRefused()) e->ignore();
  else if (namesAFolderOrWav(*e->mimeData())) e->acceptProposedAction();
}

void dlgFileList::dropEvent(QDropEvent* e) {
  // Asked again here, since input may have become held after the last move.
  if (main_.dropRefused()) {
    e->ignore();
    return;
  }
  // The paths are copied out of the event before any work starts. Entries that are not local files
  // are left out.
  std::vector<std::string> paths;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(ss(u.toLocalFile()));
  Event_DropObject(paths);
  e->acceptProposedAction();
}

// ---- the one list ----------------------------------------------------------------------

dlgFileList& FileList() {
  // Creates the window on first use, so a caller that only wants to know whether it exists should
  // ask HasFileList.
  if (!theList()) InstallFileList(MainWindow());
  return *theList();
}

bool HasFileList() { return !theList().isNull(); }

// Calling it again with the same main window returns the existing list unchanged; for another main
// window the old list is deleted first.
dlgFileList& InstallFileList(Window1& main) {
  if (theList() && &theList()->mainWindow() == &main) return *theList();
  delete theList().data();
  auto* list = new dlgFileList(main);
  theList() = list;
  // Naming the list as context drops this connection if the list goes first, so it is not deleted
  // twice.
  QObject::connect(&main, &QObject::destroyed, list, [list] { delete list; });

  // From here on the main window reaches the list only through these callbacks. They hold the
  // plain pointer and need the list to be alive when called.
  auto& s = main.services;
  s.showFolder = [list](const std::string& folder) {
    list->pathtofiles = folder;
    list->RefreshList();
  };
  s.loadFile = [list](const std::string& file) { list->leglosliesein(file); };
  s.fileList = [list]() -> QWidget* { return list; };
  s.setAutoRefresh = [list](bool on) { list->chkAutoRefresh().setValue(on); };
  s.autoRefresh = [list] { return list->chkAutoRefresh().value(); };
  s.RefreshList = [list] { list->RefreshList(); };
  list->hide();
  list->showSiblingButtons();
  return *list;
}

}  // namespace tevral::gui
