/*
 * Turns the loop markers and the sample format into field texts, two zoom windows and a predicted
 * file size, then pushes them to the editor's widgets. ComputeLoopFields does the arithmetic and
 * touches no widget; drawlooppointszoom collects its inputs from the editor, wavedit::S() and the
 * link, and hands the results out. Window and size sums run in 128 bits, so extreme marker values
 * do not overflow on the way.
 */
#include "gui/views/loop_fields.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/document/val.h"
#include "core/document/wavedit.h"
#include "core/editor.h"

namespace tevral::views {

namespace {

int64_t clamp64(__int128 v) {
  constexpr int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
  return v > hi ? hi : v < lo ? lo : int64_t(v);
}

std::string twoDecimals(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

LoopFieldValues ComputeLoopFields(const sampleLoop& loop, int64_t w, bool truncate, int64_t channels,
                                  int64_t bitDepth) {
  LoopFieldValues v;
  const int64_t F = loop.datasamples(), S = loop.loopstart(), E = loop.loopend(), L = loop.looplength(),
                X = loop.fadelength(), C = loop.cutposition(), D = loop.cutfadeposition();
  // For a loop shorter than w both windows shrink to the loop: with S = 100, E = 150 and w = 131
  // the left one starts at 100 instead of 19 and the right one ends at 150 instead of 231.
  v.leftFrom = clamp64(__int128(E) - w);
  if (v.leftFrom < S) v.leftFrom = S;
  v.leftTo = E;
  v.rightFrom = S;
  v.rightTo = clamp64(__int128(S) + w);
  if (E < v.rightTo) v.rightTo = E;

  v.start = std::to_string(S);
  v.end = std::to_string(loop.loopendv12hack());
  v.length = std::to_string(L);
  // An empty loop reads 0.00% instead of dividing by zero; 50 fade frames in a loop of 200 give
  // 25.00%.
  const double share = L < 1 ? 0.0 : double(X) / double(L) * 100;
  v.xfade = twoDecimals(share) + "%";
  v.cut = std::to_string(C);
  v.fadeLength = std::to_string(clamp64(__int128(D) - C));

  const __int128 n = truncate ? __int128(S) + L - C : __int128(F) + S + L - E - C;
  const double frames = double(n * channels);
  // 1000 frames of 16-bit stereo give 2 * 2000 + 112 = 4112 bytes.
  v.bytes = tevral::TruncToInt64(double(bitDepth) * 0.125 * frames + 112);
  return v;
}

LoopZoomLink& loopZoomLink() {
  static LoopZoomLink link;
  return link;
}

void drawlooppointszoom(sampleLoop& loop) {
  if (loop.datasamples() < 1) return;
  LoopZoomLink& link = loopZoomLink();
  static int64_t ownHeight = 1;
  // A reference, so the lift to 1 below is written back to whichever variable supplies the factor.
  int64_t& factor = link.loopzoomheightfakt ? *link.loopzoomheightfakt : ownHeight;
  if (factor < 1) factor = 1;
  const int64_t w = link.loopzoomwidthsamplelength ? *link.loopzoomwidthsamplelength : 131;

  auto& ed = tevral::editor();
  const auto& s = wavedit::S();
  const LoopFieldValues v = ComputeLoopFields(loop, w, ed.value("chkTruncateAtEnd"), s.Channels, s.BitDepth);

  const int64_t grabbed = loop.GetActiveMouseParameter();
  if (grabbed == 0 || grabbed == 1 || grabbed == 2) {
    if (link.displayZoomToEndWave) link.displayZoomToEndWave(v.leftFrom, v.leftTo, factor);
    if (link.displayZoomFromStart) link.displayZoomFromStart(v.rightFrom, v.rightTo, factor);
  }
  ed.setText("edtSmplStart", v.start);
  ed.setText("edtSmplEnd", v.end);
  ed.setText("edtSmplLength", v.length);
  ed.setText("edtSmplXfade", v.xfade);
  ed.setText("edtCutPostion", v.cut);
  ed.setText("edtCutFadePostion", v.fadeLength);
  ed.setText("txtFileSize", DisplayFileSize(v.bytes));
}

}  // namespace tevral::views
