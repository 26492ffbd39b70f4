/*
 * Checks how the application settings travel to and from a key-value store as text. The tests
 * share the one settings object that App() returns, so the fixture resets it around each test and
 * connects it to a store held in memory. Reading tests place text in the store, call ReadRegistry
 * and look at the fields; writing tests set fields, call WriteRegistry and look at the stored
 * text. The number parser is tested last, without the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/app/settings.h"

namespace tevral {
namespace {

// Keeps the values in memory and logs each key passed to set, repeats included. Keys are compared
// exactly as given, so any lower-casing must have happened before a call gets here.
struct MapStore : SettingsStore {
  // std::less<> lets find take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> writes;  // keys in write order
  std::optional<std::string> get(std::string_view key) const override {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void set(std::string_view key, std::string_view value) override {
    values[std::string(key)] = std::string(value);
    writes.emplace_back(key);
  }
};

struct SettingsTest : ::testing::Test {
  MapStore store;
  AppSettings& a = App();
  void SetUp() override {
    ResetApp();
    a.store = &store;
  }
  // The store is destroyed with the fixture while the settings object lives on, so the settings
  // are reset before that happens.
  void TearDown() override { ResetApp(); }
  // Lower-cases the key as the settings code does, and bypasses set() so that writes lists only
  // what the code under test has written.
  void put(const std::string& key, const std::string& v) { store.values[settings_detail::lowerKey(key)] = v; }
};

TEST_F(SettingsTest, NothingStoredGivesDefaults) {
  a.ReadRegistry();
  EXPECT_EQ(a.strGlobalWatermarkText, kDefaultWatermarkText);
  EXPECT_TRUE(a.bolTruncateAtLoopEnd);
  EXPECT_TRUE(a.bolShowFileList);
  EXPECT_FALSE(a.bolCTRLSHIFT);
  EXPECT_FALSE(a.bolXFade);
  EXPECT_EQ(a.intAddSamplesBeforeLoopStart, 0);
  EXPECT_EQ(a.intAddSamplesAfterLoopEnd, 0);
  EXPECT_FALSE(a.bolDisableAutoSearchButton);
  EXPECT_EQ(a.intMindestSekundenBeiPlay, 120);
  EXPECT_EQ(a.intLengthLoopPlay, 0);
  EXPECT_FALSE(a.bolReduceChunks);
  EXPECT_FALSE(a.bolAlwaysWriteINSTInfo);
  EXPECT_FALSE(a.boolSchreibeSMPLBeforeDATA);
  EXPECT_TRUE(a.boolC4isSixty);
}

TEST_F(SettingsTest, NoStoreAtAllBehavesLikeAnEmptyOne) {
  a.store = nullptr;
  a.ReadRegistry();
  EXPECT_EQ(a.intMindestSekundenBeiPlay, 120);
  a.WriteRegistry();  // goes nowhere, must not crash
  EXPECT_EQ(a.LoadKeyUserDefaults("XFade"), "");
}

// Each value set here differs from its default, so a field that is not stored or not read back
// shows up. bolDisableAutoSearchButton is left alone because it would force bolCTRLSHIFT off.
TEST_F(SettingsTest, RoundTripKeepsEveryValue) {
  a.strGlobalWatermarkText = "My loops";
  a.bolTruncateAtLoopEnd = false;
  a.bolShowFileList = false;
  a.bolCTRLSHIFT = true;
  a.bolXFade = true;
  a.intAddSamplesBeforeLoopStart = 16;
  a.intAddSamplesAfterLoopEnd = 64;
  a.intMindestSekundenBeiPlay = 300;
  a.intLengthLoopPlay = 7;
  a.bolReduceChunks = true;
  a.bolAlwaysWriteINSTInfo = true;
  a.boolSchreibeSMPLBeforeDATA = true;
  a.boolC4isSixty = false;
  a.WriteRegistry();
  // A copy is needed because a refers to the shared object, which the reset below puts back to its
  // defaults.
  AppSettings saved = a;

  ResetApp();
  a.store = &store;
  a.ReadRegistry();
  EXPECT_EQ(a.strGlobalWatermarkText, saved.strGlobalWatermarkText);
  EXPECT_EQ(a.bolTruncateAtLoopEnd, saved.bolTruncateAtLoopEnd);
  EXPECT_EQ(a.bolShowFileList, saved.bolShowFileList);
  EXPECT_EQ(a.bolCTRLSHIFT, saved.bolCTRLSHIFT);
  EXPECT_EQ(a.bolXFade, saved.bolXFade);
  EXPECT_EQ(a.intAddSamplesBeforeLoopStart, 16);
  EXPECT_EQ(a.intAddSamplesAfterLoopEnd, 64);
  EXPECT_EQ(a.intMindestSekundenBeiPlay, 300);
  EXPECT_EQ(a.intLengthLoopPlay, 7);
  EXPECT_TRUE(a.bolReduceChunks);
  EXPECT_TRUE(a.bolAlwaysWriteINSTInfo);
  EXPECT_TRUE(a.boolSchreibeSMPLBeforeDATA);
  EXPECT_FALSE(a.boolC4isSixty);
}

TEST_F(SettingsTest, WriteStoresEveryKeyLowerCasedInOrderAsText) {
  a.ReadRegistry();
  a.WriteRegistry();
  std::vector<std::string> expected = {
      "watermarktext",        "c4is60rol",          "loopbufferplaytimeseconds", "playlooponlylength",
      "addsamplesafterloopend", "addsamplesbeforeloopstart", "disableautosearchbutton",
      "writeinstinformation", "smplinstbeforedata", "reducechunks", "enabletouchctrlshift",
      "xfade",                "truncateatend",      "showfilelist"};
  // Comparing the whole list also catches a key that is missing, written twice or out of order.
  EXPECT_EQ(store.writes, expected);
  // The suffix with its blank is ten characters long, the number that reading cuts off again.
  EXPECT_EQ(store.values["watermarktext"], std::string(kDefaultWatermarkText) + " WATERMARK");
  EXPECT_EQ(store.values["c4is60rol"], "1");
  EXPECT_EQ(store.values["loopbufferplaytimeseconds"], "120");
  // Off is stored as 1 here, not as 0; on is stored as 2.
  EXPECT_EQ(store.values["enabletouchctrlshift"], "1");
  EXPECT_EQ(store.values["truncateatend"], "1");
  EXPECT_EQ(store.values["showfilelist"], "1");
}

TEST_F(SettingsTest, AutosearchModeIsStoredAsTwoOrOne) {
  a.bolCTRLSHIFT = true;
  a.strGlobalWatermarkText = "x";
  a.WriteRegistry();
  EXPECT_EQ(store.values["enabletouchctrlshift"], "2");
  a.bolCTRLSHIFT = false;
  a.WriteRegistry();
  EXPECT_EQ(store.values["enabletouchctrlshift"], "1");
}

TEST_F(SettingsTest, AutosearchModeReadRules) {
  // Of the numbers only 1 means off; even 0 and -1 mean on. Text that is no plain number also
  // gives off, and since "abc" follows a case that left the setting on, the read must have set it
  // rather than kept it.
  struct Case { const char* stored; bool expected; } cases[] = {
      {"2", true}, {"1", false}, {"0", true}, {"-1", true}, {"abc", false}, {"", false}, {" 2", false}};
  for (auto c : cases) {
    put("EnableTouchCTRLSHIFT", c.stored);
    a.ReadRegistry();
    EXPECT_EQ(a.bolCTRLSHIFT, c.expected) << "stored '" << c.stored << "'";
  }
}

TEST_F(SettingsTest, NoteNameConventionReadRules) {
  // Only a stored 0 turns this off. Text that is no number gives true, which is also the default.
  struct Case { const char* stored; bool expected; } cases[] = {
      {"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"C3", true}, {"", true}};
  for (auto c : cases) {
    put("C4IS60ROL", c.stored);
    a.ReadRegistry();
    EXPECT_EQ(a.boolC4isSixty, c.expected) << "stored '" << c.stored << "'";
  }
}

// Stored numbers outside the range the preferences window offers fall back
// to the default instead of reaching the writer or the player.
TEST_F(SettingsTest, IntegersOutOfRangeFallBackToDefault) {
  // A refused value becomes the default and is not clamped to the nearest bound: 65 added samples
  // give 0, not 64. The number of twenty nines does not fit in 64 bits and ends at the default as
  // well.
  struct Case { const char* key; const char* stored; int64_t AppSettings::*field; int64_t expected; } cases[] = {
      {"LoopBufferPlayTimeSeconds", "119", &AppSettings::intMindestSekundenBeiPlay, 120},
      {"LoopBufferPlayTimeSeconds", "0", &AppSettings::intMindestSekundenBeiPlay, 120},
      {"LoopBufferPlayTimeSeconds", "-5", &AppSettings::intMindestSekundenBeiPlay, 120},
      {"LoopBufferPlayTimeSeconds", "120", &AppSettings::intMindestSekundenBeiPlay, 120},
      {"LoopBufferPlayTimeSeconds", "121", &AppSettings::intMindestSekundenBeiPlay, 121},
      {"LoopBufferPlayTimeSeconds", "300", &AppSettings::intMindestSekundenBeiPlay, 300},
      {"LoopBufferPlayTimeSeconds", "5000", &AppSettings::intMindestSekundenBeiPlay, 120},
      {"LoopBufferPlayTimeSeconds", "99999999999999999999", &AppSettings::intMindestSekundenBeiPlay, 120},
      {"PlayLoopOnlyLength", "-3", &AppSettings::intLengthLoopPlay, 0},
      {"PlayLoopOnlyLength", "7", &AppSettings::intLengthLoopPlay, 7},
      {"PlayLoopOnlyLength", "10", &AppSettings::intLengthLoopPlay, 10},
      {"PlayLoopOnlyLength", "100000", &AppSettings::intLengthLoopPlay, 0},
      {"AddSamplesAfterLoopEnd", "-3", &AppSettings::intAddSamplesAfterLoopEnd, 0},
      {"AddSamplesAfterLoopEnd", "64", &AppSettings::intAddSamplesAfterLoopEnd, 64},
      {"AddSamplesAfterLoopEnd", "65", &AppSettings::intAddSamplesAfterLoopEnd, 0},
      {"AddSamplesAfterLoopEnd", "9223372036854775807", &AppSettings::intAddSamplesAfterLoopEnd, 0},
      {"AddSamplesBeforeLoopStart", "-9223372036854775808", &AppSettings::intAddSamplesBeforeLoopStart, 0},
      {"AddSamplesBeforeLoopStart", "8", &AppSettings::intAddSamplesBeforeLoopStart, 8},
      {"AddSamplesBeforeLoopStart", "100000", &AppSettings::intAddSamplesBeforeLoopStart, 0},
  };
  for (auto c : cases) {
    // Each case starts from an empty store, but the settings object keeps its fields. So 100000
    // after the accepted 10 shows that a refused length really is put back to 0.
    store.values.clear();
    put(c.key, c.stored);
    a.ReadRegistry();
    EXPECT_EQ(a.*c.field, c.expected) << c.key << " = '" << c.stored << "'";
  }
}

TEST_F(SettingsTest, BadTextLeavesTheSettingAndReadingGoesOn) {
  // Settings not reset by a read keep what they hold when the text is bad.
  a.intLengthLoopPlay = 5;
  // This and the loop length hold values other than their defaults, so the checks below can tell a
  // kept value from a reset one.
  a.bolReduceChunks = true;
  put("PlayLoopOnlyLength", "5s");
  put("ReduceChunks", "yes");
  put("XFade", "letters");
  put("TruncateAtEnd", "0");
  put("ShowFileList", "0");
  // A plus sign is not accepted, so this gives 0 and not 8.
  put("AddSamplesAfterLoopEnd", "+8");
  put("LoopBufferPlayTimeSeconds", "1e3");
  a.ReadRegistry();
  EXPECT_EQ(a.intLengthLoopPlay, 5);
  EXPECT_TRUE(a.bolReduceChunks);
  EXPECT_FALSE(a.bolXFade);
  // The valid 0 for this key took effect although other keys held bad text.
  EXPECT_FALSE(a.bolTruncateAtLoopEnd);
  EXPECT_EQ(a.intAddSamplesAfterLoopEnd, 0);
  EXPECT_EQ(a.intMindestSekundenBeiPlay, 120);
}

TEST_F(SettingsTest, PlainBooleansAreTrueAboveZero) {
  // keys[i] belongs to fields[i], so both arrays must keep the same order, and the bound 6 in the
  // loop must match their length.
  const char* keys[] = {"ReduceChunks", "SMPLINSTbeforeDATA", "TruncateAtEnd", "WriteInstInformation", "XFade",
                        "ShowFileList"};
  bool AppSettings::*fields[] = {&AppSettings::bolReduceChunks, &AppSettings::boolSchreibeSMPLBeforeDATA,
                                 &AppSettings::bolTruncateAtLoopEnd, &AppSettings::bolAlwaysWriteINSTInfo,
                                 &AppSettings::bolXFade, &AppSettings::bolShowFileList};
  // Here -1 means false, unlike the autosearch mode and the note name convention, where it means
  // true.
  struct Case { const char* stored; bool expected; } cases[] = {{"2", true}, {"1", true}, {"0", false}, {"-1", false}};
  a.strGlobalWatermarkText = "";
  for (size_t i = 0; i < 6; ++i)
    for (auto c : cases) {
      store.values.clear();
      // Without a usable watermark text the read would switch the file list on, and the
      // ShowFileList cases that expect false would fail.
      put("WatermarkText", "keep me WATERMARK");
      put(keys[i], c.stored);
      a.ReadRegistry();
      EXPECT_EQ(a.*fields[i], c.expected) << keys[i] << " = " << c.stored;
    }
}

TEST_F(SettingsTest, DisabledAutosearchButtonSwitchesAutosearchOff) {
  put("DisableAutoSearchButton", "1");
  // 2 alone would switch autosearch on; the disabled button overrides it.
  put("EnableTouchCTRLSHIFT", "2");
  a.ReadRegistry();
  EXPECT_TRUE(a.bolDisableAutoSearchButton);
  EXPECT_FALSE(a.bolCTRLSHIFT);
  a.bolCTRLSHIFT = true;  // a toggle switched it on meanwhile
  a.WriteRegistry();
  // Writing applies the rule again and changes the field itself, not just the stored text.
  EXPECT_FALSE(a.bolCTRLSHIFT);
  EXPECT_EQ(store.values["enabletouchctrlshift"], "1");
  EXPECT_EQ(store.values["disableautosearchbutton"], "1");
}

TEST_F(SettingsTest, WatermarkTextLosesItsLastTenCharacters) {
  // The cut goes by count and does not look for the suffix: eleven letters leave one, with or
  // without WATERMARK at the end. Leading blanks go too.
  struct Case { const char* stored; std::string expected; } cases[] = {
      {"  Hello world WATERMARK", "Hello world"},
      {"WATERMARK", std::string(kDefaultWatermarkText)},   // ten or fewer: empty, then default
      {"ABCDEFGHIJK", "A"},                                  // no suffix: cut all the same
      {"Grüße an alle WATERMARK", "Grüße an alle"},          // characters, not bytes
      {"ééééééééééé", "é"},
  };
  for (auto c : cases) {
    put("WatermarkText", c.stored);
    put("ShowFileList", "0");
    a.ReadRegistry();
    EXPECT_EQ(a.strGlobalWatermarkText, c.expected) << c.stored;
  }
}

TEST_F(SettingsTest, ShortWatermarkBringsTheFileListBack) {
  put("WatermarkText", "WATERMARK");
  put("ShowFileList", "0");
  a.ReadRegistry();
  // The stored 0 loses: a watermark that is empty after the cut turns the file list on.
  EXPECT_TRUE(a.bolShowFileList);
}

TEST_F(SettingsTest, WritingLowerBoundsShapeOnlyTheStoredText) {
  a.strGlobalWatermarkText = "   ";
  a.intMindestSekundenBeiPlay = 100;
  a.intLengthLoopPlay = -2;
  a.bolShowFileList = false;
  a.WriteRegistry();
  EXPECT_EQ(store.values["loopbufferplaytimeseconds"], "120");
  EXPECT_EQ(store.values["playlooponlylength"], "0");
  // The bounds on numbers touch only the stored text: 120 is stored while the field keeps 100.
  EXPECT_EQ(a.intMindestSekundenBeiPlay, 100);
  // The blank watermark is different: the default text goes into the field itself, and the file
  // list is switched on both in the object and in the store.
  EXPECT_EQ(a.strGlobalWatermarkText, kDefaultWatermarkText);
  EXPECT_TRUE(a.bolShowFileList);
  EXPECT_EQ(store.values["showfilelist"], "1");
  EXPECT_EQ(store.values["watermarktext"], std::string(kDefaultWatermarkText) + " WATERMARK");
}

TEST_F(SettingsTest, LeadingBlanksOfTheWatermarkAreNotStored) {
  a.strGlobalWatermarkText = "  spaced  ";
  a.WriteRegistry();
  // Three blanks stand before the suffix: two that ended the text and one that belongs to the
  // suffix. Only the leading blanks are dropped.
  EXPECT_EQ(store.values["watermarktext"], "spaced   WATERMARK");
  EXPECT_EQ(a.strGlobalWatermarkText, "  spaced  ");
}

TEST_F(SettingsTest, MixedCaseKeysAreNeverRead) {
  // Written straight into the map, because put() would lower-case the key. Both values are the
  // opposite of the defaults, so reading either one would show.
  store.values["ShowFileList"] = "0";
  store.values["XFade"] = "1";
  a.ReadRegistry();
  EXPECT_TRUE(a.bolShowFileList);
  EXPECT_FALSE(a.bolXFade);
}

TEST_F(SettingsTest, SingleValueOperationsLowerCaseTheKey) {
  a.SaveKeyUserDefaults("MixedKEY", "v");
  EXPECT_EQ(store.values.count("mixedkey"), 1u);
  EXPECT_EQ(a.LoadKeyUserDefaults("MIXEDkey"), "v");
  EXPECT_EQ(a.LoadKeyUserDefaults("absent"), "");
  // An empty key is ignored, so nothing may appear under it.
  a.SaveKeyUserDefaults("", "nothing");
  EXPECT_EQ(store.values.count(""), 0u);
}

TEST(SettingsNumbers, OnlyPlainDecimalIntegersCount) {
  using settings_detail::parseNumber;
  EXPECT_EQ(parseNumber("0"), 0);
  EXPECT_EQ(parseNumber("-17"), -17);
  EXPECT_EQ(parseNumber("007"), 7);
  // The largest 64-bit value is accepted; the list below holds the number one above it, which is
  // refused and not clamped.
  EXPECT_EQ(parseNumber("9223372036854775807"), INT64_MAX);
  // The whole text must be digits after an optional minus, so blanks, a plus sign, a fraction, a
  // hex prefix and a digit from another script all give no value.
  for (const char* bad : {"", "-", "+1", " 1", "1 ", "1.5", "0x10", "9223372036854775808", "--1", "١"})
    EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tevral
