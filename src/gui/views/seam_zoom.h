#pragma once
// The loop zoom view: two halves side by side, the last frames before the
// loop end on the left and the first frames after the loop start on the
// right, so the user sees how the seam joins. Each half is rendered from the
// raw samples into a cached picture (wavedit::S().zoombufferpicture and
// zoombufferPictureSt), then composed with its marker picture into the
// window's half picture, which the canvas paints.

#include <QPixmap>
#include <QSize>
#include <cstdint>
#include <functional>

class QPaintDevice;
class QPainter;

namespace tevral::gui {
class Window1;
}

namespace wavedit {

// Renders frames from..to (exclusive) at height factor `factor` into a new
// cached picture of g's size, then composes its half. Without sample data,
// channels or bit depth nothing changes (no data block at all: the event
// pump runs for 2 ms first).
void displayZoomToEndWave(QPaintDevice* g, int64_t from, int64_t to, int64_t factor);
void displayZoomFromStart(QPaintDevice* g, int64_t from, int64_t to, int64_t factor);

// Puts the cached picture (a blank one, made and kept, when there is none)
// and its marker into the half picture and asks the canvas to repaint.
void refreshZoomToEnd();
void refreshZoomFromStart();

}  // namespace wavedit

namespace tevral::views {

// What the zoom views need of the window: its two half pictures, the size of
// the zoom canvas and a repaint request for it.
struct SeamZoomLink {
  QPixmap* toEnd = nullptr;
  QPixmap* fromStart = nullptr;
  std::function<QSize()> canvasSize;
  std::function<void()> invalidate;
};
SeamZoomLink& seamZoomLink();

// The zoom canvas's paint: composes both halves (without asking for another
// paint, so painting never feeds itself), fills the canvas, draws the halves
// left and right of a black seam line and a sunken border.
void PaintLoopInZoom(QPainter& p, int width, int height, const QPixmap& toEnd, const QPixmap& fromStart);

// Fills the zoom views' hooks for the window w: the zoom halves, the loop
// fields' renderers, the document reset's blank halves, the crossfade and
// fade-in previews of the overview picture and the search-range overlay.
// Makes the half pictures when the window has none yet. Everything is
// removed again when w goes away.
void InstallZoomViews(tevral::gui::Window1& w);

}  // namespace tevral::views
