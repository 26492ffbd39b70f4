// Status bar with its options, status and play-cursor timers, clipping indicator.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

constexpr unsigned LB = LockLeft | LockBottom;
constexpr unsigned RB = LockRight | LockBottom;

constexpr ControlRow kRows[] = {
    {.name = "txtStatusText", .kind = Kind::Label, .rect = {10, 434, 380, 18}, .locks = LockLeft | LockRight | LockBottom, .fontSize = 10},
    {.name = "chkTruncateAtEnd", .kind = Kind::CheckBox, .rect = {440, 432, 100, 20}, .locks = RB, .caption = "Truncate at end"},
    {.name = "tmrStatusZeileClear", .kind = Kind::Timer, .period = 5000, .mode = TimerMode::Off, .events = "Action"},
    {.name = "DisclosureTriangle1", .kind = Kind::DisclosureTriangle, .rect = {396, 434, 18, 18}, .locks = RB, .tooltip = "Show / hide file list", .events = "Action"},
    {.name = "btnAmRechnen", .kind = Kind::ProgressWheel, .rect = {418, 434, 16, 16}, .locks = RB, .visible = false},
    {.name = "tmrplaycursor", .kind = Kind::Timer, .period = 90, .mode = TimerMode::Off},
    {.name = "chk24to16Bit", .kind = Kind::CheckBox, .rect = {545, 432, 80, 20}, .locks = RB, .caption = "24->16"},
    {.name = "chkToMono", .kind = Kind::CheckBox, .rect = {630, 432, 80, 20}, .locks = RB, .caption = "->Mono"},
    {.name = "clipledcnv", .kind = Kind::Canvas, .rect = {474, 30, 6, 8}, .locks = LockTop | LockRight,
     .tooltip = "Clipping indicator\r\rClipping happened in a processing step. Click indicator to reset.",
     .picture = "erroclipping", .visible = false, .events = "MouseDown"},
};

}  // namespace

void Window1::_CreateControls4() { build(kRows); }

}  // namespace tevral::gui
