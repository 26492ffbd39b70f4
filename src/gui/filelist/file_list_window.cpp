#include "gui/filelist/file_list_window.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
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
#include "gui/controls/pump.h"
#include "gui/filelist/header_listing_window.h"
#include "gui/mainwindow/window1.h"
#include "platform/app_helpers.h"

namespace tevral::gui {

namespace {

constexpr unsigned RB = LockRight | LockBottom;
constexpr unsigned LB = LockLeft | LockBottom;
constexpr unsigned LRB = LockLeft | LockRight | LockBottom;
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
     .fontSize = 10, .events = "KeyDown DoubleClick Change", .columns = 4,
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

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string ss(const QString& s) { return s.toStdString(); }

QString tipOf(const ControlRow& r) {
  if (r.tooltip.empty()) return {};
  if (r.tooltipBody.empty()) return qs(r.tooltip);
  return qs(r.tooltip) + QStringLiteral("\n\n") + qs(r.tooltipBody);
}

// The list box: its own key and double-click handling first hands the event
// to the window, then does what a list does (arrows move the selection).
class FileListBox final : public QTreeWidget {
 public:
  explicit FileListBox(dlgFileList* owner) : QTreeWidget(owner), owner_(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    owner_->ListBox1_KeyDown(keyPressOf(*e));
    QTreeWidget::keyPressEvent(e);
    // The key was the list's; the window must not forward it a second time.
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QTreeWidget::mouseDoubleClickEvent(e);
    owner_->ListBox1_DoubleClick(e->modifiers() & Qt::ShiftModifier);
  }

 private:
  dlgFileList* owner_;
};

QPointer<dlgFileList>& theList() {
  static QPointer<dlgFileList> list;
  return list;
}

bool& appQuitting() {
  static bool quitting = false;
  return quitting;
}

FileListPlatform defaultPlatform(Window1& main) {
  FileListPlatform p;
  p.moveToTrash = [](const QString& path) { return QFile::moveToTrash(path); };
  p.findSibling = [](std::string_view setting) -> std::optional<QString> {
    if (auto* app = dynamic_cast<App*>(QCoreApplication::instance()))
      return app->HoleAppFolderItemAusBundleID(qs(setting));
    return std::nullopt;
  };
  p.launch = [](const QString& program, const QString& arg) { return platform::launchSibling(program, arg); };
  p.openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
  p.quit = [&main] { main.Event_Close(); };
  return p;
}

}  // namespace

std::span<const ControlRow> dlgFileList::rows() { return kRows; }

dlgFileList::dlgFileList(Window1& main) : QWidget(nullptr, Qt::Window), main_(main) {
  platform = defaultPlatform(main);
  setWindowTitle(QStringLiteral("File list"));
  resize(kDesign.width, kDesign.height);
  setMinimumSize(700, 100);
  setMaximumSize(32000, 32000);
  CreateControls();
  // Event_Open: WAV files and folders may be dropped here.
  setAcceptDrops(true);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [] { appQuitting() = true; });
}

dlgFileList::~dlgFileList() {
  // Saves must not reach a list that is gone.
  ::Window1::saveHooks().RefreshList = nullptr;
}

void dlgFileList::CreateControls() {
  QFont font = QApplication::font();
  font.setPointSize(10);
  for (const ControlRow& r : kRows) {
    QWidget* w = nullptr;
    switch (r.kind) {
      case Kind::Listbox: {
        auto* l = new FileListBox(this);
        l->setColumnCount(r.columns);
        l->setHeaderLabels(qs(r.headings).split(QLatin1Char('\t')));
        l->setRootIsDecorated(false);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setDragEnabled(false);
        l->setUniformRowHeights(true);
        l->setSortingEnabled(true);
        l->sortByColumn(0, Qt::AscendingOrder);
        QObject::connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { ListBox1_Change(); });
        list_ = l;
        w = l;
        break;
      }
      case Kind::PushButton: {
        auto* b = new QPushButton(qs(r.caption), this);
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons_.push_back(b);
        w = b;
        break;
      }
      case Kind::CheckBox: {
        auto* c = new QCheckBox(qs(r.caption), this);
        c->setChecked(r.value != 0);
        (r.name == "chkAutoRefresh" ? autoRefresh_ : autoPlay_) = c;
        w = c;
        break;
      }
      case Kind::Separator: {
        auto* f = new QFrame(this);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        separator_ = f;
        w = f;
        break;
      }
      case Kind::Label: {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(r.multiline);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        status_ = l;
        w = l;
        break;
      }
      case Kind::ProgressBar: {
        auto* p = new QProgressBar(this);
        p->setRange(r.minimum, r.maximum);
        p->setValue(r.value);
        p->setTextVisible(false);
        bar_ = p;
        w = p;
        break;
      }
      default:
        continue;
    }
    w->setObjectName(qs(r.name));
    w->setFont(font);
    w->setToolTip(tipOf(r));
    w->setEnabled(r.enabled);
    w->setVisible(r.visible);
    w->setGeometry(r.rect.left, r.rect.top, r.rect.width, r.rect.height);
    placed_.push_back({w, &r});
  }
  // Buttons and boxes run their handlers only for the user's clicks.
  QObject::connect(&AboutBtn(), &QPushButton::clicked, this, [this] { AboutBtn_Action(); });
  QObject::connect(&PushButton1(), &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  QObject::connect(&PushButton2(), &QPushButton::clicked, this, [this] { PushButton2_Action(); });
  QObject::connect(&toQuenby(), &QPushButton::clicked, this, [this] { toQuenby_Action(); });
  QObject::connect(&btnInfoDlgFileList(), &QPushButton::clicked, this, [this] { btnInfoDlgFileList_Action(); });
  QObject::connect(&btnRootkeyRegister(), &QPushButton::clicked, this, [this] { btnRootkeyRegister_Action(); });
  QObject::connect(&toMarlith(), &QPushButton::clicked, this, [this] { toMarlith_Action(); });
  QObject::connect(autoPlay_, &QCheckBox::clicked, this, [this] { chekboxAutoPlay_Action(); });
  QObject::connect(autoRefresh_, &QCheckBox::clicked, this, [this] { chkAutoRefresh_Action(); });
  QWidget* prev = nullptr;
  for (auto& [w, r] : placed_) {
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

QWidget* dlgFileList::controlNamed(std::string_view name) const {
  for (const auto& [w, r] : placed_)
    if (r->name == name) return w;
  return nullptr;
}

void dlgFileList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const Size now{width(), height()};
  for (auto& [w, r] : placed_) {
    const Rect g = anchoredRect(r->rect, kDesign, now, r->locks);
    w->setGeometry(g.left, g.top, g.width, g.height);
  }
  // The column shares follow the list's width.
  const int lw = std::max(0, list_->width() - 2 * list_->frameWidth());
  const double shares[] = {0.5, 0.125, 0.125};
  for (int i = 0; i < 3; ++i) list_->setColumnWidth(i, int(lw * shares[i]));
}

// ---- list contents ----------------------------------------------------------------

int dlgFileList::rowCount() const { return list_->topLevelItemCount(); }

std::string dlgFileList::cellText(int row, int column) const {
  const QTreeWidgetItem* it = list_->topLevelItem(row);
  return it ? ss(it->text(column)) : std::string();
}

bool dlgFileList::cellBold(int row) const {
  const QTreeWidgetItem* it = list_->topLevelItem(row);
  return it && it->font(0).bold();
}

bool dlgFileList::cellItalic(int row) const {
  const QTreeWidgetItem* it = list_->topLevelItem(row);
  return it && it->font(0).italic();
}

std::string dlgFileList::selectedText() const {
  const auto sel = list_->selectedItems();
  return sel.isEmpty() ? std::string() : ss(sel.front()->text(0));
}

std::string dlgFileList::folderPath() const { return pathtofiles ? filelist::FolderPath(*pathtofiles) : std::string(); }

std::string dlgFileList::rowPath(const std::string& rowText) const { return folderPath() + rowText; }

void dlgFileList::setTimer2(bool on) {
  if (auto* t = dynamic_cast<Timer*>(main_.directory().find("Timer2")))
    t->setMode(on ? TimerMode::Multiple : TimerMode::Off);
}

// ---- scanning ------------------------------------------------------------------------

void dlgFileList::RefreshList() {
  if (!pathtofiles) return;
  // The scan pumps events: a refresh asked for meanwhile runs once it ends.
  if (scanning_) {
    rescanAsked_ = true;
    return;
  }
  scanning_ = true;
  main_.wndwShowWaitDialog(false);
  setTimer2(false);
  intGeloopteFiles = 0;
  intNichtGeloopteFiles = 0;
  list_->clear();
  list_->setEnabled(false);

  filelist::Scan scan;
  {
    BusyScope busy;
    QElapsedTimer sincePump;
    sincePump.start();
    // The looped-files bar shows how far the scan has come until its end.
    scan = filelist::ScanFolder(*pathtofiles, [&](int64_t done, int64_t total) {
      if (sincePump.elapsed() < 50) return;
      bar_->setMaximum(int(std::min<int64_t>(total, INT32_MAX)));
      bar_->setValue(int(std::min<int64_t>(done, INT32_MAX)));
      bar_->setVisible(true);
      DoEvents(1);
      sincePump.restart();
    });
  }

  const std::string& loaded = wavedit::S().LongFilename;
  const bool bold = autoRefresh_->isChecked();
  list_->setSortingEnabled(false);
  QList<QTreeWidgetItem*> items;
  for (size_t i = 0; i < scan.rows.size(); ++i) {
    const filelist::Row& r = scan.rows[i];
    auto* it = new QTreeWidgetItem(QStringList{qs(r.file), qs(r.loop), qs(r.rootKey), qs(r.size)});
    QFont f = it->font(0);
    f.setItalic(r.locked);
    if (filelist::IsLoadedFile(*pathtofiles, r.file, loaded)) {
      f.setBold(bold);
      currentlyselected = int64_t(i);
    }
    it->setFont(0, f);
    // A write-protected file's row is red in every column.
    const QColor colour = r.locked ? QColor(255, 0, 0) : QColor(0, 0, 0);
    for (int c = 0; c < 4; ++c) it->setForeground(c, colour);
    items.push_back(it);
  }
  list_->addTopLevelItems(items);
  intGeloopteFiles = scan.looped;
  intNichtGeloopteFiles = scan.notLooped;
  const int64_t listed = intGeloopteFiles + intNichtGeloopteFiles;
  if (listed > 0) {
    bar_->setMaximum(int(std::min<int64_t>(listed, INT32_MAX)));
    bar_->setValue(int(std::min<int64_t>(intGeloopteFiles, INT32_MAX)));
    bar_->setVisible(true);
  } else {
    bar_->setVisible(false);
    bar_->setMaximum(100);
    bar_->setValue(0);
  }
  list_->setSortingEnabled(true);
  list_->sortItems(list_->header()->sortIndicatorSection(), list_->header()->sortIndicatorOrder());
  list_->clearSelection();
  list_->setEnabled(true);

  std::vector<std::string> texts;
  for (int i = 0; i < rowCount(); ++i) texts.push_back(cellText(i, 0));
  const int64_t p = filelist::FindLoadedRow(texts, *pathtofiles, loaded);
  status_->setText(qs(filelist::StatusText(rowCount(), scan.totalBytes)));
  setWindowTitle(qs(filelist::TitleText(p, rowCount())));
  setTimer2(true);
  main_.wndwCloseWaitDialog();
  scanning_ = false;
  if (rescanAsked_) {
    rescanAsked_ = false;
    RefreshList();
  }
}

void dlgFileList::leglosliesein(const std::string& file) {
  const QFileInfo item(qs(file));
  if (file.empty() || !item.exists()) return;
  if (item.isDir()) {
    pathtofiles = ss(item.absoluteFilePath());
    RefreshList();
    return;
  }
  const QFileInfo parent(item.absolutePath());
  if (parent.exists() && parent.isDir()) {
    const std::string folder = ss(parent.absoluteFilePath());
    if (!pathtofiles || *pathtofiles != folder) {
      readBoth::ClearCache();
      pathtofiles = folder;
    }
  }
  main_.einlesen(file);
  RefreshList();
}

void dlgFileList::LoadNextFile() {
  if (!pathtofiles || rowCount() < 1) return;
  std::vector<std::string> texts;
  for (int i = 0; i < rowCount(); ++i) texts.push_back(cellText(i, 0));
  const int64_t found = filelist::FindLoadedRow(texts, *pathtofiles, wavedit::S().LongFilename);
  if (found >= 0) currentlyselected = found;
  const int64_t target = filelist::StepRow(currentlyselected, rowCount(), true);
  main_.einlesen(rowPath(cellText(int(target), 0)));
  if (autoRefresh_->isChecked()) RefreshList();
}

void dlgFileList::LoadPrevFile() {
  if (!pathtofiles || rowCount() < 1) return;
  std::vector<std::string> texts;
  for (int i = 0; i < rowCount(); ++i) texts.push_back(cellText(i, 0));
  const int64_t found = filelist::FindLoadedRow(texts, *pathtofiles, wavedit::S().LongFilename);
  if (found >= 0) currentlyselected = found;
  const int64_t target = filelist::StepRow(currentlyselected, rowCount(), false);
  main_.einlesen(rowPath(cellText(int(target), 0)));
  if (autoRefresh_->isChecked()) RefreshList();
}

// ---- playing from disk -------------------------------------------------------------

void dlgFileList::PlayTheFile(const std::string& path) {
  // The path goes to the sound module as it is: every name the file system
  // holds plays, whatever its characters.
  const std::string file = filelist::KorrigiereName(path);
  main_.ZeitMaximal = 0;
  main_.ZeitBeimAbspielen = 0;
  wavPlayModule::PlayASoundFile(file);
  esspieltwas = true;
}

void dlgFileList::StopTheFile() {
  main_.ZeitMaximal = 0;
  main_.ZeitBeimAbspielen = 0;
  wavPlayModule::StopASound();
  esspieltwas = false;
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
  q.text = "Move this file to trash?";
  if (main_.ask(q) != Answer::Yes) return false;
  bool moved = false;
  if (QFileInfo(qs(path)).exists() && platform.moveToTrash) moved = platform.moveToTrash(qs(path));
  if (!moved) {
    Question m;
    m.text = "Sorry, moving to trash is not possible!";
    main_.ask(m);
  }
  RefreshList();
  return moved;
}

bool dlgFileList::ListBox1_KeyDown(const KeyPress& key) {
  if (!pathtofiles || rowCount() < 1) return false;
  const std::string sel = selectedText();
  if (sel.empty()) return false;
  const std::string path = rowPath(filelist::KorrigiereName(sel));
  const QString& k = key.key;
  const int code = k.size() == 1 ? k.at(0).unicode() : -1;
  if (code == 8 || code == 127) {
    moveSelectedToTrash(path);
  } else if (code == 13 || code == 3) {
    if (key.shift) {
      ShowDetailFileInfo(path, false);
    } else {
      main_.einlesen(path);
      if (autoRefresh_->isChecked()) RefreshList();
      main_.show();
      main_.raise();
      main_.activateWindow();
    }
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
  main_.einlesen(rowPath(sel));
  if (autoRefresh_->isChecked()) RefreshList();
  main_.show();
  main_.raise();
  main_.activateWindow();
}

void dlgFileList::ListBox1_Change() {
  const std::string sel = selectedText();
  if (!sel.empty()) {
    btnInfoDlgFileList().setVisible(true);
    if (autoPlay_->isChecked() && pathtofiles) PlayTheFile(rowPath(sel));
  } else {
    btnInfoDlgFileList().setVisible(false);
    if (autoPlay_->isChecked() && esspieltwas) StopTheFile();
  }
}

// ---- buttons ---------------------------------------------------------------------------

void dlgFileList::AboutBtn_Action() {
  auto* panel = dynamic_cast<PagePanel*>(main_.directory().find("PagePanel1"));
  if (!panel) return;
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
  panel->setNumber(panel->number() == 2 ? 0 : 2);
}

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
  // Without the batch window nothing may be hidden: the user would be left
  // without any window.
  if (!showBatch) return;
  std::string folder, opened;
  if (pathtofiles && rowCount() > 0) {
    main_.ueberpruefeobsave();
    setTimer2(false);
    const std::string& loaded = wavedit::S().LongFilename;
    const std::string target = settings_detail::trim(loaded).empty() ? *pathtofiles : loaded;
    const QFileInfo item(qs(target));
    if (!item.exists()) {
      setTimer2(true);
      return;
    }
    if (item.isDir()) {
      folder = ss(item.absoluteFilePath());
    } else {
      const QFileInfo parent(item.absolutePath());
      if (!parent.isDir()) {
        setTimer2(true);
        return;
      }
      folder = ss(parent.absoluteFilePath());
      opened = wavedit::S().ShortFilename;
    }
  }
  showBatch(folder, opened);
  tevral::App().bolShowFileList = main_.value("DisclosureTriangle1");
  main_.setValue("DisclosureTriangle1", false);
  main_.DisclosureTriangle1_Action();
  setTimer2(true);
  main_.hide();
}

void dlgFileList::handOff(std::string_view setting, bool folderOnly) {
  if (!pathtofiles || pathtofiles->empty() || !platform.findSibling) return;
  const std::optional<QString> app = platform.findSibling(setting);
  if (!app || !QFileInfo::exists(*app)) return;
  if (rowCount() < 1) return;
  main_.ueberpruefeobsave();
  const std::string sel = selectedText();
  const std::string& shortName = wavedit::S().ShortFilename;
  const bool rowChosen = !settings_detail::trim(sel).empty();
  if (!rowChosen && settings_detail::trim(shortName).empty()) return;
  const std::string target = folderPath() + (rowChosen ? filelist::KorrigiereName(sel) : shortName);
  const QFileInfo item(qs(target));
  if (!item.exists()) return;
  QString argument = item.absoluteFilePath();
  if (folderOnly) {
    const QString parent = item.absolutePath();
    if (parent.isEmpty()) return;
    argument = qs(filelist::FolderPath(ss(parent)));
  }
  if (!QFileInfo::exists(*app)) return;
  if (!platform.launch || !platform.launch(*app, argument)) {
    // Nothing was handed over: the document stays as it is and so does the program.
    main_.TimedStatusZeile("Sorry, " + ss(QFileInfo(*app).fileName()) + " could not be started!");
    return;
  }
  // Every check passed and the sibling runs: now the document may count as
  // settled, so that quitting asks no second time.
  W1().wasveraendert = false;
  if (platform.quit) platform.quit();
}

void dlgFileList::toQuenby_Action() { handOff(kQuenbySetting, false); }
void dlgFileList::toMarlith_Action() { handOff(kMarlithSetting, true); }

void dlgFileList::chkAutoRefresh_Action() { RefreshList(); }

void dlgFileList::showSiblingButtons() {
  for (auto [button, setting] : {std::pair{&toQuenby(), kQuenbySetting}, std::pair{&toMarlith(), kMarlithSetting}}) {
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

bool dlgFileList::Event_CancelClose(bool quitting) {
  if (quitting) return false;
  if (main_.value("DisclosureTriangle1")) {
    main_.setValue("DisclosureTriangle1", false);
    main_.DisclosureTriangle1_Action();
  }
  return true;
}

void dlgFileList::keyPressEvent(QKeyEvent* e) {
  Event_KeyDown(keyPressOf(*e));
  e->accept();
}

void dlgFileList::closeEvent(QCloseEvent* e) {
  if (Event_CancelClose(appQuitting() || QCoreApplication::closingDown())) e->ignore();
  else e->accept();
}

void dlgFileList::dragEnterEvent(QDragEnterEvent* e) {
  if (!e->mimeData()->hasUrls()) return;
  const QList<QUrl> urls = e->mimeData()->urls();
  const QFileInfo first(urls.front().toLocalFile());
  if (first.isDir() || first.fileName().endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
    e->acceptProposedAction();
}

void dlgFileList::dropEvent(QDropEvent* e) {
  std::vector<std::string> paths;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(ss(u.toLocalFile()));
  Event_DropObject(paths);
  e->acceptProposedAction();
}

// ---- the one list ----------------------------------------------------------------------

dlgFileList& FileList() {
  if (!theList()) InstallFileList(MainWindow());
  return *theList();
}

bool HasFileList() { return !theList().isNull(); }

dlgFileList& InstallFileList(Window1& main) {
  if (theList() && &theList()->mainWindow() == &main) return *theList();
  delete theList().data();
  auto* list = new dlgFileList(main);
  theList() = list;
  QObject::connect(&main, &QObject::destroyed, list, [list] { delete list; });

  auto& s = main.services;
  s.showFolder = [list](const std::string& folder) {
    list->pathtofiles = folder;
    list->RefreshList();
  };
  s.loadFile = [list](const std::string& file) { list->leglosliesein(file); };
  s.fileList = [list]() -> QWidget* { return list; };
  s.setAutoRefresh = [list](bool on) { list->chkAutoRefresh().setChecked(on); };
  s.autoRefresh = [list] { return list->chkAutoRefresh().isChecked(); };
  ::Window1::saveHooks().RefreshList = [list] { list->RefreshList(); };
  // From now on every summary goes through the cache.
  readBoth::state().UseCache = true;
  main.warangeklicktvorher = true;

  list->hide();
  list->showSiblingButtons();
  if (tevral::App().bolShowFileList) {
    main.setValue("DisclosureTriangle1", true);
    main.DisclosureTriangle1_Action();
  }
  return *list;
}

}  // namespace tevral::gui
