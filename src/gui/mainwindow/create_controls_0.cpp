// Page panel with the About page, the Zoom group and the first half of the
// Loop edit group. Rects are window coordinates, as laid out for the window's
// design size of 734 x 457.
#include "gui/mainwindow/web_address.h"
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

// Builds the part of the main window that the user sees first as data: a constant table gives one
// row per control, and one method hands that table to build and then hooks the page panel. Control
// passes from the table to build, and from there to handlers found by control name and event name.
// The same panel and the Loop edit group receive further rows from _CreateControls1, so this half
// has to be built before that one. After that, a page change makes the window apply its locks
// again, which keeps pages that open late in line with the window's current size.
constexpr unsigned TR = LockTop | LockRight;

// Shared by the five marker pictures Canvas3, Canvas5, Canvas7, Canvas8 and Canvas9. Those rows
// also list MouseDown, the event that makes the promised jump possible, so a picture given this
// tip needs that event too.
constexpr std::string_view kJumpTip = "Click to jump and zoom to the area in the waveform view.";
// Both zoom sliders, the horizontal Slider1 and the vertical Slider2, show this title, so a change
// of wording here reaches the two together.
constexpr std::string_view kZoomRangeTitle = "Zoom range";
// Goes with kZoomRangeTitle on the same two sliders, although their scales differ: Slider1 runs up
// to 300 in page steps of 20, Slider2 from 0 to 10 in page steps of 2.
constexpr std::string_view kZoomRangeBody = "Sets the zoom range of the loop start and end view.";
// Used for loop start and loop end only. The length field has a text of its own because it counts
// samples with both ends included: a loop from 10 to 19 has the length 19 - 10 + 1 = 10, and a
// loop whose start and end are both 0 still has the length 1.
constexpr std::string_view kZeroBasedBody = "This value is zero based (samples start at 0).";

// A parent's row stands before the rows that name it, so keep that order when adding one. Rects
// don't become relative inside a group: Canvas3 at 474, 322 sits 15 right of and 29 below the
// corner of GroupBox2 at 459, 293, and moving the group means changing its children's rects as
// well. Tab indexes start again at 0 in each group. An entry in events pairs with the name to form
// a handler key, such as edtSmplStart_LostFocus. Of the five crossfade shape toggles only
// btnXFLinear has the value 1, so linear is the shape that starts pressed.
constexpr ControlRow kRows[] = {
    // ---- page panel and About page ----
    {.name = "PagePanel1", .kind = Kind::PagePanel, .rect = {456, 39, 276, 393}, .locks = TR,
     .maximum = 4, .value = 0, .transparent = true},
    {.name = "GroupBox6", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 3, .rect = {459, 38, 265, 393},
     .locks = LockNone, .tabIndex = 0, .caption = "About", .fontSize = 12, .transparent = true},
    {.name = "StaticText12", .kind = Kind::Label, .parent = "GroupBox6", .page = 3, .rect = {475, 353, 236, 30},
     .locks = LockNone, .tabIndex = 0, .caption = kWebAddress, .fontSize = 12, .bold = true,
     .events = "MouseDown MouseMove MouseExit", .allowFocus = false, .align = Align::Center, .multiline = true,
     .transparent = true},
    {.name = "ImageWell1", .kind = Kind::ImageWell, .parent = "GroupBox6", .page = 3, .rect = {479, 181, 225, 167},
     .locks = LockNone, .tabIndex = 1, .picture = "imagedovan", .allowFocus = false, .transparent = true},
    {.name = "Canvas12", .kind = Kind::Canvas, .parent = "GroupBox6", .page = 3, .rect = {651, 74, 64, 64},
     .locks = LockNone, .tabIndex = 2, .picture = "tevral_wav_2_64x64", .allowFocus = false, .transparent = true},
    {.name = "StaticText9", .kind = Kind::Label, .parent = "GroupBox6", .page = 3, .rect = {475, 74, 165, 40},
     .locks = LockNone, .tabIndex = 3, .caption = "Untitled", .fontSize = 12, .bold = true, .allowFocus = false,
     .align = Align::Left, .multiline = true, .transparent = true},
    {.name = "StaticText10", .kind = Kind::Label, .parent = "GroupBox6", .page = 3, .rect = {475, 116, 189, 22},
     .locks = LockNone, .tabIndex = 4, .caption = "Loop editor for WAV files", .fontSize = 10, .allowFocus = false,
     .align = Align::Left, .multiline = true, .transparent = true},
    {.name = "BevelButton19", .kind = Kind::BevelButton, .parent = "GroupBox6", .page = 3, .rect = {651, 395, 60, 18},
     .locks = LockNone, .tabIndex = 5, .caption = "Close", .fontSize = 10, .style = ButtonStyle::Plain,
     .events = "Action", .allowFocus = false, .align = Align::Center, .transparent = true},

    // ---- Zoom group ----
    {.name = "GroupBox1", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 0, .rect = {459, 38, 265, 252},
     .locks = TR, .tabIndex = 1, .caption = "Zoom", .fontSize = 12, .transparent = true},
    {.name = "disp_LoopInZoom", .kind = Kind::Canvas, .parent = "GroupBox1", .page = 0, .rect = {473, 63, 222, 202},
     .locks = TR, .tabIndex = 0, .tooltip = "Loop zoom", .events = "Paint", .allowFocus = false, .transparent = true},
    {.name = "Slider1", .kind = Kind::Slider, .parent = "GroupBox1", .page = 0, .rect = {474, 267, 221, 23},
     .locks = TR, .tabIndex = 1, .tooltip = kZoomRangeTitle, .tooltipBody = kZoomRangeBody,
     .minimum = 4, .maximum = 300, .value = 0, .events = "ValueChanged", .allowFocus = false,
     .transparent = true, .pageStep = 20, .lineStep = 1, .liveScroll = true},
    {.name = "Slider2", .kind = Kind::Slider, .parent = "GroupBox1", .page = 0, .rect = {697, 62, 23, 199},
     .locks = TR, .tabIndex = 2, .tooltip = kZoomRangeTitle, .tooltipBody = kZoomRangeBody,
     .minimum = 0, .maximum = 10, .value = 10, .events = "Open ValueChanged", .allowFocus = false,
     .transparent = true, .vertical = true, .pageStep = 2, .lineStep = 1, .liveScroll = true},

    // ---- Loop edit group, first half ----
    {.name = "GroupBox2", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 0, .rect = {459, 293, 265, 137},
     .locks = TR, .tabIndex = 2, .caption = "Loop edit", .fontSize = 12, .transparent = true},
    {.name = "edtSmplStart", .kind = Kind::TextField, .parent = "GroupBox2", .page = 0, .rect = {493, 319, 100, 18},
     .locks = LockNone, .tabIndex = 0, .tooltip = "Loop start", .tooltipBody = kZeroBasedBody, .fontSize = 10,
     .events = "LostFocus TextChange KeyDown", .align = Align::Left, .transparent = true},
    {.name = "Canvas3", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {474, 322, 13, 13},
     .locks = LockNone, .tabIndex = 1, .tooltip = kJumpTip, .picture = "loops", .events = "MouseDown",
     .allowFocus = false, .transparent = true},
    {.name = "edtSmplEnd", .kind = Kind::TextField, .parent = "GroupBox2", .page = 0, .rect = {493, 346, 100, 18},
     .locks = LockNone, .tabIndex = 2, .tooltip = "Loop end", .tooltipBody = kZeroBasedBody, .fontSize = 10,
     .events = "KeyDown", .align = Align::Left, .transparent = true},
    {.name = "Canvas5", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {474, 349, 13, 13},
     .locks = LockNone, .tabIndex = 3, .tooltip = kJumpTip, .picture = "loop_e.bmp", .events = "MouseDown",
     .allowFocus = false, .transparent = true},
    {.name = "Canvas7", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {474, 376, 13, 13},
     .locks = LockNone, .tabIndex = 4, .tooltip = kJumpTip, .picture = "loops", .events = "MouseDown",
     .allowFocus = false, .transparent = true},
    {.name = "Canvas8", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {493, 376, 13, 13},
     .locks = LockNone, .tabIndex = 5, .tooltip = kJumpTip, .picture = "loop_e.bmp", .events = "MouseDown",
     .allowFocus = false, .transparent = true},
    {.name = "edtSmplLength", .kind = Kind::TextField, .parent = "GroupBox2", .page = 0, .rect = {517, 373, 100, 18},
     .locks = LockNone, .tabIndex = 6, .tooltip = "Loop length",
     .tooltipBody = "This info counts samples (starts at 1, if only one sample should be looped), so a file with a "
                    "loop range from 0 to 99 will have a loop length of 100.",
     .fontSize = 10, .events = "KeyDown", .align = Align::Left, .transparent = true},
    {.name = "smplLockLength", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {620, 373, 17, 17},
     .locks = LockNone, .tabIndex = 7, .tooltip = "Lock loop length",
     .tooltipBody = "Moving the end marker is not possible if you activate this function. It will be locked with "
                    "the current loop length to the start marker.",
     .picture = "schloss", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false,
     .iconAlign = Align::Center, .transparent = true},
    {.name = "BevelButton3", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {688, 371, 24, 22},
     .locks = LockNone, .tabIndex = 8,
     .tooltip = "Snap to zerocross, loop start / end position [Key command: Z or SHIFT+CMD+Z]",
     .tooltipBody = "If you move a marker by mouse or enter values by keyboard, the marker will snap to zerocrossings.",
     .picture = "einrastennull", .style = ButtonStyle::Toggle, .events = "MouseUp Action", .allowFocus = false,
     .transparent = true},
    {.name = "StaticText3", .kind = Kind::Label, .parent = "GroupBox2", .page = 0, .rect = {654, 377, 31, 12},
     .locks = LockNone, .tabIndex = 9, .caption = "Snap:", .fontSize = 10, .allowFocus = false,
     .align = Align::Left, .transparent = true},
    {.name = "edtSmplXfade", .kind = Kind::TextField, .parent = "GroupBox2", .page = 0, .rect = {493, 400, 62, 18},
     .locks = LockNone, .tabIndex = 10, .tooltip = "Crossfade length in percent [Key command: SHIFT+C]",
     .tooltipBody = "If set to 0.00% no crossfade will be applied to your sample. You can control the crossfade "
                    "graphically by pressing 'SHIFT+CMD+X' and activating the realtime crossfade view. Try the "
                    "different loop types, perhaps some might work better than others with your current file and "
                    "your selected crossfade length.",
     .fontSize = 10, .events = "KeyDown", .align = Align::Left, .transparent = true},
    {.name = "Canvas9", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {474, 404, 13, 13},
     .locks = LockNone, .tabIndex = 11, .tooltip = kJumpTip, .picture = "loopx", .events = "MouseDown",
     .allowFocus = false, .transparent = true},
    {.name = "btnXFLogTWE", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {585, 398, 24, 22},
     .locks = LockNone, .tabIndex = 12, .tooltip = "Logarithmic crossfade",
     .tooltipBody = "This crossfade type works best with longer crossfade lengths. The critical part of the "
                    "crossfade is at the half of the crossfade length. Try it with layered sounds, pads or strings.",
     .picture = "loopxfadelog", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false,
     .transparent = true},
    {.name = "btnXFLinear", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {560, 398, 24, 22},
     .locks = LockNone, .tabIndex = 13, .tooltip = "Linear crossfade",
     .tooltipBody = "This crossfade type is always a good starting point. Try it first with a long length (50% and "
                    "up). If that's not working, try a very short crossfade length (below 2%).",
     .picture = "loopxfadelin", .style = ButtonStyle::Toggle, .value = 1, .events = "Action", .allowFocus = false,
     .transparent = true},
    {.name = "btnXFLinearx2", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {660, 398, 24, 22},
     .locks = LockNone, .tabIndex = 14, .tooltip = "Exponential crossfade",
     .tooltipBody = "This crossfade type works best with longer crossfade lengths. The critial part of the loop is "
                    "near the loop end. Try a linear crossfade with short length first before using this type!",
     .picture = "loopxfadelinx2", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false,
     .transparent = true},
};

}  // namespace

// Creates the panel and its first groups, then makes the one page-change connection the window
// needs. A second call would build the same names again and connect twice, so it belongs to the
// window's set-up and runs once. The rows added later by _CreateControls1 need no connection of
// their own, because the locks are applied through the window's dir_ and not page by page.
void Window1::_CreateControls0() {
  // Has to come first: the lookup of PagePanel1 below finds a control by its name, and that name
  // exists only once its row has been built.
  build(kRows);
  // A page that was never shown has not been given the panel's size, so its
  // right-locked controls sit wrong until the locks are applied again.
  auto& panel = control<PagePanel>("PagePanel1");
  // The signal comes only when the current page really changes; choosing the page already shown
  // emits nothing. Its page index is ignored, since the locks are applied for the whole window
  // whichever page came up. Passing this as the context object ties the connection to the window's
  // lifetime: Qt drops it when the window or the panel is destroyed, so the lambda can't run with
  // a dangling this.
  QObject::connect(&panel, &QStackedWidget::currentChanged, this, [this] { dir_.applyLocks(); });
}

}  // namespace tevral::gui
