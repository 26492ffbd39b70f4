/*
 * Works out new root keys and new names from file names and an Options value, without touching the
 * disk or keeping state between calls. fnc_rename calls fnc_rerootkey when the key is to be part
 * of the name, and that function picks one source by mode: the old key, a section of the name, a
 * counter, a session file name or a list. Text is cut by character through charStarts and
 * charSlice, while searching and comparing work on bytes folded by FoldCase.
 */
#include "core/batch/batch_rules.h"

#include <algorithm>
#include <cmath>

#include "core/document/val.h"
#include "core/notenames/rootkey_name_conv.h"

namespace batch {

namespace {

// Byte offsets of the characters of a UTF-8 text, with the text's length
// appended, so character i spans [at[i], at[i + 1]). A stray byte that is no
// lead byte counts as a character of its own.
std::vector<size_t> charStarts(std::string_view s) {
  std::vector<size_t> at;
  at.reserve(s.size() + 1);
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The empty test makes the first byte a start even when it is a continuation byte, so
    // character 0 begins at offset 0.
    if ((c & 0xC0) != 0x80 || at.empty()) at.push_back(i);
  }
  at.push_back(s.size());
  return at;
}

// Characters [from, from + count) of s, both clamped to the text.
std::string charSlice(std::string_view s, int64_t from, int64_t count) {
  const auto at = charStarts(s);
  const int64_t n = int64_t(at.size()) - 1;
  if (count <= 0 || from >= n) return {};
  int64_t end = from > n - count ? n : from + count;  // from + count without overflow
  // Clamped only after end is set, so a negative from shortens the slice: from -2 with count 5
  // ends at 3 and keeps characters 0 to 2.
  if (from < 0) from = 0;
  if (end <= from) return {};
  return std::string(s.substr(at[size_t(from)], at[size_t(end)] - at[size_t(from)]));
}

// Every occurrence of what (letter case ignored, left to right, not
// overlapping) replaced by with; with is not searched again.
std::string replaceAllFolded(std::string_view text, std::string_view what, std::string_view with) {
  // An empty search text would match at every position without moving pos, and the loop would not
  // end.
  if (what.empty()) return std::string(text);
  // Folding keeps the byte length, so an offset found in ft is valid in text, and the parts
  // between hits keep their own letter case.
  const std::string ft = FoldCase(text);
  const std::string fw = FoldCase(what);
  std::string out;
  size_t pos = 0;
  for (;;) {
    const size_t hit = ft.find(fw, pos);
    if (hit == std::string::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(with);
    pos = hit + fw.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// A number of a session file name: the leading number rounded; anything
// that is not a whole number of at least 1 within 64 bits reads as 0.
int64_t sessionNumber(std::string_view text) {
  const double v = std::round(tevral::Val(text));
  // The negated comparison also sends NaN to 0, and the upper limit lies just below 2^63, so the
  // cast stays in range.
  if (!(v >= 1.0) || v >= 9.2e18) return 0;
  return int64_t(v);
}

// The key start + step * (seq - 1); -1 when it leaves the 64-bit range.
int64_t sessionKey(int64_t start, int64_t step, int64_t seq) {
  // Callers pass seq of at least 1. Start 36, step 3 and seq 4 give 36 + 3 * 3 = 45.
  int64_t prod = 0, sum = 0;
  if (__builtin_mul_overflow(step, seq - 1, &prod) || __builtin_add_overflow(start, prod, &sum)) return -1;
  return sum;
}

// A file name without its ".wav", whole in base and split at "_" in f.
struct SessionFields {
  std::string base;
  std::vector<std::string> f;
};

// Empty parts are kept, so "a__b.wav" gives "a", "" and "b". f has at least one entry, even for an
// empty name.
SessionFields sessionFields(std::string_view name) {
  SessionFields s;
  std::string_view base = name;
  if (base.size() >= 4 && FoldCase(base.substr(base.size() - 4)) == ".wav") base.remove_suffix(4);
  s.base = std::string(base);
  size_t from = 0;
  for (;;) {
    const size_t us = base.find('_', from);
    if (us == std::string_view::npos) {
      s.f.emplace_back(base.substr(from));
      break;
    }
    s.f.emplace_back(base.substr(from, us - from));
    from = us + 1;
  }
  return s;
}

// count must not exceed f.size(), since it is not checked here; callers test the number of fields
// first.
std::string joinFirst(const std::vector<std::string>& f, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += '_';
    out += f[i];
  }
  return out;
}

// Field number (index + 1) of a list split at single blanks; "" past its end.
std::string listField(std::string_view list, int64_t index) {
  // Two blanks in a row enclose an empty field that takes up an index of its own. In "C3 E3 G3"
  // index 1 gives "E3".
  if (index < 0) return {};
  int64_t field = 0;
  size_t from = 0;
  for (;;) {
    const size_t sp = list.find(' ', from);
    if (field == index) return std::string(list.substr(from, sp == std::string_view::npos ? sp : sp - from));
    if (sp == std::string_view::npos) return {};
    from = sp + 1;
    ++field;
  }
}

}  // namespace

// The list of starts ends with the text's length, which is no character, hence the 1 taken off.
int64_t CharCount(std::string_view s) { return int64_t(charStarts(s).size()) - 1; }

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

int64_t NumberOf(std::string_view text) { return tevral::ValInt(text); }

std::string KeyText(int64_t key) {
  if (key < 0) return {};
  return std::to_string(key) + " (" + upper(RootkeyNameConv::NoteNr2NoteName(key)) + ")";
}

bool fnc_CheckIfRootKeyGueltig(int64_t key) { return key >= 0 && key <= 127; }

// Tries three readings of the cleaned section and returns the first that fits: a number at its
// front, a number after its first character, then a note name. For "Piano_060_L.wav", start 7 and
// length 3 cut out "060", which gives 60.
int64_t fnc_AusNrTextPositionRauskriegen(std::string_view name, int64_t start, int64_t length) {
  // Positions before the first one hold nothing: the section keeps the
  // characters of positions 1.. that it covers.
  int64_t from = start >= 1 ? start - 1 : 0;
  int64_t count = length;
  if (start < 1) {
    // Saturates: a start near the lowest 64-bit value misses more positions
    // than any length can cover.
    int64_t missing = 0;
    if (__builtin_sub_overflow(int64_t{1}, start, &missing)) missing = INT64_MAX;
    // Start -1 with length 5 covers positions -1 to 3; two of them are missing, so 3 characters
    // remain. A length that does not reach position 1 leaves an empty section.
    count = count > missing ? count - missing : 0;
    from = 0;
  }
  std::string sec = charSlice(name, from, count);
  for (std::string_view tag : {" ", "_", ".", "-L", "-S", "-s", "-R", "-l", "-r"})
    sec = replaceAllFolded(sec, tag, "");
  sec = FoldCase(tevral::Trim(sec));

  const double whole = std::round(tevral::Val(sec));
  if (whole >= 1 && whole <= 127) return int64_t(whole);
  const std::string rest = charSlice(sec, 1, CharCount(sec));
  const double behind = std::round(tevral::Val(rest));
  // The lower limit is 10 here because a single digit behind a letter is more likely an octave:
  // "c4" must reach the note name reading and not become key 4.
  if (behind >= 10 && behind <= 127) return int64_t(behind);
  const int64_t note = RootkeyNameConv::UnscharfNoteName2NoteNr(sec);
  if (note >= 1 && note <= 127) return note;
  return -1;
}

// Reads start, step and sequence number from the end of the name. Pattern 1 holds them in the last
// three fields, as in "Pad_36_3_4.wav"; pattern 2 puts a dot before the sequence number, as in
// "Pad_36_3.4.wav". Both examples give 45. Pattern 1 is tried first, and a zero or unreadable
// number in it leads on to pattern 2.
int64_t fnc_intRKImportSessionFilesFromName(std::string_view name, int64_t* pattern) {
  const SessionFields s = sessionFields(name);
  const size_t n = s.f.size();
  if (n >= 4) {
    const int64_t seq = sessionNumber(s.f[n - 1]);
    const int64_t step = sessionNumber(s.f[n - 2]);
    const int64_t start = sessionNumber(s.f[n - 3]);
    if (seq >= 1 && step >= 1 && start >= 1) {
      if (pattern) *pattern = 1;
      return sessionKey(start, step, seq);
    }
  }
  const size_t dot = s.base.rfind('.');
  if (n < 3 || dot == std::string::npos) return -1;
  const int64_t seq = sessionNumber(std::string_view(s.base).substr(dot + 1));
  const std::string& last = s.f[n - 1];
  const int64_t step = sessionNumber(std::string_view(last).substr(0, last.find('.')));
  const int64_t start = sessionNumber(s.f[n - 2]);
  if (seq >= 1 && step >= 1 && start >= 1) {
    if (pattern) *pattern = 2;
    return sessionKey(start, step, seq);
  }
  return -1;
}

// Drops the fields that carry the numbers, three for pattern 1 and two for pattern 2, so both
// "Pad_36_3_4.wav" and "Pad_36_3.4.wav" become "Pad", without extension. A pattern that does not
// fit the field count gives an empty text.
std::string fnc_strRKNeuerKompletterDateiname(std::string_view name, int64_t pattern) {
  const SessionFields s = sessionFields(name);
  const size_t n = s.f.size();
  if (pattern == 1 && n >= 4) return joinFirst(s.f, n - 3);
  if (pattern == 2 && n >= 3) return joinFirst(s.f, n - 2);
  return {};
}

int64_t fnc_rerootkey(const Options& o, std::string_view name, int64_t oldKey, int64_t index,
                      int64_t* sessionPattern) {
  int64_t key = -1;
  switch (o.caseWieSollUmgerechnetWerden) {
    case 0:
      key = oldKey;
      break;
    case 1:
      key = fnc_AusNrTextPositionRauskriegen(name, o.intNameselStart, o.intNameselLength);
      break;
    case 2:
      // The three characters before a four-character extension: "Kick060.wav" has 11 characters,
      // so the section starts at position 5 and holds "060".
      key = fnc_AusNrTextPositionRauskriegen(name, CharCount(name) - 6, 3);
      break;
    case 3: {
      int64_t prod = 0;
      // Start 36 with step 2 gives the file at index 3 the key 3 * 2 + 36 = 42. An overflow counts
      // as no key.
      if (__builtin_mul_overflow(index, o.intRKAutonumberIncrementSteps, &prod) ||
          __builtin_add_overflow(prod, o.intRKAutonumberStart, &key))
        key = -1;
      break;
    }
    case 4: {
      int64_t scratch = 0;
      key = fnc_intRKImportSessionFilesFromName(name, sessionPattern ? sessionPattern : &scratch);
      break;
    }
    case 5: {
      const std::string field = listField(o.strSampleCDString, index);
      if (field.empty()) return -1;
      // A number above 0 is taken as the key; any other field, "0" included, is read as a note
      // name.
      const int64_t v = tevral::ValInt(field);
      if (v > 0) return v;
      return RootkeyNameConv::NoteName2NoteNr(field);
    }
    default:
      return -1;
  }
  return fnc_CheckIfRootKeyGueltig(key) ? key : -1;
}

// The steps build on each other: crop, insert in front, replace, then append the key. "Pad_C3.wav"
// cropped by 3 on the right is "Pad", with "My" inserted "MyPad", with "pad" replaced by "Bell"
// "MyBell", and with "_" and key 60 "MyBell_60.wav". Inserted text can thus be replaced, but the
// appended key cannot.
std::string fnc_rename(const Options& o, std::string_view name, int64_t oldKey, int64_t index,
                       int64_t* sessionPattern) {
  const int64_t len = CharCount(name);
  const int64_t baseLen = len > 4 ? len - 4 : 0;
  // The last four characters count as the extension whatever they are, and no later step changes
  // them. A name of four characters or fewer has an empty base.
  const std::string ext = charSlice(name, baseLen, 4);
  std::string base = charSlice(name, 0, baseLen);

  if (o.intCropNCharsLeft > 0) {
    const int64_t n = CharCount(base);
    base = o.intCropNCharsLeft >= n ? std::string() : charSlice(base, o.intCropNCharsLeft, n);
  }
  if (o.intCropNCharsRight > 0) {
    const int64_t n = CharCount(base);
    base = o.intCropNCharsRight >= n ? std::string() : charSlice(base, 0, n - o.intCropNCharsRight);
  }
  if (!o.strInsertBeforeFileName.empty()) base = o.strInsertBeforeFileName + base;
  if (!o.replaceThis.empty()) base = replaceAllFolded(base, o.replaceThis, o.replaceThat);

  if (o.caseAddRootKeyToFileName == 1 || o.caseAddRootKeyToFileName == 2) {
    // The key comes from the listed name, not from the base edited above, so cropping does not
    // shift the positions it is read from.
    const int64_t k = fnc_rerootkey(o, name, oldKey, index, sessionPattern);
    if (k >= 0) {
      base += o.strSeparator;
      base += o.caseAddRootKeyToFileName == 1 ? std::to_string(k) : upper(RootkeyNameConv::NoteNr2NoteName(k));
    }
  }
  return base + ext;
}

bool fnc_GehoertDieseDateiDazu(std::string_view mask, std::string_view name) {
  if (mask.empty()) return true;
  return FoldCase(name).find(FoldCase(mask)) != std::string::npos;
}

// A name shorter than prefix fails, because its cut-off start cannot equal the longer text. An
// empty list passes.
bool fnc_TesteObAlleDateienSoSind(const std::vector<std::string>& names, std::string_view prefix) {
  if (prefix.empty()) return true;
  const std::string fp = FoldCase(prefix);
  for (const std::string& n : names)
    if (FoldCase(std::string_view(n).substr(0, std::min(n.size(), prefix.size()))) != fp) return false;
  return true;
}

bool IsChangedRow(std::string_view oldName, std::string_view newName) { return !EqualFolded(oldName, newName); }

bool fnc_CheckObRenamingGewuenscht(const std::vector<std::string>& oldRows,
                                   const std::vector<std::string>& newRows) {
  // Only rows present in both lists are compared; surplus rows of the longer list are ignored.
  const size_t n = std::min(oldRows.size(), newRows.size());
  for (size_t i = 0; i < n; ++i)
    if (IsChangedRow(oldRows[i], newRows[i])) return true;
  return false;
}

bool IsUsableFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Gathers all old names and the new names of changed rows in one pool; two equal neighbours after
// sorting mean a conflict. Old names stay in the pool even when their row is renamed, so swapping
// "a.wav" and "b.wav" is refused.
bool fnc_testeobrenamemoeglich(const std::vector<std::string>& oldFileList,
                               const std::vector<std::string>& oldRows,
                               const std::vector<std::string>& newRows) {
  if (oldRows.size() != newRows.size()) return false;
  std::vector<std::string> pool;
  pool.reserve(oldFileList.size() + newRows.size());
  for (const std::string& n : oldFileList) pool.push_back(FoldCase(n));
  for (size_t i = 0; i < newRows.size(); ++i) {
    // An unchanged row, or one changed only in letter case, would collide with its own old name in
    // the pool.
    if (!IsChangedRow(oldRows[i], newRows[i])) continue;
    if (!IsUsableFileName(newRows[i])) return false;
    pool.push_back(FoldCase(newRows[i]));
  }
  std::sort(pool.begin(), pool.end());
  return std::adjacent_find(pool.begin(), pool.end()) == pool.end();
}

}  // namespace batch
