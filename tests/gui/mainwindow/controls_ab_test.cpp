// The side panel of the main window: page panel and About page, the Zoom and
// Loop edit groups, the help page and the gain and tool buttons, driven with
// real mouse and key events.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QTest>
#include <cstring>

#include "core/document/wavedit.h"
#include "core/dsp/tools_processing.h"
#include "gui/mainwindow/web_address.h"
#include "wav_fixture.h"
#include "window_fixture.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::WindowTest;

namespace {

// ---- helpers ------------------------------------------------------------------------

struct DirectoryEntry {
  // Position in the array counts as well as content, because the construction test compares entry
  // i with the i-th control of the window's directory. An entry added or moved here must match the
  // creation order.
  const char* name;
  Kind kind;
  const char* parent;  // "" = the window
  int page;            // -1 = none
};

// The controls of the first two creation batches, in creation order.
constexpr DirectoryEntry kFirstTwoBatches[] = {
    {"PagePanel1", Kind::PagePanel, "", -1},
    {"GroupBox6", Kind::GroupBox, "PagePanel1", 3},
    {"StaticText12", Kind::Label, "GroupBox6", 3},
    {"ImageWell1", Kind::ImageWell, "GroupBox6", 3},
    {"Canvas12", Kind::Canvas, "GroupBox6", 3},
    {"StaticText9", Kind::Label, "GroupBox6", 3},
    {"StaticText10", Kind::Label, "GroupBox6", 3},
    {"BevelButton19", Kind::BevelButton, "GroupBox6", 3},
    {"GroupBox1", Kind::GroupBox, "PagePanel1", 0},
    {"disp_LoopInZoom", Kind::Canvas, "GroupBox1", 0},
    {"Slider1", Kind::Slider, "GroupBox1", 0},
    {"Slider2", Kind::Slider, "GroupBox1", 0},
    {"GroupBox2", Kind::GroupBox, "PagePanel1", 0},
    {"edtSmplStart", Kind::TextField, "GroupBox2", 0},
    {"Canvas3", Kind::Canvas, "GroupBox2", 0},
    {"edtSmplEnd", Kind::TextField, "GroupBox2", 0},
    {"Canvas5", Kind::Canvas, "GroupBox2", 0},
    {"Canvas7", Kind::Canvas, "GroupBox2", 0},
    {"Canvas8", Kind::Canvas, "GroupBox2", 0},
    {"edtSmplLength", Kind::TextField, "GroupBox2", 0},
    {"smplLockLength", Kind::BevelButton, "GroupBox2", 0},
    {"BevelButton3", Kind::BevelButton, "GroupBox2", 0},
    {"StaticText3", Kind::Label, "GroupBox2", 0},
    {"edtSmplXfade", Kind::TextField, "GroupBox2", 0},
    {"Canvas9", Kind::Canvas, "GroupBox2", 0},
    {"btnXFLogTWE", Kind::BevelButton, "GroupBox2", 0},
    {"btnXFLinear", Kind::BevelButton, "GroupBox2", 0},
    {"btnXFLinearx2", Kind::BevelButton, "GroupBox2", 0},
    {"btnStart0x4", Kind::BevelButton, "GroupBox2", 0},
    {"btnEnd0x4", Kind::BevelButton, "GroupBox2", 0},
    {"BevelButton11", Kind::BevelButton, "GroupBox2", 0},
    {"btnLogAddFade", Kind::BevelButton, "GroupBox2", 0},
    {"Canvas14", Kind::Canvas, "GroupBox2", 0},
    {"Canvas15", Kind::Canvas, "GroupBox2", 0},
    {"Canvas16", Kind::Canvas, "GroupBox2", 0},
    {"btnXFadeCombi", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopstartminusnullneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopstartplusneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopstartminusneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopstartplusnullneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopendminusneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopendminusnullneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopendplusneu", Kind::BevelButton, "GroupBox2", 0},
    {"btn_loopendplusnullneu", Kind::BevelButton, "GroupBox2", 0},
    {"EditField1", Kind::TextArea, "PagePanel1", 2},
    {"BevelButton16", Kind::BevelButton, "PagePanel1", 2},
    {"GroupBox5", Kind::GroupBox, "PagePanel1", 1},
    {"gainchangebutton", Kind::BevelButton, "GroupBox5", 1},
    {"gainfieldtxt", Kind::TextField, "GroupBox5", 1},
    {"dcoffsetbtn", Kind::BevelButton, "GroupBox5", 1},
    {"invertaudiobtn", Kind::BevelButton, "GroupBox5", 1},
    {"BevelButton17", Kind::BevelButton, "GroupBox5", 1},
    {"tlsminus3dBBtn", Kind::BevelButton, "GroupBox5", 1},
    {"tlspls3dBBtn", Kind::BevelButton, "GroupBox5", 1},
    {"Canvas13", Kind::Canvas, "GroupBox5", 1},
    {"realdcoffsetbtn", Kind::BevelButton, "GroupBox5", 1},
    {"BevelButton20", Kind::BevelButton, "GroupBox5", 1},
    {"BevelButton21", Kind::BevelButton, "GroupBox5", 1},
};

// The control's rectangle in the window's content area.
QRect windowRect(gui::Window1& w, std::string_view name) {
  // mapTo adds up the offsets of the widgets in between, such as group box, page and panel. The
  // result is therefore relative to the central widget however deep the control is nested.
  QWidget* c = w.directory().find(name)->widget();
  return QRect(c->mapTo(w.centralWidget(), QPoint(0, 0)), c->size());
}

// The named container a control sits in, and the page of the panel it is on.
std::pair<std::string, int> parentAndPage(gui::Window1& w, Control& c) {
  // Walks from the control's parent up to the window. For edtSmplStart it meets GroupBox2, then
  // the widget of page 0, then PagePanel1, and returns {"GroupBox2", 0}. PagePanel1 itself matches
  // nothing on the way and keeps "" and -1.
  auto& panel = w.control<PagePanel>("PagePanel1");
  int page = -1;
  std::string parent;
  for (QWidget* up = c.widget()->parentWidget(); up && up != &w; up = up->parentWidget()) {
    for (int i = 0; i < panel.count(); ++i)
      if (up == panel.page(i)) page = i;
    // The cast skips plain widgets that are not a Control, and the empty check keeps the innermost
    // named container, so an outer one met later does not replace it.
    if (auto* named = dynamic_cast<Control*>(up); named && parent.empty()) parent = named->name;
  }
  return {parent, page};
}

// A mono 16-bit file whose sign flips every 5 frames, so that zero crossings
// lie at 5, 10, 15 ..., with a loop from 100 to 899 (inclusive).
test::Bytes crossingWav(int frames = 1000, int32_t loopStart = 100, int32_t loopEndInclusive = 899) {
  // Frames 0 to 4 hold 1000, 5 to 9 hold -1000, 10 to 14 hold 1000 again. A crossing is thus the
  // first frame of a new sign, and frame 100 (100 / 5 = 20, even) lies on one while 101 does not.
  test::Bytes samples;
  for (int k = 0; k < frames; ++k) test::putLE16(samples, uint16_t(int16_t((k / 5) % 2 == 0 ? 1000 : -1000)));
  // The file stores the last frame that belongs to the loop, whereas the model's loopend() is one
  // past it: 899 written here is read back as 900 in the tests below.
  test::WavChunk smpl{"smpl", test::smplBody(60, {{loopStart, loopEndInclusive, 0, 0}}), {}, true, 0};
  return test::simpleWav(1, 44100, 16, samples, {smpl});
}

// A window with recording hooks and, if bytes are given, a loaded file. Without bytes it stands
// for the state before a file is opened. The tests compare the three vectors with the commands,
// key presses and addresses they expect, in order of arrival.
struct LoadedWindow : WindowTest {
  std::vector<std::string> commands;
  std::vector<QString> keys;
  std::vector<std::string> opened;
  std::unique_ptr<test::TempWav> file;

  explicit LoadedWindow(const test::Bytes& wav = {}) {
    // The hooks capture this and write into the members, so the fixture has to stay at the address
    // where it was built.
    w->keyCommandProbe = [this](const std::string& c) { commands.push_back(c); };
    w->services.keycommands = [this](const KeyPress& k) { keys.push_back(k.key); };
    w->openUrl = [this](const std::string& u) { opened.push_back(u); };
    // Shown before anything is typed or clicked, because a widget in a hidden window does not get
    // the keyboard focus that typeAndCommit asks for.
    w->show();
    if (!wav.empty()) {
      // Held as a member so that the temporary file object outlives this constructor and is still
      // there while the test body runs.
      file = std::make_unique<test::TempWav>(wav);
      // An ASSERT cannot be used in a constructor, because it returns from the function with a
      // value. A failed load is therefore reported here and the test body still runs.
      EXPECT_TRUE(w->einlesen(file->path()));
    }
  }
  template <class T>
  T& c(std::string_view name) { return w->control<T>(name); }
  // Without a position QTest clicks the middle of the widget. The press and release travel through
  // the normal event path, so the button toggles and runs its action as it does for a user.
  // Setting a value in code does not do that.
  void click(std::string_view name) { QTest::mouseClick(w->directory().find(name)->widget(), Qt::LeftButton); }
  // Replaces the field's content, then commits. The characters go in as single key events, so the
  // field's own key filter sees them one by one; setting the text directly would bypass it.
  void typeAndCommit(std::string_view field, const QString& text, Qt::Key commit = Qt::Key_Return) {
    auto& f = c<TextField>(field);
    // Emptied first, otherwise the typed digits would be added to the number the field already
    // shows.
    f.clear();
    f.setFocus();
    QTest::keyClicks(&f, text);
    QTest::keyClick(&f, commit);
  }
};

// ---- construction -----------------------------------------------------------------

TEST(SidePanelControls, FirstTwoBatchesFollowTheDirectory) {
  WindowTest t;
  const auto& all = t.w->directory().all();
  // At least, not exactly, this many controls, since others may follow the first two batches. It
  // is an ASSERT because the loop indexes all[i] and must not run past the end.
  ASSERT_GE(all.size(), std::size(kFirstTwoBatches));
  for (size_t i = 0; i < std::size(kFirstTwoBatches); ++i) {
    const DirectoryEntry& e = kFirstTwoBatches[i];
    Control& c = *all[i];
    // Adds the control's name to the failure messages of this round, which the kind, parent and
    // page checks would otherwise lack.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.name, e.name) << "creation position " << i + 1;
    EXPECT_EQ(c.kind(), e.kind);
    const auto [parent, page] = parentAndPage(*t.w, c);
    EXPECT_EQ(parent, e.parent);
    EXPECT_EQ(page, e.page);
  }
}

// The expected rectangles are measured from the content area, not from the parent control. Before
// a control on another page is measured, that page is brought to the front.
TEST(SidePanelControls, GeometryIsInWindowCoordinatesAndFollowsTheRightEdge) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  EXPECT_EQ(windowRect(w, "PagePanel1"), QRect(456, 39, 276, 393));
  EXPECT_EQ(windowRect(w, "disp_LoopInZoom"), QRect(473, 63, 222, 202));
  EXPECT_EQ(windowRect(w, "edtSmplXfade"), QRect(493, 400, 62, 18));
  EXPECT_EQ(windowRect(w, "btn_loopendplusnullneu"), QRect(663, 348, 22, 14));
  w.control<PagePanel>("PagePanel1").setNumber(2);
  EXPECT_EQ(windowRect(w, "BevelButton16"), QRect(664, 409, 60, 18));
  w.control<PagePanel>("PagePanel1").setNumber(1);
  EXPECT_EQ(windowRect(w, "Canvas13"), QRect(551, 92, 59, 6));

  // Wider by 100 and taller by 50: the whole column moves right, nothing grows.
  w.resize(834, 507);
  // Delivers events still pending after the resize, so that the positions read below are the final
  // ones.
  QCoreApplication::processEvents();
  EXPECT_EQ(windowRect(w, "PagePanel1"), QRect(556, 39, 276, 393));
  EXPECT_EQ(windowRect(w, "gainfieldtxt"), QRect(570, 69, 65, 18));
  w.control<PagePanel>("PagePanel1").setNumber(2);
  // The help text shares the panel's left edge and width but ends at 39 + 366 = 405. That leaves
  // room above the panel's bottom at 432 for the Close button, which starts at 409.
  EXPECT_EQ(windowRect(w, "EditField1"), QRect(556, 39, 276, 366));
  w.control<PagePanel>("PagePanel1").setNumber(0);
  // Only x differs from the first measurement, 473 + 100 = 573. The extra 50 pixels of height
  // change neither y nor the size.
  EXPECT_EQ(windowRect(w, "disp_LoopInZoom"), QRect(573, 63, 222, 202));
  EXPECT_EQ(windowRect(w, "Canvas16"), QRect(744, 335, 63, 4));
}

// Pins the state right after construction, before a file is loaded or a handler has run. It needs
// no shown window, because it reads values and not pixels or focus.
TEST(SidePanelControls, DesignValues) {
  WindowTest t;
  gui::Window1& w = *t.w;
  EXPECT_EQ(w.control<PagePanel>("PagePanel1").count(), 4);
  EXPECT_EQ(w.control<PagePanel>("PagePanel1").number(), 0);
  auto& s1 = w.control<Slider>("Slider1");
  EXPECT_EQ(s1.minimum(), 4);
  EXPECT_EQ(s1.maximum(), 300);
  EXPECT_EQ(s1.pageStep(), 20);
  EXPECT_EQ(s1.orientation(), Qt::Horizontal);
  // The design value 0 is below the range: the start-up sequence sets 170.
  EXPECT_EQ(s1.QSlider::value(), 4);
  auto& s2 = w.control<Slider>("Slider2");
  EXPECT_EQ(s2.minimum(), 0);
  EXPECT_EQ(s2.maximum(), 10);
  // 10 is the top of the range and stands for magnification 1, as the zoom test below shows.
  EXPECT_EQ(s2.QSlider::value(), 10);
  EXPECT_EQ(s2.pageStep(), 2);
  EXPECT_EQ(s2.orientation(), Qt::Vertical);
  // No handler ran while the values were applied.
  EXPECT_EQ(wavedit::S().xalooptype, 0);
  EXPECT_FALSE(W1().somethingchanged);
  // This shape starts pressed while xalooptype is still 0. A click on the same button stores 1, so
  // the pair of values shows that the initial press did not go through the action.
  EXPECT_TRUE(w.value("btnXFLinear"));
  for (const char* b : {"btnXFLogTWE", "btnXFLinearx2", "btnLogAddFade", "btnXFadeCombi", "smplLockLength",
                        "BevelButton3", "BevelButton11", "btnStart0x4", "btnEnd0x4"})
    EXPECT_FALSE(w.value(b)) << b;
  EXPECT_EQ(w.text("StaticText9"), "Untitled");
  EXPECT_EQ(w.text("StaticText10"), "Loop editor for WAV files");
  EXPECT_EQ(w.text("StaticText12"), std::string(kWebAddress));
  EXPECT_EQ(w.text("BevelButton16"), "Close");
  EXPECT_EQ(w.text("BevelButton19"), "Close");
  const std::string help = w.text("EditField1");
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means that
  // the text starts with these words.
  EXPECT_EQ(help.rfind("To begin:", 0), 0u);
  for (const char* heading : {"Stereo Handling:", "Keyboard Shortcuts:", "Secret functions:",
                              "Auto adjust end [Key command: SHIFT+CMD+E]:", "Loop Mix [Key command: ALT+CMD+M]:",
                              "Revert to original [Key command: CMD+R]:", "Support, comments and suggestions:"})
    EXPECT_NE(help.find(heading), std::string::npos) << heading;
  EXPECT_NE(help.find(std::string(kWebAddress)), std::string::npos);
  EXPECT_EQ(gui::Window1::publisherWebAddress(), kWebAddress) << "About page and help printout show one address";

  // Tooltips: title and body as the tables write them, joined by CR CR.
  EXPECT_EQ(w.control<TextField>("edtSmplStart").toolTipText(),
            "Loop start\r\rThis value is zero based (samples start at 0).");
  EXPECT_EQ(w.control<BevelButton>("btn_loopendminusnullneu").toolTipText(),
            "Move loop end\r\r'+/-' will snap to zerocrossings or level if activated. \r'-0/+0' will always snap "
            "to zerocrossings. \rIf 'x4' is active, every single click will press the '-0/+0' buttons four times.");
  // This entry has a single part, so no CR CR appears in it. The separator is expected only where
  // title and body both exist.
  EXPECT_EQ(w.control<BevelButton>("tlspls3dBBtn").toolTipText(), "Gain change +3dB [Key command: ALT+CMD+'+']");
  EXPECT_EQ(w.control<Canvas>("Canvas9").toolTipText(), "Click to jump and zoom to the area in the waveform view.");
}

// Covers letters, Tab and Backspace, since each could alter a text area in its own way: inserting
// characters, inserting a tab or deleting. The help page is opened first so that the area is
// visible and can take the focus.
TEST(SidePanelControls, HelpTextCannotBeTypedInto) {
  WindowTest t;
  t.w->show();
  t.w->ToggleHelpPage();
  auto& area = t.w->control<TextArea>("EditField1");
  const std::string before = area.text();
  area.setFocus();
  QTest::keyClicks(&area, "abc");
  QTest::keyClick(&area, Qt::Key_Tab);
  QTest::keyClick(&area, Qt::Key_Backspace);
  EXPECT_EQ(area.text(), before);
}

// The shown list samples both group boxes of page 0, and the hidden list takes controls from pages
// 1, 2 and 3. A page left visible by mistake would fail here.
TEST(SidePanelControls, OnlyPageZeroShowsAfterConstruction) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  for (const char* shown : {"GroupBox1", "disp_LoopInZoom", "edtSmplStart", "btnStart0x4", "btn_loopendplusnullneu", "Canvas14"})
    EXPECT_TRUE(w.directory().find(shown)->shown()) << shown;
  for (const char* hidden : {"EditField1", "BevelButton16", "GroupBox5", "gainchangebutton", "GroupBox6", "StaticText9"})
    EXPECT_FALSE(w.directory().find(hidden)->shown()) << hidden;
}

// The loop fields come first, then the start row, then the end row. Creating a control elsewhere
// in the order or changing its tab index can break this chain without any visible change in the
// layout.
TEST(SidePanelControls, FocusChainRunsThroughTheLoopFieldsThenTheMoveButtons) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  // Tab index order, which for the move rows is their creation order, not
  // their places from left to right. (Tab typed in a loop field is a key
  // command, so the chain is read, not tabbed through.)
  const char* chain[] = {"edtSmplStart", "edtSmplEnd", "edtSmplLength", "edtSmplXfade",
                         "btn_loopstartminusnullneu", "btn_loopstartplusneu", "btn_loopstartminusneu",
                         "btn_loopstartplusnullneu", "btn_loopendminusneu", "btn_loopendminusnullneu",
                         "btn_loopendplusneu", "btn_loopendplusnullneu"};
  // The focus chain also holds widgets that Tab would pass over: those without the tab focus
  // policy, those on hidden pages and disabled ones. This picks out the real stops.
  auto tabStop = [](QWidget* x) { return (x->focusPolicy() & Qt::TabFocus) && x->isVisible() && x->isEnabled(); };
  QWidget* at = w.directory().find(chain[0])->widget();
  for (size_t i = 1; i < std::size(chain); ++i) {
    // The chain is a ring. The search below ends when it comes back to its starting widget, so a
    // missing stop gives a failed comparison and not an endless loop.
    QWidget* next = at->nextInFocusChain();
    while (next != at && !tabStop(next)) next = next->nextInFocusChain();
    EXPECT_EQ(next, w.directory().find(chain[i])->widget())
        << "after " << chain[i - 1] << " came " << next->objectName().toStdString();
    // Goes on from the expected widget, not from the one found, so that one wrong link does not
    // make the links after it fail as well.
    at = w.directory().find(chain[i])->widget();
  }
}

// ---- pages --------------------------------------------------------------------------

TEST(SidePanelPages, CloseButtonsAndPageTogglesSwitchPages) {
  LoadedWindow t;
  auto& panel = t.c<PagePanel>("PagePanel1");
  t.w->ToggleAboutPage();
  EXPECT_EQ(panel.number(), 3);
  // Opening the About page replaces the label's design text "Untitled" by the name and version.
  // The next check would catch a version text that was itself still the design text.
  EXPECT_EQ(t.w->text("StaticText9"), t.w->appNameAndVersion());
  EXPECT_NE(t.w->text("StaticText9"), "Untitled");
  t.w->ToggleAboutPage();
  EXPECT_EQ(panel.number(), 0);

  t.w->ToggleHelpPage();
  EXPECT_EQ(panel.number(), 2);
  EXPECT_TRUE(t.w->directory().find("EditField1")->shown());
  t.click("BevelButton16");
  EXPECT_EQ(panel.number(), 0);

  // Close on the About page returns to page 0 whatever page came before.
  panel.setNumber(1);
  // Page 1 was set just before. If Close went back to the previous page, the panel would show 1
  // here and not 0.
  t.w->ToggleAboutPage();
  EXPECT_EQ(panel.number(), 3);
  t.click("BevelButton19");
  EXPECT_EQ(panel.number(), 0);
  // Help shown from the About page; help again closes it.
  t.w->ToggleAboutPage();
  t.w->ToggleHelpPage();
  EXPECT_EQ(panel.number(), 2);
  t.w->ToggleHelpPage();
  EXPECT_EQ(panel.number(), 0);
}

TEST(SidePanelPages, WebAddressLabelOpensTheAddress) {
  LoadedWindow t;
  t.w->ToggleAboutPage();
  auto& label = t.c<Label>("StaticText12");
  QTest::mousePress(&label, Qt::LeftButton);
  // The release lands outside the label on purpose. The address is still opened, and exactly once,
  // so opening does not depend on where the button is let go.
  QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(t.opened, std::vector<std::string>{std::string(kWebAddress)});
  EXPECT_EQ(std::string(kWebAddress).rfind("https://", 0), 0u);
  // A hover event, with no button held, is built by hand and sent straight to the label. This sets
  // the cursor shape without depending on where the real pointer is.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), label.mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&label, &move);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  // Leaving has to undo the hand cursor, otherwise the label would keep the shape set by the move.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&label, &leave);
  EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

// ---- zoom sliders and view ------------------------------------------------------------

TEST(LoopZoom, DraggingSlider1SetsTheFramesPerHalf) {
  LoadedWindow t(crossingWav());
  auto& s = t.c<Slider>("Slider1");
  s.setNumber(170);  // as the start-up sequence does
  // The width is 301 minus the slider value, here 301 - 170 = 131. Moving the slider to the right
  // therefore shows fewer frames, which is zooming in.
  EXPECT_EQ(t.w->loopzoomwidthsamplelength, 131);

  // QSlider's own initStyleOption is protected, so the option is filled by hand. Range, position
  // and orientation must match the slider, or the style would compute the handle's rectangle for
  // another place.
  QStyleOptionSlider opt;
  opt.initFrom(&s);
  opt.orientation = s.orientation();
  opt.minimum = s.minimum();
  opt.maximum = s.maximum();
  opt.sliderPosition = s.sliderPosition();
  opt.sliderValue = s.QSlider::value();
  const QRect handle = s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &s);
  // The press has to hit the handle to begin a drag. Beside it the slider would treat the press as
  // a click in the groove.
  QTest::mousePress(&s, Qt::LeftButton, {}, handle.center());
  QTest::mouseMove(&s, QPoint(s.width() - 1, handle.center().y()));
  QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(s.width() - 1, handle.center().y()));
  // The exact end value depends on the handle width of the style in use. The test therefore asks
  // only for a larger value and then checks the relation between value and width.
  EXPECT_GT(s.QSlider::value(), 170);
  EXPECT_EQ(t.w->loopzoomwidthsamplelength, 301 - s.QSlider::value());

  // Both ends of the range and the start-up value. At 300 one frame per half is left, so the width
  // does not reach 0 within the slider's range.
  for (auto [v, frames] : {std::pair{4, 297}, {300, 1}, {170, 131}}) {
    s.setNumber(v);
    EXPECT_EQ(t.w->loopzoomwidthsamplelength, frames) << v;
  }
}

TEST(LoopZoom, Slider2SetsTheMagnification) {
  WindowTest t;
  auto& s = t.w->control<Slider>("Slider2");
  // The factor doubles with each step down from 10, that is 2 to the power of (10 - value): value
  // 3 gives 128 and value 0 gives 1024. The slider starts at 10, so 10 is set after other values
  // to make it a real change.
  for (auto [v, factor] : {std::pair{9, 2}, {0, 1024}, {10, 1}, {3, 128}}) {
    s.setNumber(v);
    EXPECT_EQ(t.w->loopzoomheightfakt, factor) << v;
  }
  // The slider must still be vertical after its open handler has run.
  t.w->Slider2_Open();
  EXPECT_EQ(s.orientation(), Qt::Vertical);
}

TEST(LoopZoom, ViewShowsBothHalvesAroundTheSeam) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  // No file: blank halves on the view's ground, the seam and the frame.
  const QImage img = w.control<Canvas>("disp_LoopInZoom").grab().toImage();
  // grab() returns device pixels, so on a scaled display the image would be larger and the
  // coordinates below would point elsewhere. The ASSERT stops the test in that case.
  ASSERT_EQ(img.size(), QSize(222, 202));
  EXPECT_EQ(img.pixelColor(50, 100), QColor(224, 223, 227));
  EXPECT_EQ(img.pixelColor(160, 100), QColor(224, 223, 227));
  // Column 111 is the middle of the 222 pixel wide view, where the seam between the halves is
  // drawn. Columns 50 and 160 above lie one in each half.
  EXPECT_EQ(img.pixelColor(111, 100), QColor(Qt::black));
  // The frame is grey on the left and top edges and white on the right and bottom ones, at the
  // last column 221 and the last row 201.
  EXPECT_EQ(img.pixelColor(0, 100), QColor(127, 127, 127));
  EXPECT_EQ(img.pixelColor(50, 0), QColor(127, 127, 127));
  EXPECT_EQ(img.pixelColor(221, 50), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(50, 201), QColor(Qt::white));
}

// ---- loop fields ------------------------------------------------------------------------

TEST(LoopFields, TypedStartIsClampedByTheModelAndShownBack) {
  LoadedWindow t(crossingWav());
  // A reference into the live model, so the checks after each commit read the current loop and not
  // a copy taken here.
  sampleLoop& loop = W1().smplloop;
  ASSERT_EQ(loop.loopstart(), 100);
  ASSERT_EQ(loop.loopend(), 900);
  // Switched off so that the check further down can tell that the commit itself switches it on.
  t.w->setValue("btnLoopOnOff", false);
  t.typeAndCommit("edtSmplStart", "150");
  EXPECT_EQ(loop.loopstart(), 150);
  EXPECT_EQ(t.w->text("edtSmplStart"), "150");
  EXPECT_TRUE(W1().somethingchanged);
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_TRUE(t.w->value("btnLoopOnOff")) << "a loop field commit switches the loop on";
  // A commit gives up the focus, so the next typeAndCommit has to set it again.
  EXPECT_FALSE(t.c<TextField>("edtSmplStart").hasFocus());

  // Past the loop end: the model keeps one frame before the end.
  t.typeAndCommit("edtSmplStart", "950", Qt::Key_Enter);
  // 950 is past the loop end at 900 but still before the last frame, 999. The end stays where it
  // is and the start becomes 900 - 1 = 899.
  EXPECT_EQ(loop.loopstart(), 899);
  EXPECT_EQ(t.w->text("edtSmplStart"), "899");
  // At or past the last frame: a one-frame loop at the end of the file.
  t.typeAndCommit("edtSmplStart", "5000");
  EXPECT_EQ(loop.loopstart(), 999);
  EXPECT_EQ(loop.loopend(), 1000);
  EXPECT_EQ(t.w->text("edtSmplStart"), "999");
  // Start and end fields show the same number for a one-frame loop, because the end field shows
  // the last frame inside it: 1000 - 1 = 999.
  EXPECT_EQ(t.w->text("edtSmplEnd"), "999");
  // A number far beyond 64 bits saturates and is clamped the same way.
  t.typeAndCommit("edtSmplStart", "100");
  // The start was put back to 100 just before. Otherwise it would already be 999 and the check
  // could not tell a clamped value from an ignored entry.
  t.typeAndCommit("edtSmplStart", "123456789012345678901234567890");
  EXPECT_EQ(loop.loopstart(), 999);
  EXPECT_EQ(t.w->text("edtSmplStart"), "999");
}

TEST(LoopFields, EndLengthAndCrossfadeCommits) {
  LoadedWindow t(crossingWav());
  sampleLoop& loop = W1().smplloop;
  t.typeAndCommit("edtSmplEnd", "799");
  // The field counts inclusively and the model exclusively, so 799 typed is stored as 800 and
  // shown as 799 again.
  EXPECT_EQ(loop.loopend(), 800);
  EXPECT_EQ(t.w->text("edtSmplEnd"), "799");
  // 0 is handed on without the added frame: the end lands right after the start.
  t.typeAndCommit("edtSmplEnd", "0");
  // The start is 100, so the smallest end the model accepts is 101. The field shows it as 100.
  EXPECT_EQ(loop.loopend(), 101);
  EXPECT_EQ(t.w->text("edtSmplEnd"), "100");
  // The largest typed end cannot overflow when the field's frame is added.
  t.typeAndCommit("edtSmplEnd", "9223372036854775807");
  // The typed number is the largest signed 64-bit value, and adding 1 to it plainly would
  // overflow. The result is the frame count, 1000, just as for the entry below that does not fit
  // into 64 bits at all.
  EXPECT_EQ(loop.loopend(), 1000);
  EXPECT_EQ(t.w->text("edtSmplEnd"), "999");
  t.typeAndCommit("edtSmplEnd", "99999999999999999999999");
  EXPECT_EQ(loop.loopend(), 1000);
  t.typeAndCommit("edtSmplLength", "400");
  // The length moves the end and leaves the start alone: 100 + 400 = 500.
  EXPECT_EQ(loop.loopend(), 500);
  EXPECT_EQ(t.w->text("edtSmplLength"), "400");
}

TEST(LoopFields, CrossfadeIsAPercentOfTheLoopLength) {
  // Loop 1000 frames long, starting far enough in not to limit the crossfade.
  LoadedWindow t(crossingWav(4000, 1000, 1999));
  sampleLoop& loop = W1().smplloop;
  // Length is end minus start, 2000 - 1000. With 1000 frames one percent is 10 frames, which keeps
  // the numbers below easy to follow.
  ASSERT_EQ(loop.looplength(), 1000);
  t.typeAndCommit("edtSmplXfade", "12,5%");
  // The comma counts as a decimal point and the percent sign is optional: 1000 * 0.125 = 125. The
  // field then shows the value with a point and two decimals.
  EXPECT_EQ(loop.fadelength(), 125);
  EXPECT_EQ(t.w->text("edtSmplXfade"), "12.50%");
  // 1000 * (33.3 / 100) is 332.99999999999994 in double precision.
  t.typeAndCommit("edtSmplXfade", "33.3");
  // The product is cut off, not rounded, which is why 332 and not 333 is expected.
  EXPECT_EQ(loop.fadelength(), 332);
  t.typeAndCommit("edtSmplXfade", "%");
  // A percent sign without a number counts as 0, which removes the crossfade.
  EXPECT_EQ(loop.fadelength(), 0);
  t.typeAndCommit("edtSmplXfade", "150");
  // Anything above 100 percent is limited to the loop length, so 150 gives 1000 frames and not
  // 1500.
  EXPECT_EQ(loop.fadelength(), 1000);
  t.typeAndCommit("edtSmplLength", "999");
  t.typeAndCommit("edtSmplXfade", "50");
  // Half of 999 is 499.5, and the fraction is cut off here too.
  EXPECT_EQ(loop.fadelength(), 499);
}

TEST(LoopFields, KeysThatAreNoValueBecomeCommands) {
  LoadedWindow t(crossingWav());
  auto& f = t.c<TextField>("edtSmplStart");
  f.clear();
  f.setFocus();
  QTest::keyClicks(&f, "7");
  QTest::keyClick(&f, Qt::Key_S);
  QTest::keyClick(&f, Qt::Key_Up);
  QTest::keyClick(&f, Qt::Key_Backspace);
  // The 7 was accepted and Backspace then removed it. Backspace therefore edits the field and is
  // not among the two keys passed on as commands.
  EXPECT_EQ(f.QLineEdit::text(), "");
  ASSERT_EQ(t.keys.size(), 2u);
  EXPECT_EQ(t.keys[0], "s");
  // The Up arrow has no text of its own and reaches the key command service as the character with
  // code 30.
  EXPECT_EQ(t.keys[1], QString(QChar(30)));
  EXPECT_EQ(W1().smplloop.loopstart(), 100) << "nothing committed";

  // The crossfade field takes comma, point and percent; the start field does not.
  auto& x = t.c<TextField>("edtSmplXfade");
  x.clear();
  x.setFocus();
  QTest::keyClicks(&x, "1,5.");
  // Shift+5 as typed on a keyboard: the "%" it gives passes.
  QTest::keyPress(&x, Qt::Key_Shift);
  QTest::keyClick(&x, Qt::Key_Percent, Qt::ShiftModifier);
  QTest::keyRelease(&x, Qt::Key_Shift);
  EXPECT_EQ(x.QLineEdit::text(), "1,5.%");
  int typedKeys = 0;
  // Key presses that arrive with an empty key text are left out of the count. The total must still
  // be the two from the start field, "s" and Up.
  for (const QString& k : t.keys) typedKeys += k.isEmpty() ? 0 : 1;
  EXPECT_EQ(typedKeys, 2) << "no key of the crossfade entry became a command";
  f.clear();
  QTest::keyClicks(&f, "1,5");
  // The start field drops the comma and keeps the digits, where the crossfade field above accepted
  // it.
  EXPECT_EQ(f.QLineEdit::text(), "15");
}

// ---- jump canvases --------------------------------------------------------------------

TEST(JumpCanvases, SendTheirCommandOnlyWithAudio) {
  {
    // The inner block destroys this window before the one with audio is created, so the two never
    // exist side by side.
    LoadedWindow t;
    for (const char* c : {"Canvas3", "Canvas5", "Canvas7", "Canvas8", "Canvas9", "Canvas14"}) t.click(c);
    EXPECT_TRUE(t.commands.empty());
  }
  LoadedWindow t(crossingWav());
  for (const char* c : {"Canvas3", "Canvas5", "Canvas7", "Canvas8", "Canvas9", "Canvas14"}) t.click(c);
  // The commands follow the click order. Canvas7, Canvas8 and Canvas14 share CTRL6, so it appears
  // three times.
  EXPECT_EQ(t.commands, (std::vector<std::string>{"CTRL2", "CTRL3", "CTRL6", "CTRL6", "CTRL5", "CTRL6"}));
  EXPECT_FALSE(t.w->Canvas3_MouseDown(1, 1)) << "a jump canvas never claims the click";
}

// ---- toggles ---------------------------------------------------------------------------

TEST(CrossfadeShapes, ExactlyOneStaysPressed) {
  LoadedWindow t(crossingWav());
  t.w->setValue("btnLoopOnOff", false);
  // Loading and the lines above may have set these flags. They are cleared so that the checks
  // below see the effect of the click alone.
  W1().wasveraendert = false;
  W1().somethingchanged = false;
  t.click("btnXFadeCombi");
  EXPECT_EQ(wavedit::S().xalooptype, 5);
  EXPECT_TRUE(t.w->value("btnXFadeCombi"));
  EXPECT_FALSE(t.w->value("btnXFLinear"));
  EXPECT_TRUE(W1().somethingchanged);
  EXPECT_TRUE(t.w->value("btnLoopOnOff"));
  EXPECT_TRUE(W1().wasveraendert);

  // A click on the pressed one leaves it pressed and the curve as it was.
  W1().somethingchanged = false;
  t.click("btnXFadeCombi");
  EXPECT_TRUE(t.w->value("btnXFadeCombi"));
  EXPECT_EQ(wavedit::S().xalooptype, 5);
  // Clicking the shape that is already pressed still marks the loop as changed, although the curve
  // stays 5.
  EXPECT_TRUE(W1().somethingchanged);

  const std::pair<const char*, int64_t> shapes[] = {
      {"btnXFLinear", 1}, {"btnXFLogTWE", 2}, {"btnXFLinearx2", 3}, {"btnLogAddFade", 4}, {"btnXFadeCombi", 5}};
  for (auto [name, curve] : shapes) {
    t.click(name);
    EXPECT_EQ(wavedit::S().xalooptype, curve) << name;
    int pressed = 0;
    // Counts the pressed buttons after each click, so both a shape that failed to release and a
    // group with none pressed are caught.
    for (auto [other, _] : shapes) pressed += t.w->value(other) ? 1 : 0;
    EXPECT_EQ(pressed, 1) << name;
  }
  // Pressed shows the picture, released its pale look.
  EXPECT_EQ(t.c<BevelButton>("btnXFadeCombi").picture().cacheKey(), test::testPicture("cmbfade").cacheKey());
  EXPECT_EQ(t.c<BevelButton>("btnXFLinear").picture().toImage(),
            gui::Window1::HoleDeaktivesIconBild(test::testPicture("loopxfadelin")).toImage());
}

TEST(Toggles, ClickRunsTheActionSettingTheValueInCodeDoesNot) {
  LoadedWindow t(crossingWav());
  t.click("smplLockLength");
  EXPECT_TRUE(W1().smplloop.locklength);
  // Locking the length also disables controls that would move the end on their own, such as the
  // end field and the end row's plus button.
  EXPECT_FALSE(t.w->enabled("edtSmplEnd"));
  EXPECT_FALSE(t.w->enabled("btn_loopendplusneu"));
  t.w->setValue("smplLockLength", false);
  EXPECT_TRUE(W1().smplloop.locklength) << "a program change runs no handler";
  // Brings the button back in line with the model, where the length is still locked. The click
  // that follows then toggles it from pressed to released and unlocks.
  t.w->setValue("smplLockLength", true);
  t.click("smplLockLength");
  EXPECT_FALSE(W1().smplloop.locklength);
  EXPECT_TRUE(t.w->enabled("edtSmplEnd"));

  t.click("btnXFLogTWE");
  ASSERT_EQ(wavedit::S().xalooptype, 2);
  t.w->setValue("btnLogAddFade", true);
  EXPECT_EQ(wavedit::S().xalooptype, 2);
  // Both shapes are pressed at this point. Releasing the others is the work of the click action,
  // and setting a value in code skips it.
  EXPECT_TRUE(t.w->value("btnXFLogTWE"));
}

TEST(Toggles, SnapButtonsSendTheirKeyCommand) {
  LoadedWindow t(crossingWav());
  t.click("BevelButton3");
  t.click("BevelButton11");
  // The probe records the command and the command still takes effect: level snapping was clicked
  // last, so it is on and has switched zero-crossing snapping off.
  EXPECT_EQ(t.commands, (std::vector<std::string>{"Z", "D"}));
  // The two snap modes exclude each other, and each button looks as it stands.
  auto& zero = t.c<BevelButton>("BevelButton3");
  auto& level = t.c<BevelButton>("BevelButton11");
  EXPECT_TRUE(level.value());
  EXPECT_FALSE(zero.value());
  EXPECT_EQ(W1().smplloop.snaptonull, zero.value());
  EXPECT_EQ(zero.picture().toImage(), gui::Window1::HoleDeaktivesIconBild(test::testPicture("einrastennull")).toImage());
  EXPECT_FALSE(t.w->BevelButton3_MouseUp(0, 0));
}

// ---- loop marker move rows ------------------------------------------------------------

TEST(MoveButtons, StartRowStepsAndZeroCrossings) {
  LoadedWindow t(crossingWav());
  sampleLoop& loop = W1().smplloop;
  t.w->setValue("btnLoopOnOff", false);
  // Cleared together with the loop switch above, so that the checks after the first click show
  // what the move itself sets.
  W1().wasveraendert = false;
  t.click("btn_loopstartplusneu");
  EXPECT_EQ(loop.loopstart(), 101);
  EXPECT_EQ(t.w->text("edtSmplStart"), "101");
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_TRUE(t.w->value("btnLoopOnOff"));
  t.click("btn_loopstartminusneu");
  EXPECT_EQ(loop.loopstart(), 100);
  // 100 lies on a crossing: the zero-crossing buttons pass over it.
  t.click("btn_loopstartplusnullneu");
  // With a sign change every 5 frames the next crossing after 100 is 105. Had the crossing at 100
  // counted, the button would never get away from it.
  EXPECT_EQ(loop.loopstart(), 105);
  t.click("btn_loopstartminusnullneu");
  EXPECT_EQ(loop.loopstart(), 100);
  t.click("btn_loopstartminusnullneu");
  EXPECT_EQ(loop.loopstart(), 95);
  // x4: four crossings per click of a zero-crossing button, none for the steps.
  t.click("btnStart0x4");
  EXPECT_TRUE(t.w->value("btnStart0x4"));
  t.click("btn_loopstartplusnullneu");
  // Four crossings on from 95: 100, 105, 110, 115. The plain step after it moves by one frame
  // although x4 is still on.
  EXPECT_EQ(loop.loopstart(), 115);
  t.click("btn_loopstartplusneu");
  EXPECT_EQ(loop.loopstart(), 116);
  // With snapping to zero crossings the steps go to crossings too.
  loop.snaptonull = true;
  loop.leveleinrasten = true;
  t.click("btn_loopstartplusneu");
  // From 116 the next crossing is 120. A snapped step goes to one crossing even with x4 pressed.
  EXPECT_EQ(loop.loopstart(), 120);
}

TEST(MoveButtons, EndRowMovesAndHonoursTheLengthLock) {
  LoadedWindow t(crossingWav());
  sampleLoop& loop = W1().smplloop;
  t.click("btn_loopendminusneu");
  // One frame less in the model, 900 to 899, and the field shows the last frame inside the loop,
  // 898.
  EXPECT_EQ(loop.loopend(), 899);
  EXPECT_EQ(t.w->text("edtSmplEnd"), "898");
  t.click("btn_loopendplusneu");
  EXPECT_EQ(loop.loopend(), 900);
  t.click("btn_loopendminusnullneu");
  EXPECT_EQ(loop.loopend(), 895);
  t.click("btnEnd0x4");
  t.click("btn_loopendplusnullneu");
  // From 895 the four crossings are 900, 905, 910 and 915.
  EXPECT_EQ(loop.loopend(), 915);
  // No crossing to the right any more: the end goes to the frame count.
  t.click("btnEnd0x4");
  EXPECT_FALSE(t.w->value("btnEnd0x4"));
  // 995 is the last crossing in a file of 1000 frames, since the next sign change would fall on
  // 1000, which is past the data.
  loop.loopend(995);
  t.click("btn_loopendplusnullneu");
  EXPECT_EQ(loop.loopend(), 1000);

  // Locked length: the end stays; only the loop is switched on.
  loop.locklength = true;
  t.w->setValue("btnLoopOnOff", false);
  W1().somethingchanged = false;
  // The action is called directly. Locking through the lock button disables end-row buttons such
  // as btn_loopendplusneu, and a disabled button does not react to a click.
  t.w->btn_loopendminusneu_Action();
  EXPECT_EQ(loop.loopend(), 1000);
  EXPECT_FALSE(W1().somethingchanged);
  EXPECT_TRUE(t.w->value("btnLoopOnOff"));
  // The start row still moves, carrying the end along.
  loop.loopend(900);
  // The lock keeps the length at 900 - 100 = 800, so moving the start to 99 takes the end to 899.
  t.click("btn_loopstartminusneu");
  EXPECT_EQ(loop.loopstart(), 99);
  EXPECT_EQ(loop.loopend(), 899);
}

TEST(MoveButtons, DoNothingWithoutAudio) {
  LoadedWindow t;
  t.w->setValue("btnLoopOnOff", false);
  for (const char* b : {"btn_loopstartminusneu", "btn_loopstartplusnullneu", "btn_loopendplusneu", "btn_loopendminusnullneu"})
    t.click(b);
  // Without audio the handlers leave before they switch the loop on, unlike the locked case above,
  // where the loop is still switched on.
  EXPECT_FALSE(t.w->value("btnLoopOnOff"));
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_FALSE(W1().somethingchanged);
  t.click("btnEnd0x4");
  EXPECT_TRUE(t.w->value("btnEnd0x4")) << "the x4 toggle still flips";
}

// ---- tools page ------------------------------------------------------------------------

TEST(ToolButtons, CommandsAndDirectOperations) {
  LoadedWindow t(crossingWav());
  // The gain and tool buttons sit on page 1, so it has to be in front before they are clicked.
  t.c<PagePanel>("PagePanel1").setNumber(1);
  t.click("tlsminus3dBBtn");
  t.click("tlspls3dBBtn");
  t.click("dcoffsetbtn");
  EXPECT_EQ(t.commands, (std::vector<std::string>{"-", "+", "O"}));

  // The first frame of the test file, 1000. After the click the data pointer is fetched again, so
  // the check does not rely on the old block still being in use.
  const auto before = wavedit::codec::read16(wavedit::S().dataalsmemoryblock->data());
  t.click("invertaudiobtn");
  EXPECT_EQ(wavedit::codec::read16(wavedit::S().dataalsmemoryblock->data()), -before);
  EXPECT_TRUE(W1().wasveraendert);

  // Swap on a mono file: the message, nothing else.
  W1().wasveraendert = false;
  t.click("BevelButton17");
  // Exactly one message is expected. An ASSERT guards the access to its text in the next line.
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].text, wavedit::kStereoNeededText);
  EXPECT_FALSE(W1().wasveraendert);
}

TEST(ToolButtons, SwapExchangesTheChannelsOfAStereoFile) {
  test::Bytes samples;
  for (int k = 0; k < 64; ++k) {
    // The channels carry different numbers in every frame, 100 + k and -200 - k, so a swap cannot
    // go unnoticed.
    test::putLE16(samples, uint16_t(100 + k));
    test::putLE16(samples, uint16_t(-200 - k));
  }
  LoadedWindow t(test::simpleWav(2, 44100, 16, samples));
  t.c<PagePanel>("PagePanel1").setNumber(1);
  t.click("BevelButton17");
  EXPECT_TRUE(t.questions.empty());
  const uint8_t* d = wavedit::S().dataalsmemoryblock->data();
  // The samples are interleaved with 2 bytes each: channel one of the first frame is at d, channel
  // two at d + 2. A second swap below restores the first order.
  EXPECT_EQ(wavedit::codec::read16(d), -200);
  EXPECT_EQ(wavedit::codec::read16(d + 2), 100);
  t.click("BevelButton17");
  EXPECT_EQ(wavedit::codec::read16(d), 100);
}

TEST(ToolButtons, WithoutAudioNothingChanges) {
  LoadedWindow t;
  t.c<PagePanel>("PagePanel1").setNumber(1);
  // The status line is compared afterwards, so a tool that reported a result without having any
  // audio would be noticed.
  const std::string status = t.w->text("txtStatusText");
  for (const char* b : {"invertaudiobtn", "realdcoffsetbtn", "BevelButton20", "BevelButton21"}) t.click(b);
  EXPECT_TRUE(t.questions.empty());
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_EQ(t.w->text("txtStatusText"), status);
  // Swap is tested apart from the others because it does answer without audio: it shows the same
  // message as for a mono file.
  t.click("BevelButton17");
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].text, wavedit::kStereoNeededText);
}

TEST(ToolButtons, GainButtonAppliesTheTypedGain) {
  LoadedWindow t(crossingWav());
  std::vector<double> applied;
  // Replaces the gain service by a recorder, so the test sees the decibel value handed over
  // without depending on a change to the samples.
  t.w->services.gainchange = [&](double db) { applied.push_back(db); };
  t.c<PagePanel>("PagePanel1").setNumber(1);
  t.typeAndCommit("gainfieldtxt", "3,5");
  EXPECT_EQ(t.w->text("gainfieldtxt"), "3.5dB");
  t.click("gainchangebutton");
  // Two entries, because Return in the field applies the gain once and the button applies it again
  // with the number read back from "3.5dB".
  EXPECT_EQ(applied, (std::vector<double>{3.5, 3.5}));
}

}  // namespace
