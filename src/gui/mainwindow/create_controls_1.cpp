// Rest of the Loop edit group (move rows, snap-to-level, two crossfade
// shapes, connector pictures), the help page and the first half of the tools.
// Rects are window coordinates.
#include "gui/mainwindow/help_text.h"
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

// Adds the remaining controls of pages 0, 1 and 2 to a panel that already stands. The table names
// PagePanel1 and GroupBox2 as parents without having rows for them; they come from the table that
// _CreateControls0 builds, so that method has to run before this one. GroupBox5 is the one group
// created here, and its row precedes its children. The unnamed namespace keeps TR and kRows apart
// from the constants of the same names used there, so changing a value here leaves the other table
// as it is.
constexpr unsigned TR = LockTop | LockRight;
// Used only by the five buttons that move the loop start: btnStart0x4 and the four whose names
// begin with btn_loopstart. The four matching buttons for the loop end use TR instead, and
// btnEnd0x4 has LockNone, so the two button rows look alike on screen but don't share their locks.
// Check both rows whenever the group is resized or moved, because a change to this constant
// reaches only the upper one.
constexpr unsigned LT = LockLeft | LockTop;

// Ten rows share this text: the eight move buttons and the two x4 toggles, for loop start and loop
// end alike, so it has to stay true for both markers. The carriage returns separate its three
// lines, and the last line ends without one. The quoted signs refer to the button pictures, which
// stand from left to right as minus, plus, minus zero, plus zero and x4 at x = 599, 617, 636, 663
// and 690. With x4 active, one click on a zero button counts as four, while the plain plus and
// minus buttons aren't mentioned as affected.
constexpr std::string_view kMoveLines =
    "'+/-' will snap to zerocrossings or level if activated. \r"
    "'-0/+0' will always snap to zerocrossings. \r"
    "If 'x4' is active, every single click will press the '-0/+0' buttons four times.";
// Fits only operations that are their own inverse, which is why just the invert and swap channels
// buttons use it: a sample of 100 becomes -100 and then 100 again, and channels swapped twice are
// back in place. The gain, DC and watermark operations tell the user to reload the file from disk
// instead. Don't reuse this text for a new tool unless a second click really restores the audio.
constexpr std::string_view kUndoByClick = "To undo this operation, please click the button again!";

// The crossfade shape buttons form one line on screen but are split over two tables: the slots at
// x = 560, 585 and 660 are filled by the first table, those at 610 and 635 by btnLogAddFade and
// btnXFadeCombi here. Slots are 25 apart and buttons 24 wide, so a wider button would overlap its
// neighbour. In the Tools group the two 3 dB buttons share one 84 wide column: 539 + 42 = 581 and
// 581 + 42 = 623. Tab indexes in GroupBox2 go on from 14 in the first table; 17 and 20 are not
// used, and gaps do no harm to the order.
constexpr ControlRow kRows[] = {
    // ---- Loop edit group, second half ----
    {.name = "btnStart0x4", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {690, 321, 22, 14},
     .locks = LT, .tabIndex = 15, .tooltip = "Move loop start", .tooltipBody = kMoveLines, .picture = "x4",
     .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .transparent = true},
    {.name = "btnEnd0x4", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {690, 348, 22, 14},
     .locks = LockNone, .tabIndex = 16, .tooltip = "Move loop end", .tooltipBody = kMoveLines, .picture = "x4",
     .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .transparent = true},
    {.name = "BevelButton11", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {688, 398, 24, 22},
     .locks = LockNone, .tabIndex = 18, .tooltip = "Snap to level, start/end position [Key command: D or SHIFT+CMD+D]",
     .tooltipBody = "If you move a marker by mouse or enter values by keyboard, the marker will snap to level.",
     .picture = "einrastenlevel", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false,
     .transparent = true},
    {.name = "btnLogAddFade", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {610, 398, 24, 22},
     .locks = LockNone, .tabIndex = 19, .tooltip = "Equal power exponential crossfade",
     .tooltipBody = "This type is often the most musical of all crossfades. It's especially useful when used with "
                    "files that have a fade out in the loop region, try a long crossfade length in this case.",
     .picture = "logadd", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .transparent = true},
    {.name = "Canvas14", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {474, 388, 31, 8},
     .locks = TR, .tabIndex = 21, .picture = "loopverbinder", .events = "MouseDown", .allowFocus = false,
     .transparent = true},
    {.name = "Canvas15", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {644, 362, 63, 4},
     .locks = TR, .tabIndex = 22, .picture = "toolslinesloop", .allowFocus = false, .transparent = true},
    {.name = "Canvas16", .kind = Kind::Canvas, .parent = "GroupBox2", .page = 0, .rect = {644, 335, 63, 4},
     .locks = TR, .tabIndex = 23, .picture = "toolslinesloop", .allowFocus = false, .transparent = true},
    {.name = "btnXFadeCombi", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0, .rect = {635, 398, 24, 22},
     .locks = LockNone, .tabIndex = 24, .tooltip = "Combi crossfade",
     .tooltipBody = "This crossfade works best with acoustic instruments such as grand piano or guitar. Most of the "
                    "time these sounds have a decay phase and we still want longer loops. Other crossfades may be "
                    "more suitable for shorter loops.",
     .picture = "cmbfade", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .transparent = true},
    {.name = "btn_loopstartminusnullneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {636, 321, 22, 14}, .locks = LT, .tabIndex = 25, .tooltip = "Move loop start", .tooltipBody = kMoveLines,
     .picture = "loopmove_minusnull_18x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopstartplusneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {617, 321, 14, 14}, .locks = LT, .tabIndex = 26, .tooltip = "Move loop start", .tooltipBody = kMoveLines,
     .picture = "btn_plus_10x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopstartminusneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {599, 321, 14, 14}, .locks = LT, .tabIndex = 27, .tooltip = "Move loop start", .tooltipBody = kMoveLines,
     .picture = "btn_minus_10x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopstartplusnullneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {663, 321, 22, 14}, .locks = LT, .tabIndex = 28, .tooltip = "Move loop start", .tooltipBody = kMoveLines,
     .picture = "loopmove_plusnull_18x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopendminusneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {599, 348, 14, 14}, .locks = TR, .tabIndex = 29, .tooltip = "Move loop end", .tooltipBody = kMoveLines,
     .picture = "btn_minus_10x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopendminusnullneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {636, 348, 22, 14}, .locks = TR, .tabIndex = 30, .tooltip = "Move loop end", .tooltipBody = kMoveLines,
     .picture = "loopmove_minusnull_18x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopendplusneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {617, 348, 14, 14}, .locks = TR, .tabIndex = 31, .tooltip = "Move loop end", .tooltipBody = kMoveLines,
     .picture = "btn_plus_10x10", .events = "Action", .iconAlign = Align::Center},
    {.name = "btn_loopendplusnullneu", .kind = Kind::BevelButton, .parent = "GroupBox2", .page = 0,
     .rect = {663, 348, 22, 14}, .locks = TR, .tabIndex = 32, .tooltip = "Move loop end", .tooltipBody = kMoveLines,
     .picture = "loopmove_plusnull_18x10", .events = "Action", .iconAlign = Align::Center},

    // ---- help page ----
    {.name = "EditField1", .kind = Kind::TextArea, .parent = "PagePanel1", .page = 2, .rect = {456, 39, 276, 366},
     .locks = TR, .tabIndex = 0, .caption = kHelpText, .fontSize = 12, .align = Align::Left, .multiline = true,
     .transparent = true, .readOnly = true, .fontName = "System"},
    {.name = "BevelButton16", .kind = Kind::BevelButton, .parent = "PagePanel1", .page = 2, .rect = {664, 409, 60, 18},
     .locks = TR, .tabIndex = 1, .caption = "Close", .fontSize = 10, .events = "Action", .allowFocus = false,
     .align = Align::Center, .transparent = true, .fontName = "System"},

    // ---- Tools group: gain, DC, invert, swap, watermark ----
    {.name = "GroupBox5", .kind = Kind::GroupBox, .parent = "PagePanel1", .page = 1, .rect = {459, 38, 265, 393},
     .locks = LockNone, .tabIndex = 1, .caption = "Tools", .fontSize = 12, .transparent = true, .fontName = "System"},
    {.name = "gainchangebutton", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {539, 67, 84, 22},
     .locks = LockNone, .tabIndex = 0, .tooltip = "Gain change [Key command: SHIFT+G] ",
     .tooltipBody = "Adjust volume in dB... To undo this operation, please reload your file from disk!",
     .picture = "toolsgainchange", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "gainfieldtxt", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {470, 69, 65, 18},
     .locks = LockNone, .tabIndex = 1, .tooltip = "Gain change [Key command: SHIFT+G]",
     .tooltipBody = "Please enter values into this field and press ENTER or click the button to apply the operation.",
     .fontSize = 10, .events = "KeyDown", .transparent = true, .fontName = "System"},
    {.name = "dcoffsetbtn", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {539, 169, 84, 22},
     .locks = LockNone, .tabIndex = 2, .tooltip = "DC filter [Key command: ALT+CMD+O]",
     .tooltipBody = "If your files contain a dc offset, it might be difficult or impossible to find zerocrossings. "
                    "This option corrects dc offsets using a 1pole highpass filter at 12 Hz. This function is also "
                    "useful, if you are working with analog synth sounds, that contain very low frequencies... To "
                    "undo this operation, please reload your file from disk!",
     .picture = "toolsdcoffset", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "invertaudiobtn", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {625, 135, 84, 22},
     .locks = LockNone, .tabIndex = 3, .tooltip = "Invert", .tooltipBody = kUndoByClick, .picture = "toolsinvert",
     .events = "Action", .allowFocus = false, .iconAlign = Align::Center, .transparent = true},
    {.name = "BevelButton17", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {539, 135, 84, 22},
     .locks = LockNone, .tabIndex = 4, .tooltip = "Swap channels", .tooltipBody = kUndoByClick,
     .picture = "toolsswapchannels", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "tlsminus3dBBtn", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {539, 101, 42, 22},
     .locks = LockNone, .tabIndex = 5, .tooltip = "Gain change -3dB [Key command: ALT+CMD+'-']",
     .picture = "toolsgainmin3dB_38_18", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "tlspls3dBBtn", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {581, 101, 42, 22},
     .locks = LockNone, .tabIndex = 6, .tooltip = "Gain change +3dB [Key command: ALT+CMD+'+']",
     .picture = "toolsgainpls3dB_38_18", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "Canvas13", .kind = Kind::Canvas, .parent = "GroupBox5", .page = 1, .rect = {551, 92, 59, 6},
     .locks = LockNone, .tabIndex = 7, .picture = "toolslines4gain", .allowFocus = false, .transparent = true},
    {.name = "realdcoffsetbtn", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {625, 169, 84, 22},
     .locks = LockNone, .tabIndex = 8, .tooltip = "Remove DC offset",
     .tooltipBody = "If your files contain a dc offset, it might be difficult or impossible to find zerocrossings. "
                    "This option corrects dc offsets by difference measuring. To undo this operation, please reload "
                    "your file from disk!",
     .picture = "toolsdcdifference", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "BevelButton20", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {539, 207, 84, 22},
     .locks = LockNone, .tabIndex = 9, .tooltip = "Create watermark",
     .tooltipBody = "This functions hides a special watermark information in the noisefloor and sharp attacks of "
                    "your file. \r\rPlease use this operation only as last operation, before you save your file. To "
                    "undo this operation, please reload your file from disk! If you saved your file already, there "
                    "is no way to undo this operation.",
     .picture = "toolscreatewatermark", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "BevelButton21", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {625, 207, 84, 22},
     .locks = LockNone, .tabIndex = 10, .tooltip = "Check watermark",
     .tooltipBody = "This function tries to locate your watermark in the currently loaded file. If it is found, you "
                    "can be sure, that this file is originally yours!",
     .picture = "toolscheckwatermark", .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
};

}  // namespace

// Takes the kRows of this file, not the table of the same name used by _CreateControls0. Nothing
// is connected here, because the page-change connection made there applies the locks for the whole
// window, including the help and Tools pages that get their contents from this table. Controls are
// looked up by name within their window, so a new row needs a name that neither table uses yet;
// EditField1 may also occur in the header listing window, which has a directory of its own. A row
// that lists an event needs a handler under the joined name, such as Canvas14_MouseDown, for the
// event to have an effect.
void Window1::_CreateControls1() { build(kRows); }

}  // namespace tevral::gui
