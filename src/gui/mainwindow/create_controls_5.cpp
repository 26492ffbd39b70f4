// Zoom buttons and the second clipping indicator.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

constexpr ControlRow kRows[] = {
    {.name = "clipledwarning", .kind = Kind::Canvas, .rect = {474, 40, 6, 8}, .locks = LockTop | LockRight,
     .tooltip = "Clipping indicator\r\rClipping happened in a processing step. Click indicator to reset.",
     .picture = "attention", .visible = false, .events = "MouseDown"},
};

}  // namespace

void Window1::_CreateControls5() { build(kRows); }

}  // namespace tevral::gui
