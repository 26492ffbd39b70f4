// Linked into every test binary of the windows: a misspelt control name
// fails the test in a release build as it does in a debug build.
#include "gui/controls/directory.h"

namespace {
const bool kStrict = [] {
  tevral::gui::setStrictControlNames(true);
  return true;
}();
}  // namespace
