// Page panel, zoom group and the first half of the loop-editing group.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

constexpr unsigned TR = LockTop | LockRight;

constexpr ControlRow kRows[] = {
    {.name = "PagePanel1", .kind = Kind::PagePanel, .rect = {480, 0, 254, 300}, .locks = TR, .maximum = 4, .value = 0},
    {.name = "GroupBox1", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 0, .rect = {484, 4, 246, 112}, .caption = "Zoom"},
    {.name = "disp_LoopInZoom", .kind = Kind::Canvas, .parent = "GroupBox1", .page = 0, .rect = {494, 24, 226, 62}, .events = "Paint"},
    {.name = "Slider1", .kind = Kind::Slider, .parent = "GroupBox1", .page = 0, .rect = {494, 90, 110, 20}, .minimum = 4, .maximum = 300, .value = 170},
    {.name = "Slider2", .kind = Kind::Slider, .parent = "GroupBox1", .page = 0, .rect = {610, 90, 110, 20}, .minimum = 0, .maximum = 10, .value = 10},
    {.name = "GroupBox2", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 0, .rect = {484, 120, 246, 176}, .caption = "Loop edit"},
    {.name = "edtSmplEnd", .kind = Kind::TextField, .parent = "GroupBox2", .page = 0, .rect = {494, 170, 80, 22}, .tabIndex = 1},
    {.name = "smplLockLength", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {494, 140, 22, 22}, .tooltip = "Lock loop length", .picture = "schloss", .style = ButtonStyle::Toggle},
};

}  // namespace

void Window1::_CreateControls0() { build(kRows); }

}  // namespace tevral::gui
