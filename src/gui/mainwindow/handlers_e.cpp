// Handlers of the main window's controls: toolbar, buffer A, status line, timers and zoom buttons.
#include "core/document/close_file.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/snapshot_store.h"
#include "core/playback/play_modes.h"
#include "gui/controls/pump.h"
#include "gui/mainwindow/window1.h"
#include "gui/views/loop_fields.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"

namespace tevral::gui {

namespace {

constexpr const char* kReloadQuestion =
    "Reload original audio data? Your loop and crossfade settings will not be changed, until you save your file. "
    "If you saved your file to disk already, the loop information will be loaded from the file!";

// The vertical factor doubles without a limit of its own; this keeps it a
// finite power of two far beyond any visible difference.
constexpr double kMaxZoomHeight = 4503599627370496.0;  // 2^52

void send(Window1& w, const std::string& command) { w.sendKeyCommand(command); }

}  // namespace

void Window1::registerHandlersE() {
  auto action = [this](const char* name, void (Window1::*method)()) {
    handlers_.on(std::string(name) + "_Action", [this, method](const EventArgs&) {
      (this->*method)();
      return false;
    });
  };
  action("btnBufferA", &Window1::btnBufferA_Action);
  action("BevelButton8", &Window1::BevelButton8_Action);
  action("BevelButton9", &Window1::BevelButton9_Action);
  action("BevelButton10", &Window1::BevelButton10_Action);
  action("btnFileNext", &Window1::btnFileNext_Action);
  action("btnFilePrev", &Window1::btnFilePrev_Action);
  action("chkTruncateAtEnd", &Window1::chkTruncateAtEnd_Action);
  action("tmrStatusZeileClear", &Window1::tmrStatusZeileClear_Action);
  action("DisclosureTriangle1", &Window1::DisclosureTriangle1_Action);
  action("tmrplaycursor", &Window1::tmrplaycursor_Action);
  action("chk24to16Bit", &Window1::chk24to16Bit_Action);
  action("chkToMono", &Window1::chkToMono_Action);
  action("BevelButton15", &Window1::BevelButton15_Action);
  handlers_.on("clipledcnv_MouseDown", [this](const EventArgs& a) { return clipledcnv_MouseDown(a.x, a.y); });
  action("btn_zoomheightminusneu", &Window1::btn_zoomheightminusneu_Action);
  action("btn_zoomheighteinsneu", &Window1::btn_zoomheighteinsneu_Action);
  action("btn_zoomheightplusneu", &Window1::btn_zoomheightplusneu_Action);
  action("btn_zoomResetneu", &Window1::btn_zoomResetneu_Action);
  action("btn_zoomwidthplusneu", &Window1::btn_zoomwidthplusneu_Action);
  action("btn_zoomwidtheinsneu", &Window1::btn_zoomwidtheinsneu_Action);
}

// ---- buffer A and the file toolbar ----------------------------------------------

void Window1::btnBufferA_Action() {
  for (const char* name : {"btnBufferA", "btnBufferB", "btnBufferC"})
    if (auto* b = dynamic_cast<BevelButton*>(find(name))) ZeigeButtonRichtig(*b);
  send(*this, "A");
}

void Window1::BevelButton10_Action() { send(*this, "CTRLO"); }
void Window1::btnFileNext_Action() { send(*this, "CTRLN"); }
void Window1::btnFilePrev_Action() { send(*this, "CTRLP"); }
void Window1::BevelButton8_Action() { send(*this, "CTRLS"); }
void Window1::BevelButton9_Action() { ::Window1::ExportFile(); }
void Window1::BevelButton15_Action() { send(*this, "CTRLR"); }

// ---- clipping indicator ---------------------------------------------------------

bool Window1::clipledcnv_MouseDown(int, int) {
  clippingausschalten();
  return false;
}

// ---- status line options ----------------------------------------------------------

void Window1::chkTruncateAtEnd_Action() { views::drawlooppointszoom(W1().smplloop); }

namespace {

// Unticking a conversion box after the audio was changed offers the file's
// own audio again, keeping the loop settings where the length allows.
void offerReload(Window1& w) {
  auto& st = wavedit::S();
  if (!st.convertiondone) return;
  Question q;
  q.kind = Question::Kind::YesNo;
  q.text = kReloadQuestion;
  q.title = "Reload original audio data?";
  if (w.ask(q) != Answer::Yes) return;
  wavedit::StoreAllBuffers();
  W1().wasveraendert = false;
  st.convertiondone = false;
  const std::string path = st.LongFilename;  // the reload replaces the document state
  if (!w.einlesen(path)) {
    // The file is gone or no longer readable: no half-old document stays.
    wavedit::CloseFile();
    return;
  }
  const auto& before = st.bufferspeicher[0];
  const int64_t now = wavedit::ByteToSamples(wavedit::blockSize(st.dataalsmemoryblock));
  if (before && before->datasamples() == now) wavedit::ReStoreAllBuffers();
  else wavedit::StoreAllBuffers();
  W1().somethingchanged = true;
  W1().wasveraendert = true;
  w.neuzeichnennachzoom();
}

}  // namespace

void Window1::chk24to16Bit_Action() {
  if (value("chk24to16Bit")) {
    if (wavedit::S().BitDepth == 24 && services.Convert24to16Bit) services.Convert24to16Bit();
    return;
  }
  offerReload(*this);
}

void Window1::chkToMono_Action() {
  if (value("chkToMono")) {
    if (wavedit::S().Channels == 2 && services.ConvertStereoToMono) services.ConvertStereoToMono();
    return;
  }
  offerReload(*this);
}

// ---- timers ----------------------------------------------------------------------

void Window1::tmrStatusZeileClear_Action() {
  if (auto* t = dynamic_cast<Timer*>(find("tmrStatusZeileClear"))) t->setMode(TimerMode::Off);
  // A refusal that waited for the end of the work follows the one said
  // before it; once other work has begun, clearing the line drops it.
  if (!busy() && !noticesToSay_.empty()) return sayNextNotice();
  StatusZeile("");
}

void Window1::tmrplaycursor_Action() {
  tevral::HoleAbspielPositionSamples();
  auto& loop = W1().smplloop;
  const int64_t cursor = loop.zeitcursor();
  if (oldcursorpos > 0 && cursor < 0) {
    // Playback has ended: the view once more, without the cursor.
    if (!offscreenCanvas1.isNull()) {
      if (services.refreshDisplayWave) services.refreshDisplayWave(offscreenCanvas1);
      else wavedit::refreshDisplayWave(&offscreenCanvas1);
      if (services.drwLoopInGraphics) services.drwLoopInGraphics(offscreenCanvas1, loop.afromposition, loop.atoposition);
      else views::drwLoopInGraphics(loop, &offscreenCanvas1);
    }
    if (Control* c = find("Canvas1"); c && c->widget()) c->widget()->update();
    if (auto* t = dynamic_cast<Timer*>(find("tmrplaycursor"))) t->setMode(TimerMode::Off);
  }
  oldcursorpos = cursor;
}

// ---- zoom buttons ----------------------------------------------------------------

namespace {
void zoomed(Window1& w) {
  W1().somethingchanged = true;
  w.neuzeichnennachzoom();
}
}  // namespace

void Window1::btn_zoomheightplusneu_Action() {
  auto& z = wavedit::S().zoomheight;
  z = std::min(z * 2, kMaxZoomHeight);
  zoomed(*this);
}

void Window1::btn_zoomheighteinsneu_Action() {
  wavedit::S().zoomheight = 1;
  zoomed(*this);
}

void Window1::btn_zoomheightminusneu_Action() {
  auto& z = wavedit::S().zoomheight;
  if (z > 1) z = std::max(z * 0.5, 1.0);
  zoomed(*this);
}

void Window1::btn_zoomResetneu_Action() { send(*this, "CTRL1"); }
void Window1::btn_zoomwidthplusneu_Action() { send(*this, "CTRL+"); }

void Window1::btn_zoomwidtheinsneu_Action() {
  W1().zoomwidthfaktor = 1;
  zoomed(*this);
}

}  // namespace tevral::gui
