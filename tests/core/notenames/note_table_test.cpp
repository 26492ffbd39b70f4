/*
 * Checks the table behind the note lookups: its exact contents under both octave conventions, and
 * what a rebuild does to it. FillNoteListAtStart either takes the convention as an argument or
 * asks the configured source, then puts a new table into the shared state. The table maps numbers
 * to sharp names and both sharp and flat names to numbers. If a fill fails, the earlier table
 * stays in use, or the flag stays false so that the next lookup tries again.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "notenames_test_support.h"

namespace {

using notenames_test::NoteNames;
using RootkeyNameConv::FillNoteListAtStart;
using RootkeyNameConv::state;

const char* const kSharp[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
const char* const kFlat[12] = {nullptr, "db", nullptr, "eb", nullptr, nullptr,
                               "gb",    nullptr, "ab", nullptr, "bb", nullptr};

// Before the first fill the pointer is null, so code that reads the table directly has to check
// the flag or fill it first.
TEST_F(NoteNames, FlagIsFalseUntilTheFirstFillAndTrueAfterEveryFill) {
  EXPECT_FALSE(state().bol_listisfilled);
  EXPECT_EQ(state().notelist, nullptr);
  FillNoteListAtStart(true);
  EXPECT_TRUE(state().bol_listisfilled);
  FillNoteListAtStart(false);
  EXPECT_TRUE(state().bol_listisfilled);
}

TEST_F(NoteNames, CompleteTableUnderBothConventions) {
  for (bool c4 : {true, false}) {
    SCOPED_TRACE(c4 ? "C4 = 60" : "C3 = 60");
    FillNoteListAtStart(c4);
    const auto& t = table();
    // Eleven octaves of 12 semitones give 132 number entries. Each octave has 12 sharp and 5 flat
    // names, so 11 * 17 = 187 name entries, and 132 + 187 = 319.
    EXPECT_EQ(t.Count(), 319u);
    EXPECT_EQ(t.NumberCount(), 132u);
    EXPECT_EQ(t.NameCount(), 187u);

    const int64_t first = c4 ? -1 : -2;
    // The table runs to 131 to complete the last octave, past the MIDI limit of 127; the lookups
    // apply that limit themselves.
    for (int64_t n = 0; n <= 131; ++n) {
      const std::string octave = std::to_string(first + n / 12);
      const std::string sharp = std::string(kSharp[n % 12]) + octave;
      ASSERT_TRUE(t.HasKey(n)) << n;
      EXPECT_EQ(t.Value(n), sharp) << n;
      // The name of every number entry leads back to the same number.
      ASSERT_TRUE(t.HasKey(std::string_view(sharp))) << sharp;
      // Numbers and names are both keys of the same table, and the explicit string_view selects
      // the name side.
      EXPECT_EQ(t.Value(std::string_view(sharp)), n) << sharp;
      if (kFlat[n % 12]) {
        const std::string flat = std::string(kFlat[n % 12]) + octave;
        ASSERT_TRUE(t.HasKey(std::string_view(flat))) << flat;
        EXPECT_EQ(t.Value(std::string_view(flat)), n) << flat;
      }
    }
  }
}

TEST_F(NoteNames, ConventionsDifferOnlyByTheOctaveShift) {
  FillNoteListAtStart(true);
  // This copy of the pointer keeps the first table alive after the next fill, so that both can be
  // compared.
  const auto c4 = state().notelist;
  FillNoteListAtStart(false);
  const auto c3 = state().notelist;

  EXPECT_EQ(c4->Value(std::string_view("c4")), 60);
  EXPECT_EQ(c3->Value(std::string_view("c4")), 72);
  EXPECT_EQ(c4->Value(int64_t{60}), "c4");
  EXPECT_EQ(c3->Value(int64_t{60}), "c3");

  // Octave 9 exists only with C4 = 60 and octave -2 only with C3 = 60. The octaves -1 to 8 are in
  // both tables, and there each name stands 12 higher with C3 = 60, as c4 does with 72 against 60.
  for (const char* name : {"c", "c#", "db", "d", "d#", "eb", "e", "f", "f#", "gb", "g", "g#",
                           "ab", "a", "a#", "bb", "b"}) {
    const std::string top = std::string(name) + "9";
    const std::string bottom = std::string(name) + "-2";
    EXPECT_TRUE(c4->HasKey(std::string_view(top))) << top;
    EXPECT_FALSE(c3->HasKey(std::string_view(top))) << top;
    EXPECT_FALSE(c4->HasKey(std::string_view(bottom))) << bottom;
    EXPECT_TRUE(c3->HasKey(std::string_view(bottom))) << bottom;
    for (int oct = -1; oct <= 8; ++oct) {
      const std::string key = std::string(name) + std::to_string(oct);
      // Stops the test if a key is missing, so Value is not asked for an absent one.
      ASSERT_TRUE(c4->HasKey(std::string_view(key)) && c3->HasKey(std::string_view(key))) << key;
      EXPECT_EQ(c3->Value(std::string_view(key)), c4->Value(std::string_view(key)) + 12) << key;
    }
  }
}

// The keys are lower case only: "C4" and "Db4" are absent here although NoteName2NoteNr accepts
// them, so case has to be folded before the table is searched. The text "60" is no key either,
// since numbers are stored as integers.
TEST_F(NoteNames, TableHoldsNoOtherKeys) {
  for (bool c4 : {true, false}) {
    SCOPED_TRACE(c4 ? "C4 = 60" : "C3 = 60");
    FillNoteListAtStart(c4);
    const auto& t = table();
    std::vector<std::string> absent = {"cb4", "fb4", "e#4", "b#3", "h3", "c",  "c 4", "c+4",
                                       "c04", "C4",  "Db4", "c10", "c-3", "",   "60", "c##4",
                                       "dbb4", "c4 ", " c4", "c_4"};
    // The one name here that depends on the convention: each table lacks the octave at which only
    // the other one starts or ends.
    absent.push_back(c4 ? "c-2" : "c9");
    for (const auto& key : absent) EXPECT_FALSE(t.HasKey(std::string_view(key))) << '"' << key << '"';
    for (int64_t n : {int64_t{-1}, int64_t{132}, INT64_MIN, INT64_MAX}) EXPECT_FALSE(t.HasKey(n)) << n;
  }
}

TEST_F(NoteNames, RefillBuildsAFreshEqualTable) {
  FillNoteListAtStart(true);
  const auto first = state().notelist;
  FillNoteListAtStart(true);
  const auto second = state().notelist;
  // Comparing addresses is meaningful because first still holds the old table, so its memory
  // cannot have been reused for the new one.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->Count(), 319u);
  for (int64_t n = 0; n <= 131; ++n) EXPECT_EQ(first->Value(n), second->Value(n));
  EXPECT_TRUE(state().bol_listisfilled);
}

// A rebuild replaces the table instead of adding to it: c9 must go when c-2 arrives, and the count
// stays at 319 rather than growing.
TEST_F(NoteNames, RebuildUnderTheOtherConventionLeavesNoTrace) {
  FillNoteListAtStart(true);
  EXPECT_TRUE(table().HasKey(std::string_view("c9")));
  FillNoteListAtStart(false);
  EXPECT_FALSE(table().HasKey(std::string_view("c9")));
  EXPECT_TRUE(table().HasKey(std::string_view("c-2")));
  EXPECT_EQ(table().Value(int64_t{60}), "c3");
  EXPECT_EQ(table().Count(), 319u);
}

TEST_F(NoteNames, FillReadsTheApplicationConventionEachTime) {
  bool c4 = true;
  int reads = 0;
  // Unlike the lookups, which ask the source only when they build the table, each fill without an
  // argument asks it once, hence two reads for two fills.
  RootkeyNameConv::SetC4isSixtySource([&] {
    ++reads;
    return c4;
  });
  FillNoteListAtStart();
  EXPECT_EQ(table().Value(int64_t{60}), "c4");
  c4 = false;
  FillNoteListAtStart();
  EXPECT_EQ(table().Value(int64_t{60}), "c3");
  EXPECT_EQ(reads, 2);
}

TEST_F(NoteNames, WithoutASourceTheDefaultIsC4IsSixty) {
  FillNoteListAtStart();
  EXPECT_EQ(table().Value(int64_t{60}), "c4");
  // Switching to C3 = 60 first makes the next check meaningful: c4 can only return because the
  // empty source brings back the default.
  UseConvention(false);
  RootkeyNameConv::SetC4isSixtySource({});
  FillNoteListAtStart();
  EXPECT_EQ(table().Value(int64_t{60}), "c4");
}

// A fill that fails part-way must not leave lookups on an empty or partial table.
TEST_F(NoteNames, FailedRebuildKeepsThePreviousTable) {
  FillNoteListAtStart(true);
  // Holding the pointer lets the test check that the very same table is still in place, not merely
  // an equal one.
  const auto before = state().notelist;
  // The return type must be written out, because a lambda that only throws would be deduced as
  // void and could not serve as a bool source.
  RootkeyNameConv::SetC4isSixtySource([]() -> bool { throw std::runtime_error("settings gone"); });
  EXPECT_THROW(FillNoteListAtStart(), std::runtime_error);
  EXPECT_TRUE(state().bol_listisfilled);
  EXPECT_EQ(state().notelist, before);
  EXPECT_EQ(RootkeyNameConv::NoteName2NoteNr("c4"), 60);
  EXPECT_EQ(RootkeyNameConv::NoteNr2NoteName(61), "c#4");
}

TEST_F(NoteNames, FailedFirstBuildIsRetriedByTheNextLookup) {
  bool fail = true;
  RootkeyNameConv::SetC4isSixtySource([&]() -> bool {
    if (fail) throw std::runtime_error("settings not ready");
    return false;
  });
  // The exception passes through the lookup to its caller, and the flag must stay false; otherwise
  // later lookups would skip the build and work without a table.
  EXPECT_THROW(RootkeyNameConv::NoteName2NoteNr("c3"), std::runtime_error);
  EXPECT_FALSE(state().bol_listisfilled);
  fail = false;
  // The source now answers false, meaning C3 = 60, so the retried build gives c3 the number 60.
  EXPECT_EQ(RootkeyNameConv::NoteName2NoteNr("c3"), 60);
  EXPECT_TRUE(state().bol_listisfilled);
}

}  // namespace
