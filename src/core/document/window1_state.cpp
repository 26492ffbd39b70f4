/*
 * Holds the main window's state in one static object, built on first use, and runs the engine's
 * operations on it. Control values go through the editor seam, sound and icons through hooks. Each
 * hook is tested before its call, so flags still change with none installed.
 */
#include "core/document/window1_state.h"

#include "core/editor.h"

namespace tevral {

namespace {
Window1State& instance() {
  static Window1State s;
  return s;
}

// The loop-end field and its four move buttons, which the loop-length lock disables.
constexpr std::string_view kLoopEndControls[] = {
    "edtSmplEnd", "btn_loopendminusneu", "btn_loopendplusneu", "btn_loopendminusnullneu",
    "btn_loopendplusnullneu"};
}  // namespace

Window1State& W1() { return instance(); }

// Assigns into the existing object, so references already taken from W1() stay valid.
void ResetWindow1ForTests() { instance() = Window1State{}; }

void ifnoetigstopplay() {
  auto& w = W1();
  if (!w.isplaying) return;
  if (w.hooks.play_stop) w.hooks.play_stop();
  w.isplaying = false;
}

void ifnoetigactivateloop() {
  Editor& e = editor();
  // With the loop already on, playback continues and wasveraendert keeps its value.
  if (e.value("btnLoopOnOff")) return;
  e.setValue("btnLoopOnOff", true);
  if (W1().hooks.ZeigeButtonRichtig) W1().hooks.ZeigeButtonRichtig("btnLoopOnOff");
  W1().wasveraendert = true;
  ifnoetigstopplay();
}

void AktiviereDeaktiviereSampleEnd() {
  const bool on = !W1().smplloop.locklength;
  for (auto id : kLoopEndControls) editor().setEnabled(id, on);
  if (W1().hooks.LoopEndControlsLook) W1().hooks.LoopEndControlsLook(on);
}

void DeaktiviereLockLoopLength() {
  editor().setValue("smplLockLength", false);
  if (W1().hooks.ZeigeButtonRichtig) W1().hooks.ZeigeButtonRichtig("smplLockLength");
  // Must precede the call below, which reads this flag; otherwise the loop-end controls would stay
  // disabled.
  W1().smplloop.locklength = false;
  AktiviereDeaktiviereSampleEnd();
}

// The lock flag is not copied, and activebuffer keeps its selection.
void AlleBufferFuellen() {
  auto& w = W1();
  const sampleLoop& cur = w.smplloop;
  for (sampleLoop* b : {&w.abuffersmpl, &w.bbuffersmpl, &w.cbuffersmpl}) {
    b->initWithFilelength(cur.datasamples());
    b->loopstart(cur.loopstart());
    b->loopend(cur.loopend());
    b->fadelength(cur.fadelength());
    b->cutfadeposition(cur.cutfadeposition());
    b->cutposition(cur.cutposition());
    b->fadeintype = cur.fadeintype;
  }
}

void StatusZeile(std::string_view text) { editor().StatusZeile(text); }

}  // namespace tevral
