#include <string>

#include "notenames_test_support.h"

namespace {

using notenames_test::NoteNames;
using RootkeyNameConv::UnscharfNoteName2NoteNr;

struct FuzzyCase {
  std::string text;
  int64_t c4;  // C4 = 60
  int64_t c3;  // C3 = 60
};

void CheckAll(const std::vector<FuzzyCase>& cases) {
  for (bool c4 : {true, false}) {
    RootkeyNameConv::ResetState();
    RootkeyNameConv::SetC4isSixtySource([c4] { return c4; });
    for (const auto& tc : cases) {
      EXPECT_EQ(UnscharfNoteName2NoteNr(tc.text), c4 ? tc.c4 : tc.c3)
          << '"' << tc.text << "\" under " << (c4 ? "C4 = 60" : "C3 = 60");
    }
  }
}

TEST_F(NoteNames, FuzzyReadingOfShortFragments) {
  CheckAll({
      {"C#3-L", 49, 61},   {"c3", 48, 60},      {"Db3", 49, 61},    {"Bb2.wav", 46, 58},
      {"A 4_R", 69, 81},   {"C-1", 0, 12},      {"C-2", -1, 0},     {"C#-1", -1, -1},
      {"Db-1", -1, -1},    {"G8", 115, 127},    {"G9", 127, -1},    {"G#9", -1, -1},
      {"C10", 24, 36},     {"E#3", -1, -1},     {"5C3", -1, -1},    {"Piano", -1, -1},
      {"", -1, -1},        {"   ", -1, -1},     {"c", -1, -1},      {"3", -1, -1},
      {"H3", -1, -1},      {"Cb4", -1, -1},     {"g#2-R", 44, 56},  {"D-R4", 62, 74},
      {"c3-S", 48, 60},    {"C-S3", 48, 60},    {"c3-", 48, 60},    {"Eb4 ", 63, 75},
      {"\tC4\r\n", 60, 72}, {"c 4", 60, 72},     {"c.#.4", 61, 73},  {"C4R", 60, 72},
      {"C4_99", 60, 72},   {"C#33", 49, 61},
  });
}

// Each removal is one left-to-right pass, in the fixed order "-l", "-r", "-s",
// "_", ".", " ": what a later pass brings together is not removed again.
TEST_F(NoteNames, FuzzyRemovalOrderMatters) {
  CheckAll({
      {"c-l3", 48, 60},   // "-l" goes
      {"c- l3", -1, -1},  // the blank goes last and leaves "c-l3"
      {"c_-l3", 48, 60},  // "-l" before "_"
      {"c-_l3", -1, -1},  // "_" leaves "c-l3" behind
      {"c-.r3", -1, -1},  // "." leaves "c-r3" behind
      {"c--l3", -1, -1},  // "c-3": the lone "-" stays
      {"c-ll3", -1, -1},  // one pass: "cl3"
  });
}

// The note name must open the fragment: a whole file name with a prefix in
// front of the note gives no key; the fragment the caller cuts out does.
TEST_F(NoteNames, FuzzyReadingOfSampleFileNames) {
  CheckAll({
      // whole names
      {"Piano_C#3-L.wav", -1, -1},
      {"Str A-1 ff.wav", -1, -1},
      {"Kick.wav", -1, -1},
      {"Loop 01.wav", -1, -1},
      {"01_C3.wav", -1, -1},
      {"C3 Piano.wav", 48, 60},
      {"F#2_Bass_mf.wav", 42, 54},
      {"A-1 Str ff.wav", 9, 21},
      // fragments as the root-key modes cut them
      {"C#3-L", 49, 61},
      {"A-1", 9, 21},
      {"_C3", 48, 60},  // three characters in front of ".wav" of "Piano_C3.wav"
      {" A2", 45, 57},  // of "Pad A2.wav"
      {"-A1", -1, -1},  // of "Bass-A1.wav": the lone "-" pushes the digit out
      {" ff", -1, -1},  // of "Str A-1 ff.wav"
      // two candidates: the first one wins
      {"C3 D4", 48, 60},
      {"E4-G4", 64, 76},
      {"c#3db3", 49, 61},
      {"A3A4", 57, 69},
      {"Bb2-Bb3", 46, 58},
  });
}

// Positions count characters: a multi-byte character is one position and is
// never split when the candidate is cut.
TEST_F(NoteNames, FuzzyCountsCharactersNotBytes) {
  CheckAll({
      {"\xC3\xA9" "3", -1, -1},            // "é3"
      {"\xC3\xA4" "c3", -1, -1},           // "äc3"
      {"c3\xC3\xBC", 48, 60},              // "c3ü"
      {"\xE2\x99\xAF" "c3", -1, -1},       // "♯c3"
      {"\xC2\xA0" "C4\xC2\xA0", 60, 72},   // no-break spaces at both ends are trimmed
      {"\xE3\x80\x80" "D4", 62, 74},       // ideographic space
      {"c\xC2\xA0" "4", -1, -1},           // an inner no-break space stays
      {"\xF0\x9F\x8E\xB9" "C4", -1, -1},   // emoji in front
      // malformed bytes count as one character each and are never overrun
      {"\xC3", -1, -1},
      {"\xF0\x9F", -1, -1},
      {"c\xFF" "3", -1, -1},
      {"\x80\x80" "3", -1, -1},
      {"c3\xE2\x99", 48, 60},
  });
}

TEST_F(NoteNames, FuzzyResultStaysInMidiRange) {
  for (bool c4 : {true, false}) {
    RootkeyNameConv::ResetState();
    RootkeyNameConv::SetC4isSixtySource([c4] { return c4; });
    for (const char* letter : {"c", "c#", "db", "d", "e", "f", "g", "g#", "ab", "a", "bb", "b"}) {
      for (const char* oct : {"-2", "-1", "0", "4", "8", "9"}) {
        const int64_t r = UnscharfNoteName2NoteNr(std::string(letter) + oct);
        EXPECT_TRUE(r == -1 || (r >= 0 && r <= 127)) << letter << oct << " -> " << r;
      }
    }
  }
}

TEST_F(NoteNames, FuzzyFirstCallBuildsTheTableEvenWithoutADigit) {
  EXPECT_EQ(UnscharfNoteName2NoteNr("Piano"), -1);
  EXPECT_TRUE(RootkeyNameConv::state().bol_listisfilled);
}

}  // namespace
