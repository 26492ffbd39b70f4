#include "gui/views/search_overlay.h"

#include <QPainter>
#include <algorithm>

#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/dsp/zoom_columns.h"
#include "core/editor.h"
#include "gui/views/marker_overlay.h"

namespace tevral::views {

namespace {

// Copies the grid's columns from 0 on over view columns x .. x + w - 1, rows
// 0 .. h - 1. Only the part inside the view is drawn, with the grid's own
// phase: view column X shows grid column X - x. A range wider than the grid
// shows the grid as far as it reaches.
void copyGrid(QPainter& p, const QImage& grid, int64_t x, int64_t w, int64_t h, double width) {
  if (w <= 0 || h <= 0 || grid.isNull()) return;
  const int64_t viewW = int64_t(std::max(width, 0.0));
  const int64_t a = std::max<int64_t>(x, 0);
  const int64_t b = std::min<int64_t>(wavedit::SatSub(x, -w), viewW);  // x + w, held
  if (b <= a) return;
  const int64_t src = a - x;
  if (src >= grid.width()) return;
  const int64_t cw = std::min<int64_t>(b - a, grid.width() - src);
  const int64_t ch = std::min<int64_t>(h, grid.height());
  p.drawImage(QPoint(int(a), 0), grid, QRect(int(src), 0, int(cw), int(ch)));
}

}  // namespace

void displaytherange(const sampleLoop& loop, QPainter& p, double width, double height, const QImage& grid) {
  const int64_t from = loop.afromposition, to = loop.atoposition;
  if (wavedit::SatSub(to, from) <= 0) return;  // no view range: no column scale
  const sampleLoop& cur = tevral::W1().smplloop;
  const int64_t row = tevral::editor().number("BevelButton14");
  const wavedit::SearchRanges r = wavedit::SearchOverlayRanges(row, cur.datasamples(), cur.loopstart(), cur.loopend(),
                                                               cur.looplength(), wavedit::S().Samplingrate);
  const int64_t h = height - 1 > 0 ? int64_t(std::min(height - 1, 1e6)) : 0;
  auto P = [&](int64_t f) { return MarkerX(f, from, to, width); };
  const int64_t xB = P(r.endLower);
  copyGrid(p, grid, xB, wavedit::SatSub(P(r.endUpper), xB), h, width);
  if (!loop.displrangeendmatch) {
    const int64_t xL = P(r.startLower);
    copyGrid(p, grid, xL, wavedit::SatSub(P(r.startUpper), xL), h, width);
  }
}

}  // namespace tevral::views
