/*
 * Works out a control's rectangle after its parent is resized, treating width and height as
 * separate axes.
 */
#include "gui/controls/anchors.h"

#include <algorithm>

namespace tevral::gui {
namespace {

// One axis: returns {start, length}.
void axis(int& start, int& length, int delta, bool nearLock, bool farLock) {
  if (farLock && nearLock) {
    // With a length of 100, growth by 50 gives 150 and shrinking by 130 gives 0.
    length = std::max(0, length + delta);
  } else if (farLock) {
    start += delta;
  }
}

}  // namespace

Rect anchoredRect(Rect design, Size parentDesign, Size parentNow, unsigned locks) {
  Rect r = design;
  axis(r.left, r.width, parentNow.width - parentDesign.width, locks & LockLeft, locks & LockRight);
  axis(r.top, r.height, parentNow.height - parentDesign.height, locks & LockTop, locks & LockBottom);
  return r;
}

}  // namespace tevral::gui
