#pragma once
// The crossfade and fade-in regions drawn over the overview picture from
// their preview blocks, so that the main view shows those stretches as they
// will sound. Both draw into the cached waveform picture (waveDisplayImage());
// g gives only the geometry: its width maps frames to columns, its height and
// wavedit::S().zoomheight map values to rows.

#include <cstdint>

class QPaintDevice;

namespace wavedit {

// The crossfade block over loop end - crossfade length .. loop end - 1, while
// the crossfade view is on (S().displayxfade).
void displayxfadeonly(QPaintDevice* g, int64_t from, int64_t to);
// The fade-in block over cut position .. fade-in end - 1.
void displayFadeOnly(QPaintDevice* g, int64_t from, int64_t to);

}  // namespace wavedit
