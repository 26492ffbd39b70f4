#pragma once
// The marker overlay of the main waveform view: loop start and end, the
// crossfade before the loop end and its mirror before the loop start, cut and
// fade-in end, their underlines and labels, the search ranges and the play
// cursor, drawn over whatever the graphics already shows. Every drawing ends
// with the loop-point fields (drawlooppointszoom).

#include <QPixmap>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/document/sample_loop.h"

class QPaintDevice;
class QPainter;

namespace tevral::views {

// Draws the overlay for frames from..to and remembers that range in the loop.
void drwLoopInGraphics(sampleLoop& loop, QPaintDevice* g, int64_t from, int64_t to);
// The same with the range of the last three-argument drawing.
void drwLoopInGraphics(sampleLoop& loop, QPaintDevice* g);
// A horizontal line on the bottom row H - 1 from x to x + width.
void unterlinie(QPainter& p, double H, int64_t x, int64_t width);

// The pixel column of frame f in a view of width W showing from..to:
// trunc((f - from) * (W / (to - from))), held to the 64-bit range; the
// smallest value when the range is empty.
int64_t MarkerX(int64_t f, int64_t from, int64_t to, double W);

struct OverlayHooks {
  // Search ranges while a loop search runs (drawn before the markers).
  std::function<void(sampleLoop&, QPainter&, double W, double H)> displaytherange;
  // The marker pictures by name ("looppfeil", "cutpfeil", "loops", "loopx",
  // "theloopend", "cutc", "cutf"); default: the program's named pictures.
  std::function<QPixmap(std::string_view)> picture;
};
OverlayHooks& overlayHooks();
// A marker picture by name, through the picture hook when one is set.
QPixmap markerPicture(std::string_view name);

}  // namespace tevral::views
