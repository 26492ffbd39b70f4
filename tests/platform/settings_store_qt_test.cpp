#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/app/settings.h"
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

}  // namespace
}  // namespace tevral
