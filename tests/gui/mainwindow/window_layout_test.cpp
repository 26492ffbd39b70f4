// The main window past its designed size, resized and maximized; the
// waveform scroll bar under the keyboard; the clipping warning when the
// document closes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include "core/app/settings.h"
#include "platform/settings_store_qt.h"
#include "window_fixture.h"
#include "eventually.h"

namespace tevral::test {
namespace {

using gui::Control;
using gui::Rect;

constexpr int kDesignWidth = 734, kDesignHeight = 457;

// A main window after the program's start-up sequence, with its own settings.
struct OpenedWindow : WindowTest {
  std::unique_ptr<platform::QtSettingsStore> store;
  QWidget fileList;

  OpenedWindow() {
    store = std::make_unique<platform::QtSettingsStore>(dir.filePath("settings.ini"));
    tevral::App().store = store.get();
    w->services.fileList = [this] { return &fileList; };
    w->Event_Open();
  }
  ~OpenedWindow() { tevral::App().store = nullptr; }

  // Every control placed directly in the content area and locked to its right
  // or bottom edge: the ones that must follow the window as it grows.
  std::vector<Control*> edgeLocked() const {
    std::vector<Control*> out;
    for (Control* c : w->directory().all())
      if (c->parentName.empty() && c->widget() && (c->locks & (gui::LockRight | gui::LockBottom))) out.push_back(c);
    return out;
  }

  // The window's content area fills it below the menu bar, and each
  // edge-locked control keeps its designed distance to the edges it is
  // locked to.
  void expectControlsOnTheEdges(const char* when) const {
    const QWidget* content = w->content();
    const int width = w->width(), height = w->height() - w->menuBar()->height();
    EXPECT_EQ(content->width(), width) << when;
    EXPECT_EQ(content->height(), height) << when;
    const auto controls = edgeLocked();
    ASSERT_GT(controls.size(), 10u);
    for (Control* c : controls) {
      const QRect g = c->widget()->geometry();
      const Rect& d = c->design;
      if (c->locks & gui::LockRight) {
        EXPECT_EQ(width - (g.x() + g.width()), kDesignWidth - (d.left + d.width)) << when << " " << c->name;
      }
      if (c->locks & gui::LockBottom) {
        EXPECT_EQ(height - (g.y() + g.height()), kDesignHeight - (d.top + d.height))
            << when << " " << c->name;
      }
    }
  }
};

TEST(WindowLayout, ControlsFollowTheEdgesPastTheDesignedMaximum) {
  OpenedWindow t;
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  // The designed maximum is 1468 x 914; the start-up lets the window grow to the screen.
  ASSERT_GT(screen->availableGeometry().width(), 1468 + 100);
  ASSERT_GT(screen->availableGeometry().height(), 914 + 60);
  t.w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t.w.get()));

  const QSize sizes[] = {{900, 600}, {1468, 914 + t.w->menuBar()->height()}, {1560, 960}};
  for (const QSize& s : sizes) {
    t.w->resize(s);
    QCoreApplication::processEvents();
    ASSERT_EQ(t.w->size(), s);
    t.expectControlsOnTheEdges(qPrintable(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())));
  }

  t.w->showMaximized();
  ASSERT_EVENTUALLY(t.w->width() > 1468 + 100, 20000);
  t.expectControlsOnTheEdges("maximized");
  // The waveform view fills the space the window gained.
  const QWidget* view = t.w->directory().find("Canvas1")->widget();
  EXPECT_EQ(view->width(), 402 + t.w->content()->width() - kDesignWidth);
  EXPECT_EQ(view->height(), 274 + t.w->content()->height() - kDesignHeight);
  // Back to the designed size, everything is where the tables put it.
  t.w->showNormal();
  t.w->resize(kDesignWidth, kDesignHeight + t.w->menuBar()->height());
  QCoreApplication::processEvents();
  t.expectControlsOnTheEdges("design size");
  EXPECT_EQ(t.w->directory().find("ScrollBar1")->widget()->geometry(), QRect(12, 285, 350, 17));
}

TEST(WindowLayout, TheWaveformScrollBarTakesTheFocusAndItsArrowsScroll) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  ASSERT_TRUE(w.einlesen(t.write("long.wav", wavBytes(1, 16, 40000))));
  // Zoomed in, the view shows a part of the file and the bar can move.
  for (int i = 0; i < 3; ++i) {
    QTest::keyPress(&w, Qt::Key_Control);
    QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyRelease(&w, Qt::Key_Control);
  }
  auto& bar = w.control<gui::ScrollBar>("ScrollBar1");
  ASSERT_GT(bar.maximum(), 1000);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  // A click on the bar's left arrow gives it the focus (the value stays at 0).
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(3, bar.height() / 2));
  EXPECT_TRUE(bar.hasFocus());
  const int step = bar.singleStep();
  ASSERT_GT(step, 1);
  QTest::keyClick(&bar, Qt::Key_Right);
  QTest::keyClick(&bar, Qt::Key_Right);
  QTest::keyClick(&bar, Qt::Key_Left);
  EXPECT_EQ(bar.number(), step);
  // The view follows: it starts at the bar's frame.
  EXPECT_EQ(W1().smplloop.afromposition, step);

  // Tab reaches it too, while the controls that refuse the focus stay out.
  // (Tab typed in a text field is a key command, so the chain is read, not
  // tabbed through.)
  auto tabStop = [](QWidget* x) { return (x->focusPolicy() & Qt::TabFocus) && x->isVisible() && x->isEnabled(); };
  bool reached = false;
  QWidget* at = &w;
  do {
    at = at->nextInFocusChain();
    if (at == &bar) reached = tabStop(at);
    EXPECT_FALSE(at == w.directory().find("Slider1")->widget() && tabStop(at));
  } while (at != &w);
  EXPECT_TRUE(reached);
}

// Loads a loud fixture and raises its gain until it clips: Option + "+" is
// 3 dB more each time.
void loadAndClip(WindowTest& t) {
  gui::Window1& w = *t.w;
  ASSERT_TRUE(w.einlesen(t.write("loud.wav", wavBytes(2, 16, 2000))));
  for (int i = 0; i < 4; ++i) {
    QTest::keyPress(&w, Qt::Key_Alt);
    QTest::keyClick(&w, Qt::Key_Plus, Qt::AltModifier);
    QTest::keyRelease(&w, Qt::Key_Alt);
  }
  ASSERT_TRUE(W1().ClippingIstPassirt);
  ASSERT_TRUE(w.directory().find("clipledcnv")->shown());
  ASSERT_EQ(w.palette().color(QPalette::Window), QColor(255, 233, 233));
}

void expectNoClippingWarning(const gui::Window1& w, const char* when) {
  EXPECT_EQ(wavedit::blockSize(wavedit::S().dataalsmemoryblock), 0) << when;
  EXPECT_FALSE(W1().ClippingIstPassirt) << when;
  EXPECT_FALSE(W1().ClippingIstbeimXFadePassiert) << when;
  EXPECT_FALSE(w.directory().find("clipledcnv")->shown()) << when;
  EXPECT_FALSE(w.directory().find("clipledwarning")->shown()) << when;
  EXPECT_FALSE(w.autoFillBackground()) << when;
  EXPECT_NE(w.palette().color(QPalette::Window), QColor(255, 233, 233)) << when;
}

TEST(WindowLayout, ClosingTheDocumentTakesTheClippingWarningAway) {
  WindowTest t;
  gui::Window1& w = *t.w;
  w.show();
  loadAndClip(t);
  // Command-W, and No to the offer to save.
  t.answers = {Answer::No};
  QTest::keyPress(&w, Qt::Key_Control);
  QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
  QTest::keyRelease(&w, Qt::Key_Control);
  expectNoClippingWarning(w, "closed");

  // A folder dropped on the window closes the document as well.
  loadAndClip(t);
  t.answers = {Answer::No};
  w.services.showFolder = [](const std::string&) {};
  w.Event_DropObject({t.dir.path().toStdString()});
  expectNoClippingWarning(w, "folder dropped");
}

}  // namespace
}  // namespace tevral::test
