/*
 * Checks two answers about a batch of renames: whether any row asks for a new name, and whether
 * all the new names can be given without a clash. A table fixes the answers for chosen cases. A
 * second test builds random lists and holds the clash rule against a plain comparison of every
 * pair of names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/batch/batch_rules.h"

using namespace batch;

namespace {

using Names = std::vector<std::string>;

// Row i renames oldRows[i] to newRows[i]. The pool can hold names that are in no row, and these
// still block a new name. The two answers are separate: a batch that wants no rename counts as
// possible.
struct Case {
  const char* what;
  Names pool;     // the old-file list, hidden files included
  Names oldRows;  // listed rows
  Names newRows;
  bool wanted;
  bool possible;
};

TEST(BatchConflict, RenameWantedAndPossible) {
  // An old name stays taken even when its own row gives it up, so a swap is impossible, and so is
  // a.wav to b.wav while b.wav becomes c.wav.
  const Case cases[] = {
      {"one file renamed", {"a.wav"}, {"a.wav"}, {"b.wav"}, true, true},
      {"case only is no rename", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, {"A.wav", "B.WAV"}, false, true},
      {"case-only row meets another's new name", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, {"A.wav", "A.WAV"}, true,
       false},
      {"A takes B's name while B moves on", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, {"b.wav", "c.wav"}, true, false},
      {"swap", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, {"b.wav", "a.wav"}, true, false},
      {"two new names differ in case only", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, {"x.wav", "X.wav"}, true, false},
      {"new name of a hidden file", {".hidden.wav", "a.wav", "z.wav"}, {"a.wav"}, {".hidden.wav"}, true, false},
      {"hidden file elsewhere in the pool", {".x.wav", "a.wav", "b.wav"}, {"a.wav"}, {"c.wav"}, true, true},
      {"blanks make names differ", {"a.wav"}, {"a.wav"}, {" a.wav"}, true, true},
      {"only keys change", {"a.wav"}, {"a.wav"}, {"a.wav"}, false, true},
      {"empty lists", {}, {}, {}, false, true},
      {"old list holds two names differing in case", {"A.wav", "a.wav"}, {"A.wav", "a.wav"}, {"b.wav", "a.wav"}, true,
       false},
      {"new name with a folder in it", {"a.wav"}, {"a.wav"}, {"sub/a.wav"}, true, false},
      {"new name with NUL", {"a.wav"}, {"a.wav"}, {std::string("a\0b.wav", 7)}, true, false},
      {"new name dot", {"a.wav"}, {"a.wav"}, {"."}, true, false},
      {"new name dot dot", {"a.wav"}, {"a.wav"}, {".."}, true, false},
      {"rows of different lengths", {"a.wav", "b.wav"}, {"a.wav", "b.wav"}, {"c.wav"}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fnc_CheckObRenamingGewuenscht(c.oldRows, c.newRows), c.wanted) << c.what;
    EXPECT_EQ(fnc_testeobrenamemoeglich(c.pool, c.oldRows, c.newRows), c.possible) << c.what;
  }
}

// The neighbour comparison gives the answer of comparing every pair.
TEST(BatchConflict, AgreesWithPairwiseComparison) {
  // The fixed start value repeats the same 300 rounds on each run, so a reported round number can
  // be reproduced. The unsigned arithmetic wraps by definition.
  uint32_t x = 7;
  auto next = [&] { return x = x * 1664525u + 1013904223u; };
  for (int round = 0; round < 300; ++round) {
    Names pool, oldRows, newRows;
    const int n = 1 + int(next() % 8);
    for (int i = 0; i < n; ++i) pool.push_back(std::string(1, char('a' + next() % 6)) + ".wav");
    // Few letters make duplicates likely, and unique removes only neighbours, so the names are
    // sorted first.
    std::sort(pool.begin(), pool.end());
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    for (const auto& p : pool) {
      if (next() % 3 == 0) continue;  // hidden by a mask
      oldRows.push_back(p);
      const uint32_t r = next() % 10;
      // Letters a to i in either case overlap the pool's a to f, which produces real clashes as
      // well as changes of case only.
      std::string nn = std::string(1, char((r < 5 ? 'a' : 'A') + next() % 9)) + ".wav";
      newRows.push_back(r == 9 ? p : nn);
    }
    Names folded;
    for (const auto& p : pool) folded.push_back(FoldCase(p));
    // The expected answer folds the whole pool and adds only the new names of changed rows. An
    // unchanged row would otherwise clash with its own old name.
    for (size_t i = 0; i < oldRows.size(); ++i)
      if (IsChangedRow(oldRows[i], newRows[i])) folded.push_back(FoldCase(newRows[i]));
    bool clash = false;
    for (size_t i = 0; i < folded.size(); ++i)
      for (size_t j = i + 1; j < folded.size(); ++j) clash |= folded[i] == folded[j];
    EXPECT_EQ(fnc_testeobrenamemoeglich(pool, oldRows, newRows), !clash) << round;
  }
}

}  // namespace
