/*
 * Checks how a key and a common name are taken from recording names such as name_36_4_005.wav,
 * which hold a start key, a step and a running number: 36 + 4 * (5 - 1) = 52.
 * fnc_intRKImportSessionFilesFromName returns the key and records which layout matched;
 * fnc_strRKNeuerKompletterDateiname needs that pattern to know how many fields to cut off, so it
 * has to run second.
 */
#include <gtest/gtest.h>

#include "core/batch/batch_rules.h"

using namespace batch;

namespace {

TEST(BatchSession, KeysAndCommonPartsOfSessionNames) {
  // Layout 1 has the number after an underscore, layout 2 after a dot. Layout 1 wins when both
  // could fit: a_5_36_4.001.wav reads as 5 + 36 * (4 - 1) = 113. A key above 127, such as 140, is
  // still returned here.
  struct Case {
    const char* name;
    int64_t key;
    int64_t pattern;  // 0: left as it was
    const char* common;
  } cases[] = {
      {"name_36_4_001.wav", 36, 1, "name"},
      {"name_36_4_002.wav", 40, 1, "name"},
      {"NAME_36_4_003.WAV", 44, 1, "NAME"},
      {"name_36_4_003", 44, 1, "name"},
      {"name_36_4_010.wav", 72, 1, "name"},
      {"name_100_10_005.wav", 140, 1, "name"},
      {"a_b_36_4_001.wav", 36, 1, "a_b"},
      {"a__36_4_001.wav", 36, 1, "a_"},
      {"_36_4_001.wav", 36, 1, ""},
      {"name_36_4.001.wav", 36, 2, "name"},
      {"name_36_4.5.wav", 52, 2, "name"},
      {"a_b_36_4.001.wav", 36, 2, "a_b"},
      {"a_5_36_4.001.wav", 113, 1, "a"},
      {"a.1_36_4.wav", 36, 2, "a.1"},
      {"name_36_4_0.wav", -1, 0, nullptr},
      {"name_x_4_001.wav", -1, 0, nullptr},
      {"name_36_-4_001.wav", -1, 0, nullptr},
      {"36_4_001.wav", -1, 0, nullptr},
      {"36_4.001.wav", -1, 0, nullptr},
      {".wav", -1, 0, nullptr},
      // Numbers whose key leaves the 64-bit range give no key.
      {"n_9000000000000000000_9000000000000000000_3.wav", -1, 1, "n"},
      {"n_99999999999999999999_4_3.wav", -1, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Each name is tried with both earlier values, so a pattern that should stay untouched cannot
    // pass by chance.
    for (int64_t earlier : {1, 2}) {
      int64_t pattern = earlier;
      EXPECT_EQ(fnc_intRKImportSessionFilesFromName(c.name, &pattern), c.key) << c.name;
      EXPECT_EQ(pattern, c.pattern ? c.pattern : earlier) << c.name;
      if (c.common) EXPECT_EQ(fnc_strRKNeuerKompletterDateiname(c.name, pattern), c.common) << c.name;
    }
  }
}

// Layout 1 cuts three fields and layout 2 two, and a name must remain in front: a_b_c gives "a"
// under 2 but nothing under 1.
TEST(BatchSession, CommonPartNeedsARecordedPatternAndEnoughFields) {
  EXPECT_EQ(fnc_strRKNeuerKompletterDateiname("name_36_4_001.wav", 0), "");
  EXPECT_EQ(fnc_strRKNeuerKompletterDateiname("a_b_c.wav", 1), "");
  EXPECT_EQ(fnc_strRKNeuerKompletterDateiname("a_b.wav", 2), "");
  EXPECT_EQ(fnc_strRKNeuerKompletterDateiname("a_b_c.wav", 2), "a");
}

TEST(BatchSession, RealisticRecordingsGetAscendingKeys) {
  // One velocity layer of a recorded instrument, as a sampling program names it.
  const char* names[] = {"Rhodes MkI soft_24_3_001.wav", "Rhodes MkI soft_24_3_002.wav",
                         "Rhodes MkI soft_24_3_013.wav", "Rhodes MkI soft_24_3_035.wav"};
  // 24 + 3 * (number - 1): numbers 1, 2, 13 and 35.
  const int64_t keys[] = {24, 27, 60, 126};
  Options o;
  o.caseWieSollUmgerechnetWerden = 4;
  o.caseAddRootKeyToFileName = 1;
  o.strSeparator = "_";
  o.strInsertBeforeFileName = "Rhodes MkI soft";
  // Cropping 100 characters empties the old name, so the inserted text becomes the whole stem
  // before the key is added.
  o.intCropNCharsRight = 100;
  for (size_t i = 0; i < 4; ++i) {
    int64_t pattern = 0;
    EXPECT_EQ(fnc_intRKImportSessionFilesFromName(names[i], &pattern), keys[i]);
    EXPECT_EQ(fnc_strRKNeuerKompletterDateiname(names[i], pattern), "Rhodes MkI soft");
    EXPECT_EQ(fnc_rename(o, names[i], -1, int64_t(i)), "Rhodes MkI soft_" + std::to_string(keys[i]) + ".wav");
  }
  // The 44th file would pass 127: no key, so its name carries none.
  EXPECT_EQ(fnc_rerootkey(o, "Rhodes MkI soft_24_3_036.wav", -1, 0), -1);
}

// Case is ignored, an empty list or an empty beginning passes, and a name shorter than the
// beginning fails.
TEST(BatchSession, AllNamesBeginWith) {
  EXPECT_TRUE(fnc_TesteObAlleDateienSoSind({}, "inst"));
  EXPECT_TRUE(fnc_TesteObAlleDateienSoSind({"x.wav"}, ""));
  EXPECT_TRUE(fnc_TesteObAlleDateienSoSind({"inst_36_4_001.wav", "Inst_36_4_005.wav"}, "inst"));
  EXPECT_FALSE(fnc_TesteObAlleDateienSoSind({"inst_36_4_001.wav", "piano_36_4_002.wav"}, "inst"));
  EXPECT_FALSE(fnc_TesteObAlleDateienSoSind({"in"}, "inst"));
}

}  // namespace
