#include "gui/mainwindow/window1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <utility>

#include "core/app/settings.h"
#include "core/document/close_file.h"
#include "core/document/instrument_fields.h"
#include "core/document/loader.h"
#include "core/document/sample_loop.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/filelist/read_both.h"
#include "gui/app/settings_io.h"
#include "gui/app/pictures.h"
#include "gui/app/wait_window.h"
#include "gui/controls/design_fonts.h"
#include "gui/controls/pump.h"
#include "gui/mainwindow/frame_math.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"
#include "gui/views/seam_zoom.h"

namespace tevral::gui {

namespace {

const QColor kViewGround(0xE0, 0xDF, 0xE3);

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

double microsecondClock() {
  using namespace std::chrono;
  return double(duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Toggle buttons and their pictures, in the order of the full refresh.
struct ToggleLook {
  std::string_view name;
  std::string_view picture;
};
constexpr ToggleLook kToggleLooks[] = {
    {"btneditbtn", "btnedit"},
    {"BevelButton1", "einrastennull"},
    {"BevelButton3", "einrastennull"},
    {"btnLoopOnOff", "looponoff"},
    {"btnXFLinear", "loopxfadelin"},
    {"btnXFLogTWE", "loopxfadelog"},
    {"btnLogAddFade", "logadd"},
    {"btnXFLinearx2", "loopxfadelinx2"},
    {"BevelButton11", "einrastenlevel"},
    {"btnCTRLSHIFT", "ctrlshift"},
    {"btnBufferA", "buffera_21px"},
    {"btnBufferB", "bufferb_21px"},
    {"btnBufferC", "bufferc_21px"},
    {"btnStart0x4", "x4"},
    {"btnEnd0x4", "x4"},
    {"smplLockLength", "schloss"},
    {"BevelButton6", "xfadedisplay"},
    {"btnstereo", "linksrechts"},
    {"btnlinks", "links"},
    {"btnrechts", "rechts"},
    {"fadeinLockLength", "schloss"},
    {"btnXFadeCombi", "cmbfade"},
    {"btnLinOrLogFadeIn", ""},  // two pictures, never faded
    {"BevelButton22", "einrastenmovetoloopstart.bmp"},
};

// Every control of the window's creation tables, in creation order.
constexpr std::string_view kControlNames[] = {
    "PagePanel1", "GroupBox6", "StaticText12", "ImageWell1", "Canvas12", "StaticText9", "StaticText10",
    "BevelButton19", "GroupBox1", "disp_LoopInZoom", "Slider1", "Slider2", "GroupBox2", "edtSmplStart", "Canvas3",
    "edtSmplEnd", "Canvas5", "Canvas7", "Canvas8", "edtSmplLength", "smplLockLength", "BevelButton3", "StaticText3",
    "edtSmplXfade", "Canvas9", "btnXFLogTWE", "btnXFLinear", "btnXFLinearx2", "btnStart0x4", "btnEnd0x4",
    "BevelButton11", "btnLogAddFade", "Canvas14", "Canvas15", "Canvas16", "btnXFadeCombi",
    "btn_loopstartminusnullneu", "btn_loopstartplusneu", "btn_loopstartminusneu", "btn_loopstartplusnullneu",
    "btn_loopendminusneu", "btn_loopendminusnullneu", "btn_loopendplusneu", "btn_loopendplusnullneu", "EditField1",
    "BevelButton16", "GroupBox5", "gainchangebutton", "gainfieldtxt", "dcoffsetbtn", "invertaudiobtn",
    "BevelButton17", "tlsminus3dBBtn", "tlspls3dBBtn", "Canvas13", "realdcoffsetbtn", "BevelButton20",
    "BevelButton21", "autoapplywatermark", "txtWatermarkText", "StaticText8", "Separator10", "Separator11",
    "serialSave", "writeInstInfos", "instFineTuneTEXT", "StaticText13", "instGainTEXT", "StaticText14",
    "instLowNoteTEXT", "StaticText15", "instHighNoteTEXT", "StaticText16", "instLowVelocityTEXT", "StaticText17",
    "normalizebutton", "instHighVelocityTEXT", "StaticText18", "bvlPrintHelpButton", "Canvas1", "ScrollBar1",
    "btnrechts", "btnlinks", "btnstereo", "StaticText1", "StaticText2", "Timer2", "BevelButton6", "GroupBox3",
    "edtCutPostion", "Canvas10", "BevelButton1", "StaticText4", "edtCutFadePostion", "Canvas11", "fadeinLockLength",
    "btneditbtn", "btnLinOrLogFadeIn", "BevelButton22", "btnLoopOnOff", "GroupBox4", "BevelButton12", "StaticText5",
    "btnWavelab", "BevelButton13", "StaticText7", "Separator5", "BevelButton14", "btnCTRLSHIFT", "BevelButton2",
    "BevelButton4", "BevelButton5", "BevelButton7", "StaticText6", "edtRootKey", "Separator1", "btnBufferC",
    "btnBufferB", "btnBufferA", "BevelButton8", "BevelButton9", "BevelButton10", "btnFileNext", "btnFilePrev",
    "Separator2", "txtStatusText", "Separator3", "txtFileSize", "Separator4", "chkTruncateAtEnd",
    "tmrStatusZeileClear", "Separator6", "DisclosureTriangle1", "Separator7", "btnAmRechnen", "tmrplaycursor",
    "Separator8", "chk24to16Bit", "Separator9", "chkToMono", "BevelButton15", "clipledcnv", "btn_zoomheightminusneu",
    "btn_zoomheighteinsneu", "btn_zoomheightplusneu", "btn_zoomResetneu", "btn_zoomwidthplusneu",
    "btn_zoomwidtheinsneu", "btn_zoomwidthminusneu", "btn_fastzoom_s", "btn_fastzoom_e", "btn_fastzoom_s_x",
    "btn_fastzoom_e_x", "btn_fastzoom_s_e", "btn_fastzoom_f_c", "clipledwarning",
};

QPixmap namedPicture(std::string_view name) { return Window1::pictureSource()(name); }

}  // namespace

// ---- construction ------------------------------------------------------------

namespace {
std::vector<Window1::HandlerInstaller>& handlerInstallers() {
  static std::vector<Window1::HandlerInstaller> list;
  return list;
}
}  // namespace

void Window1::addHandlerInstaller(HandlerInstaller install) { handlerInstallers().push_back(std::move(install)); }

Window1::Window1() : QMainWindow(nullptr), ControlWindow("Window1", *this) {
  dir_.expect(kControlNames);
  Layout();
  registerHandlers();
  for (const auto& install : handlerInstallers()) install(*this, handlers_);
  CreateControls();
  // What a field's key filter does not hand over stays in the field: never a
  // key command of the window.
  for (Control* c : dir_.all()) {
    if (auto* f = dynamic_cast<TextField*>(c)) f->setKeepsUnusedKeys(true);
    else if (auto* a = dynamic_cast<TextArea*>(c)) a->setKeepsUnusedKeys(true);
  }
  afterControlsAB();
  afterControlsCD();
  installHooks();
  installCommands();
  resizeSettle_ = new QTimer(this);
  resizeSettle_->setSingleShot(true);
  resizeSettle_->setInterval(150);
  connect(resizeSettle_, &QTimer::timeout, this, [this] { Event_Resized(); });
  lastPos_ = pos();
  previousEditor_ = tevral::setEditor(this);
}

Window1::~Window1() {
  if (&tevral::editor() == this) tevral::setEditor(previousEditor_);
  removeHooks();
  standAside(false);  // nothing waits for a window that is gone
}

void Window1::Layout() {
  setWindowTitle("Tevral WAV");
  // The sizes are those of the content area; the menu bar comes on top.
  content_ = new QWidget(this);
  content_->setObjectName("Window1Content");
  setCentralWidget(content_);
  setContentArea(*content_);
  menuBar();
  content_->setMinimumSize(734, 457);
  content_->setMaximumSize(1468, 914);
  content_->resize(734, 457);
  resize(734, 457 + menuBar()->sizeHint().height());
  setAcceptDrops(true);
  // The window takes the focus from a press on itself (Event_MouseDown) and
  // from the key route, not from a click on the menu bar or on a button that
  // takes none: that would pull it out of the field the user types in.
  setFocusPolicy(Qt::TabFocus);
  dir_.windowDesign = {734, 457};
}

void Window1::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  _CreateControls3();
  _CreateControls4();
  _CreateControls5();
  fontsInDesignUnits(dir_);
}

void Window1::registerHandlers() {
  registerHandlersAB();

  registerHandlersCD();

  registerHandlersE();

}

namespace {

// Runs its action once, when the window it watches is next exposed.
class ExposeWatch final : public QObject {
 public:
  ExposeWatch(QWindow* window, std::function<void()> action) : QObject(window), action_(std::move(action)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (e->type() != QEvent::Expose || !window || !window->isExposed() || !action_) return false;
    window->removeEventFilter(this);
    deleteLater();
    std::exchange(action_, nullptr)();
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

Window1& MainWindow() {
  static Window1* w = new Window1();
  return *w;
}

// ---- engine seam ----------------------------------------------------------------

// The seam names controls of any open window ("dlgNewVennor.chkBoxReduceChunks");
// a plain name is one of this window's.
std::string Window1::text(ControlId id) const {
  Control* c = resolveControl(id);
  return c ? c->text() : std::string{};
}
void Window1::setText(ControlId id, std::string_view v) {
  if (Control* c = resolveControl(id)) c->setText(v);
}
bool Window1::value(ControlId id) const {
  Control* c = resolveControl(id);
  return c && c->value();
}
void Window1::setValue(ControlId id, bool on) {
  if (Control* c = resolveControl(id)) c->setValue(on);
}
long long Window1::number(ControlId id) const {
  if (id == "ScrollBar1") return ScrollBar1Value();  // frames, past Qt's int range
  Control* c = resolveControl(id);
  return c ? c->number() : 0;
}
void Window1::setNumber(ControlId id, long long v) {
  if (id == "ScrollBar1") return setScrollBar1Value(v);
  if (Control* c = resolveControl(id)) c->setNumber(v);
}
bool Window1::enabled(ControlId id) const {
  Control* c = resolveControl(id);
  return c && c->enabled();
}
void Window1::setEnabled(ControlId id, bool on) {
  if (Control* c = resolveControl(id)) c->setEnabledState(on);
}

void Window1::StatusZeile(std::string_view t) {
  // What other code writes takes the line from the refusals still waiting
  // for their turn: they belong to the moments after their own work.
  noticesToSay_.clear();
  auto* label = dynamic_cast<Label*>(find("txtStatusText"));
  if (!label) return;
  const QString trimmed = qs(t).trimmed();
  if (trimmed.isEmpty()) {
    label->QLabel::setText(QString());
    return;
  }
  label->QLabel::setText(trimmed);
  // Visible at once, even while the caller keeps the event loop busy.
  label->repaint();
}

void Window1::TimedStatusZeile(std::string_view t) {
  auto* timer = dynamic_cast<Timer*>(find("tmrStatusZeileClear"));
  if (timer) timer->setMode(TimerMode::Off);
  StatusZeile(t);
  if (timer) timer->setMode(TimerMode::Single);
}

void Window1::DoEvents(int ms) { gui::DoEvents(ms); }

Answer Window1::ask(const Question& q) {
  if (questionHandler) return questionHandler(q);
  QMessageBox box(this);
  box.setWindowTitle(q.title.empty() ? windowTitle() : qs(q.title));
  box.setText(qs(q.text));
  if (!q.detail.empty()) box.setInformativeText(qs(q.detail));
  switch (q.icon) {
    case Question::Icon::None: break;
    case Question::Icon::Note: box.setIcon(QMessageBox::Information); break;
    case Question::Icon::Caution: box.setIcon(QMessageBox::Warning); break;
    case Question::Icon::Stop: box.setIcon(QMessageBox::Critical); break;
    case Question::Icon::Question: box.setIcon(QMessageBox::Question); break;
  }
  using B = QMessageBox::StandardButton;
  switch (q.kind) {
    case Question::Kind::Message: box.setStandardButtons(B::Ok); break;
    case Question::Kind::OkCancel: box.setStandardButtons(B::Ok | B::Cancel); break;
    case Question::Kind::YesNo: box.setStandardButtons(B::Yes | B::No); break;
    case Question::Kind::YesNoCancel: box.setStandardButtons(B::Yes | B::No | B::Cancel); break;
  }
  if (QAbstractButton* b = box.button(B::Yes); b && !q.yesCaption.empty()) b->setText(qs(q.yesCaption));
  if (QAbstractButton* b = box.button(B::No); b && !q.noCaption.empty()) b->setText(qs(q.noCaption));
  switch (q.defaultAnswer) {
    case Answer::Yes: box.setDefaultButton(B::Yes); break;
    case Answer::No: box.setDefaultButton(B::No); break;
    case Answer::Ok: box.setDefaultButton(B::Ok); break;
    case Answer::Cancel: box.setDefaultButton(B::Cancel); break;
    case Answer::None: break;
  }
  switch (box.exec()) {
    case B::Yes: return Answer::Yes;
    case B::No: return Answer::No;
    case B::Ok: return Answer::Ok;
    case B::Cancel: return Answer::Cancel;
    default: return q.kind == Question::Kind::Message ? Answer::Ok : Answer::Cancel;
  }
}

bool Window1::cancelRequested() const { return W1().CancelGeglickt; }

// ---- stopwatch and wait display -------------------------------------------------

void Window1::StartStoppUhr() { MicroSecondsSinceStoppuhr = microsecondClock(); }

std::string Window1::StopStoppuhrHolWert() {
  return formatStopwatch((microsecondClock() - MicroSecondsSinceStoppuhr) / 1000.0);
}

bool Window1::waitDisplayShown() const { return wndwPleaseWait::isOpen(); }

void Window1::setTimer2(TimerMode m) {
  if (auto* t = dynamic_cast<Timer*>(find("Timer2"))) t->setMode(m);
}

void Window1::wndwShowWaitDialog(bool withCancel) {
  if (Control* c = find("btnAmRechnen")) c->setShown(true);
  setTimer2(TimerMode::Off);
  wndwPleaseWait::setCancelFlag(&W1().CancelGeglickt);
  // Shows the window, clears the flag, offers Cancel as asked, pumps 2 ms.
  wndwPleaseWait::showWait(withCancel);
}

void Window1::wndwCloseWaitDialog() {
  if (wndwPleaseWait::isOpen()) wndwPleaseWait::closeWait();
  setTimer2(TimerMode::Multiple);
  if (Control* c = find("btnAmRechnen")) c->setShown(false);
}

// ---- redraw ------------------------------------------------------------------

int64_t Window1::frameCount() const { return wavedit::ByteToSamples(wavedit::blockSize(wavedit::S().dataalsmemoryblock)); }

namespace {

int64_t factorOf(double f) {
  if (!(f >= 1)) return 1;
  if (f >= double(kMaxZoomFactor)) return kMaxZoomFactor;
  return int64_t(f);
}

}  // namespace

void Window1::neuzei_waehrend() {
  const auto& st = wavedit::S();
  if (!st.dataalsmemoryblock || st.dataalsmemoryblock->size() < 1) return;
  auto& w = W1();
  gezeichnetmitxfade = st.displayxfade && w.smplloop.fadelength() > 0;
  const ScrollRange r = scrollRangeFor(frameCount(), factorOf(w.zoomwidthfaktor));
  if (!r.drawable) return;
  w.zoomwidthfaktor = double(r.factor);
  setScrollBar1Range(r.maximum, r.lineStep, r.pageStep);
}

void Window1::neuzeichnennachzoom() {
  auto& w = W1();
  if (w.neuzeichnenlaueftgerade) return;
  w.neuzeichnenlaueftgerade = true;
  const auto& st = wavedit::S();
  if (!st.dataalsmemoryblock) {
    DoEvents(1);
    w.neuzeichnenlaueftgerade = false;
    return;
  }
  if (st.dataalsmemoryblock->size() < 1) {
    w.neuzeichnenlaueftgerade = false;
    return;
  }
  gezeichnetmitxfade = st.displayxfade && w.smplloop.fadelength() > 0;
  const ScrollRange r = scrollRangeFor(frameCount(), factorOf(w.zoomwidthfaktor));
  if (!r.drawable) {  // less than one whole frame: nothing to draw
    w.neuzeichnenlaueftgerade = false;
    return;
  }
  w.zoomwidthfaktor = double(r.factor);
  setScrollBar1Range(r.maximum, r.lineStep, r.pageStep);  // the scroll bar clamps its value itself
  const int64_t from = ScrollBar1Value();
  const int64_t to = from + r.visible;
  if (offscreenCanvas1.isNull()) Event_Resized();  // (guard held: no nested redraw)
  if (services.DisplayWave) services.DisplayWave(offscreenCanvas1, from, to, r.factor);
  else wavedit::DisplayWave(&offscreenCanvas1, from, to, r.factor);
  w.smplloop.afromposition = from;
  w.smplloop.atoposition = to;
  if (services.drwLoopInGraphics) services.drwLoopInGraphics(offscreenCanvas1, from, to);
  else views::drwLoopInGraphics(w.smplloop, &offscreenCanvas1, from, to);
  if (Control* c = find("Canvas1")) c->widget()->update();
  if (Control* c = find("disp_LoopInZoom")) c->widget()->update();
  w.neuzeichnenlaueftgerade = false;
}

void Window1::smplwertchange() {
  if (services.refreshDisplayWave) services.refreshDisplayWave(offscreenCanvas1);
  else wavedit::refreshDisplayWave(&offscreenCanvas1);
  if (services.drwLoopInGraphics) services.drwLoopInGraphics(offscreenCanvas1, W1().smplloop.afromposition, W1().smplloop.atoposition);
  else views::drwLoopInGraphics(W1().smplloop, &offscreenCanvas1);
  if (Control* c = find("Canvas1")) c->widget()->update();
  if (Control* c = find("disp_LoopInZoom")) c->widget()->update();
  W1().wasveraendert = true;
}

// ---- loop-end controls, previews, loop buffers ---------------------------------

void Window1::AktiviereDeaktiviereSampleEnd() { tevral::AktiviereDeaktiviereSampleEnd(); }
void Window1::DeaktiviereLockLoopLength() { tevral::DeaktiviereLockLoopLength(); }
void Window1::AlleBufferFuellen() { tevral::AlleBufferFuellen(); }
void Window1::ifnoetigactivateloop() { tevral::ifnoetigactivateloop(); }

bool Window1::CheckObAlleBufferKorrektSind() const {
  const sampleLoop& l = W1().smplloop;
  const auto& st = wavedit::S();
  const int64_t f = l.cutfadeposition() - l.cutposition();
  if (f >= 1) {
    if (!st.fadeinblock) return false;
    if (wavedit::ByteToSamples(st.fadeinblock->size()) != f) return false;
  }
  const int64_t x = l.fadelength();
  if (x < 1) return true;
  if (!st.xfadeblock) return false;
  return wavedit::ByteToSamples(st.xfadeblock->size()) == x;
}

bool Window1::alleseinrechnen() {
  wavedit::CheckEditFieldParameters();
  auto& w = W1();
  auto& st = wavedit::S();
  const bool wanted = w.smplloop.cutfadeposition() >= 1 || w.smplloop.fadelength() >= 1;
  // Waiting for the preview tick would hang whenever the caller has stopped
  // the timer; the caches are keyed by their inputs (positions and curves),
  // so rendering here gives the same blocks the tick would have, and a block
  // whose keys match is not rendered again.
  const bool stale = wanted && !wavedit::PreviewBlocksCurrent();
  StatusZeile("");
  const bool interrupted = st.xfadeabbrechen || st.xfaderechnetgerade;
  if (!(interrupted || w.somethingchanged || stale)) return true;

  BusyScope busy;
  setTimer2(TimerMode::Off);
  if (Control* c = find("btnAmRechnen")) c->setShown(true);
  if (interrupted) {
    // A computation left unfinished further down the stack may have
    // allocated its block without filling it: compute anew.
    wavedit::xf_SetCrossfadeToRedraw();
    wavedit::fadein_SetFadeInToRedraw();
    st.xfadeabbrechen = false;
    st.xfaderechnetgerade = false;
  }
  bool redraw = false;
  if (w.smplloop.cutfadeposition() >= 1) {
    wavedit::fadein_linearfade();
    redraw = true;
  }
  if (w.smplloop.fadelength() >= 1) {
    wavedit::crossfade();
    redraw = true;
  }
  if (redraw) neuzeichnennachzoom();
  if (Control* c = find("btnAmRechnen")) c->setShown(false);
  st.xfaderechnetgerade = false;
  st.xfadeabbrechen = false;
  w.somethingchanged = false;
  // Repeating even when the caller had stopped it: closing the caller's wait
  // display sets it again.
  setTimer2(TimerMode::Multiple);
  return !wanted || wavedit::PreviewBlocksCurrent();
}

// ---- gain field and clipping ----------------------------------------------------

void Window1::gainchgroutine() {
  auto* f = dynamic_cast<TextField*>(find("gainfieldtxt"));
  if (!f) return;
  const GainText g = parseGainText(f->text());
  if (g.value == 0) {
    f->setText("");
    f->setFocus();
    return;
  }
  f->setText(g.shown);
  if (services.gainchange) services.gainchange(g.value);
}

void Window1::setLit(bool lit) {
  QPalette p = palette();
  p.setColor(QPalette::Window, lit ? QColor(255, 233, 233) : QColor(233, 233, 233));
  setPalette(p);
  setAutoFillBackground(lit);
}

void Window1::clippingtratauf(bool duringCrossfade) {
  // Called per folded sample: after the first report one test and out.
  bool& flag = duringCrossfade ? clipXfade_ : clipTool_;
  if (flag) return;
  flag = true;
  auto& w = W1();
  const bool wasLit = w.ClippingIstPassirt;
  w.ClippingIstbeimXFadePassiert = clipXfade_;
  w.ClippingIstPassirt = true;
  if (wasLit) return;
  if (Control* c = find("clipledcnv")) c->setShown(true);
  if (Control* c = find("clipledwarning")) c->setShown(true);
  setLit(true);
}

void Window1::clippingausschalten() {
  if (Control* c = find("clipledcnv")) c->setShown(false);
  if (Control* c = find("clipledwarning")) c->setShown(false);
  setLit(false);
  clipXfade_ = clipTool_ = false;
  W1().ClippingIstPassirt = false;
  W1().ClippingIstbeimXFadePassiert = false;
}

void Window1::clearCrossfadeClipping() {
  if (!clipTool_) {
    clippingausschalten();
    return;
  }
  // A tool's clipping is still in the audio: the warning stays.
  clipXfade_ = false;
  W1().ClippingIstbeimXFadePassiert = false;
}

// ---- file list docking ---------------------------------------------------------

void Window1::FileListePlatziereKorrekt(QWidget& list) {
  const std::string version =
      services.osVersion ? services.osVersion() : QSysInfo::productVersion().toStdString();
  const QScreen* screen = QGuiApplication::screens().value(0);
  const int64_t avail = screen ? screen->availableGeometry().height() : 0;
  const QRect g = geometry();
  const Placement p = placeFileList(version, g.left(), g.top(), g.width(), g.height(), avail);
  list.resize(int(p.width), int(p.height));
  list.move(int(p.left), int(p.top));
  // Attached: above the main window, following it, shown while inactive.
  list.setAttribute(Qt::WA_MacAlwaysShowToolWindow, true);
  dockedList_ = &list;
  lastPos_ = pos();
  placeListOnceShown();
}

// A window just shown stands where it was asked to until the window manager
// has placed it; the list's size depends on where that is. So the list is
// placed again from the placed window as soon as the window is on screen.
void Window1::placeListOnceShown() {
  QWindow* handle = windowHandle();
  if (!isVisible() || !handle || handle->isExposed() || listPlacementWatch_) return;
  auto* watch = new ExposeWatch(handle, [this] {
    listPlacementWatch_ = nullptr;
    if (dockedList_) FileListePlatziereKorrekt(*dockedList_);
  });
  listPlacementWatch_ = watch;
}

void Window1::DisclosureTriangle1_Action() {
  QWidget* list = services.fileList ? services.fileList() : nullptr;
  if (value("DisclosureTriangle1")) {
    if (list) list->hide();
    if (list) FileListePlatziereKorrekt(*list);
    if (services.setAutoRefresh) services.setAutoRefresh(warangeklicktvorher);
    if (list) list->show();
  } else {
    warangeklicktvorher = services.autoRefresh ? services.autoRefresh() : false;
    if (services.setAutoRefresh) services.setAutoRefresh(false);
    dockedList_ = nullptr;
    if (list) list->hide();
  }
}

void Window1::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  const QPoint now = pos();
  if (dockedList_) dockedList_->move(dockedList_->pos() + (now - lastPos_));
  lastPos_ = now;
}

// ---- toggle looks ----------------------------------------------------------------

QPixmap Window1::HoleDeaktivesIconBild(const QPixmap& source) {
  const QImage src = source.toImage().convertToFormat(QImage::Format_ARGB32);
  QImage out(src.size(), QImage::Format_ARGB32);
  for (int x = 0; x < src.width(); ++x) {
    for (int y = 0; y < src.height(); ++y) {
      const QColor c = src.pixelColor(x, y);
      float h, s, v, a;
      c.getHsvF(&h, &s, &v, &a);
      QColor faded = QColor::fromHsvF(h, float(double(s) * 0.5), float(double(v) * 0.98));
      // Transparent exactly where the source is.
      faded.setAlpha(c.alpha());
      out.setPixelColor(x, y, faded);
    }
  }
  return QPixmap::fromImage(out);
}

void Window1::ZeigeButtonRichtig(BevelButton& button) {
  const std::string& name = button.name;
  if (name == "btnLinOrLogFadeIn") {
    W1().smplloop.fadeintype = button.value();
    button.setPicture(namedPicture(button.value() ? "fadelinear2_18x13" : "fadelinear_18x13"));
    return;
  }
  for (const auto& row : kToggleLooks) {
    if (row.name != name) continue;
    const QPixmap p = namedPicture(row.picture);
    button.setPicture(button.value() ? p : HoleDeaktivesIconBild(p));
    return;
  }
}

void Window1::MachAlleToggleButtonsRichtig() {
  for (const auto& row : kToggleLooks)
    if (auto* b = dynamic_cast<BevelButton*>(find(row.name))) ZeigeButtonRichtig(*b);
}

// ---- opening, save prompt, playback ------------------------------------------------

bool Window1::ueberpruefeobsave() { return ::Window1::ueberpruefeobsave(); }
bool Window1::SpeicheFile() { return ::Window1::SpeicheFile(); }

void Window1::play_stop() {
  if (services.play_stop) services.play_stop();
  W1().isplaying = false;
  ZeitBeimAbspielen = 0;
  ZeitMaximal = 0;
}

bool Window1::einlesen(const std::string& givenPath) {
  ueberpruefeobsave();
  play_stop();
  // Busy before the wait shows: what the user does during it is held for
  // the whole load, and was made for the document the load replaces.
  BusyScope busy;
  noteDocumentReplaced();
  wndwShowWaitDialog(false);
  setTimer2(TimerMode::Off);
  const std::string path = stripReadOnlyMarker(givenPath);
  bool ok = wavedit::LoadWaveToMemory(path);
  auto& st = wavedit::S();
  if (ok) {
    DoEvents(4);
    clippingausschalten();
    setEnabled("chk24to16Bit", st.BitDepth == 24);
    setEnabled("chkToMono", st.Channels == 2);
    if (value("chk24to16Bit") && st.BitDepth == 24 && services.Convert24to16Bit) services.Convert24to16Bit();
    if (value("chkToMono") && st.Channels == 2 && services.ConvertStereoToMono) services.ConvertStereoToMono();
    DoEvents(3);
    if (!st.dataalsmemoryblock) {
      DoEvents(2);
      ok = false;
    } else if (st.Channels < 1 || st.BitDepth < 1 || frameCount() < 1) {
      ok = false;  // not one whole frame of audio: no document
    }
  }
  if (ok) {
    setValue("fadeinLockLength", false);
    W1().smplloop.fadeinlocklength = false;
    if (auto* b = dynamic_cast<BevelButton*>(find("fadeinLockLength"))) ZeigeButtonRichtig(*b);
    DeaktiviereLockLoopLength();
    const std::string title = appNameAndVersion() + " - " + st.ShortFilename;
    W1().Title = title;
    setWindowTitle(qs(title));
    W1().wasveraendert = false;
    W1().zoomwidthfaktor = 1;
    st.zoomheight = 1.0;
    setValue("btnrechts", st.displayRight);
    setValue("btnlinks", st.displayLeft);
    setValue("btnstereo", st.displayStereo);
    neuzeichnennachzoom();
  } else if (!st.dataalsmemoryblock || st.dataalsmemoryblock->size() < 1 || st.Channels < 1 || st.BitDepth < 1) {
    // Whatever the loader left half-reset is put into the closed state, so
    // that nothing later computes with a zero channel count. The reset clears
    // the status line: the loader's word on why the file did not open stays.
    const std::string said = text("txtStatusText");
    wavedit::CloseFile();
    if (!said.empty()) TimedStatusZeile(said);
  }
  MachAlleToggleButtonsRichtig();
  setTimer2(TimerMode::Multiple);
  wndwCloseWaitDialog();
  return ok;
}

// ---- window events ----------------------------------------------------------------

void Window1::Event_DropObject(const std::vector<std::string>& paths) {
  // Once the user has quit, nothing new is opened.
  if (paths.empty() || closed_) return;
  // A drop that arrives while a save, a load or a question runs would
  // replace the document under it: it waits for its turn.
  Request request(this, [this, paths] { Event_DropObject(paths); }, Request::Needs::MainWindow);
  if (!request) return;
  const QString path = qs(paths.front());  // a drag of several: the first only
  const QFileInfo fi(path);
  if (path.isEmpty() || !fi.exists()) {
    // A drop taken while work ran comes to its turn later: its file may
    // have gone by then, and the user is told rather than shown nothing.
    if (!path.isEmpty()) TimedStatusZeile("Sorry, the file could not be opened!");
    return;
  }
  if (fi.isDir()) {
    play_stop();
    ueberpruefeobsave();
    noteDocumentReplaced();
    wavedit::CloseFile();
    clippingausschalten();  // no document, no clipped audio to warn of
    readBoth::ClearCache();
    DoEvents(200);
    if (services.showFolder) services.showFolder(paths.front());
    return;
  }
  if (!fi.fileName().right(4).toLower().endsWith(".wav") || fi.fileName().size() < 4) return;
  if (services.loadFile) services.loadFile(paths.front());
  else einlesen(paths.front());
}

void Window1::Event_Resizing() { Win1IsResizing = true; }

void Window1::Event_Resized() {
  Win1IsResizing = false;
  QWidget* canvas = find("Canvas1") ? find("Canvas1")->widget() : nullptr;
  const int w = canvas ? std::max(1, canvas->width() - 2) : 1;
  const int h = canvas ? std::max(1, canvas->height() - 2) : 1;
  offscreenCanvas1 = QPixmap(w, h);
  offscreenCanvas1.fill(kViewGround);
  W1().offscreenCanvas1.Width = w;
  W1().offscreenCanvas1.Height = h;
  if (services.RefreshNachResizeWindow1) services.RefreshNachResizeWindow1(offscreenCanvas1);
  else wavedit::RefreshNachResizeWindow1(&offscreenCanvas1);
  neuzeichnennachzoom();
  if (canvas) canvas->update();
}

void Window1::Event_Deactivate() {
  if (!wavedit::S().dataalsmemoryblock) return;
  if (W1().smplloop.zeitcursor() >= 1) play_stop();
}

bool Window1::Event_MouseDown(int, int) {
  setFocus();
  return false;
}

bool Window1::Event_KeyDown(const KeyPress& key) {
  // While a long operation pumps events, only stop and cancel get through.
  if (!admitCommand(key.key.toStdString())) return true;
  keycommands(key);
  return true;
}

void Window1::Event_Close() {
  if (closed_) return;
  closed_ = true;
  play_stop();
  ueberpruefeobsave();
  auto& app = App();
  app.bolShowFileList = value("DisclosureTriangle1");
  app.bolCTRLSHIFT = value("btnCTRLSHIFT");
  app.bolXFade = value("BevelButton6");
  app.bolTruncateAtLoopEnd = value("chkTruncateAtEnd");
  WriteSettings();
  if (services.quit) services.quit();
  else QCoreApplication::exit(0);
}

void Window1::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // Qt reports every step of a drag; the rebuild waits until the size settles.
  Event_Resizing();
  if (resizeSettle_) resizeSettle_->start();
}

void Window1::closeEvent(QCloseEvent* e) {
  if (!closed_) {
    // Closing saves and quits; inside a running load, save or question that
    // would pull the document away under it. It closes in its turn.
    Request request(this, [this] { close(); });
    if (!request) {
      e->ignore();
      return;
    }
    Event_Close();
  }
  e->accept();
}

bool Window1::dropRefused() {
  // The toolkit holds keys, clicks and closes in the order made; a drop
  // cannot wait in that line, so while input is held it is not taken.
  if (!inputHeld()) return false;
  sayAfterWork(std::string(kDropRefusedWhileBusy));
  return true;
}

void Window1::sayAfterWork(const std::string& text) {
  TimedStatusZeile(text);
  if (!busy()) return;
  if (std::find(noticesOfWork_.begin(), noticesOfWork_.end(), text) != noticesOfWork_.end()) return;
  if (noticesOfWork_.empty()) {
    afterWork([self = QPointer<Window1>(this)] {
      if (!self) return;
      for (std::string& t : std::exchange(self->noticesOfWork_, {})) self->noticesToSay_.push_back(std::move(t));
      self->sayNextNotice();
    });
  }
  noticesOfWork_.push_back(text);
}

void Window1::sayNextNotice() {
  if (noticesToSay_.empty()) return;
  // Writing the line drops what waits; the rest waits on behind this one.
  std::deque<std::string> rest = std::exchange(noticesToSay_, {});
  const std::string next = std::move(rest.front());
  rest.pop_front();
  TimedStatusZeile(next);
  noticesToSay_ = std::move(rest);
}

namespace {
// A list of links may name no file: nothing to take.
bool namesAFile(const QMimeData& data) {
  const QList<QUrl> urls = data.urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
}
}  // namespace

void Window1::dragEnterEvent(QDragEnterEvent* e) {
  // The toolkit sends the moves and the drop of a drag only to a window that
  // took it as it came in, so a drag that comes in while input is held is
  // taken here all the same: the move that follows at once tells the desktop
  // no, and the first move after the work tells it yes.
  if (namesAFile(*e->mimeData())) e->acceptProposedAction();
}

void Window1::dragMoveEvent(QDragMoveEvent* e) {
  // Asked on every move: a drag is refused as soon as input is held, so the
  // desktop shows the drop refused before it is let go; once the work has
  // ended it is taken again.
  if (dropRefused()) e->ignore();
  else if (namesAFile(*e->mimeData())) e->acceptProposedAction();
}

void Window1::dropEvent(QDropEvent* e) {
  if (dropRefused()) {
    e->ignore();
    return;
  }
  std::vector<std::string> paths;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
  Event_DropObject(paths);
  e->acceptProposedAction();
}

void Window1::keyPressEvent(QKeyEvent* e) {
  Event_KeyDown(keyPressOf(*e));
  e->accept();
}

void Window1::mousePressEvent(QMouseEvent* e) {
  const QPointF at = content_->mapFrom(this, e->position());
  Event_MouseDown(int(at.x()), int(at.y()));
  QMainWindow::mousePressEvent(e);
}

void Window1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) Event_Deactivate();
}

}  // namespace tevral::gui
