/*
 * Checks small platform helpers by calling them directly: reducing a system version to three
 * numbers, painting a one-pixel chequerboard, picking the largest screen sides, and finding
 * another program through a settings store. The tests share no mutable state. For the last one a
 * map serves as the settings and a temporary folder holds the files, so the user's own settings
 * play no part.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "platform/app_helpers.h"

namespace tevral {
namespace {

using namespace platform;

TEST(VersionText, ThreeNumbersFromWhatTheSystemSays) {
  EXPECT_EQ(versionTextFrom("12"), "12.0.0");
  // Parts are read as numbers, so "04" loses its zero, and the missing third part becomes 0.
  EXPECT_EQ(versionTextFrom("22.04"), "22.4.0");
  EXPECT_EQ(versionTextFrom("6.1.0-18-amd64"), "6.1.0");
  EXPECT_EQ(versionTextFrom("unknown"), "0.0.0");
  EXPECT_EQ(versionTextFrom(""), "0.0.0");
  EXPECT_EQ(osVersionText().count('.'), 2);
}

const QRgb kGrid = qRgba(55, 126, 127, 255);

bool coloured(const QImage& img, int x, int y) { return img.pixel(x, y) == kGrid; }

TEST(Grid, ColouredExactlyWhereXPlusYIsEven) {
  // The even width matters: in a row of 4, colouring every second pixel in memory order would
  // start row 1 coloured, though 0 + 1 is odd.
  struct Size { int w, h; } sizes[] = {{1, 1}, {5, 1}, {1, 5}, {4, 3}, {7, 6}};
  for (auto s : sizes) {
    QImage img(s.w, s.h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    fillGrid(&img, QColor(55, 126, 127));
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        EXPECT_EQ(coloured(img, x, y), (x + y) % 2 == 0) << s.w << "x" << s.h << " at " << x << "," << y;
        if ((x + y) % 2) {
          EXPECT_EQ(qAlpha(img.pixel(x, y)), 0);
        }
      }
  }
}

TEST(Grid, NothingForMissingOrEmptyPicture) {
  fillGrid(nullptr, Qt::red);
  QImage empty;
  fillGrid(&empty, Qt::red);
  EXPECT_TRUE(empty.isNull());
}

TEST(Screens, LargestSidesMayComeFromDifferentScreens) {
  QList<QSize> screens = {QSize(1920, 1080), QSize(1280, 1440)};
  EXPECT_EQ(largestWidth(screens), 1920);
  EXPECT_EQ(largestHeight(screens), 1440);
  EXPECT_EQ(largestWidth({}), 0);
}

struct MapStore : SettingsStore {
  // std::less<> lets find() take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> v;
  std::optional<std::string> get(std::string_view k) const override {
    auto it = v.find(k);
    if (it == v.end()) return std::nullopt;
    return it->second;
  }
  void set(std::string_view k, std::string_view value) override { v[std::string(k)] = std::string(value); }
};

TEST(Sibling, FoundOnlyThroughAnExistingExecutable) {
  QTemporaryDir dir;
  const QString exe = dir.filePath("tool");
  QFile f(exe);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  const QString plain = dir.filePath("plain");
  QFile p(plain);
  ASSERT_TRUE(p.open(QIODevice::WriteOnly));
  p.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  MapStore store;
  store.v["com.example.tool"] = exe.toStdString();
  store.v["com.example.plain"] = plain.toStdString();
  store.v["com.example.gone"] = dir.filePath("gone").toStdString();
  // A folder normally has its execute bit set too, so checking that bit alone would let this entry
  // through.
  store.v["com.example.dir"] = dir.path().toStdString();

  // The map compares exactly and holds this key in lower case, so the lookup must lower the id
  // before asking.
  EXPECT_EQ(siblingApplication(store, "com.example.Tool"), exe);
  EXPECT_FALSE(siblingApplication(store, "").has_value());
  EXPECT_FALSE(siblingApplication(store, "com.example.unknown").has_value());
  EXPECT_FALSE(siblingApplication(store, "com.example.plain").has_value());
  EXPECT_FALSE(siblingApplication(store, "com.example.gone").has_value());
  EXPECT_FALSE(siblingApplication(store, "com.example.dir").has_value());
  EXPECT_FALSE(launchSibling("", "x"));
}

}  // namespace
}  // namespace tevral
