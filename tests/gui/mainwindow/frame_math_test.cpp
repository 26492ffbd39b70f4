/*
 * Checks the plain arithmetic and text helpers declared in frame_math.h without opening a window.
 * Most tests walk a table in which a row holds the input and the wanted result, and the failure
 * message carries the label or input of the row that broke. The helpers are called with values
 * alone, so the rows share no state and can be reordered or extended freely. Boundary rows come in
 * pairs, one on each side of a limit.
 */
#include <gtest/gtest.h>

#include "gui/mainwindow/frame_math.h"

using namespace tevral::gui;

namespace {

struct RangeCase {
  const char* what;
  int64_t n, factor;
  bool drawable;
  int64_t wantFactor, visible, maximum, line, page;
};

// The visible count is n / factor rounded down, and the maximum is n minus that: 44100 / 512 = 86,
// leaving 44014. The line step is maximum / 200 but at least 1, the page step maximum / 10 but at
// least 10. A factor that would show no frame is halved until one fits: 5 / 8 = 0, then 5 / 4 = 1.
TEST(ScrollRange, FitsFactorAndSteps) {
  const RangeCase cases[] = {
      {"1e6 frames at 4", 1000000, 4, true, 4, 250000, 750000, 3750, 75000},
      {"44100 at 512", 44100, 512, true, 512, 86, 44014, 220, 4401},
      {"factor above frame count halves", 5, 8, true, 4, 1, 4, 1, 10},
      {"n=2 factor 3 -> 1", 2, 3, true, 1, 2, 0, 1, 10},
      {"factor 1 shows all", 1000, 1, true, 1, 1000, 0, 1, 10},
      {"M=400 gives line 2", 600, 3, true, 3, 200, 400, 2, 40},
      {"M=399 gives line 1", 798, 2, true, 2, 399, 399, 1, 39},
      {"M=110 gives page 11", 220, 2, true, 2, 110, 110, 1, 11},
      {"M=109 gives page 10", 218, 2, true, 2, 109, 109, 1, 10},
      // Less than one frame is no data: no endless halving, nothing drawn.
      {"zero frames", 0, 8, false, 1, 0, 0, 1, 10},
      {"negative frames", -3, 1, false, 1, 0, 0, 1, 10},
      // Factors out of range are brought into range, never divide by zero.
      {"factor 0 counts as 1", 100, 0, true, 1, 100, 0, 1, 10},
      {"negative factor counts as 1", 100, -8, true, 1, 100, 0, 1, 10},
      {"huge factor is capped and halved", 3, int64_t(1) << 62, true, 2, 1, 2, 1, 10},
  };
  for (const auto& c : cases) {
    ScrollRange r = scrollRangeFor(c.n, c.factor);
    EXPECT_EQ(r.drawable, c.drawable) << c.what;
    // For a range that cannot be drawn only the flag is checked, so the numbers in those rows are
    // not enforced.
    if (!c.drawable) continue;
    EXPECT_EQ(r.factor, c.wantFactor) << c.what;
    EXPECT_EQ(r.visible, c.visible) << c.what;
    EXPECT_EQ(r.maximum, c.maximum) << c.what;
    EXPECT_EQ(r.lineStep, c.line) << c.what;
    EXPECT_EQ(r.pageStep, c.page) << c.what;
  }
}

// Seconds are cut off and the rest is rounded separately with no carry, so 1999.7 gives 1 second
// and 999.7 rounded to 1000 ms. A negative time shows as zero.
TEST(Stopwatch, RendersSecondsAndRoundedMilliseconds) {
  EXPECT_EQ(formatStopwatch(1234.6), "1s, 235ms");
  EXPECT_EQ(formatStopwatch(1999.7), "1s, 1000ms");
  EXPECT_EQ(formatStopwatch(0.2), "0s, 0ms");
  EXPECT_EQ(formatStopwatch(5000.0), "5s, 0ms");
  EXPECT_EQ(formatStopwatch(61234.4), "61s, 234ms");
  EXPECT_EQ(formatStopwatch(-5.0), "0s, 0ms");
}

struct GainCase {
  const char* text;
  double value;
  const char* shown;
};

// The value keeps its full precision while the shown text has one decimal, as with 12.34 and
// 12.3dB. Reading stops at the first character that is no part of a number, and a gain of zero
// shows an empty field.
TEST(GainField, NormalisesAndReadsBack) {
  const GainCase cases[] = {
      {"-3", -3.0, "-3.0dB"},
      {"-3.0dB", -3.0, "-3.0dB"},  // applying the shown text again gives the same gain
      {"2,5", 2.5, "2.5dB"},
      {"  6 dB ", 6.0, "6.0dB"},
      {"12.34", 12.34, "12.3dB"},
      {"+1", 1.0, "1.0dB"},
      {".5", 0.5, ".5dB"},
      {".5dB", 0.5, ".5dB"},
      {"-", 0.0, ""},
      {".", 0.0, ""},
      {"0", 0.0, ""},
      {"", 0.0, ""},
      {"abc", 0.0, ""},
      {"3x7", 3.0, "3.0dB"},
  };
  for (const auto& c : cases) {
    GainText g = parseGainText(c.text);
    EXPECT_DOUBLE_EQ(g.value, c.value) << c.text;
    EXPECT_EQ(g.shown, c.shown) << c.text;
  }
}

struct PlaceCase {
  const char* version;
  int64_t avail;  // screen height available; main window at top 100, height 457
  int64_t top, height;
};

// The height is the room held between 100 and 250. The main window ends at 100 + 457 = 557; the
// list starts 17 below it for the 10.10 and 10.15 rows and 20 below it for the others.
TEST(FileListDocking, HeightFromRoomGapFromVersion) {
  // room = avail - 50 - 100 - 457
  const PlaceCase cases[] = {
      {"10.15.7", 907, 574, 250},   // room 300
      {"10.15.7", 857, 574, 250},   // room 250
      {"10.15.7", 856, 574, 249},   // room 249
      {"10.15.7", 707, 574, 100},   // room 100
      {"10.15.7", 706, 574, 100},   // room 99
      {"10.15.7", 607, 574, 100},   // room 0
      {"10.15.7", 300, 574, 100},   // negative room
      {"11.2.3", 907, 577, 250},
      {"10.16.0", 907, 577, 250},
      {"10.9.5", 907, 577, 250},
      {" 10.10.1 ", 907, 574, 250},  // trimmed first
      {"10.1", 907, 577, 250},       // too short to match
  };
  for (const auto& c : cases) {
    Placement p = placeFileList(c.version, 40, 100, 734, 457, c.avail);
    EXPECT_EQ(p.left, 40) << c.version;
    EXPECT_EQ(p.width, 734) << c.version;
    EXPECT_EQ(p.top, c.top) << c.version << " avail " << c.avail;
    EXPECT_EQ(p.height, c.height) << c.version << " avail " << c.avail;
  }
}

// Case and the spaces before the marker do not matter, but trailing spaces without a marker stay.
TEST(ReadOnlyMarker, CutOnlyAtTheEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b.wav - read only!", "/a/b.wav"},
      {"/a/b.wav - READ ONLY!", "/a/b.wav"},
      {"/a/b.wav    - read only!", "/a/b.wav"},
      {"/a/b - read only!.wav", "/a/b - read only!.wav"},
      {"/a/b.wav  ", "/a/b.wav  "},
      {" - read only!", ""},
      {"x", "x"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(stripReadOnlyMarker(in), want) << in;
}

}  // namespace
