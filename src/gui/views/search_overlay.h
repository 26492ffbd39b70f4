#pragma once
// The search-range overlay: while a loop search or a loop-end match runs, a
// checkerboard grid laid over the stretches of the main view that they scan.
// The waveform stays visible through the grid's transparent gaps.

#include <QImage>

class QPainter;
class sampleLoop;

namespace tevral::views {

// Copies the top-left part of grid over the end range and, unless only the
// loop end is matched (loop.displrangeendmatch), over the start range, each
// copy aligned with its range's left edge, height - 1 pixels high from the
// top. The view range is loop's last drawn range; the loop values come from
// the current loop (W1().smplloop) and the row from the search-range menu
// ("BevelButton14"). An empty view range draws nothing.
void displaytherange(const sampleLoop& loop, QPainter& p, double width, double height, const QImage& grid);

}  // namespace tevral::views
