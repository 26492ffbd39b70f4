#pragma once
// The creation tables give font sizes in the design's points, where one
// point is one unit of the window's coordinates. Qt reads a point size at the
// screen's resolution and draws it a third larger, so captions outgrow the
// rectangles the tables give them. A window whose tables are laid out that
// tightly keeps its captions at the design's size with this.

#include <QLabel>

#include "gui/controls/directory.h"

namespace tevral::gui {

// The font at a size of the design: that many pixels.
QFont inDesignUnits(QFont font, int designSize);

// Every control font of the directory that has a point size gets that many
// pixels instead.
void fontsInDesignUnits(const ControlDirectory& dir);

// A label whose text can be longer than its rectangle (texts from a server,
// long sentences): from the design's pixel size down to the smallest one,
// the first size at which the whole text shows, on one line or wrapped within
// the label's height. Call again when the text or the label's size changes.
void fitTextToLabel(QLabel& label, int designPixelSize, int smallestPixelSize = 8);

}  // namespace tevral::gui
