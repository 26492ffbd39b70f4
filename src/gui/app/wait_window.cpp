#include "gui/app/wait_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <utility>

#include "gui/app/app.h"
#include "gui/app/pictures.h"
#include "gui/controls/design_fonts.h"
#include "gui/controls/keys.h"
#include "gui/controls/pump.h"

namespace tevral::gui {

namespace {

struct WaitState {
  QPointer<wndwPleaseWait> open;
  bool ownFlag = false;
  bool* flag = nullptr;
};

WaitState& state() {
  static WaitState s;
  return s;
}

bool& flagRef() {
  WaitState& s = state();
  return s.flag ? *s.flag : s.ownFlag;
}

void pump(int ms) { gui::DoEvents(ms); }

}  // namespace

void wndwPleaseWait::setCancelFlag(bool* flag) { state().flag = flag; }
bool wndwPleaseWait::cancelFlag() { return flagRef(); }
void wndwPleaseWait::setCancelFlagValue(bool on) { flagRef() = on; }

bool wndwPleaseWait::isOpen() { return !state().open.isNull(); }

wndwPleaseWait* wndwPleaseWait::instance() {
  if (!isOpen()) created()->show();
  return state().open;
}

wndwPleaseWait* wndwPleaseWait::created() {
  auto* w = new wndwPleaseWait(QApplication::activeWindow());
  state().open = w;
  return w;
}

void wndwPleaseWait::takeKeys(bool on) {
  if (takesKeys_ == on) return;
  // Modality and focus hints take effect when the window is shown.
  const bool shown = isVisible();
  if (shown) hide();
  takesKeys_ = on;
  // Without Cancel the window is only a sign: the keyboard stays with the
  // window the user types in, and no window manager may hand it over to a
  // modal child. With Cancel it is modal and has the keys, for Escape.
  setWindowModality(on ? Qt::ApplicationModal : Qt::NonModal);
  setAttribute(Qt::WA_ShowWithoutActivating, !on);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus, !on);
  if (shown) show();
}

wndwPleaseWait::wndwPleaseWait(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Progress asks nothing: a key held down through the work goes on after it.
  letHeldKeysThrough(*this);
  Layout();
  CreateControls();
  Event_Open();
}

void wndwPleaseWait::Layout() {
  setObjectName("wndwPleaseWait");
  setWindowTitle("Please wait...");
  // A title bar without close, minimise or zoom buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  takeKeys(false);
  setFixedSize(352, 66);
  setSizeGripEnabled(false);
  if (QWidget* p = parentWidget()) {
    const QRect pr = p->frameGeometry();
    move(pr.center() - QPoint(width() / 2, height() / 2));
  } else if (QScreen* sc = QGuiApplication::primaryScreen()) {
    move(sc->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
}

void wndwPleaseWait::CreateControls() {
  QFont f = inDesignUnits(font(), 12);
  f.setBold(false);
  f.setItalic(false);
  f.setUnderline(false);

  canvas_ = new QLabel(this);
  canvas_->setObjectName("Canvas1");
  canvas_->setGeometry(8, 1, 64, 64);
  canvas_->setFocusPolicy(Qt::NoFocus);
  canvas_->setPixmap(picture("tevral_wav_2_64x64"));

  text_ = new QLabel("Please wait...", this);
  text_->setObjectName("StaticText1");
  text_->setGeometry(84, 21, 92, 20);
  text_->setFont(f);
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(false);
  text_->setTextInteractionFlags(Qt::NoTextInteraction);
  text_->setStyleSheet("color: black;");

  cancel_ = new QPushButton("Cancel [ESC]", this);
  cancel_->setObjectName("btnCancel");
  cancel_->setGeometry(188, 20, 144, 22);
  cancel_->setFont(f);
  cancel_->setAutoDefault(false);
  cancel_->setDefault(false);
  // With the focus the button would answer Space and Return, keys typed for
  // the main window: only a click, or Escape, cancels.
  cancel_->setFocusPolicy(Qt::NoFocus);
  cancel_->setEnabled(false);
  connect(cancel_, &QPushButton::clicked, this, [this] { btnCancel_Action(); });
}

void wndwPleaseWait::Event_Open() { setCancelFlagValue(false); }

void wndwPleaseWait::btnCancel_Action() {
  setCancelFlagValue(true);
  repaint();
  pump(40);
}

void wndwPleaseWait::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Escape is the Cancel button, and only while that button is offered.
    if (cancel_->isEnabled() && cancel_->isVisible()) cancel_->click();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void wndwPleaseWait::reject() {
  // Only the operation that put the window up takes it down.
  if (closingByProgram_) QDialog::reject();
}

void wndwPleaseWait::closeEvent(QCloseEvent* e) {
  if (!closingByProgram_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void wndwPleaseWait::showWait(bool withCancel) {
  // Held from before the window shows: showing it runs events.
  setWaitInput(withCancel ? WaitInput::Modal : WaitInput::Held);
  wndwPleaseWait* w = isOpen() ? state().open.data() : created();
  w->takeKeys(withCancel);
  w->show();
  w->raise();
  // Escape is Cancel's key, so a wait that offers Cancel takes the keyboard.
  // Without it the user's keys and clicks wait in order for the windows they
  // were aimed at: a held key goes on with the work once it ends, and none
  // is refused as busy meanwhile.
  if (withCancel) w->activateWindow();
  setCancelFlagValue(false);
  w->cancel_->setEnabled(withCancel);
  w->cancel_->setVisible(withCancel);
  w->repaint();
  pump(2);
}

void wndwPleaseWait::closeWait() {
  // The window leaves the state before it closes: closing can run events,
  // and a wait asked for meanwhile gets a window of its own.
  setWaitInput(WaitInput::None);
  QPointer<wndwPleaseWait> w = std::exchange(state().open, nullptr);
  if (!w) w = new wndwPleaseWait(QApplication::activeWindow());
  w->closingByProgram_ = true;
  w->close();
}

}  // namespace tevral::gui
