/*
 * Checks the rules of the batch window: reading a root key from part of a name, choosing a new key
 * by mode, building the new file name, and the smaller rules for key texts, the search mask and
 * number fields. Most tests run a table of cases through one function. Note names depend on a
 * shared list, so the tests that need them use a fixture that fills the list before each test and
 * resets it afterwards.
 */
#include <gtest/gtest.h>

#include "core/batch/batch_rules.h"
#include "core/notenames/rootkey_name_conv.h"

using namespace batch;

namespace {

// Note names under C3 = 60 unless a test says otherwise.
struct C3Sixty : ::testing::Test {
  // false selects C3 = 60. Tests that pass true to the same call get C3 = 48.
  void SetUp() override { RootkeyNameConv::FillNoteListAtStart(false); }
  void TearDown() override { RootkeyNameConv::ResetState(); }
};

using SectionTest = C3Sixty;

TEST_F(SectionTest, KeysReadFromAMarkedSection) {
  // -1 means that no key was found. A number above the key range is not simply refused: 128 reads
  // as 28. Blanks inside the section are skipped, so " 4 5" is 45.
  struct Case {
    const char* section;
    int64_t key;
  } cases[] = {
      {"036", 36}, {"_60", 60}, {"c3", 60},  {"C#3", 61}, {"K60", 60}, {"128", 28},
      {"x5", -1},  {"0", -1},   {"", -1},    {"60-L", 60}, {" 4 5", 45}, {"Db3", 61},
  };
  for (const Case& c : cases) {
    // Positions count from 1, so the section behind "ab" starts at 3. The letters after it show
    // that reading stops at the given length.
    const std::string name = std::string("ab") + c.section + "cd.wav";
    EXPECT_EQ(fnc_AusNrTextPositionRauskriegen(name, 3, int64_t(std::string(c.section).size())), c.key)
        << c.section;
  }
}

TEST_F(SectionTest, OctaveConventionAndNoteZero) {
  RootkeyNameConv::FillNoteListAtStart(true);
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("c3", 1, 2), 48);
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("c-1", 1, 3), -1);  // note 0 is never read
}

TEST_F(SectionTest, SectionsAreClampedToTheName) {
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("60.wav", 1, 1000), 60);
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("60.wav", 50, 3), -1);
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("60.wav", -2, 5), 60);  // positions -2..2 hold "60"
  // Start plus length would overflow 64 bits here; the answer must still be -1.
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("60.wav", INT64_MAX, INT64_MAX), -1);
  for (int64_t low : {INT64_MIN, INT64_MIN + 1, INT64_MIN + 2})
    EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("60.wav", low, INT64_MAX), -1) << low;
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("60.wav", 1, INT64_MIN), -1);
  // Characters, not bytes: the key behind a two-byte letter.
  EXPECT_EQ(fnc_AusNrTextPositionRauskriegen("\xC3\xA9" "60.wav", 2, 2), 60);
}

using RootKeyModeTest = C3Sixty;

TEST_F(RootKeyModeTest, EachModeOnATable) {
  Options o;
  o.intRKAutonumberStart = 36;
  o.intRKAutonumberIncrementSteps = 4;
  // "Piano_" has six characters, so a section of two from position 7 holds the "60" or the "C3".
  o.intNameselStart = 7;
  o.intNameselLength = 2;
  // Each single blank ends a field, so the double blank makes an empty third one: index 2 has no
  // key and index 3 has 40.
  o.strSampleCDString = "36 c3  40";
  // Mode 3 counts from the start value: index 2 gives 36 + 2 * 4 = 44, and index 23 gives 128,
  // which is no key. Mode 4 takes start, step and a number counted from 1 out of the name: 36, 4
  // and 003 give 36 + 2 * 4 = 44, while 100, 10 and 005 give 140 and so -1. An unknown mode such
  // as 6 gives -1 even when the old key is valid.
  struct Case {
    int64_t mode;
    const char* name;
    int64_t oldKey;
    int64_t index;
    int64_t key;
  } cases[] = {
      {0, "a.wav", 60, 0, 60},       {0, "a.wav", -1, 0, -1},          {0, "a.wav", 200, 0, -1},
      {1, "Piano_60_x.wav", -1, 0, 60}, {1, "Piano_C3_x.wav", -1, 0, 60}, {1, "Piano_zz.wav", 5, 0, -1},
      {2, "Piano_C3.wav", -1, 0, 60}, {2, "Piano_60-L.wav", -1, 0, -1},   {2, "a.wav", -1, 0, -1},
      {3, "a.wav", -1, 0, 36},       {3, "a.wav", -1, 2, 44},          {3, "a.wav", -1, 23, -1},
      {4, "s_36_4_003.wav", -1, 0, 44}, {4, "s_100_10_005.wav", -1, 0, -1}, {4, "plain.wav", 60, 0, -1},
      {5, "a.wav", -1, 0, 36},       {5, "a.wav", -1, 1, 60},          {5, "a.wav", -1, 2, -1},
      {5, "a.wav", -1, 3, 40},       {5, "a.wav", -1, 4, -1},          {6, "a.wav", 60, 0, -1},
  };
  for (const Case& c : cases) {
    o.caseWieSollUmgerechnetWerden = c.mode;
    EXPECT_EQ(fnc_rerootkey(o, c.name, c.oldKey, c.index), c.key) << "mode " << c.mode << " " << c.name;
  }
}

TEST_F(RootKeyModeTest, SampleCdFields) {
  Options o;
  o.caseWieSollUmgerechnetWerden = 5;
  // A field with 200 comes back as 200, although the other modes give -1 above 127. "3c" is read
  // as the number 3, not as a note.
  struct Case {
    const char* field;
    int64_t key;
  } cases[] = {{"0", -1}, {"60.9", 60}, {"3c", 3}, {"db3", 61}, {"200", 200}, {"nonsense", -1}, {"-5", -1}};
  for (const Case& c : cases) {
    o.strSampleCDString = c.field;
    EXPECT_EQ(fnc_rerootkey(o, "x.wav", -1, 0), c.key) << c.field;
  }
}

TEST_F(RootKeyModeTest, AutonumberArithmeticSaturatesToNoKey) {
  Options o;
  o.caseWieSollUmgerechnetWerden = 3;
  o.intRKAutonumberStart = 60;
  // Wrapped to 64 bits, twice this step is -2, and 60 - 2 = 58 would pass for a valid key.
  o.intRKAutonumberIncrementSteps = INT64_MAX;
  EXPECT_EQ(fnc_rerootkey(o, "a.wav", -1, 2), -1);  // would wrap round to a small key
  o.intRKAutonumberStart = INT64_MAX;
  o.intRKAutonumberIncrementSteps = 1;
  // Here the product is small and it is the addition to the start value that overflows.
  EXPECT_EQ(fnc_rerootkey(o, "a.wav", -1, 1), -1);
  o.intRKAutonumberStart = 100;
  o.intRKAutonumberIncrementSteps = -10;
  EXPECT_EQ(fnc_rerootkey(o, "a.wav", -1, 3), 70);
}

using NamingTest = C3Sixty;

TEST_F(NamingTest, NewNamesOnATable) {
  struct Case {
    const char* what;
    Options o;
    const char* name;
    int64_t index;
    const char* result;
  };
  // Cropping three characters turns "Piano_C3" into "Piano", and the replacement, which ignores
  // case, makes it "Pno". The key still comes out as C3, so it is read from the name as it was
  // before the crop.
  Options pno;
  pno.intCropNCharsRight = 3;
  pno.replaceThis = "piano";
  pno.replaceThat = "Pno";
  pno.caseAddRootKeyToFileName = 2;
  pno.strSeparator = "-";
  pno.caseWieSollUmgerechnetWerden = 2;
  Options fl;
  fl.strInsertBeforeFileName = "FL ";
  fl.caseAddRootKeyToFileName = 1;
  fl.strSeparator = "_";
  fl.caseWieSollUmgerechnetWerden = 3;
  fl.intRKAutonumberStart = 36;
  fl.intRKAutonumberIncrementSteps = 4;
  // At index 24 the key would be 36 + 24 * 4 = 132, so neither a key nor a separator is added.
  Options take = fl;
  take.strInsertBeforeFileName.clear();
  Options cropAll;
  // The crop empties the base name, and the text to insert is added after it, so "new" survives.
  cropAll.intCropNCharsLeft = 100;
  cropAll.strInsertBeforeFileName = "new";
  Options negCrop;
  negCrop.intCropNCharsLeft = -5;
  negCrop.intCropNCharsRight = INT64_MIN;
  Options both;
  both.intCropNCharsLeft = 2;
  both.intCropNCharsRight = 2;
  Options repl;
  // "aaaa" holds two matches side by side and becomes "aa". The result is not searched again, or
  // it would shrink to "a".
  repl.replaceThis = "aA";
  repl.replaceThat = "a";
  Options del;
  del.replaceThis = "-";
  Options onlyThat;
  onlyThat.replaceThat = "x";
  Options noSep = fl;
  noSep.strInsertBeforeFileName.clear();
  noSep.strSeparator.clear();
  Options cd;
  cd.caseWieSollUmgerechnetWerden = 5;
  // 200 has no note name, but unlike the autonumber case that runs out of range, the separator is
  // still added.
  cd.strSampleCDString = "200";
  cd.caseAddRootKeyToFileName = 2;
  cd.strSeparator = "_";

  const Case cases[] = {
      {"crop, replace, note name", pno, "Piano_C3.wav", 0, "Pno-C3.wav"},
      {"insert and autonumber", fl, "Flute.WAV", 2, "FL Flute_44.WAV"},
      {"key out of range adds nothing", take, "take1.wav", 24, "take1.wav"},
      {"crop beyond the base, insert kept", cropAll, "abc.wav", 0, "new.wav"},
      {"negative crops remove nothing", negCrop, "abc.wav", 0, "abc.wav"},
      {"crop both sides", both, "abcdef.Wav", 0, "cd.Wav"},
      {"replace without overlap", repl, "aaaa.wav", 0, "aa.wav"},
      {"empty replacement deletes", del, "a-b-c.wav", 0, "abc.wav"},
      {"empty search text changes nothing", onlyThat, "abc.wav", 0, "abc.wav"},
      {"empty separator", noSep, "abc.wav", 1, "abc40.wav"},
      {"key above 127 as name", cd, "abc.wav", 0, "abc_.wav"},
      {"multibyte crop", both, "\xC3\xA9" "bcd\xC3\xA9" "f.wav", 0, "cd.wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(fnc_rename(c.o, c.name, -1, c.index), c.result) << c.what;
}

TEST_F(NamingTest, KeyTexts) {
  EXPECT_EQ(KeyText(60), "60 (C3)");
  EXPECT_EQ(KeyText(61), "61 (C#3)");
  EXPECT_EQ(KeyText(0), "0 (C-2)");
  // A number without a note name keeps its empty brackets; only -1 gives an empty text.
  EXPECT_EQ(KeyText(130), "130 ()");
  EXPECT_EQ(KeyText(-1), "");
  RootkeyNameConv::FillNoteListAtStart(true);
  EXPECT_EQ(KeyText(127), "127 (G9)");
}

// The mask is plain text looked for anywhere in the name, extension included, without regard to
// case. A blank must match a blank, and a star is an ordinary character, not a wildcard.
TEST(BatchMask, SearchMaskRule) {
  EXPECT_TRUE(fnc_GehoertDieseDateiDazu("", "a.wav"));
  EXPECT_TRUE(fnc_GehoertDieseDateiDazu("WAV", "a.wav"));
  EXPECT_TRUE(fnc_GehoertDieseDateiDazu(".Wav", "a.wav"));
  EXPECT_FALSE(fnc_GehoertDieseDateiDazu(" ", "a.wav"));
  EXPECT_TRUE(fnc_GehoertDieseDateiDazu(" ", "a b.wav"));
  EXPECT_FALSE(fnc_GehoertDieseDateiDazu("a ", "ab.wav"));
  EXPECT_FALSE(fnc_GehoertDieseDateiDazu("*", "ab.wav"));
}

// The number at the start of the text counts and the rest is ignored. Fractions are cut towards
// zero, so -3.9 gives -3; text without a number gives 0, and a number too large stops at
// INT64_MAX.
TEST(BatchNumbers, NumberFields) {
  EXPECT_EQ(NumberOf("007"), 7);
  EXPECT_EQ(NumberOf("12abc"), 12);
  EXPECT_EQ(NumberOf(""), 0);
  EXPECT_EQ(NumberOf("abc"), 0);
  EXPECT_EQ(NumberOf("3.9"), 3);
  EXPECT_EQ(NumberOf("-3.9"), -3);
  EXPECT_EQ(NumberOf("99999999999999999999999"), INT64_MAX);
  EXPECT_TRUE(fnc_CheckIfRootKeyGueltig(0));
  EXPECT_TRUE(fnc_CheckIfRootKeyGueltig(127));
  EXPECT_FALSE(fnc_CheckIfRootKeyGueltig(128));
  EXPECT_FALSE(fnc_CheckIfRootKeyGueltig(-1));
}

}  // namespace
