/*
 * Reads numbers from free text without ever failing. Val scans the longest decimal prefix by hand,
 * lets from_chars convert just that range and applies the sign last; ValInt passes the result
 * through TruncToInt64. For example, " -12.5e1x" gives -125.
 */
#include "core/document/val.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tevral {
namespace {
bool isSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}
bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
}  // namespace

double Val(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && isSpace(t[i])) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  const size_t numBegin = i;
  size_t digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  // Digits on either side of the point count, so ".5" is a number, while "-" or "." alone gives 0.
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    // An exponent belongs to the number only if a digit follows: "5e+" gives 5, with end still
    // before the e.
    if (j < t.size() && isDigit(t[j])) {
      while (j < t.size() && isDigit(t[j])) ++j;
      end = j;
    }
  }
  // from_chars takes no '+' and ignores the locale.
  double v = 0.0;
  const char* first = t.data() + numBegin;
  const char* last = t.data() + end;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: tell them apart by the exponent's sign and size.
    bool tiny = false;
    for (const char* p = first; p < last; ++p)
      if (*p == 'e' || *p == 'E') tiny = p + 1 < last && p[1] == '-';
    v = tiny ? 0.0 : std::numeric_limits<double>::max();
  } else if (r.ec != std::errc{}) {
    v = 0.0;
  }
  if (!std::isfinite(v)) v = std::numeric_limits<double>::max();
  return neg ? -v : v;
}

int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  // As a double this constant rounds up to 2^63, one past the largest int64_t, so the comparison
  // must include equality; casting such a value would be undefined.
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

int64_t ValInt(std::string_view text) { return TruncToInt64(Val(text)); }

std::string Trim(std::string_view t) {
  size_t b = 0, e = t.size();
  while (b < e && isSpace(t[b])) ++b;
  while (e > b && isSpace(t[e - 1])) --e;
  return std::string(t.substr(b, e - b));
}

}  // namespace tevral
