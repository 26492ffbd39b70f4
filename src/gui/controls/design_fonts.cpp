/*
 * Swaps point sizes for pixel sizes on a directory's widgets, and shrinks a label's font until its
 * text fits.
 */
#include "gui/controls/design_fonts.h"

#include <QFontMetrics>
#include <algorithm>

namespace tevral::gui {

QFont inDesignUnits(QFont font, int designSize) {
  font.setPixelSize(std::max(designSize, 1));
  return font;
}

void fontsInDesignUnits(const ControlDirectory& dir) {
  for (Control* c : dir.all()) {
    QWidget* w = c->widget();
    if (!w || !w->testAttribute(Qt::WA_SetFont)) continue;
    const QFont f = w->font();
    // A font set in pixels reports a point size of -1, so a second pass leaves it alone.
    if (f.pointSize() <= 0) continue;
    w->setFont(inDesignUnits(f, f.pointSize()));
  }
}

void fitTextToLabel(QLabel& label, int designPixelSize, int smallestPixelSize) {
  const QString text = label.text();
  const QRect area = label.contentsRect();
  QFont f = label.font();
  for (int px = std::max(designPixelSize, 1);; --px) {
    f.setPixelSize(px);
    const QFontMetrics m(f);
    const bool oneLine = m.horizontalAdvance(text) <= area.width();
    const bool wrapped =
        !oneLine && m.boundingRect(QRect(0, 0, area.width(), 1 << 20), Qt::TextWordWrap, text).height() <= area.height();
    // From 12 down to 8, sizes 12, 11, 10, 9 and 8 are tried; 8 is kept even if the text still
    // overflows.
    if (oneLine || wrapped || px <= smallestPixelSize) {
      label.setFont(f);
      label.setWordWrap(!oneLine);
      return;
    }
  }
}

}  // namespace tevral::gui
