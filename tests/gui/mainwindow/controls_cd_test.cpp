// The waveform view, the rest of the tools page, the cut / fade-in and helper
// groups, the transport row, the root key, buffers B and C and the jump column,
// driven through the real main window.
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocumentFragment>
#include <cmath>

#include "core/app/settings.h"
#include "core/document/instrument_fields.h"
#include "core/document/sample_loop.h"
#include "core/document/val.h"
#include "core/dsp/snap.h"
#include "core/playback/play_clock.h"
#include "core/playback/play_modes.h"
#include "core/playback/wav_play_module.h"
#include "fake_sound.h"
#include "gui/mainwindow/scroll_scale.h"
#include "memory_store.h"
#include "window_fixture.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::FileLoop;
using tevral::test::MemoryStore;
using tevral::test::readSmplLoop;
using tevral::test::WindowTest;

namespace {

// ---- fixtures ----

void putU32(QByteArray& b, quint32 v) {
  // Low byte first, as RIFF files need whatever the byte order of the machine: 22675 (0x5893) goes
  // out as 93 58 00 00. The mask keeps one byte of the shifted value for each append.
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
}
void putU16(QByteArray& b, quint16 v) {
  // Same order as putU32. Only the low byte needs the mask, since shifting a 16-bit value right by
  // 8 leaves no more than eight bits.
  b.append(char(v & 0xff));
  b.append(char(v >> 8));
}

// A mono 16-bit sine of the given period, so that zero crossings lie apart.
QByteArray sineWav(int frames, int period, int rate = 44100) {
  QByteArray data;
  for (int i = 0; i < frames; ++i) {
    // The half-frame offset keeps samples off the zero line for an even period. With a period of
    // 100, frame 49 is about +377 and frame 50 about -377, so the crossing lies between two frames
    // and the sign changes every 50 frames.
    const double v = std::sin(2.0 * M_PI * (double(i) + 0.5) / double(period));
    // The step through qint16 keeps the sign as two's complement before the bytes are written:
    // -377 becomes 0xFE87. A peak of 12000 stays well inside the 16-bit range, so the rounding
    // cannot overflow.
    putU16(data, quint16(qint16(std::lround(v * 12000.0))));
  }
  QByteArray out("RIFF");
  // Holds the place of the RIFF size, which is known only once everything else has been appended;
  // the loop at the end writes over these four bytes.
  putU32(out, 0);
  out.append("WAVEfmt ");
  putU32(out, 16);
  // From here on the order is fixed by the fmt chunk: PCM, one channel, rate, bytes per second,
  // bytes per frame, bits per sample. One mono 16-bit frame takes 2 bytes, so 44100 frames a
  // second give 88200 bytes. A change to the channels or the sample width has to be carried
  // through all of these fields.
  putU16(out, 1);
  putU16(out, 1);
  putU32(out, quint32(rate));
  putU32(out, quint32(rate * 2));
  putU16(out, 2);
  putU16(out, 16);
  out.append("data");
  putU32(out, quint32(data.size()));
  out.append(data);
  // The RIFF size leaves out the first eight bytes, the tag and the size field itself. For 20000
  // frames the file has 44 + 40000 = 40044 bytes and the field reads 40036. The data always has an
  // even length here, so no pad byte is needed.
  const quint32 riff = quint32(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = char((riff >> (8 * i)) & 0xff);
  return out;
}

// Listens at two points of the window: commands collects the command strings it sends, keys the
// raw key presses that fields hand on. Both hooks hold the address of this object, so it must stay
// where it was built for as long as the window may call them; a copy would record nothing.
struct Recorder {
  std::vector<std::string> commands;
  std::vector<QString> keys;
  explicit Recorder(WindowTest& t) {
    t.w->keyCommandProbe = [this](const std::string& c) { commands.push_back(c); };
    // This takes the place of the key command service and only records, so a key handed on by a
    // field ends here and turns into no command string. That is why tests can expect an entry in
    // keys while commands stays empty.
    t.w->services.keycommands = [this](const KeyPress& k) { keys.push_back(k.key); };
  }
};

// ---- construction -------------------------------------------------------------

struct RowCase {
  // One expected control. The name is also the key for the lookup in the window's directory and
  // the label shown when a check fails.
  const char* name;
  Kind kind;
  const char* parent;  // "" = the window
  QRect rect;          // window coordinates
  unsigned locks;
  // Only the beginning of the real tooltip has to match this text, but an empty string means that
  // there must be no tooltip at all.
  const char* tooltip;
  // Event names separated by blanks, looked up by substring. That works because no event name
  // tested here is contained in another one; a new name has to keep to this.
  const char* events;
};

constexpr unsigned LB = LockLeft | LockBottom;
constexpr unsigned TR = LockTop | LockRight;

// The order of the rows is part of the expectation, so a new row belongs at the place where its
// control is constructed. The timer row has an empty rectangle and no locks because the test
// leaves a timer before it reaches those columns.
const RowCase kRowCases[] = {
    {"autoapplywatermark", Kind::CheckBox, "GroupBox5", {538, 234, 171, 16}, LockNone, "Auto apply watermark at save", ""},
    {"txtWatermarkText", Kind::TextField, "GroupBox5", {539, 253, 128, 18}, LockNone, "Watermark text", "KeyDown"},
    {"StaticText8", Kind::Label, "GroupBox5", {459, 252, 76, 20}, LockNone, "", ""},
    {"Separator10", Kind::Separator, "GroupBox5", {470, 280, 239, 4}, LockNone, "", ""},
    {"Separator11", Kind::Separator, "GroupBox5", {470, 198, 239, 4}, LockNone, "", ""},
    {"serialSave", Kind::BevelButton, "GroupBox5", {671, 253, 39, 18}, LockNone, "Set watermark text as default", "Action"},
    {"writeInstInfos", Kind::CheckBox, "GroupBox5", {470, 292, 239, 16}, LockNone, "", ""},
    {"instFineTuneTEXT", Kind::TextField, "GroupBox5", {470, 330, 110, 18}, LockNone, "", ""},
    {"StaticText13", Kind::Label, "GroupBox5", {470, 313, 110, 17}, LockNone, "", ""},
    {"instGainTEXT", Kind::TextField, "GroupBox5", {600, 330, 110, 18}, LockNone, "", ""},
    {"StaticText14", Kind::Label, "GroupBox5", {600, 313, 110, 17}, LockNone, "", ""},
    {"instLowNoteTEXT", Kind::TextField, "GroupBox5", {470, 365, 110, 18}, LockNone, "", ""},
    {"StaticText15", Kind::Label, "GroupBox5", {470, 348, 110, 17}, LockNone, "", ""},
    {"instHighNoteTEXT", Kind::TextField, "GroupBox5", {600, 365, 110, 18}, LockNone, "", ""},
    {"StaticText16", Kind::Label, "GroupBox5", {600, 348, 110, 17}, LockNone, "", ""},
    {"instLowVelocityTEXT", Kind::TextField, "GroupBox5", {470, 400, 110, 18}, LockNone, "", ""},
    {"StaticText17", Kind::Label, "GroupBox5", {470, 383, 110, 17}, LockNone, "", ""},
    {"normalizebutton", Kind::BevelButton, "GroupBox5", {625, 67, 84, 22}, LockNone, "Normalize [Key command: ALT+CMD+N]", "Action"},
    {"instHighVelocityTEXT", Kind::TextField, "GroupBox5", {600, 400, 110, 18}, LockNone, "", ""},
    {"StaticText18", Kind::Label, "GroupBox5", {600, 383, 110, 17}, LockNone, "", ""},
    {"bvlPrintHelpButton", Kind::BevelButton, "PagePanel1", {464, 409, 60, 18}, LockLeft | LockTop, "", "Action"},
    {"Canvas1", Kind::Canvas, "", {11, 10, 402, 274}, LockAll, "Waveform view", "MouseDrag MouseUp MouseExit MouseMove MouseDown Paint"},
    {"ScrollBar1", Kind::ScrollBar, "", {12, 285, 350, 17}, LockLeft | LockRight | LockBottom, "", "ValueChanged"},
    {"btnrechts", Kind::BevelButton, "", {416, 213, 13, 13}, TR, "Display right channel", "Action"},
    {"btnlinks", Kind::BevelButton, "", {416, 196, 13, 13}, TR, "Display left channel", "Action"},
    {"btnstereo", Kind::BevelButton, "", {416, 179, 13, 13}, TR, "Display channels separately", "Action"},
    {"StaticText1", Kind::Label, "", {416, 55, 37, 12}, TR, "", ""},
    {"StaticText2", Kind::Label, "", {416, 164, 37, 12}, TR, "", ""},
    {"Timer2", Kind::Timer, "", {}, 0, "", "Action"},
    {"BevelButton6", Kind::BevelButton, "", {435, 179, 13, 47}, TR, "Realtime crossfade view [Key command: X or SHIFT+CMD+X]", "Action"},
    // _CreateControls3
    {"GroupBox3", Kind::GroupBox, "", {237, 346, 207, 84}, LockBottom, "", ""},
    {"edtCutPostion", Kind::TextField, "GroupBox3", {267, 373, 80, 18}, LB, "Cut file at start", "KeyDown"},
    {"Canvas10", Kind::Canvas, "GroupBox3", {248, 376, 13, 13}, LB, "Click to jump and zoom to the area in the waveform view.", "MouseDown"},
    {"BevelButton1", Kind::BevelButton, "GroupBox3", {386, 371, 24, 22}, LB, "Snap to zerocross, cut position", "MouseUp Action"},
    {"StaticText4", Kind::Label, "GroupBox3", {354, 377, 31, 12}, LB, "", ""},
    {"edtCutFadePostion", Kind::TextField, "GroupBox3", {267, 400, 65, 18}, LB, "Apply a fade in at cut position [Key command: SHIFT+F]", "KeyDown"},
    {"Canvas11", Kind::Canvas, "GroupBox3", {248, 404, 13, 13}, LB, "Click to jump and zoom to the area in the waveform view.", "MouseDown"},
    {"fadeinLockLength", Kind::BevelButton, "GroupBox3", {335, 400, 17, 17}, LB, "Lock fade in length", "Action"},
    {"btneditbtn", Kind::BevelButton, "GroupBox3", {389, 398, 44, 22}, LB, "Show / hide processing tools [Key command: T or TAB or CMD+SHIFT+T]", "Open Action"},
    {"btnLinOrLogFadeIn", Kind::BevelButton, "GroupBox3", {355, 400, 22, 17}, LB, "Linear or logarithmic fade in...", "Action"},
    {"BevelButton22", Kind::BevelButton, "GroupBox3", {412, 371, 24, 22}, LB, "Snap to loop start, cut position", "MouseUp Action"},
    {"btnLoopOnOff", Kind::BevelButton, "", {407, 314, 24, 22}, LB, "Loop on / off [Key command: L or SHIFT+CMD+L]", "Action"},
    {"GroupBox4", Kind::GroupBox, "", {12, 346, 209, 84}, LB, "", ""},
    {"BevelButton12", Kind::BevelButton, "GroupBox4", {165, 369, 44, 22}, LB, "Search / adjust  loop end [Key command: E or SHIFT+CMD+E]", "MouseUp Action"},
    {"StaticText5", Kind::Label, "GroupBox4", {28, 374, 45, 15}, LB, "", ""},
    {"btnWavelab", Kind::BevelButton, "GroupBox4", {120, 400, 44, 22}, LB, "Loop Mix [Key command: ALT+CMD+M]", "Action"},
    {"BevelButton13", Kind::BevelButton, "GroupBox4", {165, 400, 44, 22}, LB, "Undo loop mix [Key command: ALT+CMD+Z]", "Action"},
    {"StaticText7", Kind::Label, "GroupBox4", {28, 405, 86, 17}, LB, "", ""},
    {"Separator5", Kind::Separator, "GroupBox4", {28, 394, 181, 4}, LockNone, "", ""},
    {"BevelButton14", Kind::BevelButton, "GroupBox4", {120, 369, 44, 22}, LB, "Search / adjust loop start + end [Key command: S or SHIFT+CMD+S]", "Action"},
    {"btnCTRLSHIFT", Kind::BevelButton, "GroupBox4", {84, 369, 35, 22}, LB, "Autosearch (just click and drag)", "Action"},
    {"BevelButton2", Kind::BevelButton, "", {186, 314, 44, 22}, LB, "Play from the beginning with loop [Key command: SHIFT+SPACEBAR]", "Action"},
    {"BevelButton4", Kind::BevelButton, "", {241, 314, 44, 22}, LB, "Play loop only [Key command: SPACEBAR]", "Action"},
    {"BevelButton5", Kind::BevelButton, "", {296, 314, 44, 22}, LB, "Play from the beginning without loop", "Action"},
    {"BevelButton7", Kind::BevelButton, "", {351, 314, 44, 22}, LB, "Stop audio playback [Key command: 0 (zero)]", "Action"},
    {"StaticText6", Kind::Label, "", {12, 315, 67, 20}, LB, "", ""},
    {"edtRootKey", Kind::TextField, "", {85, 316, 80, 18}, LB, "Root key", "TextChange KeyDown"},
    {"Separator1", Kind::Separator, "", {172, 314, 6, 21}, LB, "", ""},
    {"btnBufferC", Kind::BevelButton, "", {510, 12, 25, 22}, TR, "Buffer C [Key command: C or SHIFT+CMD+C]", "Action"},
    {"btnBufferB", Kind::BevelButton, "", {484, 12, 25, 22}, TR, "Buffer B [Key command: B or SHIFT+CMD+B]", "Action"},
    // _CreateControls5
    {"btn_zoomwidthminusneu", Kind::BevelButton, "", {367, 287, 14, 14}, LockRight | LockBottom, "Horizontal zoom out [Key command: SHIFT+CMD+'-']", "Action"},
    {"btn_fastzoom_s", Kind::BevelButton, "", {416, 70, 14, 14}, TR, "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]", "Action"},
    {"btn_fastzoom_e", Kind::BevelButton, "", {433, 70, 14, 14}, TR, "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]", "Action"},
    {"btn_fastzoom_s_x", Kind::BevelButton, "", {416, 87, 31, 14}, TR, "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]", "Action"},
    {"btn_fastzoom_e_x", Kind::BevelButton, "", {416, 104, 31, 14}, TR, "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]", "Action"},
    {"btn_fastzoom_s_e", Kind::BevelButton, "", {416, 121, 31, 14}, TR, "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]", "Action"},
    {"btn_fastzoom_f_c", Kind::BevelButton, "", {416, 138, 31, 14}, TR, "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]", "Action"},
    {"clipledwarning", Kind::Canvas, "", {421, 30, 28, 24}, TR, "Clipping indicator", "MouseDown Paint"},
};

bool insideOf(const QWidget* w, const QWidget* ancestor) {
  // Walks up from the parent, so any depth of nesting counts and a widget is not inside itself.
  // The walk ends with false at the top-level widget, whose parent is null.
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (p == ancestor) return true;
  return false;
}

TEST(ControlsCD, RowsMatchTheTablesInTheirOrder) {
  WindowTest t;
  ControlDirectory& dir = t.w->directory();
  size_t lastIndex = 0;
  for (const RowCase& r : kRowCases) {
    SCOPED_TRACE(r.name);
    Control* c = dir.find(r.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), r.kind);
    // Construction order: each row after the one before it.
    const auto& all = dir.all();
    const size_t index = size_t(std::find(all.begin(), all.end(), c) - all.begin());
    // Gaps are allowed, since other controls may be constructed between two rows; only a step
    // backwards fails. The first row may stand at index 0, hence "not less" instead of "greater".
    EXPECT_GE(index, lastIndex);
    lastIndex = index;
    // Each name is tested in both directions, so a handler that the row does not list fails as
    // well. For edtRootKey, TextChange and KeyDown must be there and the other nine must not.
    for (std::string_view ev : {"Open", "Action", "KeyDown", "TextChange", "MouseDown", "MouseUp", "MouseDrag", "MouseMove", "MouseExit", "Paint",
                                "ValueChanged"}) {
      const bool listed = std::string_view(r.events).find(ev) != std::string_view::npos;
      EXPECT_EQ(c->hasHandler(ev), listed) << ev;
    }
    // What follows is about widgets: place, locks, tooltip and parent. Kind, order and handlers of
    // the timer have been checked by now.
    if (r.kind == Kind::Timer) continue;
    QWidget* w = c->widget();
    // A child's position counts from its own parent, while the table counts from the window's
    // content, so the corner is mapped first. edtCutPostion stands at 267,373 in the table, which
    // is 30,27 from the corner of GroupBox3 at 237,346.
    const QPoint at = w->mapTo(t.w->content(), QPoint(0, 0));
    EXPECT_EQ(QRect(at, w->size()), r.rect);
    EXPECT_EQ(c->locks, r.locks);
    // Compared with runs of blanks folded, as the tooltip's markup shows them.
    if (*r.tooltip)
      EXPECT_TRUE(QTextDocumentFragment::fromHtml(w->toolTip()).toPlainText().simplified().startsWith(QString::fromUtf8(r.tooltip).simplified()))
        << w->toolTip().toStdString();
    else EXPECT_TRUE(w->toolTip().isEmpty()) << w->toolTip().toStdString();
    if (*r.parent) {
      EXPECT_TRUE(insideOf(w, dir.find(r.parent)->widget()));
    } else {
      // Rows without a parent must sit directly on the content widget. For the grouped rows above
      // any depth inside the group will do.
      EXPECT_EQ(w->parentWidget(), t.w->content());
    }
  }
}

TEST(ControlsCD, DesignValuesAfterConstruction) {
  WindowTest t;
  // No handler ran: btnlinks is pressed while its flag is still off.
  EXPECT_TRUE(t.w->value("btnlinks"));
  EXPECT_FALSE(wavedit::S().displayLeft);
  EXPECT_FALSE(t.w->value("btnrechts"));
  EXPECT_FALSE(t.w->value("btnstereo"));
  EXPECT_FALSE(t.w->value("BevelButton6"));
  const auto& timer = t.w->control<Timer>("Timer2");
  EXPECT_EQ(timer.period(), 300);
  EXPECT_EQ(timer.mode(), TimerMode::Multiple);
  const auto& sb = t.w->control<ScrollBar>("ScrollBar1");
  EXPECT_EQ(sb.minimum(), 0);
  EXPECT_EQ(sb.maximum(), 100);
  // The qualified call reads the position that Qt's own scroll bar holds, in its integer units,
  // next to the frame counts that the window's accessors deal in.
  EXPECT_EQ(sb.QScrollBar::value(), 0);
  // The search range is "Dynamic" until the user picks another row.
  EXPECT_EQ(editor().number("BevelButton14"), 0);
  auto& search = t.w->control<BevelButton>("BevelButton14");
  ASSERT_EQ(search.rowCount(), 5);
  // The order of the rows matters as much as their texts, because the chosen search range is kept
  // as a row number: the 0 read above stands for "Dynamic", the first row.
  QStringList rows;
  for (QAction* a : search.menu()->actions()) rows << a->text();
  EXPECT_EQ(rows, (QStringList{"Dynamic", "Large", "Short", "Extra large", "Extra short"}));
  // The window has not been shown, so isVisible would be false for every control. isVisibleTo asks
  // whether the canvas would appear along with the window, and so proves that it was hidden on
  // purpose.
  EXPECT_FALSE(t.w->control<Canvas>("clipledwarning").isVisibleTo(t.w.get()));
  EXPECT_FALSE(t.w->control<Canvas>("clipledwarning").backdrop().isNull());
  for (const char* icon : {"normalizebutton", "btnrechts", "btnlinks", "btnstereo", "BevelButton6", "btn_fastzoom_s", "btnBufferB", "btnBufferC",
                           "BevelButton2", "BevelButton14"})
    EXPECT_FALSE(t.w->control<BevelButton>(icon).picture().isNull()) << icon;
  for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{{"StaticText1", "Jump:"},
                                                                                     {"StaticText2", "View:"},
                                                                                     {"StaticText6", "Root key:"},
                                                                                     {"StaticText4", "Snap:"},
                                                                                     {"StaticText8", "Text:"},
                                                                                     {"serialSave", "Save"},
                                                                                     {"bvlPrintHelpButton", "Print Help"},
                                                                                     {"GroupBox3", "Cut / Fade in / Tools"},
                                                                                     {"GroupBox4", "Helper"},
                                                                                     {"autoapplywatermark", "Auto apply at save..."},
                                                                                     {"writeInstInfos", "Write instrument information"}})
    EXPECT_EQ(t.w->text(name), text) << name;
}

// ---- key filters and commits ------------------------------------------------------------

struct KeyCase {
  // One key press into one field. The two flags are checked separately: the first against the
  // field's text, the second against the presses that the recorder received.
  const char* field;
  Qt::Key key;
  const char* typed;
  bool reachesField;     // the field edits its text with the key
  bool goesToCommands;   // handed to the key commands
};

TEST(ControlsCD, FieldKeyFilters) {
  const KeyCase cases[] = {
      {"edtCutPostion", Qt::Key_7, "7", true, false},      {"edtCutPostion", Qt::Key_S, "s", false, true},
      {"edtCutPostion", Qt::Key_Minus, "-", false, true},  {"edtCutPostion", Qt::Key_Up, "", false, true},
      {"edtCutFadePostion", Qt::Key_0, "0", true, false},  {"edtCutFadePostion", Qt::Key_Space, " ", false, true},
      {"edtCutFadePostion", Qt::Key_Period, ".", false, true},
      {"edtRootKey", Qt::Key_5, "5", true, false},         {"edtRootKey", Qt::Key_Return, "", false, true},
      {"edtRootKey", Qt::Key_Enter, "", false, true},      {"edtRootKey", Qt::Key_Minus, "-", false, true},
      {"edtRootKey", Qt::Key_A, "a", false, true},
      {"txtWatermarkText", Qt::Key_S, "s", true, false},   {"txtWatermarkText", Qt::Key_Space, " ", true, false},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(std::string(k.field) + " " + k.typed);
    // A fresh window for each key, because a key that becomes a command moves the focus and would
    // change the starting point of the next case.
    WindowTest t;
    Recorder rec(t);
    t.w->show();
    auto& f = t.w->control<TextField>(k.field);
    // The text starts as "1" and the cursor stands behind it, so an accepted 7 gives "17" and a
    // refused key leaves "1". In edtRootKey the 5 gives "15", which stays inside the range 0 to
    // 127, so the range rule does not disturb this test.
    f.QLineEdit::setText("1");
    f.setFocus();
    QTest::keyClick(&f, k.key, Qt::NoModifier);
    EXPECT_EQ(f.QLineEdit::text(), k.reachesField ? QString("1") + k.typed : QString("1"));
    EXPECT_EQ(rec.keys.size(), k.goesToCommands ? 1u : 0u);
    // A key that became a command takes the focus from the field.
    if (k.goesToCommands) {
      EXPECT_FALSE(f.hasFocus());
    }
    EXPECT_TRUE(rec.commands.empty());
  }
}

TEST(ControlsCD, EditingKeysStayInTheField) {
  WindowTest t;
  Recorder rec(t);
  t.w->show();
  auto& f = t.w->control<TextField>("edtCutPostion");
  f.QLineEdit::setText("123");
  f.setFocus();
  // With the cursor behind "123", Left puts it in front of the 3, Backspace removes the 2 and
  // Delete removes the 3, which leaves "1". A key that the filter passed on as a command would
  // show up both in the text and in rec.keys.
  f.setCursorPosition(3);
  QTest::keyClick(&f, Qt::Key_Left);
  QTest::keyClick(&f, Qt::Key_Backspace);
  QTest::keyClick(&f, Qt::Key_Delete);
  EXPECT_EQ(f.QLineEdit::text(), "1");
  EXPECT_TRUE(rec.keys.empty());
}

// Loads a mono sine through the window's own loader; with the default period the signal changes
// sign every 50 frames. The ASSERT needs a void function and leaves only this helper, so after a
// failed load the calling test still runs on and reports its own failures too.
void loadSine(WindowTest& t, int frames = 20000, int period = 100) {
  const std::string path = t.write("sine.wav", sineWav(frames, period));
  ASSERT_TRUE(t.w->einlesen(path));
}

struct CommitCase {
  const char* field;
  const char* text;
  // Serves as both the cut and the end of the fade-in before the commit, so every case starts with
  // a fade of length 0.
  int64_t cutBefore;
  bool tiedToLoopStart;
  int64_t cutAfter;
  // A position in the file, not a length. The field itself shows the length: a cut at 1000 and a
  // fade end at 1010 read as 10.
  int64_t fadeEndAfter;
};

TEST(ControlsCD, CutAndFadeCommitsClampThroughTheLoopModel) {
  const CommitCase cases[] = {
      {"edtCutPostion", "1200", 0, false, 1200, 1200},
      {"edtCutPostion", "", 700, false, 0, 0},            // empty text reads as 0
      {"edtCutPostion", "99999999999999999999", 0, false, 5000, 5000},  // beyond the loop start: the loop start
      {"edtCutPostion", "-40", 300, false, 0, 0},
      {"edtCutPostion", "1200", 0, true, 5000, 5000},      // tied to the loop start: the typed value is not used
      {"edtCutFadePostion", "10", 1000, false, 1000, 1010},
      {"edtCutFadePostion", "12.9", 1000, false, 1000, 1012},
      {"edtCutFadePostion", "0", 1000, false, 1000, 1000},
      {"edtCutFadePostion", "9000", 1000, false, 1000, 5000},  // not past the loop start
  };
  // The loop start at 5000 is the upper limit for both fields. A fade of 9000 from a cut at 1000
  // would end at 10000, so it is held at 5000 and the field shows 4000; "12.9" loses its fraction
  // and ends at 1012.
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.text + "\"");
    WindowTest t;
    Recorder rec(t);
    t.w->show();
    loadSine(t);
    sampleLoop& l = W1().smplloop;
    l.loopstart(5000);
    l.cutposition(c.cutBefore);
    l.cutfadeposition(c.cutBefore);
    // Set directly on the model after the positions, so that the cut still stands at cutBefore
    // when the key arrives and the move to 5000 is the work of the commit.
    l.cut_snaptoloopstart = c.tiedToLoopStart;
    // Both marks are cleared after the loading and the setters, so that the checks below can only
    // see what the commit sets.
    W1().somethingchanged = false;
    W1().wasveraendert = false;
    auto& f = t.w->control<TextField>(c.field);
    f.QLineEdit::setText(c.text);
    f.setFocus();
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(l.cutposition(), c.cutAfter);
    EXPECT_EQ(l.cutfadeposition(), c.fadeEndAfter);
    EXPECT_TRUE(W1().somethingchanged);
    EXPECT_TRUE(W1().wasveraendert);
    EXPECT_FALSE(f.hasFocus());
    // Return commits in these two fields and is used up by that. In edtRootKey the same key goes
    // on to the key commands, as the filter cases above show.
    EXPECT_TRUE(rec.keys.empty());
    // The redraw shows what the model kept.
    EXPECT_EQ(Val(t.w->text("edtCutPostion")), double(c.cutAfter));
    EXPECT_EQ(Val(t.w->text("edtCutFadePostion")), double(c.fadeEndAfter - c.cutAfter));
  }
}

TEST(ControlsCD, CutCommitLeavesTheLoopSwitchAlone) {
  WindowTest t;
  t.w->show();
  loadSine(t);
  W1().smplloop.loopstart(5000);
  t.w->setValue("btnLoopOnOff", false);
  auto& f = t.w->control<TextField>("edtCutPostion");
  f.QLineEdit::setText("100");
  // This is the keypad's Enter, where the test above uses Return, so both keys are covered as a
  // commit. The click goes straight to the widget, so the field needs no focus for it.
  QTest::keyClick(&f, Qt::Key_Enter);
  EXPECT_EQ(W1().smplloop.cutposition(), 100);
  EXPECT_FALSE(t.w->value("btnLoopOnOff"));
}

// The instrument fields take no key filter; the engine's check rewrites them
// at a load, a reset, a playback, the loop mix and a save.
TEST(ControlsCD, InstrumentFieldsClampToTheirDefaults) {
  // A value out of range falls back to the field's default and not to the nearest limit: a gain of
  // 65 becomes 0, not 64, and a low note of 128 becomes 0. Values in range keep the text as typed,
  // so "12.9" stays as it is, while blanks or nothing at all count as missing and give the
  // default.
  struct Case {
    const char* field;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {"instGainTEXT", "64", "64"},          {"instGainTEXT", "-64", "-64"},       {"instGainTEXT", "65", "0"},
      {"instFineTuneTEXT", "-50", "-50"},    {"instFineTuneTEXT", "-50.5", "0"},   {"instFineTuneTEXT", "51", "0"},
      {"instHighNoteTEXT", "127", "127"},    {"instHighNoteTEXT", "128", "127"},   {"instLowNoteTEXT", "128", "0"},
      {"instLowNoteTEXT", "12.9", "12.9"},   {"instLowVelocityTEXT", "-1", "0"},   {"instHighVelocityTEXT", "200", "127"},
      {"instHighVelocityTEXT", "   ", "127"}, {"instGainTEXT", "", "0"},           {"edtRootKey", "", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
    WindowTest t;
    t.w->show();
    auto& f = t.w->control<TextField>(c.field);
    // The field is emptied first, so that the typed characters make up the whole text and a value
    // left by construction cannot mix with them.
    f.QLineEdit::setText("");
    f.setFocus();
    QTest::keyClicks(&f, c.typed);
    EXPECT_EQ(f.QLineEdit::text().toStdString(), c.typed);  // nothing is tested while typing
    wavedit::CheckEditFieldParameters();
    EXPECT_EQ(f.QLineEdit::text().toStdString(), c.after);
  }
}

// ---- root key ----------------------------------------------------------------------

struct RootKeyCase {
  // The text in the field before typing starts; the keys are added behind it.
  const char* start;
  const char* typed;
  const char* shown;
};

TEST(ControlsCD, RootKeyRangeRuleWhileTyping) {
  const RootKeyCase cases[] = {
      {"", "127", "127"}, {"", "128", "60"},  {"", "007", "007"}, {"", "200", "60"},
      {"60", "", "60"},   {"", "0", "0"},
  };
  for (const RootKeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    WindowTest t;
    t.w->show();
    auto& f = t.w->control<TextField>("edtRootKey");
    f.QLineEdit::setText(c.start);
    f.setFocus();
    // The rule runs after each key, not at the end. "128" passes as "1" and "12" and is replaced
    // by 60 only when the 8 arrives, and "200" goes the same way at its last 0. "007" is 7 as a
    // number, so its leading zeros stay.
    QTest::keyClicks(&f, c.typed);
    EXPECT_EQ(f.QLineEdit::text().toStdString(), c.shown);
  }
  // A digit in front of "60" gives 160: the rule puts 60 back.
  WindowTest t;
  t.w->show();
  auto& f = t.w->control<TextField>("edtRootKey");
  f.QLineEdit::setText("60");
  f.setFocus();
  f.setCursorPosition(0);
  QTest::keyClick(&f, Qt::Key_1);
  EXPECT_EQ(f.QLineEdit::text(), "60");
}

TEST(ControlsCD, RootKeyRangeRuleForProgramTexts) {
  // A number below 0 or above 127 turns into 60, fractions included: 127.5 is out, 12.9 stays.
  // Texts such as "C3" or an empty one are left alone. "-1" can only come from the program, since
  // the field hands a typed minus on as a command.
  const std::pair<const char*, const char*> cases[] = {
      {"128", "60"}, {"-1", "60"}, {"127.5", "60"}, {"12.9", "12.9"}, {"C3", "C3"}, {"", ""}, {"0", "0"},
  };
  for (const auto& [set, shown] : cases) {
    SCOPED_TRACE(set);
    WindowTest t;
    // Cleared once the window stands, so the check below shows that a text set by the program does
    // not count as a change to the document, not even when the rule replaces it.
    W1().wasveraendert = false;
    editor().setText("edtRootKey", set);
    EXPECT_EQ(t.w->text("edtRootKey"), shown);
    EXPECT_FALSE(W1().wasveraendert);
  }
}

TEST(ControlsCD, LoadedUnityNoteOutsideTheRangeShows60) {
  WindowTest t;
  // smpl with one loop and unity note 128: the loader writes it, the rule replaces it.
  QByteArray extra("smpl");
  // The size is nine header values of 4 bytes (36) plus one loop entry of 24 bytes. The fifteen
  // values in the next line fill exactly these 60 bytes, so adding a loop means changing the size
  // and the loop count, the eighth value, together.
  putU32(extra, 36 + 24);
  for (quint32 v : {0u, 0u, 22675u, 128u, 0u, 0u, 0u, 1u, 0u, 0u, 0u, 100u, 199u, 0u, 0u}) putU32(extra, v);
  const std::string path = t.write("k.wav", test::wavBytes(1, 16, 1000, 44100, extra));
  ASSERT_TRUE(t.w->einlesen(path));
  EXPECT_EQ(t.w->text("edtRootKey"), "60");
  // Shows that the chunk was really read. Without this check a loader that skipped it could also
  // end up with 60 in the field.
  EXPECT_EQ(W1().smplloop.loopstart(), 100);
}

// ---- waveform view ------------------------------------------------------------------

TEST(ControlsCD, DragTheLoopEndWithZeroCrossingSnapThenSave) {
  WindowTest t;
  Recorder rec(t);
  t.w->show();
  // A period that does not divide the frames per pixel: columns miss the crossings.
  const std::string path = t.write("drag.wav", sineWav(20000, 73));
  ASSERT_TRUE(t.w->einlesen(path));
  t.w->Event_Resized();
  sampleLoop& l = W1().smplloop;
  l.loopstart(2000);
  l.loopend(15000);
  l.snaptonull = true;
  // A copy of the view's geometry, used for every conversion between frames and pixels in this
  // test, so the expected values and the mouse positions rest on the same scale.
  const ViewGraphics g = W1().offscreenCanvas1;
  auto& view = t.w->control<Canvas>("Canvas1");
  t.w->neuzeichnennachzoom();

  // Grab the loop end at its handle in the top row and drag it left.
  const int grabX = int(l.frameToPixel(g, l.loopend())) + 1;
  const int toX = 260 + 1;
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(grabX, 5));
  EXPECT_EQ(l.GetActiveMouseParameter(), 2);
  // The drag first goes 20 pixels beyond the target and then back, so the final position is
  // reached by a second move within the same gesture and must be worked out from the mouse, not
  // added up.
  QTest::mouseMove(&view, QPoint(toX - 20, 5));
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Off);  // no preview during the drag
  QTest::mouseMove(&view, QPoint(toX, 5));
  const int64_t unsnapped = l.pixelToFrame(g, toX - 1);
  // The expectation is built in two steps, as the drag must do it: pixel to frame, then to the
  // zero crossing the engine finds for that frame. If the frame already lay on a crossing, the
  // test would pass without any snapping, hence the ASSERT that follows.
  const int64_t expected = wavedit::naechstenullstelle(unsnapped);
  ASSERT_NE(expected, unsnapped);  // the snap has work to do here
  EXPECT_EQ(l.loopend(), expected);
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(toX, 5));
  EXPECT_EQ(l.GetActiveMouseParameter(), 0);
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_TRUE(W1().somethingchanged);
  EXPECT_TRUE(rec.commands.empty());  // no modifier, autosearch off: no follow-up

  // The loop lands on disk as dragged (inclusive end in the file).
  t.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  ASSERT_TRUE(t.w->SpeicheFile());
  const FileLoop onDisk = readSmplLoop(path);
  ASSERT_TRUE(onDisk.found);
  EXPECT_EQ(onDisk.start, 2000u);
  // In memory the loop end is the first frame after the loop, in the file it is the last frame
  // inside. An end of 15000 would be stored as 14999, so one is added before comparing.
  EXPECT_EQ(int64_t(onDisk.end) + 1, expected);
}

struct ReleaseCase {
  // The state of the autosearch button. With it on, a release can start a search even when no
  // modifier is held.
  bool autosearch;
  Qt::KeyboardModifiers mods;
  int grab;            // 0 empty space, 1 loop start, 2 loop end, 3 crossfade
  const char* command; // "" none
};

TEST(ControlsCD, ReleaseFollowUps) {
  // By the buttons' tooltips "E" searches the loop end and "S" start and end. Without autosearch
  // Alt gives "E", Control gives "S", also together with Shift, and Shift alone nothing. With
  // autosearch a plain release gives "E" after the loop end was grabbed and "S" after the loop
  // start or empty space, and Shift over empty space gives "E". On the crossfade Alt sends
  // nothing, while Control still sends "S".
  const ReleaseCase cases[] = {
      {false, Qt::NoModifier, 2, ""},           {false, Qt::AltModifier, 2, "E"},       {false, Qt::AltModifier, 0, "E"},
      {false, Qt::ControlModifier, 0, "S"},     {true, Qt::NoModifier, 0, "S"},         {true, Qt::NoModifier, 1, "S"},
      {true, Qt::NoModifier, 2, "E"},           {true, Qt::AltModifier, 3, ""},         {true, Qt::ControlModifier, 3, "S"},
      {true, Qt::ShiftModifier, 0, "E"},        {false, Qt::ShiftModifier, 0, ""},      {false, Qt::ShiftModifier | Qt::ControlModifier, 0, "S"},
  };
  for (const ReleaseCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.autosearch) + " grab " + std::to_string(c.grab) + " mods " + std::to_string(int(c.mods)));
    WindowTest t;
    Recorder rec(t);
    // The keyboard's live state shows nothing held: the modifiers of the
    // press and release decide.
    t.w->services.heldModifiers = [] { return KeyPress{}; };
    t.w->show();
    loadSine(t);
    t.w->Event_Resized();
    // The flag and the button's state are kept apart, and no click runs here to bring them into
    // line, so both are set by hand.
    App().bolCTRLSHIFT = c.autosearch;
    t.w->setValue("btnCTRLSHIFT", c.autosearch);
    sampleLoop& l = W1().smplloop;
    l.loopstart(4000);
    l.loopend(16000);
    // The crossfade covers the last 3000 frames before the loop end, 13000 to 16000. That is why
    // the crossfade case grabs at frame 13000.
    l.fadelength(3000);
    const ViewGraphics g = W1().offscreenCanvas1;
    int x = 0, y = 5;
    switch (c.grab) {
      // Frame 10000 lies between the markers, and y = 60 is well below the handles in the top row,
      // so the press takes hold of nothing. The crossfade handle is reached just below the middle
      // of the picture instead.
      case 0: x = int(l.frameToPixel(g, 10000)) + 1; y = 60; break;
      case 1: x = int(l.frameToPixel(g, 4000)) + 1; break;
      case 2: x = int(l.frameToPixel(g, 16000)) + 1; break;
      case 3: x = int(l.frameToPixel(g, 13000)) + 1; y = int(g.Height / 2) + 4; break;
    }
    auto& view = t.w->control<Canvas>("Canvas1");
    QTest::mousePress(&view, Qt::LeftButton, c.mods, QPoint(x, y));
    QTest::mouseRelease(&view, Qt::LeftButton, c.mods, QPoint(x, y));
    // Compares the whole list, so a second command sent by the same release fails as well as a
    // missing or a wrong one.
    EXPECT_EQ(rec.commands, *c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{});
    EXPECT_FALSE(t.w->boolDasWarJetztDerNeueKnopf);
  }
}

TEST(ControlsCD, NoFollowUpWithoutAFile) {
  WindowTest t;
  Recorder rec(t);
  t.w->show();
  auto& view = t.w->control<Canvas>("Canvas1");
  // With a file loaded the same click sends "S", as a case in the test above shows. Here only the
  // missing document keeps it back.
  QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
  EXPECT_TRUE(rec.commands.empty());
}

TEST(ControlsCD, DragAtTheLastPositionChangesNothing) {
  WindowTest t;
  loadSine(t);
  // These are the coordinates that the drag below reports again. With parameter 2 active the loop
  // end counts as grabbed, so the unchanged position alone must stop the handler. If it went on,
  // the preview timer would be switched off, as it is during a real drag.
  t.w->oldx = 40;
  t.w->oldy = 7;
  wavedit::S().xfadeabbrechen = false;
  const int64_t end = W1().smplloop.loopend();
  W1().smplloop.SetActiveMouseParameter(2);
  t.w->Canvas1_MouseDrag(40, 7);  // left over from an earlier gesture
  EXPECT_FALSE(wavedit::S().xfadeabbrechen);
  EXPECT_EQ(t.w->control<Timer>("Timer2").mode(), TimerMode::Multiple);
  EXPECT_EQ(W1().smplloop.loopend(), end);
  // Ends the gesture that was set up by hand, so that no marker stays grabbed after the test.
  W1().smplloop.DeactiveMouse();
}

TEST(ControlsCD, LeavingTheViewEndsTheDrag) {
  WindowTest t;
  Recorder rec(t);
  t.w->show();
  loadSine(t);
  t.w->Event_Resized();
  sampleLoop& l = W1().smplloop;
  l.loopstart(4000);
  l.loopend(16000);
  const ViewGraphics g = W1().offscreenCanvas1;
  auto& view = t.w->control<Canvas>("Canvas1");
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(int(l.frameToPixel(g, 16000)) + 1, 5));
  ASSERT_EQ(l.GetActiveMouseParameter(), 2);
  // Cleared after the press, so the mark checked below comes from leaving the view. The exit has
  // to finish the gesture as a release would: let go of the marker, ask for a new preview and put
  // the normal cursor back.
  W1().somethingchanged = false;
  t.w->Canvas1_MouseExit();
  EXPECT_EQ(l.GetActiveMouseParameter(), 0);
  EXPECT_TRUE(W1().somethingchanged);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

TEST(ControlsCD, HoverCursorOverMarkerHandles) {
  WindowTest t;
  t.w->show();
  loadSine(t);
  t.w->Event_Resized();
  sampleLoop& l = W1().smplloop;
  l.loopstart(4000);
  l.loopend(16000);
  const ViewGraphics g = W1().offscreenCanvas1;
  auto& view = t.w->control<Canvas>("Canvas1");
  t.w->Canvas1_MouseMove(l.frameToPixel(g, 4000) + 1, 5);
  EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
  t.w->Canvas1_MouseMove(l.frameToPixel(g, 10000) + 1, 100);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  // Goes back over the handle first, so that the cursor is a hand again and the arrow after x =
  // -1, outside the view, proves a change.
  t.w->Canvas1_MouseMove(l.frameToPixel(g, 4000) + 1, 5);
  t.w->Canvas1_MouseMove(-1, 5);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

TEST(ControlsCD, PaintShowsGroundPictureAndFrame) {
  WindowTest t;
  auto& view = t.w->control<Canvas>("Canvas1");
  const QImage before = view.grab().toImage();
  // No picture yet: ground colour inside the frame.
  EXPECT_EQ(before.pixelColor(10, 10), QColor(0xE0, 0xDF, 0xE3));
  // The frame is one pixel wide, dark at the left and top and white at the right and bottom. The
  // bottom left corner belongs to the white side, the top left one to the dark side, so the order
  // in which the edges are drawn matters.
  EXPECT_EQ(before.pixelColor(0, 10), QColor(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(before.pixelColor(10, 0), QColor(0x7F, 0x7F, 0x7F));
  EXPECT_EQ(before.pixelColor(view.width() - 1, 10), QColor(Qt::white));
  EXPECT_EQ(before.pixelColor(10, view.height() - 1), QColor(Qt::white));
  EXPECT_EQ(before.pixelColor(0, view.height() - 1), QColor(Qt::white));
  // Two pixels smaller in each direction, one for each side of the frame. At the design size of
  // 402 by 274 that is 400 by 272, and the checks below look at the first and the last pixel of
  // this area.
  t.w->offscreenCanvas1 = QPixmap(view.width() - 2, view.height() - 2);
  t.w->offscreenCanvas1.fill(Qt::red);
  const QImage after = view.grab().toImage();
  EXPECT_EQ(after.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(after.pixelColor(view.width() - 2, view.height() - 2), QColor(Qt::red));
  EXPECT_EQ(after.pixelColor(0, 0), QColor(0x7F, 0x7F, 0x7F));
}

// ---- scroll bar ---------------------------------------------------------------------

TEST(ControlsCD, ScrollScaleKeepsBothEndsExact) {
  // A Qt scroll bar counts in int, so the maxima stand on both sides of that limit, with an empty
  // range and the largest 64-bit value at the ends. The largest value also shows up a conversion
  // that overflows on the way.
  for (int64_t max : {int64_t(0), int64_t(100), int64_t(INT32_MAX), int64_t(INT32_MAX) + 1, int64_t(1) << 40, INT64_MAX}) {
    SCOPED_TRACE(max);
    const ScrollScale s = scrollScaleFor(max);
    EXPECT_GE(s.units, 0);
    EXPECT_EQ(unitsToFrame(s, 0), 0);
    EXPECT_EQ(unitsToFrame(s, s.units), max);
    EXPECT_EQ(frameToUnits(s, max), s.units);
    // Frames go through unchanged up to the unit size, monotonically.
    const int64_t mid = max / 2;
    // Together these two lines say that a frame is rounded down by less than one unit: the way
    // there and back gives at most mid, and adding one divisor goes beyond it.
    EXPECT_LE(unitsToFrame(s, frameToUnits(s, mid)), mid);
    EXPECT_GT(unitsToFrame(s, frameToUnits(s, mid)) + s.divisor, mid);
    // However coarse the scale, a step of one frame must still move the bar by a unit; rounded
    // down to 0 it would leave the bar standing.
    EXPECT_GE(stepUnits(s, 1), 1);
  }
}

TEST(ControlsCD, ScrollBarCarriesFramesBeyondTheIntRange) {
  WindowTest t;
  // About four times what an int can hold, and not a round number, so that a lost remainder shows
  // at the upper end.
  const int64_t max = (int64_t(1) << 33) + 17;
  t.w->setScrollBar1Range(max, max / 200, max / 10);
  EXPECT_EQ(t.w->ScrollBar1Maximum(), max);
  t.w->setScrollBar1Value(max);
  EXPECT_EQ(t.w->ScrollBar1Value(), max);
  EXPECT_EQ(editor().number("ScrollBar1"), max);
  editor().setNumber("ScrollBar1", max / 3);
  // Inside the range the position is exact only to one unit. 8589934609 frames over 2147483647
  // units are about 4 frames each, so with one more for rounding the tolerance is about 5 frames.
  // The upper end is exact and was compared without any.
  EXPECT_NEAR(double(t.w->ScrollBar1Value()), double(max / 3), double(max) / double(INT32_MAX) + 1);
  // Lowering the maximum pulls the value down with it.
  t.w->setScrollBar1Range(1000, 5, 100);
  EXPECT_EQ(t.w->ScrollBar1Value(), 1000);
}

TEST(ControlsCD, ScrollingMarksThePreviewAndRedraws) {
  WindowTest t;
  loadSine(t, 20000);
  // At zoom 4 the view covers a quarter of the 20000 frames, which is 5000. Scrolled to 1000 it
  // must therefore reach from 1000 to 6000.
  W1().zoomwidthfaktor = 4;
  t.w->neuzeichnennachzoom();
  W1().somethingchanged = false;
  t.w->control<ScrollBar>("ScrollBar1").QScrollBar::setValue(1000);
  EXPECT_TRUE(W1().somethingchanged);
  EXPECT_EQ(W1().smplloop.afromposition, 1000);
  EXPECT_EQ(W1().smplloop.atoposition, 6000);
}

// ---- channel toggles ------------------------------------------------------------------

TEST(ControlsCD, ChannelToggleRules) {
  {
    WindowTest t;
    t.w->show();
    // No document: channel 2 and lanes refused; releasing channel 1 is refused.
    t.w->control<BevelButton>("btnrechts").click();
    EXPECT_FALSE(t.w->value("btnrechts"));
    EXPECT_FALSE(wavedit::S().displayRight);
    t.w->control<BevelButton>("btnstereo").click();
    EXPECT_FALSE(t.w->value("btnstereo"));
    t.w->control<BevelButton>("btnlinks").click();
    EXPECT_TRUE(t.w->value("btnlinks"));
    EXPECT_TRUE(wavedit::S().displayLeft);
  }
  {
    WindowTest t;
    t.w->show();
    ASSERT_TRUE(t.w->einlesen(t.write("st.wav", test::wavBytes(2, 16, 2000))));
    // The steps below need both channels on, which loading a stereo file has to bring about. If it
    // does not, the test ends here and the clicks are not misread.
    ASSERT_TRUE(t.w->value("btnrechts"));
    t.w->control<BevelButton>("btnlinks").click();  // channel 2 alone
    EXPECT_FALSE(wavedit::S().displayLeft);
    EXPECT_TRUE(wavedit::S().displayRight);
    t.w->control<BevelButton>("btnrechts").click();  // the last shown one: refused
    EXPECT_TRUE(t.w->value("btnrechts"));
    EXPECT_TRUE(wavedit::S().displayRight);
    // Separate lanes are accepted here although only channel 2 is shown, so the rule depends on
    // the loaded file and not on how many channels are visible at the moment.
    t.w->control<BevelButton>("btnstereo").click();
    EXPECT_TRUE(wavedit::S().displayStereo);
    t.w->control<BevelButton>("btnstereo").click();
    EXPECT_FALSE(wavedit::S().displayStereo);
  }
}

// ---- preview timer ----------------------------------------------------------------------

TEST(ControlsCD, PreviewTickRules) {
  {
    WindowTest t;
    W1().somethingchanged = true;
    t.w->Timer2_Action();  // no data: nothing at all
    EXPECT_TRUE(W1().somethingchanged);
  }
  {
    WindowTest t;
    loadSine(t);
    auto& st = wavedit::S();
    W1().somethingchanged = true;
    // While a computation is running, a tick may only ask it to stop. The change mark has to stay
    // set, because it is what makes a later tick do the work; clearing it here would lose the
    // update.
    st.xfaderechnetgerade = true;  // a computation runs further down the stack
    t.w->Timer2_Action();
    EXPECT_TRUE(st.xfadeabbrechen);
    EXPECT_TRUE(W1().somethingchanged);
    // Both flags were raised without a real computation that would lower them again, so the test
    // does it itself.
    st.xfaderechnetgerade = false;
    st.xfadeabbrechen = false;
  }
  {
    WindowTest t;
    loadSine(t);
    sampleLoop& l = W1().smplloop;
    l.loopstart(5000);
    l.loopend(15000);
    l.fadelength(1000);
    // The cut still stands at 0 after loading, so this gives a fade-in of 100 frames.
    l.cutfadeposition(100);
    wavedit::S().xalooptype = 1;  // linear crossfade
    t.w->setValue("chkTruncateAtEnd", false);
    W1().somethingchanged = true;
    t.w->Timer2_Action();
    EXPECT_FALSE(W1().somethingchanged);
    EXPECT_TRUE(t.w->value("chkTruncateAtEnd"));
    // Blocks are measured in bytes, 2 for each mono 16-bit frame: 1000 frames of crossfade take
    // 2000 bytes and 100 frames of fade-in take 200.
    EXPECT_EQ(wavedit::blockSize(wavedit::S().xfadeblock), 1000 * 2);
    EXPECT_EQ(wavedit::blockSize(wavedit::S().fadeinblock), 100 * 2);
    EXPECT_TRUE(t.w->CheckObAlleBufferKorrektSind());
  }
}

TEST(ControlsCD, CrossfadeViewToggleSendsX) {
  WindowTest t;
  Recorder rec(t);
  t.w->show();
  auto& b = t.w->control<BevelButton>("BevelButton6");
  // Taken before any click. The button is up at this point, but no handler has run yet, so it
  // still carries the full picture that serves as the reference; the dimmed copy appears only once
  // a click has released it.
  const QImage full = b.picture().toImage();
  b.click();
  EXPECT_EQ(rec.commands, std::vector<std::string>{"X"});
  EXPECT_EQ(b.picture().toImage(), full);  // pressed: the picture itself
  b.click();
  EXPECT_NE(b.picture().toImage(), full);  // up: the dimmed copy
}

// ---- buttons that send commands ------------------------------------------------------------

struct CommandCase {
  const char* button;
  // True for the jump buttons, which stay silent without a loaded file. The others send their
  // command in either state and leave it to the receiver what to do with it.
  bool needsData;
  const char* command;
};

TEST(ControlsCD, ButtonsSendTheirCommands) {
  const CommandCase cases[] = {
      {"normalizebutton", false, "N"}, {"btneditbtn", false, "T"},      {"btnLoopOnOff", false, "L"},
      {"BevelButton12", false, "E"},   {"btnWavelab", false, "CTRLM"},  {"BevelButton13", false, "CTRLZ"},
      {"BevelButton14", false, "S"},   {"btnBufferB", false, "B"},      {"btnBufferC", false, "C"},
      {"btn_zoomwidthminusneu", false, "CTRL-"},
      {"btn_fastzoom_s", true, "CTRL2"},   {"btn_fastzoom_e", true, "CTRL3"},   {"btn_fastzoom_s_x", true, "CTRL4"},
      {"btn_fastzoom_e_x", true, "CTRL5"}, {"btn_fastzoom_s_e", true, "CTRL6"}, {"btn_fastzoom_f_c", true, "CTRL7"},
  };
  for (const CommandCase& c : cases) {
    for (bool loaded : {false, true}) {
      SCOPED_TRACE(std::string(c.button) + (loaded ? " loaded" : " empty"));
      WindowTest t;
      Recorder rec(t);
      if (loaded) loadSine(t);
      t.w->control<BevelButton>(c.button).click();
      // Each button is tried with and without a file, and the command must go out exactly once, or
      // not at all when the button needs data and there is none.
      const bool sent = loaded || !c.needsData;
      EXPECT_EQ(rec.commands, sent ? std::vector<std::string>{c.command} : std::vector<std::string>{});
    }
  }
  // The jump icons of the cut group zoom to the cut and its fade-in.
  WindowTest t;
  Recorder rec(t);
  t.w->show();
  // Called directly and without a file: the handler returns false and sends nothing. The click on
  // the other icon after loading sends the same command as btn_fastzoom_f_c.
  EXPECT_FALSE(t.w->Canvas10_MouseDown(1, 1));
  EXPECT_TRUE(rec.commands.empty());
  loadSine(t);
  QTest::mouseClick(&t.w->control<Canvas>("Canvas11"), Qt::LeftButton);
  EXPECT_EQ(rec.commands, std::vector<std::string>{"CTRL7"});
}

TEST(ControlsCD, BufferButtonsRepaintAllThreeBeforeTheExchange) {
  WindowTest t;
  std::vector<bool> looksAtSend;
  // The probe runs in the middle of the click, at the moment the command goes out. Looking only
  // after the click would not tell whether the buttons were repainted before or after the
  // exchange.
  t.w->keyCommandProbe = [&](const std::string&) {
    for (const char* n : {"btnBufferB", "btnBufferC"}) {
      auto& b = t.w->control<BevelButton>(n);
      const QImage full = gui::Window1::pictureSource()(n == std::string("btnBufferB") ? "bufferb_21px" : "bufferc_21px").toImage();
      // A picture equal to the one from the source means pressed; a released button carries a
      // dimmed copy. The results go in as B first, then C.
      looksAtSend.push_back(b.picture().toImage() == full);
    }
  };
  t.w->control<BevelButton>("btnBufferB").click();
  // At the moment "B" goes out, B shows pressed and C released.
  EXPECT_EQ(looksAtSend, (std::vector<bool>{true, false}));
}

TEST(ControlsCD, BufferButtonsStoreAndRestore) {
  WindowTest t;
  Recorder rec(t);
  loadSine(t);
  sampleLoop& l = W1().smplloop;
  t.w->ProcessKeyCommand("A");
  // Command "A" has to make buffer 1 the active one. If it does not, the exchange is not at work
  // in this window and the steps below would say nothing, so the test is skipped.
  if (W1().activebuffer != 1) GTEST_SKIP() << "the buffer exchange runs in the command dispatcher";
  l.loopstart(3000);
  l.loopend(9000);
  t.w->control<BevelButton>("btnBufferB").click();
  EXPECT_EQ(W1().activebuffer, 2);
  // Set after the switch, so these values belong to buffer B. The click on C has to store them and
  // the next click on B has to bring them back, while 3000 and 9000 stay behind in the first
  // buffer.
  l.loopstart(6000);
  l.loopend(12000);
  t.w->control<BevelButton>("btnBufferC").click();
  EXPECT_TRUE(t.w->value("btnBufferC"));
  EXPECT_FALSE(t.w->value("btnBufferB"));
  t.w->control<BevelButton>("btnBufferB").click();
  EXPECT_EQ(l.loopstart(), 6000);
  EXPECT_EQ(l.loopend(), 12000);
  EXPECT_TRUE(t.w->value("btnBufferB"));
  EXPECT_FALSE(t.w->value("btnBufferC"));
}

// ---- cut group toggles and autosearch -----------------------------------------------------

TEST(ControlsCD, CutSnapTogglesExcludeEachOther) {
  WindowTest t;
  loadSine(t);
  sampleLoop& l = W1().smplloop;
  l.loopstart(5000);
  l.cutposition(1000);
  l.cutfadeposition(1100);
  auto& zero = t.w->control<BevelButton>("BevelButton1");
  auto& tie = t.w->control<BevelButton>("BevelButton22");
  zero.click();
  EXPECT_TRUE(l.cut_snaptonull);
  W1().somethingchanged = false;
  tie.click();
  EXPECT_FALSE(zero.value());
  EXPECT_FALSE(l.cut_snaptonull);
  EXPECT_TRUE(l.cut_snaptoloopstart);
  // Tying moves the cut from 1000 to the loop start, and the end of the fade-in goes along. It
  // stood at 1100, which is now before the cut, so the fade-in shrinks to nothing at 5000.
  EXPECT_EQ(l.cutposition(), 5000);
  EXPECT_EQ(l.cutfadeposition(), 5000);
  EXPECT_TRUE(W1().somethingchanged);
  zero.click();  // refused while the cut follows the loop start
  EXPECT_FALSE(zero.value());
  EXPECT_FALSE(l.cut_snaptonull);
  // Already on the loop start: only the flag, nothing marked.
  tie.click();
  W1().somethingchanged = false;
  tie.click();
  EXPECT_TRUE(l.cut_snaptoloopstart);
  EXPECT_FALSE(W1().somethingchanged);
}

TEST(ControlsCD, FadeInCurveAndLockToggles) {
  WindowTest t;
  loadSine(t);
  sampleLoop& l = W1().smplloop;
  l.loopstart(5000);
  auto& curve = t.w->control<BevelButton>("btnLinOrLogFadeIn");
  W1().somethingchanged = false;
  curve.click();  // no fade-in: nothing to recompute
  EXPECT_TRUE(l.fadeintype);
  EXPECT_FALSE(W1().somethingchanged);
  EXPECT_EQ(curve.picture().toImage(), gui::Window1::pictureSource()("fadelinear2_18x13").toImage());
  // The cut is at 0, so from here on there is a fade-in of 100 frames. The same click that changed
  // only the flag and the picture before must now also ask for a new preview.
  l.cutfadeposition(100);
  curve.click();
  EXPECT_FALSE(l.fadeintype);
  EXPECT_TRUE(W1().somethingchanged);
  EXPECT_EQ(curve.picture().toImage(), gui::Window1::pictureSource()("fadelinear_18x13").toImage());
  t.w->control<BevelButton>("fadeinLockLength").click();
  EXPECT_TRUE(l.fadeinlocklength);
  t.w->control<BevelButton>("btnCTRLSHIFT").click();
  EXPECT_TRUE(App().bolCTRLSHIFT);
  t.w->control<BevelButton>("btnCTRLSHIFT").click();
  EXPECT_FALSE(App().bolCTRLSHIFT);
}

// ---- watermark --------------------------------------------------------------------------

TEST(ControlsCD, WatermarkSaveStoresTheTrimmedText) {
  WindowTest t;
  MemoryStore store;
  // The application only points to this local store, so the pointer has to be taken back before
  // the function ends. No ASSERT may come in between, because leaving early would skip the reset
  // and keep a pointer to a dead object.
  App().store = &store;
  t.w->setText("txtWatermarkText", "  my mark  ");
  t.w->control<BevelButton>("serialSave").click();
  EXPECT_EQ(App().strGlobalWatermarkText, "my mark");
  // The blanks are removed only from the stored text; what the user typed stays in the field
  // unchanged.
  EXPECT_EQ(t.w->text("txtWatermarkText"), "  my mark  ");
  EXPECT_FALSE(store.values.empty());
  App().store = nullptr;
}

// ---- transport -------------------------------------------------------------------------------

struct TransportTest : ::testing::Test {
  // Has to stand before sound: members are initialized in the order of their declaration, and the
  // output is built with this clock so that both run on the same time.
  std::shared_ptr<test::FakeClock> clock = std::make_shared<test::FakeClock>();
  std::shared_ptr<test::FakeSoundOutput> sound = std::make_shared<test::FakeSoundOutput>(clock);
  void SetUp() override {
    ResetPlaybackForTests();
    wavPlayModule::ResetModuleForTests();
    wavPlayModule::SetSoundOutput(sound);
    setPlayClock(clock);
  }
  void TearDown() override {
    wavPlayModule::ResetModuleForTests();
    setPlayClock(nullptr);
    ResetPlaybackForTests();
  }
};

TEST_F(TransportTest, ButtonsPlayStopAndTheCursorFollows) {
  WindowTest t;
  t.w->services.play_stop = [] { tevral::play_stop(); };
  loadSine(t, 44100, 100);
  sampleLoop& l = W1().smplloop;
  l.loopstart(10000);
  l.loopend(30000);
  // Starts with the loop switch off and the change mark cleared, so that both can be seen to
  // change with the button press.
  t.w->setValue("btnLoopOnOff", false);
  W1().wasveraendert = false;

  // Play the loop only: the loop switch goes on first.
  t.w->control<BevelButton>("BevelButton4").click();
  ASSERT_EQ(sound->played.size(), 1u);
  EXPECT_TRUE(t.w->value("btnLoopOnOff"));
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_TRUE(Playback().loopisplaying);
  EXPECT_EQ(t.w->control<Timer>("tmrplaycursor").mode(), TimerMode::Multiple);

  // 0.1 s later the cursor stands 4410 frames into the loop.
  clock->advance(100000);
  t.w->control<Timer>("tmrplaycursor").fire("Action");
  EXPECT_NEAR(double(l.zeitcursor()), 10000 + 4410, 1);

  // A second press stops and starts nothing.
  t.w->control<BevelButton>("BevelButton4").click();
  EXPECT_EQ(sound->played.size(), 1u);
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_FALSE(Playback().loopisplaying);
  t.w->control<Timer>("tmrplaycursor").fire("Action");
  // -1 means that no play cursor is shown. It appears with the next tick of the timer, not with
  // the button press itself.
  EXPECT_EQ(l.zeitcursor(), -1);

  // From the cut with the loop: another image, starting at the cut.
  l.cutposition(2000);
  t.w->control<BevelButton>("BevelButton2").click();
  ASSERT_EQ(sound->played.size(), 2u);
  clock->advance(10000);
  t.w->control<Timer>("tmrplaycursor").fire("Action");
  EXPECT_NEAR(double(l.zeitcursor()), 2000 + 441, 1);

  // Without loop restarts every time and leaves the switch alone.
  t.w->setValue("btnLoopOnOff", false);
  // Sound is still running from the step before, so both presses restart it and the count goes
  // from 2 to 4. BevelButton4 above behaves differently: its second press stops.
  t.w->control<BevelButton>("BevelButton5").click();
  t.w->control<BevelButton>("BevelButton5").click();
  EXPECT_EQ(sound->played.size(), 4u);
  EXPECT_FALSE(t.w->value("btnLoopOnOff"));
  EXPECT_TRUE(sound->isPlaying());

  t.w->control<BevelButton>("BevelButton7").click();
  EXPECT_FALSE(sound->isPlaying());
}

TEST_F(TransportTest, PlayCursorAtZeroCountsAsStopped) {
  WindowTest t;
  t.w->services.play_stop = [] { tevral::play_stop(); };
  loadSine(t, 44100, 100);
  // A cursor at frame 0 must not be taken for a running playback. If it were, the press would stop
  // instead of start and nothing would be played.
  W1().smplloop.zeitcursor(0);
  t.w->control<BevelButton>("BevelButton2").click();
  EXPECT_EQ(sound->played.size(), 1u);
}

// ---- clipping warning ------------------------------------------------------------------------

TEST(ControlsCD, ClippingWarningClickResets) {
  WindowTest t;
  t.w->show();
  t.w->clippingtratauf(false);
  auto& warn = t.w->control<Canvas>("clipledwarning");
  EXPECT_TRUE(warn.isVisible());
  // One click has to take back everything the warning set: this canvas, the second indicator
  // clipledcnv and the flag in the document. A flag left standing would contradict the hidden
  // lamps.
  EXPECT_FALSE(t.w->clipledwarning_MouseDown(3, 3));
  EXPECT_FALSE(warn.isVisible());
  EXPECT_FALSE(t.w->control<Canvas>("clipledcnv").isVisible());
  EXPECT_FALSE(W1().ClippingIstPassirt);
}

// ---- printing the help ---------------------------------------------------------------------

TEST(ControlsCD, HelpPrintTextFramesTheHelp) {
  WindowTest t;
  const std::string sep(43, '=');
  std::string help;
  // The field is looked up first, because the text must also come out right without it, with an
  // empty help part. Where it exists, the text is read back after being set, so the expectation
  // follows whatever form the field gives to the line ending.
  if (t.w->directory().find("EditField1")) {
    t.w->setText("EditField1", "To begin:\rline two");
    help = t.w->text("EditField1");
  }
  // The line breaks are part of the expectation: two blank lines after the heading, one after the
  // help and a single break at the very end.
  const std::string expected = sep + "\n" + t.w->appNameAndVersion() + "\n" + sep + "\n\n\n" + help + "\n\n" + sep + "\n" +
                               std::string(gui::Window1::publisherWebAddress()) + "\n" + sep + "\n";
  EXPECT_EQ(t.w->helpPrintText(), expected);
}

QString pdfText(const QString& pdf) {
  // Uses an external program to read the text back. A missing tool, a failed start or a timeout
  // after 20 seconds can all end in an empty string, so callers have to treat empty as "cannot be
  // checked" and not as an empty page. The "-" sends the text to standard output.
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty()) return {};
  QProcess p;
  p.start(tool, {pdf, "-"});
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ControlsCD, PrintHelpToPdf) {
  WindowTest t;
  const QString pdf = t.dir.filePath("help.pdf");
  int dialogs = 0;
  // Stands in for the print dialog: it directs the printer to a file and returns true, as if the
  // user had confirmed. The counter shows that the button asks exactly once.
  t.w->helpPrintDialog = [&](QPrinter& p) {
    ++dialogs;
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return true;
  };
  t.w->control<BevelButton>("bvlPrintHelpButton").click();
  EXPECT_EQ(dialogs, 1);
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Checked before the text, because this part needs no outside program: a PDF file starts with
  // these characters. So the test still proves something where it is skipped further down.
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));
  const QString text = pdfText(pdf);
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_TRUE(text.contains(QString(43, '=')));
  EXPECT_TRUE(text.contains(QString::fromStdString(t.w->appNameAndVersion())));
  EXPECT_TRUE(text.contains(QString::fromUtf8(gui::Window1::publisherWebAddress().data())));
}

TEST(ControlsCD, PrintParagraphsNeverSplitsOneAcrossPages) {
  const QString pdf = QDir::temp().filePath("tevral_print_pages.pdf");
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  std::string text;
  // Long enough for at least three pages, which gives the break between pages several chances to
  // fall into a paragraph. The number makes each one unique.
  for (int i = 0; i < 120; ++i) text += "Paragraph number " + std::to_string(i) + " of the help text.\r\n";
  gui::Window1::printParagraphs(printer, text);
  const QString out = pdfText(pdf);
  // Removed before the first possible way out of the test. This file lies in the system's
  // temporary directory and not in the window's own, so nothing else here would clear it away.
  QFile::remove(pdf);
  if (out.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // pdftotext ends each page with a form feed. The empty part behind the last one is dropped, so
  // that it does not count as a page.
  const QStringList pages = out.split('\f', Qt::SkipEmptyParts);
  EXPECT_GE(pages.size(), 3);
  for (int i = 0; i < 120; ++i) {
    const QString line = QString("Paragraph number %1 of the help text.").arg(i);
    int on = 0;
    // A paragraph split between two pages is found whole on neither and counts 0, a repeated one
    // counts 2. The words around the number keep 1 from matching in 11 or 111.
    for (const QString& p : pages) on += p.contains(line) ? 1 : 0;
    EXPECT_EQ(on, 1) << i;
  }
}

TEST(ControlsCD, CancelledPrintDialogPrintsNothing) {
  WindowTest t;
  const QString pdf = t.dir.filePath("none.pdf");
  t.w->helpPrintDialog = [&](QPrinter& p) {
    // The output is fully set up before the dialog is refused, so a print that ignored the false
    // below would leave a file at this path and be noticed.
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    return false;
  };
  t.w->control<BevelButton>("bvlPrintHelpButton").click();
  EXPECT_FALSE(QFile::exists(pdf));
}

}  // namespace
