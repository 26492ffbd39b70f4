// Horizontal zoom-out, the jump-zoom column under "Jump:" and the second
// clipping indicator: the last controls of the main window.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

// The jump buttons and clipledwarning use this; the zoom button in the first row holds to the
// lower right corner instead.
constexpr unsigned TR = LockTop | LockRight;
// Both texts are shared by the six buttons, so the title names the whole range of keys rather than
// one key.
constexpr std::string_view kJumpTitle = "Jump zoom [Key command: ALT+CMD+2 to ALT+CMD+7]";
constexpr std::string_view kJumpBody = "Fast jump and zoom to different sections of your file.";

// The six jump buttons differ only in place, picture and handler.
constexpr ControlRow jump(std::string_view name, Rect r, int tab, std::string_view picture) {
  // Being constexpr, the function lets kRows be built at compile time. Name and picture are stored
  // as views, so pass string literals.
  return {.name = name, .kind = Kind::BevelButton, .rect = r, .locks = TR, .tabIndex = tab, .tooltip = kJumpTitle, .tooltipBody = kJumpBody,
          .fontSize = 0, .picture = picture, .events = "Action", .allowFocus = true, .align = Align::Center, .iconAlign = Align::Center,
          .transparent = false, .fontName = "System"};
}

// The jump column is 31 units wide: the s and e buttons stand side by side, 14 + 3 + 14, above
// four full-width ones, and each line lies 17 below the last, from 70 to 138. Tab indices 66 to 73
// continue the previous group. clipledwarning lists two events, separated by a space, and starts
// hidden.
constexpr ControlRow kRows[] = {
    {.name = "btn_zoomwidthminusneu", .kind = Kind::BevelButton, .rect = {367, 287, 14, 14}, .locks = LockRight | LockBottom, .tabIndex = 66,
     .tooltip = "Horizontal zoom out [Key command: SHIFT+CMD+'-']", .fontSize = 0, .picture = "btn_minus_10x10", .events = "Action",
     .allowFocus = true, .align = Align::Center, .iconAlign = Align::Center, .transparent = false, .fontName = "System"},
    jump("btn_fastzoom_s", {416, 70, 14, 14}, 67, "zoombuttons_s_10x10"),
    jump("btn_fastzoom_e", {433, 70, 14, 14}, 68, "zoombuttons_e_10x10"),
    jump("btn_fastzoom_s_x", {416, 87, 31, 14}, 69, "zoombuttons_s_x_27x10"),
    jump("btn_fastzoom_e_x", {416, 104, 31, 14}, 70, "zoombuttons_e_x_27x10"),
    jump("btn_fastzoom_s_e", {416, 121, 31, 14}, 71, "zoombuttons_s_e_27x10"),
    jump("btn_fastzoom_f_c", {416, 138, 31, 14}, 72, "zoombuttons_f_c_27x10"),
    {.name = "clipledwarning", .kind = Kind::Canvas, .rect = {421, 30, 28, 24}, .locks = TR, .tabIndex = 73, .tooltip = "Clipping indicator",
     .tooltipBody = "If you ever see this clipping indicator, you should undo your last operation by reloading your last saved audio file. "
                    "Otherwise there are volume levels above -0dB and these will be clipped and sound awful. Click indicator to reset.",
     .picture = "attention", .visible = false, .events = "MouseDown Paint", .allowFocus = false, .transparent = true},
};

}  // namespace

void Window1::_CreateControls5() { build(kRows); }

}  // namespace tevral::gui
