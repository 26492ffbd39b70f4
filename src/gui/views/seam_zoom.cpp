/*
 * Draws the two enlarged stretches at the loop's seam and joins them side by side on a canvas.
 * render reduces raw samples into a cached picture per half; compose copies that picture into the
 * half's pixmap, adds the marker and can request a repaint; PaintLoopInZoom composes both halves
 * and paints them around a divider. The caches in wavedit::S() let a half be recomposed without
 * reading samples, and the pixmaps and callbacks come from seamZoomLink().
 */
#include "gui/views/seam_zoom.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

#include "core/document/wavedit.h"
#include "core/dsp/zoom_columns.h"
#include "core/editor.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"
#include "gui/views/picture.h"

namespace tevral::views {

SeamZoomLink& seamZoomLink() {
  static SeamZoomLink link;
  return link;
}

}  // namespace tevral::views

namespace wavedit {

namespace {

using tevral::views::kChannel1;
using tevral::views::kChannel2;
using tevral::views::kGrey;
using tevral::views::kGround;

enum class Half { End, Start };

// Returned by reference, so that render and compose replace the handle held in S() and not a copy.
std::shared_ptr<tevral::Picture>& cachedPicture(Half h) {
  return h == Half::End ? S().zoombufferpicture : S().zoombufferPictureSt;
}

QPixmap* halfPicture(Half h) {
  auto& link = tevral::views::seamZoomLink();
  return h == Half::End ? link.toEnd : link.fromStart;
}

int truncPixels(double v) {
  if (!(v > 0.0)) return 0;
  return v > 1e6 ? 1000000 : int(v);
}

// Composes one half. The paint of the canvas passes requestRepaint false:
// a repaint asked for from inside a paint would paint again without end.
void compose(Half h, bool requestRepaint) {
  auto& cached = cachedPicture(h);
  QPixmap* half = halfPicture(h);
  auto& link = tevral::views::seamZoomLink();
  if (!cached) {
    const QSize c = link.canvasSize ? link.canvasSize() : QSize();
    // A canvas of 400 x 120 gives 199 x 118. Without a size callback QSize() is -1 x -1, and
    // makePicture turns the negative results into an empty picture.
    cached = tevral::views::makePicture(truncPixels(double(c.width()) * 0.5 - 1), c.height() - 2);
    cached->image.fill(kGround);
  }
  if (!half || half->isNull()) return;
  {
    QPainter p(half);
    p.drawImage(0, 0, cached->image);
    if (h == Half::End) {
      // Right-aligned by the cached picture's width: 199 pixels and a marker of 20 put it at x =
      // 178, leaving one column free.
      const QPixmap marker = tevral::views::markerPicture("theloopend");
      if (!marker.isNull()) p.drawPixmap(cached->image.width() - marker.width() - 1, 1, marker);
    } else {
      const QPixmap marker = tevral::views::markerPicture("loops");
      if (!marker.isNull()) p.drawPixmap(1, 1, marker);
    }
  }
  if (requestRepaint && link.invalidate) link.invalidate();
}

void render(Half h, QPaintDevice* g, int64_t from, int64_t to, int64_t factor) {
  if (!g) return;
  auto& s = S();
  if (!s.dataalsmemoryblock) {
    tevral::editor().DoEvents(2);
    return;
  }
  if (s.dataalsmemoryblock->size() < 1 || s.Channels < 1 || s.BitDepth < 1) return;
  const double W = g->width(), H = g->height();
  auto& cached = cachedPicture(h);
  // The device supplies only the size; drawing goes to this new picture, and compose carries it
  // into the half's pixmap.
  cached = tevral::views::makePicture(truncPixels(W), truncPixels(H));
  const ColumnExtremes cols = ReduceZoomColumns(s.dataalsmemoryblock->data(), s.dataalsmemoryblock->size(),
                                                s.Channels, s.BitDepth, W, from, to);
  {
    QImage& pic = cached->image;
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double PW = pic.width(), PH = pic.height();
    p.fillRect(QRectF(0, 0, PW, PH), kGround);
    p.setPen(QPen(kGrey, 1));
    if (s.displayStereo) {
      p.drawLine(QLineF(0, PH * 0.25, PW, PH * 0.25));
      p.drawLine(QLineF(0, PH * 0.25 + PH * 0.5, PW, PH * 0.25 + PH * 0.5));
    } else {
      p.drawLine(QLineF(0, PH * 0.5, PW, PH * 0.5));
    }
    // The factor takes the place that zoomheight has in the main view, so the halves scale their
    // values independently of it.
    const double k = double(factor);
    const PreviewColumns none = tevral::views::NoPreviewColumns();
    // A window without a whole frame read nothing: no envelope, not even a flat one.
    const bool read = cols.fullScale != 0;
    p.setPen(QPen(kChannel1, 1));
    if (read && s.displayLeft)
      tevral::views::drawLaneEnvelope(p, cols.ch1Min, cols.ch1Max, s.displayStereo ? Lane::Upper : Lane::Full,
                                      cols.fullScale, k, H, none);
    p.setPen(QPen(kChannel2, 1));
    if (read && s.Channels >= 2 && s.displayRight)
      tevral::views::drawLaneEnvelope(p, cols.ch2Min, cols.ch2Max, s.displayStereo ? Lane::Lower : Lane::Full,
                                      cols.fullScale, k, H, none);
  }
  // Runs after the painter's scope has closed, since compose reads the image that was being
  // painted.
  compose(h, true);
}

}  // namespace

void displayZoomToEndWave(QPaintDevice* g, int64_t from, int64_t to, int64_t factor) {
  render(Half::End, g, from, to, factor);
}
void displayZoomFromStart(QPaintDevice* g, int64_t from, int64_t to, int64_t factor) {
  render(Half::Start, g, from, to, factor);
}
void refreshZoomToEnd() { compose(Half::End, true); }
void refreshZoomFromStart() { compose(Half::Start, true); }

}  // namespace wavedit

namespace tevral::views {

void PaintLoopInZoom(QPainter& p, int width, int height, const QPixmap& toEnd, const QPixmap& fromStart) {
  // Composing writes to the link's pixmaps, so the result appears below only if toEnd and
  // fromStart refer to those same pixmaps.
  wavedit::compose(wavedit::Half::Start, false);
  wavedit::compose(wavedit::Half::End, false);
  const int mid = int(double(width) * 0.5);
  p.fillRect(QRect(0, 0, width, height), kGround);
  if (!toEnd.isNull()) p.drawPixmap(1, 1, toEnd);
  if (!fromStart.isNull()) p.drawPixmap(mid + 1, 1, fromStart);
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(mid, 0, mid, height);
  // The frame is drawn over the halves, with the white bottom and right edges last so that they
  // win at shared corners.
  p.setPen(QPen(QColor(0x7F, 0x7F, 0x7F), 1));
  p.drawLine(0, 0, 0, height);
  p.drawLine(0, 0, width, 0);
  p.setPen(QPen(Qt::white, 1));
  p.drawLine(0, height - 1, width, height - 1);
  p.drawLine(width - 1, 0, width - 1, height);
}

}  // namespace tevral::views
