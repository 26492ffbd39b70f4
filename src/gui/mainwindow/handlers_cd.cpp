// Handlers of the main window's controls: waveform view, rest of the tools, cut / fade-in and helper groups, transport, root key, buffers B and C.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <optional>
#include <string>

#include "core/app/settings.h"
#include "core/document/sample_loop.h"
#include "core/document/val.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/playback/play_modes.h"
#include "gui/app/settings_io.h"
#include "gui/mainwindow/scroll_scale.h"
#include "gui/mainwindow/web_address.h"
#include "gui/mainwindow/window1.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"

namespace tevral::gui {

namespace {

// Events reach these handlers through the table that registerHandlersCD fills. Many of them only
// send a key command; the others change shared state: the sample loop and flags behind W1(), the
// wave data in wavedit::S(), and the settings in App(). On the waveform, a press picks the loop's
// active mouse parameter, a drag moves it, and the release lets it go and may send a command.
// Changes to the loop are marked in somethingchanged; Timer2_Action later picks up that flag,
// recomputes the fades and redraws. The timer and the drag handlers share the cancel flag
// xfadeabbrechen, so a drag can stop a running computation.
const QColor kViewGround(0xE0, 0xDF, 0xE3);
// Property on the scroll bar that keeps the 64-bit frame maximum, because the widget's own range
// is a plain int and may hold scaled units.
constexpr const char* kFrameMaximum = "frameMaximum";
constexpr std::string_view kSeparatorLine = "===========================================";

// A block size of 1 or more counts as data. The zoom buttons, the timer and the mouse release
// check this before they act.
bool hasSampleData() { return wavedit::blockSize(wavedit::S().dataalsmemoryblock) >= 1; }

}  // namespace

// ---- scroll bar in frames --------------------------------------------------------

namespace {
// Rebuilds the scale from the stored frame maximum, so reads and writes convert the same way as
// setScrollBar1Range did. Until a range has been set the property is invalid, and the bar's own
// maximum is taken as the frame count.
ScrollScale scaleOf(const QScrollBar& sb) {
  const QVariant m = sb.property(kFrameMaximum);
  return scrollScaleFor(m.isValid() ? m.toLongLong() : sb.maximum());
}
}  // namespace

void Window1::setScrollBar1Range(int64_t maximum, int64_t lineStep, int64_t pageStep) {
  auto* sb = dynamic_cast<ScrollBar*>(find("ScrollBar1"));
  if (!sb) return;
  const ScrollScale s = scrollScaleFor(maximum);
  // The frame maximum is stored before the widget's range changes. If setMaximum lowers the value
  // and that raises a value change, code reading ScrollBar1Value then already converts with the
  // new scale.
  sb->setProperty(kFrameMaximum, qlonglong(s.maximum));
  sb->setMaximum(s.units);  // lowers the value with it where needed
  // Qt moves the bar in its own units, so both steps are converted from frames with the same scale
  // as the range.
  sb->setSingleStep(stepUnits(s, lineStep));
  sb->setPageStep(stepUnits(s, pageStep));
}

// The answer is in frames, not widget units, and is 0 when the bar does not exist.
int64_t Window1::ScrollBar1Maximum() const {
  const auto* sb = dynamic_cast<ScrollBar*>(find("ScrollBar1"));
  return sb ? scaleOf(*sb).maximum : 0;
}

// The qualified call reads the raw position in widget units, which is then converted back to
// frames. A missing bar reads as 0.
int64_t Window1::ScrollBar1Value() const {
  const auto* sb = dynamic_cast<ScrollBar*>(find("ScrollBar1"));
  return sb ? unitsToFrame(scaleOf(*sb), sb->QScrollBar::value()) : 0;
}

// Takes a frame and converts it to widget units with the stored scale, so the range has to be set
// before the value.
void Window1::setScrollBar1Value(int64_t frame) {
  auto* sb = dynamic_cast<ScrollBar*>(find("ScrollBar1"));
  if (sb) sb->QScrollBar::setValue(frameToUnits(scaleOf(*sb), frame));
}

// ---- commands -----------------------------------------------------------------------

// ---- watermark, normalize, help printing ---------------------------------------------

bool Window1::txtWatermarkText_KeyDown(const KeyPress&) { return false; }

void Window1::serialSave_Action() {
  // The setting is updated before WriteSettings runs, so the trimmed text is part of what gets
  // written.
  App().strGlobalWatermarkText = Trim(text("txtWatermarkText"));
  WriteSettings();
}

void Window1::normalizebutton_Action() { sendKeyCommand("N"); }

std::string_view Window1::publisherWebAddress() { return kWebAddress; }

// Puts name and version between two separator lines, then the help text, then the web address
// between two more. If the help field is missing its text is empty, and the lines around it still
// print.
std::string Window1::helpPrintText() const {
  const std::string sep(kSeparatorLine);
  const std::string e = "\n";
  const Control* help = find("EditField1");
  return sep + e + appNameAndVersion() + e + sep + e + e + e + (help ? help->text() : std::string()) + e + e + sep + e +
         std::string(publisherWebAddress()) + e + sep + e;
}

void Window1::printParagraphs(QPrinter& printer, const std::string& text) {
  QString all = QString::fromStdString(text);
  // The pair must go first. If single returns were replaced before it, "a\r\nb" would become
  // "a\n\nb" and gain an empty paragraph.
  all.replace("\r\n", "\n");
  all.replace('\r', '\n');
  const QStringList paragraphs = all.split('\n');

  QPainter g;
  // Painting on a printer can fail to start; nothing is drawn then.
  if (!g.begin(&printer)) return;
  QFont f = g.font();
  f.setPointSize(11);
  g.setFont(f);
  // Dots per inch, so a and b are one inch across and down. At 600 dpi the left margin is 600 dots
  // and the first baseline lies at 600.
  const int a = printer.logicalDpiX();
  const int b = printer.logicalDpiY();
  const int W = printer.width();
  const int H = printer.height();
  // One inch is kept free on both sides. The lower bound of 1 keeps the width positive on a page
  // narrower than the two margins.
  const int wrap = std::max(1, W - 2 * a);
  const int ascent = g.fontMetrics().ascent();
  // y is the baseline of a paragraph's first line, not its top edge; the drawing below therefore
  // starts one ascent higher.
  int y = b;
  for (const QString& p : paragraphs) {
    // Measured with the same width and wrap flag as the drawing, so both break lines alike. The
    // huge rectangle height keeps the page from limiting the measurement.
    const int h = g.fontMetrics().boundingRect(QRect(0, 0, wrap, 1 << 24), Qt::TextWordWrap, p).height();
    // A paragraph is never split: one that does not fit starts a new page.
    if (y + h > H - 2 * b) {
      printer.newPage();
      y = b;
    }
    g.drawText(QRect(a, y - ascent, wrap, h + ascent), Qt::TextWordWrap, p);
    // Paragraphs are set apart by an eighth of an inch, 75 dots at 600 dpi.
    y += h + b / 8;
  }
  g.end();
}

void Window1::bvlPrintHelpButton_Action() {
  QPrinter printer;
  bool go = false;
  // When helpPrintDialog is set it stands in for the system dialog. Either way the same printer
  // object is configured, and a refusal prints nothing.
  if (helpPrintDialog) {
    go = helpPrintDialog(printer);
  } else {
    QPrintDialog dialog(&printer, this);
    go = dialog.exec() == QDialog::Accepted;
  }
  if (!go) return;
  printParagraphs(printer, helpPrintText());
}

// ---- waveform view ------------------------------------------------------------------

bool Window1::Canvas1_MouseDown(int64_t x, int64_t y) {
  // Cleared at each press. Only a press that starts a new range in bolCTRLSHIFT mode sets it
  // again, and Canvas1_MouseUp reads it to choose the command.
  boolDasWarJetztDerNeueKnopf = false;
  auto& w = W1();
  sampleLoop& l = w.smplloop;
  const ViewGraphics& g = w.offscreenCanvas1;
  // Puts parameter 1 at the pressed point and then makes parameter 2 active, so the drag that
  // follows pulls the other end. One is taken off x and y because Canvas1_Paint draws the picture
  // at (1, 1), inside the border.
  auto newRange = [&] {
    l.SetActiveMouseParameter(1);
    l.MouseMoveParameter(g, x - 1, y - 1);
    l.SetActiveMouseParameter(2);
    smplwertchange();
  };
  // Shift is tested first, so it starts a new range whatever bolCTRLSHIFT says.
  if (heldModifiers().shift) {
    newRange();
    return true;
  }
  if (!App().bolCTRLSHIFT) {
    w.wasveraendert = true;
    l.MouseClickSetsParameter(g, x - 1, y - 1);
    return true;
  }
  l.MouseClickSetsParameter(g, x - 1, y - 1);
  // A click that grabbed parameter 2 or higher keeps it for dragging. With 0 or 1 the press goes
  // on to start a new range.
  if (l.GetActiveMouseParameter() > 1) {
    w.wasveraendert = true;
    return true;
  }
  boolDasWarJetztDerNeueKnopf = true;
  newRange();
  return true;
}

void Window1::Canvas1_MouseDrag(int64_t x, int64_t y) {
  // Repeated events for an unmoved mouse are dropped before they can cancel a computation or stop
  // the timer.
  if (x == oldx && y == oldy) return;
  auto& w = W1();
  // While the mouse drags, a running fade computation is told to stop and the timer is off, so no
  // new one starts from it. Canvas1_MouseUp undoes both.
  wavedit::S().xfadeabbrechen = true;
  setTimer2(TimerMode::Off);
  oldx = x;
  oldy = y;
  sampleLoop& l = w.smplloop;
  // The event carries coordinates only, so the button state is asked from Qt.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
    l.MouseMoveParameter(w.offscreenCanvas1, x - 1, y - 1);
    if (heldModifiers().shift || l.GetActiveMouseParameter() > 0) smplwertchange();
  } else if (l.GetActiveMouseParameter() > 0) {
    // A parameter is still active although the left button is up, so it is let go here rather than
    // following the mouse.
    l.DeactiveMouse();
    smplwertchange();
  }
}

void Window1::Canvas1_MouseUp(int64_t, int64_t) {
  auto& w = W1();
  // Takes back what the drag set: fades may run again and the timer ticks repeatedly.
  wavedit::S().xfadeabbrechen = false;
  setTimer2(TimerMode::Multiple);
  sampleLoop& l = w.smplloop;
  // Kept before DeactiveMouse lets the parameter go, because the choice of command below still
  // needs it.
  int64_t m = l.GetActiveMouseParameter();
  if (m >= 1) {
    l.DeactiveMouse();
    smplwertchange();
    w.somethingchanged = true;
  } else {
    m = 0;
  }
  if (hasSampleData() && l.looplength() >= 1) {
    // Ctrl wins and sends "S"; next comes bolCTRLSHIFT mode, then Alt with "E". In that mode a new
    // range ends with parameter 2 active, yet sends "S" because its flag is set. An existing
    // parameter 2 that was dragged sends "E", and a parameter 3 sends nothing.
    const KeyPress k = heldModifiers();
    std::string command;
    if (k.ctrl) command = "S";
    else if (App().bolCTRLSHIFT) command = (m == 1 || boolDasWarJetztDerNeueKnopf) ? "S" : m == 2 ? "E" : "";
    else if (k.alt) command = "E";
    // Reset before the command goes out, so code run by the command does not see the flag of the
    // finished press.
    boolDasWarJetztDerNeueKnopf = false;
    if (!command.empty()) sendKeyCommand(command);
  }
  boolDasWarJetztDerNeueKnopf = false;
}

void Window1::Canvas1_MouseExit() {
  auto& w = W1();
  sampleLoop& l = w.smplloop;
  // Leaving the view matters only while a parameter is active; otherwise loop and cursor stay as
  // they are.
  if (l.GetActiveMouseParameter() <= 0) return;
  // With the flag cleared and the parameter let go, a later release no longer counts as the end of
  // a new range.
  boolDasWarJetztDerNeueKnopf = false;
  if (Control* c = find("Canvas1"); c && c->widget()->cursor().shape() != Qt::ArrowCursor) c->widget()->setCursor(Qt::ArrowCursor);
  l.DeactiveMouse();
  w.somethingchanged = true;
  smplwertchange();
}

void Window1::Canvas1_MouseMove(int64_t x, int64_t y) {
  Control* c = find("Canvas1");
  if (!c) return;
  QWidget* view = c->widget();
  Qt::CursorShape want = Qt::ArrowCursor;
  // The hand appears only when x lies within the view and the loop reports something to grab
  // there; otherwise the arrow stays. The cursor is set only when its shape changes, not on every
  // move.
  if (x >= 0 && x <= view->width() && W1().smplloop.MouseMoveSetsCursor(W1().offscreenCanvas1, x - 1, y - 1))
    want = Qt::PointingHandCursor;
  if (view->cursor().shape() != want) view->setCursor(want);
}

void Window1::Canvas1_Paint(QPainter& g) {
  Control* c = find("Canvas1");
  if (!c) return;
  const int W = c->widget()->width();
  const int H = c->widget()->height();
  g.fillRect(0, 0, W, H, kViewGround);
  if (!offscreenCanvas1.isNull()) {
    // While a live resize runs, the old picture is stretched instead of re-rendered.
    if (Win1IsResizing) g.drawPixmap(QRect(1, 1, std::max(0, W - 2), std::max(0, H - 2)), offscreenCanvas1);
    else g.drawPixmap(1, 1, offscreenCanvas1);
  }
  // Grey top and left edges with white bottom and right ones make the view look sunken. They are
  // drawn last, over the ground colour and the picture.
  g.setPen(QColor(0x7F, 0x7F, 0x7F));
  g.drawLine(0, 0, 0, H);
  g.drawLine(0, 0, W, 0);
  g.setPen(QColor(0xFF, 0xFF, 0xFF));
  g.drawLine(0, H - 1, W, H - 1);
  g.drawLine(W - 1, 0, W - 1, H);
}

void Window1::ScrollBar1_ValueChanged() {
  // Redraws at once and also marks a change, so the next timer tick goes through the fades again.
  W1().somethingchanged = true;
  neuzeichnennachzoom();
}

// ---- channel toggles --------------------------------------------------------------

void Window1::btnrechts_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("btnrechts"));
  if (!b) return;
  auto& st = wavedit::S();
  // The right channel can be shown only with two or more channels; in a mono file the button
  // springs back. With stereo data, switching it off while btnlinks is off turns it on again, so
  // one channel stays visible.
  const bool stereo = st.Channels >= 2;
  if (b->value()) {
    st.displayRight = stereo;
    if (!stereo) b->setValue(false);
  } else if (value("btnlinks")) {
    st.displayRight = false;
  } else if (stereo) {
    st.displayRight = true;
    b->setValue(true);
  }
  ZeigeButtonRichtig(*b);
  neuzeichnennachzoom();
}

// Mirrors btnrechts_Action without a channel check. If btnrechts is off as well, the button is
// switched back on, so the view is not left without a channel.
void Window1::btnlinks_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("btnlinks"));
  if (!b) return;
  auto& st = wavedit::S();
  if (b->value()) {
    st.displayLeft = true;
  } else if (value("btnrechts")) {
    st.displayLeft = false;
  } else {
    st.displayLeft = true;
    b->setValue(true);
  }
  ZeigeButtonRichtig(*b);
  neuzeichnennachzoom();
}

void Window1::btnstereo_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("btnstereo"));
  if (!b) return;
  auto& st = wavedit::S();
  if (b->value()) {
    // A combined view needs two channels, so with fewer the button falls back to off and
    // displayStereo is not set.
    if (st.Channels >= 2) st.displayStereo = true;
    else b->setValue(false);
  } else {
    st.displayStereo = false;
  }
  ZeigeButtonRichtig(*b);
  // Pending events are handled before the redraw, so other handlers may run at this point.
  DoEvents(10);
  neuzeichnennachzoom();
}

// ---- preview timer and crossfade view ---------------------------------------------

void Window1::Timer2_Action() {
  auto& st = wavedit::S();
  auto& w = W1();
  if (!hasSampleData()) return;
  Control* wheel = find("btnAmRechnen");
  // With nothing to do, a tick only matches the wheel to whether a computation is running, and
  // then yields to pending events.
  if (!w.somethingchanged) {
    if (wheel) wheel->setShown(st.xfaderechnetgerade);
    // A tick delivered inside this yield does not yield again, so ticks
    // never pile up inside each other.
    if (timer2InYield) return;
    timer2InYield = true;
    DoEvents(2);
    timer2InYield = false;
    return;
  }
  // somethingchanged stays set on this path, and that is what lets a later tick begin again.
  if (st.xfaderechnetgerade) {
    // A computation further down the stack is out of date: stop it; a later
    // tick starts over with the settings then in force.
    st.xfadeabbrechen = true;
    return;
  }
  // Both flags are cleared before the work starts. A change or cancel that arrives during the
  // computation sets them again and is not lost.
  st.xfadeabbrechen = false;
  w.somethingchanged = false;
  if (wheel) wheel->setShown(true);
  const sampleLoop& l = w.smplloop;
  bool computed = false;
  // The fade-in also runs when the position is 0 but fadeinblock still holds data from before.
  if (l.cutfadeposition() > 0 || wavedit::blockSize(st.fadeinblock) >= 1) {
    wavedit::fadein_linearfade();
    computed = true;
  }
  if (l.fadelength() > 0) {
    // Each crossfade computation switches this box on again, so clearing it by hand lasts only
    // until the next one.
    setValue("chkTruncateAtEnd", true);
    wavedit::crossfade();
    computed = true;
  }
  // At most one of these cases redraws. The last covers a picture drawn with a crossfade whose
  // length has since become 0. Where the wheel is not hidden here, the next idle tick sets it
  // right.
  if (l.cutposition() == 0 && w.musscutposneuzeichnen) {
    w.musscutposneuzeichnen = false;
    neuzeichnennachzoom();
  } else if (computed) {
    neuzeichnennachzoom();
  } else if (gezeichnetmitxfade && l.fadelength() == 0) {
    neuzeichnennachzoom();
    if (wheel) wheel->setShown(false);
  }
  // A cancelled computation did not finish, so the change is marked again and a later tick repeats
  // it.
  if (st.xfadeabbrechen) w.somethingchanged = true;
}

void Window1::BevelButton6_Action() {
  if (auto* b = dynamic_cast<BevelButton*>(find("BevelButton6"))) ZeigeButtonRichtig(*b);
  sendKeyCommand("X");
}

// ---- cut and fade-in fields --------------------------------------------------------------

bool Window1::edtCutPostion_KeyDown(const KeyPress& key) {
  // filterFieldKey decides about each key; the lambda is the commit step, which stores the number,
  // marks the change and takes the focus out of the field.
  return filterFieldKey(key, "edtCutPostion", [this] {
    W1().smplloop.cutposition(ValInt(text("edtCutPostion")));
    W1().somethingchanged = true;
    smplwertchange();
    setFocus();
  });
}

// The field holds a length, while the loop stores a position. With the cut at 1000 and "250.7" in
// the field, the sum 1250.7 is cut to 1250.
bool Window1::edtCutFadePostion_KeyDown(const KeyPress& key) {
  return filterFieldKey(key, "edtCutFadePostion", [this] {
    sampleLoop& l = W1().smplloop;
    // A length from the cut; the fraction stays in the sum until it is cut.
    l.cutfadeposition(TruncToInt64(double(l.cutposition()) + Val(text("edtCutFadePostion"))));
    W1().somethingchanged = true;
    smplwertchange();
    setFocus();
  });
}

bool Window1::Canvas10_MouseDown(int64_t, int64_t) {
  // Sends the same command as btn_fastzoom_f_c_Action, as does Canvas11_MouseDown.
  if (hasSampleData()) sendKeyCommand("CTRL7");
  return false;
}

bool Window1::Canvas11_MouseDown(int64_t, int64_t) {
  if (hasSampleData()) sendKeyCommand("CTRL7");
  return false;
}

// ---- cut group toggles ----------------------------------------------------------------

bool Window1::BevelButton1_MouseUp(int64_t, int64_t) { return false; }

void Window1::BevelButton1_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("BevelButton1"));
  if (!b) return;
  // Snapping the cut to zero crossings cannot hold while the cut follows the loop start.
  if (value("BevelButton22")) b->setValue(false);
  ZeigeButtonRichtig(*b);
  // Read from the button after the possible reset above, so the loop's flag matches what the
  // button shows.
  W1().smplloop.cut_snaptonull = b->value();
}

bool Window1::BevelButton22_MouseUp(int64_t, int64_t) { return false; }

// Counterpart of BevelButton1_Action. The two snap modes exclude each other, and this one wins:
// switching it on turns the zero snap off, while the zero snap cannot be switched on against it.
void Window1::BevelButton22_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("BevelButton22"));
  if (!b) return;
  sampleLoop& l = W1().smplloop;
  ZeigeButtonRichtig(*b);
  if (!b->value()) {
    l.cut_snaptoloopstart = false;
    return;
  }
  if (auto* zero = dynamic_cast<BevelButton*>(find("BevelButton1")); zero && zero->value()) {
    // Value, loop flag and picture of the other button change together, so none of them still
    // shows the old mode.
    zero->setValue(false);
    l.cut_snaptonull = false;
    ZeigeButtonRichtig(*zero);
  }
  l.cut_snaptoloopstart = true;
  // The cut jumps to the loop start at once. If it is already there no change is marked, which
  // spares a recomputation.
  if (hasSampleData() && l.cutposition() != l.loopstart()) {
    l.cutposition(l.loopstart());
    W1().somethingchanged = true;
  }
}

void Window1::fadeinLockLength_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("fadeinLockLength"));
  if (!b) return;
  ZeigeButtonRichtig(*b);
  W1().smplloop.fadeinlocklength = b->value();
}

void Window1::btnLinOrLogFadeIn_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("btnLinOrLogFadeIn"));
  if (!b) return;
  b->setPicture(pictureSource()(b->value() ? "fadelinear2_18x13" : "fadelinear_18x13"));
  sampleLoop& l = W1().smplloop;
  // A new curve matters only if the fade has a length. With cut and fade position both at 500 the
  // difference is 0 and nothing is recomputed. Setting the type after the flag is fine, since the
  // work waits for a timer tick.
  if (l.cutfadeposition() - l.cutposition() > 0) W1().somethingchanged = true;
  l.fadeintype = b->value();
}

void Window1::btneditbtn_Open() {}

void Window1::btneditbtn_Action() {
  if (auto* b = dynamic_cast<BevelButton*>(find("btneditbtn"))) ZeigeButtonRichtig(*b);
  sendKeyCommand("T");
}

// ---- loop switch, helper group ----------------------------------------------------------

void Window1::btnLoopOnOff_Action() {
  if (auto* b = dynamic_cast<BevelButton*>(find("btnLoopOnOff"))) ZeigeButtonRichtig(*b);
  sendKeyCommand("L");
}

bool Window1::BevelButton12_MouseUp(int64_t, int64_t) { return false; }
void Window1::BevelButton12_Action() { sendKeyCommand("E"); }
void Window1::btnWavelab_Action() { sendKeyCommand("CTRLM"); }
void Window1::BevelButton13_Action() { sendKeyCommand("CTRLZ"); }
void Window1::BevelButton14_Action() { sendKeyCommand("S"); }

void Window1::btnCTRLSHIFT_Action() {
  auto* b = dynamic_cast<BevelButton*>(find("btnCTRLSHIFT"));
  if (!b) return;
  ZeigeButtonRichtig(*b);
  // Canvas1_MouseDown and Canvas1_MouseUp read this mode to decide what a plain click does and
  // which command its release sends.
  App().bolCTRLSHIFT = b->value();
}

// ---- transport ------------------------------------------------------------------------

void Window1::BevelButton2_Action() {
  // A time cursor above 0 is taken as playback in progress, so a second press stops it instead of
  // starting over.
  if (W1().smplloop.zeitcursor() > 0) {
    play_stop();
    Playback().loopisplaying = false;
    return;
  }
  ifnoetigactivateloop();
  tevral::play_frombeginn_withloop();
  Playback().loopisplaying = true;
}

// The same start and stop toggle as BevelButton2_Action, but it plays the loop alone.
void Window1::BevelButton4_Action() {
  if (W1().smplloop.zeitcursor() > 0) {
    play_stop();
    Playback().loopisplaying = false;
    return;
  }
  ifnoetigactivateloop();
  tevral::play_looponly();
  Playback().loopisplaying = true;
}

// No toggle here: each press starts playback, and loopisplaying is left as it is.
void Window1::BevelButton5_Action() { tevral::play_frombegin_noloop(); }

void Window1::BevelButton7_Action() { play_stop(); }

// ---- root key --------------------------------------------------------------------------

namespace {
// A root key outside the MIDI notes, 0 to 127, becomes 60.
std::optional<std::string> rootKeyInRange(const std::string& text) {
  const double n = Val(text);
  // Both ends are allowed: "127" stays, while "128", "127.5" and "-1" turn into "60". An empty
  // optional means the text is left alone.
  if (n < 0 || n > 127) return "60";
  return std::nullopt;
}
}  // namespace

// The range rule is the field's own (see afterControlsCD), which answers
// the user's edit before this runs.
void Window1::edtRootKey_TextChange() {}

bool Window1::edtRootKey_KeyDown(const KeyPress& key) {
  // No commit key: Return, like every other key, goes on as a key command.
  return filterFieldKey(key, "edtRootKey", {});
}

// ---- buffers B and C ------------------------------------------------------------------

void Window1::btnBufferB_Action() {
  // All three buttons get their picture refreshed, not just the pressed one, before the command
  // goes out.
  for (const char* n : {"btnBufferA", "btnBufferB", "btnBufferC"})
    if (auto* b = dynamic_cast<BevelButton*>(find(n))) ZeigeButtonRichtig(*b);
  sendKeyCommand("B");
}

void Window1::btnBufferC_Action() {
  for (const char* n : {"btnBufferA", "btnBufferB", "btnBufferC"})
    if (auto* b = dynamic_cast<BevelButton*>(find(n))) ZeigeButtonRichtig(*b);
  sendKeyCommand("C");
}

// ---- zoom-out and jump-zoom buttons ------------------------------------------------------

void Window1::btn_zoomwidthminusneu_Action() { sendKeyCommand("CTRL-"); }

void Window1::btn_fastzoom_s_Action() {
  // Without sample data the click does nothing; the other jump-zoom buttons below follow the same
  // rule.
  if (hasSampleData()) sendKeyCommand("CTRL2");
}
void Window1::btn_fastzoom_e_Action() {
  if (hasSampleData()) sendKeyCommand("CTRL3");
}
void Window1::btn_fastzoom_s_x_Action() {
  if (hasSampleData()) sendKeyCommand("CTRL4");
}
void Window1::btn_fastzoom_e_x_Action() {
  if (hasSampleData()) sendKeyCommand("CTRL5");
}
void Window1::btn_fastzoom_s_e_Action() {
  if (hasSampleData()) sendKeyCommand("CTRL6");
}
void Window1::btn_fastzoom_f_c_Action() {
  if (hasSampleData()) sendKeyCommand("CTRL7");
}

// ---- clipping warning -------------------------------------------------------------------

bool Window1::clipledwarning_MouseDown(int64_t, int64_t) {
  clippingausschalten();
  return false;
}

void Window1::clipledwarning_Paint() {}

// ---- wiring ---------------------------------------------------------------------------------

void Window1::afterControlsCD() {
  // The range rule holds for texts set by the program too (the loader writes
  // the file's unity note as it finds it). Over the user's edit its "60" is
  // an answer that Undo takes back with the edit.
  if (auto* f = dynamic_cast<TextField*>(find("edtRootKey"))) f->setTextRule(rootKeyInRange);
}

// Ties each "control_Event" key to its method. The keys are matched as text, so odd spellings such
// as "edtCutPostion" must stay the same wherever they are used.
void Window1::registerHandlersCD() {
  auto& h = handlers_;
  // For events whose arguments do not matter; the answer is always false. fn is copied into the
  // stored lambda because it runs after this function has returned.
  auto act = [&h](const char* key, auto fn) {
    h.on(key, [fn](const EventArgs&) {
      fn();
      return false;
    });
  };
  // Passes the key on and returns the method's own answer, so a field can decide whether it used
  // the key.
  auto keyed = [&h](const char* key, auto fn) { h.on(key, [fn](const EventArgs& a) { return fn(a.key); }); };
  auto mouse = [&h](const char* key, auto fn) { h.on(key, [fn](const EventArgs& a) { return fn(int64_t(a.x), int64_t(a.y)); }); };

  keyed("txtWatermarkText_KeyDown", [this](const KeyPress& k) { return txtWatermarkText_KeyDown(k); });
  act("serialSave_Action", [this] { serialSave_Action(); });
  act("normalizebutton_Action", [this] { normalizebutton_Action(); });
  act("bvlPrintHelpButton_Action", [this] { bvlPrintHelpButton_Action(); });
  // The drag method returns nothing, so the wrapper answers false. Canvas1_MouseDown, by contrast,
  // passes its own result through.
  mouse("Canvas1_MouseDrag", [this](int64_t x, int64_t y) {
    Canvas1_MouseDrag(x, y);
    return false;
  });
  mouse("Canvas1_MouseUp", [this](int64_t x, int64_t y) {
    Canvas1_MouseUp(x, y);
    return false;
  });
  act("Canvas1_MouseExit", [this] { Canvas1_MouseExit(); });
  mouse("Canvas1_MouseMove", [this](int64_t x, int64_t y) {
    Canvas1_MouseMove(x, y);
    return false;
  });
  mouse("Canvas1_MouseDown", [this](int64_t x, int64_t y) { return Canvas1_MouseDown(x, y); });
  // Registered directly because it needs the painter from the event. Canvas1_Paint takes a
  // reference, so an event without a painter is skipped.
  h.on("Canvas1_Paint", [this](const EventArgs& a) {
    if (a.painter) Canvas1_Paint(*a.painter);
    return false;
  });
  act("ScrollBar1_ValueChanged", [this] { ScrollBar1_ValueChanged(); });
  act("btnrechts_Action", [this] { btnrechts_Action(); });
  act("btnlinks_Action", [this] { btnlinks_Action(); });
  act("btnstereo_Action", [this] { btnstereo_Action(); });
  act("Timer2_Action", [this] { Timer2_Action(); });
  act("BevelButton6_Action", [this] { BevelButton6_Action(); });

  keyed("edtCutPostion_KeyDown", [this](const KeyPress& k) { return edtCutPostion_KeyDown(k); });
  mouse("Canvas10_MouseDown", [this](int64_t x, int64_t y) { return Canvas10_MouseDown(x, y); });
  keyed("edtCutFadePostion_KeyDown", [this](const KeyPress& k) { return edtCutFadePostion_KeyDown(k); });
  mouse("Canvas11_MouseDown", [this](int64_t x, int64_t y) { return Canvas11_MouseDown(x, y); });
  mouse("BevelButton1_MouseUp", [this](int64_t x, int64_t y) { return BevelButton1_MouseUp(x, y); });
  act("BevelButton1_Action", [this] { BevelButton1_Action(); });
  act("fadeinLockLength_Action", [this] { fadeinLockLength_Action(); });
  act("btneditbtn_Open", [this] { btneditbtn_Open(); });
  act("btneditbtn_Action", [this] { btneditbtn_Action(); });
  act("btnLinOrLogFadeIn_Action", [this] { btnLinOrLogFadeIn_Action(); });
  mouse("BevelButton22_MouseUp", [this](int64_t x, int64_t y) { return BevelButton22_MouseUp(x, y); });
  act("BevelButton22_Action", [this] { BevelButton22_Action(); });
  act("btnLoopOnOff_Action", [this] { btnLoopOnOff_Action(); });
  mouse("BevelButton12_MouseUp", [this](int64_t x, int64_t y) { return BevelButton12_MouseUp(x, y); });
  act("BevelButton12_Action", [this] { BevelButton12_Action(); });
  act("btnWavelab_Action", [this] { btnWavelab_Action(); });
  act("BevelButton13_Action", [this] { BevelButton13_Action(); });
  act("BevelButton14_Action", [this] { BevelButton14_Action(); });
  act("btnCTRLSHIFT_Action", [this] { btnCTRLSHIFT_Action(); });
  act("BevelButton2_Action", [this] { BevelButton2_Action(); });
  act("BevelButton4_Action", [this] { BevelButton4_Action(); });
  act("BevelButton5_Action", [this] { BevelButton5_Action(); });
  act("BevelButton7_Action", [this] { BevelButton7_Action(); });
  act("edtRootKey_TextChange", [this] { edtRootKey_TextChange(); });
  keyed("edtRootKey_KeyDown", [this](const KeyPress& k) { return edtRootKey_KeyDown(k); });
  act("btnBufferC_Action", [this] { btnBufferC_Action(); });
  act("btnBufferB_Action", [this] { btnBufferB_Action(); });

  act("btn_zoomwidthminusneu_Action", [this] { btn_zoomwidthminusneu_Action(); });
  act("btn_fastzoom_s_Action", [this] { btn_fastzoom_s_Action(); });
  act("btn_fastzoom_e_Action", [this] { btn_fastzoom_e_Action(); });
  act("btn_fastzoom_s_x_Action", [this] { btn_fastzoom_s_x_Action(); });
  act("btn_fastzoom_e_x_Action", [this] { btn_fastzoom_e_x_Action(); });
  act("btn_fastzoom_s_e_Action", [this] { btn_fastzoom_s_e_Action(); });
  act("btn_fastzoom_f_c_Action", [this] { btn_fastzoom_f_c_Action(); });
  mouse("clipledwarning_MouseDown", [this](int64_t x, int64_t y) { return clipledwarning_MouseDown(x, y); });
  act("clipledwarning_Paint", [this] { clipledwarning_Paint(); });
}

}  // namespace tevral::gui
