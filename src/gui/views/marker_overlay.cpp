/*
 * Maps loop, cut, fade and cursor frames to pixel columns and draws their lines, pictures and
 * underlines onto a device. drwLoopInGraphics stores the shown range in the loop, where the
 * two-argument form finds it again, converts each frame through MarkerX, and refreshes the loop
 * fields once its painter has ended. Column arithmetic saturates, so a marker far outside the view
 * still has a defined column, which drawX then limits for the painter.
 */
#include "gui/views/marker_overlay.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/dsp/columns_reduce.h"
#include "core/editor.h"
#include "gui/app/pictures.h"
#include "gui/views/loop_fields.h"
#include "gui/views/main_view.h"

namespace tevral::views {

namespace {

using wavedit::SatSub;

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Far-off markers still pass through the drawing calls (lines are drawn at
// any x); coordinates are held well outside the picture but within what the
// painter handles.
double drawX(int64_t x) { return std::clamp(double(x), -1.0e6, 1.0e6); }

int64_t satAdd(int64_t a, int64_t b) {
  const __int128 s = __int128(a) + b;
  return s > kMax ? kMax : s < kMin ? kMin : int64_t(s);
}

// Height of a marker picture; a picture that failed to load places its
// marker as our own artwork would.
int64_t heightOf(const QPixmap& pm, int64_t fallback) { return pm.isNull() ? fallback : pm.height(); }

}  // namespace

OverlayHooks& overlayHooks() {
  static OverlayHooks hooks;
  return hooks;
}

QPixmap markerPicture(std::string_view name) {
  auto& hooks = overlayHooks();
  return hooks.picture ? hooks.picture(name) : tevral::gui::picture(name);
}

int64_t MarkerX(int64_t f, int64_t from, int64_t to, double W) {
  // The subtraction is done in 128 bits because two 64-bit ends can lie further apart than 64 bits
  // hold. With from = 100, to = 300 and W = 400, frame 150 lands on 50 * 2 = column 100.
  const __int128 span = __int128(to) - from;
  if (span == 0) return kMin;
  const double c = W / double(span);
  const double v = double(__int128(f) - from) * c;
  if (std::isnan(v)) return kMin;
  // The bound is 2^63, one above kMax, since a double cannot hold kMax exactly; converting such a
  // value to int64_t would be undefined.
  if (v >= 9223372036854775807.0) return kMax;
  if (v <= -9223372036854775808.0) return kMin;
  return int64_t(v);
}

void unterlinie(QPainter& p, double H, int64_t x, int64_t width) {
  p.drawLine(QLineF(drawX(x), H - 1, drawX(satAdd(x, width)), H - 1));
}

void drwLoopInGraphics(sampleLoop& loop, QPaintDevice* g) {
  drwLoopInGraphics(loop, g, loop.afromposition, loop.atoposition);
}

void drwLoopInGraphics(sampleLoop& loop, QPaintDevice* g, int64_t from, int64_t to) {
  if (loop.datasamples() < 1) return;
  if (!g) {
    tevral::editor().DoEvents(2);
    return;
  }
  // Stored only after both early exits, so a call without a document or device leaves the
  // remembered range as it was.
  loop.afromposition = from;
  loop.atoposition = to;
  const double W = g->width();
  const int64_t S = loop.loopstart(), E = loop.loopend(), C = loop.cutposition(), D = loop.cutfadeposition(),
                F = loop.fadelength(), P = loop.zeitcursor();
  const double H = g->height();
  {
    QPainter p(g);
    p.setRenderHint(QPainter::Antialiasing, false);
    if ((loop.displrangeautoloop || loop.displrangeendmatch) && overlayHooks().displaytherange)
      overlayHooks().displaytherange(loop, p, W, H);
    p.setPen(QPen(kGrey, 1));

    const tevral::MarkerPictureHeights fallback{};
    const QPixmap looppfeil = markerPicture("looppfeil"), cutpfeil = markerPicture("cutpfeil"),
                  loops = markerPicture("loops"), loopx = markerPicture("loopx"),
                  theloopend = markerPicture("theloopend"), cutc = markerPicture("cutc"), cutf = markerPicture("cutf");
    const int64_t aL = heightOf(looppfeil, fallback.looppfeil);
    const int64_t aC = heightOf(cutpfeil, fallback.cutpfeil);
    auto x = [&](int64_t f) { return MarkerX(f, from, to, W); };
    const int64_t xC = x(C), xD = x(D);
    const int64_t B = int64_t(std::max(H - 1, -1.0));
    // M keeps the half row and B2 drops it: H = 200 gives B = 199, M = 99.5 and B2 = 99.
    const double M = double(B) * 0.5;
    const int64_t B2 = B / 2;
    // Pictures start 5 pixels left of their column, so one just past the right edge can still
    // show; the test therefore reaches beyond W.
    auto visible = [&](int64_t xp) { return double(xp) >= 0 && double(xp) < W + 10; };
    auto line = [&](int64_t xp, double y1) { p.drawLine(QLineF(drawX(xp), y1, drawX(xp), double(B))); };
    auto pic = [&](const QPixmap& pm, int64_t xp, double y) {
      if (!pm.isNull()) p.drawPixmap(QPointF(drawX(xp) - 5, y), pm);
    };
    auto label = [&](const QPixmap& pm, int64_t xp) {
      pic(pm, xp, double(B + 1 - heightOf(pm, fallback.loops)));
    };

    // The underline stops one column short of the fade-in end: xC = 40 and xD = 90 give a width of
    // 49, ending at 89.
    unterlinie(p, H, xC, SatSub(SatSub(xD, xC), 1));
    if (visible(xD)) {
      line(xD, double(aC) + M + 2);
      pic(cutpfeil, xD, double(aC) + M + 2);
      label(cutf, xD);
    }
    if (visible(xC)) {
      line(xC, double(aC + 2));
      pic(cutpfeil, xC, double(aC + 2));
      label(cutc, xC);
    }
    const int64_t xS = x(S), xE = x(E);
    if (visible(xS)) {
      line(xS, 0);
      pic(looppfeil, xS, 0);
    }
    if (visible(xE)) {
      line(xE, 0);
      pic(looppfeil, xE, 0);
    }
    const int64_t xEF = x(SatSub(E, F)), xSF = x(SatSub(S, F));
    line(xEF, double(B2));
    if (visible(xEF)) pic(looppfeil, xEF, double(B2));
    const int64_t xfadeWidth = SatSub(xE, xEF);
    unterlinie(p, H, xEF, xfadeWidth);
    // The mirrored line starts aL rows lower than the crossfade line and carries no picture; its
    // underline is one column shorter.
    line(xSF, double(B2 + aL));
    unterlinie(p, H, xSF, SatSub(xfadeWidth, 1));

    if (visible(xS)) label(loops, xS);
    if (visible(xEF) && xfadeWidth >= 1) label(loopx, xEF);
    if (visible(xE)) label(theloopend, xE);

    if (P >= 0) {
      const int64_t xP = x(P);
      if (visible(xP)) line(xP, 0);
    }
  }
  // The painter's scope has closed by here, so g is no longer being painted when the zoom
  // callbacks run.
  drawlooppointszoom(loop);
}

}  // namespace tevral::views
