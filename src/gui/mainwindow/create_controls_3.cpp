// The strip below the waveform view: cut / fade-in group, loop switch, helper
// group, transport row, root key; buffer buttons C and B at the top.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

// Standard anchoring for the strip below the waveform view, which runs from y = 314 down to 346 +
// 84 = 430. The fields, buttons, canvases and labels inside both groups use it, as do the
// transport row, the loop switch and the root key controls, so that they are held to the same two
// edges. Three kinds of row differ: GroupBox3 has LockBottom without LockLeft, Separator5 has
// LockNone, and the buffer buttons use TR. When a control is moved between the strip and the top
// of the window, its locks have to change along with its rect.
constexpr unsigned LB = LockLeft | LockBottom;
// Needed in this table for btnBufferC and btnBufferB alone, which sit at y = 12 near the top of
// the window while the other rows belong to the strip at the bottom. Both must carry the same
// flags because they stand side by side: B covers x = 484 to 484 + 25 = 509 and C begins at 510,
// leaving a gap of one unit. With unequal locks that gap would depend on the window size. The
// constant repeats the definition in create_controls_2.cpp, and since each is local to its source
// file, editing one does not affect the other.
constexpr unsigned TR = LockTop | LockRight;
// Font name for the rows that display text, including the captions of both group boxes and the
// picture buttons. Canvas10, Canvas11, Separator1 and Separator5 leave the field out and take its
// default. The font size is set separately in each row: 12 for the group boxes and picture
// buttons, 10 for the text fields and for the labels except StaticText6, which has 0. Changing
// this constant therefore swaps the typeface name of the table without touching sizes. It is a
// view of a literal with static lifetime, so no row has to own the text.
constexpr std::string_view kSys = "System";

// Tooltip body used by both btnBufferC and btnBufferB, so the wording stays identical and is
// edited once; the letter and the key command differ and stay in each row's own tooltip. The
// compiler joins the adjacent literals into one string with nothing in between, so a sentence
// carried over to the next literal needs its space inside the quotes, or two words run together.
// The two carriage returns at the start of the second literal set its paragraph apart from the
// first. The same joining builds the long tooltip bodies in the table below.
constexpr std::string_view kBufferBody =
    "Use this buffer to temporarily store and recall loop and fade settings while working with a soundfile. "
    "\r\rIf you load a new file, all buffers are cleared and filled with the information from the new file.";

// The auto-search ranges, in the order of their menu values. The search reads
// the chosen row at every run; "Dynamic" is in force until the user picks one.
constexpr std::string_view kSearchRangeRows = "Dynamic\nLarge\nShort\nExtra large\nExtra short";
// Zero-based position in the newline-separated list above: 0 is Dynamic, 1 Large, 2 Short, 3 Extra
// large and 4 Extra short. BevelButton14 takes it as its starting value next to the list itself,
// so the two must be changed together. If a new range were inserted ahead of Dynamic, 0 would
// select that new entry and this constant would have to become 1. Nothing checks the pair at
// compile time. New ranges are best appended, because reordering also changes what the values 1 to
// 4 mean to code that reads the chosen row.
constexpr int kSearchRangeDefaultRow = 0;

// Controls in a group use the same coordinates as the group, not offsets from its corner:
// GroupBox3 covers x = 237 to 444, and its child edtCutPostion starts at 267. Moving a group
// therefore means shifting the rects of its children too. Each group's row stands ahead of the
// rows that name it as parent. Children count tabIndex from 0 again, 0 to 9 in GroupBox3 and 0 to
// 7 in GroupBox4, while window-level rows run from 26 to 37, following the 25 of BevelButton6.
// Transport buttons are 55 apart: 44 wide plus a gap of 11.
constexpr ControlRow kRows[] = {
    // ---- cut / fade in ----
    {.name = "GroupBox3", .kind = Kind::GroupBox, .rect = {237, 346, 207, 84}, .locks = LockBottom, .tabIndex = 26,
     .caption = "Cut / Fade in / Tools", .fontSize = 12, .transparent = true, .fontName = kSys},
    {.name = "edtCutPostion", .kind = Kind::TextField, .parent = "GroupBox3", .rect = {267, 373, 80, 18}, .locks = LB, .tabIndex = 0,
     .tooltip = "Cut file at start", .tooltipBody = "Moving this marker or entering values cuts your soundfile at start.", .fontSize = 10,
     .events = "KeyDown", .transparent = true, .fontName = kSys},
    {.name = "Canvas10", .kind = Kind::Canvas, .parent = "GroupBox3", .rect = {248, 376, 13, 13}, .locks = LB, .tabIndex = 1,
     .tooltip = "Click to jump and zoom to the area in the waveform view.", .picture = "cutc", .events = "MouseDown", .allowFocus = false,
     .transparent = true},
    {.name = "BevelButton1", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {386, 371, 24, 22}, .locks = LB, .tabIndex = 2,
     .tooltip = "Snap to zerocross, cut position",
     .tooltipBody = "If you move the marker by mouse or enter values by keyboard, it will snap to zerocrossings.", .fontSize = 12,
     .picture = "einrastennull", .style = ButtonStyle::Toggle, .events = "MouseUp Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Default, .transparent = true, .fontName = kSys},
    {.name = "StaticText4", .kind = Kind::Label, .parent = "GroupBox3", .rect = {354, 377, 31, 12}, .locks = LB, .tabIndex = 3, .caption = "Snap:",
     .fontSize = 10, .transparent = true, .fontName = kSys},
    {.name = "edtCutFadePostion", .kind = Kind::TextField, .parent = "GroupBox3", .rect = {267, 400, 65, 18}, .locks = LB, .tabIndex = 4,
     .tooltip = "Apply a fade in at cut position [Key command: SHIFT+F]",
     .tooltipBody = "You can apply a short linear fade to prevent clicks at the beginning of your sample. "
                    "\r\rLock fade in length is enabled by default if you press SHIFT+F to enter a length. So if you want a 10 samples fade in, "
                    "just press SHIFT+F, enter 10, press ENTER and move the marker in the waveform view.",
     .fontSize = 10, .events = "KeyDown", .transparent = true, .fontName = kSys},
    {.name = "Canvas11", .kind = Kind::Canvas, .parent = "GroupBox3", .rect = {248, 404, 13, 13}, .locks = LB, .tabIndex = 5,
     .tooltip = "Click to jump and zoom to the area in the waveform view.", .picture = "cutf", .events = "MouseDown", .allowFocus = false,
     .transparent = true},
    {.name = "fadeinLockLength", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {335, 400, 17, 17}, .locks = LB, .tabIndex = 6,
     .tooltip = "Lock fade in length",
     .tooltipBody = "If you move the start marker, it might be a good idea to lock the fade length. This option is enabled by default if you press "
                    "SHIFT+F to enter a length. So if you want a 10 samples fade in, just press SHIFT+F, enter 10, press ENTER and move the marker "
                    "in the waveform view.",
     .fontSize = 12, .picture = "schloss", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    {.name = "btneditbtn", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {389, 398, 44, 22}, .locks = LB, .tabIndex = 7,
     .tooltip = "Show / hide processing tools [Key command: T or TAB or CMD+SHIFT+T]", .tooltipBody = "Different functions to manipulate your wavefile.",
     .fontSize = 12, .picture = "btnedit", .style = ButtonStyle::Toggle, .events = "Open Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    {.name = "btnLinOrLogFadeIn", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {355, 400, 22, 17}, .locks = LB, .tabIndex = 8,
     .tooltip = "Linear or logarithmic fade in...", .tooltipBody = "You can switch between two fade in curves.", .fontSize = 12,
     .picture = "fadelinear_18x13", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Default, .transparent = true, .fontName = kSys},
    {.name = "BevelButton22", .kind = Kind::BevelButton, .parent = "GroupBox3", .rect = {412, 371, 24, 22}, .locks = LB, .tabIndex = 9,
     .tooltip = "Snap to loop start, cut position",
     .tooltipBody = "This function is the solution if you only want to export the loop area. Activate the 'Truncate at end' option in the bottom "
                    "right-hand corner of the window. Then click on this button before saving your file and only the loop area will remain in the "
                    "resulting sample.",
     .fontSize = 12, .picture = "einrastenmovetoloopstart.bmp", .style = ButtonStyle::Toggle, .events = "MouseUp Action", .allowFocus = false,
     .align = Align::Center, .iconAlign = Align::Default, .transparent = true, .fontName = kSys},
    // ---- loop switch ----
    {.name = "btnLoopOnOff", .kind = Kind::BevelButton, .rect = {407, 314, 24, 22}, .locks = LB, .tabIndex = 27,
     .tooltip = "Loop on / off [Key command: L or SHIFT+CMD+L]",
     .tooltipBody = "Activate or deactivate the loop. If you set or change loop start or end, your loop will be activated automatically. "
                    "If you deactivate the loop, the loop parameters will still be written to the file, but 'playcount' will be set to 1.",
     .fontSize = 12, .picture = "looponoff", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    // ---- helper ----
    {.name = "GroupBox4", .kind = Kind::GroupBox, .rect = {12, 346, 209, 84}, .locks = LB, .tabIndex = 28, .caption = "Helper", .fontSize = 12,
     .transparent = true, .fontName = kSys},
    {.name = "BevelButton12", .kind = Kind::BevelButton, .parent = "GroupBox4", .rect = {165, 369, 44, 22}, .locks = LB, .tabIndex = 0,
     .tooltip = "Search / adjust  loop end [Key command: E or SHIFT+CMD+E]",
     .tooltipBody = "This function will adjust the loop end automatically. If you deactivate the display of the left channel, the left channel will "
                    "be less important. If you activate the display of the left channel, it will be the master channel. The currently selected "
                    "start will be used to analyze the best end.",
     .fontSize = 12, .picture = "matchend", .events = "MouseUp Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center,
     .transparent = true, .fontName = kSys},
    {.name = "StaticText5", .kind = Kind::Label, .parent = "GroupBox4", .rect = {28, 374, 45, 15}, .locks = LB, .tabIndex = 1, .caption = "Search...",
     .fontSize = 10, .multiline = true, .transparent = true, .fontName = kSys},
    {.name = "btnWavelab", .kind = Kind::BevelButton, .parent = "GroupBox4", .rect = {120, 400, 44, 22}, .locks = LB, .tabIndex = 2,
     .tooltip = "Loop Mix [Key command: ALT+CMD+M]",
     .tooltipBody = "This functions reduces the loop size by mixing loop sections together and crossfading them. It works best with ensemble "
                    "sounds, layered strings or pads, etc. Please always use this function together with a large crossfade!",
     .fontSize = 12, .picture = "loopmix", .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Default,
     .transparent = true, .fontName = kSys},
    {.name = "BevelButton13", .kind = Kind::BevelButton, .parent = "GroupBox4", .rect = {165, 400, 44, 22}, .locks = LB, .tabIndex = 3,
     .tooltip = "Undo loop mix [Key command: ALT+CMD+Z]",
     .tooltipBody = "This functions will restore your original file and loop markers before you applied the loop mix.", .fontSize = 12,
     .picture = "undomix", .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Default, .transparent = true,
     .fontName = kSys},
    {.name = "StaticText7", .kind = Kind::Label, .parent = "GroupBox4", .rect = {28, 405, 86, 17}, .locks = LB, .tabIndex = 4,
     .caption = "Shorten loop...", .fontSize = 10, .multiline = true, .transparent = true, .fontName = kSys},
    {.name = "Separator5", .kind = Kind::Separator, .parent = "GroupBox4", .rect = {28, 394, 181, 4}, .locks = LockNone, .tabIndex = 5,
     .transparent = true},
    {.name = "BevelButton14", .kind = Kind::BevelButton, .parent = "GroupBox4", .rect = {120, 369, 44, 22}, .locks = LB, .tabIndex = 6,
     .tooltip = "Search / adjust loop start + end [Key command: S or SHIFT+CMD+S]",
     .tooltipBody = "This function will adjust loop start and end automatically. It will always work as a true stereo search. If you deactivate "
                    "the display of the left channel, the left channel will be less important. If you activate the display of the left channel, "
                    "it will be the master channel. Please set the start and end markers before calling this function, or choose a very large "
                    "search range.",
     .fontSize = 12, .picture = "matchstartend", .style = ButtonStyle::Popup, .value = kSearchRangeDefaultRow, .events = "Action",
     .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center, .transparent = true, .fontName = kSys,
     .rows = kSearchRangeRows},
    {.name = "btnCTRLSHIFT", .kind = Kind::BevelButton, .parent = "GroupBox4", .rect = {84, 369, 35, 22}, .locks = LB, .tabIndex = 7,
     .tooltip = "Autosearch (just click and drag)",
     .tooltipBody = "If you want to manually edit specific loop-details, please deactivate this function!"
                    "\r\rIf you are using a touch screen device (iPad with sidecar / duet) activate 'Autosearch'. This will simulate SHIFT+CMD "
                    "without using a keyboard and will press SHIFT+CMD everytime you click and drag in the waveform area. "
                    "\r\rAutosearch can be a bit tricky and confusing with keyboard setups, so please use this only, when you are working with a "
                    "touch device. SHIFT+CMD on you keyboard will give you the same result.",
     .fontSize = 12, .picture = "ctrlshift", .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .align = Align::Center,
     .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    // ---- transport ----
    {.name = "BevelButton2", .kind = Kind::BevelButton, .rect = {186, 314, 44, 22}, .locks = LB, .tabIndex = 29,
     .tooltip = "Play from the beginning with loop [Key command: SHIFT+SPACEBAR]",
     .tooltipBody = "Plays your file from cut position to loop end with loop, activates loop if not enabled. If you use a very short loop length, "
                    "this type of playback needs some time to fill the audio buffers. Use the loop only playback to get an instant response.",
     .fontSize = 12, .picture = "btnplay", .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center,
     .transparent = true, .fontName = kSys},
    {.name = "BevelButton4", .kind = Kind::BevelButton, .rect = {241, 314, 44, 22}, .locks = LB, .tabIndex = 30,
     .tooltip = "Play loop only [Key command: SPACEBAR]",
     .tooltipBody = "Plays from the beginning of the loop to loop end, activates loop if not enabled.", .fontSize = 12, .picture = "btnplayloop",
     .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center, .transparent = true, .fontName = kSys},
    {.name = "BevelButton5", .kind = Kind::BevelButton, .rect = {296, 314, 44, 22}, .locks = LB, .tabIndex = 31,
     .tooltip = "Play from the beginning without loop",
     .tooltipBody = "Plays your file from cut position to loop end without loop, even if the loop is active.", .fontSize = 12,
     .picture = "btnplaynoloop", .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center,
     .transparent = true, .fontName = kSys},
    {.name = "BevelButton7", .kind = Kind::BevelButton, .rect = {351, 314, 44, 22}, .locks = LB, .tabIndex = 32,
     .tooltip = "Stop audio playback [Key command: 0 (zero)]",
     .tooltipBody = "Stop the active audio playback. Spacebar and Shift+Space also toggles between play and stop.", .fontSize = 12,
     .picture = "btnstop", .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center, .transparent = true,
     .fontName = kSys},
    // ---- root key ----
    {.name = "StaticText6", .kind = Kind::Label, .rect = {12, 315, 67, 20}, .locks = LB, .tabIndex = 33, .caption = "Root key:", .fontSize = 0,
     .transparent = true, .fontName = kSys},
    {.name = "edtRootKey", .kind = Kind::TextField, .rect = {85, 316, 80, 18}, .locks = LB, .tabIndex = 34, .tooltip = "Root key",
     .tooltipBody = "You can change the root key for you sample by typing in a new value from 0 to 127.", .fontSize = 10,
     .events = "TextChange KeyDown", .transparent = true, .fontName = kSys},
    {.name = "Separator1", .kind = Kind::Separator, .rect = {172, 314, 6, 21}, .locks = LB, .tabIndex = 35, .transparent = true},
    // ---- buffers C and B ----
    {.name = "btnBufferC", .kind = Kind::BevelButton, .rect = {510, 12, 25, 22}, .locks = TR, .tabIndex = 36,
     .tooltip = "Buffer C [Key command: C or SHIFT+CMD+C]", .tooltipBody = kBufferBody, .fontSize = 12, .picture = "bufferc_21px",
     .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center,
     .transparent = true, .fontName = kSys},
    {.name = "btnBufferB", .kind = Kind::BevelButton, .rect = {484, 12, 25, 22}, .locks = TR, .tabIndex = 37,
     .tooltip = "Buffer B [Key command: B or SHIFT+CMD+B]", .tooltipBody = kBufferBody, .fontSize = 12, .picture = "bufferb_21px",
     .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .align = Align::Center, .iconAlign = Align::Center,
     .transparent = true, .fontName = kSys},
};

}  // namespace

// Hands this file's table to build, just as _CreateControls2 does with its own; the unqualified
// kRows is the array in the unnamed namespace above, so the equal names do not clash. Unlike that
// table, this one contains the rows for the parents it names, GroupBox3 and GroupBox4, and the
// order of the array puts them before their children. The function keeps no state, so every call
// passes the same rows. Toggle rows here leave value out and start from the field's default;
// BevelButton14 is the one row that sets it, for its popup list.
void Window1::_CreateControls3() { build(kRows); }

}  // namespace tevral::gui
