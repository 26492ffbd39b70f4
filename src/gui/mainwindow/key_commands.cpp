// Key commands: every user action that a key, a button or a menu item names.
// Keys become command strings in keycommands; ProcessKeyCommand runs them.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/app/file_types.h"
#include "core/app/settings.h"
#include "core/document/close_file.h"
#include "core/document/sample_loop.h"
#include "core/document/save_commands.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/loop_search.h"
#include "core/dsp/loopmix_mix.h"
#include "core/dsp/match_end.h"
#include "core/dsp/snap.h"
#include "core/dsp/snapshot_store.h"
#include "core/dsp/tools_processing.h"
#include "core/playback/play_modes.h"
#include "gui/app/file_dialogs.h"
#include "gui/controls/pump.h"
#include "gui/mainwindow/window1.h"
#include "gui/mainwindow/frame_math.h"
#include "gui/mainwindow/zoom_plan.h"

namespace tevral::gui {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Frames of the loaded audio; 0 without a document. Less than one whole
// frame is no document for every command.
int64_t audioFrames() { return wavedit::ByteToSamples(wavedit::blockSize(wavedit::S().dataalsmemoryblock)); }
bool hasAudio() { return audioFrames() >= 1; }

int64_t zoomFactor() {
  const double f = W1().zoomwidthfaktor;
  if (!(f >= 1)) return 1;
  if (f >= double(kMaxZoomFactor)) return kMaxZoomFactor;
  return int64_t(f);
}

// Holds the redraw guard for a zoom command and lets go of it on every way
// out, an exception included, so that the view never stays frozen.
class RedrawGuard {
 public:
  RedrawGuard() { W1().neuzeichnenlaueftgerade = true; }
  ~RedrawGuard() { release(); }
  void release() { W1().neuzeichnenlaueftgerade = false; }
  RedrawGuard(const RedrawGuard&) = delete;
  RedrawGuard& operator=(const RedrawGuard&) = delete;
};

// One entry of the key table: the working string, the toggle button that
// flips first (or none), the command sent (or none).
struct KeyRow {
  std::string_view key;
  std::string_view toggle;
  std::string_view command;
  bool needsOption = false;
};

constexpr KeyRow kKeyTable[] = {
    {"\t", "btneditbtn", "T"},
    {"T", "btneditbtn", "T"},
    {"F", "", "F"},
    {"C", "", "C"},
    {"S", "", "S"},
    {"CTRLZ", "", "CTRLZ"},
    {"CTRLM", "", "CTRLM"},
    {"CTRL7", "", "CTRL7"},
    {"CTRL6", "", "CTRL6"},
    {"CTRL5", "", "CTRL5"},
    {"CTRL4", "", "CTRL4"},
    {"CTRL3", "", "CTRL3"},
    {"CTRL2", "", "CTRL2"},
    {"CTRL1", "", "CTRL1"},
    {"-", "", "-", true},
    {"+", "", "+", true},
    {"CTRL-", "", "CTRL-"},
    {"CTRL+", "", "CTRL+"},
    {"CTRLS", "", "CTRLS"},
    {"CTRLO", "", "CTRLO"},
    {"CTRLW", "", "CTRLW"},
    {"CTRLR", "", "CTRLR"},
    {"X", "BevelButton6", "X"},
    {"L", "btnLoopOnOff", "L"},
    {"Z", "BevelButton3", "Z"},
    {"D", "BevelButton11", "D"},
    {"G", "", "G"},
    {" ", "", " "},
    {"E", "", "E"},
    {"CTRLP", "", "CTRLP"},
    {"CTRLN", "", "CTRLN"},
    {"O", "", ""},  // taken and dropped: the DC filter comes from its button and menu item only
    {"N", "", ""},  // likewise normalize
    {"0", "", "0"},
    {"\x03", "", "\x03"},
    {"A", "btnBufferA", "A"},
    {"B", "btnBufferB", "B"},
};

// Tab reaches the window's key handler only through this filter: Qt would
// otherwise spend it on moving the focus between controls.
class TabKeyFilter final : public QObject {
 public:
  explicit TabKeyFilter(Window1& w) : QObject(&w), w_(w) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != &w_ || e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
    w_.Event_KeyDown(keyPressOf(*k));
    return true;
  }

 private:
  Window1& w_;
};

// The loop-settings copy between two loop models, ordered so that a valid
// source arrives unchanged: first the target is opened to its whole data,
// then each value is set after the values that bound it.
void copyLoopSettings(const sampleLoop& from, sampleLoop& to) {
  to.cutposition(0);
  to.cutfadeposition(0);
  to.loopstart(0);
  to.fadelength(0);
  to.loopend(to.datasamples());
  to.loopstart(from.loopstart());
  to.loopend(from.loopend());
  to.fadelength(from.fadelength());
  to.cutposition(from.cutposition());
  to.cutfadeposition(from.cutfadeposition());
  to.fadeintype = from.fadeintype;
}

std::string scoreText(double score) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(score) ? score : 0.0);
  return buf;
}

}  // namespace

// ---- keys ---------------------------------------------------------------------

KeyPress Window1::heldModifiers() const {
  if (const KeyPress* held = eventModifiers()) return *held;
  if (services.heldModifiers) return services.heldModifiers();
  return modifiersOf(QGuiApplication::queryKeyboardModifiers());
}

bool Window1::commandAdmitted(const std::string& command) const {
  if (!busy()) return true;
  const std::string c = upper(command);
  // While a long command pumps events nothing may start under it; stopping
  // the sound is harmless and is what a user reaches for.
  if (c == "0") return true;
  return c == " " && W1().smplloop.zeitcursor() > 0;
}

bool Window1::firstPressOnly(std::string_view command) {
  static constexpr std::string_view kOnce[] = {
      "CTRLS", "FileSaveas",    // saves
      "N", "O", "+", "-",       // the processing tools
      "CTRLM", "CTRLZ",         // loop mix and its undo
      "CTRLR",                  // reload puts the file's samples back
      "ToolsRenameRootkey",     // renames and patches a whole folder
      "Trash",                  // the file list's move to the trash
  };
  return std::find(std::begin(kOnce), std::end(kOnce), command) != std::end(kOnce);
}

bool Window1::refusedAsRepeat(std::string_view command) {
  const KeyPress* answered = eventModifiers();
  return answered && answered->autoRepeat && firstPressOnly(command);
}

void Window1::installCommands() {
  installEventFilter(new TabKeyFilter(*this));
  createMenus();
  // Keys queued while another document came in were made for the one it
  // replaced. Moving through the folder keeps its count and a quit still
  // quits; anything else would act on a document the user has not seen.
  setHeldKeyPolicy([self = QPointer<Window1>(this)](const QKeyEvent& e) -> std::function<void()> {
    const KeyPress key = keyPressOf(e);
    if (!self || !key.ctrl || key.alt || key.key.size() != 1) return nullptr;
    const QChar letter = key.key.at(0).toUpper();
    if (letter != u'N' && letter != u'P' && letter != u'Q') return nullptr;
    return [self, key] {
      if (self) self->keycommands(key);
    };
  });
  setRefusedInputReport([self = QPointer<Window1>(this)](int count) {
    if (self) self->sayAfterWork(refusedInputText(count));
  });
}

std::string Window1::refusedInputText(int count) {
  // Short enough for the status line as the window opens.
  return count == 1 ? "Not run: a key/click made while loading."
                    : "Not run: " + std::to_string(count) + " keys/clicks made while loading.";
}

void Window1::keycommands(const KeyPress& key) {
  // Whoever hands the key on, the command acts on the modifiers it was typed with.
  EventModifiersScope held(key);
  if (services.keycommands) {
    services.keycommands(key);
    return;
  }
  // A modifier pressed on its own (or a key that types nothing, such as F4)
  // names no command and must not take the focus from where the user types.
  if (key.key.isEmpty()) return;
  // A key that is a menu item's shortcut runs that item, also when it
  // reaches us as a plain key (forwarded by another window, or a window that
  // is not active): Ctrl+Shift+S must search, not save under the "CTRL" prefix.
  if (key.ctrl && key.key.size() == 1 && key.key.at(0).isPrint()) {
    int combo = key.key.at(0).toUpper().unicode() | Qt::CTRL;
    if (key.shift) combo |= Qt::SHIFT;
    if (key.alt) combo |= Qt::ALT;
    const QKeySequence seq(QKeyCombination::fromCombined(combo));
    for (QAction* a : actions()) {
      if (a->shortcut() != seq || !a->isEnabled()) continue;
      a->trigger();
      return;
    }
  }
  runKeyText(key.key.toStdString(), key.ctrl);
}

void Window1::keycommands(const std::string& command) { runKeyText(command, false); }

void Window1::runKeyText(const std::string& text, bool ctrl) {
  std::string s = ctrl ? "CTRL" + upper(text) : upper(text);
  activateWindow();
  setFocus();
  for (size_t p; (p = s.find("CTRLCTRL")) != std::string::npos;) s.erase(p, 4);
  for (const KeyRow& row : kKeyTable) {
    if (row.key != s) continue;
    if (row.command.empty()) return;
    if (row.needsOption && !heldModifiers().alt) return;
    if (!commandAdmitted(std::string(row.command))) return;
    if (!row.toggle.empty()) {
      if (auto* b = dynamic_cast<BevelButton*>(find(row.toggle))) toggleobject(*b);
    }
    ProcessKeyCommand(std::string(row.command));
    return;
  }
}

void Window1::toggleobject(BevelButton& button) {
  button.setValue(!button.value());
  ZeigeButtonRichtig(button);
}

// ---- the dispatcher -------------------------------------------------------------

void Window1::ProcessKeyCommand(const std::string& command) {
  const std::string c = upper(command);
  if (!commandAdmitted(c) || refusedAsRepeat(c)) return;
  if (services.onKeyCommand) services.onKeyCommand(c);
  if (c == "CTRL7") return jumpZoom(JumpRegion::CutToFadeEnd);
  if (c == "CTRL6") return jumpZoom(JumpRegion::WholeLoop);
  if (c == "CTRL5") return jumpZoom(JumpRegion::CrossfadeAtEnd);
  if (c == "CTRL4") return jumpZoom(JumpRegion::CrossfadeAtStart);
  if (c == "CTRL2") return centredZoom(false);
  if (c == "CTRL3") return centredZoom(true);
  if (c == "CTRL1") {
    W1().zoomwidthfaktor = 1;
    wavedit::S().zoomheight = 1.0;
    W1().somethingchanged = true;
    return neuzeichnennachzoom();
  }
  if (c == "+" || c == "-") {
    BusyScope busy;
    wavedit::gainchange(c == "+" ? 3.0 : -3.0);
    return;
  }
  if (c == "CTRL+" || c == "CTRL-") {
    W1().zoomwidthfaktor = double(c == "CTRL+" ? zoomInFactor(zoomFactor()) : zoomOutFactor(zoomFactor()));
    W1().somethingchanged = true;
    return neuzeichnennachzoom();
  }
  if (c == "CTRLS") {
    BusyScope busy;
    SpeicheFile();
    return;
  }
  if (c == "O") {
    BusyScope busy;
    return wavedit::dcoffset();
  }
  if (c == "CTRLO") return openCommand();
  if (c == "CTRLW") return closeCommand();
  if (c == "CTRLM") return loopMixCommand(false);
  if (c == "CTRLZ") return loopMixCommand(true);
  if (c == "CTRLP" || c == "CTRLN") {
    BusyScope busy;
    auto& step = c == "CTRLP" ? services.LoadPrevFile : services.LoadNextFile;
    if (step) step();
    return;
  }
  if (c == "X") {
    const bool v = value("BevelButton6");
    wavedit::S().displayxfade = v;
    App().bolXFade = v;
    if (auto* t = dynamic_cast<Timer*>(find("Timer2"))) t->setPeriod(400);
    return neuzeichnennachzoom();
  }
  if (c == "L") {
    W1().wasveraendert = true;
    return;
  }
  if (c == "Z" || c == "D") return snapCommand(c == "Z");
  if (c == "S" || c == "E") return searchCommand(c == "S");
  if (c == "T") {
    showToggleLook("btneditbtn");
    setNumber("PagePanel1", value("btneditbtn") ? 1 : 0);
    return;
  }
  if (c == " ") {
    if (W1().smplloop.zeitcursor() > 0) {
      play_stop();
      Playback().loopisplaying = false;
      return;
    }
    ifnoetigactivateloop();
    if (heldModifiers().shift) tevral::play_frombeginn_withloop();
    else tevral::play_looponly();
    Playback().loopisplaying = true;
    return;
  }
  if (c == "0") return play_stop();
  if (c == "\x03") return tevral::play_frombeginn_withloop();
  if (c == "A") return bufferCommand(1);
  if (c == "B") return bufferCommand(2);
  if (c == "CTRLR") return reloadCommand();
  if (c == "N") {
    BusyScope busy;
    return wavedit::normalizeinmemory();
  }
  if (c == "G" || c == "F" || c == "C") {
    const KeyPress m = heldModifiers();
    if (c == "G") {
      if (m.shift) focusField("gainfieldtxt", 1);
      return;
    }
    const bool shiftAlone = m.shift && !m.ctrl && !m.alt;
    if (c == "F") {
      if (!shiftAlone) return;
      show();
      raise();
      setValue("fadeinLockLength", true);
      showToggleLook("fadeinLockLength");
      W1().smplloop.fadeinlocklength = true;
      focusField("edtCutFadePostion", -1);
      return;
    }
    if (shiftAlone) return focusField("edtSmplXfade", 0);
    return bufferCommand(3);
  }
}

// ---- helpers of the branches ---------------------------------------------------

void Window1::showToggleLook(std::string_view name) {
  if (auto* b = dynamic_cast<BevelButton*>(find(name))) ZeigeButtonRichtig(*b);
}

void Window1::jumpZoom(JumpRegion region) {
  if (!hasAudio()) return;
  RedrawGuard guard;
  const int64_t n = audioFrames();
  const sampleLoop& l = W1().smplloop;
  int64_t length = 0, anchor = 0;
  switch (region) {
    case JumpRegion::CutToFadeEnd:
      length = l.cutfadeposition() - l.cutposition();
      anchor = l.cutfadeposition();
      break;
    case JumpRegion::WholeLoop:
      length = l.loopend() - l.loopstart();
      anchor = l.loopend();
      break;
    case JumpRegion::CrossfadeAtEnd:
      length = l.fadelength();
      anchor = l.loopend();
      break;
    case JumpRegion::CrossfadeAtStart:
      length = l.fadelength();
      anchor = l.loopstart();
      break;
  }
  const bool redraw = applyZoomPlan(planJumpZoom(region, n, zoomFactor(), length, anchor));
  guard.release();
  if (redraw) neuzeichnennachzoom();
}

void Window1::centredZoom(bool atLoopEnd) {
  if (!hasAudio()) return;
  RedrawGuard guard;
  const sampleLoop& l = W1().smplloop;
  const int64_t p = atLoopEnd ? l.loopend() : l.loopstart();
  const bool redraw = applyZoomPlan(planCentredZoom(audioFrames(), zoomFactor(), p));
  guard.release();
  if (redraw) neuzeichnennachzoom();
}

bool Window1::applyZoomPlan(const ZoomPlan& plan) {
  auto& w = W1();
  w.zoomwidthfaktor = double(plan.rangeFactor);
  neuzei_waehrend();
  w.zoomwidthfaktor = double(plan.factor);
  // In frames: the scroll bar's wrapper scales them past Qt's int range.
  if (ScrollBar1Maximum() != plan.rangeMaximum) setScrollBar1Range(plan.rangeMaximum, 1, 10);
  setScrollBar1Value(plan.value);
  return plan.redraw;
}

void Window1::openCommand() {
  // From the file dialog to the end of the load nothing else may open or save.
  BusyScope busy;
  tevral::ifnoetigstopplay();
  std::optional<std::string> chosen;
  if (services.chooseOpenFile) {
    chosen = services.chooseOpenFile();
  } else {
    const QString p = QFileDialog::getOpenFileName(this, QString(), QString(), dialogFilter(FileTypes::Wavefile()));
    if (!p.isEmpty()) chosen = p.toStdString();
  }
  if (chosen && !chosen->empty()) {
    if (services.loadFile) services.loadFile(*chosen);
    else einlesen(*chosen);
  }
  MachAlleToggleButtonsRichtig();
}

void Window1::closeCommand() {
  BusyScope busy;
  tevral::ifnoetigstopplay();
  // A save the user asked for that did not succeed keeps the document: the
  // close would throw away exactly the changes the user meant to keep.
  if (!ueberpruefeobsave()) return;
  noteDocumentReplaced();
  wavedit::CloseFile();
  // The clipped audio went with the document: so does the warning.
  clippingausschalten();
  if (services.setCurrentlyselected) services.setCurrentlyselected(-1);
  if (services.RefreshList) services.RefreshList();
  MachAlleToggleButtonsRichtig();
  if (Control* c = find("Canvas1"); c && c->widget()) c->widget()->update();
  if (Control* c = find("disp_LoopInZoom"); c && c->widget()) c->widget()->update();
}

void Window1::reloadCommand() {
  if (!hasAudio()) return;
  // The question is part of the reload: a drop answered meanwhile would be
  // reloaded over.
  BusyScope busy;
  Question q;
  q.kind = Question::Kind::YesNo;
  q.icon = Question::Icon::Question;
  q.title = "Reload original audio data?";
  q.text =
      "Reload original audio data? Your loop and crossfade settings will not be changed, until you save your "
      "file. If you saved your file to disk already, the loop information will be loaded from the file!";
  if (ask(q) != Answer::Yes) return;
  wavedit::StoreAllBuffers();
  W1().wasveraendert = false;
  wavedit::S().convertiondone = false;
  const std::string path = wavedit::S().LongFilename;
  if (!einlesen(path) || !hasAudio()) {
    // The loader has told the user why; what it left is no document.
    wavedit::CloseFile();
    MachAlleToggleButtonsRichtig();
    if (Control* c = find("Canvas1"); c && c->widget()) c->widget()->update();
    return;
  }
  const auto& slot0 = wavedit::S().bufferspeicher[0];
  if (slot0 && slot0->datasamples() == audioFrames()) wavedit::ReStoreAllBuffers();
  else wavedit::StoreAllBuffers();
  W1().somethingchanged = true;
  W1().wasveraendert = true;
  neuzeichnennachzoom();
}

namespace {

// The frame of the long commands: preview timer off, progress wheel shown,
// crossfade computations asked to stop; all put back on every way out.
class LongCommandFrame {
 public:
  explicit LongCommandFrame(Window1& w) : w_(w) {
    wavedit::S().xfadeabbrechen = true;
  }
  void timerOff() {
    if (auto* t = dynamic_cast<Timer*>(w_.directory().find("Timer2"))) t->setMode(TimerMode::Off);
  }
  void wheel(bool on) {
    if (Control* c = w_.directory().find("btnAmRechnen")) c->setShown(on);
  }
  ~LongCommandFrame() {
    wavedit::S().xfadeabbrechen = false;
    wheel(false);
    if (auto* t = dynamic_cast<Timer*>(w_.directory().find("Timer2"))) t->setMode(TimerMode::Multiple);
  }
  LongCommandFrame(const LongCommandFrame&) = delete;
  LongCommandFrame& operator=(const LongCommandFrame&) = delete;

 private:
  Window1& w_;
  BusyScope busy_;
};

}  // namespace

void Window1::searchCommand(bool startAndEnd) {
  double score = 0;
  {
    StartStoppUhr();
    LongCommandFrame frame(*this);
    frame.timerOff();
    frame.wheel(true);
    DeaktiviereLockLoopLength();
    score = startAndEnd ? wavedit::SearchStartEndPosition() : wavedit::MatchEndPositionNEW(false);
  }
  W1().wasveraendert = true;
  W1().somethingchanged = true;
  TimedStatusZeile(scoreText(score) + "% - completed in " + StopStoppuhrHolWert());
}

void Window1::loopMixCommand(bool undo) {
  {
    LongCommandFrame frame(*this);
    if (undo) {
      DeaktiviereLockLoopLength();
      MachAlleToggleButtonsRichtig();
      StartStoppUhr();
      frame.timerOff();
      frame.wheel(true);
      wavedit::xf_undo();
    } else {
      MachAlleToggleButtonsRichtig();
      DeaktiviereLockLoopLength();
      StartStoppUhr();
      frame.wheel(true);
      frame.timerOff();
      if (hasAudio()) {
        bool mix = W1().smplloop.fadelength() != 0;
        if (!mix) {
          Question q;
          q.kind = Question::Kind::YesNo;
          q.icon = Question::Icon::Question;
          q.title = "Warning...";
          q.text = "You should use a large crossfade with this function!\nAre you sure, you want to proceed without a crossfade?";
          mix = ask(q) == Answer::Yes;
        }
        if (mix) wavedit::xf_mixtheloop();
      }
    }
  }
  W1().wasveraendert = true;
  W1().somethingchanged = true;
  TimedStatusZeile("Completed in " + StopStoppuhrHolWert());
}

void Window1::snapCommand(bool zero) {
  auto& l = W1().smplloop;
  auto& st = wavedit::S();
  if (zero) {
    showToggleLook("BevelButton3");
    if (value("BevelButton3")) {
      setValue("BevelButton11", false);
      showToggleLook("BevelButton11");
      l.leveleinrasten = false;
      l.snaptonull = true;
    } else {
      l.snaptonull = false;
    }
    return;
  }
  showToggleLook("BevelButton11");
  if (value("BevelButton11")) {
    l.leveleinrasten = true;
    st.LevelWertRechts = 0;
    st.LevelWertLinks = 0;
    if (hasAudio()) wavedit::setLevelsForLevelMatch();
    setValue("BevelButton3", false);
    showToggleLook("BevelButton3");
    l.snaptonull = false;
  } else {
    st.LevelWertRechts = 0;
    st.LevelWertLinks = 0;
    l.leveleinrasten = false;
  }
}

void Window1::focusField(std::string_view field, int page) {
  show();
  raise();
  if (page >= 0 && number("PagePanel1") != page) {
    setNumber("PagePanel1", page);
    setValue("btneditbtn", page == 1);
    showToggleLook("btneditbtn");
  }
  // The emptied field waits for the user's value: a redraw while it is
  // being typed leaves it alone.
  if (auto* f = dynamic_cast<TextField*>(find(field))) f->clearForTyping();
  else setText(field, "");
  if (Control* c = find(field); c && c->widget()) c->widget()->setFocus();
}

void Window1::bufferCommand(int which) {
  auto& w = W1();
  auto* timer = dynamic_cast<Timer*>(find("Timer2"));
  if (timer) timer->setMode(TimerMode::Off);
  sampleLoop& cur = w.smplloop;
  const bool lockLength = cur.locklength;
  const bool lockFade = cur.fadeinlocklength;
  cur.locklength = false;
  cur.fadeinlocklength = false;
  sampleLoop* buffers[] = {&w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl};
  if (w.activebuffer >= 1 && w.activebuffer <= 3) copyLoopSettings(cur, *buffers[w.activebuffer - 1]);
  static constexpr std::string_view kButtons[] = {"btnBufferA", "btnBufferB", "btnBufferC"};
  // Released first, then the chosen one pressed, as the buttons are set in code.
  for (int i = 0; i < 3; ++i)
    if (i != which - 1) setValue(kButtons[i], false);
  setValue(kButtons[which - 1], true);
  for (auto name : kButtons) showToggleLook(name);
  w.activebuffer = which;
  copyLoopSettings(*buffers[which - 1], cur);
  cur.locklength = lockLength;
  cur.fadeinlocklength = lockFade;
  if (value("btnLinOrLogFadeIn") != cur.fadeintype) setValue("btnLinOrLogFadeIn", cur.fadeintype);
  showToggleLook("btnLinOrLogFadeIn");
  w.somethingchanged = true;
  neuzeichnennachzoom();
  if (timer) timer->setMode(TimerMode::Multiple);
}

}  // namespace tevral::gui
