/*
 * Checks the exact lookups between MIDI numbers and note names, under both octave conventions:
 * middle C, number 60, is c4 in one and c3 in the other. Both directions read one shared table,
 * which the first lookup builds from the convention source and later lookups reuse. A changed
 * setting therefore has no effect until FillNoteListAtStart runs again. Numbers outside 0 to 127
 * give an empty name, and unknown names give -1.
 */
#include <cctype>
#include <string>

#include "notenames_test_support.h"

namespace {

using notenames_test::NoteNames;
using RootkeyNameConv::NoteName2NoteNr;
using RootkeyNameConv::NoteNr2NoteName;
using RootkeyNameConv::state;

const char* const kSharp[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
// Indexed by semitone like the sharp names; a null entry marks a semitone without a flat spelling
// here.
const char* const kFlat[12] = {nullptr, "db", nullptr, "eb", nullptr, nullptr,
                               "gb",    nullptr, "ab", nullptr, "bb", nullptr};

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF. Digits, '#' and '-' pass through unchanged.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every MIDI note under both conventions, sharp and flat spellings, any case:
// number -> name -> number and name -> number -> sharp name.
TEST_F(NoteNames, AllMidiNotesRoundTrip) {
  for (bool c4 : {true, false}) {
    RootkeyNameConv::ResetState();
    UseConvention(c4);
    // The octave of note 0. For note 60, 60 / 12 = 5, which gives octave 4 from -1 and octave 3
    // from -2.
    const int64_t first = c4 ? -1 : -2;
    for (int64_t n = 0; n <= 127; ++n) {
      SCOPED_TRACE(std::string(c4 ? "C4 = 60, note " : "C3 = 60, note ") + std::to_string(n));
      const std::string octave = std::to_string(first + n / 12);
      const std::string sharp = std::string(kSharp[n % 12]) + octave;
      EXPECT_EQ(NoteNr2NoteName(n), sharp);
      EXPECT_EQ(NoteName2NoteNr(NoteNr2NoteName(n)), n);
      EXPECT_EQ(NoteName2NoteNr(Upper(sharp)), n);
      if (kFlat[n % 12]) {
        const std::string flat = std::string(kFlat[n % 12]) + octave;
        EXPECT_EQ(NoteName2NoteNr(flat), n);
        EXPECT_EQ(NoteName2NoteNr(Upper(flat)), n);
        std::string mixed = Upper(flat);
        mixed[1] = 'b';  // "Db4"
        EXPECT_EQ(NoteName2NoteNr(mixed), n);
        EXPECT_EQ(NoteNr2NoteName(NoteName2NoteNr(flat)), sharp);  // a number never gives the flat name
      }
    }
  }
}

struct NameCase {
  const char* name;
  int64_t c4;  // C4 = 60
  int64_t c3;  // C3 = 60
};

// Names must match completely apart from letter case: no blanks, suffixes, plus signs or leading
// zeros. The upper limit depends on the convention: g#8 is 9 * 12 + 8 = 116 with C4 = 60, but 10 *
// 12 + 8 = 128 with C3 = 60 and so -1.
TEST_F(NoteNames, NameToNumberEdgeCases) {
  const NameCase cases[] = {
      {"c4", 60, 72},     {"C4", 60, 72},     {"C3", 48, 60},     {"c#4", 61, 73},
      {"C#4", 61, 73},    {"db4", 61, 73},    {"Db4", 61, 73},    {"DB4", 61, 73},
      {"c-1", 0, 12},     {"C-1", 0, 12},     {"c-2", -1, 0},     {"bb-1", 10, 22},
      {"a#-1", 10, 22},   {"g9", 127, -1},    {"g8", 115, 127},   {"g#8", 116, -1},
      {"g#9", -1, -1},    {"ab9", -1, -1},    {"b9", -1, -1},     {"b8", 119, -1},
      {"c10", -1, -1},    {"c9", 120, -1},    {"c-3", -1, -1},    {"e#4", -1, -1},
      {"b#3", -1, -1},    {"cb4", -1, -1},    {"fb4", -1, -1},    {"h3", -1, -1},
      {"c", -1, -1},      {"C", -1, -1},      {" c4", -1, -1},    {"c4 ", -1, -1},
      {"c 4", -1, -1},    {"c_4", -1, -1},    {"c4.wav", -1, -1}, {"c+4", -1, -1},
      {"c04", -1, -1},    {"", -1, -1},       {"60", -1, -1},     {"0", -1, -1},
      {"-1", -1, -1},     {"c#", -1, -1},     {"#4", -1, -1},     {"c4\n", -1, -1},
  };
  for (bool c4 : {true, false}) {
    RootkeyNameConv::ResetState();
    UseConvention(c4);
    for (const auto& tc : cases) {
      EXPECT_EQ(NoteName2NoteNr(tc.name), c4 ? tc.c4 : tc.c3)
          << '"' << tc.name << "\" under " << (c4 ? "C4 = 60" : "C3 = 60");
    }
  }
}

TEST_F(NoteNames, NameWithEmbeddedNulIsNoName) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL, so the view has three characters; a plain C string would end at
  // "c4" and be found.
  EXPECT_EQ(NoteName2NoteNr("c4\0"sv), -1);
  // An octal escape takes at most three digits, so this is 'c', NUL, '4'.
  EXPECT_EQ(NoteName2NoteNr("c\0004"sv), -1);
}

struct NumberCase {
  int64_t nr;
  const char* c4;
  const char* c3;
};

// 128 to 131 are in the table, which holds whole octaves, yet the lookup must return an empty name
// for them. 132 is the first number beyond the table.
TEST_F(NoteNames, NumberToNameEdgeCases) {
  const NumberCase cases[] = {
      {60, "c4", "c3"},  {61, "c#4", "c#3"}, {0, "c-1", "c-2"}, {11, "b-1", "b-2"},
      {12, "c0", "c-1"}, {127, "g9", "g8"},  {128, "", ""},     {131, "", ""},
      {132, "", ""},     {1000, "", ""},     {-1, "", ""},      {-12, "", ""},
      {INT64_MIN, "", ""}, {INT64_MAX, "", ""},
  };
  for (bool c4 : {true, false}) {
    RootkeyNameConv::ResetState();
    UseConvention(c4);
    for (const auto& tc : cases) {
      EXPECT_EQ(NoteNr2NoteName(tc.nr), c4 ? tc.c4 : tc.c3)
          << tc.nr << " under " << (c4 ? "C4 = 60" : "C3 = 60");
    }
  }
}

// The first call of any kind builds the table under the convention of that
// moment; later calls reuse it and never look at the setting again.
TEST_F(NoteNames, FirstLookupBuildsTheTableOnce) {
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type. None of the four inputs has an answer, so the table must be built even when the
  // lookup fails.
  const auto firstCalls = {
      +[] { (void)NoteNr2NoteName(200); },
      +[] { (void)NoteNr2NoteName(-5); },
      +[] { (void)NoteName2NoteNr("no name"); },
      +[] { (void)RootkeyNameConv::UnscharfNoteName2NoteNr(""); },
  };
  for (auto call : firstCalls) {
    RootkeyNameConv::ResetState();
    int reads = 0;
    RootkeyNameConv::SetC4isSixtySource([&] {
      ++reads;
      return true;
    });
    // Resetting and setting a source must not build the table by themselves, or the check after
    // the call would prove nothing.
    ASSERT_FALSE(state().bol_listisfilled);
    call();
    EXPECT_TRUE(state().bol_listisfilled);
    EXPECT_EQ(reads, 1);
    (void)NoteNr2NoteName(60);
    (void)NoteName2NoteNr("c4");
    (void)RootkeyNameConv::UnscharfNoteName2NoteNr("c4");
    // Three more lookups, one of each kind, must not ask the source again.
    EXPECT_EQ(reads, 1);
  }
}

TEST_F(NoteNames, LookupsFollowTheTableNotTheSetting) {
  bool c4 = true;
  // The source captures c4 by reference, so each assignment below changes what the next fill will
  // read.
  RootkeyNameConv::SetC4isSixtySource([&] { return c4; });
  EXPECT_EQ(NoteNr2NoteName(60), "c4");
  c4 = false;  // changed, but the preferences have not rebuilt the table yet
  EXPECT_EQ(NoteNr2NoteName(60), "c4");
  RootkeyNameConv::FillNoteListAtStart();
  EXPECT_EQ(NoteNr2NoteName(60), "c3");
  // Both directions switch together: with c3 at 60, c4 lies an octave higher at 72.
  EXPECT_EQ(NoteName2NoteNr("c4"), 72);
  c4 = true;
  RootkeyNameConv::FillNoteListAtStart();
  EXPECT_EQ(NoteNr2NoteName(60), "c4");
  EXPECT_EQ(NoteName2NoteNr("c4"), 60);
}

}  // namespace
