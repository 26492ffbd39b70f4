#pragma once
// The waveform scroll bar counts frames, 64-bit; Qt's scroll bar counts in
// int. Beyond the int range the frame range is divided down to scroll units
// and multiplied back, with both ends exact: unit 0 is frame 0 and the last
// unit is the last frame, so the view can always reach the end of the file.
#include <cstdint>

namespace tevral::gui {

struct ScrollScale {
  int64_t maximum = 0;   // frames: the largest first visible frame
  int64_t divisor = 1;   // frames per scroll unit
  int units = 0;         // the Qt maximum
};

// The scale for a frame maximum (negative counts as 0).
ScrollScale scrollScaleFor(int64_t maximum);
// A frame step (line or page) in scroll units: at least 1, at most the range.
int stepUnits(const ScrollScale& s, int64_t frames);
// Frame of a scroll unit, and the unit showing a frame (clamped to the range).
int64_t unitsToFrame(const ScrollScale& s, int units);
int frameToUnits(const ScrollScale& s, int64_t frame);

}  // namespace tevral::gui
