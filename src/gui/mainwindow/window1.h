#pragma once
// The main window: hub of the editor. A menu bar above, the content area
// below in the creation tables' coordinates. Its controls live in its control
// directory (the one source of truth for each), its engine-shared properties
// in tevral::W1(); it implements the engine seam tevral::Editor through the
// window registry, so the engine reaches the controls of every open window,
// and installs itself as the editor while it exists.

#include <QByteArray>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPainter;
class QPrinter;
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "gui/controls/control_window.h"
#include "gui/controls/directory.h"
#include "gui/mainwindow/zoom_plan.h"

class QAction;
class QMenuBar;
class QUrl;

namespace tevral::gui {

class Window1 : public QMainWindow, public ControlWindow, public tevral::Editor {
 public:
  Window1();
  ~Window1() override;
  Window1(const Window1&) = delete;
  Window1& operator=(const Window1&) = delete;

  // ---- control directory (directory(), handlers(), control<T>(), find(),
  // pictureSource() come with ControlWindow) ----
  // The area below the menu bar that holds the controls; mouse positions of
  // the window's events are in its coordinates. The menu bar is menuBar().
  QWidget* content() const { return content_; }
  using ControlWindow::find;  // not QWidget::find(WId)
  // Handlers of other parts of the program: each installer runs in every new
  // window before its controls are built, so rows can name their events.
  using HandlerInstaller = std::function<void(Window1&, HandlerRegistry&)>;
  static void addHandlerInstaller(HandlerInstaller install);

  // ---- properties the window keeps itself (the shared ones are in W1()) ----
  int64_t loopzoomwidthsamplelength = 0;
  int64_t loopzoomheightfakt = 0;
  int64_t oldx = 0;
  int64_t oldy = 0;
  double MicroSecondsSinceStoppuhr = 0;
  bool warangeklicktvorher = false;
  bool gezeichnetmitxfade = false;
  double ZeitBeimAbspielen = 0;
  double ZeitMaximal = 0;
  bool ZeitGemessenNurLoop = false;
  int64_t oldcursorpos = 0;
  std::string watermarkinfosaved;
  QByteArray kartoffelpuffer;
  bool Win1IsResizing = false;
  bool boolDasWarJetztDerNeueKnopf = false;
  QPixmap offscreenCanvas1;
  QPixmap offScreendisp_toEnd;
  QPixmap offScreendisp_fromStart;

  // ---- engine seam ----
  std::string text(ControlId id) const override;
  void setText(ControlId id, std::string_view value) override;
  bool value(ControlId id) const override;
  void setValue(ControlId id, bool on) override;
  long long number(ControlId id) const override;
  void setNumber(ControlId id, long long v) override;
  bool enabled(ControlId id) const override;
  void setEnabled(ControlId id, bool on) override;
  void StatusZeile(std::string_view text) override;
  void TimedStatusZeile(std::string_view text) override;
  void DoEvents(int ms) override;
  Answer ask(const Question& q) override;
  bool cancelRequested() const override;
  // Answers questions instead of a message box (tests, scripted runs).
  std::function<Answer(const Question&)> questionHandler;

  // ---- stopwatch and wait display ----
  void StartStoppUhr();
  std::string StopStoppuhrHolWert();
  void wndwShowWaitDialog(bool withCancel);
  void wndwCloseWaitDialog();
  bool waitDisplayShown() const;

  // ---- redraw ----
  void neuzeichnennachzoom();
  void neuzei_waehrend();
  void smplwertchange();

  // ---- loop-end controls and length lock ----
  void AktiviereDeaktiviereSampleEnd();
  void DeaktiviereLockLoopLength();

  // ---- previews and loop buffers ----
  bool CheckObAlleBufferKorrektSind() const;
  // True when the preview blocks match the loop afterwards.
  bool alleseinrechnen();
  void AlleBufferFuellen();
  void ifnoetigactivateloop();

  // ---- gain field and clipping ----
  void gainchgroutine();
  void clippingtratauf(bool duringCrossfade);
  void clippingausschalten();
  // A new crossfade is about to render: forget only the crossfade's clipping.
  void clearCrossfadeClipping();
  bool clippingFromCrossfade() const { return clipXfade_; }
  bool clippingFromTool() const { return clipTool_; }

  // ---- file list docking ----
  void FileListePlatziereKorrekt(QWidget& fileList);
  void DisclosureTriangle1_Action();

  // ---- toggle looks ----
  static QPixmap HoleDeaktivesIconBild(const QPixmap& source);
  void ZeigeButtonRichtig(BevelButton& button);
  void MachAlleToggleButtonsRichtig();

  // ---- opening, saving prompt, playback stop ----
  // True when the file is the document now.
  bool einlesen(const std::string& path);
  // The save prompt and Save of the document (engine), here for the window's callers.
  bool ueberpruefeobsave();
  bool SpeicheFile();
  void play_stop();

  // ---- window events ----
  void Event_DropObject(const std::vector<std::string>& paths);
  // A drop is not taken while the user's input is held for running work;
  // the status line says so, and says it again once the work has ended.
  bool dropRefused();
  // Says what the program refused or did not run in the status line now
  // and, while work runs, again once it has ended, for the status line's
  // usual time: the work's own texts cover it meanwhile. Several such
  // texts of one piece of work follow each other, each for that time,
  // until other work begins or anything else is written there: none is
  // said after later work.
  void sayAfterWork(const std::string& text);
  // The status line for keys and clicks not run on a document that replaced
  // the one they were made for.
  static std::string refusedInputText(int count);
  static constexpr std::string_view kDropRefusedWhileBusy = "Busy: drop the file again when the work has ended.";
  void Event_Resizing();
  void Event_Resized();
  void Event_Deactivate();
  bool Event_MouseDown(int x, int y);
  bool Event_KeyDown(const KeyPress& key);
  void Event_Close();

  // Work of neighbouring parts that the window calls but does not own.
  // Empty members do nothing (or the noted default).
  struct Services {
    std::function<void()> play_stop;                      // stop the preview sound
    std::function<void()> Convert24to16Bit;
    std::function<void()> ConvertStereoToMono;
    std::function<void(double dB)> gainchange;
    // Takes the keys instead of the dispatcher (tests, scripted runs).
    std::function<void(const KeyPress&)> keycommands;
    // Drop: a folder for the file list; a WAV file to load (default einlesen).
    std::function<void(const std::string& folder)> showFolder;
    std::function<void(const std::string& file)> loadFile;
    // Replace the waveform and marker renderers (default: the views').
    std::function<void(QPixmap&, int64_t from, int64_t to, int64_t factor)> DisplayWave;
    std::function<void(QPixmap&, int64_t from, int64_t to)> drwLoopInGraphics;
    std::function<void(QPixmap&)> refreshDisplayWave;
    std::function<void(QPixmap&)> RefreshNachResizeWindow1;
    std::function<QWidget*()> fileList;                   // the file list window, if any
    std::function<void(bool)> setAutoRefresh;             // its Auto Refresh box
    std::function<bool()> autoRefresh;
    std::function<void()> RefreshList;                   // its rescan
    std::function<std::string()> osVersion;
    std::function<void()> quit;                           // default: leave the event loop
    // Key commands: the modifier keys held now (default: the keyboard's
    // state), asked only where no key, click or menu choice gives them; the
    // open dialog (default: a file dialog for WAV files); the file list's
    // steps and its row of the loaded file (-1 none).
    std::function<KeyPress()> heldModifiers;
    std::function<std::optional<std::string>()> chooseOpenFile;
    std::function<void()> LoadNextFile;
    std::function<void()> LoadPrevFile;
    std::function<void(int64_t)> setCurrentlyselected;
    // Sees every command the dispatcher is asked to run, upper-cased.
    std::function<void(const std::string&)> onKeyCommand;
    // Menus: windows of other parts. An item whose service is not installed
    // is disabled (call updateMenuItems() after installing one).
    std::function<bool(const std::string& path)> showHeaderListing;  // the header listing of a file
    // The batch window: folder "" shows it as it is; otherwise it works on
    // that folder, openedFile being the editor's file in it ("" for none).
    // False when the window could not open on that folder.
    std::function<bool(const std::string& folder, const std::string& openedFile)> showBatch;
    std::function<void()> showPrefs;  // modal
    std::function<void(const std::string& product, const std::string& version, const std::string& address)>
        checkForUpdate;
    std::function<std::optional<std::string>()> fileListFolder;  // the file list's folder, if any
    std::function<int64_t()> fileListRows;
    std::function<bool(const QUrl&)> openUrl;  // default: the desktop's handler
  } services;

  // The program name and version shown in the title.
  std::string appNameAndVersion() const;

  // ---- start-up (Event_Open) ----
  // The start-up sequence, run once after the controls exist.
  void Event_Open();
  // The program's first showing of the window: placed centred on the
  // primary screen's free area, shown, then Event_Open.
  void showAtStart();
  // The name-and-version text from the version data.
  static std::string composeAppNameAndVersion(int64_t major, int64_t minor, int64_t bug, int64_t stage,
                                              int64_t nonRelease);
  // Whether the saved watermark text goes into the watermark field: not
  // blank, and at least four characters long as saved.
  static bool watermarkTextTaken(std::string_view saved);
  // The largest screen width and height, measured at start-up.
  int64_t maxScreenWidth = 0;
  int64_t maxScreenHeight = 0;
  // The sibling applications' identifiers, and which of them are installed,
  // decided once at start-up: the file list shows and enables its hand-off
  // buttons for these only.
  static constexpr std::string_view kQuenbyBundleId = "com.tevral.quenby";
  static constexpr std::string_view kMarlithBundleId = "com.tevral.marlith";
  bool toQuenbyInstalled = false;
  bool toMarlithInstalled = false;
  // What the program was launched with: the first existing file or folder;
  // else the first argument, which named nothing, so that the loader's
  // message can say why nothing opened.
  struct Launch {
    std::optional<std::string> item;
    std::optional<std::string> missing;
  } launch;

  // ---- command dispatcher ----
  // A key of the window or of a window that forwards its keys: turned into a
  // key command and run.
  void keycommands(const KeyPress& key);
  // Runs one key command ("CTRLS", "S", "E", ...), from a key, a button or a menu.
  void ProcessKeyCommand(const std::string& command);
  // A menu item's command, passed on as a typed key would be but never with
  // the "CTRL" prefix.
  void keycommands(const std::string& command);
  void toggleobject(BevelButton& button);
  // While a long command pumps events only stopping the sound may start.
  bool commandAdmitted(const std::string& command) const;
  // A command that writes a file or changes the samples (a key command such
  // as "CTRLS", a menu item's own handler by item name, the file list's
  // "Trash") runs on a key's first press only: a key held down past the
  // keyboard's repeat delay would run it once per repeat, on whatever file
  // is open by then. Moving markers, zooming, scrolling and moving through
  // the list or the folder keep repeating.
  static bool firstPressOnly(std::string_view command);
  // Shift, Ctrl (Command) and Alt (Option) as held at this moment.
  KeyPress heldModifiers() const;
  // Key routing, Tab included, and the menu bar; run once by the constructor.
  void installCommands();

 private:
  void runKeyText(const std::string& text, bool ctrl);
  // The key the running code answers is a repeat, and the command runs on a first press only.
  static bool refusedAsRepeat(std::string_view command);
  void showToggleLook(std::string_view name);
  void jumpZoom(JumpRegion region);
  void centredZoom(bool atLoopEnd);
  bool applyZoomPlan(const ZoomPlan& plan);
  void openCommand();
  void closeCommand();
  void reloadCommand();
  void searchCommand(bool startAndEnd);
  void loopMixCommand(bool undo);
  void snapCommand(bool zero);
  void focusField(std::string_view field, int page);
  void bufferCommand(int which);

 public:
  // Key filter of the position and value fields: editing keys, digits and
  // the field's extra characters (TextField::setDigitsAnd) are typed;
  // Return, Enter and line feed run commit (a field without commit, empty
  // commit, hands them on); every other typed character becomes a key
  // command. A key without a character (a modifier alone) is left to the
  // field. Returns the KeyDown result: true when the field must not get the
  // key.
  bool filterFieldKey(const KeyPress& key, std::string_view field, const std::function<void()>& commit);

 public:

  // ---- control handlers: page panel, About, zoom, loop edit, help page, tools ----
  // Every key command a button or canvas of the window sends goes through
  // here; the probe (tests) sees it before the dispatcher runs it.
  void sendKeyCommand(const std::string& command);
  std::function<void(const std::string&)> keyCommandProbe;
  // Opens the web address; replaceable so that tests open no browser.
  std::function<void(const std::string&)> openUrl;
  // The About and help pages, as the About and help menu items and the file
  // list's buttons switch them: shown -> page 0, else that page.
  void ToggleAboutPage();
  void ToggleHelpPage();
  bool StaticText12_MouseDown(int x, int y);
  void StaticText12_MouseMove(int x, int y);
  void StaticText12_MouseExit();
  void BevelButton19_Action();
  void disp_LoopInZoom_Paint(QPainter& g);
  void Slider1_ValueChanged();
  void Slider2_ValueChanged();
  void Slider2_Open();
  bool edtSmplStart_KeyDown(const KeyPress& key);
  bool edtSmplEnd_KeyDown(const KeyPress& key);
  bool edtSmplLength_KeyDown(const KeyPress& key);
  bool edtSmplXfade_KeyDown(const KeyPress& key);
  bool Canvas3_MouseDown(int x, int y);
  bool Canvas5_MouseDown(int x, int y);
  bool Canvas7_MouseDown(int x, int y);
  bool Canvas8_MouseDown(int x, int y);
  bool Canvas9_MouseDown(int x, int y);
  bool Canvas14_MouseDown(int x, int y);
  void smplLockLength_Action();
  bool BevelButton3_MouseUp(int x, int y);
  void BevelButton3_Action();
  void BevelButton11_Action();
  void btnXFLinear_Action();
  void btnXFLogTWE_Action();
  void btnXFLinearx2_Action();
  void btnLogAddFade_Action();
  void btnXFadeCombi_Action();
  void btnStart0x4_Action();
  void btnEnd0x4_Action();
  void btn_loopstartminusneu_Action();
  void btn_loopstartplusneu_Action();
  void btn_loopstartminusnullneu_Action();
  void btn_loopstartplusnullneu_Action();
  void btn_loopendminusneu_Action();
  void btn_loopendplusneu_Action();
  void btn_loopendminusnullneu_Action();
  void btn_loopendplusnullneu_Action();
  void BevelButton16_Action();
  void gainchangebutton_Action();
  bool gainfieldtxt_KeyDown(const KeyPress& key);
  void tlsminus3dBBtn_Action();
  void tlspls3dBBtn_Action();
  void dcoffsetbtn_Action();
  void realdcoffsetbtn_Action();
  void invertaudiobtn_Action();
  void BevelButton17_Action();
  void BevelButton20_Action();
  void BevelButton21_Action();

  // ---- control handlers: waveform view, tools (rest), cut / fade in, helper, transport, root key, buffers B and C ----
  // Waveform scroll bar in frames: 64-bit positions over Qt's int range.
  void setScrollBar1Range(int64_t maximum, int64_t lineStep, int64_t pageStep);
  int64_t ScrollBar1Maximum() const;
  int64_t ScrollBar1Value() const;
  void setScrollBar1Value(int64_t frame);
  // The print dialog of Print Help: true when the user wants to print on the
  // printer as set up. Empty: the platform's dialog over this window.
  std::function<bool(QPrinter&)> helpPrintDialog;
  // What Print Help prints: header, help text, footer, line by line.
  std::string helpPrintText() const;
  static std::string_view publisherWebAddress();
  // Prints text on printer, one paragraph per line, none split across pages.
  static void printParagraphs(QPrinter& printer, const std::string& text);

  bool txtWatermarkText_KeyDown(const KeyPress& key);
  void serialSave_Action();
  void normalizebutton_Action();
  void bvlPrintHelpButton_Action();
  void Canvas1_MouseDrag(int64_t x, int64_t y);
  void Canvas1_MouseUp(int64_t x, int64_t y);
  void Canvas1_MouseExit();
  void Canvas1_MouseMove(int64_t x, int64_t y);
  bool Canvas1_MouseDown(int64_t x, int64_t y);
  void Canvas1_Paint(QPainter& g);
  void ScrollBar1_ValueChanged();
  void btnrechts_Action();
  void btnlinks_Action();
  void btnstereo_Action();
  void Timer2_Action();
  void BevelButton6_Action();
  bool edtCutPostion_KeyDown(const KeyPress& key);
  bool Canvas10_MouseDown(int64_t x, int64_t y);
  bool edtCutFadePostion_KeyDown(const KeyPress& key);
  bool Canvas11_MouseDown(int64_t x, int64_t y);
  bool BevelButton1_MouseUp(int64_t x, int64_t y);
  void BevelButton1_Action();
  void fadeinLockLength_Action();
  void btneditbtn_Open();
  void btneditbtn_Action();
  void btnLinOrLogFadeIn_Action();
  bool BevelButton22_MouseUp(int64_t x, int64_t y);
  void BevelButton22_Action();
  void btnLoopOnOff_Action();
  bool BevelButton12_MouseUp(int64_t x, int64_t y);
  void BevelButton12_Action();
  void btnWavelab_Action();
  void BevelButton13_Action();
  void BevelButton14_Action();
  void btnCTRLSHIFT_Action();
  void BevelButton2_Action();
  void BevelButton4_Action();
  void BevelButton5_Action();
  void BevelButton7_Action();
  void edtRootKey_TextChange();
  bool edtRootKey_KeyDown(const KeyPress& key);
  void btnBufferC_Action();
  void btnBufferB_Action();
  void btn_zoomwidthminusneu_Action();
  void btn_fastzoom_s_Action();
  void btn_fastzoom_e_Action();
  void btn_fastzoom_s_x_Action();
  void btn_fastzoom_e_x_Action();
  void btn_fastzoom_s_e_Action();
  void btn_fastzoom_f_c_Action();
  bool clipledwarning_MouseDown(int64_t x, int64_t y);
  void clipledwarning_Paint();
  // Wiring that needs the built controls: what the number fields take, and
  // the root-key rule, which runs for texts the program sets too.
  void afterControlsAB();
  void afterControlsCD();
  bool timer2InYield = false;


  // ---- control handlers: toolbar, buffer A, status line, timers, zoom buttons ----
  void btnBufferA_Action();
  void BevelButton8_Action();
  void BevelButton9_Action();
  void BevelButton10_Action();
  void btnFileNext_Action();
  void btnFilePrev_Action();
  void BevelButton15_Action();
  void chkTruncateAtEnd_Action();
  void chk24to16Bit_Action();
  void chkToMono_Action();
  void tmrStatusZeileClear_Action();
  void tmrplaycursor_Action();
  bool clipledcnv_MouseDown(int x, int y);
  void btn_zoomheightminusneu_Action();
  void btn_zoomheighteinsneu_Action();
  void btn_zoomheightplusneu_Action();
  void btn_zoomResetneu_Action();
  void btn_zoomwidthplusneu_Action();
  void btn_zoomwidtheinsneu_Action();

  // ---- menus ----
  void createMenus();
  // The item of that name (a QAction named as the item), or nullptr.
  QAction* menuItem(std::string_view name) const;
  // Enables the items whose windows other parts provide, once installed.
  void updateMenuItems();
  // A shortcut text such as "Cmd+Option+N": Command is Ctrl, Option is Alt,
  // the last character is the key whatever its case.
  static QKeySequence menuShortcut(std::string_view text);
  // The handler of an item that does its own work, by item name.
  bool runMenuHandler(const std::string& name);
  bool _FileSaveas_Action();
  bool _ViewShowhidefilelist_Action();
  bool _ViewShowhelp_Action();
  bool _ToolsHelp_Action();
  bool _FileAboutTevralWAV_Action();
  bool _ToolsShowfileheaderforcurrentfile_Action();
  bool _ToolsRenameRootkey_Action();
  // Rename / Root key, for the menu item and the file list's button alike:
  // the batch window opens on the loaded file's folder (or on the listed
  // folder) and the main window steps aside; when it cannot open, nothing is
  // hidden and the user is told why.
  void RenameRootKey(const std::optional<std::string>& listFolder, int64_t rows,
                     const std::function<bool(const std::string& folder, const std::string& openedFile)>& open);
  // The batch window works on the folder: the main window hides with its
  // file list, and what is asked of it meanwhile waits until it is back.
  void stepAsideForBatchWindow();
  bool _ToolsOpenfolderinmacOSFinder_Action();
  bool _ToolsPreferencessettings_Action();
  bool _ToolsCheckforUpdates_Action();

 private:
  QMenuBar* menuBar_ = nullptr;

 public:

  // ---- zoom views of the seam ----


 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();
  void _CreateControls3();
  void _CreateControls4();
  void _CreateControls5();
  void registerHandlers();
  // Each group of controls attaches its own handlers (handlers_<group>.cpp).
  void registerHandlersAB();
  void registerHandlersCD();
  void registerHandlersE();
  // Every link through which the engine calls the windows, installed and
  // removed in one place.
  void installHooks();
  void removeHooks();
  void setTimer2(TimerMode m);
  void setLit(bool lit);
  int64_t frameCount() const;

  QWidget* content_ = nullptr;
  Editor* previousEditor_ = nullptr;
  QPointer<QWidget> dockedList_;
  QPoint lastPos_;
  // Waits for the window's first exposure to place the docked list again.
  QPointer<QObject> listPlacementWatch_;
  void placeListOnceShown();
  QTimer* resizeSettle_ = nullptr;
  bool clipXfade_ = false;
  bool clipTool_ = false;
  bool closed_ = false;
  // What sayAfterWork keeps for the end of the running work, and what is
  // still to be said after it.
  std::vector<std::string> noticesOfWork_;
  std::deque<std::string> noticesToSay_;
  void sayNextNotice();
};

// The one main window, created on first use.
Window1& MainWindow();

}  // namespace tevral::gui
