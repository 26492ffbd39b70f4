#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/trash.h"

namespace tevral {
namespace {

// A home folder of its own whose data folder (~/.local/share) does not exist
// yet, and a working folder apart from it, as a program started from a
// launcher in a fresh account has.
struct TrashTest : ::testing::Test {
  QTemporaryDir root;
  QString home, dataHome, work, file;
  QByteArray oldHome, oldData;
  QString oldCwd = QDir::currentPath();

  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    home = root.filePath("home");
    dataHome = home + "/.local/share";
    work = root.filePath("work");
    ASSERT_TRUE(QDir().mkpath(home + "/music"));
    ASSERT_TRUE(QDir().mkpath(work));
    file = home + "/music/a.wav";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();
    oldHome = qgetenv("HOME");
    oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    ASSERT_TRUE(QDir::setCurrent(work));
  }
  void TearDown() override {
    QDir::setCurrent(oldCwd);
    qputenv("HOME", oldHome);
    if (oldData.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", oldData);
  }
  static int mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  }
};

TEST_F(TrashTest, MissingDataFolderIsMadeAndTheFileArrivesInTheTrash) {
  QString error;
  ASSERT_TRUE(platform::moveToTrash(file, &error)) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(QFileInfo(dataHome + "/Trash/files/a.wav").isFile());
  QFile info(dataHome + "/Trash/info/a.wav.trashinfo");
  ASSERT_TRUE(info.open(QIODevice::ReadOnly));
  EXPECT_TRUE(info.readAll().startsWith("[Trash Info]\n"));
  for (const QString& folder : {dataHome, dataHome + "/Trash", dataHome + "/Trash/files", dataHome + "/Trash/info"})
    EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
  EXPECT_TRUE(QDir(work).isEmpty()) << "nothing lands in the working folder";
}

TEST_F(TrashTest, WithoutAPlaceForTheTrashTheFileStays) {
  // The data folder's parent is a plain file, so no trash can be made.
  QFile blocker(home + "/.local");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(platform::moveToTrash(file, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_TRUE(QDir(work).isEmpty());
}

// Where a move may say it put a file: only the files/ folder of a trash, with
// the file's information beside it, counts as the trash.
TEST_F(TrashTest, OnlyATrashCountsAsTheTrash) {
  const QString homeTrash = platform::ensureHomeTrash();
  ASSERT_EQ(homeTrash, dataHome + "/Trash");
  const QString uid = QString::number(::getuid());
  const QString volume = root.filePath("volume");
  struct Case {
    QString trash;  // made with files/ and info/
    bool counts;
  };
  const Case cases[] = {
      {homeTrash, true},
      {volume + "/.Trash-" + uid, true},
      {volume + "/.Trash/" + uid, true},
      {work, false},  // files/ and info/ in the working folder
      {volume + "/.Trash-" + uid + "0", false},
      {volume + "/Trash/" + uid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trash.toStdString());
    ASSERT_TRUE(QDir().mkpath(c.trash + "/files"));
    ASSERT_TRUE(QDir().mkpath(c.trash + "/info"));
    const QString item = c.trash + "/files/x.wav";
    QFile(item).open(QIODevice::WriteOnly);
    EXPECT_FALSE(platform::isInTrash(item, homeTrash)) << "no information file";
    QFile(c.trash + "/info/x.wav.trashinfo").open(QIODevice::WriteOnly);
    EXPECT_EQ(platform::isInTrash(item, homeTrash), c.counts);
    QFile::remove(item);
    QFile::remove(c.trash + "/info/x.wav.trashinfo");
  }
  EXPECT_FALSE(platform::isInTrash("files/x.wav", homeTrash)) << "a relative place is no trash";
  EXPECT_FALSE(platform::isInTrash(QString(), homeTrash));
}

}  // namespace
}  // namespace tevral
