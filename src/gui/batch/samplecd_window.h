#pragma once
// The "Sample CD Mode" window: edits the batch window's sample CD key list,
// one root key per listed file, and hands it back on "OK". It reaches the
// batch window only through the window registry ("dlgNewVennor.<control>")
// and the link below, so a closed batch window reads as absent and is never
// created from here.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "gui/controls/control_window.h"

namespace tevral::gui {

// What the batch window offers beyond its controls; it installs both while
// it is open and clears them when it closes.
struct SampleCdBatchLink {
  std::function<void(const std::string&)> setSampleCDString;  // dlgNewVennor.strSampleCDString
  std::function<void()> fnc_UpdateNewFileList;
};
SampleCdBatchLink& sampleCdBatchLink();

class dlgSampleCD : public QWidget, public ControlWindow {
 public:
  using ControlWindow::find;

  // The open window, or a new one: built, placed over `over`, shown, and
  // its Open event run.
  static dlgSampleCD& Get(QWidget* over = nullptr);
  static dlgSampleCD* Open();

  void SetMaxFiles(int64_t count) { intMaxFiles = count; }
  int64_t MaxFiles() const { return intMaxFiles; }
  void PruefeBeschrifte();
  static int64_t check(std::string_view text, int64_t max);

  // The key text; setting it refreshes the counter as typing does.
  std::string keyText() const;
  void setKeyText(std::string_view text);

  void Event_Open();
  void Event_Activate() {}
  void Event_Close() {}
  void EditField1_DropObject(const QStringList& paths);
  void EditField1_TextChange();
  bool EditField1_KeyDown(const QString& key);
  void PushButton1_Action();
  void PushButton2_Action();
  void PushButton3_Action();
  void PushButton4_Action();
  void PushButton5_Action() { convertNameToNr(); }
  void PushButton6_Action() { convertNrToName(); }
  void PushButton7_Action();
  void PushButton8_Action();

  // The file dialogs (an empty answer is Cancel) and the failure messages;
  // tests replace them.
  static std::function<QString(QWidget*)>& OpenDialog();
  static std::function<QString(QWidget*)>& SaveDialog();
  static std::function<void(QWidget*, const std::string&)>& Report();

 protected:
  void convertNrToName();
  void convertNameToNr();
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  dlgSampleCD();
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void keysFromBatchList(std::string_view listName);
  static QStringList textFiles(const QMimeData* data, bool* firstIsFile);

  int64_t intMaxFiles = 0;
  bool dropsAccepted_ = false;
};

}  // namespace tevral::gui
