/*
 * Drives the preferences window with simulated keys, clicks and wheel turns, and checks the
 * controls, the settings in App() and what reaches the store. The fixture resets the global
 * settings and note name state around each test and points App() at a store in memory, or a test
 * swaps in one on disk. A test sets fields of App(), opens the window, acts on named controls, and
 * closes it with OK, Cancel or Escape. Closing deletes the window only when deferred deletes are
 * delivered, so gone() must run before the results are read or another window is opened. The later
 * tests repeat this on screens too short for the window, where its rows scroll.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/settings.h"
#include "core/notenames/rootkey_name_conv.h"
#include "eventually.h"
#include "gui/prefs/wndw_prefs.h"
#include "keyboard.h"
#include "platform/settings_store_qt.h"
#include "qt_app.h"
#include "window_system.h"

namespace tevral::gui {
namespace {

using test::Keyboard;

// Keeps every value and every write, so a test sees what reached the store.
struct RecordingStore : SettingsStore {
  // The transparent comparator std::less<> lets get() look up a string_view directly, without
  // building a std::string for each search.
  std::map<std::string, std::string, std::less<>> values;
  // Holds the keys in the order they were set, repeats included, while values keeps just the last
  // value of each. An empty list therefore proves that nothing was saved, even if a write would
  // have stored the same value again.
  std::vector<std::string> writes;
  // A key that was never set gives nullopt, which is distinct from a key stored with an empty
  // string. That is how an empty store stands for a first run.
  std::optional<std::string> get(std::string_view key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void set(std::string_view key, std::string_view value) override {
    values[std::string(key)] = std::string(value);
    writes.emplace_back(key);
  }
};

// The settings in a file of their own, as the program keeps them.
struct SettingsOnDisk {
  // The order of these three members matters: path is made from dir, and store is made from path.
  // Destruction runs the other way, so the store is gone before the temporary directory is
  // removed.
  QTemporaryDir dir;
  QString path = dir.filePath("Tevral WAV.ini");
  platform::QtSettingsStore store{path};
  // Replaces the store that the fixture installed. Reading comes last, so that App() takes its
  // values from this new file and not from the earlier store.
  SettingsOnDisk() {
    ResetApp();
    App().store = &store;
    App().ReadRegistry();
  }
  // Clears the pointer only if it still refers to this object, so App() does not keep the address
  // of a destroyed store and a store installed in the meantime stays in place.
  ~SettingsOnDisk() {
    if (App().store == &store) App().store = nullptr;
  }
  // A value as the file holds it, read as plain lines of text.
  std::optional<std::string> saved(std::string_view key) const {
    // The file is opened anew on each call, so the answer is what is on disk now and not what the
    // store object holds in memory. An unreadable file and an absent key both give nullopt.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    // The '=' belongs to the prefix, so a key does not match a longer key that starts with the
    // same letters. With the key "c4is60rol", the line "c4is60rol=1" yields "1". Section headings
    // are ignored, and the first matching line wins.
    const QByteArray prefix = QByteArray(key.data(), qsizetype(key.size())) + '=';
    while (!file.atEnd()) {
      const QByteArray line = file.readLine().trimmed();
      if (line.startsWith(prefix)) return line.mid(prefix.size()).toStdString();
    }
    return std::nullopt;
  }
};

// Stands in for the main window's autosearch button.
constexpr ControlRow kMainRows[] = {
    {.name = "btnCTRLSHIFT", .kind = Kind::BevelButton, .rect = {10, 10, 26, 22}, .style = ButtonStyle::Toggle},
};
// QWidget is the first base, so it is fully constructed before ControlWindow is handed *this. The
// using declaration is needed because QWidget has a static find() of its own, which would make a
// call to find() on this class ambiguous.
class FakeMain : public QWidget, public ControlWindow {
 public:
  using ControlWindow::find;
  FakeMain() : QWidget(nullptr), ControlWindow("Window1", *this) { build(kMainRows); }
};

class PrefsWindow : public ::testing::Test {
 protected:
  // The application object must exist before any widget is made. The store is still empty when
  // ReadRegistry() runs, so a test starts from the defaults and changes fields of App()
  // afterwards.
  void SetUp() override {
    test::qtApp();
    ResetApp();
    App().store = &store;
    App().ReadRegistry();  // the start values of a first run
    RootkeyNameConv::ResetState();
  }
  // A failed ASSERT leaves a test early, possibly with the window still open. It is closed here
  // and its deferred delete is delivered by hand, so that the next test does not meet the old
  // window, and the global state is reset only after that.
  void TearDown() override {
    if (auto* w = wndwPrefs::Open()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetApp();
    RootkeyNameConv::ResetState();
  }
  // The window is made the active one because keyboard focus depends on it. The reference is valid
  // until the window is closed and gone() has run.
  wndwPrefs& open() {
    wndwPrefs& w = wndwPrefs::Get();
    w.show();
    QApplication::setActiveWindow(&w);
    return w;
  }
  static Control& c(wndwPrefs& w, const char* name) {
    Control* found = w.find(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  static std::string text(wndwPrefs& w, const char* name) { return c(w, name).text(); }
  static long long num(wndwPrefs& w, const char* name) { return c(w, name).number(); }
  // Clicks at x = 8 and half height instead of in the centre. On a check box this is the end with
  // the indicator, so the click counts even where the row is wider than its text.
  static void click(wndwPrefs& w, const char* name) {
    QWidget* wd = c(w, name).widget();
    QTest::mouseClick(wd, Qt::LeftButton, {}, QPoint(8, wd->height() / 2));
  }
  // Sends the key straight to the named widget after giving it the focus. This skips the window
  // system, unlike Keyboard::stroke() in the later tests, where the key has to find its own way to
  // the focus.
  static void key(wndwPrefs& w, const char* name, Qt::Key k) {
    QWidget* wd = c(w, name).widget();
    wd->setFocus();
    QTest::keyClick(wd, k);
  }
  // Opened over a window of its own on the given screen, as from a main
  // window there.
  wndwPrefs& openOver(QWidget& caller, QScreen* screen) {
    caller.setScreen(screen);
    // Places the caller 50 pixels right of and below the corner of the screen's available area, so
    // it lies on that screen whatever the screen's offset on the desktop. An area starting at
    // (800, 0) puts it at (850, 50).
    caller.setGeometry(QRect(QPoint(), QSize(400, 300)).translated(screen->availableGeometry().topLeft() + QPoint(50, 50)));
    caller.show();
    wndwPrefs& w = wndwPrefs::Get(&caller);
    w.show();
    QApplication::setActiveWindow(&w);
    // Positions on the screen and hit tests are dependable only once the window is really shown,
    // so the tests that map coordinates wait for that here.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    return w;
  }
  // As openOver, and the window has the keyboard, as a person's click would give it.
  wndwPrefs& openActiveOver(QWidget& caller, QScreen* screen) {
    wndwPrefs& w = openOver(caller, screen);
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  // The screens shorter than the window, on which its rows scroll.
  static std::vector<QScreen*> shortScreens() {
    std::vector<QScreen*> out;
    // Compares the full screen height, not the available one, with the window's designed height of
    // 635. A screen of 600 is included and one of exactly 635 is not. The tests that ask whether
    // the window fits use the same limit and must change with it.
    for (QScreen* s : QGuiApplication::screens())
      if (s->geometry().height() < 635) out.push_back(s);
    return out;
  }
  // Outside a running event loop nothing delivers a deferred delete, so it is sent here. After
  // this returns true, references to the window and its controls are dangling.
  static bool gone() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return wndwPrefs::Open() == nullptr;
  }

  // GoogleTest builds a new fixture object for each test, so writes seen here come from the
  // current test alone.
  RecordingStore store;
};

TEST_F(PrefsWindow, FirstRunShowsTheStartValues) {
  wndwPrefs& w = open();
  EXPECT_EQ(w.windowTitle(), "Preferences / settings");
  EXPECT_EQ(w.size(), QSize(490, 635));
  EXPECT_EQ(text(w, "popMenuC360OrC460"), "C4 = 60");
  // The two fill-up groups behave alike, so both run through the same checks. An unticked box goes
  // with a slider at 0 that is also disabled.
  for (auto [box, slider, label] : {std::tuple{"chkAddSamplesBeforeLoopStart", "sldAddBeforeStart", "lblTxtBeforeLoopStart"},
                                    std::tuple{"chkAddSamplesAfterLoopEnd", "sldAddAfterEnd", "lblTxtAfterLoopEnd"}}) {
    EXPECT_FALSE(c(w, box).value()) << box;
    EXPECT_EQ(num(w, slider), 0) << slider;
    EXPECT_FALSE(c(w, slider).enabled()) << slider;
    EXPECT_EQ(text(w, label), "0 samples") << label;
  }
  EXPECT_EQ(num(w, "sldLoopedBufferTime"), 120);
  EXPECT_EQ(text(w, "lblTxtLoopedBufferTime"), "120 seconds");
  EXPECT_EQ(num(w, "sldLoopedPlayTime"), 0);
  EXPECT_EQ(text(w, "lblTxtLoopedPlayTime"), "play complete");
  // Built ticked, opened unticked: the settings say False.
  for (auto box : {"chkAlwaysWriteInst", "chkWriteSMPLINSTBeforeDATA", "chkReduceChunks", "chkDisableAutoSearchButton"})
    EXPECT_FALSE(c(w, box).value()) << box;
  EXPECT_TRUE(store.writes.empty()) << "opening saves nothing";
}

// The first three fields are put into App() before opening, and fill goes into both the before and
// the after setting. The rest is what the window must show, apart from bufferAfter, which is
// checked against the setting itself.
struct OpenCase {
  int64_t fill, buffer, loopOnly;
  long long fillSlider;
  const char* fillLabel;
  long long bufferSlider;
  int64_t bufferAfter;  // the setting once the window is open
  long long loopSlider;
  const char* loopLabel;
};

TEST_F(PrefsWindow, OpeningRaisesAndClampsWhatItShows) {
  // The three values are limited in different ways. A fill of 200 shows as 64 and -5 as 0. A play
  // time of 900 shows as 300 but stays 900 in the setting, while 119 is raised to 120 in both. A
  // loop length of 11 is not cut to 10 but falls back to 0, "play complete".
  const OpenCase cases[] = {
      {1, 121, 1, 1, "1 samples", 121, 121, 1, "1 seconds"},
      {64, 300, 10, 64, "64 samples", 300, 300, 10, "10 seconds"},
      {200, 900, 11, 64, "64 samples", 300, 900, 0, "play complete"},
      {-5, 0, -3, 0, "0 samples", 120, 120, 0, "play complete"},
      {0, 119, 0, 0, "0 samples", 120, 120, 0, "play complete"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fill);
    App().intAddSamplesBeforeLoopStart = k.fill;
    App().intAddSamplesAfterLoopEnd = k.fill;
    App().intMindestSekundenBeiPlay = k.buffer;
    App().intLengthLoopPlay = k.loopOnly;
    wndwPrefs& w = open();
    for (auto [box, slider, label] : {std::tuple{"chkAddSamplesBeforeLoopStart", "sldAddBeforeStart", "lblTxtBeforeLoopStart"},
                                      std::tuple{"chkAddSamplesAfterLoopEnd", "sldAddAfterEnd", "lblTxtAfterLoopEnd"}}) {
      // The box has no setting of its own: it is ticked when the stored count is above 0. So 200
      // opens ticked although the slider stops at 64, and -5 opens unticked.
      EXPECT_EQ(c(w, box).value(), k.fill > 0);
      EXPECT_EQ(c(w, slider).enabled(), k.fill > 0);
      EXPECT_EQ(num(w, slider), k.fillSlider);
      EXPECT_EQ(text(w, label), k.fillLabel);
    }
    EXPECT_EQ(num(w, "sldLoopedBufferTime"), k.bufferSlider);
    // The label follows the slider and not the setting, so a stored 900 reads "300 seconds".
    EXPECT_EQ(text(w, "lblTxtLoopedBufferTime"), std::to_string(k.bufferSlider) + " seconds");
    EXPECT_EQ(num(w, "sldLoopedPlayTime"), k.loopSlider);
    EXPECT_EQ(text(w, "lblTxtLoopedPlayTime"), k.loopLabel);
    // Opening changes only a play time below its floor.
    EXPECT_EQ(App().intMindestSekundenBeiPlay, k.bufferAfter);
    EXPECT_EQ(App().intAddSamplesBeforeLoopStart, k.fill);
    EXPECT_EQ(App().intLengthLoopPlay, k.loopOnly);
    w.close();
    // The next pass needs a new window that reads its own settings, so the loop stops if the old
    // one is still there.
    ASSERT_TRUE(gone());
  }
}

TEST_F(PrefsWindow, BooleansAndConventionShowTheSettings) {
  // The counterpart of the first-run test: each flag is set to the opposite of its start value, so
  // a control that ignored its setting would fail in one of the two.
  App().boolC4isSixty = false;
  App().bolAlwaysWriteINSTInfo = true;
  App().boolSchreibeSMPLBeforeDATA = true;
  App().bolReduceChunks = true;
  App().bolDisableAutoSearchButton = true;
  wndwPrefs& w = open();
  EXPECT_EQ(text(w, "popMenuC360OrC460"), "C3 = 60");
  for (auto box : {"chkAlwaysWriteInst", "chkWriteSMPLINSTBeforeDATA", "chkReduceChunks", "chkDisableAutoSearchButton"})
    EXPECT_TRUE(c(w, box).value()) << box;
}

TEST_F(PrefsWindow, OkWritesTheChangedSettingsAndRebuildsTheNoteTable) {
  // Saves the start values first, to have a full set of keys to compare with. The lookup with
  // before.at() further down throws for a key that is missing from this baseline.
  App().WriteRegistry();
  const auto before = store.values;
  EXPECT_EQ(RootkeyNameConv::NoteNr2NoteName(60), "c4");
  store.writes.clear();

  FakeMain main;
  main.show();
  wndwPrefs& w = open();
  key(w, "popMenuC360OrC460", Qt::Key_Down);  // C3 = 60
  click(w, "chkAddSamplesAfterLoopEnd");
  EXPECT_TRUE(c(w, "sldAddAfterEnd").enabled());
  // Right and PageUp together take the slider from 0 to 16. The slider is disabled until its box
  // is ticked, so the click has to come first.
  key(w, "sldAddAfterEnd", Qt::Key_Right);
  key(w, "sldAddAfterEnd", Qt::Key_PageUp);
  EXPECT_EQ(text(w, "lblTxtAfterLoopEnd"), "16 samples");
  key(w, "sldLoopedBufferTime", Qt::Key_Right);
  EXPECT_EQ(text(w, "lblTxtLoopedBufferTime"), "150 seconds");
  key(w, "sldLoopedPlayTime", Qt::Key_Right);  // one step goes to the end
  EXPECT_EQ(text(w, "lblTxtLoopedPlayTime"), "10 seconds");
  click(w, "chkReduceChunks");
  click(w, "chkDisableAutoSearchButton");
  // Return presses "OK!", also with the focus on "Cancel".
  key(w, "btnOK1", Qt::Key_Return);
  ASSERT_TRUE(gone());

  EXPECT_FALSE(App().boolC4isSixty);
  EXPECT_EQ(RootkeyNameConv::NoteNr2NoteName(60), "c3") << "the note table follows at once";
  // With c3 at 60 and twelve notes to an octave, c-2 lies five octaves lower: 60 - 5 * 12 = 0.
  // This checks the direction from name to number, where the line above checks number to name.
  EXPECT_EQ(RootkeyNameConv::NoteName2NoteNr("c-2"), 0);

  // Collects only the keys whose value differs from the baseline. Comparing the whole map then
  // also catches a setting that changed without being touched in the window.
  std::map<std::string, std::string> changed;
  for (const auto& [k, v] : store.values)
    if (before.at(k) != v) changed[k] = v;
  const std::map<std::string, std::string> expected = {
      {"c4is60rol", "0"},           {"addsamplesafterloopend", "16"}, {"loopbufferplaytimeseconds", "150"},
      {"playlooponlylength", "10"}, {"reducechunks", "1"},            {"disableautosearchbutton", "1"},
  };
  EXPECT_EQ(changed, expected);
  EXPECT_FALSE(main.find("btnCTRLSHIFT")->shown()) << "the autosearch button hides with the box ticked";
}

TEST_F(PrefsWindow, OkWithoutChangesStillSavesAndShowsTheButton) {
  // Fills the table for C4 = 60, the convention the window will show, so that its contents after
  // OK can be compared with those from before.
  RootkeyNameConv::FillNoteListAtStart(true);
  const auto table = RootkeyNameConv::state().notelist;
  FakeMain main;
  main.show();
  // Hidden beforehand, so that finding it shown at the end proves OK brings it back and did not
  // just leave it alone.
  main.find("btnCTRLSHIFT")->setShown(false);
  wndwPrefs& w = open();
  click(w, "btnOK");
  ASSERT_TRUE(gone());
  EXPECT_EQ(RootkeyNameConv::state().notelist, table) << "same convention: no rebuild";
  // The store was empty until now, so finding these keys at all shows that OK saves even when no
  // control was changed.
  EXPECT_EQ(store.values.at("c4is60rol"), "1");
  EXPECT_EQ(store.values.at("loopbufferplaytimeseconds"), "120");
  EXPECT_TRUE(main.find("btnCTRLSHIFT")->shown());
}

TEST_F(PrefsWindow, FillUpBoxesDecideWhatIsStored) {
  // One setting is cleared through its box and the other is left alone. The 64 must come through
  // OK unchanged, which shows that the two groups do not affect each other.
  App().intAddSamplesBeforeLoopStart = 24;
  App().intAddSamplesAfterLoopEnd = 64;
  wndwPrefs& w = open();
  click(w, "chkAddSamplesBeforeLoopStart");  // off: slider back to 0 and disabled
  EXPECT_EQ(num(w, "sldAddBeforeStart"), 0);
  EXPECT_FALSE(c(w, "sldAddBeforeStart").enabled());
  EXPECT_EQ(text(w, "lblTxtBeforeLoopStart"), "0 samples");
  click(w, "chkAddSamplesBeforeLoopStart");  // on again, still at 0
  EXPECT_TRUE(c(w, "sldAddBeforeStart").enabled());
  click(w, "btnOK");
  ASSERT_TRUE(gone());
  EXPECT_EQ(App().intAddSamplesBeforeLoopStart, 0);
  EXPECT_EQ(App().intAddSamplesAfterLoopEnd, 64);
  EXPECT_EQ(store.values.at("addsamplesbeforeloopstart"), "0");

  // Stored as 0, it opens unticked next time.
  wndwPrefs& again = open();
  EXPECT_FALSE(c(again, "chkAddSamplesBeforeLoopStart").value());
}

TEST_F(PrefsWindow, CancelAndEscapeChangeNothing) {
  // A length of 3 lies between the slider's usual stops of 0 and 10, so a discarded move to 0 can
  // be told from the stored value when the window opens again.
  App().intLengthLoopPlay = 3;
  FakeMain main;
  main.show();
  RootkeyNameConv::FillNoteListAtStart(true);
  const auto table = RootkeyNameConv::state().notelist;
  // A copy of the settings, taken before any window opens, against which both ways of leaving are
  // checked.
  const AppSettings saved = App();
  for (bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape);
    wndwPrefs& w = open();
    key(w, "popMenuC360OrC460", Qt::Key_Down);
    click(w, "chkAddSamplesAfterLoopEnd");
    click(w, "chkAlwaysWriteInst");
    click(w, "chkDisableAutoSearchButton");
    key(w, "sldLoopedBufferTime", Qt::Key_End);
    // One step to the left from 3 ends at 0, because the slider stops at its lower limit.
    key(w, "sldLoopedPlayTime", Qt::Key_Left);
    EXPECT_EQ(text(w, "lblTxtLoopedPlayTime"), "play complete");
    // Escape goes to a slider that has the focus and not to the window, so the test also shows
    // that the slider does not keep the key for itself.
    if (byEscape) key(w, "sldAddAfterEnd", Qt::Key_Escape);
    else click(w, "btnOK1");
    ASSERT_TRUE(gone());
    // The list is not cleared between the passes, so in the second one it covers both Cancel and
    // Escape.
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(App().boolC4isSixty, saved.boolC4isSixty);
    EXPECT_EQ(App().intLengthLoopPlay, 3);
    EXPECT_EQ(App().intMindestSekundenBeiPlay, saved.intMindestSekundenBeiPlay);
    EXPECT_FALSE(App().bolDisableAutoSearchButton);
    EXPECT_EQ(RootkeyNameConv::state().notelist, table);
    EXPECT_TRUE(main.find("btnCTRLSHIFT")->shown());
  }
  wndwPrefs& w = open();
  EXPECT_EQ(text(w, "lblTxtLoopedPlayTime"), "3 seconds") << "the next opening shows the stored values";
}

TEST_F(PrefsWindow, SliderStepsAndLabels) {
  wndwPrefs& w = open();
  std::vector<std::string> seen;
  // Each press adds 30, so six presses lead from 120 to 300. The seventh checks that the slider
  // stays at its upper limit.
  for (int i = 0; i < 7; ++i) {
    key(w, "sldLoopedBufferTime", Qt::Key_Right);
    seen.push_back(text(w, "lblTxtLoopedBufferTime"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"150 seconds", "180 seconds", "210 seconds", "240 seconds", "270 seconds",
                                            "300 seconds", "300 seconds"}));
  // This slider has a range of 0 to 10 and a step that covers all of it, so one key press goes
  // from end to end.
  key(w, "sldLoopedPlayTime", Qt::Key_Right);
  EXPECT_EQ(num(w, "sldLoopedPlayTime"), 10);
  key(w, "sldLoopedPlayTime", Qt::Key_Left);
  EXPECT_EQ(num(w, "sldLoopedPlayTime"), 0);
  EXPECT_EQ(text(w, "lblTxtLoopedPlayTime"), "play complete");
  click(w, "chkAddSamplesBeforeLoopStart");
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_PageUp}) key(w, "sldAddBeforeStart", k);
  EXPECT_EQ(text(w, "lblTxtBeforeLoopStart"), "16 samples");
}

TEST_F(PrefsWindow, EveryControlInsideTheWindowAndNoneOverlaps) {
  wndwPrefs& w = open();
  const QRect area(QPoint(0, 0), w.size());
  const auto& all = w.directory().all();
  // A control added to or removed from the window changes this number, and the rectangles below
  // then need a look as well.
  EXPECT_EQ(all.size(), 25u);
  for (size_t i = 0; i < all.size(); ++i) {
    const QRect a = all[i]->widget()->geometry();
    EXPECT_TRUE(area.contains(a)) << all[i]->name;
    // Starting at i + 1 compares each pair once and keeps a control from being compared with
    // itself: 25 controls make 25 * 24 / 2 = 300 pairs.
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_FALSE(a.intersects(all[j]->widget()->geometry())) << all[i]->name << " / " << all[j]->name;
    EXPECT_TRUE(all[i]->toolTipText().empty()) << all[i]->name;
  }
}

TEST_F(PrefsWindow, FocusFollowsCreationOrder) {
  // Both counts are above 0 so that both sliders open enabled. At 0 they would be disabled, and
  // the walk below would pass over them.
  App().intAddSamplesBeforeLoopStart = 8;
  App().intAddSamplesAfterLoopEnd = 8;
  wndwPrefs& w = open();
  std::vector<std::string> order;
  QWidget* at = c(w, "btnOK").widget();
  for (int i = 0; i < 13; ++i) {
    order.push_back(at->objectName().toStdString());
    // Qt's focus chain is a ring that also holds the window itself, inner widgets without a name
    // and widgets Tab does not stop at. These are skipped, so the 13 passes give the 13 stops a
    // user meets, starting from OK.
    do at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled() || at->objectName().isEmpty() || at == &w);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"btnOK", "chkAddSamplesAfterLoopEnd", "chkDisableAutoSearchButton",
                                             "chkAddSamplesBeforeLoopStart", "btnOK1", "sldAddBeforeStart",
                                             "sldAddAfterEnd", "sldLoopedBufferTime", "sldLoopedPlayTime",
                                             "chkReduceChunks", "chkAlwaysWriteInst", "chkWriteSMPLINSTBeforeDATA",
                                             "popMenuC360OrC460"}));
}

TEST_F(PrefsWindow, ShowPreferencesIsModalAndReturnsOnClose) {
  bool seenOpen = false;
  // ShowPreferences() does not return while the window is open, so the check has to be queued
  // before the call. It runs inside the event loop of the modal window, and its Escape is what
  // lets the call return.
  QTimer::singleShot(0, [&] {
    wndwPrefs* w = wndwPrefs::Open();
    seenOpen = w && w->isModal() && w->isVisible();
    if (w) QTest::keyClick(w, Qt::Key_Escape);
  });
  ShowPreferences(nullptr);
  EXPECT_TRUE(seenOpen);
  EXPECT_TRUE(gone());
  EXPECT_TRUE(store.writes.empty());
}

// Opened over a window on a screen shorter than itself (800 x 600 or
// 800 x 480, as on netbooks) the window fits the screen's available
// height: its rows scroll, OK! and Cancel stay on the screen, and a change
// in the last row, reached with Tab, is confirmed with a click on OK!. On a
// screen where the window fits, it keeps its designed size and nothing
// scrolls.
TEST_F(PrefsWindow, FitsAScreenShorterThanItselfWithItsButtonsInView) {
  ASSERT_FALSE(shortScreens().empty()) << "the test binary has small screens";
  ASSERT_GT(QGuiApplication::screens().size(), qsizetype(shortScreens().size())) << "and a large one";
  for (QScreen* screen : QGuiApplication::screens()) {
    SCOPED_TRACE(screen->name().toStdString());
    // The pass for the previous screen ended with a saved change, so the store and the settings
    // start afresh for each screen.
    store = {};
    ResetApp();
    App().store = &store;
    App().ReadRegistry();
    // Declared inside the loop and before the window, so the caller outlives the window opened
    // over it and is destroyed at the end of the pass.
    QWidget caller;
    wndwPrefs& w = openOver(caller, screen);
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry())) << "frame " << w.frameGeometry().y() << "+" << w.frameGeometry().height();
    for (const char* name : {"btnOK", "btnOK1"}) {
      QWidget* b = c(w, name).widget();
      // When the rows scroll, a control need not be a direct child of the window, so its own
      // geometry() may be relative to another widget. Mapping to the window gives coordinates that
      // hold in both layouts.
      const QRect inWindow(b->mapTo(&w, QPoint()), b->size());
      EXPECT_TRUE(b->isVisible()) << name;
      EXPECT_TRUE(area.contains(QRect(w.mapToGlobal(inWindow.topLeft()), inWindow.size()))) << name;
      EXPECT_EQ(w.childAt(inWindow.center()), b) << name << " is what a click there reaches";
    }
    const bool fits = screen->geometry().height() >= 635;
    EXPECT_EQ(w.size() == QSize(490, 635), fits);
    EXPECT_EQ(w.findChild<QScrollArea*>() == nullptr, fits);
    if (fits) EXPECT_EQ(c(w, "btnOK").widget()->geometry(), QRect(401, 603, 69, 22));

    QWidget* last = c(w, "chkWriteSMPLINSTBeforeDATA").widget();
    // The focus is put on the box before the last one, so that a single Tab must reach the last
    // row and bring it into view.
    c(w, "chkAlwaysWriteInst").widget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), last);
    const QRect lastInWindow(last->mapTo(&w, QPoint()), last->size());
    EXPECT_TRUE(QRect(QPoint(), w.size()).contains(lastInWindow)) << "the focused row is scrolled into view";
    EXPECT_EQ(w.childAt(lastInWindow.center()), last);
    QTest::keyClick(last, Qt::Key_Space);
    QWidget* ok = c(w, "btnOK").widget();
    // The click goes to the native window at a position, not to the button. Qt then decides which
    // widget is hit, so a button that was covered or off the edge would not get it.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&w, ok->rect().center()));
    ASSERT_TRUE(gone());
    EXPECT_TRUE(App().boolSchreibeSMPLBeforeDATA);
    EXPECT_EQ(store.values.at("smplinstbeforedata"), "1");
  }
}

// On a screen shorter than the window, the wheel turned over a pop-up or a
// slider that does not have the focus scrolls the rows and leaves the
// control as it was, so that OK! saves what the user saw. A slider that has
// the focus takes the wheel.
TEST_F(PrefsWindow, TheWheelOverAControlWithoutTheFocusScrollsTheRows) {
  for (QScreen* screen : shortScreens()) {
    SCOPED_TRACE(screen->name().toStdString());
    store = {};
    ResetApp();
    App().store = &store;
    App().ReadRegistry();
    App().intMindestSekundenBeiPlay = 210;  // the slider can go either way
    QWidget caller;
    wndwPrefs& w = openOver(caller, screen);
    auto* rows = w.findChild<QScrollArea*>();
    ASSERT_NE(rows, nullptr);
    QScrollBar& bar = *rows->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0);
    // A wheel notch over the middle of the control, sent to what is under the pointer.
    auto wheelOver = [&w](const char* name, int delta) {
      QWidget* control = c(w, name).widget();
      const QPoint at = control->mapTo(&w, control->rect().center());
      QWidget* under = w.childAt(at);
      // A failed ASSERT inside a lambda leaves only the lambda. The callers wrap it in
      // ASSERT_NO_FATAL_FAILURE so that the test stops too.
      ASSERT_EQ(under, control) << name << " is under the pointer";
      // Qt counts a wheel's turn in eighths of a degree, and 120 is one notch of a usual mouse. A
      // negative value turns towards the user, which scrolls down.
      QWheelEvent wheel(QPointF(under->mapFrom(&w, at)), QPointF(w.mapToGlobal(at)), QPoint(), QPoint(0, delta),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(under, &wheel);
    };
    for (const char* name : {"popMenuC360OrC460", "sldLoopedBufferTime"}) {
      SCOPED_TRACE(name);
      bar.setValue(0);
      c(w, "btnOK").widget()->setFocus();
      const long long before = num(w, name);
      ASSERT_NO_FATAL_FAILURE(wheelOver(name, -120));
      EXPECT_EQ(num(w, name), before);
      EXPECT_GT(bar.value(), 0) << "the rows scrolled down";
    }
    c(w, "sldLoopedBufferTime").widget()->setFocus(Qt::TabFocusReason);
    // Read after the focus has moved, since taking the focus may itself scroll the row into view.
    // Only movement caused by the wheel must count.
    const int scrolled = bar.value();
    ASSERT_NO_FATAL_FAILURE(wheelOver("sldLoopedBufferTime", 120));
    EXPECT_GT(num(w, "sldLoopedBufferTime"), 210);
    EXPECT_EQ(bar.value(), scrolled);
    QWidget* ok = c(w, "btnOK").widget();
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&w, ok->rect().center()));
    ASSERT_TRUE(gone());
    EXPECT_TRUE(App().boolC4isSixty) << "C4 = 60 as shown";
    EXPECT_GT(App().intMindestSekundenBeiPlay, 210);
  }
}

// The wheel as the window system hands it over, on a screen shorter than
// the window: the toolkit gives the focus to a pop-up the wheel is turned
// over before anything else sees the wheel. Over the pop-up, a slider or a
// check box without the focus, with the rows at the top, in the middle or
// at the end, a notch either way gives the control no focus and leaves it
// as it was; the rows move where they can. OK! then saves what was shown.
TEST_F(PrefsWindow, TheWheelFromTheWindowSystemGivesNoFocusAndChangesNothing) {
  using test::windowSystem::queueClick;
  using test::windowSystem::queueWheel;
  enum class At { Top, Middle, End };
  for (QScreen* screen : shortScreens()) {
    SCOPED_TRACE(screen->name().toStdString());
    SettingsOnDisk disk;
    App().intMindestSekundenBeiPlay = 210;  // the slider could go either way
    QWidget caller;
    wndwPrefs& w = openActiveOver(caller, screen);
    ASSERT_TRUE(w.isActiveWindow());
    auto* rows = w.findChild<QScrollArea*>();
    ASSERT_NE(rows, nullptr);
    QScrollBar& bar = *rows->verticalScrollBar();
    // A maximum above 1 is needed for three different starting points: with 1, the middle would be
    // 1 / 2 = 0, the same as the top.
    ASSERT_GT(bar.maximum(), 1);
    QWidget* ok = c(w, "btnOK").widget();
    for (const char* name : {"popMenuC360OrC460", "sldLoopedBufferTime", "chkDisableAutoSearchButton"}) {
      Control& control = c(w, name);
      QWidget* widget = control.widget();
      // Reduces the three kinds of control to one number, so they can share the check: 1 or 0 for
      // a check box, otherwise number(), which for the pop-up is the row picked, with 0 for "C4 =
      // 60".
      auto state = [&] { return control.kind() == Kind::CheckBox ? (control.value() ? 1 : 0) : control.number(); };
      for (At at : {At::Top, At::Middle, At::End}) {
        for (int delta : {120, -120}) {
          const int start = at == At::Top ? 0 : at == At::End ? bar.maximum() : bar.maximum() / 2;
          SCOPED_TRACE(std::string(name) + " from " + std::to_string(start) + (delta < 0 ? " down" : " up"));
          bar.setValue(start);
          // Set again before each notch, so that a pass in which the control took the focus does
          // not spoil the ones after it.
          ok->setFocus();
          ASSERT_EQ(QApplication::focusWidget(), ok);
          const QPoint middle = widget->rect().center();
          ASSERT_EQ(w.childAt(widget->mapTo(&w, middle)), widget) << "under the pointer";
          const long long before = state();
          // Queued as input from the window system and then flushed, so it takes the path on which
          // Qt may hand over the focus. An event sent straight to the widget would bypass that
          // step.
          queueWheel(*widget, middle, delta);
          QWindowSystemInterface::flushWindowSystemEvents();
          EXPECT_EQ(QApplication::focusWidget(), ok) << "the wheel gave the control the focus";
          EXPECT_EQ(state(), before);
          // Tells whether the rows can move in the wheel's direction. At the top an upward notch
          // has no room and at the end a downward one has none, and then the bar must stay put.
          // From the middle both directions must move it.
          const bool room = delta < 0 ? start < bar.maximum() : start > 0;
          if (!room) EXPECT_EQ(bar.value(), start);
          else if (delta < 0) EXPECT_GT(bar.value(), start) << "the rows scrolled down";
          else EXPECT_LT(bar.value(), start) << "the rows scrolled up";
        }
      }
    }
    queueClick(*ok, ok->rect().center());
    QWindowSystemInterface::flushWindowSystemEvents();
    ASSERT_TRUE(gone());
    // The running program writes the file as OK! saves; here no
    // application object of the program's own does it.
    ASSERT_TRUE(disk.store.sync());
    EXPECT_EQ(disk.saved("c4is60rol"), "1") << "C4 = 60 as shown";
    EXPECT_EQ(disk.saved("loopbufferplaytimeseconds"), "210");
    EXPECT_EQ(disk.saved("disableautosearchbutton"), "0");
  }
}

// A pop-up the user went into, with Tab or a click, keeps its own wheel on
// the scrolling rows: a notch picks the next row of the pop-up and the rows
// stay. Where the window fits the screen the wheel alone gives the pop-up
// the focus and picks, as the toolkit has it.
TEST_F(PrefsWindow, APopUpTheUserWentIntoTakesTheWheel) {
  using test::windowSystem::queueClick;
  using test::windowSystem::queueWheel;
  enum class Into { Tab, Click, WheelAlone };
  struct Case {
    QScreen* screen;
    Into into;
  };
  std::vector<Case> cases;
  for (QScreen* screen : QGuiApplication::screens()) {
    // A screen on which the window fits gives one case, and a shorter one gives two, for Tab and
    // for a click.
    if (screen->geometry().height() >= 635) cases.push_back({screen, Into::WheelAlone});
    else for (Into into : {Into::Tab, Into::Click}) cases.push_back({screen, into});
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen->name().toStdString() +
                 (k.into == Into::Tab ? " Tab" : k.into == Into::Click ? " click" : " wheel alone"));
    SettingsOnDisk disk;
    QWidget caller;
    wndwPrefs& w = openActiveOver(caller, k.screen);
    ASSERT_TRUE(w.isActiveWindow());
    auto* rows = w.findChild<QScrollArea*>();
    ASSERT_EQ(rows == nullptr, k.into == Into::WheelAlone);
    QWidget* popup = c(w, "popMenuC360OrC460").widget();
    QWidget* ok = c(w, "btnOK").widget();
    ok->setFocus();
    switch (k.into) {
      case Into::Tab:
        // In the tab order this check box comes right before the pop-up, so one Tab lands on it.
        c(w, "chkWriteSMPLINSTBeforeDATA").widget()->setFocus();
        Keyboard::stroke(Qt::Key_Tab, {}, "\t");
        break;
      case Into::Click:
        queueClick(*popup, popup->rect().center());
        QWindowSystemInterface::flushWindowSystemEvents();
        // The click opens the pop-up's list, and Escape is meant to close just that list. Sent
        // before the list is up, it would reach the window and cancel it, hence the wait before
        // and after the key.
        ASSERT_EVENTUALLY(QApplication::activePopupWidget(), 5000);
        Keyboard::stroke(Qt::Key_Escape);
        ASSERT_EVENTUALLY(!QApplication::activePopupWidget(), 5000);
        break;
      case Into::WheelAlone: break;
    }
    // In the remaining case the focus is still on OK at this point, because there the wheel itself
    // must bring it to the pop-up.
    if (k.into != Into::WheelAlone) ASSERT_EQ(QApplication::focusWidget(), popup);
    const QPoint middle = popup->rect().center();
    // Polled instead of checked once, so that rows still scrolling after the pop-up took the focus
    // have time to come to rest.
    ASSERT_EVENTUALLY(w.childAt(popup->mapTo(&w, middle)) == popup, 5000);
    const int scrolled = rows ? rows->verticalScrollBar()->value() : 0;
    ASSERT_EQ(num(w, "popMenuC360OrC460"), 0);
    // Row 0 is "C4 = 60", so a notch down must pick row 1, "C3 = 60". OK then saves it as "0".
    queueWheel(*popup, middle, -120);
    QWindowSystemInterface::flushWindowSystemEvents();
    EXPECT_EQ(QApplication::focusWidget(), popup);
    EXPECT_EQ(text(w, "popMenuC360OrC460"), "C3 = 60");
    if (rows) EXPECT_EQ(rows->verticalScrollBar()->value(), scrolled) << "the rows stay";
    queueClick(*ok, ok->rect().center());
    QWindowSystemInterface::flushWindowSystemEvents();
    ASSERT_TRUE(gone());
    ASSERT_TRUE(disk.store.sync());
    EXPECT_EQ(disk.saved("c4is60rol"), "0");
  }
}

// On a screen shorter than the window, a row that takes the focus is
// scrolled into view, however the focus came: Tab from OK!, Shift+Tab from
// Cancel, a click on what shows of the row, or the program. Space
// then ticks the box the user sees.
TEST_F(PrefsWindow, ARowThatTakesTheFocusIsScrolledIntoView) {
  const std::vector<QScreen*> small = shortScreens();
  ASSERT_FALSE(small.empty());
  // Takes the lowest of the short screens, where the fewest rows fit in view. The check above
  // matters here, because min_element on an empty list returns end(), which must not be
  // dereferenced.
  QScreen* screen = *std::min_element(small.begin(), small.end(), [](QScreen* a, QScreen* b) {
    return a->geometry().height() < b->geometry().height();
  });
  enum class Scroll { Top, End, RowTopShows };
  enum class Way { Tab, ShiftTab, Click, Program };
  struct Case {
    const char* what;
    Scroll scroll;
    const char* row;
    Way way;
  };
  const Case cases[] = {
      {"Shift+Tab from Cancel", Scroll::End, "chkAddSamplesBeforeLoopStart", Way::ShiftTab},
      {"Tab from OK!", Scroll::End, "chkAddSamplesAfterLoopEnd", Way::Tab},
      {"a click on what shows of the row", Scroll::RowTopShows, "chkWriteSMPLINSTBeforeDATA", Way::Click},
      {"the program", Scroll::Top, "chkWriteSMPLINSTBeforeDATA", Way::Program},
  };
  constexpr int kShows = 14;  // of the row's 20 pixels, with its top showing
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    QWidget caller;
    wndwPrefs& w = openActiveOver(caller, screen);
    ASSERT_TRUE(w.isActiveWindow());
    auto* rows = w.findChild<QScrollArea*>();
    ASSERT_NE(rows, nullptr);
    QScrollBar& bar = *rows->verticalScrollBar();
    QWidget* viewport = rows->viewport();
    QWidget* row = c(w, k.row).widget();
    // True only if the whole row lies within the visible part. A row cut off at an edge counts as
    // out of view.
    auto inView = [&] { return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint()), row->size())); };
    // The starting button follows from the tab order: the box after OK is the one for the loop
    // end, and the box before Cancel is the one for the loop start.
    QWidget* button = c(w, k.way == Way::ShiftTab ? "btnOK1" : "btnOK").widget();
    button->setFocus();
    const int rowTop = row->mapTo(rows->widget(), QPoint()).y();
    // The last choice leaves the top 14 pixels of the row showing at the lower edge. With a row at
    // 500 and a viewport 400 high, the bar goes to 500 + 14 - 400 = 114, which puts the row's top
    // at 386, 14 above the edge.
    bar.setValue(k.scroll == Scroll::Top ? 0 : k.scroll == Scroll::End ? bar.maximum() : rowTop + kShows - viewport->height());
    ASSERT_FALSE(inView()) << "the row starts out of view";
    const bool ticked = c(w, k.row).value();
    switch (k.way) {
      case Way::Tab: Keyboard::stroke(Qt::Key_Tab, {}, "\t"); break;
      case Way::ShiftTab: Keyboard::stroke(Qt::Key_Backtab, Qt::ShiftModifier, "\t"); break;
      case Way::Click:
        // Aims 7 pixels below the row's top, half of the 14 that show, so the click hits the row
        // while the rest of it is still hidden.
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, row->mapTo(&w, QPoint(8, kShows / 2)));
        EXPECT_NE(c(w, k.row).value(), ticked) << "the click ticks the box where it was";
        break;
      case Way::Program: row->setFocus(); break;
    }
    ASSERT_EQ(QApplication::focusWidget(), row);
    ASSERT_EVENTUALLY(inView(), 5000);
    // Read again and not taken from ticked, because in the click case the box has already changed
    // once. Space must flip whatever state it has now.
    const bool before = c(w, k.row).value();
    Keyboard::stroke(Qt::Key_Space, {}, " ");
    EXPECT_NE(c(w, k.row).value(), before);
    EXPECT_TRUE(inView());
    w.close();
    ASSERT_TRUE(gone());
  }
}

// Needs neither the application nor a window, so it does without the fixture. The result is the
// larger of the two numbers: a top of 10 under a screen top of 25 moves down to 25, while 300
// stays where it is.
TEST(PrefsPlacement, NeverAboveTheScreenTopNeverUp) {
  EXPECT_EQ(wndwPrefs::TopBelowScreenTop(10, 25), 25);
  EXPECT_EQ(wndwPrefs::TopBelowScreenTop(25, 25), 25);
  EXPECT_EQ(wndwPrefs::TopBelowScreenTop(300, 25), 300);
}

}  // namespace
}  // namespace tevral::gui
