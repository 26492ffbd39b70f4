#pragma once
// The "Preferences / settings" window: a modal dialog that shows nine of the
// program-wide settings, writes them all back on "OK!" and changes nothing
// on "Cancel" or the close box. Every showing builds a new window, so it
// always opens with the settings in force.

#include <QDialog>
#include <QPointer>

#include "gui/controls/control_window.h"

namespace tevral::gui {

class wndwPrefs : public QDialog, public ControlWindow {
 public:
  using ControlWindow::find;

  // The open window, or a new one: built, then filled from the settings by
  // Event_Open, placed centred over parent as far as the screen lets it
  // (placeOver). Not shown yet. On a screen shorter than the window it is
  // as tall as the screen allows: its rows scroll, OK! and Cancel stay in
  // view below them.
  static wndwPrefs& Get(QWidget* parent = nullptr);
  // The open window, if any.
  static wndwPrefs* Open();

  void Event_Open();

  void btnOK_Action();
  void btnOK1_Action();
  void chkAddSamplesAfterLoopEnd_Action();
  void chkAddSamplesBeforeLoopStart_Action();
  void sldAddBeforeStart_ValueChanged();
  void sldAddAfterEnd_ValueChanged();
  void sldLoopedBufferTime_ValueChanged();
  void sldLoopedPlayTime_ValueChanged();

  // Where the window's top edge goes: never above the usable top of the
  // primary screen, never moved up.
  static int TopBelowScreenTop(int frameTop, int availableTop) {
    return availableTop > frameTop ? availableTop : frameTop;
  }

 private:
  explicit wndwPrefs(QWidget* parent);
  void Layout();
  void CreateControls();
  void _CreateControls0();
};

// The Tools menu's "Preferences / settings": shows the window modally over
// parent and returns once it is closed, by OK, Cancel or its close box.
void ShowPreferences(QWidget* parent);

}  // namespace tevral::gui
