#pragma once
// The header listing window: the chunk-by-chunk listing of one WAV file as
// plain text in a fixed-width font, with the verdict of its checks below.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "gui/controls/control_window.h"

namespace tevral::gui {

class dlgFileInfo : public QWidget, public ControlWindow {
 public:
  using ControlWindow::find;  // QWidget has a find(WId) of its own
  dlgFileInfo();

  PushButton& PushButton1() const { return control<PushButton>("PushButton1"); }
  TextArea& EditField1() const { return control<TextArea>("EditField1"); }
  Label& StaticText1() const { return control<Label>("StaticText1"); }

  void PushButton1_Action();
  // Puts the listing text into the text area.
  void fill(const std::string& text);
  // Bytes of the listing put in at a time.
  static inline size_t fillPiece = size_t(1) << 20;

  // The open window, or a new one when none is open.
  static dlgFileInfo& instance();
  // Whether a listing window is open now, without making one.
  static dlgFileInfo* current();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Event_Open();
  // Centres the new window on the window it was opened from.
  void placeOverParent();
  QPointer<QWidget> parent_;
  bool opened_ = false;
  uint64_t fillGeneration_ = 0;
};

// Lists the file at path. Unless quiet, the listing window shows the text,
// "File is corrupt!" when a check failed, and the file's name as its title.
// False when the file cannot be read or fails a check. A path that names
// nothing gives true and, unless quiet, the window with an empty text and
// status; a file that cannot be read shows nothing.
bool ShowHeaderListing(const std::string& path, bool quiet);

}  // namespace tevral::gui
