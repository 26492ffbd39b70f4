#pragma once
// The arithmetic of the main window's frame, kept free of widgets so that it
// can be checked case by case: scroll range after zoom, stopwatch text, gain
// field text, file list placement, the read-only marker of list names.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filelist/file_list.h"

namespace tevral::gui {

// Largest horizontal zoom factor accepted: far beyond any real file, small
// enough that no arithmetic on it can overflow.
inline constexpr int64_t kMaxZoomFactor = int64_t(1) << 40;

struct ScrollRange {
  bool drawable = false;  // false: less than one frame, nothing to show
  int64_t factor = 1;     // the factor after fitting it to the frame count
  int64_t visible = 0;    // frames in view
  int64_t maximum = 0;    // scroll bar maximum
  int64_t lineStep = 1;
  int64_t pageStep = 10;
};

// Fits the zoom factor to n frames (halving until at least one frame is in
// view, never raising it) and derives the scroll bar's range and steps.
// A factor below 1 counts as 1, one above kMaxZoomFactor as that cap.
ScrollRange scrollRangeFor(int64_t frames, int64_t factor);

// "<s>s, <ms>ms" for an elapsed time in milliseconds; both numbers rounded
// to whole numbers, 0 written as "0".
std::string formatStopwatch(double elapsedMs);

struct GainText {
  double value = 0.0;   // dB; 0 when the text holds no number
  std::string shown;    // what the field shows afterwards ("" when value is 0)
};
// Normalises the gain field: trimmed, lower case, "," -> ".", "db" removed,
// the leading number read and shown back with one decimal and "dB".
GainText parseGainText(std::string_view text);

// The docked file list's full height, and the room it leaves free below it
// on the screen.
inline constexpr int64_t kDockedListHeight = 250;
inline constexpr int64_t kDockedListFreeBelow = 50;

struct Placement {
  int64_t left = 0, top = 0, width = 0, height = 0;
};
// The file list docked under the main window (window coordinates of the
// screen). osVersion is the system's version text, major first.
Placement placeFileList(std::string_view osVersion, int64_t mainLeft, int64_t mainTop, int64_t mainWidth,
                        int64_t mainHeight, int64_t screenAvailableHeight);

// The file list marks write-protected files by appending this text.
inline constexpr std::string_view kReadOnlyMarker = filelist::kReadOnlySuffix;
// The path without a trailing read-only marker (any letter case, then
// trimmed); any other path unchanged.
inline std::string stripReadOnlyMarker(std::string_view path) { return filelist::KorrigiereName(path); }

}  // namespace tevral::gui
