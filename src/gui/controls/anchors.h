#pragma once
// Lock (anchor) arithmetic for controls. Pure: no widget is touched, so the
// rules can be checked on their own and applied by one function on resize.

namespace tevral::gui {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A lock keeps that edge of a control at a fixed distance from the same edge
// of its parent.
enum Lock : unsigned {
  LockNone = 0,
  LockLeft = 1,
  LockTop = 2,
  LockRight = 4,
  LockBottom = 8,
  LockAll = LockLeft | LockTop | LockRight | LockBottom,
};

// Where a control designed at `design` inside a parent of `parentDesign` lies
// once the parent has the size `parentNow`. An edge locked on both sides
// stretches (never below zero); one locked only at the far side moves; all
// else stays where it was designed.
Rect anchoredRect(Rect design, Size parentDesign, Size parentNow, unsigned locks);

}  // namespace tevral::gui
