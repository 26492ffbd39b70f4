/*
 * Handles lists of keys in which the position of a blank-separated field ties the key to a file,
 * so the edits here take care to keep fields from shifting. Conversions between note numbers and
 * note names run through eachField, which replaces the fields one by one and leaves in place those
 * it cannot convert. Text is UTF-8 in memory and Windows-1252 on disk: LoadKeyList decodes after a
 * bounded read, and SaveKeyList encodes before it replaces the file. Both directions share the
 * kHigh table, and no state is kept between calls.
 */
#include "core/batch/samplecd.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "core/document/val.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/riff/safe_file.h"

namespace samplecd {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the five bytes the code page leaves out.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Three bytes are the longest form needed, since callers pass only single byte values and kHigh
// entries, all below 0x10000. The euro sign 0x20AC becomes E2 82 AC.
void putUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The next code point of UTF-8 text at i, or nullopt for a malformed one;
// i moves past what was read either way.
std::optional<char32_t> nextUtf8(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  // The lead byte gives the number of continuation bytes. Stray continuation bytes, and 0xC0 and
  // 0xC1, which could only start overlong ASCII, give -1.
  int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
  if (extra < 0) return std::nullopt;
  // The mask keeps the payload bits of the lead byte: 0x1F for one continuation byte, 0x0F for
  // two, 0x07 for three.
  char32_t c = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so the caller's slice from the old to the
    // new i holds only the malformed part.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

std::optional<unsigned char> cp1252Byte(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int k = 0; k < 32; ++k) {
    // The five unassigned bytes stand for the code point of the same value, as in fromCp1252, so
    // they survive loading and saving.
    if (kHigh[k] == 0 && c == char32_t(0x80 + k)) return static_cast<unsigned char>(0x80 + k);
    if (kHigh[k] != 0 && kHigh[k] == c) return static_cast<unsigned char>(0x80 + k);
  }
  return std::nullopt;
}

// Rewrites every field of the trimmed text with one blank in front of each,
// then trims the result: empty fields between others keep their blanks.
template <class Replace>
std::string eachField(std::string_view text, Replace replace) {
  const std::string t = trimmed(text);
  std::string out;
  for (std::string_view f : fields(t)) {
    out += ' ';
    out += replace(f);
  }
  return trimmed(out);
}

// A number as the list writes it: whole numbers as plain digits.
std::string numberText(double v) {
  // Below 9.0e15 a double holds every whole number exactly, and the bound keeps infinity and huge
  // values away from the cast. 60.0 gives "60", 60.5 gives "60.5".
  if (std::trunc(v) == v && std::fabs(v) < 9.0e15) return std::to_string(static_cast<int64_t>(v));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::string trimmed(std::string_view text) { return tevral::Trim(text); }

// Splits at every single blank, so "60", two blanks and "62" give three fields, the middle one
// empty. The views point into text, which must outlive them.
std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
}

// max only switches the count on; it does not cap it, so three fields with a max of 2 still return
// 3.
int64_t check(std::string_view text, int64_t max) {
  if (max <= 0) return 0;
  return static_cast<int64_t>(fields(trimmed(text)).size());
}

std::string counterText(int64_t keys, int64_t files) {
  return "(" + std::to_string(keys) + " / " + std::to_string(files) + ")";
}

bool swallowsKey(std::string_view key) { return key == "\r" || key == "\n"; }

std::string convertNrToName(std::string_view text) {
  return eachField(text, [](std::string_view f) -> std::string {
    const double v = tevral::Val(f);
    // Written as a negated test so that NaN, like zero and negative values, also leaves the field
    // as it is.
    if (!(v > 0)) return std::string(f);
    const std::string name = RootkeyNameConv::NoteNr2NoteName(tevral::TruncToInt64(v));
    // No name for the number: the field stays, rather than vanishing and
    // moving every later key onto the previous file.
    return name.empty() ? std::string(f) : upper(name);
  });
}

std::string convertNameToNr(std::string_view text) {
  return eachField(text, [](std::string_view f) -> std::string {
    const int64_t m = RootkeyNameConv::NoteName2NoteNr(f);
    // A result of 1 or less counts as no note, and the field stays as typed to hold its position.
    if (m <= 1) return std::string(f);
    std::string digits = std::to_string(m);
    return digits.size() < 2 ? "0" + digits : digits;
  });
}

// An empty cell still yields an entry, kNoKey, so the keys after it keep their places. When all
// cells are empty the result is an empty text instead of a row of placeholders.
std::string keysFromCells(const std::vector<std::string>& keyCells) {
  std::string out;
  bool anyKey = false;
  for (const std::string& cell : keyCells) {
    if (!out.empty()) out += ' ';
    if (cell.empty()) {
      out += kNoKey;
    } else {
      out += numberText(tevral::Val(cell));
      anyKey = true;
    }
  }
  return anyKey ? out : std::string();
}

// Joins the two texts with exactly one blank, because a second one would read as an empty field:
// "60 " and " 62" give "60 62". If one side is blank, the other is returned with its own outer
// whitespace.
std::string appendDropped(std::string_view keyText, std::string_view dropped) {
  size_t end = keyText.size();
  while (end > 0 && isSpace(keyText[end - 1])) --end;
  size_t begin = 0;
  while (begin < dropped.size() && isSpace(dropped[begin])) ++begin;
  const std::string_view head = keyText.substr(0, end), tail = dropped.substr(begin);
  if (head.empty()) return std::string(dropped);
  if (tail.empty()) return std::string(keyText);
  return std::string(head) + " " + std::string(tail);
}

std::string fromCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) putUtf8(out, kHigh[b - 0x80]);
    else putUtf8(out, b);
  }
  return out;
}

std::optional<std::string> toCp1252(std::string_view utf8, std::string* unencodable) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t at = i;
    const auto c = nextUtf8(utf8, i);
    const auto b = c ? cp1252Byte(*c) : std::nullopt;
    if (!b) {
      // Reports the bytes of the first character that failed; the output built so far is
      // discarded.
      if (unencodable) *unencodable = std::string(utf8.substr(at, i - at));
      return std::nullopt;
    }
    out += static_cast<char>(*b);
  }
  return out;
}

std::optional<std::string> LoadKeyList(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string why;
  const int fd = riff::OpenRegularForReading(path, &why);
  if (fd < 0) return fail(why);
  std::string bytes;
  char buf[65536];
  bool readError = false;
  // The size is tested before each read, so an oversized file is abandoned at most one buffer past
  // the limit.
  while (bytes.size() <= kMaxKeyListBytes) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError = true;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // Bytes read before the error are dropped, so a partial list is never returned as a whole one.
  if (readError) return fail("The file could not be read.");
  if (bytes.size() > kMaxKeyListBytes) return fail("The file is too large for a list of keys.");
  return fromCp1252(bytes);
}

bool SaveKeyList(const std::string& path, std::string_view text, std::string* error) {
  std::string bad;
  const auto bytes = toCp1252(text, &bad);
  // Encoding comes first, so a character outside the code page fails the call before the existing
  // file is touched.
  if (!bytes) {
    if (error) *error = "The character \"" + bad + "\" cannot be written to a Windows text file.";
    return false;
  }
  return riff::SafeReplace(
      path, [&](riff::SafeWriter& w) { return w.write(bytes->data(), bytes->size()); }, error, true);
}

}  // namespace samplecd
