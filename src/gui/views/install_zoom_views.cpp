#include <QObject>
#include <QSlider>
#include <cmath>

#include "core/document/window1_state.h"
#include "gui/app/app.h"
#include "gui/mainwindow/window1.h"
#include "gui/views/loop_fields.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"
#include "gui/views/preview_regions.h"
#include "gui/views/search_overlay.h"
#include "gui/views/seam_zoom.h"

namespace tevral::views {

namespace {

QWidget* widgetOf(gui::Window1& w, std::string_view name) {
  gui::Control* c = w.directory().find(name);
  return c ? c->widget() : nullptr;
}

// The grid of the search-range overlay, made on first use when start-up has
// not made it yet; the views keep their own when no application object of
// the program runs (a bare Qt application).
const QImage& searchGrid() {
  auto* app = gui::App::instance();
  if (!app) {
    static const QImage own = gui::App::screenSizedGrid();
    return own;
  }
  if (app->gitterdisplay.isNull()) app->makeGridPicture();
  return app->gitterdisplay;
}

// A half picture of the zoom canvas: trunc(width * 0.5 - 1) x (height - 2).
QPixmap halfFor(QWidget* canvas) {
  if (!canvas) return {};
  const double hw = double(canvas->width()) * 0.5 - 1;
  const int w = hw > 0 ? int(hw) : 0, h = std::max(0, canvas->height() - 2);
  if (w < 1 || h < 1) return {};
  QPixmap p(w, h);
  p.fill(kGround);
  return p;
}

}  // namespace

void InstallZoomViews(gui::Window1& w) {
  QWidget* canvas = widgetOf(w, "disp_LoopInZoom");
  if (w.offScreendisp_fromStart.isNull()) w.offScreendisp_fromStart = halfFor(canvas);
  if (w.offScreendisp_toEnd.isNull()) w.offScreendisp_toEnd = halfFor(canvas);
  auto& seam = seamZoomLink();
  seam.toEnd = &w.offScreendisp_toEnd;
  seam.fromStart = &w.offScreendisp_fromStart;
  seam.canvasSize = [&w] {
    QWidget* c = widgetOf(w, "disp_LoopInZoom");
    return c ? c->size() : QSize();
  };
  seam.invalidate = [&w] {
    if (QWidget* c = widgetOf(w, "disp_LoopInZoom")) c->update();
  };

  auto& fields = loopZoomLink();
  fields.loopzoomwidthsamplelength = &w.loopzoomwidthsamplelength;
  fields.loopzoomheightfakt = &w.loopzoomheightfakt;
  fields.displayZoomToEndWave = [&w](int64_t from, int64_t to, int64_t k) {
    wavedit::displayZoomToEndWave(&w.offScreendisp_toEnd, from, to, k);
  };
  fields.displayZoomFromStart = [&w](int64_t from, int64_t to, int64_t k) {
    wavedit::displayZoomFromStart(&w.offScreendisp_fromStart, from, to, k);
  };

  auto& hooks = W1().hooks;
  hooks.refreshZoomFromStart = [] { wavedit::refreshZoomFromStart(); };
  hooks.refreshZoomToEnd = [] { wavedit::refreshZoomToEnd(); };

  previewHooks().displayxfadeonly = [](QPaintDevice* g, int64_t from, int64_t to) {
    wavedit::displayxfadeonly(g, from, to);
  };
  previewHooks().displayFadeOnly = [](QPaintDevice* g, int64_t from, int64_t to) {
    wavedit::displayFadeOnly(g, from, to);
  };
  overlayHooks().displaytherange = [](sampleLoop& loop, QPainter& p, double W, double H) {
    displaytherange(loop, p, W, H, searchGrid());
  };

  // Nothing may reach into a window that is gone.
  QPixmap* mine = &w.offScreendisp_toEnd;
  QObject::connect(&w, &QObject::destroyed, [mine] {
    if (seamZoomLink().toEnd != mine) return;  // a newer window has taken over
    seamZoomLink() = {};
    loopZoomLink() = {};
    previewHooks() = {};
    overlayHooks().displaytherange = nullptr;
  });
}

}  // namespace tevral::views
