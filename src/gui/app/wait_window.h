#pragma once
// The small "Please wait..." window shown while long work runs inside an
// event handler. It does no work itself; its Cancel button only raises a
// flag that the running operation tests between its steps.

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace tevral::gui {

class wndwPleaseWait : public QDialog {
  Q_OBJECT
 public:
  // The open wait window; creates a new one (which clears the cancel flag)
  // when none is open.
  static wndwPleaseWait* instance();
  // True while a wait window is open, without creating one.
  static bool isOpen();

  // Where the cancel request lives. The main window points this at its own
  // flag; until then an internal one is used. nullptr restores that.
  static void setCancelFlag(bool* flag);
  static bool cancelFlag();
  static void setCancelFlagValue(bool on);

  // Puts the window up without waiting for it: shows it, clears the flag,
  // offers Cancel only when asked, draws at once and lets the event loop run
  // 2 ms so the window is on screen before the work starts.
  static void showWait(bool withCancel);
  // Takes the window down; with none open one is created and closed at once.
  static void closeWait();

  QLabel* Canvas1() const { return canvas_; }
  QLabel* StaticText1() const { return text_; }
  QPushButton* btnCancel() const { return cancel_; }

  void btnCancel_Action();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  explicit wndwPleaseWait(QWidget* parent);
  // A new window, registered as the open one and not shown yet.
  static wndwPleaseWait* created();
  void Layout();
  void CreateControls();
  void Event_Open();
  // Modal with the keyboard, or a sign that leaves both to the other windows.
  void takeKeys(bool on);

  QLabel* canvas_ = nullptr;
  QLabel* text_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool closingByProgram_ = false;
  std::optional<bool> takesKeys_;
};

}  // namespace tevral::gui
