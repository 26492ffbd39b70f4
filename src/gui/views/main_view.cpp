/*
 * Renders the waveform into one cached picture, WaveDisplay in wavedit::S(), and copies that
 * picture to the target device. DisplayWave picks the source: the overview buffer, or the raw
 * samples when the zoom exceeds bufferzoomsize. Both renderers reduce their source to column
 * minima and maxima, let paintWave draw these, and end in refreshDisplayWave. The overview path
 * also leaves out steps that belong to the previews, so the preview hooks run after paintWave and
 * before the copy.
 */
#include "gui/views/main_view.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <limits>

#include "core/document/window1_state.h"
#include "core/document/wavedit.h"
#include "core/dsp/overview_buffer.h"
#include "core/editor.h"
#include "gui/views/picture.h"

namespace tevral::views {

std::shared_ptr<Picture> makePicture(int w, int h) {
  auto p = std::make_shared<Picture>();
  p->image = QImage(std::max(0, w), std::max(0, h), QImage::Format_RGB32);
  return p;
}

QImage* waveDisplayImage() {
  auto& pic = wavedit::S().WaveDisplay;
  return pic ? &pic->image : nullptr;
}

PreviewHooks& previewHooks() {
  static PreviewHooks hooks;
  return hooks;
}

wavedit::PreviewColumns NoPreviewColumns() {
  // Columns no step can meet: nothing is left out and no extra vertical drawn.
  constexpr int64_t none = std::numeric_limits<int64_t>::min();
  return {none, none, none, none};
}

void drawLaneEnvelope(QPainter& p, const std::vector<int64_t>& mn, const std::vector<int64_t>& mx, wavedit::Lane lane,
                      int64_t fullScale, double Z, double H, const wavedit::PreviewColumns& pc) {
  // The last column index, so a lane of n columns has n - 1 steps and a single column draws
  // nothing. mx is read with the same indices and must be at least as long as mn.
  const int64_t W = int64_t(mn.size()) - 1;
  if (W <= 0) return;
  using wavedit::LaneRow;
  for (int64_t k = 0; k < W; ++k) {
    const int64_t n = k + 1;
    if (wavedit::StepLeftToPreview(pc, n)) continue;
    const double yMinN = double(LaneRow(lane, mn[size_t(n)], fullScale, Z, H));
    const double yMaxN = double(LaneRow(lane, mx[size_t(n)], fullScale, Z, H));
    const double yMinK = double(LaneRow(lane, mn[size_t(k)], fullScale, Z, H));
    const double yMaxK = double(LaneRow(lane, mx[size_t(k)], fullScale, Z, H));
    const double xk = double(k), xn = double(n);
    p.drawLine(QLineF(xk, yMinK, xn, yMinN));
    p.drawLine(QLineF(xk, yMaxK, xn, yMaxN));
    p.drawLine(QLineF(xn, yMinN, xn, yMaxN));
    // A column's span normally comes from the step that ends on it. Column 0 has no such step, and
    // the one ending on a preview's end column may have been skipped, so the step leaving the
    // column draws it here.
    if (k < 2 || k == pc.fadeEndCol || k == pc.loopEndCol) p.drawLine(QLineF(xk, yMinK, xk, yMaxK));
  }
}

namespace {

void setColour(QPainter& p, const QColor& c) { p.setPen(QPen(c, 1)); }

}  // namespace

void paintWave(QImage& pic, const wavedit::ColumnExtremes& cols, double H, bool overviewStyle,
               const wavedit::PreviewColumns& pc) {
  if (pic.isNull()) return;
  const auto& s = wavedit::S();
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(QFont("System", 10));
  // Ground, zero lines and labels follow the picture's own size, while lane rows use the H passed
  // in, so the picture has to be made for a target of that height for the two to line up.
  const double PW = pic.width(), PH = pic.height();
  p.fillRect(QRectF(0, 0, PW, PH), kGround);

  setColour(p, kGrey);
  if (s.displayStereo) {
    p.drawLine(QLineF(0, PH * 0.25, PW, PH * 0.25));
    p.drawLine(QLineF(0, PH * 0.25 + PH * 0.5, PW, PH * 0.25 + PH * 0.5));
  } else {
    p.drawLine(QLineF(0, PH * 0.5, PW, PH * 0.5));
  }

  using wavedit::Lane;
  const double Z = s.zoomheight;
  const double baseline = PH - 4;
  setColour(p, kChannel1);
  if (s.displayLeft)
    drawLaneEnvelope(p, cols.ch1Min, cols.ch1Max, s.displayStereo ? Lane::Upper : Lane::Full, cols.fullScale, Z, H, pc);
  if (s.Channels >= 2) p.drawText(QPointF(4, baseline), QStringLiteral("L"));

  setColour(p, kChannel2);
  if (s.Channels >= 2) {
    if (s.displayRight)
      drawLaneEnvelope(p, cols.ch2Min, cols.ch2Max, s.displayStereo ? Lane::Lower : Lane::Full, cols.fullScale, Z, H, pc);
    p.drawText(QPointF(11, baseline), QStringLiteral("R"));
  }

  setColour(p, kGrey);
  if (s.Channels >= 3) {
    // The further channels share one full-height lane, painted last and so on top of channels 1
    // and 2.
    if (overviewStyle || !s.displayStereo)
      drawLaneEnvelope(p, cols.restMin, cols.restMax, Lane::Full, cols.fullScale, Z, H, pc);
    p.drawText(QPointF(18, baseline), QStringLiteral("etc."));
  }
}

}  // namespace tevral::views

namespace wavedit {

namespace {

int truncPixels(double v) {
  // Written as a negated test so that NaN also becomes 0; the cap below keeps the conversion to
  // int in range.
  if (!(v > 0.0)) return 0;
  return v > 1e6 ? 1000000 : int(v);
}

// Frame to data byte for the current format, held inside the 64-bit range.
int64_t byteOf(int64_t frames) {
  const auto& s = S();
  // Bytes per sample are cut to a whole number before the channel count is applied: 24-bit stereo
  // gives 2 * 3 = 6 bytes per frame.
  return FramesToBytesHeld(frames, s.Channels * int64_t(double(s.BitDepth) * 0.125));
}

}  // namespace

void refreshDisplayWave(QPaintDevice* g) {
  if (!g) return;
  auto& s = S();
  if (!s.WaveDisplay) {
    s.WaveDisplay = tevral::views::makePicture(g->width(), g->height());
    s.WaveDisplay->image.fill(tevral::views::kGround);
  }
  if (s.WaveDisplay->image.isNull()) return;
  QPainter p(g);
  p.drawImage(0, 0, s.WaveDisplay->image);
}

void RefreshNachResizeWindow1(QPaintDevice* g) {
  // Without the reset the old picture would stay at its former size, since refreshDisplayWave
  // makes one only when none exists.
  S().WaveDisplay.reset();
  refreshDisplayWave(g);
}

void LoadBuffer(QPaintDevice* g) {
  if (!g) {
    tevral::editor().DoEvents(2);
    return;
  }
  LoadBuffer(tevral::ViewGraphics{double(g->width()), double(g->height()), {}});
}

void DisplayWave(QPaintDevice* g, int64_t from, int64_t to, int64_t zoom) {
  auto& s = S();
  if (s.bufferzoomsize < 1) s.bufferzoomsize = 1;
  // Building may still leave no block, for instance with a null g, which is why the handle is
  // tested again afterwards.
  if (blockSize(s.bufferalsmemoryblock) <= 0) LoadBuffer(g);
  if (!s.bufferalsmemoryblock) return;
  // With bufferzoomsize 4, zooms up to 4 draw from the overview and 5 goes to the raw samples.
  if (s.bufferzoomsize >= zoom) displayBufferWave(g, from, to);
  else displayrealWave(g, from, to);
}

void displayBufferWave(QPaintDevice* g, int64_t from, int64_t to) {
  if (!g) return;
  auto& s = S();
  if (blockSize(s.bufferalsmemoryblock) <= 0 || !s.bufferalsmemoryblock_ptr) {
    tevral::editor().DoEvents(2);
    return;
  }
  if (s.Channels < 1 || s.BitDepth < 1) return;
  const double Wg = g->width(), H = g->height();
  const ColumnExtremes cols =
      GatherOverviewColumns(s.bufferalsmemoryblock_ptr, s.bufferalsmemoryblock->size(),
                            blockSize(s.dataalsmemoryblock), s.Channels, s.BitDepth, Wg, byteOf(from), byteOf(to));
  const sampleLoop& loop = tevral::W1().smplloop;
  const PreviewColumns pc = OverviewPreviewColumns(loop, tevral::ViewGraphics{Wg, H, {}}, s.displayxfade);

  // An existing picture is reused whatever its size; paintWave covers it completely, so nothing of
  // the previous view remains.
  if (!s.WaveDisplay) s.WaveDisplay = tevral::views::makePicture(truncPixels(Wg), truncPixels(H));
  tevral::views::paintWave(s.WaveDisplay->image, cols, H, true, pc);

  auto& hooks = tevral::views::previewHooks();
  if (s.displayxfade && loop.fadelength() >= 2 && PreviewInView(pc.xfadeStartCol, pc.loopEndCol, Wg) &&
      hooks.displayxfadeonly)
    hooks.displayxfadeonly(g, from, to);
  if (SatSub(pc.fadeEndCol, pc.cutCol) >= 2 && PreviewInView(pc.cutCol, pc.fadeEndCol, Wg) && hooks.displayFadeOnly)
    hooks.displayFadeOnly(g, from, to);
  refreshDisplayWave(g);
}

void displayrealWave(QPaintDevice* g, int64_t from, int64_t to) {
  auto& s = S();
  if (!s.dataalsmemoryblock || s.dataalsmemoryblock->size() <= 0 || !s.dataalsmemoryblock->data()) return;
  s.dataalsmemoryblock_ptr = s.dataalsmemoryblock->data();
  if (s.Channels == 0 || s.BitDepth == 0) return;
  if (!g) return;
  const double Wg = g->width(), H = g->height();
  const RawSource src = RawSourceFromDocument(tevral::W1().smplloop);
  s.WaveDisplay = tevral::views::makePicture(truncPixels(Wg), truncPixels(H));
  const ColumnExtremes cols = ReduceRawColumns(src, Wg, from, to);
  // No step is left out here, because this path calls no preview hook that would fill the gap.
  tevral::views::paintWave(s.WaveDisplay->image, cols, H, false, tevral::views::NoPreviewColumns());
  refreshDisplayWave(g);
}

}  // namespace wavedit
