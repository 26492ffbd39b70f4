/*
 * Returns the shared editing state and the main window to having no document. The preview timer
 * mode is set to 0 first and to 2 only near the end, so the data, the loop and the pictures are
 * replaced in between. A window hook that is not installed is skipped.
 */
#include "core/document/close_file.h"

#include <memory>

#include "core/document/instrument_fields.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/editor.h"

namespace wavedit {

void CloseFile() {
  tevral::Window1State& w = tevral::W1();
  const tevral::Window1Hooks& h = w.hooks;
  tevral::Editor& e = tevral::editor();
  State& s = S();

  // Zeroes the remembered crossfade and fade-in positions, so results computed for the old
  // document do not count as valid for the next one.
  xf_SetCrossfadeToRedraw();
  fadein_SetFadeInToRedraw();
  e.StatusZeile("Init memory...");
  // No preview computation may start on a half-reset document.
  if (h.Timer2Mode) h.Timer2Mode(0);

  s.RootKey = 60;
  s.zoomheight = 1.0;
  s.Channels = 0;
  s.Samplingrate = 0;
  s.BytesPerSecond = 0;
  s.BlockAlign = 0;
  s.BitDepth = 0;

  SetInstDefaults();
  w.smplloop.initWithFilelength(0);

  e.setText("txtFileSize", "");
  if (h.SetVisible) h.SetVisible("btnAmRechnen", false);
  for (auto id : {"edtCutPostion", "edtCutFadePostion", "edtSmplEnd", "edtSmplStart", "edtSmplLength",
                  "edtSmplXfade"})
    e.setText(id, "");
  // Set separately because SetInstDefaults leaves the root key field alone.
  e.setText("edtRootKey", "60");

  e.setValue("fadeinLockLength", false);
  tevral::DeaktiviereLockLoopLength();
  e.setValue("btnLoopOnOff", false);
  if (h.ZeigeButtonRichtig) h.ZeigeButtonRichtig("btnLoopOnOff");

  CheckEditFieldParameters();

  dataalsmemoryblockNewMemoryblock(0);
  s.ShortFilename.clear();
  s.LongFilename.clear();
  s.strACIDCHUNK.clear();
  s.strOTHERCHUNKS.clear();
  DropDerivedState();

  // Runs after the data block was emptied, so the buffers are not filled from the closed document.
  tevral::AlleBufferFuellen();
  s.bufferzoomsize = 1;
  e.StatusZeile("");

  s.is20bitfile = false;
  // The old pictures go before the redraw hooks below run, which then cannot find them in the
  // state.
  s.WaveDisplay.reset();
  s.zoombufferPictureSt.reset();
  s.zoombufferpicture.reset();

  if (h.RefreshNachResizeWindow1) h.RefreshNachResizeWindow1();
  if (h.neuzeichnennachzoom) h.neuzeichnennachzoom();
  if (h.refreshZoomFromStart) h.refreshZoomFromStart();
  if (h.refreshZoomToEnd) h.refreshZoomToEnd();

  if (h.Timer2Mode) h.Timer2Mode(2);

  // The current loop's fade-in curve follows its toggle again.
  w.smplloop.fadeintype = e.value("btnLinOrLogFadeIn");
  if (h.MachAlleToggleButtonsRichtig) h.MachAlleToggleButtonsRichtig();

  if (h.Invalidate) {
    h.Invalidate("Canvas1");
    h.Invalidate("disp_LoopInZoom");
  }

  w.Title = h.AppNameAndVersion ? h.AppNameAndVersion() : std::string("Tevral WAV");
  if (h.SetTitle) h.SetTitle(w.Title);
}

}  // namespace wavedit
