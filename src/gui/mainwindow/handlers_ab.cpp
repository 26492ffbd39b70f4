// Handlers of the main window's controls: page panel, About page, zoom and loop-edit groups, help page and the first half of the tools.
#include <QDesktopServices>
#include <QPainter>
#include <QUrl>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "core/document/sample_loop.h"
#include "core/document/val.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/snap.h"
#include "core/dsp/tools_processing.h"
#include "core/dsp/watermark_doc.h"
#include "gui/app/app.h"
#include "gui/mainwindow/web_address.h"
#include "gui/mainwindow/window1.h"
#include "gui/views/seam_zoom.h"
#include "gui/views/loop_fields.h"
#include "gui/views/seam_zoom.h"

namespace tevral::gui {

namespace {

// The crossfade shape toggles, in the order their looks are refreshed, with
// the curve each one selects.
struct ShapeButton {
  std::string_view name;
  int64_t curve;
};
// The curve number is not the position: btnXFLinearx2 comes second and selects 3. The Action
// handlers pass the same name and number to shapeClicked again, so a change here has to be made
// there as well.
constexpr std::array<ShapeButton, 5> kShapeButtons = {{
    {"btnXFLinear", 1},
    {"btnXFLinearx2", 3},
    {"btnXFLogTWE", 2},
    {"btnLogAddFade", 4},
    {"btnXFadeCombi", 5},
}};

// An empty memory block counts as no audio; the jump canvases and marker buttons then do nothing.
bool audioLoaded() { return wavedit::blockSize(wavedit::S().dataalsmemoryblock) >= 1; }

// Steps after a loop or cut field took a typed value into the loop model.
void afterFieldCommit(Window1& w, bool loopField) {
  // The model already holds the new value when this runs, so smplwertchange works on it. Moving
  // the focus to the window takes it out of the text field, so that the following keys go to the
  // window.
  W1().somethingchanged = true;
  w.smplwertchange();
  w.setFocus();
  if (loopField) tevral::ifnoetigactivateloop();
}

// One click of a loop marker move button.
enum class Step { Plain, ZeroCrossing };
void moveLoopMarker(Window1& w, bool endRow, bool left, Step step) {
  if (!audioLoaded()) return;
  sampleLoop& loop = W1().smplloop;
  // With the length locked the end buttons move nothing: somethingchanged stays as it was and
  // smplwertchange is not called.
  if (endRow && loop.locklength) {
    tevral::ifnoetigactivateloop();
    return;
  }
  W1().somethingchanged = true;
  // Four steps apply only to the zero-crossing buttons. A plain button with snaptonull on searches
  // zero crossings too, but just once.
  const bool x4 = step == Step::ZeroCrossing && w.value(endRow ? "btnEnd0x4" : "btnStart0x4");
  const int repeats = x4 ? 4 : 1;
  for (int i = 0; i < repeats; ++i) {
    // The marker is read again in each round, so the next search starts where the last one really
    // ended, even if the setter changed the target.
    const int64_t p = endRow ? loop.loopend() : loop.loopstart();
    int64_t target;
    // Zero crossings win over levels when both options are on. That search starts at p - 1 or p +
    // 1, because from p itself a marker already on a crossing could find its own place again. With
    // neither option a plain click takes a marker from 1000 to 999 or 1001; no range check is made
    // here.
    if (step == Step::ZeroCrossing || loop.snaptonull)
      target = left ? wavedit::einenullstellelinks(p - 1) : wavedit::einenullstellenachrechts(p + 1);
    else if (loop.leveleinrasten)
      target = left ? wavedit::naechstelevelmatchlinks(p) : wavedit::naechstelevelmatchrechts(p);
    else
      target = left ? p - 1 : p + 1;
    if (endRow) loop.loopend(target);
    else loop.loopstart(target);
  }
  // Called once after the last round, so four steps cause one refresh.
  w.smplwertchange();
  tevral::ifnoetigactivateloop();
}

// One click of a crossfade shape toggle; exactly one of the five stays pressed.
void shapeClicked(Window1& w, std::string_view self, int64_t curve) {
  auto& st = wavedit::S();
  auto& me = w.control<BevelButton>(self);
  // The button has already flipped when its Action arrives, so value() is the new state: true
  // means it was just pressed.
  if (me.value()) {
    for (const auto& b : kShapeButtons)
      if (b.name != self) w.control<BevelButton>(b.name).setValue(false);
    W1().somethingchanged = true;
    st.xalooptype = curve;
  } else {
    // The button was released. If no other shape is pressed it is pushed in again, so a click on
    // the selected shape leaves it selected; if another one is pressed, xalooptype is left alone.
    bool another = false;
    for (const auto& b : kShapeButtons)
      if (b.name != self) another = another || w.control<BevelButton>(b.name).value();
    if (!another) {
      me.setValue(true);
      st.xalooptype = curve;
    }
  }
  // All five looks are refreshed, since one click can change both the pressed button and the one
  // released by it.
  for (const auto& b : kShapeButtons) w.ZeigeButtonRichtig(w.control<BevelButton>(b.name));
  W1().somethingchanged = true;
  tevral::ifnoetigstopplay();
  tevral::ifnoetigactivateloop();
}

// Page 0 is the page to which both the About page (3) and the help page (2) return.
void showPage(Window1& w, int page) { w.control<PagePanel>("PagePanel1").setNumber(page); }

}  // namespace

// ---- key commands and pages ----------------------------------------------------

void Window1::sendKeyCommand(const std::string& command) {
  if (keyCommandProbe) keyCommandProbe(command);
  ProcessKeyCommand(command);
}

void Window1::ToggleAboutPage() {
  auto& panel = control<PagePanel>("PagePanel1");
  // From any page but 3 this goes to 3, so the help page is replaced directly; leaving goes to 0
  // and not back to the page before.
  if (panel.number() == 3) {
    panel.setNumber(0);
    return;
  }
  panel.setNumber(3);
  const App* app = App::instance();
  const std::string name = app ? app->strAppNameAndVersion.toStdString() : appNameAndVersion();
  control<Label>("StaticText9").setText(name);
}

void Window1::ToggleHelpPage() {
  auto& panel = control<PagePanel>("PagePanel1");
  panel.setNumber(panel.number() == 2 ? 0 : 2);
}

// ---- About page ------------------------------------------------------------------

bool Window1::StaticText12_MouseDown(int, int) {
  const std::string address(kWebAddress);
  // A callback in openUrl takes the place of the desktop's browser, which is otherwise asked
  // through Qt.
  if (openUrl) openUrl(address);
  else QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
  return false;
}

void Window1::StaticText12_MouseMove(int, int) {
  auto& label = control<Label>("StaticText12");
  // Mouse moves come in quick succession, so the cursor is set only when it differs.
  if (label.cursor().shape() != Qt::PointingHandCursor) label.setMouseCursor(Qt::PointingHandCursor);
}

void Window1::StaticText12_MouseExit() {
  auto& label = control<Label>("StaticText12");
  if (label.cursor().shape() != Qt::ArrowCursor) label.setMouseCursor(Qt::ArrowCursor);
}

void Window1::BevelButton19_Action() { showPage(*this, 0); }

// ---- loop zoom view and its sliders ------------------------------------------------

void Window1::disp_LoopInZoom_Paint(QPainter& g) {
  const QPaintDevice* dev = g.device();
  views::PaintLoopInZoom(g, dev ? dev->width() : 0, dev ? dev->height() : 0, offScreendisp_toEnd, offScreendisp_fromStart);
}

void Window1::Slider1_ValueChanged() {
  const auto& s = control<Slider>("Slider1");
  // The slider works in reverse: with a maximum of 100, position 100 gives 1 and position 0 gives
  // 101. The + 1 keeps the length from reaching 0.
  loopzoomwidthsamplelength = int64_t(s.maximum()) - s.QSlider::value() + 1;
  views::drawlooppointszoom(W1().smplloop);
  control<Canvas>("disp_LoopInZoom").update();
}

void Window1::Slider2_ValueChanged() {
  const auto& s = control<Slider>("Slider2");
  // Each step down from the maximum doubles the factor: at the maximum it is 1, three steps below
  // it is 2 to the power of 3 = 8. It thus does not fall below 1.
  loopzoomheightfakt = TruncToInt64(std::pow(2.0, double(s.maximum() - s.QSlider::value())));
  views::drawlooppointszoom(W1().smplloop);
  control<Canvas>("disp_LoopInZoom").update();
}

void Window1::Slider2_Open() { control<Slider>("Slider2").setOrientation(Qt::Vertical); }

// ---- loop fields ----------------------------------------------------------------------

namespace {
// The position and value fields take digits, and these characters besides;
// their key filters and every paste into them keep to the same.
constexpr std::pair<std::string_view, std::u16string_view> kNumberFields[] = {
    {"edtSmplStart", u""},  {"edtSmplEnd", u""},    {"edtSmplLength", u""},     {"edtSmplXfade", u",.%"},
    {"gainfieldtxt", u"-,."}, {"edtCutPostion", u""}, {"edtCutFadePostion", u""}, {"edtRootKey", u""},
};
}  // namespace

void Window1::afterControlsAB() {
  // Has to run after the fields are built and before the first key reaches filterFieldKey, which
  // asks takesTyped for the permitted characters.
  for (const auto& [field, extras] : kNumberFields) control<TextField>(field).setDigitsAnd(extras);
}

// Answers false to let the field handle the key and true to keep it away from the field. The order
// of tests matters: editing keys and permitted characters go first, then the commit keys, and
// whatever is left runs as a key command of the window, so a letter typed in a number field is
// offered as a command instead of appearing.
bool Window1::filterFieldKey(const KeyPress& key, std::string_view field, const std::function<void()>& commit) {
  // A modifier pressed alone has no character: it belongs to the next key,
  // which may well be one the field takes ("%" is Shift+5).
  if (key.key.isEmpty()) return false;
  const char16_t c = key.key.at(0).unicode();
  // Backspace (8) and delete (127), like 28 and 29, carry a character code but must reach the
  // field, or the text could not be edited.
  if (c == 8 || c == 28 || c == 29 || c == 127) return false;
  if (control<TextField>(field).takesTyped(QChar(c))) return false;
  // Carriage return, 3 and line feed commit. With an empty commit function these keys fall through
  // to the key commands.
  if (commit && (c == 13 || c == 3 || c == 10)) {
    // Held down, the key commits once: a commit may change the samples.
    if (!key.autoRepeat) commit();
    return true;
  }
  keycommands(key);
  return true;
}

bool Window1::edtSmplStart_KeyDown(const KeyPress& key) {
  return filterFieldKey(key, "edtSmplStart", [this] {
    W1().smplloop.loopstart(ValInt(text("edtSmplStart")));
    afterFieldCommit(*this, true);
  });
}

bool Window1::edtSmplEnd_KeyDown(const KeyPress& key) {
  return filterFieldKey(key, "edtSmplEnd", [this] {
    // The field shows the last frame inside the loop; the model keeps the one after it.
    const int64_t v = ValInt(text("edtSmplEnd"));
    // A typed 999 becomes 1000. Zero and negative numbers pass unchanged, and INT64_MAX is left
    // out because adding 1 would overflow.
    W1().smplloop.loopend(v > 0 && v < INT64_MAX ? v + 1 : v);
    afterFieldCommit(*this, true);
  });
}

bool Window1::edtSmplLength_KeyDown(const KeyPress& key) {
  return filterFieldKey(key, "edtSmplLength", [this] {
    W1().smplloop.looplength(ValInt(text("edtSmplLength")));
    afterFieldCommit(*this, true);
  });
}

bool Window1::edtSmplXfade_KeyDown(const KeyPress& key) {
  return filterFieldKey(key, "edtSmplXfade", [this] {
    QString t = QString::fromStdString(text("edtSmplXfade"));
    t.remove(QLatin1Char('%'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // With a loop length of 8000, "12,5%" is reduced to 12.5 and gives a fade length of 1000.
    // Percent sign and comma are dealt with first, so that Val is handed a plain number with a
    // decimal point.
    const double percent = Val(Trim(t.toStdString()));
    sampleLoop& loop = W1().smplloop;
    loop.fadelength(TruncToInt64(double(loop.looplength()) * (percent / 100.0)));
    afterFieldCommit(*this, true);
  });
}

// ---- jump canvases ----------------------------------------------------------------

bool Window1::Canvas3_MouseDown(int, int) {
  if (audioLoaded()) sendKeyCommand("CTRL2");
  return false;
}
bool Window1::Canvas5_MouseDown(int, int) {
  if (audioLoaded()) sendKeyCommand("CTRL3");
  return false;
}
bool Window1::Canvas7_MouseDown(int, int) {
  if (audioLoaded()) sendKeyCommand("CTRL6");
  return false;
}
bool Window1::Canvas8_MouseDown(int, int) {
  if (audioLoaded()) sendKeyCommand("CTRL6");
  return false;
}
bool Window1::Canvas9_MouseDown(int, int) {
  if (audioLoaded()) sendKeyCommand("CTRL5");
  return false;
}
bool Window1::Canvas14_MouseDown(int, int) {
  if (audioLoaded()) sendKeyCommand("CTRL6");
  return false;
}

// ---- snap and lock toggles -----------------------------------------------------------

void Window1::smplLockLength_Action() {
  auto& b = control<BevelButton>("smplLockLength");
  ZeigeButtonRichtig(b);
  // The model is updated before AktiviereDeaktiviereSampleEnd runs, and moveLoopMarker reads this
  // flag on each click of an end button.
  W1().smplloop.locklength = b.value();
  AktiviereDeaktiviereSampleEnd();
}

bool Window1::BevelButton3_MouseUp(int, int) { return false; }

void Window1::BevelButton3_Action() {
  ZeigeButtonRichtig(control<BevelButton>("BevelButton3"));
  // Going through sendKeyCommand puts the button on the path of the key commands, so the work
  // itself is not repeated here.
  sendKeyCommand("Z");
}

void Window1::BevelButton11_Action() {
  ZeigeButtonRichtig(control<BevelButton>("BevelButton11"));
  sendKeyCommand("D");
}

// ---- crossfade shapes ----------------------------------------------------------------

void Window1::btnXFLinear_Action() { shapeClicked(*this, "btnXFLinear", 1); }
void Window1::btnXFLogTWE_Action() { shapeClicked(*this, "btnXFLogTWE", 2); }
void Window1::btnXFLinearx2_Action() { shapeClicked(*this, "btnXFLinearx2", 3); }
void Window1::btnLogAddFade_Action() { shapeClicked(*this, "btnLogAddFade", 4); }
void Window1::btnXFadeCombi_Action() { shapeClicked(*this, "btnXFadeCombi", 5); }

// ---- loop marker move rows -------------------------------------------------------------

void Window1::btnStart0x4_Action() { ZeigeButtonRichtig(control<BevelButton>("btnStart0x4")); }
// The x4 toggles only change their look; moveLoopMarker reads their state at the next
// zero-crossing click.
void Window1::btnEnd0x4_Action() { ZeigeButtonRichtig(control<BevelButton>("btnEnd0x4")); }

// The first flag picks the end marker, the second the direction left: false, true moves the start
// marker left.
void Window1::btn_loopstartminusneu_Action() { moveLoopMarker(*this, false, true, Step::Plain); }
void Window1::btn_loopstartplusneu_Action() { moveLoopMarker(*this, false, false, Step::Plain); }
void Window1::btn_loopstartminusnullneu_Action() { moveLoopMarker(*this, false, true, Step::ZeroCrossing); }
void Window1::btn_loopstartplusnullneu_Action() { moveLoopMarker(*this, false, false, Step::ZeroCrossing); }
void Window1::btn_loopendminusneu_Action() { moveLoopMarker(*this, true, true, Step::Plain); }
void Window1::btn_loopendplusneu_Action() { moveLoopMarker(*this, true, false, Step::Plain); }
void Window1::btn_loopendminusnullneu_Action() { moveLoopMarker(*this, true, true, Step::ZeroCrossing); }
void Window1::btn_loopendplusnullneu_Action() { moveLoopMarker(*this, true, false, Step::ZeroCrossing); }

// ---- help page ---------------------------------------------------------------------

void Window1::BevelButton16_Action() { showPage(*this, 0); }

// ---- tools: gain, DC, invert, swap, watermark ------------------------------------------

void Window1::gainchangebutton_Action() { gainchgroutine(); }

bool Window1::gainfieldtxt_KeyDown(const KeyPress& key) {
  return filterFieldKey(key, "gainfieldtxt", [this] { gainchgroutine(); });
}

void Window1::tlsminus3dBBtn_Action() { sendKeyCommand("-"); }
void Window1::tlspls3dBBtn_Action() { sendKeyCommand("+"); }
void Window1::dcoffsetbtn_Action() { sendKeyCommand("O"); }
void Window1::realdcoffsetbtn_Action() { wavedit::realdcoffset(); }
void Window1::invertaudiobtn_Action() { wavedit::invertaudio(); }

void Window1::BevelButton17_Action() {
  // Exactly two channels are required; any other count only brings up the message.
  if (wavedit::S().Channels == 2) {
    wavedit::swapchannels();
    return;
  }
  ask(Question::message(wavedit::kStereoNeededText));
}

void Window1::BevelButton20_Action() { wavedit::WriteCommentToAudioFile(text("txtWatermarkText")); }
void Window1::BevelButton21_Action() { wavedit::CheckForCommentInAudiofile(text("txtWatermarkText")); }

// ---- registration ----------------------------------------------------------------------

void Window1::registerHandlersAB() {
  // These three makers turn member functions into handlers of one signature. The returned lambdas
  // hold this and m by value, so they outlive the local makers, but the window has to outlive
  // them. A void action answers false, while mouse and key handlers pass on their own answer,
  // which for filterFieldKey decides whether the field gets the key.
  auto action = [this](void (Window1::*m)()) {
    return [this, m](const EventArgs&) {
      (this->*m)();
      return false;
    };
  };
  auto mouse = [this](bool (Window1::*m)(int, int)) {
    return [this, m](const EventArgs& a) { return (this->*m)(a.x, a.y); };
  };
  auto key = [this](bool (Window1::*m)(const KeyPress&)) {
    return [this, m](const EventArgs& a) { return (this->*m)(a.key); };
  };
  auto nothing = [](const EventArgs&) { return false; };
  auto& h = handlers_;

  // The key is the control's name, an underscore and the event, so it has to match a name and an
  // event in the control tables; a slip in the string is not noticed by the compiler.
  h.on("StaticText12_MouseDown", mouse(&Window1::StaticText12_MouseDown));
  h.on("StaticText12_MouseMove", [this](const EventArgs& a) {
    StaticText12_MouseMove(a.x, a.y);
    return false;
  });
  h.on("StaticText12_MouseExit", action(&Window1::StaticText12_MouseExit));
  h.on("BevelButton19_Action", action(&Window1::BevelButton19_Action));
  h.on("disp_LoopInZoom_Paint", [this](const EventArgs& a) {
    // Without a painter there is nothing to draw on, and the dereference would be invalid.
    if (a.painter) disp_LoopInZoom_Paint(*a.painter);
    return false;
  });
  h.on("Slider1_ValueChanged", action(&Window1::Slider1_ValueChanged));
  h.on("Slider2_Open", action(&Window1::Slider2_Open));
  h.on("Slider2_ValueChanged", action(&Window1::Slider2_ValueChanged));
  // Leaving the loop start field or editing it applies nothing: only a
  // commit key does.
  h.on("edtSmplStart_LostFocus", nothing);
  h.on("edtSmplStart_TextChange", nothing);
  h.on("edtSmplStart_KeyDown", key(&Window1::edtSmplStart_KeyDown));
  h.on("Canvas3_MouseDown", mouse(&Window1::Canvas3_MouseDown));
  h.on("edtSmplEnd_KeyDown", key(&Window1::edtSmplEnd_KeyDown));
  h.on("Canvas5_MouseDown", mouse(&Window1::Canvas5_MouseDown));
  h.on("Canvas7_MouseDown", mouse(&Window1::Canvas7_MouseDown));
  h.on("Canvas8_MouseDown", mouse(&Window1::Canvas8_MouseDown));
  h.on("edtSmplLength_KeyDown", key(&Window1::edtSmplLength_KeyDown));
  h.on("smplLockLength_Action", action(&Window1::smplLockLength_Action));
  h.on("BevelButton3_MouseUp", mouse(&Window1::BevelButton3_MouseUp));
  h.on("BevelButton3_Action", action(&Window1::BevelButton3_Action));
  h.on("edtSmplXfade_KeyDown", key(&Window1::edtSmplXfade_KeyDown));
  h.on("Canvas9_MouseDown", mouse(&Window1::Canvas9_MouseDown));
  h.on("btnXFLogTWE_Action", action(&Window1::btnXFLogTWE_Action));
  h.on("btnXFLinear_Action", action(&Window1::btnXFLinear_Action));
  h.on("btnXFLinearx2_Action", action(&Window1::btnXFLinearx2_Action));

  h.on("btnStart0x4_Action", action(&Window1::btnStart0x4_Action));
  h.on("btnEnd0x4_Action", action(&Window1::btnEnd0x4_Action));
  h.on("BevelButton11_Action", action(&Window1::BevelButton11_Action));
  h.on("btnLogAddFade_Action", action(&Window1::btnLogAddFade_Action));
  h.on("Canvas14_MouseDown", mouse(&Window1::Canvas14_MouseDown));
  h.on("btnXFadeCombi_Action", action(&Window1::btnXFadeCombi_Action));
  h.on("btn_loopstartminusnullneu_Action", action(&Window1::btn_loopstartminusnullneu_Action));
  h.on("btn_loopstartplusneu_Action", action(&Window1::btn_loopstartplusneu_Action));
  h.on("btn_loopstartminusneu_Action", action(&Window1::btn_loopstartminusneu_Action));
  h.on("btn_loopstartplusnullneu_Action", action(&Window1::btn_loopstartplusnullneu_Action));
  h.on("btn_loopendminusneu_Action", action(&Window1::btn_loopendminusneu_Action));
  h.on("btn_loopendminusnullneu_Action", action(&Window1::btn_loopendminusnullneu_Action));
  h.on("btn_loopendplusneu_Action", action(&Window1::btn_loopendplusneu_Action));
  h.on("btn_loopendplusnullneu_Action", action(&Window1::btn_loopendplusnullneu_Action));
  h.on("BevelButton16_Action", action(&Window1::BevelButton16_Action));
  h.on("gainchangebutton_Action", action(&Window1::gainchangebutton_Action));
  h.on("gainfieldtxt_KeyDown", key(&Window1::gainfieldtxt_KeyDown));
  h.on("dcoffsetbtn_Action", action(&Window1::dcoffsetbtn_Action));
  h.on("invertaudiobtn_Action", action(&Window1::invertaudiobtn_Action));
  h.on("BevelButton17_Action", action(&Window1::BevelButton17_Action));
  h.on("tlsminus3dBBtn_Action", action(&Window1::tlsminus3dBBtn_Action));
  h.on("tlspls3dBBtn_Action", action(&Window1::tlspls3dBBtn_Action));
  h.on("realdcoffsetbtn_Action", action(&Window1::realdcoffsetbtn_Action));
  h.on("BevelButton20_Action", action(&Window1::BevelButton20_Action));
  h.on("BevelButton21_Action", action(&Window1::BevelButton21_Action));
}

}  // namespace tevral::gui
