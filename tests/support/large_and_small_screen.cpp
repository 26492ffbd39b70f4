// Three screens side by side: the primary one of 1600 x 1000, on which every
// window fits, and to its right two shorter than the tallest windows, as on
// netbooks: one of 800 x 600 and one of 800 x 480. A window opened over a
// window on a small screen must be usable there.
#include "offscreen_screens.h"

namespace {

const bool kScreens = tevral::test::useOffscreenScreens(
    "small-screens", R"([{"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                   R"( {"name": "small", "x": 1600, "y": 0, "width": 800, "height": 600,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                   R"( {"name": "smaller", "x": 2400, "y": 0, "width": 800, "height": 480,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}])");

}  // namespace
