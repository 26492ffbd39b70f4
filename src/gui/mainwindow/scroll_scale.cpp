/*
 * Converts 64-bit frame positions to int scroll units and back, using the divisor scrollScaleFor
 * picks.
 */
#include "gui/mainwindow/scroll_scale.h"

#include <limits>

namespace tevral::gui {

namespace {
constexpr int64_t kMaxUnits = std::numeric_limits<int>::max();
}

ScrollScale scrollScaleFor(int64_t maximum) {
  ScrollScale s;
  s.maximum = maximum < 0 ? 0 : maximum;
  // Rounded up so that the units fit an int: 5,000,000,000 frames give divisor 3 and 1,666,666,667
  // units.
  s.divisor = s.maximum <= kMaxUnits ? 1 : (s.maximum - 1) / kMaxUnits + 1;
  // (maximum + divisor - 1) / divisor without the overflow of the sum.
  const int64_t units = s.maximum / s.divisor + (s.maximum % s.divisor != 0 ? 1 : 0);
  s.units = int(units);
  return s;
}

int stepUnits(const ScrollScale& s, int64_t frames) {
  if (frames < 1) return 1;
  int64_t u = frames / s.divisor;
  if (u < 1) u = 1;
  if (u > kMaxUnits) u = kMaxUnits;
  return int(u);
}

int64_t unitsToFrame(const ScrollScale& s, int units) {
  if (units <= 0) return 0;
  // Multiplying the rounded-up last unit can overshoot: 1,666,666,667 times 3 is 5,000,000,001.
  if (units >= s.units) return s.maximum;
  return int64_t(units) * s.divisor;
}

int frameToUnits(const ScrollScale& s, int64_t frame) {
  if (frame <= 0) return 0;
  // Division rounds down and would leave an uneven maximum one unit short.
  if (frame >= s.maximum) return s.units;
  return int(frame / s.divisor);
}

}  // namespace tevral::gui
