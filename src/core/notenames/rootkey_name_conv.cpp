#include "core/notenames/rootkey_name_conv.h"

#include <array>
#include <utility>

namespace RootkeyNameConv {

namespace {

struct Semitone {
  const char* name;
  int64_t offset;
};

constexpr std::array<const char*, 12> kSharpNames = {"c",  "c#", "d",  "d#", "e",  "f",
                                                     "f#", "g",  "g#", "a",  "a#", "b"};

// Name entries of one octave, each flat right behind its sharp twin.
constexpr std::array<Semitone, 17> kAcceptedNames = {{{"c", 0},
                                                      {"c#", 1},
                                                      {"db", 1},
                                                      {"d", 2},
                                                      {"d#", 3},
                                                      {"eb", 3},
                                                      {"e", 4},
                                                      {"f", 5},
                                                      {"f#", 6},
                                                      {"gb", 6},
                                                      {"g", 7},
                                                      {"g#", 8},
                                                      {"ab", 8},
                                                      {"a", 9},
                                                      {"a#", 10},
                                                      {"bb", 10},
                                                      {"b", 11}}};

constexpr int64_t kOctaves = 11;        // numbers 0..131
constexpr int64_t kHighestMidiNote = 127;

void EnsureFilled() {
  if (!state().bol_listisfilled) FillNoteListAtStart();
}

// Note names are ASCII; no upper-case letter outside ASCII lower-cases to one of
// them, so ASCII folding answers every lookup as a full Unicode folding would.
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Length in bytes of the UTF-8 character starting at s[i]. A byte that does not
// start a well-formed sequence counts as one character on its own, so hostile
// text is still walked one step at a time and never beyond its end.
size_t CharLength(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t len = 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
  } else {
    return 1;
  }
  if (i + len > s.size()) return 1;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 1;
  }
  return len;
}

uint32_t DecodeAt(std::string_view s, size_t i, size_t len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (len == 1) return b0;
  uint32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

bool IsWhiteSpace(uint32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view TrimWhiteSpace(std::string_view s) {
  // Leading: walk forward character by character.
  size_t begin = 0;
  while (begin < s.size()) {
    const size_t len = CharLength(s, begin);
    if (!IsWhiteSpace(DecodeAt(s, begin, len))) break;
    begin += len;
  }
  s.remove_prefix(begin);
  // Trailing: walk the whole remainder once and remember where the last
  // non-blank character ends, since UTF-8 is not safely walked backwards.
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t len = CharLength(s, i);
    i += len;
    if (!IsWhiteSpace(DecodeAt(s, i - len, len))) end = i;
  }
  return s.substr(0, end);
}

// One left-to-right pass removing non-overlapping occurrences; characters that a
// removal brings together are not looked at again.
std::string RemoveAll(std::string_view s, std::string_view what) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, what.size()) == what) {
      i += what.size();
    } else {
      out.push_back(s[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string NoteList::Value(int64_t noteNr) const {
  const auto it = numbers_.find(noteNr);
  return it == numbers_.end() ? std::string() : it->second;
}

int64_t NoteList::Value(std::string_view name) const {
  const auto it = names_.find(name);
  return it == names_.end() ? -1 : it->second;
}

void NoteList::SetValue(int64_t noteNr, std::string name) { numbers_[noteNr] = std::move(name); }

void NoteList::SetValue(std::string name, int64_t noteNr) { names_[std::move(name)] = noteNr; }

State& state() {
  static State s;
  return s;
}

void ResetState() { state() = State{}; }

void SetC4isSixtySource(std::function<bool()> source) { state().boolC4isSixty = std::move(source); }

void FillNoteListAtStart() {
  const auto& source = state().boolC4isSixty;
  FillNoteListAtStart(source ? source() : true);
}

void FillNoteListAtStart(bool boolC4isSixty) {
  // The table is completed aside and installed whole: a failure half-way (out of
  // memory) leaves the previous table and the flag as they were, instead of a
  // partial table that lookups would trust.
  auto list = std::make_shared<NoteList>();
  const int64_t firstOctave = boolC4isSixty ? -1 : -2;

  for (int64_t i = 0; i < kOctaves; ++i) {
    const std::string octave = std::to_string(firstOctave + i);
    for (int64_t s = 0; s < 12; ++s) {
      list->SetValue(12 * i + s, std::string(kSharpNames[static_cast<size_t>(s)]) + octave);
    }
  }
  for (int64_t i = 0; i < kOctaves; ++i) {
    const std::string octave = std::to_string(firstOctave + i);
    for (const Semitone& n : kAcceptedNames) {
      list->SetValue(std::string(n.name) + octave, 12 * i + n.offset);
    }
  }

  State& st = state();
  st.notelist = std::move(list);
  st.bol_listisfilled = true;
}

int64_t NoteName2NoteNr(std::string_view name) {
  EnsureFilled();
  const std::string key = LowerAscii(name);
  const NoteList& list = *state().notelist;
  if (!list.HasKey(std::string_view(key))) return -1;
  const int64_t nr = list.Value(std::string_view(key));
  return nr <= kHighestMidiNote ? nr : -1;
}

std::string NoteNr2NoteName(int64_t noteNr) {
  EnsureFilled();
  if (noteNr > kHighestMidiNote) return std::string();
  const NoteList& list = *state().notelist;
  if (!list.HasKey(noteNr)) return std::string();
  return list.Value(noteNr);
}

int64_t UnscharfNoteName2NoteNr(std::string_view text) {
  EnsureFilled();

  std::string cleaned = LowerAscii(TrimWhiteSpace(text));
  for (std::string_view what : {"-l", "-r", "-s", "_", ".", " "}) cleaned = RemoveAll(cleaned, what);

  // Only the first three characters may hold the digit that ends the name.
  const std::string_view sv(cleaned);
  size_t pos = 0;
  for (int chars = 0; chars < 3 && pos < sv.size(); ++chars) {
    const size_t len = CharLength(sv, pos);
    const char c = sv[pos];
    pos += len;
    if (len == 1 && c >= '0' && c <= '9') return NoteName2NoteNr(sv.substr(0, pos));
  }
  return -1;
}

}  // namespace RootkeyNameConv
