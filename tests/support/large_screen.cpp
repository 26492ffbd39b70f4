// The main window's tests, and those of the windows opened over it, run on
// one 1600 x 1000 screen: larger than the main window's designed maximum of
// 1468 x 914, so that growing past it can be tested, and the size on which
// a window docked or opened near its edge must stay reachable.
#include "offscreen_screens.h"

namespace {

const bool kLargeScreen = tevral::test::useOffscreenScreens(
    "large-screen", R"([{"name": "large", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}])");

}  // namespace
