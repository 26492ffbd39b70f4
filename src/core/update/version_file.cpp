/*
 * Checks whether the publisher offers a newer version and leaves the outcome in a CheckState.
 * GetVersionInformation fetches the body, has simpleEncryptText decode it, splits the text at the
 * $APP$: markers, reads fields with strHoleWertAusString and compares versions as numbers from
 * GetIntegerAppVersion. The text helpers work on code points and return to UTF-8 at the end,
 * because the shift and the searches count characters. The scrambler's counters live inside one
 * call, so nothing carries over from one text to the next.
 */
#include "core/update/version_file.h"

#include <array>

#include "core/app/settings.h"
#include <limits>

namespace wndwUpdateMe {
namespace {

using Text = std::u32string;

// ---- code points ----

bool decodeUtf8(std::string_view s, Text& out) {
  // The bytes C3 A9 show the path: the lead gives 3, the next byte 0x29, and (3 << 6) | 0x29 is
  // U+00E9. On failure out holds only what was read so far, which is why toText clears it.
  out.clear();
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    size_t n = 0;
    if (b < 0x80) { cp = b; n = 1; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; n = 4; }
    else return false;
    if (i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not text.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // The sequence length picks the minimum: C0 80 decodes to 0 with n = 2, below 0x80, and is
    // refused.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += n;
  }
  return true;
}

std::string encodeUtf8(const Text& t) {
  std::string out;
  out.reserve(t.size());
  for (char32_t c : t) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

Text toText(std::string_view s) {
  Text t;
  if (!decodeUtf8(s, t)) {
    // Callers check validity first; a stray byte still stays one character.
    t.clear();
    for (unsigned char c : s) t.push_back(c < 0x80 ? char32_t(c) : char32_t(0xFFFD));
  }
  return t;
}

char32_t fold(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Position of the first match of needle at or after from, ignoring the case
// of A-Z; npos when there is none.
size_t findNoCase(const Text& hay, const Text& needle, size_t from = 0) {
  if (needle.empty()) return from <= hay.size() ? from : Text::npos;
  if (hay.size() < needle.size()) return Text::npos;
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && fold(hay[i + k]) == fold(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return Text::npos;
}

bool equalNoCase(const Text& a, const Text& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

Text replaceAllNoCase(const Text& s, const Text& what, const Text& with) {
  // An empty search text matches at every position without moving i forward, so the loop below
  // would never end.
  if (what.empty()) return s;
  Text out;
  out.reserve(s.size());
  size_t i = 0;
  for (;;) {
    const size_t hit = findNoCase(s, what, i);
    if (hit == Text::npos) break;
    out.append(s, i, hit - i);
    out += with;
    i = hit + what.size();
  }
  out.append(s, i, Text::npos);
  return out;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0; }

Text trim(const Text& s) {
  size_t a = 0, b = s.size();
  while (a < b && isSpace(s[a])) ++a;
  while (b > a && isSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Trims characters, not bytes: the no-break space is C2 A0 in UTF-8, and a cut by bytes would also
// take the last byte of U+00E0, which is C3 A0.
std::string trim(std::string_view s) { return encodeUtf8(trim(toText(s))); }

// ---- the scrambler's values ----
// Obfuscation only: whoever publishes a version file encodes it with the same
// values. Authenticity of the file comes from HTTPS.

struct Phrase {
  std::u32string_view phrase;
  std::u32string_view token;
};
// Encoding replaces in this order, so a longer address must stand before a shorter one it begins
// with, or it would never match. Matching ignores letter case, so a phrase comes back in the
// spelling of this table.
constexpr std::array<Phrase, 6> kPhrases{{
    {U"https://www.tevralwav.example/resources/", U"~{r}"},
    {U"https://www.tevralwav.example/", U"~{s}"},
    {U"https://www.", U"~{h}"},
    {U"Tevral WAV", U"~{tw}"},
    {U"Quenby", U"~{q}"},
    {U"Marlith", U"~{m}"},
}};

constexpr int64_t kOffset = 20;
constexpr int64_t kBeat = 3;
constexpr int64_t kPeriodA = 7, kPeriodB = 5, kPeriodC = 3, kPeriodD = 11, kPeriodE = 13;
constexpr int64_t kStartA = 2, kStartB = 1, kStartC = 0, kStartD = 1, kStartE = 4;
// 255 - 20 - 6 - 3 = 226, the highest character that still fits one byte after the largest shift.
constexpr char32_t kLimit = 226;
// Every shift keeps an accepted character inside one byte and above zero.
static_assert(kLimit + kOffset + (kPeriodA - 1) + kBeat <= 255);
static_assert(kOffset - (kPeriodB - 1) - (kPeriodC - 1) - kBeat > 0);

constexpr std::string_view kRefusal =
    "Sorry, this text encoder / decoder is only suitable for simple text files. It is not suitable for binary files!";

// Counter that wraps to 0 on reaching mark, so mark itself is never handed out: from 2 with mark 7
// it gives 2, 3, 4, 5, 6, 0, 1. Call next before each advance, because the test is for equality
// and a value stepped past mark would not wrap.
struct Cycle {
  int64_t value, mark, step;
  int64_t next() {
    if (value == mark) value = 0;
    return value;
  }
  void advance() { value += step; }
};

// Counts 1 to period and is on at the last count. Starting at 1 with period 11, d is on at
// characters 11, 22 and 33; starting at 4 with period 13, e is on at 10, 23 and 36.
struct Beat {
  int64_t value, period;
  bool on() const { return value == period; }
  void advance() { value = value == period ? 1 : value + 1; }
};

// One character step in the given sense; false when a character is refused.
bool shiftCharacters(const Text& in, bool encode, Text& out) {
  // Decoding runs a and b downwards, so the same + av - bv undoes them; c counts up both ways and
  // has its sign turned in the formula. The first character is encoded with 20 + 2 - 1 - 0 = 21,
  // which takes A (65) to V (86); decoding gives 86 - 20 - 2 + 1 + 0 = 65.
  const int64_t sign = encode ? 1 : -1;
  Cycle a{sign * kStartA, sign * kPeriodA, sign};
  Cycle b{sign * kStartB, sign * kPeriodB, sign};
  Cycle c{kStartC, kPeriodC, 1};
  Beat d{kStartD, kPeriodD}, e{kStartE, kPeriodE};
  out.clear();
  out.reserve(in.size());
  for (char32_t ch : in) {
    if (ch > kLimit) return false;
    const int64_t av = a.next(), bv = b.next(), cv = c.next();
    int64_t code = int64_t(ch);
    if (encode) code += kOffset + av - bv - cv + (d.on() ? kBeat : 0) - (e.on() ? kBeat : 0);
    else code += -kOffset + av - bv + cv - (d.on() ? kBeat : 0) + (e.on() ? kBeat : 0);
    // Decoding text that no encoder wrote can fall below zero: keep it a
    // character, it reads as nothing the reader looks for.
    out.push_back(char32_t(code < 0 ? 0 : code));
    a.advance();
    b.advance();
    c.advance();
    d.advance();
    e.advance();
  }
  return true;
}

// ---- integer version ----

bool toInt64(const std::string& digits, int64_t& out) {
  int64_t v = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    const int d = ch - '0';
    // Tests before multiplying, since signed overflow is undefined: with v = 922337203685477580 a
    // 7 still fits and an 8 is refused.
    if (v > (std::numeric_limits<int64_t>::max() - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

}  // namespace

std::string VersionFileAddress() {
  const std::string a = trim(tevral::App().LoadKeyUserDefaults("versionfileurl"));
  return a.empty() ? std::string(kDefaultVersionFileAddress) : a;
}

bool IsValidUtf8(std::string_view text) {
  Text t;
  return decodeUtf8(text, t);
}

std::string simpleEncryptText(std::string_view text, bool encode,
                              const std::function<void(const std::string&)>& refused) {
  if (text.empty()) return {};
  Text t = toText(text);
  if (encode)
    for (const auto& p : kPhrases) t = replaceAllNoCase(t, Text(p.phrase), Text(p.token));
  Text shifted;
  // Phrases are replaced before the shift when encoding and restored after it when decoding,
  // because the tokens are shifted along with the rest of the text.
  if (!shiftCharacters(t, encode, shifted)) {
    if (refused) refused(std::string(kRefusal));
    return {};
  }
  if (!encode)
    for (const auto& p : kPhrases) shifted = replaceAllNoCase(shifted, Text(p.token), Text(p.phrase));
  return encodeUtf8(shifted);
}

std::string strHoleWertAusString(std::string_view key, std::string_view record) {
  const Text r = toText(record);
  if (r.find(U'$') == Text::npos) return {};
  const Text k = toText(key);
  const size_t at = findNoCase(r, k);
  if (at == Text::npos) return {};
  // In "$VERMAC$ 1.9.0$" the key ends at 8, the character there is skipped whatever it is, and the
  // value runs from 9 up to the $ at 14. A $ directly at 8 means no value; returning then also
  // keeps the length below from wrapping.
  const size_t a = at + k.size();
  const size_t dollar = r.find(U'$', a);
  if (dollar == Text::npos || dollar == a) return {};
  Text raw = r.substr(a + 1, dollar - (a + 1));
  // Real line breaks go first and #+# becomes a line end afterwards; the other way round the new
  // line ends would be removed too.
  Text noBreaks;
  for (char32_t c : raw)
    if (c != 13 && c != 10) noBreaks.push_back(c);
  const Text withLines = replaceAllNoCase(noBreaks, U"#+#", toText(kLineEnd));
  return encodeUtf8(trim(withLines));
}

int64_t GetIntegerAppVersion(std::string_view version) {
  if (version.empty()) return 0;
  // Blanks and commas separate parts like dots, while letters, #, ! and line breaks are dropped:
  // "1,8 b59" becomes "1.8.59". An empty part counts as 0.
  std::string cleaned;
  for (char ch : version) {
    if (ch == ' ' || ch == ',') cleaned.push_back('.');
    else if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '#' || ch == '!' || ch == 13 || ch == 10) continue;
    else cleaned.push_back(ch);
  }
  int64_t v = 0;
  if (cleaned.find('.') == std::string::npos) return toInt64(cleaned, v) ? v : 0;
  std::string joined;
  size_t start = 0;
  for (;;) {
    const size_t dot = cleaned.find('.', start);
    const std::string part = cleaned.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    int64_t p = 0;
    if (!toInt64(part, p)) return 0;
    std::string digits = std::to_string(p);
    // Padding to three digits makes the number sort like the version, as long as both versions
    // have equally many parts, each below 1000: 1.8.59 gives 001008059 and 1.9.0 gives 001009000.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    joined += digits;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return toInt64(joined, v) ? v : 0;
}

bool GetVersionInformation(CheckState& s, const Fetcher& fetch,
                           const std::function<void(const std::string&)>& refused) {
  // Results of an earlier check go first, so an early return cannot leave them behind. The name,
  // address and own version are the caller's input and stay.
  s.boolWarDasEineGueltigeDatei = false;
  s.strInternalNewAppVersion.clear();
  s.strInternalNewReleaseNotes.clear();
  s.strinternalNewDownloadURL.clear();
  s.strInternalCompleteFile.clear();
  s.strInternalNewWebsiteForProgram.clear();
  s.lastStatus = 0;
  s.lastError.clear();

  // Nothing is requested without usable input. The own number must be at least 1, since unreadable
  // versions count as 0, and an empty name would match any record below.
  if (trim(s.strInternalAppName).empty() || trim(s.strInternalAppVersion).empty() ||
      trim(s.strInternalDownloadURL).empty() || s.strInternalDownloadURL.find('/') == std::string::npos ||
      s.intinternalAppVersion < 1)
    return false;

  if (!fetch) {
    s.lastError = "No connection is available.";
    return false;
  }
  FetchResult r = fetch(s.strInternalDownloadURL, 30);
  s.lastStatus = r.status;
  if (!r.ok) {
    s.lastError = r.error.empty() ? "The server could not be reached." : r.error;
    return false;
  }
  // Tested on the raw body, because toText would turn bad bytes into U+FFFD, which lies above
  // kLimit and would bring the scrambler's refusal instead of this reason.
  if (!IsValidUtf8(r.body)) {
    s.lastError = "The version information is not a text file.";
    return false;
  }
  s.strInternalCompleteFile = simpleEncryptText(r.body, false, refused);

  const Text decoded = toText(s.strInternalCompleteFile);
  const Text marker = U"$APP$:";
  const Text name = toText(s.strInternalAppName);
  if (findNoCase(decoded, marker) != Text::npos) {
    size_t start = 0;
    for (;;) {
      const size_t hit = findNoCase(decoded, marker, start);
      const Text piece = decoded.substr(start, hit == Text::npos ? Text::npos : hit - start);
      if (!piece.empty() && findNoCase(piece, name) == 0) {
        const std::string record = encodeUtf8(piece);
        s.boolWarDasEineGueltigeDatei = true;
        const std::string v = strHoleWertAusString("$VERMAC$", record);
        const int64_t n = GetIntegerAppVersion(v);
        if (s.intinternalAppVersion < n) {
          const std::string w = strHoleWertAusString("$URLINFO$", record);
          std::string t = trim(strHoleWertAusString("$INFOMAC$", record));
          const std::string d = strHoleWertAusString("$URLMAC$", record);
          if (t.empty()) t = "Various minor fixes and improvements";
          s.strInternalNewReleaseNotes += s.strInternalAppName + " " + v + std::string(kLineEnd) +
                                          std::string(62, '-') + std::string(kLineEnd) + t +
                                          std::string(kLineEnd) + std::string(kLineEnd);
          // The highest version wins whatever the order of the records, while the notes gather
          // from each newer one. With 1.8.59 running, records 1.8.60 and 1.9.0 both add notes, but
          // version and download address end up from 1.9.0. The first newer record passes because
          // an empty version counts as 0.
          if (GetIntegerAppVersion(s.strInternalNewAppVersion) < n) {
            s.strInternalNewAppVersion = v;
            s.strinternalNewDownloadURL = d;
            s.strInternalNewWebsiteForProgram = w;
          }
        } else if (s.strInternalNewWebsiteForProgram.empty()) {
          s.strInternalNewWebsiteForProgram = strHoleWertAusString("$URLINFO$", record);
        }
      }
      if (hit == Text::npos) break;
      start = hit + marker.size();
    }
  }

  const Text newVer = trim(toText(s.strInternalNewAppVersion));
  if (!newVer.empty() && !equalNoCase(newVer, trim(toText(s.strInternalAppVersion)))) return true;
  // Without a newer version these fields are emptied again, but a website read from one of this
  // program's records stays for the caller.
  s.strInternalNewAppVersion.clear();
  s.strInternalNewReleaseNotes.clear();
  s.strinternalNewDownloadURL.clear();
  s.strInternalCompleteFile.clear();
  if (!s.boolWarDasEineGueltigeDatei) s.strInternalNewWebsiteForProgram.clear();
  return false;
}

}  // namespace wndwUpdateMe
