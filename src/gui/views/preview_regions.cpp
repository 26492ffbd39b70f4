#include "gui/views/preview_regions.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/zoom_columns.h"
#include "core/editor.h"
#include "gui/views/main_view.h"
#include "gui/views/picture.h"

namespace wavedit {

namespace {

// One channel of a region over columns first..last: lines join each column
// to the one before it inside the region, a vertical line spans each column,
// and the column left of the region's first, the first columns of the view
// and the column before the last get their span as well.
void drawRegionChannel(QPainter& p, const std::vector<int64_t>& mn, const std::vector<int64_t>& mx, Lane lane,
                       int64_t fullScale, double Z, double H, int64_t first, int64_t last) {
  auto row = [&](const std::vector<int64_t>& a, int64_t i) {
    return double(LaneRow(lane, a[size_t(i)], fullScale, Z, H));
  };
  for (int64_t i = first; i <= last; ++i) {
    if (i == 0) continue;
    const double x = double(i), xp = double(i - 1);
    const double yMin = row(mn, i), yMax = row(mx, i), yMinP = row(mn, i - 1), yMaxP = row(mx, i - 1);
    if (i > first) {
      p.drawLine(QLineF(xp, yMinP, x, yMin));
      p.drawLine(QLineF(xp, yMaxP, x, yMax));
    }
    p.drawLine(QLineF(x, yMin, x, yMax));
    if (i == last || i < 3 || i == first) p.drawLine(QLineF(xp, yMinP, xp, yMaxP));
  }
}

void drawRegion(bool crossfade, QPaintDevice* g, int64_t from, int64_t to) {
  if (!g) return;
  auto& s = S();
  if (!s.dataalsmemoryblock) {
    tevral::editor().DoEvents(2);
    return;
  }
  const Block& block = crossfade ? s.xfadeblock : s.fadeinblock;
  if (blockSize(block) <= 0) return;
  if (crossfade && !s.displayxfade) return;
  QImage* target = tevral::views::waveDisplayImage();
  if (s.Channels < 1 || s.BitDepth < 1 || !target || target->isNull()) return;

  const sampleLoop& loop = tevral::W1().smplloop;
  // The region's columns come from the loop model's last drawn range; with
  // no range there is no column scale.
  if (loop.atoposition == loop.afromposition) return;
  const double W = g->width(), H = g->height();
  const tevral::ViewGraphics vg{W, H, {}};

  PreviewRegionInput in;
  in.block = block->data();
  in.blockSize = block->size();
  in.channels = s.Channels;
  in.bitDepth = s.BitDepth;
  in.width = W;
  in.viewFrom = from;
  in.viewTo = to;
  if (crossfade) {
    in.regionFirst = SatSub(loop.loopend(), loop.fadelength());
    in.regionLast = SatSub(loop.loopend(), 1);
    in.endCol = loop.loopend(vg);
    in.startCol = SatSub(in.endCol, loop.fadelength(vg));
  } else {
    in.regionFirst = loop.cutposition();
    in.regionLast = SatSub(loop.cutfadeposition(), 1);
    in.startCol = loop.cutposition(vg);
    in.endCol = loop.cutfadeposition(vg);
  }
  const PreviewRegionColumns rc = ReducePreviewRegion(in);
  if (!rc.draw) return;

  QPainter p(target);
  p.setRenderHint(QPainter::Antialiasing, false);
  const double Z = s.zoomheight;
  p.setPen(QPen(tevral::views::kChannel1, 1));
  if (s.displayLeft)
    drawRegionChannel(p, rc.cols.ch1Min, rc.cols.ch1Max, s.displayStereo ? Lane::Upper : Lane::Full,
                      rc.cols.fullScale, Z, H, rc.first, rc.last);
  p.setPen(QPen(tevral::views::kChannel2, 1));
  if (s.Channels >= 2 && s.displayRight)
    drawRegionChannel(p, rc.cols.ch2Min, rc.cols.ch2Max, s.displayStereo ? Lane::Lower : Lane::Full,
                      rc.cols.fullScale, Z, H, rc.first, rc.last);
}

}  // namespace

void displayxfadeonly(QPaintDevice* g, int64_t from, int64_t to) { drawRegion(true, g, from, to); }
void displayFadeOnly(QPaintDevice* g, int64_t from, int64_t to) { drawRegion(false, g, from, to); }

}  // namespace wavedit
