// Default texts and range checks of the instrument fields and the root key,
// and the text-to-number conversion they use.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/document/instrument_fields.h"
#include "core/document/val.h"
#include "fake_editor.h"

using namespace wavedit;

TEST(InstrumentVal, LeadingNumberOrZero) {
  // The longest valid number at the start counts, after leading white space. An exponent without
  // digits is ignored, so "1e" is 1; hex isn't read, so "0x1F" stops after the 0; and a blank
  // after the sign leaves no number at all.
  const std::pair<const char*, double> cases[] = {
      {"12", 12},       {"  -3.5xyz", -3.5}, {"+7", 7},    {"abc", 0},     {"", 0},
      {"1e2", 100},     {"1e", 1},           {"1e+", 1},   {".5", 0.5},    {"5.", 5},
      {"-", 0},         {".", 0},            {"007", 7},   {"12abc", 12},  {"\t64", 64},
      {"0x1F", 0},      {"- 5", 0},          {"1e-400", 0}, {"-0", 0},
  };
  // This comparison treats -0 and 0 as equal, so the "-0" row says nothing about the sign.
  for (auto [text, want] : cases) EXPECT_DOUBLE_EQ(tevral::Val(text), want) << text;
  // Too large a number ends at the largest finite double instead of infinity, so later range
  // checks and conversions work with a finite value.
  EXPECT_EQ(tevral::Val("1e400"), std::numeric_limits<double>::max());
  EXPECT_EQ(tevral::Val("-1e400"), -std::numeric_limits<double>::max());
  EXPECT_TRUE(std::isfinite(tevral::Val(std::string(5000, '9'))));
}

TEST(InstrumentVal, IntegerFormSaturates) {
  EXPECT_EQ(tevral::ValInt("99999999999999999999999"), std::numeric_limits<int64_t>::max());
  // Saturates at the end that matches the sign.
  EXPECT_EQ(tevral::ValInt("-99999999999999999999999"), std::numeric_limits<int64_t>::min());
  // The fraction is cut toward zero; rounding down would give -13.
  EXPECT_EQ(tevral::ValInt("-12.9"), -12);
  EXPECT_EQ(tevral::ValInt("1e400"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(tevral::ValInt("x"), 0);
  // Converting NaN to an integer is undefined in C++, so it needs an answer of its own before the
  // cast.
  EXPECT_EQ(tevral::TruncToInt64(std::nan("")), 0);
  EXPECT_EQ(tevral::Trim(" \t 12 \r\n"), "12");
  EXPECT_EQ(tevral::Trim("   "), "");
}

namespace {
struct FieldCase {
  const char* field;
  // The text put into the field, followed by what the check should leave there.
  const char* text;
  const char* after;
};
}  // namespace

TEST(InstrumentFields, CheckReplacesOutOfRangeAndBlankTexts) {
  // Allowed are -64 to 64 for gain, -50 to 50 for fine tune and 0 to 127 for the others. The value
  // is compared with its fraction, so 64.5 and -0.5 are out. A bad text gets the field's default,
  // not the nearest limit: high note -3 becomes 127. A good one stays exactly as typed, blanks
  // included. "abc" reads as 0 and stays where 0 is allowed, but a blank text is replaced although
  // it reads as 0 too.
  const FieldCase cases[] = {
      {"instGainTEXT", "64", "64"},          {"instGainTEXT", "-64", "-64"},
      {"instGainTEXT", "64.5", "0"},         {"instGainTEXT", "-65", "0"},
      {"instGainTEXT", "100", "0"},          {"instGainTEXT", " 12 ", " 12 "},
      {"instGainTEXT", "1e400", "0"},        {"instFineTuneTEXT", "50", "50"},
      {"instFineTuneTEXT", "-50", "-50"},    {"instFineTuneTEXT", "50.1", "0"},
      {"instFineTuneTEXT", "-51", "0"},      {"instLowNoteTEXT", "-1", "0"},
      {"instLowNoteTEXT", "-0.5", "0"},      {"instLowNoteTEXT", "128", "0"},
      {"instLowNoteTEXT", "127.5", "0"},     {"instLowNoteTEXT", "0.5", "0.5"},
      {"instLowNoteTEXT", "12abc", "12abc"}, {"instLowNoteTEXT", "abc", "abc"},
      {"instHighNoteTEXT", "128", "127"},    {"instHighNoteTEXT", "-3", "127"},
      {"instHighNoteTEXT", "   ", "127"},    {"instLowVelocityTEXT", "200", "0"},
      {"instHighVelocityTEXT", "200", "127"}, {"instHighVelocityTEXT", "", "127"},
      {"edtRootKey", "128", "60"},           {"edtRootKey", "-1", "60"},
      {"edtRootKey", "", "60"},              {"edtRootKey", "  ", "60"},
      {"edtRootKey", "007", "007"},          {"edtRootKey", "+5", "+5"},
  };
  for (const auto& c : cases) {
    tevral::test::ScopedFakeEditor ed;
    // Puts valid texts in the instrument fields, and the next line does so for the root key, so
    // just the one field set from the case is in question.
    SetInstDefaults();
    ed.texts["edtRootKey"] = "60";
    ed.texts[c.field] = c.text;
    CheckEditFieldParameters();
    EXPECT_EQ(ed.text(c.field), c.after) << c.field << " '" << c.text << "'";
  }
}

TEST(InstrumentFields, DefaultsAndTheirOrderlessFields) {
  tevral::test::ScopedFakeEditor ed;
  // Six empty fields end with their defaults.
  CheckEditFieldParameters();
  EXPECT_EQ(ed.text("instGainTEXT"), "0");
  EXPECT_EQ(ed.text("instFineTuneTEXT"), "0");
  EXPECT_EQ(ed.text("instLowNoteTEXT"), "0");
  EXPECT_EQ(ed.text("instHighNoteTEXT"), "127");
  EXPECT_EQ(ed.text("instLowVelocityTEXT"), "0");
  EXPECT_EQ(ed.text("instHighVelocityTEXT"), "127");
  // The root key was empty as well and gets its own default.
  EXPECT_EQ(ed.text("edtRootKey"), "60");

  // Nothing orders low and high.
  ed.texts["instLowNoteTEXT"] = "100";
  ed.texts["instHighNoteTEXT"] = "20";
  CheckEditFieldParameters();
  EXPECT_EQ(ed.text("instLowNoteTEXT"), "100");
  EXPECT_EQ(ed.text("instHighNoteTEXT"), "20");

  // SetInstDefaults leaves the root key; the check then fixes it.
  ed.texts["edtRootKey"] = "200";
  SetInstDefaults();
  EXPECT_EQ(ed.text("edtRootKey"), "200");
  // Taken after the defaults are set and before the check, to show that repairing the root key
  // leaves the other six fields alone.
  const auto before = ed.texts;
  CheckEditFieldParameters();
  EXPECT_EQ(ed.text("edtRootKey"), "60");
  for (const char* f : {"instGainTEXT", "instFineTuneTEXT", "instLowNoteTEXT", "instHighNoteTEXT",
                        "instLowVelocityTEXT", "instHighVelocityTEXT"})
    EXPECT_EQ(ed.text(f), before.at(f)) << f;

  // A second run changes nothing.
  const auto once = ed.texts;
  CheckEditFieldParameters();
  EXPECT_EQ(ed.texts, once);
  // Replacing a text happens silently: no status message is shown.
  EXPECT_TRUE(ed.status.empty());
}
