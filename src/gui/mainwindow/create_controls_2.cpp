// Second half of the tools page (watermark, instrument fields, normalize),
// Print Help, the waveform view with its scroll bar, the channel toggles with
// the column labels, the preview timer and the realtime crossfade view toggle.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

// Anchors the column beside the waveform view: btnstereo, btnlinks, btnrechts, BevelButton6 and
// the labels StaticText1 and StaticText2. Canvas1 ends at x = 11 + 402 = 413 and this column
// starts at 416, so these rows need the same flags as one another; a row with a different set
// would not share its neighbours' anchoring. The flags are joined with bitwise or into one
// unsigned mask, so another edge is added with a further |. Canvas1 itself takes LockAll, and
// ScrollBar1 spells out left, right and bottom because its set occurs once in this table.
constexpr unsigned TR = LockTop | LockRight;
// One name for the font of the rows that show text, so a change here reaches the labels, fields,
// check boxes and buttons of this table together. The separators, Canvas1, ScrollBar1 and Timer2
// leave fontName out and get the field's default. The view points at a string literal, which lives
// as long as the program, so rows can hold it without owning a copy. The constant is local to this
// source file: create_controls_3.cpp defines its own kSys, and changing the font in one place
// leaves the other as it was.
constexpr std::string_view kSys = "System";

// The designated initializers must follow the order in which ControlRow declares its fields, and a
// field left out gets its default. Focus order comes from tabIndex, not from position:
// normalizebutton has 30 although 28 and 29 come after it. The numbering is separate for each
// parent, so 14 and 15 occur both in GroupBox5 and at window level. Labels sit directly on their
// fields: 313 + 17 = 330, then 348 + 17 = 365. BevelButton6 spans the three channel toggles, as
// 179 + 47 = 226 = 213 + 13. Five page steps of 20 cross the scroll range of 0 to 100.
constexpr ControlRow kRows[] = {
    // ---- watermark ----
    {.name = "autoapplywatermark", .kind = Kind::CheckBox, .parent = "GroupBox5", .page = 1, .rect = {538, 234, 171, 16}, .locks = LockNone, .tabIndex = 11,
     .caption = "Auto apply at save...", .tooltip = "Auto apply watermark at save",
     .tooltipBody = "This functions hides a special watermark information in your file everytime you save your file to disk. This slows down save operations to disk.",
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "txtWatermarkText", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {539, 253, 128, 18}, .locks = LockNone, .tabIndex = 12,
     .tooltip = "Watermark text", .tooltipBody = "Please enter your watermark information here.", .fontSize = 10, .events = "KeyDown",
     .transparent = true, .fontName = kSys},
    {.name = "StaticText8", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {459, 252, 76, 20}, .locks = LockNone, .tabIndex = 13,
     .caption = "Text:", .fontSize = 10, .align = Align::Right, .transparent = true, .fontName = kSys},
    {.name = "Separator10", .kind = Kind::Separator, .parent = "GroupBox5", .page = 1, .rect = {470, 280, 239, 4}, .locks = LockNone, .tabIndex = 14,
     .transparent = true},
    {.name = "Separator11", .kind = Kind::Separator, .parent = "GroupBox5", .page = 1, .rect = {470, 198, 239, 4}, .locks = LockNone, .tabIndex = 15,
     .transparent = true},
    {.name = "serialSave", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {671, 253, 39, 18}, .locks = LockNone, .tabIndex = 16,
     .caption = "Save", .tooltip = "Set watermark text as default", .tooltipBody = "This button sets your watermark information to default.",
     .fontSize = 10, .events = "Action", .allowFocus = false, .align = Align::Center, .transparent = true, .fontName = kSys},
    // ---- instrument fields ----
    {.name = "writeInstInfos", .kind = Kind::CheckBox, .parent = "GroupBox5", .page = 1, .rect = {470, 292, 239, 16}, .locks = LockNone, .tabIndex = 17,
     .caption = "Write instrument information", .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "instFineTuneTEXT", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {470, 330, 110, 18}, .locks = LockNone, .tabIndex = 18,
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "StaticText13", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {470, 313, 110, 17}, .locks = LockNone, .tabIndex = 19,
     .caption = "Fine tune -50/+50", .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "instGainTEXT", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {600, 330, 110, 18}, .locks = LockNone, .tabIndex = 20,
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "StaticText14", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {600, 313, 110, 17}, .locks = LockNone, .tabIndex = 21,
     .caption = "Gain -64/+64", .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "instLowNoteTEXT", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {470, 365, 110, 18}, .locks = LockNone, .tabIndex = 22,
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "StaticText15", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {470, 348, 110, 17}, .locks = LockNone, .tabIndex = 23,
     .caption = "Low note", .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "instHighNoteTEXT", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {600, 365, 110, 18}, .locks = LockNone, .tabIndex = 24,
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "StaticText16", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {600, 348, 110, 17}, .locks = LockNone, .tabIndex = 25,
     .caption = "High note", .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "instLowVelocityTEXT", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {470, 400, 110, 18}, .locks = LockNone, .tabIndex = 26,
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "StaticText17", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {470, 383, 110, 17}, .locks = LockNone, .tabIndex = 27,
     .caption = "Low velocity", .fontSize = 10, .transparent = true, .fontName = kSys},
    // ---- normalize (created here, last in the group's tab order) ----
    {.name = "normalizebutton", .kind = Kind::BevelButton, .parent = "GroupBox5", .page = 1, .rect = {625, 67, 84, 22}, .locks = LockNone, .tabIndex = 30,
     .tooltip = "Normalize [Key command: ALT+CMD+N]",
     .tooltipBody = "Adjust volume to maximum level / -0dB. To undo this operation, please reload your file from disk [CMD+R]!",
     .fontSize = 12, .picture = "toolsnormalize", .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center,
     .transparent = true, .fontName = kSys},
    {.name = "instHighVelocityTEXT", .kind = Kind::TextField, .parent = "GroupBox5", .page = 1, .rect = {600, 400, 110, 18}, .locks = LockNone, .tabIndex = 28,
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "StaticText18", .kind = Kind::Label, .parent = "GroupBox5", .page = 1, .rect = {600, 383, 110, 17}, .locks = LockNone, .tabIndex = 29,
     .caption = "High velocity", .fontSize = 10, .transparent = true, .fontName = kSys},
    // ---- help page ----
    {.name = "bvlPrintHelpButton", .kind = Kind::BevelButton, .parent = "PagePanel1", .page = 2, .rect = {464, 409, 60, 18}, .locks = LockLeft | LockTop, .tabIndex = 2,
     .caption = "Print Help", .fontSize = 10, .events = "Action", .allowFocus = true, .align = Align::Center, .transparent = false, .fontName = kSys},
    // ---- waveform view and scroll bar ----
    {.name = "Canvas1", .kind = Kind::Canvas, .rect = {11, 10, 402, 274}, .locks = LockAll, .tabIndex = 1,
     .tooltip = "Waveform view",
     .tooltipBody = "Displays the waveform. The markers and letters of the markers are click- and dragable if 'Autoseach' in the helper section is deactivated. "
                    "\r\rSHIFT+Drag sets start and end with one simple mouse move."
                    "\rSHIFT+CMD+Drag sets start and end with one move and calls the 'auto adjust start+end' function."
                    "\rSHIFT+ALT+Drag sets start and end with one move and calls 'auto adjust end'.",
     .events = "MouseDrag MouseUp MouseExit MouseMove MouseDown Paint", .allowFocus = false, .transparent = true},
    {.name = "ScrollBar1", .kind = Kind::ScrollBar, .rect = {12, 285, 350, 17}, .locks = LockLeft | LockRight | LockBottom, .tabIndex = 5,
     .minimum = 0, .maximum = 100, .value = 0, .events = "ValueChanged", .allowFocus = true, .transparent = true,
     .pageStep = 20, .lineStep = 1, .liveScroll = true},
    // ---- channel toggles and column labels ----
    {.name = "btnrechts", .kind = Kind::BevelButton, .rect = {416, 213, 13, 13}, .locks = TR, .tabIndex = 14,
     .tooltip = "Display right channel",
     .tooltipBody = "If you deactivate the right channel, it will not be used by the snap functions and it will be less important for the auto loop features.",
     .fontSize = 12, .picture = "rechts", .style = ButtonStyle::Toggle, .value = 0, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    {.name = "btnlinks", .kind = Kind::BevelButton, .rect = {416, 196, 13, 13}, .locks = TR, .tabIndex = 15,
     .tooltip = "Display left channel",
     .tooltipBody = "If you deactivate the left channel, it will not be used by the snap functions and it will be less important for the auto loop features.",
     .fontSize = 12, .picture = "links", .style = ButtonStyle::Toggle, .value = 1, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    {.name = "btnstereo", .kind = Kind::BevelButton, .rect = {416, 179, 13, 13}, .locks = TR, .tabIndex = 16,
     .tooltip = "Display channels separately",
     .tooltipBody = "If you load a stereo file, you can change the display type from a layered display to a separated view.",
     .fontSize = 12, .picture = "linksrechts", .style = ButtonStyle::Toggle, .value = 0, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    {.name = "StaticText1", .kind = Kind::Label, .rect = {416, 55, 37, 12}, .locks = TR, .tabIndex = 23, .caption = "Jump:", .fontSize = 10,
     .transparent = true, .fontName = kSys},
    {.name = "StaticText2", .kind = Kind::Label, .rect = {416, 164, 37, 12}, .locks = TR, .tabIndex = 24, .caption = "View:", .fontSize = 10,
     .transparent = true, .fontName = kSys},
    // ---- preview timer and crossfade view ----
    {.name = "Timer2", .kind = Kind::Timer, .period = 300, .mode = TimerMode::Multiple, .events = "Action"},
    {.name = "BevelButton6", .kind = Kind::BevelButton, .rect = {435, 179, 13, 47}, .locks = TR, .tabIndex = 25,
     .tooltip = "Realtime crossfade view [Key command: X or SHIFT+CMD+X]",
     .tooltipBody = "If you activate this function, you can see the effects of crossfades almost live without saving and reloading the file. "
                    "The display reacts quickly with short crossfades or small files. It requires lots of computing power for larger crossfades or bigger files."
                    "\r\rPlease remember: This is just a display option!"
                    "\r\rTo deactivate the crossfade set the length to 0.00%.",
     .fontSize = 12, .picture = "xfadedisplay", .style = ButtonStyle::Toggle, .value = 0, .events = "Action", .allowFocus = false,
     .align = Align::Center, .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
};

}  // namespace

// Passes the whole table to build in one call, so a control is added or changed by editing its row
// and not this function. The array has no written size; its length follows from the rows and needs
// no separate count. The rows name GroupBox5 and PagePanel1 as parents, but this call supplies no
// row that creates either of them. Parents and events are plain strings, so a misspelt name still
// compiles; events holds names separated by spaces, six of them for Canvas1. Nothing is returned
// or caught here, so an exception from build would reach the caller.
void Window1::_CreateControls2() { build(kRows); }

}  // namespace tevral::gui
