/*
 * Checks by pixel that the waveform view returns to its plain background when the document goes,
 * and keeps its picture when it stays. Each view test loads a file with showLoaded, triggers one
 * event and counts the pixels that differ from the background, in the grabbed canvas and in one
 * case also in the offscreen picture. Zero means a blank view, so showLoaded first proves that
 * something was drawn. The last test covers the two clipping indicators, where a press on either
 * one resets both.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "core/document/close_file.h"
#include "window_fixture.h"
#include "eventually.h"

using namespace tevral;
using namespace tevral::gui;
using tevral::test::WindowTest;
using tevral::test::wavBytes;

namespace {

const QColor kGround(0xE0, 0xDF, 0xE3);

// Pixels of the image that differ from the empty view's background.
int foreign(const QImage& img) {
  // An image without pixels also counts 0, and alpha is ignored because QColor::rgb() reports
  // every colour as opaque.
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y).rgb() != kGround.rgb();
  return n;
}

// What the canvas shows inside its one-pixel frame.
QImage shownView(gui::Window1& w) {
  auto& c = w.control<Canvas>("Canvas1");
  const QImage all = c.grab().toImage();
  // The frame has another colour and would count as foreign, so a w x h grab is cut to (w - 2) x
  // (h - 2).
  return all.copy(1, 1, all.width() - 2, all.height() - 2);
}

// A window showing a loaded file with its loop markers.
void showLoaded(WindowTest& t) {
  t.w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.w.get()));
  // Let the resize that showing started settle: its rebuild would blank the
  // view by itself later.
  ASSERT_EVENTUALLY(!t.w->Win1IsResizing, 20000);
  t.w->Event_Resized();
  ASSERT_TRUE(t.w->einlesen(t.write("take.wav", wavBytes(1, 16, 4000))));
  W1().smplloop.loopend(3000);
  W1().smplloop.loopstart(1000);
  t.w->neuzeichnennachzoom();
  ASSERT_GT(foreign(t.w->offscreenCanvas1.toImage()), 0) << "nothing drawn for a loaded file";
  ASSERT_GT(foreign(shownView(*t.w)), 0);
}

void dropOn(gui::Window1& w, const QString& path) { w.Event_DropObject({path.toStdString()}); }

TEST(ViewReset, ClosingTheDocumentLeavesThePlainBackground) {
  WindowTest t;
  showLoaded(t);
  // Called on the document module, not on the window, so the blank view has to follow from the
  // close itself.
  wavedit::CloseFile();
  EXPECT_EQ(foreign(t.w->offscreenCanvas1.toImage()), 0);
  EXPECT_EQ(foreign(shownView(*t.w)), 0) << "the old waveform or its markers are still on screen";
}

TEST(ViewReset, FolderDropLeavesThePlainBackground) {
  WindowTest t;
  showLoaded(t);
  std::string shown;
  t.w->services.showFolder = [&](const std::string& f) { shown = f; };
  ASSERT_TRUE(QDir(t.dir.path()).mkdir("sub"));
  dropOn(*t.w, t.dir.filePath("sub"));
  EXPECT_EQ(shown, t.dir.filePath("sub").toStdString());
  EXPECT_EQ(foreign(shownView(*t.w)), 0);
}

struct Refused {
  const char* name;
  QByteArray bytes;
  const char* message;
};

TEST(ViewReset, ARefusedDropClearsTheViewAndKeepsItsReason) {
  QByteArray floatWav = wavBytes(1, 32, 100);
  // Byte 20 is the tag's low byte: 12 bytes of RIFF header plus 8 of chunk header.
  floatWav[20] = 3;  // format tag: IEEE float
  QByteArray notWave = wavBytes(1, 16, 100);
  // "RIFF" stays in place, so this file passes the first check and is refused at the form type.
  notWave.replace(8, 4, "AVI ");
  const Refused cases[] = {
      {"text.wav", QByteArray("this is plain text, not audio at all"), "Sorry, no RIFF/WAV file!"},
      {"avi.wav", notWave, "Sorry, this is not a WAV file!"},
      {"float.wav", floatWav, "Sorry, this is a compressed file!"},
  };
  for (const auto& c : cases) {
    // Every case needs its own loaded document, since the refusal before it emptied the view.
    WindowTest t;
    showLoaded(t);
    dropOn(*t.w, QString::fromStdString(t.write(c.name, c.bytes)));
    EXPECT_EQ(editor().text("txtStatusText"), c.message) << c.name;
    EXPECT_EQ(foreign(shownView(*t.w)), 0) << c.name;
    EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0) << c.name;
    // The reason is a timed text: it goes once its countdown has run.
    EXPECT_EQ(t.w->control<Timer>("tmrStatusZeileClear").mode(), TimerMode::Single) << c.name;
  }
}

TEST(ViewReset, AMissingFileKeepsTheDocumentAndItsView) {
  WindowTest t;
  showLoaded(t);
  const int before = foreign(shownView(*t.w));
  EXPECT_FALSE(t.w->einlesen(t.dir.filePath("gone.wav").toStdString()));
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 4000 * 2);
  EXPECT_EQ(foreign(shownView(*t.w)), before);
}

TEST(ClippingIndicators, APressResetsAndIsNotClaimed) {
  WindowTest t;
  t.w->show();
  for (const char* name : {"clipledcnv", "clipledwarning"}) {
    // Lit again in each round, because the previous press put both indicators out.
    t.w->clippingtratauf(false);
    ASSERT_TRUE(t.w->directory().find(name)->shown());
    EXPECT_FALSE(t.w->control<Canvas>(name).fire("MouseDown")) << name;
    EXPECT_FALSE(W1().ClippingIstPassirt) << name;
    EXPECT_FALSE(t.w->directory().find("clipledcnv")->shown()) << name;
    EXPECT_FALSE(t.w->directory().find("clipledwarning")->shown()) << name;
    // Also in the clear state the press stays unclaimed.
    EXPECT_FALSE(t.w->control<Canvas>(name).fire("MouseDown")) << name;
  }
}

}  // namespace
