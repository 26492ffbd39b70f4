#pragma once
// Text-to-number conversion of the editor's text fields. Every text yields a
// number without failing: the number at the start of the text (after blanks),
// 0 when the text does not start with one. Decimal only: sign, digits, an
// optional fraction and an optional exponent.

#include <cstdint>
#include <string>
#include <string_view>

namespace tevral {

// The leading decimal number of text; 0 when there is none. Values beyond the
// double range come back as the largest finite double of that sign.
double Val(std::string_view text);
// Val truncated toward zero and saturated to the 64-bit range.
int64_t ValInt(std::string_view text);
// Saturating truncation toward zero of any double (NaN gives 0).
int64_t TruncToInt64(double v);
// text without white space (blank, tab, CR, LF, VT, FF) at both ends.
std::string Trim(std::string_view text);

}  // namespace tevral
