/*
 * Puts the application object, the named pictures, the wait window and the file dialog helpers
 * through their checks in one process. A global environment builds the single App on a made-up
 * command line and a temporary folder before the first test, and deletes it after the last. The
 * application tests share that object, its settings file and a counter that stands in for showing
 * the main window, so a test that counts sets the counter to zero first. The picture and wait
 * window tests work on process-wide state too, a cache and one open window, and clear up what they
 * leave there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QPointer>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <regex>

#include "core/app/settings.h"
#include "core/playback/wav_play_module.h"
#include "gui/app/app.h"
#include "gui/app/file_dialogs.h"
#include "gui/app/pictures.h"
#include "gui/app/wait_window.h"

#include <sys/stat.h>

#include "eventually.h"
#include "fake_editor.h"
#include "fifo_release.h"

namespace tevral::gui {
namespace {

// One application object per process, built from a command line whose first
// item does not exist, followed by an existing file and a folder.
struct AppEnv : ::testing::Environment {
  // Static, because the tests reach these through the class name and hold no pointer to the
  // environment object.
  static inline QTemporaryDir* dir = nullptr;
  static inline App* app = nullptr;
  static inline int showCount = 0;
  static inline QString wav, folder;
  // Members and not locals of SetUp: a Qt application object refers to argc and argv for as long
  // as it lives.
  int argc = 0;
  std::vector<std::string> args;
  std::vector<char*> argv;

  void SetUp() override {
    dir = new QTemporaryDir;
    // An empty file is enough here, since launch items are judged by whether they exist.
    wav = dir->filePath("first.wav");
    QFile f(wav);
    f.open(QIODevice::WriteOnly);
    f.close();
    folder = dir->filePath("loops");
    QDir().mkpath(folder);
    args = {"test_gui_app", dir->filePath("missing.wav").toStdString(), wav.toStdString(), folder.toStdString()};
    // The pointers are taken only once args is complete. Adding a string afterwards could move the
    // others and leave argv pointing at freed memory.
    for (auto& a : args) argv.push_back(a.data());
    // The closing null is not counted: argc comes from args and is 4, while argv holds 5 entries.
    argv.push_back(nullptr);
    argc = static_cast<int>(args.size());
    app = new App(argc, argv.data(), dir->filePath("settings.ini"));
    // Showing the main window becomes a count, so the tests can tell how often it was asked for
    // without opening one.
    app->showMainWindow = [] { ++showCount; };
  }
  // Hands the sound module an output that notes when it dies, deletes the application, then checks
  // that the output went first. The temporary folder goes last, as the settings file lies in it.
  void TearDown() override {
    // The program's sound output must go while the application still stands.
    struct Output : SoundOutput {
      // Runs when the last owner lets go. The result is kept in a static member because this
      // object no longer exists when it is checked.
      ~Output() override { goneWithApp = QCoreApplication::instance() != nullptr; }
      bool play(std::shared_ptr<const PreviewImage>) override { return false; }
      void stop() override {}
      bool isPlaying() override { return false; }
      bool available() const override { return true; }
    };
    auto out = std::make_shared<Output>();
    // Watches without owning. After the move below the test holds no reference of its own, so an
    // expired pointer means that nobody kept the output.
    const std::weak_ptr<Output> watch = out;
    wavPlayModule::SetSoundOutput(std::move(out));
    delete app;
    app = nullptr;
    EXPECT_TRUE(watch.expired()) << "the sound output outlived the application object";
    EXPECT_TRUE(goneWithApp);
    wavPlayModule::ResetModuleForTests();
    delete dir;
  }
  // Starts false, so an output that is never destroyed fails the check as well.
  static inline bool goneWithApp = false;
};

// Registered while globals are initialised, which is before the tests run. The framework takes
// ownership of the environment and deletes it.
const auto* env = ::testing::AddGlobalTestEnvironment(new AppEnv);

TEST(AppObject, VersionDataAndName) {
  App& a = *AppEnv::app;
  EXPECT_EQ(App::Version(), "1.8.59");
  EXPECT_EQ(App::MajorVersion, 1);
  EXPECT_EQ(App::MinorVersion, 8);
  EXPECT_EQ(App::BugVersion, 59);
  EXPECT_EQ(App::StageCode, 3);
  EXPECT_EQ(a.strAppNameAndVersion, "Tevral WAV");
  EXPECT_EQ(App::instance(), &a);
}

TEST(AppObject, LaunchDocumentIsTheFirstExistingItemAndIsNeverReplaced) {
  App& a = *AppEnv::app;
  AppEnv::showCount = 0;
  // Dropping the program name leaves three items: the missing file, first.wav and the folder. The
  // first is passed over, the second is recorded, the third comes too late.
  a.deliverLaunchItems(a.arguments().mid(1));
  ASSERT_TRUE(a.commandlinefolderitem.has_value());
  EXPECT_EQ(*a.commandlinefolderitem, QFileInfo(AppEnv::wav).absoluteFilePath());
  EXPECT_EQ(AppEnv::showCount, 3);  // every item brings the main window up
  a.Event_OpenDocument(AppEnv::folder);
  EXPECT_EQ(*a.commandlinefolderitem, QFileInfo(AppEnv::wav).absoluteFilePath());
}

TEST(AppObject, MissingItemsAreNotRecordedButTheWindowStillShows) {
  App& a = *AppEnv::app;
  // The recorded item belongs to the shared application object, so it is put back at the end for
  // the other tests.
  auto saved = a.commandlinefolderitem;
  a.commandlinefolderitem.reset();
  AppEnv::showCount = 0;
  // Neither a missing path nor an empty one is recorded, yet each counts as a show, which makes 2.
  a.deliverLaunchItems({AppEnv::dir->filePath("gone.wav"), QString()});
  EXPECT_FALSE(a.commandlinefolderitem.has_value());
  EXPECT_EQ(AppEnv::showCount, 2);
  // An empty list still shows the window once, taking the count from 2 to 3.
  a.deliverLaunchItems({});
  EXPECT_EQ(AppEnv::showCount, 3);
  a.Event_OpenDocument(AppEnv::folder);  // a later existing item is recorded
  EXPECT_EQ(a.commandlinefolderitem, QFileInfo(AppEnv::folder).absoluteFilePath());
  a.commandlinefolderitem = saved;
}

TEST(AppObject, FirstExistingPath) {
  EXPECT_FALSE(firstExistingPath({}).has_value());
  EXPECT_FALSE(firstExistingPath({"", AppEnv::dir->filePath("nope")}).has_value());
  // The order of the list decides, not the kind of item: the empty string is skipped and the
  // folder wins over the file behind it.
  EXPECT_EQ(firstExistingPath({"", AppEnv::folder, AppEnv::wav}), QFileInfo(AppEnv::folder).absoluteFilePath());
}

TEST(AppObject, SettingsGoToTheGivenFile) {
  App& a = *AppEnv::app;
  // The qualified name is needed: inside tevral::gui a plain App is the application class, while
  // this call gives the settings.
  tevral::App().intAddSamplesBeforeLoopStart = 24;
  tevral::App().strGlobalWatermarkText = "test";
  a.WriteRegistry();
  QFile f(AppEnv::dir->filePath("settings.ini"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray ini = f.readAll();
  EXPECT_TRUE(ini.contains("addsamplesbeforeloopstart=24")) << ini.constData();
  // Cleared in memory first, so the 24 read back can only have come from the file.
  tevral::App().intAddSamplesBeforeLoopStart = 0;
  a.ReadRegistry();
  EXPECT_EQ(tevral::App().intAddSamplesBeforeLoopStart, 24);
}

// A FIFO at the settings lock path: writing the settings (as quitting does)
// returns at once, writes nothing and says so.
TEST(AppObject, SettingsAreNotWrittenUnderALockThatIsNoFile) {
  App& a = *AppEnv::app;
  const QString lock = AppEnv::dir->filePath("settings.ini.lock");
  // A FIFO exists as a path but is no regular file, and opening one can block until the other end
  // is opened too.
  ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
  // Gone after the test whatever its outcome: later tests write the settings.
  struct Remove {
    QString path;
    ~Remove() { QFile::remove(path); }
  } remove{lock};
  test::ScopedFakeEditor ed;
  // A value the other settings test does not use, so finding it in the file would point to a write
  // made here.
  tevral::App().intAddSamplesBeforeLoopStart = 31;
  ASSERT_TRUE(test::finishesInAChild([&] {
    a.WriteRegistry();
    return true;
  }));
  EXPECT_TRUE(test::returnsWithoutAWriter({QFile::encodeName(lock).toStdString()}, [&] { a.WriteRegistry(); }));
  // WriteRegistry ran twice, first through finishesInAChild, but only one question is expected
  // here.
  ASSERT_EQ(ed.questions.size(), 1u);
  EXPECT_EQ(ed.questions[0].text,
            "The settings were not saved: \"" + QDir::toNativeSeparators(lock).toStdString() + "\" is not a file.");
  QFile f(AppEnv::dir->filePath("settings.ini"));
  // When this test runs alone there may be no settings file yet, and then there is nothing to
  // search.
  if (f.open(QIODevice::ReadOnly)) EXPECT_FALSE(f.readAll().contains("addsamplesbeforeloopstart=31"));
  tevral::App().intAddSamplesBeforeLoopStart = 0;
}

TEST(AppObject, VersionTextIsCached) {
  App& a = *AppEnv::app;
  // Emptying the stored text makes the next call work the version out anew.
  a.MacOSVersionAbfrage.clear();
  const QString v = a.WelcheMacOSVersionIstDas();
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(v).hasMatch()) << v.toStdString();
  // A planted text that comes back unchanged shows that a filled store is returned as it is.
  a.MacOSVersionAbfrage = "10.10.5";
  EXPECT_EQ(a.WelcheMacOSVersionIstDas(), "10.10.5");
  a.MacOSVersionAbfrage.clear();
}

TEST(AppObject, GridPictureCoversTheLargestScreen) {
  App& a = *AppEnv::app;
  a.makeGridPicture();
  ASSERT_FALSE(a.gitterdisplay.isNull());
  EXPECT_EQ(a.gitterdisplay.width(), App::GibMirMaximalScreenWidth());
  EXPECT_EQ(a.gitterdisplay.height(), App::GibMirMaximalScreenHeight());
  // Points (0,0) and (1,1) are drawn and (1,0) between them is clear, so what lies under the grid
  // shows through.
  EXPECT_EQ(a.gitterdisplay.pixel(0, 0), qRgba(55, 126, 127, 255));
  EXPECT_EQ(qAlpha(a.gitterdisplay.pixel(1, 0)), 0);
  EXPECT_EQ(a.gitterdisplay.pixel(1, 1), qRgba(55, 126, 127, 255));
}

// --- Named pictures ---

TEST(Pictures, EveryNameResolves) {
  std::set<std::string_view> seen;
  for (std::string_view name : pictureNames()) {
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    const QPixmap pm = picture(name);
    EXPECT_FALSE(pm.isNull()) << name;
  }
  // A fixed total: whoever adds or removes a picture name has to change it here too.
  EXPECT_EQ(seen.size(), 75u);
}

TEST(Pictures, SizesFixedByTheNameAreKept) {
  // A name ending in _16x12 or _16_12 fixes both sides, one ending in _20px only the width.
  static const std::regex both(".*_(\\d+)x(\\d+)$"), pair(".*_(\\d+)_(\\d+)$"), width(".*_(\\d+)px$");
  int checked = 0;
  for (std::string_view name : pictureNames()) {
    const std::string n(name);
    const QPixmap pm = picture(name);
    // The matches point into n, which is why the name is copied into a string that outlives them.
    std::smatch m;
    if (std::regex_match(n, m, both) || std::regex_match(n, m, pair)) {
      EXPECT_EQ(pm.width(), std::stoi(m[1])) << n;
      EXPECT_EQ(pm.height(), std::stoi(m[2])) << n;
      ++checked;
    } else if (std::regex_match(n, m, width)) {
      EXPECT_EQ(pm.width(), std::stoi(m[1])) << n;
      ++checked;
    }
  }
  // Without this the test would pass even if no name matched a pattern.
  EXPECT_GT(checked, 0);
}

// Our own artwork keeps everything it draws, its lettering included, inside
// its own box: drawn on a larger area, nothing lands outside the picture.
TEST(Pictures, ArtworkStaysInsideItsBox) {
  for (std::string_view name : pictureNames()) {
    const QString file = ":/pictures/" + QString::fromUtf8(name.data(), qsizetype(name.size())) + ".svg";
    QSvgRenderer r(file);
    // Names with no valid SVG behind them, such as bitmaps, are left out.
    if (!r.isValid()) continue;
    const QRectF box = r.viewBoxF();
    const QSize size = r.defaultSize();
    ASSERT_FALSE(size.isEmpty()) << name.data();
    // Three boxes wide and high, the picture's own in the middle.
    r.setViewBox(QRectF(box.x() - box.width(), box.y() - box.height(), 3 * box.width(), 3 * box.height()));
    // View box and image both grow threefold, so the scale stays the same. A 16 x 16 picture is
    // drawn on 48 x 48 and its own box covers pixels 16 to 31 each way.
    QImage img(3 * size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, which would be counted as drawing.
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      r.render(&p);
    }
    const QRect inside(size.width(), size.height(), size.width(), size.height());
    // Smoothed edges may leave a faint haze just outside.
    constexpr int kHaze = 16;
    int outside = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (!inside.contains(x, y) && qAlpha(img.pixel(x, y)) > kHaze) ++outside;
    EXPECT_EQ(outside, 0) << std::string(name) << " draws past its edges";
  }
}

TEST(Pictures, NamesWithExtensionAreLookedUpAsWritten) {
  // The extension is part of the name: with it the picture is found, without it the result is
  // null.
  EXPECT_FALSE(picture("loop_e.bmp").isNull());
  EXPECT_FALSE(picture("einrastenmovetoloopstart.bmp").isNull());
  EXPECT_TRUE(picture("loop_e").isNull());
  EXPECT_TRUE(picture("LOOPS").isNull());
  EXPECT_TRUE(picture("").isNull());
  EXPECT_TRUE(picture("../pictures/loops").isNull());
}

TEST(Pictures, OneObjectSharedByEveryRequest) {
  const QPixmap a = picture("schloss");
  const QPixmap b = picture("schloss");
  // Copies of one pixmap share their cache key, while two separate loads of the same file would
  // not.
  EXPECT_EQ(a.cacheKey(), b.cacheKey());
}

// Asks for one name while its file is missing, then broken, then good. Neither failure may be
// remembered, but the success must be.
TEST(Pictures, FailedLoadIsTriedAgainNextTime) {
  QTemporaryDir dir;
  setPictureFolder(dir.path());
  EXPECT_TRUE(picture("latecomer").isNull());
  QFile bad(dir.filePath("latecomer.svg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("<svg this is not");
  bad.close();
  EXPECT_TRUE(picture("latecomer").isNull());
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"4\"><rect width=\"5\" height=\"4\"/></svg>");
  bad.close();
  const QPixmap pm = picture("latecomer");
  ASSERT_FALSE(pm.isNull());
  EXPECT_EQ(pm.size(), QSize(5, 4));
  // The folder no longer supplies the picture, so the same key can only come from the cache.
  setPictureFolder({});
  EXPECT_EQ(picture("latecomer").cacheKey(), pm.cacheKey());  // kept once loaded
  // Also keeps this test's picture from reaching later tests.
  clearPictureCache();
  EXPECT_TRUE(picture("latecomer").isNull());
}

// --- Wait window ---

struct WaitWindowTest : ::testing::Test {
  void TearDown() override {
    // Asked first, because closing with no window open makes a fresh one.
    if (wndwPleaseWait::isOpen()) wndwPleaseWait::closeWait();
    // A test may have pointed the flag at its own local variable, which is gone by now.
    wndwPleaseWait::setCancelFlag(nullptr);
  }
};

TEST_F(WaitWindowTest, FrameAndControls) {
  wndwPleaseWait::showWait(false);
  wndwPleaseWait* w = wndwPleaseWait::instance();
  EXPECT_EQ(w->windowTitle(), "Please wait...");
  EXPECT_EQ(w->size(), QSize(352, 66));
  EXPECT_EQ(w->StaticText1()->text(), "Please wait...");
  EXPECT_EQ(w->btnCancel()->text(), "Cancel [ESC]");
  EXPECT_EQ(w->Canvas1()->geometry(), QRect(8, 1, 64, 64));
  EXPECT_FALSE(w->Canvas1()->pixmap().isNull());
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // The label's design size is in pixels, as in every other window, so its
  // whole text fits the 92 x 20 rectangle.
  QLabel* text = w->StaticText1();
  EXPECT_EQ(text->geometry(), QRect(84, 21, 92, 20));
  // Qt gives -1 here for a font sized in points, so 12 also proves that the size was set in
  // pixels.
  EXPECT_EQ(text->font().pixelSize(), 12);
  EXPECT_LE(QFontMetrics(text->font()).horizontalAdvance(text->text()), text->contentsRect().width());
  EXPECT_LE(QFontMetrics(text->font()).height(), text->contentsRect().height());
}

// A wait without Cancel shows over the window the user types in and leaves
// it the keyboard: keys typed meanwhile are for that window. (The offscreen
// platform activates every window it shows; a desktop honours the request.)
// A wait that offers Cancel takes the keyboard, for Escape.
TEST_F(WaitWindowTest, OnlyAWaitWithCancelTakesTheKeyboard) {
  wndwPleaseWait::showWait(false);
  EXPECT_TRUE(wndwPleaseWait::instance()->testAttribute(Qt::WA_ShowWithoutActivating));
  wndwPleaseWait::closeWait();
  QWidget typing;
  typing.show();
  typing.activateWindow();
  // Another window has to be active first, or the check below would not show that the wait window
  // took over.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&typing));
  wndwPleaseWait::showWait(true);
  ASSERT_EVENTUALLY(QApplication::activeWindow() == wndwPleaseWait::instance(), 5000);
}

TEST_F(WaitWindowTest, WithoutCancelEscapeDoesNothing) {
  wndwPleaseWait::showWait(false);
  wndwPleaseWait* w = wndwPleaseWait::instance();
  EXPECT_FALSE(w->btnCancel()->isVisible());
  EXPECT_FALSE(w->btnCancel()->isEnabled());
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(wndwPleaseWait::cancelFlag());
  EXPECT_TRUE(wndwPleaseWait::isOpen());
}

TEST_F(WaitWindowTest, CancelRaisesTheFlagAndTheWindowStays) {
  // Starts true, so that the false after showWait proves the clearing.
  bool CancelGeglickt = true;
  wndwPleaseWait::setCancelFlag(&CancelGeglickt);
  wndwPleaseWait::showWait(true);
  EXPECT_FALSE(CancelGeglickt);
  wndwPleaseWait* w = wndwPleaseWait::instance();
  EXPECT_TRUE(w->btnCancel()->isVisible());
  EXPECT_TRUE(w->btnCancel()->isEnabled());
  QTest::mouseClick(w->btnCancel(), Qt::LeftButton);
  EXPECT_TRUE(CancelGeglickt);
  EXPECT_TRUE(wndwPleaseWait::isOpen());
  // Lowered again, so that Escape has to raise it by itself and not ride on the click.
  CancelGeglickt = false;
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(CancelGeglickt);
  EXPECT_TRUE(wndwPleaseWait::isOpen());
  // The user cannot close it: only the operation does.
  w->close();
  EXPECT_TRUE(wndwPleaseWait::isOpen());
}

TEST_F(WaitWindowTest, ShowAgainClearsFlagAndButtonState) {
  wndwPleaseWait::showWait(true);
  // Gives the second showWait a raised flag to clear.
  wndwPleaseWait::setCancelFlagValue(true);
  wndwPleaseWait* first = wndwPleaseWait::instance();
  wndwPleaseWait::showWait(false);
  EXPECT_EQ(wndwPleaseWait::instance(), first);  // the open instance is kept
  EXPECT_FALSE(wndwPleaseWait::cancelFlag());
  EXPECT_FALSE(first->btnCancel()->isVisible());
  EXPECT_FALSE(first->btnCancel()->isEnabled());
}

TEST_F(WaitWindowTest, CloseWithNoneOpenLeavesNothingOnScreen) {
  ASSERT_FALSE(wndwPleaseWait::isOpen());
  wndwPleaseWait::setCancelFlagValue(true);
  wndwPleaseWait::closeWait();
  EXPECT_FALSE(wndwPleaseWait::isOpen());
  EXPECT_FALSE(wndwPleaseWait::cancelFlag());  // the fresh window cleared it
  // Lets pending events run, so a window that would appear late is seen by the search.
  QCoreApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible() && w->objectName() == "wndwPleaseWait");
}

// Closing runs events; a wait asked for while the window closes gets a window
// that stays up, and a second close meanwhile is harmless.
TEST_F(WaitWindowTest, AWaitAskedForWhileTheWindowClosesGetsItsOwnWindow) {
  wndwPleaseWait::showWait(false);
  // A QPointer turns null when its object is destroyed, which lets the test watch the deletion.
  QPointer<wndwPleaseWait> first = wndwPleaseWait::instance();
  struct OnHide : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide && !done) {
        // Set before the nested calls, so another Hide event during them does not start the
        // sequence again.
        done = true;
        wndwPleaseWait::closeWait();
        wndwPleaseWait::showWait(false);
      }
      return false;
    }
    bool done = false;
  } onHide;
  first->installEventFilter(&onHide);
  wndwPleaseWait::closeWait();
  ASSERT_TRUE(onHide.done);
  ASSERT_TRUE(wndwPleaseWait::isOpen());
  QPointer<wndwPleaseWait> second = wndwPleaseWait::instance();
  EXPECT_NE(second, first);
  // Deferred deletions normally wait for the event loop, and processEvents leaves them alone, so
  // they are carried out here by name.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // The outer close, still under way when this window was made, must have ended only the first
  // one.
  EXPECT_TRUE(second->isVisible());
  wndwPleaseWait::closeWait();
  EXPECT_FALSE(wndwPleaseWait::isOpen());
}

TEST_F(WaitWindowTest, NestedCloseEndsTheDisplayForBoth) {
  wndwPleaseWait::showWait(false);
  wndwPleaseWait::showWait(false);
  // Shows are not counted: two of them are ended by one close, and the extra close does no harm.
  wndwPleaseWait::closeWait();
  EXPECT_FALSE(wndwPleaseWait::isOpen());
  wndwPleaseWait::closeWait();
  EXPECT_FALSE(wndwPleaseWait::isOpen());
}

// --- Dialog filters and drops ---

TEST(FileDialogs, FiltersFromTheTypes) {
  EXPECT_EQ(dialogFilter(FileTypes::Wavefile()), "WAV files (*.wav)");
  EXPECT_EQ(dialogFilter(FileTypes::Textfile()), "Text files (*.asc *.ascii *.text *.txt)");
  EXPECT_EQ(filterFromExtensions(FileTypes::Textfile().Extensions, "Text files"),
            "Text files (*.asc *.ascii *.text *.txt)");
  EXPECT_EQ(dialogFilter(FileTypes::SpecialFolder()), "All files (*)");
}

TEST(FileDialogs, DropsJudgedByExistenceFolderAndName) {
  QTemporaryDir dir;
  // The capitals in Loop.WAV check that the extension is matched without regard to case. Both
  // files stay empty, so only the names can tell them apart.
  QFile a(dir.filePath("Loop.WAV")), b(dir.filePath("notes.txt"));
  ASSERT_TRUE(a.open(QIODevice::WriteOnly));
  ASSERT_TRUE(b.open(QIODevice::WriteOnly));
  a.close();
  b.close();
  EXPECT_EQ(classifyDrop(a.fileName()), DropKind::WavFile);
  EXPECT_EQ(classifyDrop(b.fileName()), DropKind::Ignore);
  EXPECT_EQ(classifyDrop(dir.path()), DropKind::Folder);
  // The right extension is not enough when nothing exists at the path.
  EXPECT_EQ(classifyDrop(dir.filePath("gone.wav")), DropKind::Ignore);
  EXPECT_EQ(classifyDrop(""), DropKind::Ignore);
}

}  // namespace
}  // namespace tevral::gui
