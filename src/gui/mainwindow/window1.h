#pragma once
// The main window: hub of the editor. A menu bar above, the content area
// below in the creation tables' coordinates. Its controls live in its control
// directory (the one source of truth for each), its engine-shared properties
// in tevral::W1(); it implements the engine seam tevral::Editor through the
// window registry, so the engine reaches the controls of every open window,
// and installs itself as the editor while it exists.

#include <QByteArray>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "gui/controls/control_window.h"
#include "gui/controls/directory.h"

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
    std::function<std::string()> osVersion;
    std::function<void()> quit;                           // default: leave the event loop
  } services;

  // The program name and version shown in the title.
  std::string appNameAndVersion() const;

  // ---- start-up (Event_Open) ----

  // ---- command dispatcher ----
  // A key of the window or of a window that forwards its keys: turned into a
  // key command and run.
  void keycommands(const KeyPress& key);
  // Runs one key command ("CTRLS", "S", "E", ...), from a key, a button or a menu.
  void ProcessKeyCommand(const std::string& command);

  // ---- control handlers: page panel, About, zoom, loop edit, help page, tools ----

  // ---- control handlers: waveform view, tools (rest), cut / fade in, helper, transport, root key, buffers B and C ----

  // ---- control handlers: toolbar, buffer A, status line, timers, zoom buttons ----

  // ---- menus ----

  // ---- zoom views of the seam ----


 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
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
  void installHooks();
  void setTimer2(TimerMode m);
  void setLit(bool lit);
  int64_t frameCount() const;

  QWidget* content_ = nullptr;
  Editor* previousEditor_ = nullptr;
  QPointer<QWidget> dockedList_;
  QPoint lastPos_;
  QTimer* resizeSettle_ = nullptr;
  bool clipXfade_ = false;
  bool clipTool_ = false;
  bool closed_ = false;
};

// The one main window, created on first use.
Window1& MainWindow();

}  // namespace tevral::gui
