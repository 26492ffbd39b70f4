// Toolbar, buffer A, status line with its options, the two timers, the
// clipping indicator, the zoom buttons, and the start-up sequence.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "core/document/loader.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/match_end.h"
#include "core/dsp/tools_processing.h"
#include "core/filelist/read_both.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/playback/play_modes.h"
#include "gui/mainwindow/frame_math.h"
#include "gui/views/loop_fields.h"
#include "platform/settings_store_qt.h"
#include "window_fixture.h"

namespace tevral::test {
namespace {

using gui::BevelButton;
using gui::Canvas;
using gui::CheckBox;
using gui::Timer;
using gui::TimerMode;

// A main window with its own settings file, opened as the program opens it.
struct StartupTest : WindowTest {
  // The path lies in the base fixture's directory, which is built before this member. The file
  // outlives any one store object, so restart() can read back what an earlier window wrote.
  QString settingsPath = dir.filePath("settings.ini");
  // Owned here; tevral::App().store only borrows the raw pointer, so each place that destroys the
  // store has to clear that pointer first.
  std::unique_ptr<platform::QtSettingsStore> store;
  QWidget fileList;
  std::vector<std::string> commands, loaded, folders;

  // Event_Open is left to the test. Settings written with put() and launch items have to be in
  // place before it runs, and some tests check the state before start-up.
  StartupTest() {
    openStore();
    // A plain widget stands in for the file list, so tests can read its visibility and position
    // directly.
    w->services.fileList = [this] { return &fileList; };
    w->keyCommandProbe = [this](const std::string& c) { commands.push_back(c); };
  }
  // The body runs before the members are destroyed, so the application lets go of the store before
  // the unique_ptr deletes it. The base fixture is torn down after that and finds a null pointer
  // instead of a dangling one.
  ~StartupTest() { tevral::App().store = nullptr; }
  // Also used to reopen. The old store is destroyed before the new one is constructed; a plain
  // assignment would build the new one first, and two stores would be open on the same file for a
  // moment.
  void openStore() {
    tevral::App().store = nullptr;
    store.reset();
    store = std::make_unique<platform::QtSettingsStore>(settingsPath);
    tevral::App().store = store.get();
  }
  // Keys go through lowerKey, so a test may spell them in mixed case, as in "TruncateAtEnd". Call
  // it before Event_Open; the tests here expect the values to be picked up there.
  void put(std::string_view key, std::string_view value) { store->set(settings_detail::lowerKey(key), value); }
  // The program quit and started again: a new window reads what the old one wrote.
  void restart() {
    // The window goes first, while the module state and the application object it was using still
    // stand. Only then are those reset, and the store is opened last so that ResetApp cannot undo
    // the pointer openStore installs.
    w.reset();
    ResetWindow1ForTests();
    wavedit::ResetModuleForTests();
    ResetApp();
    openStore();  // the settings file as it lies on disk
    makeWindow();
    // The services set in the constructor belonged to the old window, so the file list has to be
    // supplied again. The key command probe is not set again here.
    w->services.fileList = [this] { return &fileList; };
    // Start-up is part of the restart, so a test must not call Event_Open itself afterwards.
    w->Event_Open();
  }
  bool val(std::string_view name) { return w->value(name); }
  // Sends a press and a release to the widget itself, so the control's own click handling runs
  // rather than a handler called by hand. The name must be in the directory, because the result of
  // find is dereferenced at once.
  void click(std::string_view name) { QTest::mouseClick(w->directory().find(name)->widget(), Qt::LeftButton); }
};

// ---- creation ---------------------------------------------------------------

TEST(ControlsE, ControlsStandWhereTheTablesPutThemAndKeepTheirCornersOnResize) {
  // Event_Open is not called, so everything up to the resize is the state straight after
  // construction. Some values differ after start-up: DisclosureTriangle1 is false here, but true
  // in FirstRunWithoutSettings.
  WindowTest t;
  struct Row {
    const char* name;
    gui::Kind kind;
    QRect rect;
    bool visible;
  };
  // Rectangles are x, y, width, height within a content area of 734 x 457. Separator2 runs from -6
  // to 749 and so reaches past both side edges.
  const Row rows[] = {
      {"btnBufferA", gui::Kind::BevelButton, {458, 12, 25, 22}, true},
      {"BevelButton8", gui::Kind::BevelButton, {622, 12, 32, 22}, true},
      {"BevelButton9", gui::Kind::BevelButton, {655, 12, 32, 22}, true},
      {"BevelButton10", gui::Kind::BevelButton, {568, 12, 32, 22}, true},
      {"btnFileNext", gui::Kind::BevelButton, {601, 12, 20, 22}, true},
      {"btnFilePrev", gui::Kind::BevelButton, {547, 12, 20, 22}, true},
      {"Separator2", gui::Kind::Separator, {-6, 435, 755, 4}, true},
      {"txtStatusText", gui::Kind::Label, {34, 439, 261, 18}, true},
      {"txtFileSize", gui::Kind::Label, {321, 440, 112, 17}, true},
      {"chkTruncateAtEnd", gui::Kind::CheckBox, {602, 441, 120, 16}, true},
      {"DisclosureTriangle1", gui::Kind::DisclosureTriangle, {3, 438, 18, 18}, true},
      {"btnAmRechnen", gui::Kind::ProgressWheel, {300, 440, 16, 16}, false},
      {"chk24to16Bit", gui::Kind::CheckBox, {526, 440, 61, 17}, true},
      {"chkToMono", gui::Kind::CheckBox, {446, 440, 66, 17}, true},
      {"BevelButton15", gui::Kind::BevelButton, {688, 12, 36, 22}, true},
      {"clipledcnv", gui::Kind::Canvas, {414, 13, 43, 17}, false},
      {"btn_zoomheightminusneu", gui::Kind::BevelButton, {416, 270, 14, 14}, true},
      {"btn_zoomheighteinsneu", gui::Kind::BevelButton, {416, 254, 14, 14}, true},
      {"btn_zoomheightplusneu", gui::Kind::BevelButton, {416, 238, 14, 14}, true},
      {"btn_zoomResetneu", gui::Kind::BevelButton, {416, 287, 14, 14}, true},
      {"btn_zoomwidthplusneu", gui::Kind::BevelButton, {399, 287, 14, 14}, true},
      {"btn_zoomwidtheinsneu", gui::Kind::BevelButton, {383, 287, 14, 14}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    gui::Control* c = t.w->directory().find(r.name);
    // ASSERT rather than EXPECT, since the next lines dereference the pointer.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind(), r.kind);
    EXPECT_EQ(c->widget()->geometry(), r.rect);
    EXPECT_EQ(c->shown(), r.visible);
  }
  EXPECT_TRUE(t.w->value("btnBufferA"));
  EXPECT_TRUE(t.w->value("chkTruncateAtEnd"));
  EXPECT_FALSE(t.w->value("chk24to16Bit"));
  EXPECT_FALSE(t.w->value("chkToMono"));
  EXPECT_FALSE(t.w->value("DisclosureTriangle1"));
  EXPECT_EQ(t.w->text("txtStatusText"), "Tevral WAV");
  // The periods are set at creation although both timers are off, so code that starts one only has
  // to switch its mode.
  EXPECT_EQ(t.w->control<Timer>("tmrplaycursor").period(), 90);
  EXPECT_EQ(t.w->control<Timer>("tmrplaycursor").mode(), TimerMode::Off);
  EXPECT_EQ(t.w->control<Timer>("tmrStatusZeileClear").period(), 5000);
  EXPECT_EQ(t.w->control<Timer>("tmrStatusZeileClear").mode(), TimerMode::Off);
  // Tooltips as the tables quote them, paragraph breaks and trailing blanks included.
  const std::pair<const char*, const char*> tips[] = {
      {"btnBufferA",
       "Buffer A [Key command: A or SHIFT+CMD+A]\r\rUse this buffer to temporarily store and recall loop and fade "
       "settings while working with a soundfile. \r\rIf you load a new file, all buffers are cleared and filled "
       "with the information from the new file."},
      {"BevelButton9",
       "Save file as...\r\rSaves your file to disk in a new file. Please remember: If you have selected 'Truncate "
       "after end' your file will be truncated after the loop end marker!\r"},
      {"btnFilePrev", "Previous file [Key command: SHIFT+CMD+P]\r\rLoad the previous file from the file list..."},
      {"DisclosureTriangle1", "Show / hide file list"},
      {"btn_zoomheightminusneu", "Vertical zoom out... "},
      {"btn_zoomResetneu",
       "Zoom complete file / fit to screen [Key command: SHIFT+CMD+1]\r\rGet a complete overview of your file. "
       "Zooms out quickly..."},
      {"chkTruncateAtEnd",
       "Truncate at loop end\r\rIf activated your file will be cut at loop end. Use this setting, when working "
       "with crossfades."},
  };
  for (const auto& [name, tip] : tips) EXPECT_EQ(t.w->directory().find(name)->toolTipText(), tip) << name;
  // Toolbar buttons, the triangle and the indicator never take the focus.
  for (const char* name : {"btnBufferA", "BevelButton8", "BevelButton15", "DisclosureTriangle1", "clipledcnv"})
    EXPECT_EQ(t.w->directory().find(name)->widget()->focusPolicy(), Qt::NoFocus) << name;

  t.w->show();
  // The menu bar takes its height from the window, so it is added to get the wanted content area.
  // Against 734 x 457 this is 100 wider and 50 taller: BevelButton15 moves from x 688 to 788,
  // txtStatusText from y 439 to 489, and Separator2 keeps its left edge while its width grows from
  // 755 to 855.
  t.w->resize(834, 507 + t.w->menuBar()->height());  // the content area 834 x 507
  // Lets the pending show and resize events be handled before the geometries are read.
  QCoreApplication::processEvents();
  auto at = [&](const char* n) { return t.w->directory().find(n)->widget()->geometry(); };
  EXPECT_EQ(at("BevelButton15"), QRect(788, 12, 36, 22));         // top right: 100 right
  EXPECT_EQ(at("clipledcnv"), QRect(514, 13, 43, 17));
  EXPECT_EQ(at("txtStatusText"), QRect(34, 489, 261, 18));        // bottom left: 50 down
  EXPECT_EQ(at("Separator2"), QRect(-6, 485, 855, 4));            // full width: stretched
  EXPECT_EQ(at("btn_zoomResetneu"), QRect(516, 337, 14, 14));     // bottom right: both
}

// ---- handlers -----------------------------------------------------------------

TEST(ControlsE, ToolbarButtonsSendTheirCommands) {
  StartupTest t;
  const std::pair<const char*, const char*> cases[] = {
      {"BevelButton10", "CTRLO"}, {"btnFileNext", "CTRLN"}, {"btnFilePrev", "CTRLP"},
      {"BevelButton8", "CTRLS"},  {"BevelButton15", "CTRLR"}, {"btn_zoomResetneu", "CTRL1"},
      {"btn_zoomwidthplusneu", "CTRL+"},
  };
  for (const auto& [button, command] : cases) {
    SCOPED_TRACE(button);
    // Emptied for each button, so the size check below proves that this one click sent exactly one
    // command.
    t.commands.clear();
    t.click(button);
    ASSERT_EQ(t.commands.size(), 1u);
    EXPECT_EQ(t.commands[0], command);
    EXPECT_FALSE(t.val(button));  // push buttons never stay pressed
  }
}

TEST(ControlsE, SaveAsWritesTheChosenFileAndKeepsTheModifiedFlag) {
  StartupTest t;
  const std::string src = t.write("take.wav", wavBytes(1, 16, 500));
  ASSERT_TRUE(t.w->einlesen(src));
  // Set by hand so that the later check means something: a save that cleared the flag would show,
  // which it could not if the flag had been false all along.
  W1().wasveraendert = true;
  const QString target = t.dir.filePath("copy.wav");
  // The chooser below holds references to this string and to target, so it may only run while this
  // test body is active. It is replaced further down by one that captures nothing.
  std::string offered;
  ::Window1::saveHooks().chooseSaveFile = [&](const std::string&, const std::string& name) {
    offered = name;
    return std::optional<std::string>(target.toStdString());
  };
  t.click("BevelButton9");
  EXPECT_EQ(offered, "take.wav");
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // A RIFF file begins with its four-byte id and a four-byte size, which puts the form type at
  // offset 8.
  EXPECT_EQ(bytes.left(4), "RIFF");
  EXPECT_EQ(bytes.mid(8, 4), "WAVE");
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_TRUE(t.commands.empty());  // save as goes past the dispatcher

  // Cancelled dialog: nothing written.
  ::Window1::saveHooks().chooseSaveFile = [](const std::string&, const std::string&) {
    return std::optional<std::string>();
  };
  // Removes the result of the first save, so a file found after the cancelled dialog can only come
  // from the second click.
  QFile::remove(target);
  t.click("BevelButton9");
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(ControlsE, BufferAClickShowsTheFlippedLookThenSendsA) {
  StartupTest t;
  auto& a = t.w->control<BevelButton>("btnBufferA");
  ASSERT_TRUE(a.value());
  t.click("btnBufferA");
  // Comparing the whole vector checks the command and also that it was sent only once.
  ASSERT_EQ(t.commands, std::vector<std::string>{"A"});
  // The click flips the look; "A" makes buffer A the active one again, pressed.
  EXPECT_TRUE(a.value());
  // The value alone would not show a stale picture, so the look is compared by its pixels as well.
  EXPECT_EQ(a.picture().toImage(), testPicture("buffera_21px").toImage());
}

TEST(ControlsE, ClippingIndicatorPressResetsAndClaimsNothing) {
  StartupTest t;
  // Lights the indicator first; without that the reset below would have nothing to hide.
  t.w->clippingtratauf(true);
  ASSERT_TRUE(t.w->directory().find("clipledcnv")->shown());
  // Called directly instead of through a mouse click, because the return value is part of what is
  // tested: false means the press is not claimed.
  EXPECT_FALSE(t.w->clipledcnv_MouseDown(20, 8));
  EXPECT_FALSE(t.w->directory().find("clipledcnv")->shown());
  EXPECT_FALSE(W1().ClippingIstPassirt);
  EXPECT_FALSE(W1().ClippingIstbeimXFadePassiert);
  // A press with nothing lit changes nothing and still claims nothing.
  EXPECT_FALSE(t.w->clipledcnv_MouseDown(0, 0));
  EXPECT_FALSE(t.w->directory().find("clipledwarning")->shown());
}

TEST(ControlsE, VerticalZoomDoublesHalvesNeverBelowOneAndAlwaysRedraws) {
  StartupTest t;
  t.w->Event_Open();
  // A reference to the shared state, so it follows each click without being read again, and the
  // assignment further down changes the zoom the buttons work on.
  auto& z = wavedit::S().zoomheight;
  ASSERT_EQ(z, 1.0);
  for (double expect : {2.0, 4.0, 8.0}) {
    // Cleared before every click so that the click itself has to raise it again.
    W1().somethingchanged = false;
    t.click("btn_zoomheightplusneu");
    EXPECT_EQ(z, expect);
    EXPECT_TRUE(W1().somethingchanged);
  }
  // Starts from the 8.0 reached above. The fourth click finds the zoom at 1.0, where halving would
  // give 0.5; the value stays at 1.0 and the redraw is still requested.
  for (double expect : {4.0, 2.0, 1.0, 1.0}) {
    W1().somethingchanged = false;
    t.click("btn_zoomheightminusneu");
    EXPECT_EQ(z, expect);
    EXPECT_TRUE(W1().somethingchanged);  // also at 1
  }
  // Ten doublings from 1.0 give 2 to the power of 10, which is 1024, so no upper limit applies up
  // to there.
  for (int i = 0; i < 10; ++i) t.click("btn_zoomheightplusneu");
  EXPECT_EQ(z, 1024.0);
  W1().zoomwidthfaktor = 64;
  t.click("btn_zoomheighteinsneu");
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(W1().zoomwidthfaktor, 64);  // vertical fit leaves the width
  // Both zooms are now away from 1 (the width is still 64), so a button that reset the wrong one,
  // or both, would be noticed.
  z = 8;
  t.click("btn_zoomwidtheinsneu");
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
  EXPECT_EQ(z, 8.0);  // horizontal fit leaves the height
  // The zoom buttons clicked in this test act on the state directly; no key command reaches the
  // probe.
  EXPECT_TRUE(t.commands.empty());
}

TEST(ControlsE, StatusTimerClearsTheLineOnceFiveSecondsAfterTheLastTimedText) {
  StartupTest t;
  auto& timer = t.w->control<Timer>("tmrStatusZeileClear");
  t.w->TimedStatusZeile("  first  ");
  // The blanks around the text are trimmed before it is shown.
  EXPECT_EQ(t.w->text("txtStatusText"), "first");
  EXPECT_EQ(timer.mode(), TimerMode::Single);
  EXPECT_EQ(timer.interval(), 5000);
  t.w->TimedStatusZeile("second");
  EXPECT_EQ(timer.mode(), TimerMode::Single);
  EXPECT_TRUE(timer.isActive());
  // An untimed text before the countdown ends goes with it.
  t.w->StatusZeile("plain");
  // Runs the timer's action at once, so the test does not have to wait out the five seconds.
  timer.fire("Action");
  EXPECT_EQ(t.w->text("txtStatusText"), "");
  EXPECT_EQ(timer.mode(), TimerMode::Off);
  // With nothing pending the line keeps its text.
  t.w->StatusZeile("stays");
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(t.w->text("txtStatusText"), "stays");
}

TEST(ControlsE, PlayCursorTimerStopsOnlyAfterItSawAPlayingCursor) {
  StartupTest t;
  auto& timer = t.w->control<Timer>("tmrplaycursor");
  // A playback start switches it to repeating through the engine's link.
  ASSERT_TRUE(tevral::Playback().hooks.tmrplaycursorRepeat);
  // Event_Open has not been called, so this link must already be in place once the window is
  // constructed. The check before it keeps an empty hook from being called.
  tevral::Playback().hooks.tmrplaycursorRepeat();
  EXPECT_EQ(timer.mode(), TimerMode::Multiple);
  EXPECT_EQ(timer.period(), 90);

  // A cursor of 0 last tick does not count as playing: the timer goes on.
  t.w->oldcursorpos = 0;
  // The tick compares the position kept from the last tick with the current one. Nothing plays, so
  // the current one is -1; the kept 0 is not above zero, the timer keeps repeating, and -1 is
  // stored for the next tick.
  timer.fire("Action");
  EXPECT_EQ(W1().smplloop.zeitcursor(), -1);
  EXPECT_EQ(timer.mode(), TimerMode::Multiple);
  EXPECT_EQ(t.w->oldcursorpos, -1);

  // A cursor that was playing and is gone: redraw once, then off.
  t.w->oldcursorpos = 1200;
  // The same -1 now follows a kept 1200, which counts as the end of playback. The stored position
  // becomes -1 again, so a later playback start does not begin with the old 1200.
  timer.fire("Action");
  EXPECT_EQ(timer.mode(), TimerMode::Off);
  EXPECT_EQ(t.w->oldcursorpos, -1);
}

TEST(ControlsE, TickingMonoConvertsUntickingOffersTheFileAgain) {
  StartupTest t;
  t.w->Event_Open();
  // Two channels, so the mono conversion has something to do and the reload can be told from the
  // converted audio by the channel count.
  const std::string path = t.write("pad.wav", wavBytes(2, 16, 2000));
  ASSERT_TRUE(t.w->einlesen(path));
  // Loop points well inside the 2000 frames, set so that the reload further down can show whether
  // they survive.
  W1().smplloop.loopstart(100);
  W1().smplloop.loopend(900);
  t.click("chkToMono");
  EXPECT_EQ(wavedit::S().Channels, 1);
  EXPECT_TRUE(W1().wasveraendert);
  ASSERT_TRUE(t.w->enabled("chkToMono"));

  // No: the converted audio stays, the box stays unticked.
  t.answers = {Answer::No};
  t.click("chkToMono");
  // Guards the index access below and shows that ticking the box earlier asked nothing: the only
  // question so far comes from unticking it.
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_EQ(t.questions[0].kind, Question::Kind::YesNo);
  // rfind with start position 0 can only match at the very beginning, so a result of 0 means the
  // text starts with this sentence.
  EXPECT_EQ(t.questions[0].text.rfind("Reload original audio data?", 0), 0u);
  EXPECT_EQ(t.questions[0].title, "Reload original audio data?");
  EXPECT_EQ(wavedit::S().Channels, 1);
  EXPECT_FALSE(t.val("chkToMono"));

  // Ticked again it does nothing to mono audio; unticked, Yes reloads.
  t.click("chkToMono");
  t.answers = {Answer::Yes};
  t.click("chkToMono");
  // The questions add up over the whole test: one answered No, one answered Yes. The click that
  // ticked the box in between added none.
  EXPECT_EQ(t.questions.size(), 2u);
  EXPECT_EQ(wavedit::S().Channels, 2);
  EXPECT_EQ(W1().smplloop.loopstart(), 100);  // same length: the loop comes back
  EXPECT_EQ(W1().smplloop.loopend(), 900);
  EXPECT_TRUE(W1().wasveraendert);
  EXPECT_FALSE(wavedit::S().convertiondone);

  // Unticking with the samples unchanged asks nothing.
  t.click("chkToMono");   // ticks: converts again
  // Both flags are cleared by hand to get mono audio that counts as neither modified nor
  // converted. The conversion just made has set the state the other way.
  W1().wasveraendert = false;
  wavedit::S().convertiondone = false;
  t.click("chkToMono");
  // Still the two questions from before. Without a question there is no reload either, so the
  // audio stays mono.
  EXPECT_EQ(t.questions.size(), 2u);
  EXPECT_EQ(wavedit::S().Channels, 1);
}

TEST(ControlsE, ReloadOfAVanishedFileLeavesTheClosedState) {
  StartupTest t;
  t.w->Event_Open();
  const std::string path = t.write("deep.wav", wavBytes(1, 24, 800));
  ASSERT_TRUE(t.w->einlesen(path));
  t.click("chk24to16Bit");
  ASSERT_EQ(wavedit::S().BitDepth, 16);
  // Deleted after loading and converting, so the reload confirmed below has to deal with a path
  // that no longer exists.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
  t.answers = {Answer::Yes};
  t.click("chk24to16Bit");
  // No block and an empty block both count as closed; the pointer is tested first because size()
  // may only be called on an existing block.
  EXPECT_FALSE(wavedit::S().dataalsmemoryblock && wavedit::S().dataalsmemoryblock->size() > 0);
  EXPECT_EQ(wavedit::S().Channels, 0);
  EXPECT_FALSE(W1().wasveraendert);
  EXPECT_EQ(t.w->windowTitle().toStdString(), t.w->appNameAndVersion());
}

TEST(ControlsE, TruncateBoxRewritesThePredictedSizeAtOnce) {
  StartupTest t;
  t.w->Event_Open();
  ASSERT_TRUE(t.w->einlesen(t.write("size.wav", wavBytes(2, 16, 2000))));
  // The loop end lies well before frame 2000, so the truncated and the full size differ and the
  // comparison further down can tell them apart.
  W1().smplloop.loopstart(100);
  W1().smplloop.loopend(900);
  ASSERT_TRUE(t.val("chkTruncateAtEnd"));
  // Runs the handler without a click, so the size text is rewritten for the loop just set while
  // the box stays ticked. That text is the reference for the last check.
  t.w->chkTruncateAtEnd_Action();
  const std::string truncated = t.w->text("txtFileSize");
  W1().wasveraendert = false;
  t.click("chkTruncateAtEnd");  // unticked: the whole data is written
  // Two channels of 16 bits make 4 bytes a frame, so 2000 frames are 8000 bytes and the expected
  // size is 8112. The loop end at 900 plays no part once the box is unticked.
  EXPECT_EQ(t.w->text("txtFileSize"), views::DisplayFileSize(2000 * 4 + 112));
  EXPECT_NE(t.w->text("txtFileSize"), truncated);
  EXPECT_FALSE(W1().wasveraendert);  // an option of saving, not a change of the document
  t.click("chkTruncateAtEnd");
  EXPECT_EQ(t.w->text("txtFileSize"), truncated);
}

TEST(ControlsE, TickedConversionWaitsForTheFirstFittingFile) {
  StartupTest t;
  t.w->Event_Open();
  t.click("chk24to16Bit");  // no file: nothing but the tick
  EXPECT_TRUE(t.val("chk24to16Bit"));
  // The box was ticked with no file open, and this 24-bit file is the first to which it can apply.
  // The conversion happens inside einlesen, before the checks below.
  ASSERT_TRUE(t.w->einlesen(t.write("a.wav", wavBytes(2, 24, 300))));
  EXPECT_EQ(wavedit::S().BitDepth, 16);
  EXPECT_FALSE(W1().wasveraendert);  // converted while loading: unchanged
}

// ---- start-up -------------------------------------------------------------------

TEST(StartUp, TitleFromTheVersionData) {
  struct Case {
    int64_t major, minor, bug, stage, pre;
    const char* text;
  };
  // The third number is left out when it is 0 or negative. Stages 0, 1 and 2 add their name and
  // the pre-release number; 3 adds nothing, and values outside that range, here 4 and -1, are
  // treated like 3. The minor number is printed whole, so 10 stays "1.10".
  const Case cases[] = {
      {1, 8, 59, 3, 0, "Tevral WAV 1.8.59"},
      {1, 8, 0, 3, 0, "Tevral WAV 1.8"},
      {1, 8, -2, 3, 0, "Tevral WAV 1.8"},
      {1, 8, 59, 2, 4, "Tevral WAV 1.8.59 - Beta v4 (macOS)"},
      {1, 8, 59, 1, 7, "Tevral WAV 1.8.59 - Alpha v7 (macOS)"},
      {1, 8, 59, 0, 0, "Tevral WAV 1.8.59 - Development v0 (macOS)"},
      {1, 8, 59, 4, 9, "Tevral WAV 1.8.59"},
      {1, 8, 59, -1, 9, "Tevral WAV 1.8.59"},
      {1, 10, 0, 3, 0, "Tevral WAV 1.10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gui::Window1::composeAppNameAndVersion(c.major, c.minor, c.bug, c.stage, c.pre), c.text);
}

TEST(StartUp, WatermarkFieldTakesOnlyATextThatSaysSomething) {
  // Two conditions have to hold: at least four characters before trimming, and something left
  // after it. Six blanks are long enough but leave nothing, and " ab" has only three characters,
  // while " ab " has four and passes.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"      ", false},
      {"abc", false},
      {"abcd", true},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", true},  // four letters of two bytes each
      {" ab ", true},                                    // four characters, two after trimming
      {" ab", false},
      {"(c) 2026", true},
  };
  for (const auto& [text, taken] : cases) EXPECT_EQ(gui::Window1::watermarkTextTaken(text), taken) << text;
  EXPECT_TRUE(gui::Window1::watermarkTextTaken(std::string(600, 'w')));
}

TEST(StartUp, FirstRunWithoutSettings) {
  StartupTest t;
  // No setting has been written, so everything checked below comes from the defaults.
  t.w->Event_Open();
  EXPECT_EQ(t.w->windowTitle(), "Tevral WAV 1.8.59");
  EXPECT_EQ(t.w->appNameAndVersion(), "Tevral WAV 1.8.59");
  EXPECT_EQ(W1().activebuffer, 1);
  EXPECT_EQ(W1().zoomwidthfaktor, 1);
  EXPECT_EQ(t.w->loopzoomheightfakt, 1);
  EXPECT_EQ(wavedit::S().xalooptype, 1);
  EXPECT_TRUE(readBoth::state().UseCache);
  EXPECT_TRUE(t.w->warangeklicktvorher);
  EXPECT_EQ(t.w->text("txtStatusText"), "");
  // Defaults: truncate on, file list shown and docked, autosearch offered.
  EXPECT_TRUE(t.val("chkTruncateAtEnd"));
  EXPECT_TRUE(t.val("DisclosureTriangle1"));
  EXPECT_TRUE(t.fileList.isVisible());
  // BevelButton6 and displayxfade are checked as a pair here and in SavedSettingsReachTheControls:
  // start-up has to bring the button and the state into line.
  EXPECT_FALSE(t.val("BevelButton6"));
  EXPECT_FALSE(wavedit::S().displayxfade);
  EXPECT_TRUE(t.w->directory().find("btnCTRLSHIFT")->shown());
  EXPECT_EQ(t.w->watermarkinfosaved, std::string(kDefaultWatermarkText));
  // Buffer A pressed with its full picture after the looks were brought in line.
  EXPECT_TRUE(t.val("btnBufferA"));
  EXPECT_EQ(t.w->control<BevelButton>("btnBufferA").picture().toImage(), testPicture("buffera_21px").toImage());
  // Neither sibling application is installed here.
  EXPECT_FALSE(t.w->toQuenbyInstalled);
  EXPECT_FALSE(t.w->toMarlithInstalled);
  // The window may grow to the largest screen, never below its minimum.
  int64_t wMax = 0, hMax = 0;
  // Width and height are collected separately, so they may come from different screens: 1920 x
  // 1080 next to 1200 x 1920 would give a limit of 1920 x 1920.
  for (const QScreen* s : QGuiApplication::screens()) {
    wMax = std::max<int64_t>(wMax, s->geometry().width());
    hMax = std::max<int64_t>(hMax, s->geometry().height());
  }
  // On a screen smaller than 734 x 457 the minimum size wins, which keeps the maximum from falling
  // below it.
  EXPECT_EQ(t.w->maximumWidth(), std::max<int64_t>(wMax, 734));
  EXPECT_EQ(t.w->maximumHeight(), std::max<int64_t>(hMax, 457));
  EXPECT_FALSE(t.w->offscreenCanvas1.isNull());
}

// The window manager places the main window after it is shown, so where the
// program asked for it is not where it ends up. The docked list is placed
// from where the window stands once it is on screen: the same place every
// time, inside the screen.
TEST(StartUp, TheDockedListIsPlacedFromThePlacedWindow) {
  StartupTest t;
  // Fixes the version the window works with, so that it matches the "6.8" passed to placeFileList
  // below, whatever system runs the test.
  t.w->services.osVersion = [] { return std::string("6.8"); };
  t.w->resize(734, 457);
  t.w->move(433, 50);
  t.w->show();
  // The test only means something if the list is docked before the window is really on screen. If
  // it were exposed already, a placement made too early would go unnoticed.
  ASSERT_FALSE(t.w->windowHandle()->isExposed()) << "the window manager has not answered yet";
  const int avail = QGuiApplication::screens().value(0)->availableGeometry().height();
  // Reads the window's geometry at each call, so the same lambda gives the placement for the
  // position asked for first and for the final one later.
  auto expected = [&] {
    const QRect g = t.w->geometry();
    const gui::Placement p = gui::placeFileList("6.8", g.left(), g.top(), g.width(), g.height(), avail);
    return QRect(int(p.left), int(p.top), int(p.width), int(p.height));
  };
  const QRect asked = expected();
  // Docked as the start-up docks it, before the window is on screen.
  t.w->setValue("DisclosureTriangle1", true);
  t.w->DisclosureTriangle1_Action();
  ASSERT_TRUE(t.fileList.isVisible());
  // The window manager's answer: the window lower than asked, with less
  // room below it; then the window is on screen.
  t.w->move(433, 300);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.w.get()));
  // If both positions gave the same height, a list still sized for the old position could pass the
  // size comparison below.
  ASSERT_NE(expected().height(), asked.height()) << "the room below the window changed";
  // Placed as a window is moved: by its frame's corner.
  EXPECT_EQ(QRect(t.fileList.pos(), t.fileList.size()), expected());
  EXPECT_LE(t.fileList.frameGeometry().bottom(), avail);
}

TEST(StartUp, SavedSettingsReachTheControls) {
  StartupTest t;
  t.put("TruncateAtEnd", "0");
  t.put("ShowFileList", "0");
  t.put("XFade", "1");
  // The value 2 is what presses btnCTRLSHIFT at start-up, as checked below.
  t.put("EnableTouchCTRLSHIFT", "2");
  // The leading blanks and the closing word do not reach watermarkinfosaved, which is expected to
  // hold only "Hi there".
  t.put("WatermarkText", "  Hi there WATERMARK");
  t.w->Event_Open();
  EXPECT_FALSE(t.val("chkTruncateAtEnd"));
  EXPECT_FALSE(t.val("DisclosureTriangle1"));
  EXPECT_FALSE(t.fileList.isVisible());
  EXPECT_TRUE(t.val("BevelButton6"));
  EXPECT_TRUE(wavedit::S().displayxfade);
  EXPECT_TRUE(t.val("btnCTRLSHIFT"));
  EXPECT_EQ(t.w->watermarkinfosaved, "Hi there");
}

TEST(StartUp, DisabledAutosearchHidesItsButtonAndKeepsItUp) {
  StartupTest t;
  // The next setting alone would press the button, as in the test above. With both present the
  // disabling one wins: the button is hidden and also not pressed.
  t.put("DisableAutoSearchButton", "1");
  t.put("EnableTouchCTRLSHIFT", "2");
  t.w->Event_Open();
  EXPECT_FALSE(t.w->directory().find("btnCTRLSHIFT")->shown());
  EXPECT_FALSE(t.val("btnCTRLSHIFT"));
}

TEST(StartUp, ARestartKeepsEveryChoiceTheCloseWrote) {
  StartupTest t;
  t.w->Event_Open();
  ASSERT_TRUE(t.val("chkTruncateAtEnd"));
  ASSERT_TRUE(t.val("DisclosureTriangle1"));
  // Both boxes were just checked to be on, so one click each turns them off. All four choices now
  // differ from the defaults and cannot be mistaken for them after the restart.
  t.click("chkTruncateAtEnd");
  t.click("DisclosureTriangle1");
  t.w->setValue("BevelButton6", true);
  t.w->setValue("btnCTRLSHIFT", true);
  t.w->Event_Close();
  // The fixture counts the quit request, so the test process goes on and can start the program
  // again.
  ASSERT_EQ(t.quits, 1);

  t.restart();
  EXPECT_FALSE(t.val("chkTruncateAtEnd"));
  EXPECT_FALSE(t.val("DisclosureTriangle1"));
  EXPECT_FALSE(t.fileList.isVisible());
  EXPECT_TRUE(t.val("BevelButton6"));
  EXPECT_TRUE(t.val("btnCTRLSHIFT"));

  // And back again.
  t.click("chkTruncateAtEnd");
  t.click("DisclosureTriangle1");
  t.w->setValue("BevelButton6", false);
  t.w->setValue("btnCTRLSHIFT", false);
  t.w->Event_Close();
  // The second round goes from the stored values back to the defaults. A close that wrote only
  // what differs from the defaults, without replacing the old entries, would fail here.
  t.restart();
  EXPECT_TRUE(t.val("chkTruncateAtEnd"));
  EXPECT_TRUE(t.val("DisclosureTriangle1"));
  EXPECT_FALSE(t.val("BevelButton6"));
  EXPECT_FALSE(t.val("btnCTRLSHIFT"));
}

TEST(StartUp, InstalledSiblingGetsItsButton) {
  StartupTest t;
  // The lookup finds an executable through the setting of its identifier.
  const QString exe = t.dir.filePath("marlith");
  QFile f(exe);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  // The owner's execute permission is what makes this an executable for the lookup; the script
  // itself is not run by the test.
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  t.put(gui::Window1::kMarlithBundleId, exe.toStdString());
  // No file is created under this path, so the setting alone must not count as an installed
  // program.
  t.put(gui::Window1::kQuenbyBundleId, t.dir.filePath("gone").toStdString());
  t.w->Event_Open();
  EXPECT_TRUE(t.w->toMarlithInstalled);
  EXPECT_FALSE(t.w->toQuenbyInstalled);
}

TEST(StartUp, LaunchFileOpensThroughTheFileListOrTheEditor) {
  StartupTest t;
  const std::string path = t.write("launch.wav", wavBytes(2, 16, 400));
  t.w->launch.item = path;
  // No loadFile service was set on this window, so the launch file is expected in the editor
  // itself, with its name in the title.
  t.w->Event_Open();
  EXPECT_EQ(wavedit::S().Channels, 2);
  EXPECT_EQ(t.w->windowTitle().toStdString(), "Tevral WAV 1.8.59 - launch.wav");

  // A second window while the first still exists. The state read through wavedit::S() does not
  // belong to either fixture, so the empty check at the end also needs the audio of the first half
  // to be gone.
  StartupTest u;
  std::vector<std::string> loaded;
  u.w->services.loadFile = [&](const std::string& p) { loaded.push_back(p); };
  u.w->launch.item = u.write("other.wav", wavBytes(1, 16, 100));
  u.w->Event_Open();
  ASSERT_EQ(loaded.size(), 1u);
  // Only the file name is compared, so the path may arrive in a different spelling.
  EXPECT_EQ(QFileInfo(QString::fromStdString(loaded[0])).fileName(), "other.wav");
  EXPECT_FALSE(wavedit::S().dataalsmemoryblock && wavedit::S().dataalsmemoryblock->size() > 0);
}

TEST(StartUp, LaunchFolderBecomesTheListFolder) {
  StartupTest t;
  std::vector<std::string> folders;
  bool loaded = false;
  t.w->services.showFolder = [&](const std::string& p) { folders.push_back(p); };
  t.w->services.loadFile = [&](const std::string&) { loaded = true; };
  // The folder holds a playable file on purpose; opening the folder must show it in the list
  // without loading anything from it.
  t.write("in.wav", wavBytes(1, 16, 100));
  t.w->launch.item = t.dir.path().toStdString();
  t.w->Event_Open();
  ASSERT_EQ(folders.size(), 1u);
  // Compared as file entries rather than strings, so another spelling of the same folder still
  // matches.
  EXPECT_EQ(QFileInfo(QString::fromStdString(folders[0])), QFileInfo(t.dir.path()));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(wavedit::S().Channels, 0);
}

TEST(StartUp, MissingOrForeignLaunchFileSaysWhy) {
  StartupTest t;
  // A launch path that does not exist goes into its own field, not into item. The second half uses
  // item with a file that exists but holds no audio, and expects a different message.
  t.w->launch.missing = t.dir.filePath("nowhere.wav").toStdString();
  t.w->Event_Open();
  EXPECT_EQ(t.w->text("txtStatusText"), "Sorry, the file could not be opened!");
  EXPECT_EQ(wavedit::S().Channels, 0);

  StartupTest u;
  u.w->launch.item = u.write("notes.txt", "just some text, no audio here");
  u.w->Event_Open();
  EXPECT_EQ(u.w->text("txtStatusText"), "Sorry, no RIFF/WAV file!");
  EXPECT_EQ(wavedit::S().Channels, 0);
}

TEST(StartUp, EveryEngineLinkIsInstalledAndGoesWithTheWindow) {
  StartupTest t;
  t.w->Event_Open();
  struct Link {
    const char* name;
    bool set;
  };
  // A lambda because the table is needed twice: each call reads the hooks afresh and keeps only
  // whether they are set. A new hook is checked only after it gets a row here.
  auto links = [] {
    const auto& h = W1().hooks;
    const auto& l = wavedit::loaderHooks();
    const auto& m = wavedit::matchHooks();
    const auto& tl = wavedit::toolHooks();
    const auto& s = ::Window1::saveHooks();
    const auto& x = wavedit::xfadeWindowLink();
    const auto& p = tevral::Playback().hooks;
    return std::vector<Link>{
        {"W1.play_stop", bool(h.play_stop)},
        {"W1.MachAlleToggleButtonsRichtig", bool(h.MachAlleToggleButtonsRichtig)},
        {"W1.ZeigeButtonRichtig", bool(h.ZeigeButtonRichtig)},
        {"W1.LoopEndControlsLook", bool(h.LoopEndControlsLook)},
        {"W1.neuzeichnennachzoom", bool(h.neuzeichnennachzoom)},
        {"W1.RefreshNachResizeWindow1", bool(h.RefreshNachResizeWindow1)},
        {"W1.refreshZoomFromStart", bool(h.refreshZoomFromStart)},
        {"W1.refreshZoomToEnd", bool(h.refreshZoomToEnd)},
        {"W1.Invalidate", bool(h.Invalidate)},
        {"W1.SetVisible", bool(h.SetVisible)},
        {"W1.Timer2Mode", bool(h.Timer2Mode)},
        {"W1.SetTitle", bool(h.SetTitle)},
        {"W1.AppNameAndVersion", bool(h.AppNameAndVersion)},
        {"loader.alwaysWriteInstInfo", bool(l.alwaysWriteInstInfo)},
        {"loader.SetBufferZoomSize", bool(l.SetBufferZoomSize)},
        {"match.wndwShowWaitDialog", bool(m.wndwShowWaitDialog)},
        {"match.wndwCloseWaitDialog", bool(m.wndwCloseWaitDialog)},
        {"match.smplwertchange", bool(m.smplwertchange)},
        {"match.drwLoopInGraphics", bool(m.drwLoopInGraphics)},
        {"tool.wndwShowWaitDialog", bool(tl.wndwShowWaitDialog)},
        {"tool.wndwCloseWaitDialog", bool(tl.wndwCloseWaitDialog)},
        {"tool.smplwertchange", bool(tl.smplwertchange)},
        {"tool.alleseinrechnen", bool(tl.alleseinrechnen)},
        {"tool.drawlooppointszoom", bool(tl.drawlooppointszoom)},
        {"save.wndwShowWaitDialog", bool(s.wndwShowWaitDialog)},
        {"save.wndwCloseWaitDialog", bool(s.wndwCloseWaitDialog)},
        {"save.CheckEditFieldParameters", bool(s.CheckEditFieldParameters)},
        {"save.alleseinrechnen", bool(s.alleseinrechnen)},
        {"save.autoRefresh", bool(s.autoRefresh)},
        {"save.RefreshList", bool(s.RefreshList)},
        {"save.chooseSaveFile", bool(s.chooseSaveFile)},
        {"xfade.clippingtratauf", bool(x.clippingtratauf)},
        {"xfade.clippingausschalten", bool(x.clippingausschalten)},
        {"xfade.StartStoppUhr", bool(x.StartStoppUhr)},
        {"xfade.StopStoppuhrHolWert", bool(x.StopStoppuhrHolWert)},
        {"play.alleseinrechnen", bool(p.alleseinrechnen)},
        {"play.tmrplaycursorRepeat", bool(p.tmrplaycursorRepeat)},
        {"play.redrawPlayCursor", bool(p.redrawPlayCursor)},
        {"notes.boolC4isSixty", bool(RootkeyNameConv::state().boolC4isSixty)},
    };
  };
  for (const Link& l : links()) EXPECT_TRUE(l.set) << l.name << " is not installed after start-up";
  // Destroys the window while the hook structures live on. A hook left set would call into an
  // object that is gone, so each one in the table has to be empty afterwards.
  t.w.reset();
  for (const Link& l : links()) EXPECT_FALSE(l.set) << l.name << " outlives the window";
}

}  // namespace
}  // namespace tevral::test
