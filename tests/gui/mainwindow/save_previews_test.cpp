#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "core/document/save_commands.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/watermark_doc.h"
#include "window_fixture.h"

using namespace tevral;
using tevral::test::fileBytes;
using tevral::test::WindowTest;

namespace {

// The payload of the first "data" chunk of a written file.
QByteArray dataChunk(const QByteArray& f) {
  qsizetype at = 12;
  while (at + 8 <= f.size()) {
    const quint32 n = quint32(uchar(f[at + 4])) | quint32(uchar(f[at + 5])) << 8 |
                      quint32(uchar(f[at + 6])) << 16 | quint32(uchar(f[at + 7])) << 24;
    if (f.mid(at, 4) == "data") return f.mid(at + 8, qsizetype(n));
    at += 8 + qsizetype(n) + qsizetype(n & 1);
  }
  return {};
}

// A 16-bit stereo file with a ramp that differs at every frame, so a
// crossfade rendered for one loop end differs from one for another.
QByteArray rampWav(int frames) {
  QByteArray w = tevral::test::wavBytes(2, 16, frames);
  const qsizetype data = 44;
  for (int i = 0; i < frames * 2; ++i) {
    const qint16 v = qint16((i * 37) % 20000 - 10000);
    w[data + 2 * i] = char(v & 0xff);
    w[data + 2 * i + 1] = char((v >> 8) & 0xff);
  }
  return w;
}

// The loop end moves through the setter after the crossfade was rendered:
// the save must write the crossfade of the new end, with the crossfade view
// on (the setter flags the previews) and off (only the cache keys tell).
TEST(SavePreviews, LoopEndMovedBySetterSavesTheNewCrossfade) {
  for (bool view : {true, false}) {
    SCOPED_TRACE(view ? "crossfade view on" : "crossfade view off");
    WindowTest t;
    const std::string path = t.write("ramp.wav", rampWav(4000));
    ASSERT_TRUE(t.w->einlesen(path));
    // The whole data is written, so the crossfade can be found at its place.
    t.w->setValue("chkTruncateAtEnd", false);
    wavedit::S().displayxfade = view;
    wavedit::S().xalooptype = 1;
    sampleLoop& l = W1().smplloop;
    l.loopend(3000);
    l.loopstart(1000);
    l.fadelength(200);
    ASSERT_TRUE(t.w->alleseinrechnen());
    const QByteArray oldBlock(reinterpret_cast<const char*>(wavedit::S().xfadeblock_ptr), 200 * 4);
    W1().somethingchanged = false;

    l.loopend(2500);
    ASSERT_EQ(l.loopend(), 2500);
    ASSERT_EQ(l.fadelength(), 200);
    EXPECT_EQ(W1().somethingchanged, view);

    ASSERT_TRUE(t.w->SpeicheFile());
    EXPECT_TRUE(t.questions.empty());

    // The reference: the crossfade rendered from scratch for the new loop.
    wavedit::xf_SetCrossfadeToRedraw();
    wavedit::crossfade();
    const QByteArray fresh(reinterpret_cast<const char*>(wavedit::S().xfadeblock_ptr), 200 * 4);
    ASSERT_NE(fresh, oldBlock);
    const QByteArray data = dataChunk(fileBytes(path));
    ASSERT_EQ(data.size(), 4000 * 4);
    EXPECT_EQ(data.mid((2500 - 200) * 4, 200 * 4), fresh);
  }
}

// A refusal that has nothing to do with writing names its own reason.
TEST(SavePreviews, RefusalForAStaleCrossfadeIsNotAWriteFailure) {
  WindowTest t;
  const std::string path = t.write("ramp.wav", rampWav(4000));
  ASSERT_TRUE(t.w->einlesen(path));
  const QByteArray before = fileBytes(path);
  wavedit::S().xalooptype = 1;
  W1().smplloop.loopend(3000);
  W1().smplloop.loopstart(1000);
  W1().smplloop.fadelength(200);
  // The window's render step is replaced by one that renders nothing.
  ::Window1::saveHooks().alleseinrechnen = [] {};
  EXPECT_FALSE(t.w->SpeicheFile());
  ASSERT_EQ(t.questions.size(), 1u);
  EXPECT_NE(t.questions[0].text, "Error: Can't write to file!");
  EXPECT_EQ(t.questions[0].text, "Sorry, the crossfade or fade-in could not be computed for your loop!");
  EXPECT_EQ(fileBytes(path), before);
}

// The box the user sees: its title, icon and button captions come with the
// question, not from the window's guess.
TEST(SavePreviews, MessageBoxesCarryTitleIconAndCaptions) {
  WindowTest t;
  t.w->questionHandler = nullptr;
  struct Seen {
    QString title, yes, no;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultText;
  } seen;
  auto inspectAndPress = [&seen](QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&seen, press] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen.title = box->windowTitle();
      seen.icon = box->icon();
      if (auto* b = box->button(QMessageBox::Yes)) seen.yes = b->text();
      if (auto* b = box->button(QMessageBox::No)) seen.no = b->text();
      if (auto* b = box->defaultButton()) seen.defaultText = b->text();
      box->button(press)->click();
    });
  };

  W1().ClippingIstPassirt = true;
  inspectAndPress(QMessageBox::No);
  EXPECT_FALSE(::Window1::SaveFile(t.dir.filePath("x.wav").toStdString()));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.yes, ::Window1::kClippingSave);
  EXPECT_EQ(seen.no, ::Window1::kClippingDontSave);
  EXPECT_EQ(seen.defaultText, ::Window1::kClippingDontSave);
  EXPECT_FALSE(QFile::exists(t.dir.filePath("x.wav")));

  Question found;
  found.text = wavedit::kWatermarkFoundText;
  found.title = wavedit::kWatermarkFoundTitle;
  found.icon = Question::Icon::Caution;
  seen = {};
  inspectAndPress(QMessageBox::Ok);
  EXPECT_EQ(t.w->ask(found), Answer::Ok);
  EXPECT_EQ(seen.title, "Watermark found!!!");
  EXPECT_EQ(seen.icon, QMessageBox::Warning);

  Question plain;
  plain.kind = Question::Kind::YesNo;
  plain.text = ::Window1::kSaveBeforeClose;  // the text alone no longer picks the title
  seen = {};
  inspectAndPress(QMessageBox::No);
  EXPECT_EQ(t.w->ask(plain), Answer::No);
  EXPECT_EQ(seen.title, t.w->windowTitle());
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

}  // namespace
