// Waveform view, its scroll bar and display toggles, the preview timer.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

constexpr ControlRow kRows[] = {
    {.name = "Canvas1", .kind = Kind::Canvas, .rect = {10, 30, 462, 300}, .locks = LockAll, .events = "Paint"},
    {.name = "ScrollBar1", .kind = Kind::ScrollBar, .rect = {10, 332, 462, 16}, .locks = LockLeft | LockRight | LockBottom, .minimum = 0, .maximum = 0, .value = 0},
    {.name = "btnrechts", .kind = Kind::BevelButton, .rect = {10, 5, 22, 22}, .tooltip = "Show right channel", .picture = "rechts", .style = ButtonStyle::Toggle},
    {.name = "btnlinks", .kind = Kind::BevelButton, .rect = {34, 5, 22, 22}, .tooltip = "Show left channel", .picture = "links", .style = ButtonStyle::Toggle},
    {.name = "btnstereo", .kind = Kind::BevelButton, .rect = {58, 5, 22, 22}, .tooltip = "Channels in separate lanes", .picture = "linksrechts", .style = ButtonStyle::Toggle},
    {.name = "Timer2", .kind = Kind::Timer, .period = 300, .mode = TimerMode::Multiple},
    {.name = "BevelButton6", .kind = Kind::BevelButton, .rect = {82, 5, 22, 22}, .tooltip = "Realtime crossfade view", .picture = "xfadedisplay", .style = ButtonStyle::Toggle},
};

}  // namespace

void Window1::_CreateControls2() { build(kRows); }

}  // namespace tevral::gui
