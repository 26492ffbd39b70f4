#include "gui/controls/design_fonts.h"

namespace tevral::gui {

void fontsInDesignUnits(const ControlDirectory& dir) {
  for (Control* c : dir.all()) {
    QWidget* w = c->widget();
    if (!w || !w->testAttribute(Qt::WA_SetFont)) continue;
    QFont f = w->font();
    if (f.pointSize() <= 0) continue;
    f.setPixelSize(f.pointSize());
    w->setFont(f);
  }
}

}  // namespace tevral::gui
