#pragma once
// The main window's own properties that the engine reads and writes: the four
// loop models and the editor's flags. Controls are not here: they are reached
// by name through the editor seam (core/editor.h), so each has one source of
// truth, its widget.
//
// What only the window can do (stop the sound, redraw, set its title, run its
// timers) is reached through hooks the window installs at start-up; an empty
// hook does nothing, which is what an engine without a window needs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/document/sample_loop.h"

namespace tevral {

struct Window1Hooks {
  // Stops a running playback (play_stop); the engine clears isplaying after it.
  std::function<void()> play_stop;
  // Gives every toggle button the icon of its state.
  std::function<void()> MachAlleToggleButtonsRichtig;
  // Gives one toggle button the icon of its state, by control name.
  std::function<void(std::string_view)> ZeigeButtonRichtig;
  // Icons of the loop-end field's four move buttons: normal or disabled look.
  std::function<void(bool enabled)> LoopEndControlsLook;
  // Redraws the main waveform view for the current zoom and scroll position.
  std::function<void()> neuzeichnennachzoom;
  // Rebuilds the blank waveform picture at the off-screen picture's size.
  std::function<void()> RefreshNachResizeWindow1;
  // Blank loop zoom halves with their marker pictures.
  std::function<void()> refreshZoomFromStart;
  std::function<void()> refreshZoomToEnd;
  // Invalidates a canvas by control name ("Canvas1", "disp_LoopInZoom").
  std::function<void(std::string_view)> Invalidate;
  // Shows or hides a control by name ("btnAmRechnen").
  std::function<void(std::string_view, bool)> SetVisible;
  // Mode of the preview timer Timer2: 0 off, 2 repeating.
  std::function<void(int)> Timer2Mode;
  // The window title.
  std::function<void(std::string_view)> SetTitle;
  // The program name and version for the title (App.strAppNameAndVersion).
  std::function<std::string()> AppNameAndVersion;
};

struct Window1State {
  sampleLoop smplloop;     // the loop of the loaded file
  sampleLoop abuffersmpl;  // loop-settings buffers A, B and C
  sampleLoop bbuffersmpl;
  sampleLoop cbuffersmpl;
  int64_t activebuffer = 1;  // 1 = A, 2 = B, 3 = C

  bool wasveraendert = false;           // document modified
  bool somethingchanged = false;        // fade-in and crossfade previews stale
  bool musscutposneuzeichnen = false;   // the cut went back to 0: redraw the view
  bool CancelGeglickt = false;          // Cancel pressed in the wait window
  bool neuzeichnenlaueftgerade = false; // a zoom command is repositioning the view
  bool isplaying = false;
  bool ClippingIstPassirt = false;
  bool ClippingIstbeimXFadePassiert = false;
  double zoomwidthfaktor = 1.0;

  // Size of the off-screen waveform picture offscreenCanvas1 and the marker
  // picture heights drawn into it: the view argument of the marker operations.
  ViewGraphics offscreenCanvas1{};

  std::string Title;  // the window title as last set by the engine

  Window1Hooks hooks;
};

// The one main window's state, alive for the whole run.
Window1State& W1();
// Fresh state (new loop models, flags cleared, hooks removed), for tests.
void ResetWindow1ForTests();

// ---- window operations the engine performs itself ----
// Stops playback when it runs.
void ifnoetigstopplay();
// Presses the loop toggle when it is up, marks the document modified, stops playback.
void ifnoetigactivateloop();
// Releases the loop-length lock and re-enables the loop-end controls.
void DeaktiviereLockLoopLength();
// Enables or disables the loop-end field and its move buttons by the lock state.
void AktiviereDeaktiviereSampleEnd();
// Buffers A, B and C take the current loop.
void AlleBufferFuellen();
// Status line setters through the seam.
void StatusZeile(std::string_view text);

}  // namespace tevral
