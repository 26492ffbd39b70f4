// Rest of the loop-editing group, help page, first half of the tools page.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

constexpr ControlRow kRows[] = {
    {.name = "btn_loopendminusneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {580, 170, 18, 22}, .picture = "btn_minus_10x10"},
    {.name = "btn_loopendminusnullneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {600, 170, 26, 22}, .picture = "loopmove_minusnull_18x10"},
    {.name = "btn_loopendplusneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {628, 170, 18, 22}, .picture = "btn_plus_10x10"},
    {.name = "btn_loopendplusnullneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {648, 170, 26, 22}, .picture = "loopmove_plusnull_18x10"},
    {.name = "GroupBox5", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 1, .rect = {484, 4, 246, 292}, .caption = "Tools"},
    {.name = "gainchangebutton", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {494, 30, 60, 22}, .caption = "Gain", .events = "Action"},
    {.name = "gainfieldtxt", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {560, 30, 70, 22}, .tooltip = "Enter a value in dB and press ENTER or click the button", .events = "KeyDown"},
};

}  // namespace

void Window1::_CreateControls1() { build(kRows); }

}  // namespace tevral::gui
