#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/app/settings.h"
#include "fifo_release.h"
#include "platform/settings_store_qt.h"

namespace tevral {
namespace {

using platform::QtSettingsStore;

struct QtStoreTest : ::testing::Test {
  QTemporaryDir dir;
  QString path() const { return dir.filePath("settings.ini"); }
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ResetApp();
  }
  void TearDown() override { ResetApp(); }
};

TEST_F(QtStoreTest, SettingsSurviveInTheFile) {
  {
    QtSettingsStore store(path());
    App().store = &store;
    App().strGlobalWatermarkText = "Grüße, Welt";  // a comma and non-ASCII text
    App().bolCTRLSHIFT = true;
    App().intAddSamplesAfterLoopEnd = 32;
    App().boolC4isSixty = false;
    App().WriteRegistry();
    EXPECT_TRUE(store.sync());
  }
  ResetApp();
  QtSettingsStore store(path());
  App().store = &store;
  App().ReadRegistry();
  EXPECT_EQ(App().strGlobalWatermarkText, "Grüße, Welt");
  EXPECT_TRUE(App().bolCTRLSHIFT);
  EXPECT_EQ(App().intAddSamplesAfterLoopEnd, 32);
  EXPECT_FALSE(App().boolC4isSixty);
  EXPECT_EQ(store.get("enabletouchctrlshift"), "2");
  EXPECT_FALSE(store.get("EnableTouchCTRLSHIFT").has_value());
}

TEST_F(QtStoreTest, MissingFileReadsAsNothingStored) {
  QtSettingsStore store(dir.filePath("nowhere/absent.ini"));
  EXPECT_FALSE(store.get("xfade").has_value());
  App().store = &store;
  App().ReadRegistry();
  EXPECT_EQ(App().intMindestSekundenBeiPlay, 120);
  EXPECT_TRUE(App().bolShowFileList);
}

TEST_F(QtStoreTest, HandEditedFileWithBadValuesFallsBack) {
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[General]\n"
          "loopbufferplaytimeseconds=99999\n"
          "addsamplesafterloopend=-12\n"
          "addsamplesbeforeloopstart=lots\n"
          "playlooponlylength=\n"
          "xfade=1\n"
          "c4is60rol=7\n"
          "watermarktext=Hello, there WATERMARK\n"
          "garbage line without equals\n"
          "\x01\x02\xff\n");
  f.close();
  QtSettingsStore store(path());
  App().store = &store;
  App().ReadRegistry();
  EXPECT_EQ(App().intMindestSekundenBeiPlay, 120);
  EXPECT_EQ(App().intAddSamplesAfterLoopEnd, 0);
  EXPECT_EQ(App().intAddSamplesBeforeLoopStart, 0);
  EXPECT_EQ(App().intLengthLoopPlay, 0);
  EXPECT_TRUE(App().bolXFade);
  EXPECT_TRUE(App().boolC4isSixty);
  EXPECT_EQ(App().strGlobalWatermarkText, "Hello, there");
}

TEST_F(QtStoreTest, UnwritableLocationReportsFailure) {
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The parent of the settings file is a plain file, so nothing can be written.
  QtSettingsStore store(dir.filePath("file/settings.ini"));
  store.set("xfade", "1");
  EXPECT_FALSE(store.sync());
}

// Something other than a file at the settings path: the program starts with
// its defaults, keeps its values for the run and never reads, waits on or
// replaces the user's item.
TEST_F(QtStoreTest, SpecialItemAtThePathIsLeftAlone) {
  const QByteArray fifo = QFile::encodeName(dir.filePath("fifo.ini"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
  for (const QString& name : {QString("fifo.ini"), QString("folder.ini")}) {
    SCOPED_TRACE(name.toStdString());
    ResetApp();
    std::unique_ptr<QtSettingsStore> store;
    EXPECT_TRUE(test::returnsWithoutAWriter({fifo.toStdString()}, [&] {
      store = std::make_unique<QtSettingsStore>(dir.filePath(name));
      App().store = store.get();
      App().ReadRegistry();
      App().bolXFade = true;
      App().WriteRegistry();
      EXPECT_FALSE(store->sync()) << "the values are not in the file";
      EXPECT_EQ(store->get("xfade"), "1") << "but the run keeps them";
      App().store = nullptr;
      store.reset();
    }));
    EXPECT_EQ(App().intMindestSekundenBeiPlay, 120);
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
  EXPECT_TRUE(QDir(dir.filePath("folder.ini")).isEmpty());
}

// Something other than a file at the lock path QSettings writes under: the
// values are not written, nothing waits on the FIFO (quitting syncs too), and
// the user's item stays.
TEST_F(QtStoreTest, SpecialItemAtTheLockPathIsLeftAlone) {
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    QTemporaryDir d;
    const QString ini = d.filePath("Tevral WAV.ini");
    const QByteArray lock = QFile::encodeName(ini + ".lock");
    if (std::string(kind) == "fifo") ASSERT_EQ(::mkfifo(lock.constData(), 0600), 0);
    else ASSERT_TRUE(QDir().mkdir(ini + ".lock"));
    ResetApp();
    // Writing and ending the store (as quitting does) return at once.
    auto write = [&] {
      auto store = std::make_unique<QtSettingsStore>(ini);
      App().store = store.get();
      App().bolXFade = true;
      App().WriteRegistry();
      const bool written = store->sync();
      App().store = nullptr;
      store.reset();
      return !written;
    };
    ASSERT_TRUE(test::finishesInAChild(write));
    EXPECT_TRUE(test::returnsWithoutAWriter({lock.toStdString()}, [&] { EXPECT_TRUE(write()); }));
    EXPECT_EQ(QtSettingsStore(ini).blockingItem(), ini + ".lock");
    EXPECT_FALSE(QFileInfo::exists(ini));
    struct stat st {};
    ASSERT_EQ(::stat(lock.constData(), &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), std::string(kind) == "fifo");
  }
}

// With only the lock path in the way the file is still read; once that item
// is gone, a write puts the run's values in, with those read at start.
TEST_F(QtStoreTest, UnderALockInTheWayTheFileIsReadAndWrittenOnceTheLockIsGone) {
  const QString ini = dir.filePath("Tevral WAV.ini");
  {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\nc4is60rol=0\nwatermarktext=\"a, b WATERMARK\"\n");
  }
  ASSERT_TRUE(QDir().mkdir(ini + ".lock"));
  auto store = std::make_unique<QtSettingsStore>(ini);
  EXPECT_TRUE(store->readProblem().empty());
  EXPECT_EQ(store->get("c4is60rol"), "0");
  EXPECT_EQ(store->get("watermarktext"), "a, b WATERMARK");
  store->set("xfade", "1");
  EXPECT_FALSE(store->sync());
  ASSERT_TRUE(QDir().rmdir(ini + ".lock"));
  EXPECT_TRUE(store->sync());
  store.reset();
  QtSettingsStore again(ini);
  EXPECT_EQ(again.get("c4is60rol"), "0");
  EXPECT_EQ(again.get("xfade"), "1");
  EXPECT_EQ(again.get("watermarktext"), "a, b WATERMARK");
}

// The program's own file is where QSettings keeps it for the organisation
// and program, so settings of earlier runs are found.
TEST_F(QtStoreTest, DefaultFileIsTheUsersConfigFile) {
  const QByteArray old = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
  const QString expected = QSettings(QSettings::IniFormat, QSettings::UserScope, "Tevral", "Tevral WAV").fileName();
  EXPECT_EQ(QtSettingsStore().fileName(), expected);
  EXPECT_EQ(expected, dir.filePath("Tevral/Tevral WAV.ini"));
  if (old.isNull()) qunsetenv("XDG_CONFIG_HOME");
  else qputenv("XDG_CONFIG_HOME", old);
}

}  // namespace
}  // namespace tevral
