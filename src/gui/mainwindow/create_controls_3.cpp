// Cut / fade-in group, helper group, loop switch.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

constexpr unsigned LB = LockLeft | LockBottom;
constexpr unsigned RB = LockRight | LockBottom;

constexpr ControlRow kRows[] = {
    {.name = "GroupBox3", .kind = Kind::GroupBox, .rect = {10, 352, 300, 74}, .locks = LB, .caption = "Cut / Fade in / Tools"},
    {.name = "fadeinLockLength", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {20, 372, 22, 22}, .tooltip = "Lock fade-in length", .picture = "schloss", .style = ButtonStyle::Toggle},
    {.name = "btnLinOrLogFadeIn", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {46, 372, 26, 22}, .tooltip = "Fade-in curve", .picture = "fadelinear_18x13", .style = ButtonStyle::Toggle},
    {.name = "btnLoopOnOff", .kind = Kind::BevelButton, .rect = {320, 360, 26, 22}, .locks = LB, .tooltip = "Loop on / off", .picture = "looponoff", .style = ButtonStyle::Toggle},
    {.name = "GroupBox4", .kind = Kind::GroupBox, .rect = {480, 304, 254, 62}, .locks = RB, .caption = "Helper"},
    {.name = "btnCTRLSHIFT", .kind = Kind::BevelButton, .parent = "GroupBox4", .rect = {490, 326, 26, 22}, .tooltip = "Autosearch by click and drag", .picture = "ctrlshift", .style = ButtonStyle::Toggle},
};

}  // namespace

void Window1::_CreateControls3() { build(kRows); }

}  // namespace tevral::gui
