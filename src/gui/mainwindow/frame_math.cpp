/*
 * Pure calculations for the main window: each function takes plain numbers or text and returns a
 * new value, with no shared state and no required order of calls. Out-of-range input is mended
 * instead of rejected: a zoom factor is clamped and halved, a negative time counts as zero, and
 * text without a number yields a gain of 0 with nothing to show. Gain and system version texts
 * pass through one trimming helper before they are read.
 */
#include "gui/mainwindow/frame_math.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace tevral::gui {

ScrollRange scrollRangeFor(int64_t n, int64_t factor) {
  ScrollRange r;
  if (n < 1) return r;  // a partial frame is no data: nothing could ever be in view
  int64_t f = factor < 1 ? 1 : factor > kMaxZoomFactor ? kMaxZoomFactor : factor;
  auto visibleFor = [n](int64_t k) { return int64_t(std::trunc(double(n) / double(k))); };
  int64_t v = visibleFor(f);
  // Example: 5 frames at factor 16 give 0 in view, then 0 at 8 and 1 at 4, so factor 4 and a
  // maximum of 5 - 1 = 4 result. Factor 1 shows all n frames, so the loop ends.
  while (v < 1 && f > 1) {
    f /= 2;
    v = visibleFor(f);
  }
  r.drawable = true;
  r.factor = f;
  r.visible = v;
  r.maximum = n - v;
  const int64_t m = r.maximum;
  if (m >= 400) {
    r.lineStep = m / 200;
    r.pageStep = m / 10;
  } else if (m >= 110) {
    r.lineStep = 1;
    r.pageStep = m / 10;
  } else {
    r.lineStep = 1;
    r.pageStep = 10;
  }
  return r;
}

std::string formatStopwatch(double ms) {
  if (!(ms >= 0)) ms = 0;  // a clock step backwards or NaN shows as no time
  const int64_t s = int64_t(std::trunc(ms)) / 1000;
  const double rest = ms - double(s) * 1000.0;
  return std::to_string(s) + "s, " + std::to_string(int64_t(std::llround(rest))) + "ms";
}

namespace {

std::string trimmed(std::string_view t) {
  size_t a = 0, b = t.size();
  while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
  return std::string(t.substr(a, b - a));
}

}  // namespace

// Example: "-0,54 dB" gives the value -0.54 and the text "-.5dB".
GainText parseGainText(std::string_view text) {
  std::string t = trimmed(text);
  for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : t) if (c == ',') c = '.';
  for (size_t p; (p = t.find("db")) != std::string::npos;) t.erase(p, 2);
  // Leading number: optional sign, digits, one decimal point.
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  double v = 0, scale = 0.1;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (!point) v = v * 10 + (c - '0');
      else {
        v += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  GainText g;
  if (!digits || !std::isfinite(v) || v == 0) return g;
  g.value = neg ? -v : v;
  // "-##.0": sign only when negative, no leading zero, one decimal.
  const double shownValue = std::round(std::fabs(g.value) * 10.0) / 10.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", shownValue);
  std::string num = buf;
  if (num.rfind("0.", 0) == 0) num.erase(0, 1);
  // A value such as -0.04 rounds to 0 and is shown without a sign as .0dB, while value keeps
  // -0.04.
  g.shown = (g.value < 0 && shownValue != 0 ? "-" : "") + num + "dB";
  return g;
}

Placement placeFileList(std::string_view osVersion, int64_t mainLeft, int64_t mainTop, int64_t mainWidth,
                        int64_t mainHeight, int64_t screenAvailableHeight) {
  const std::string v = trimmed(osVersion);
  int64_t extra = 3;
  if (v.size() >= 6) {
    const std::string head = v.substr(0, 6);
    for (const char* known : {"10.10.", "10.11.", "10.12.", "10.13.", "10.14.", "10.15."})
      if (head == known) extra = 0;
  }
  const int64_t room = screenAvailableHeight - kDockedListFreeBelow - mainTop - mainHeight;
  // With 900 available, top 50 and height 600, 200 remain and the list gets 200; with less than
  // 100 left it still gets 100.
  const int64_t height = room >= kDockedListHeight ? kDockedListHeight : room >= 100 ? room : 100;
  return {mainLeft, mainTop + mainHeight + 17 + extra, mainWidth, height};
}

}  // namespace tevral::gui
