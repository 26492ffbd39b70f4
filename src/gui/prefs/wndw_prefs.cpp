/*
 * Shows the program's settings in one application-modal dialog and stores them when the user
 * confirms. The constructor builds the controls from kRows0, then Event_Open copies App() into
 * them; while the dialog is open, the handlers keep check boxes, sliders and labels in step
 * without touching the settings. OK copies the controls back into App(), writes the settings and
 * closes, while Cancel only closes. At most one dialog is tracked at a time, through a weak
 * pointer that empties itself when closing deletes the dialog.
 */
#include "gui/prefs/wndw_prefs.h"

#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "core/app/settings.h"
#include "gui/controls/design_fonts.h"
#include "core/notenames/rootkey_name_conv.h"
#include "gui/app/app.h"

namespace tevral::gui {
namespace {

constexpr unsigned LTR = LockLeft | LockTop | LockRight;
constexpr unsigned LT = LockLeft | LockTop;
constexpr unsigned LB = LockLeft | LockBottom;
constexpr unsigned RB = LockRight | LockBottom;

constexpr std::string_view kFillUpText =
    "Some instruments need a few extra samples before and after the loop area. For example, samples for the SF2 "
    "format require 8 samples before and after. If you save your file to disk, the samples will be added "
    "accordingly.";

// Creation order is the focus order. The buttons sit below the last check
// box and the after-end label starts where the before-start label does, so
// no control covers another.
constexpr ControlRow kRows0[] = {
    {.name = "btnOK", .kind = Kind::PushButton, .rect = {401, 603, 69, 22}, .locks = RB, .tabIndex = 0,
     .caption = "OK!", .fontSize = 12, .events = "Action", .defaultButton = true},
    {.name = "chkAddSamplesAfterLoopEnd", .kind = Kind::CheckBox, .rect = {17, 145, 450, 20}, .locks = LTR,
     .tabIndex = 1, .caption = "Fill up valid data points / samples after loop end", .fontSize = 12,
     .events = "Action"},
    {.name = "chkDisableAutoSearchButton", .kind = Kind::CheckBox, .rect = {17, 235, 450, 20}, .locks = LTR,
     .tabIndex = 2, .caption = "Disable Autosearch button in main window", .fontSize = 12},
    {.name = "chkAddSamplesBeforeLoopStart", .kind = Kind::CheckBox, .rect = {17, 81, 450, 20}, .locks = LTR,
     .tabIndex = 3, .caption = "Fill up valid data points / samples before loop start", .fontSize = 12,
     .events = "Action"},
    {.name = "Separator1", .kind = Kind::Separator, .rect = {17, 213, 450, 10}, .locks = LTR, .tabIndex = 4,
     .allowFocus = false},
    {.name = "btnOK1", .kind = Kind::PushButton, .rect = {320, 603, 69, 22}, .locks = RB, .tabIndex = 5,
     .caption = "Cancel", .fontSize = 12, .events = "Action", .cancelButton = true},
    {.name = "sldAddBeforeStart", .kind = Kind::Slider, .rect = {41, 113, 285, 23}, .locks = LTR, .tabIndex = 6,
     .minimum = 0, .maximum = 64, .value = 0, .events = "ValueChanged", .pageStep = 8, .lineStep = 8},
    {.name = "sldAddAfterEnd", .kind = Kind::Slider, .rect = {41, 177, 285, 23}, .locks = LTR, .tabIndex = 7,
     .minimum = 0, .maximum = 64, .value = 0, .events = "ValueChanged", .pageStep = 8, .lineStep = 8},
    {.name = "lblTxtBeforeLoopStart", .kind = Kind::Label, .rect = {327, 113, 144, 20}, .locks = LTR, .tabIndex = 8,
     .fontSize = 12, .allowFocus = false, .align = Align::Right},
    {.name = "lblTxtAfterLoopEnd", .kind = Kind::Label, .rect = {327, 177, 144, 20}, .locks = LTR, .tabIndex = 9,
     .fontSize = 12, .allowFocus = false, .align = Align::Right},
    {.name = "labldescFillUp", .kind = Kind::Label, .rect = {20, 20, 454, 57}, .locks = LTR, .tabIndex = 10,
     .caption = kFillUpText, .fontSize = 12, .allowFocus = false, .align = Align::Center, .multiline = true},
    {.name = "Separator2", .kind = Kind::Separator, .rect = {20, 304, 446, 10}, .locks = LB, .tabIndex = 11,
     .allowFocus = false},
    {.name = "labldescLoopBuffer", .kind = Kind::Label, .rect = {20, 326, 450, 23}, .locks = LB, .tabIndex = 12,
     .caption = "Minimum playback time for looped playback in seconds", .fontSize = 12, .allowFocus = false,
     .align = Align::Left, .multiline = true},
    {.name = "sldLoopedBufferTime", .kind = Kind::Slider, .rect = {20, 357, 281, 23}, .locks = LB, .tabIndex = 13,
     .minimum = 120, .maximum = 300, .value = 120, .events = "ValueChanged", .pageStep = 60, .lineStep = 30},
    {.name = "lblTxtLoopedBufferTime", .kind = Kind::Label, .rect = {313, 355, 153, 20}, .locks = LT, .tabIndex = 14,
     .fontSize = 12, .allowFocus = false, .align = Align::Right},
    {.name = "Separator3", .kind = Kind::Separator, .rect = {20, 389, 446, 10}, .locks = LB, .tabIndex = 15,
     .allowFocus = false},
    {.name = "labldescLoopLength", .kind = Kind::Label, .rect = {20, 411, 450, 34}, .locks = LB, .tabIndex = 16,
     .caption = "Play loop only (spacebar): Should the complete loop be played or only a short part before the "
                "crossfade?",
     .fontSize = 12, .allowFocus = false, .align = Align::Left, .multiline = true},
    // Its steps are larger than its range: one step goes from end to end.
    {.name = "sldLoopedPlayTime", .kind = Kind::Slider, .rect = {24, 457, 281, 23}, .locks = LB, .tabIndex = 17,
     .minimum = 0, .maximum = 10, .value = 0, .events = "ValueChanged", .pageStep = 60, .lineStep = 30},
    {.name = "lblTxtLoopedPlayTime", .kind = Kind::Label, .rect = {313, 455, 157, 20}, .locks = LT, .tabIndex = 18,
     .fontSize = 12, .allowFocus = false, .align = Align::Right},
    {.name = "Separator4", .kind = Kind::Separator, .rect = {20, 492, 446, 10}, .locks = LB, .tabIndex = 19,
     .allowFocus = false},
    {.name = "chkReduceChunks", .kind = Kind::CheckBox, .rect = {20, 514, 446, 20}, .locks = LB, .tabIndex = 20,
     .caption = "Reduce chunks (keep DATA, SMPL, INST, ACID)", .fontSize = 12, .value = 1},
    {.name = "chkAlwaysWriteInst", .kind = Kind::CheckBox, .rect = {20, 546, 446, 20}, .locks = LB, .tabIndex = 21,
     .caption = "Always write INST chunk", .fontSize = 12, .value = 1},
    {.name = "chkWriteSMPLINSTBeforeDATA", .kind = Kind::CheckBox, .rect = {20, 578, 446, 20}, .locks = LB,
     .tabIndex = 22, .caption = "Write SMPL / INST before DATA", .fontSize = 12},
    {.name = "popMenuC360OrC460", .kind = Kind::PopupMenu, .rect = {172, 269, 291, 22}, .locks = LB, .tabIndex = 23,
     .value = 0, .rows = "C4 = 60\nC3 = 60"},
    {.name = "labldescLoopLength1", .kind = Kind::Label, .rect = {17, 272, 143, 23}, .locks = LB, .tabIndex = 24,
     .caption = "MIDI Note Mapping", .fontSize = 12, .allowFocus = false, .align = Align::Left, .multiline = true},
};

// The QPointer turns null by itself once the dialog is deleted, so a closed dialog needs no
// explicit reset here and the next Get() builds a new one.
QPointer<wndwPrefs>& theWindow() {
  static QPointer<wndwPrefs> w;
  return w;
}

// The unit brings its own leading space: 8 with " samples" gives "8 samples".
std::string withUnit(long long v, std::string_view unit) { return std::to_string(v) + std::string(unit); }

}  // namespace

// Null while no dialog exists; unlike Get(), this does not create one.
wndwPrefs* wndwPrefs::Open() { return theWindow().data(); }

// An existing dialog is returned as it stands: parent is ignored and Event_Open does not run
// again, so changes the user has not confirmed yet survive a second call.
wndwPrefs& wndwPrefs::Get(QWidget* parent) {
  if (auto* w = theWindow().data()) return *w;
  auto* w = new wndwPrefs(parent);
  theWindow() = w;
  // Taller than the main window: centred over it, it would reach past the
  // screen's edge, with OK! and Cancel out of reach.
  placeOver(*w, parent);
  // Runs after placeOver because its first step corrects the position chosen there, and after the
  // constructor because it fills controls that must already be built.
  w->Event_Open();
  return *w;
}

wndwPrefs::wndwPrefs(QWidget* parent) : QDialog(parent), ControlWindow("wndwPrefs", *this) {
  // The dialog is created with new and Get() keeps only a weak pointer to it, so this attribute is
  // what frees it when it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
  // On a screen shorter than the window a change must still be confirmable.
  constexpr std::string_view kButtons[] = {"btnOK", "btnOK1"};
  scrollWhereTallerThanScreen(parent, kButtons);
}

void wndwPrefs::Layout() {
  setWindowTitle("Preferences / settings");
  // CustomizeWindowHint drops the platform's default title bar set, so just the hints listed here
  // apply. Flags and modality are set before the dialog is first shown; changing the flags of a
  // visible window would hide it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setWindowModality(Qt::ApplicationModal);
  // The rectangles in kRows0 are laid out for this size: the bottom buttons end at 603 + 22 = 625
  // of 635, and OK! ends at 401 + 69 = 470 of 490.
  setFixedSize(490, 635);
}

void wndwPrefs::CreateControls() { _CreateControls0(); }

void wndwPrefs::_CreateControls0() {
  // Registers a member function under an event key, made of the control's name, an underscore and
  // the event listed in its row. The method pointer is captured by value because bind's parameters
  // are gone by the time an event fires.
  auto bind = [this](const char* key, void (wndwPrefs::*method)()) {
    handlers().on(key, [this, method](const EventArgs&) {
      (this->*method)();
      return false;
    });
  };
  bind("btnOK_Action", &wndwPrefs::btnOK_Action);
  bind("chkAddSamplesAfterLoopEnd_Action", &wndwPrefs::chkAddSamplesAfterLoopEnd_Action);
  bind("chkAddSamplesBeforeLoopStart_Action", &wndwPrefs::chkAddSamplesBeforeLoopStart_Action);
  bind("btnOK1_Action", &wndwPrefs::btnOK1_Action);
  bind("sldAddBeforeStart_ValueChanged", &wndwPrefs::sldAddBeforeStart_ValueChanged);
  bind("sldAddAfterEnd_ValueChanged", &wndwPrefs::sldAddAfterEnd_ValueChanged);
  bind("sldLoopedBufferTime_ValueChanged", &wndwPrefs::sldLoopedBufferTime_ValueChanged);
  bind("sldLoopedPlayTime_ValueChanged", &wndwPrefs::sldLoopedPlayTime_ValueChanged);
  // The handlers are registered above so that the rows find the events they name. The lookups by
  // name further down need the controls this call creates.
  build(kRows0);

  for (const char* name : {"sldAddBeforeStart", "sldAddAfterEnd", "sldLoopedBufferTime", "sldLoopedPlayTime"})
    control<Slider>(name).setTickPosition(QSlider::TicksAbove);
  // Return belongs to "OK!" whichever button has the focus.
  for (const char* name : {"btnOK", "btnOK1"}) control<PushButton>(name).setAutoDefault(false);
  // The pop-up keeps the system's default size.
  control<PopupMenu>("popMenuC360OrC460").setFont(QFont());
  fontsInDesignUnits(directory());
}

// Loads the settings into the controls, once per dialog. The value labels have no caption in
// kRows0, so each is written here directly instead of waiting for a slider to change.
void wndwPrefs::Event_Open() {
  tevral::AppSettings& app = tevral::App();

  // 1. Never above the usable top of the primary screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Measured with the frame, title bar included, because move() also places the frame; the
    // client rectangle would shift the window by the height of its title bar. Only the top is
    // adjusted, the left edge stays.
    const QRect frame = frameGeometry();
    const int top = TopBelowScreenTop(frame.top(), screen->availableGeometry().top());
    move(frame.left(), top);
  }

  // 2. Octave convention.
  control<PopupMenu>("popMenuC360OrC460").setListIndex(app.boolC4isSixty ? 0 : 1);

  // 3. and 4. Fill-up counts.
  auto fillUp = [this](int64_t setting, const char* box, const char* slider, const char* label) {
    // A count above zero ticks the box. The label is read back from the slider, so it shows the
    // limited number and not the raw setting; a setting beyond kMaxAddSamples stays in App() until
    // OK stores the slider's number. Zero and negative settings both mean off.
    if (setting > 0) {
      control<CheckBox>(box).setValue(true);
      control<Slider>(slider).setEnabledState(true);
      control<Slider>(slider).setNumber(setting > kMaxAddSamples ? kMaxAddSamples : setting);
      control<Label>(label).setText(withUnit(control<Slider>(slider).number(), " samples"));
    } else {
      control<CheckBox>(box).setValue(false);
      control<Slider>(slider).setNumber(0);
      control<Label>(label).setText("0 samples");
      control<Slider>(slider).setEnabledState(false);
    }
  };
  fillUp(app.intAddSamplesBeforeLoopStart, "chkAddSamplesBeforeLoopStart", "sldAddBeforeStart",
         "lblTxtBeforeLoopStart");
  fillUp(app.intAddSamplesAfterLoopEnd, "chkAddSamplesAfterLoopEnd", "sldAddAfterEnd", "lblTxtAfterLoopEnd");

  // 5. Minimum looped play time, raised to its floor.
  auto& buffer = control<Slider>("sldLoopedBufferTime");
  // A setting at or below the floor is replaced in App() right here, so this correction stays in
  // memory even after Cancel. One above the maximum is limited in the slider only and changes in
  // App() when OK is pressed.
  if (app.intMindestSekundenBeiPlay > kMinPlaySeconds) {
    buffer.setNumber(app.intMindestSekundenBeiPlay > kMaxPlaySeconds ? kMaxPlaySeconds : app.intMindestSekundenBeiPlay);
  } else {
    app.intMindestSekundenBeiPlay = kMinPlaySeconds;
    buffer.setNumber(kMinPlaySeconds);
  }
  control<Label>("lblTxtLoopedBufferTime").setText(withUnit(buffer.number(), " seconds"));

  // 6. Play-loop-only length; one beyond the slider shows the whole loop
  // and keeps the setting until OK.
  auto& playTime = control<Slider>("sldLoopedPlayTime");
  auto& playLabel = control<Label>("lblTxtLoopedPlayTime");
  const int64_t loopOnly = app.intLengthLoopPlay;
  // With the slider's range of 0 to 10, a setting of 7 shows "7 seconds", while 25 shows 0 and
  // "play complete". OK would then store that 0 in place of the 25.
  if (loopOnly == 0 || loopOnly > playTime.maximum() || loopOnly < playTime.minimum()) {
    playTime.setNumber(0);
    playLabel.setText("play complete");
  } else {
    playTime.setNumber(loopOnly);
    const long long v = playTime.number();
    playLabel.setText(v == 0 ? std::string("play complete") : withUnit(v, " seconds"));
  }

  // 7. Options of the writer and the main window.
  control<CheckBox>("chkAlwaysWriteInst").setValue(app.bolAlwaysWriteINSTInfo);
  control<CheckBox>("chkWriteSMPLINSTBeforeDATA").setValue(app.boolSchreibeSMPLBeforeDATA);
  control<CheckBox>("chkReduceChunks").setValue(app.bolReduceChunks);
  control<CheckBox>("chkDisableAutoSearchButton").setValue(app.bolDisableAutoSearchButton);
}

// Copies every option into App() first, since WriteSettings() takes no arguments and has to find
// the new values there. close() stays last because it leads to the deletion of the dialog whose
// controls are read above.
void wndwPrefs::btnOK_Action() {
  tevral::AppSettings& app = tevral::App();

  const int row = control<PopupMenu>("popMenuC360OrC460").ListIndex();
  // Row 0 is "C4 = 60" and row 1 is "C3 = 60". The note list is refilled only when the convention
  // really changes; any other index, such as no selection, leaves both the setting and the list
  // alone.
  if ((row == 0 && !app.boolC4isSixty) || (row == 1 && app.boolC4isSixty)) {
    app.boolC4isSixty = row == 0;
    RootkeyNameConv::FillNoteListAtStart(app.boolC4isSixty);
  }

  // The check box has no setting of its own: off is stored as 0. A ticked box with its slider at 0
  // therefore also stores 0 and comes back unticked the next time the dialog opens.
  app.intAddSamplesBeforeLoopStart = control<CheckBox>("chkAddSamplesBeforeLoopStart").value()
                                         ? control<Slider>("sldAddBeforeStart").number()
                                         : 0;
  app.intAddSamplesAfterLoopEnd =
      control<CheckBox>("chkAddSamplesAfterLoopEnd").value() ? control<Slider>("sldAddAfterEnd").number() : 0;
  app.bolDisableAutoSearchButton = control<CheckBox>("chkDisableAutoSearchButton").value();
  app.bolAlwaysWriteINSTInfo = control<CheckBox>("chkAlwaysWriteInst").value();
  app.boolSchreibeSMPLBeforeDATA = control<CheckBox>("chkWriteSMPLINSTBeforeDATA").value();
  app.bolReduceChunks = control<CheckBox>("chkReduceChunks").value();
  const int64_t buffer = control<Slider>("sldLoopedBufferTime").number();
  // Applies the same floor as Event_Open, so the stored time cannot fall below kMinPlaySeconds
  // whatever the slider reports.
  app.intMindestSekundenBeiPlay = buffer > kMinPlaySeconds ? buffer : kMinPlaySeconds;
  // 0 stands for playing the complete loop, matching the label text for that position.
  app.intLengthLoopPlay = control<Slider>("sldLoopedPlayTime").number();

  WriteSettings();

  // The button belongs to the main window, so it is looked up by its window-qualified name, and a
  // null result skips the update. It is shown exactly when the disable option is off, which makes
  // the choice visible at once.
  if (Control* button = resolveControl("Window1.btnCTRLSHIFT")) button->setShown(!app.bolDisableAutoSearchButton);
  close();
}

// Nothing is copied back: the user's edits live only in the controls and vanish with the dialog.
void wndwPrefs::btnOK1_Action() { close(); }

// Unticking also resets the count, so ticking the box again starts from 0 and not from the earlier
// number. The label is not written here; that is the job of sldAddAfterEnd_ValueChanged.
void wndwPrefs::chkAddSamplesAfterLoopEnd_Action() {
  if (control<CheckBox>("chkAddSamplesAfterLoopEnd").value()) {
    control<Slider>("sldAddAfterEnd").setEnabledState(true);
  } else {
    control<Slider>("sldAddAfterEnd").setEnabledState(false);
    control<Slider>("sldAddAfterEnd").setNumber(0);
  }
}

// Follows the same rule for the count before the loop start: ticking only unlocks the slider, and
// unticking sets it back to 0 and locks it.
void wndwPrefs::chkAddSamplesBeforeLoopStart_Action() {
  if (control<CheckBox>("chkAddSamplesBeforeLoopStart").value()) {
    control<Slider>("sldAddBeforeStart").setEnabledState(true);
  } else {
    control<Slider>("sldAddBeforeStart").setNumber(0);
    control<Slider>("sldAddBeforeStart").setEnabledState(false);
  }
}

// Takes the number from the slider itself, so the label shows what OK would store while the box is
// ticked.
void wndwPrefs::sldAddBeforeStart_ValueChanged() {
  control<Label>("lblTxtBeforeLoopStart").setText(withUnit(control<Slider>("sldAddBeforeStart").number(), " samples"));
}

void wndwPrefs::sldAddAfterEnd_ValueChanged() {
  control<Label>("lblTxtAfterLoopEnd").setText(withUnit(control<Slider>("sldAddAfterEnd").number(), " samples"));
}

// The label repeats the slider's number as it is, so 150 reads "150 seconds".
void wndwPrefs::sldLoopedBufferTime_ValueChanged() {
  control<Label>("lblTxtLoopedBufferTime")
      .setText(withUnit(control<Slider>("sldLoopedBufferTime").number(), " seconds"));
}

void wndwPrefs::sldLoopedPlayTime_ValueChanged() {
  // 0 is a choice of its own and not a length, so it gets words in place of "0 seconds", just as
  // in Event_Open.
  const long long v = control<Slider>("sldLoopedPlayTime").number();
  control<Label>("lblTxtLoopedPlayTime").setText(v == 0 ? std::string("play complete") : withUnit(v, " seconds"));
}

// Blocks until the dialog is closed. Because of WA_DeleteOnClose, exec() deletes the dialog before
// it returns, so w must not be used after that call.
void ShowPreferences(QWidget* parent) {
  wndwPrefs& w = wndwPrefs::Get(parent);
  w.exec();
}

}  // namespace tevral::gui
