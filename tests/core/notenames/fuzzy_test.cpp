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

TEST_F(NoteNames, FuzzyEdgesOfTheMidiRangeAreExact) {
  // Every letter at the lowest, middle and highest octaves: the key, or -1
  // where the note lies outside 0 .. 127. A sharp or flat before a minus
  // sign is no note name.
  CheckAll({
      {"c-2", -1, 0}, {"c-1", 0, 12}, {"c0", 12, 24}, {"c4", 60, 72},
      {"c8", 108, 120}, {"c9", 120, -1}, {"c#-2", -1, -1}, {"c#-1", -1, -1},
      {"c#0", 13, 25}, {"c#4", 61, 73}, {"c#8", 109, 121}, {"c#9", 121, -1},
      {"db-2", -1, -1}, {"db-1", -1, -1}, {"db0", 13, 25}, {"db4", 61, 73},
      {"db8", 109, 121}, {"db9", 121, -1}, {"d-2", -1, 2}, {"d-1", 2, 14},
      {"d0", 14, 26}, {"d4", 62, 74}, {"d8", 110, 122}, {"d9", 122, -1},
      {"e-2", -1, 4}, {"e-1", 4, 16}, {"e0", 16, 28}, {"e4", 64, 76},
      {"e8", 112, 124}, {"e9", 124, -1}, {"f-2", -1, 5}, {"f-1", 5, 17},
      {"f0", 17, 29}, {"f4", 65, 77}, {"f8", 113, 125}, {"f9", 125, -1},
      {"g-2", -1, 7}, {"g-1", 7, 19}, {"g0", 19, 31}, {"g4", 67, 79},
      {"g8", 115, 127}, {"g9", 127, -1}, {"g#-2", -1, -1}, {"g#-1", -1, -1},
      {"g#0", 20, 32}, {"g#4", 68, 80}, {"g#8", 116, -1}, {"g#9", -1, -1},
      {"ab-2", -1, -1}, {"ab-1", -1, -1}, {"ab0", 20, 32}, {"ab4", 68, 80},
      {"ab8", 116, -1}, {"ab9", -1, -1}, {"a-2", -1, 9}, {"a-1", 9, 21},
      {"a0", 21, 33}, {"a4", 69, 81}, {"a8", 117, -1}, {"a9", -1, -1},
      {"bb-2", -1, -1}, {"bb-1", -1, -1}, {"bb0", 22, 34}, {"bb4", 70, 82},
      {"bb8", 118, -1}, {"bb9", -1, -1}, {"b-2", -1, 11}, {"b-1", 11, 23},
      {"b0", 23, 35}, {"b4", 71, 83}, {"b8", 119, -1}, {"b9", -1, -1},
  });
}

TEST_F(NoteNames, FuzzyFirstCallBuildsTheTableEvenWithoutADigit) {
  EXPECT_EQ(UnscharfNoteName2NoteNr("Piano"), -1);
  EXPECT_TRUE(RootkeyNameConv::state().bol_listisfilled);
}

}  // namespace
