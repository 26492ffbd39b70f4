// The menu bar and the commands behind its items. Most items hand a key
// command to the dispatcher, so that an item, its key and its button do the
// same thing; the others open a page, a window or the file manager.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/app/settings.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/update/version_file.h"
#include "gui/controls/menu_keys.h"
#include "gui/controls/pump.h"
#include "gui/app/app.h"
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

namespace {

enum class Route {
  None,      // title, separator, or an item the toolkit serves itself
  Key,       // through keycommands, as a typed key (never with the "CTRL" prefix)
  Direct,    // straight to ProcessKeyCommand
  Own,       // a handler of the window's own
  TextEdit,  // the focused text field's own editing command
  Quit,
};

struct MenuRow {
  std::string_view name{};
  std::string_view caption{};   // "-" for a separator
  std::string_view shortcut{};  // the item's shortcut text ("Cmd+Shift+N"), "" for none
  Route route = Route::None;
  std::string_view command{};   // key command, or the text-edit slot name
};

struct MenuDef {
  std::string_view name;
  std::string_view caption;
  std::span<const MenuRow> rows;
};

constexpr MenuRow kFile[] = {
    {"FileOpen", "&Open", "Cmd+O", Route::Key, "CTRLO"},
    {"FileReloadoriginalfile", "&Reload original file", "Cmd+R", Route::Key, "CTRLR"},
    {"FileSave", "&Save", "Cmd+S", Route::Key, "CTRLS"},
    {"FileSaveas", "Save &as...", "", Route::Own},
    {"FileClose", "&Close", "Cmd+W", Route::Key, "CTRLW"},
    {"UntitledSeparator", "-", ""},
    {"FileNextfileincurrentfolder", "&Next file in current folder", "Cmd+Shift+N", Route::Key, "CTRLN"},
    {"FilePreviousfileincurrentfolder", "&Previous file in current folder", "Cmd+Shift+P", Route::Key, "CTRLP"},
    {"FileQuit", "&Quit", "Cmd+q", Route::Quit},
};

// The preferences item sits at the end of the Edit menu, where desktops on
// this platform keep it. Every access key of a menu is its own: the loop
// commands keep their letters, the text-editing items and the preferences
// take free ones (Delete has none left in its name but the T, so Cut and
// Undo step aside).
constexpr MenuRow kEdit[] = {
    {"EditUndo", "U&ndo", "Cmd+Z", Route::TextEdit, "undo"},
    {"EditSeparator1", "-", ""},
    {"EditCut", "C&ut", "Cmd+X", Route::TextEdit, "cut"},
    {"EditCopy", "&Copy", "Cmd+C", Route::TextEdit, "copy"},
    {"EditPaste", "&Paste", "Cmd+V", Route::TextEdit, "paste"},
    {"EditClear", "Dele&te", "", Route::TextEdit, "del"},
    {"EditSeparator2", "-", ""},
    {"EditSelectAll", "Select &All", "Cmd+A", Route::TextEdit, "selectAll"},
    {"UntitledSeparator0", "-", ""},
    {"EditLoopOnOff", "&Loop on / off", "Cmd+Shift+L", Route::Key, "L"},
    {"EditAutoadjustloopstartend", "Auto adjust loop &start + end", "Cmd+Shift+S", Route::Key, "S"},
    {"EditAutoadjustloopend", "Auto adjust loop &end", "Cmd+Shift+e", Route::Key, "E"},
    {"UntitledSeparator1", "-", ""},
    {"EditSnaptozerocrossposition", "Snap to &zerocross position", "Cmd+Shift+z", Route::Key, "Z"},
    {"EditSnaptoleveldB", "Snap to level (&dB)", "Cmd+Shift+D", Route::Key, "D"},
    {"EditSeparatorPrefs", "-", ""},
    {"ToolsPreferencessettings", "P&references / settings", "", Route::Own},
};

constexpr MenuRow kView[] = {
    {"ViewShowRealtimecrossfadeOnOff", "Show / hide &realtime crossfade On/Off", "Cmd+Shift+X", Route::Key, "X"},
    {"ViewShowprocessingtools", "Show / hide &processing tools", "Cmd+Shift+t", Route::Key, "T"},
    {"ViewShowhidefilelist", "Show / hide &file list", "Cmd+Shift+F", Route::Own},
    {"ViewShowhelp", "Show &help", "Cmd+Shift+h", Route::Own},
    {"UntitledSeparator2", "-", ""},
    {"EditSelectBufferA", "Select buffer &A", "Cmd+Shift+A", Route::Key, "A"},
    {"EditSelectBufferB", "Select buffer &B", "Cmd+Shift+B", Route::Key, "B"},
    {"EditSelectBufferC", "Select buffer &C", "Cmd+Shift+C", Route::Key, "C"},
    {"UntitledSeparator5", "-", ""},
    {"ViewZoomIn", "Zoom &In", "Cmd+Shift++", Route::Key, "CTRL+"},
    {"ViewZoomOut", "Zoom &Out", "Cmd+Shift+-", Route::Key, "CTRL-"},
    {"ViewZoomcompletefile", "&Zoom complete file", "Cmd+Shift+1", Route::Key, "CTRL1"},
    {"UntitledSeparator7", "-", ""},
    {"ViewJumptoloopstart", "Zoom view to loop &start", "Cmd+Option+2", Route::Key, "CTRL2"},
    {"ViewJumptoloopend", "Zoom view to loop &end", "Cmd+Option+3", Route::Key, "CTRL3"},
    {"ViewZoomviewtoloopstartwithcrossfade", "Zoom view to loop start with crossfade", "Cmd+Option+4", Route::Key, "CTRL4"},
    {"ViewZoomviewtoloopendwithcrossfade", "Zoom view to loop end with crossfade", "Cmd+Option+5", Route::Key, "CTRL5"},
    {"ViewZoomtocompleteloopwithcrossfade", "Zoom to complete loop with crossfade", "Cmd+Option+6", Route::Key, "CTRL6"},
    {"ViewZoomtocutandfadeposition", "Zoom to cut and fade position", "Cmd+Option+7", Route::Key, "CTRL7"},
};

constexpr MenuRow kTools[] = {
    {"ToolsNormalizeaudio", "&Normalize audio", "Cmd+Option+N", Route::Direct, "N"},
    {"ToolsApplygainchangePlus3dB", "Apply gain change &+3dB", "Cmd+Option++", Route::Direct, "+"},
    {"ToolsApplygainchangeMinus3dB", "Apply gain change &-3dB", "Cmd+Option+-", Route::Direct, "-"},
    {"ToolsDCfilterremovedcoffsetusingHP12Hz", "&DC filter / remove dc offset using HP@12Hz", "Cmd+Option+O", Route::Direct, "O"},
    {"UntitledSeparator6", "-", ""},
    {"ToolsLoopMix", "Loop &mix", "Cmd+Option+M", Route::Key, "CTRLM"},
    {"ToolsUndoloopmix", "&Undo loop mix", "Cmd+Option+Z", Route::Key, "CTRLZ"},
    {"UntitledSeparator8", "-", ""},
    {"ToolsShowfileheaderforcurrentfile", "Show header l&isting for current file on disk", "Cmd+Option+I", Route::Own},
    {"UntitledSeparator3", "-", ""},
    {"ToolsRenameRootkey", "&Rename / Root key", "Cmd+Option+R", Route::Own},
    {"UntitledSeparator4", "-", ""},
    {"ToolsOpenfolderinmacOSFinder", "Open current &folder in the file manager", "Cmd+Option+F", Route::Own},
    {"UntitledSeparator9", "-", ""},
    {"ToolsHelp", "&Help / QuickStart", "", Route::Own},
    {"FileAboutTevralWAV", "About &Tevral WAV", "", Route::Own},
    {"ToolsCheckforUpdates", "&Check for Updates...", "", Route::Own},
};

constexpr MenuDef kMenus[] = {
    {"FileMenu", "&File", kFile},
    {"EditMenu", "&Edit", kEdit},
    {"ViewMenu", "&View", kView},
    {"ToolsMenu", "&Tools", kTools},
};

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// A lone Alt names no key command here: it must not carry the next keys off
// into the menu bar. The items keep their Alt+letter mnemonics.
class NoLoneAltStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

bool isTextField(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w); }

// Where the keyboard goes while the user works a menu: the bar or an open
// menu. Focus that moves there leaves the field it came from in charge.
bool isMenuFocus(const QWidget* w) {
  if (!w) return true;  // a popup grabbed the keyboard, or the window went inactive
  return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) || w->window()->windowType() == Qt::Popup;
}

}  // namespace

QKeySequence Window1::menuShortcut(std::string_view text) {
  if (text.empty()) return {};
  // The key is the last character; the words before it name the modifiers.
  const QString t = qs(text);
  const QChar key = t.back();
  int mods = 0;
  for (const QString& word : t.left(t.size() - 1).split('+', Qt::SkipEmptyParts)) {
    if (word == "Cmd") mods |= Qt::CTRL;
    else if (word == "Shift") mods |= Qt::SHIFT;
    else if (word == "Option") mods |= Qt::ALT;
  }
  int code = 0;
  if (key == '+') code = Qt::Key_Plus;
  else if (key == '-') code = Qt::Key_Minus;
  else code = key.toUpper().unicode();
  return QKeySequence(QKeyCombination::fromCombined(mods | code));
}

void Window1::createMenus() {
  // The text field the text-editing items serve: the window's field that has
  // the focus, or had it when a menu took the keyboard. Kept by the bar's
  // connections, which end with the bar.
  auto editField = std::make_shared<QPointer<QWidget>>();
  // A main window carries the bar above its content; until then the bar is
  // kept aside and its items answer to their shortcuts through the window.
  auto* main = qobject_cast<QMainWindow*>(static_cast<QWidget*>(this));
  menuBar_ = main ? main->menuBar() : new QMenuBar(this);
  if (!main) menuBar_->hide();
  auto* style = new NoLoneAltStyle;
  style->setParent(menuBar_);
  menuBar_->setStyle(style);
  const int emptyBar = main ? menuBar_->sizeHint().height() : 0;
  // An item chosen with the mouse or its shortcut acts on the modifiers of
  // that click or key, which Qt keeps while it delivers the choice. An item
  // that a key command runs keeps that key's.
  auto chosen = [](auto run) {
    return [run] {
      if (eventModifiers()) return run();
      EventModifiersScope held(modifiersOf(QGuiApplication::keyboardModifiers()));
      run();
    };
  };
  for (const MenuDef& m : kMenus) {
    QMenu* menu = menuBar_->addMenu(qs(m.caption));
    menu->setObjectName(qs(m.name));
    for (const MenuRow& row : m.rows) {
      QAction* a = row.caption == "-" ? menu->addSeparator() : menu->addAction(qs(row.caption));
      a->setObjectName(qs(row.name));
      if (row.caption == "-") continue;
      a->setShortcut(menuShortcut(row.shortcut));
      // The toolkit's shortcuts drop the repeats of a key held down on an item that does not repeat.
      a->setAutoRepeat(!firstPressOnly(row.route == Route::Own ? row.name : row.command));
      addAction(a);
      switch (row.route) {
        case Route::Key:
          connect(a, &QAction::triggered, this, chosen([this, c = std::string(row.command)] { keycommands(c); }));
          break;
        case Route::Direct:
          connect(a, &QAction::triggered, this, chosen([this, c = std::string(row.command)] { ProcessKeyCommand(c); }));
          break;
        case Route::Own:
          connect(a, &QAction::triggered, this, chosen([this, n = std::string(row.name)] { runMenuHandler(n); }));
          break;
        case Route::TextEdit:
          connect(a, &QAction::triggered, menuBar_, [editField, slot = std::string(row.command)] {
            QWidget* f = *editField;
            if (!f) return;
            editText(*f, slot);
            f->setFocus(Qt::PopupFocusReason);
          });
          break;
        case Route::Quit:
          a->setMenuRole(QAction::QuitRole);
          connect(a, &QAction::triggered, this, [this] { close(); });
          break;
        case Route::None: break;
      }
    }
  }
  serveMenuBarInEveryWindow(*menuBar_);
  // The content area keeps its size below the filled bar.
  if (main) resize(width(), height() + menuBar_->sizeHint().height() - emptyBar);
  // The text-editing items serve that field and stand aside otherwise, so
  // that their keys reach the window's own key commands. (It holds the bar,
  // not the window: focus also moves while the window is being torn down.)
  auto showEditState = [editField, bar = QPointer<QMenuBar>(menuBar_)] {
    if (!bar) return;
    const QWidget* f = *editField;
    const bool text = f && f->isEnabled() && f->isVisible();
    for (const MenuDef& m : kMenus)
      for (const MenuRow& row : m.rows)
        if (row.route == Route::TextEdit)
          if (auto* a = bar->findChild<QAction*>(qs(row.name))) a->setEnabled(text);
  };
  auto followFocus = [editField, showEditState, bar = QPointer<QMenuBar>(menuBar_)](QWidget*, QWidget* now) {
    if (!bar || isMenuFocus(now)) return;
    *editField = isTextField(now) && now->window() == bar->window() ? now : nullptr;
    showEditState();
  };
  connect(qApp, &QApplication::focusChanged, menuBar_, followFocus);
  followFocus(nullptr, QApplication::focusWidget() ? QApplication::focusWidget() : this);
  if (auto* edit = menuBar_->findChild<QMenu*>("EditMenu")) connect(edit, &QMenu::aboutToShow, menuBar_, showEditState);
  updateMenuItems();
  // Services are installed right after the window is built; look again then.
  QTimer::singleShot(0, this, [this] { updateMenuItems(); });
  for (QMenu* menu : menuBar_->findChildren<QMenu*>())
    connect(menu, &QMenu::aboutToShow, this, [this] { updateMenuItems(); });
  // Save As asks for its path through the save hook; without a window of
  // its own it asks with a file dialog.
  auto& save = ::Window1::saveHooks();
  if (!save.chooseSaveFile) {
    save.chooseSaveFile = [](const std::string& filter, const std::string& name) -> std::optional<std::string> {
      const QString dir = QFileInfo(QString::fromStdString(wavedit::S().LongFilename)).absolutePath();
      const QString p = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(),
                                                     QDir(dir).filePath(QString::fromStdString(name)),
                                                     QString::fromStdString(filter));
      if (p.isEmpty()) return std::nullopt;
      return p.toStdString();
    };
  }
}

QAction* Window1::menuItem(std::string_view name) const {
  if (!menuBar_) return nullptr;
  return menuBar_->findChild<QAction*>(qs(name));
}

void Window1::updateMenuItems() {
  // Items whose window another part of the program provides are usable once
  // that part has installed it.
  const std::pair<std::string_view, bool> serviced[] = {
      {"ToolsShowfileheaderforcurrentfile", bool(services.showHeaderListing)},
      {"ToolsRenameRootkey", bool(services.showBatch)},
      {"ToolsPreferencessettings", bool(services.showPrefs)},
      {"ToolsCheckforUpdates", bool(services.checkForUpdate)},
  };
  for (const auto& [name, on] : serviced)
    if (QAction* a = menuItem(name)) a->setEnabled(on);
}

bool Window1::runMenuHandler(const std::string& name) {
  // Nothing starts under a long command that pumps events.
  if (busy() || refusedAsRepeat(name)) return true;
  if (name == "FileSaveas") return _FileSaveas_Action();
  if (name == "ViewShowhidefilelist") return _ViewShowhidefilelist_Action();
  if (name == "ViewShowhelp") return _ViewShowhelp_Action();
  if (name == "ToolsHelp") return _ToolsHelp_Action();
  if (name == "FileAboutTevralWAV") return _FileAboutTevralWAV_Action();
  if (name == "ToolsShowfileheaderforcurrentfile") return _ToolsShowfileheaderforcurrentfile_Action();
  if (name == "ToolsRenameRootkey") return _ToolsRenameRootkey_Action();
  if (name == "ToolsOpenfolderinmacOSFinder") return _ToolsOpenfolderinmacOSFinder_Action();
  if (name == "ToolsPreferencessettings") return _ToolsPreferencessettings_Action();
  if (name == "ToolsCheckforUpdates") return _ToolsCheckforUpdates_Action();
  return false;
}

// ---- handlers of their own ------------------------------------------------------

bool Window1::_FileSaveas_Action() {
  BusyScope busy;
  ::Window1::ExportFile();
  return true;
}

bool Window1::_ViewShowhidefilelist_Action() {
  setValue("DisclosureTriangle1", !value("DisclosureTriangle1"));
  // Setting the triangle in code runs no handler: show or hide the list here.
  DisclosureTriangle1_Action();
  return true;
}

bool Window1::_ViewShowhelp_Action() {
  setNumber("PagePanel1", number("PagePanel1") == 2 ? 0 : 2);
  return true;
}

bool Window1::_ToolsHelp_Action() { return _ViewShowhelp_Action(); }

bool Window1::_FileAboutTevralWAV_Action() {
  if (number("PagePanel1") == 3) {
    setNumber("PagePanel1", 0);
  } else {
    setNumber("PagePanel1", 3);
    setText("StaticText9", appNameAndVersion());
  }
  return true;
}

bool Window1::_ToolsShowfileheaderforcurrentfile_Action() {
  const std::string path = wavedit::S().LongFilename;
  if (trimmed(path).empty() || !services.showHeaderListing) return true;
  const QFileInfo item(QString::fromStdString(path));
  if (item.isDir() || !item.exists()) return true;
  const QFileInfo parent(item.absolutePath());
  if (!parent.isReadable()) return true;
  services.showHeaderListing(item.absoluteFilePath().toStdString());
  return true;
}

bool Window1::_ToolsOpenfolderinmacOSFinder_Action() {
  const std::string path = wavedit::S().LongFilename;
  if (trimmed(path).empty()) return true;
  const QFileInfo item(QString::fromStdString(path));
  if (item.isDir()) return true;
  const QFileInfo parent(item.absolutePath());
  if (!parent.exists() || !parent.isDir()) return true;
  const QUrl url = QUrl::fromLocalFile(parent.absoluteFilePath());
  if (services.openUrl) services.openUrl(url);
  else QDesktopServices::openUrl(url);
  return true;
}

bool Window1::_ToolsPreferencessettings_Action() {
  if (services.showPrefs) services.showPrefs();
  return true;
}

bool Window1::_ToolsCheckforUpdates_Action() {
  if (services.checkForUpdate)
    services.checkForUpdate("Tevral WAV", App::Version().toStdString(), ::wndwUpdateMe::VersionFileAddress());
  return true;
}

bool Window1::_ToolsRenameRootkey_Action() {
  RenameRootKey(services.fileListFolder ? services.fileListFolder() : std::nullopt,
                services.fileListRows ? services.fileListRows() : 0, services.showBatch);
  return true;
}

void Window1::RenameRootKey(const std::optional<std::string>& listFolder, int64_t rows,
                            const std::function<bool(const std::string&, const std::string&)>& open) {
  // Without the batch window nothing may be hidden: the user would be left
  // without any window.
  if (!open) return;
  // It asks to save and hides the main window: a request of its own.
  Request request(this, [this, listFolder, rows, open] { RenameRootKey(listFolder, rows, open); });
  if (!request) return;
  auto cannotOpen = [this](const QString& folder) {
    if (auto* t = dynamic_cast<Timer*>(find("Timer2"))) t->setMode(TimerMode::Multiple);
    Question q;
    q.icon = Question::Icon::Caution;
    q.text = "The batch window cannot open: the folder \"" + QDir::toNativeSeparators(folder).toStdString() +
             "\" is not there any more.";
    ask(q);
  };
  if (!listFolder || rows < 1) {
    if (open("", "")) stepAsideForBatchWindow();
    return;
  }
  ueberpruefeobsave();
  if (auto* t = dynamic_cast<Timer*>(find("Timer2"))) t->setMode(TimerMode::Off);
  const std::string loaded = wavedit::S().LongFilename;
  const QString target = QString::fromStdString(trimmed(loaded).empty() ? *listFolder : loaded);
  const QFileInfo item(target);
  std::string folder, opened;
  if (!target.isEmpty() && item.isDir()) {
    folder = item.absoluteFilePath().toStdString();
  } else {
    // As a rule the loaded file, whether or not it is still on disk: the
    // batch window works on the folder that holds (or held) it.
    const QFileInfo parent(item.absolutePath());
    if (target.isEmpty() || !parent.isDir()) {
      cannotOpen(item.absolutePath());
      return;
    }
    folder = parent.absoluteFilePath().toStdString();
    opened = wavedit::S().ShortFilename;
  }
  if (!open(folder, opened)) {
    cannotOpen(QString::fromStdString(folder));
    return;
  }
  stepAsideForBatchWindow();
}

void Window1::stepAsideForBatchWindow() {
  tevral::App().bolShowFileList = value("DisclosureTriangle1");
  if (value("DisclosureTriangle1")) {
    setValue("DisclosureTriangle1", false);
    DisclosureTriangle1_Action();
  }
  setTimer2(TimerMode::Multiple);
  standAside(true);
  hide();
}

}  // namespace tevral::gui
