// Buffer button A, the file toolbar, the status line with its options, the
// status and play-cursor timers, the clipping indicator and six zoom buttons.
#include "gui/mainwindow/window1.h"

namespace tevral::gui {
namespace {

// Anchoring families of the group.
constexpr unsigned kToolbar = LockTop | LockRight;          // top right
// The strip along the lower edge, y 438 to 457. Read from the left it runs DisclosureTriangle1 at
// 3, txtStatusText at 34, btnAmRechnen at 300, txtFileSize at 321, chkToMono at 446, chk24to16Bit
// at 526 and chkTruncateAtEnd at 602, with separators between. It is packed closely: the wheel
// ends at 300 + 16 = 316, Separator3 covers 317 to 321, and txtFileSize starts there. Widening one
// control therefore means moving its neighbours to the right as well. The whole strip shares this
// one family so that the gaps survive a resize; a control anchored otherwise would drift into the
// next one.
constexpr unsigned kStatus = LockLeft | LockBottom;         // bottom left
// Used by Separator2 alone, the horizontal line above the status strip. With both side edges
// locked the line has to change its width together with the window; with one of them missing it
// would keep its 755 units and stop short in a wider window. It starts at x -6 and reaches 749, so
// it begins outside the left edge. LockBottom is shared with kStatus and ties the line to the
// strip: it covers y 435 to 439 while the strip begins at 438, and without the common lower edge
// the two would come apart when the height changes.
constexpr unsigned kRule = LockLeft | LockRight | LockBottom;
// The buttons stand in an L that meets at btn_zoomResetneu, at 416, 287. The column above it is
// the vertical zoom: plus at y 238, fit at 254, minus at 270. The row to its left is the
// horizontal zoom: plus at x 399, fit at 383, and at 367 the minus button, which _CreateControls5
// adds with the same two locks written out. Buttons are 14 units square with gaps of 2, and 3 next
// to the corner, for example 270 + 14 + 3 = 287. A change of the locks has to be made there too,
// or the L breaks on a resize.
constexpr unsigned kZoomCorner = LockRight | LockBottom;    // bottom right

// Rect reads left, top, width, height: BevelButton10 covers 568 to 600 and btnFileNext starts at
// 601. The designated initialisers must keep the order in which ControlRow declares its fields, or
// the row does not compile; a field left out takes its default there. Names act as keys: other
// code fetches controls by them, such as tmrplaycursor in installHooks, where a misspelt name is
// skipped silently. Tab indices run without a gap from 38 to 65, passing over the two timers, and
// the next group goes on at 66. Both timers start in mode Off, and btnAmRechnen and clipledcnv
// start hidden.
constexpr ControlRow kRows[] = {
    // 1
    {.name = "btnBufferA", .kind = Kind::BevelButton, .rect = {458, 12, 25, 22}, .locks = kToolbar, .tabIndex = 38,
     .tooltip = "Buffer A [Key command: A or SHIFT+CMD+A]",
     .tooltipBody = "Use this buffer to temporarily store and recall loop and fade settings while working with a "
                    "soundfile. \r\rIf you load a new file, all buffers are cleared and filled with the information "
                    "from the new file.",
     .fontSize = 12, .picture = "buffera_21px", .style = ButtonStyle::Toggle, .value = 1, .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 2
    {.name = "BevelButton8", .kind = Kind::BevelButton, .rect = {622, 12, 32, 22}, .locks = kToolbar, .tabIndex = 39,
     .tooltip = "Save file [Key command: CMD+S]",
     .tooltipBody = "Saves your file to disk. Please remember: If you have selected 'Truncate after end' your file "
                    "will be truncated after the loop end marker!",
     .fontSize = 12, .picture = "savethefile_28px", .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 3
    {.name = "BevelButton9", .kind = Kind::BevelButton, .rect = {655, 12, 32, 22}, .locks = kToolbar, .tabIndex = 40,
     .tooltip = "Save file as...",
     .tooltipBody = "Saves your file to disk in a new file. Please remember: If you have selected 'Truncate after "
                    "end' your file will be truncated after the loop end marker!\r",
     .fontSize = 12, .picture = "savethefileas_28px", .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 4
    {.name = "BevelButton10", .kind = Kind::BevelButton, .rect = {568, 12, 32, 22}, .locks = kToolbar, .tabIndex = 41,
     .tooltip = "Load file [Key command: CMD+O]",
     .tooltipBody = "Open a new wavefile (8, 16 and 24 Bit, Mono or Stereo are supported). The selected folder will "
                    "be used as folder for the file list. Please make sure, your files are not write protected! You "
                    "can only work with uncompressed *.WAV files.",
     .fontSize = 12, .picture = "openthefile_28px", .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 5
    {.name = "btnFileNext", .kind = Kind::BevelButton, .rect = {601, 12, 20, 22}, .locks = kToolbar, .tabIndex = 42,
     .tooltip = "Next file [Key command: SHIFT+CMD+N]", .tooltipBody = "Load the next file from the file list...",
     .fontSize = 12, .picture = "filenext", .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 6
    {.name = "btnFilePrev", .kind = Kind::BevelButton, .rect = {547, 12, 20, 22}, .locks = kToolbar, .tabIndex = 43,
     .tooltip = "Previous file [Key command: SHIFT+CMD+P]",
     .tooltipBody = "Load the previous file from the file list...",
     .fontSize = 12, .picture = "fileprev", .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 7
    {.name = "Separator2", .kind = Kind::Separator, .rect = {-6, 435, 755, 4}, .locks = kRule, .tabIndex = 44,
     .transparent = true},
    // 8
    {.name = "txtStatusText", .kind = Kind::Label, .rect = {34, 439, 261, 18}, .locks = kStatus, .tabIndex = 45,
     .caption = "Tevral WAV", .fontSize = 10, .align = Align::Default, .transparent = true, .fontName = "System"},
    // 9
    {.name = "Separator3", .kind = Kind::Separator, .rect = {317, 438, 4, 19}, .locks = kStatus, .tabIndex = 46,
     .transparent = true},
    // 10
    {.name = "txtFileSize", .kind = Kind::Label, .rect = {321, 440, 112, 17}, .locks = kStatus, .tabIndex = 47,
     .tooltip = "Resulting file size",
     .tooltipBody = "Displays the file size of your sample with current loop and cut settings. It's very easy to cut "
                    "the sample to a specific size if you watch this field and move the markers by mouse... Try the "
                    "loop mix, if you really need small files!",
     .fontSize = 10, .align = Align::Default, .transparent = true, .fontName = "System"},
    // 11
    {.name = "Separator4", .kind = Kind::Separator, .rect = {594, 438, 4, 19}, .locks = kStatus, .tabIndex = 48,
     .transparent = true},
    // 12
    {.name = "chkTruncateAtEnd", .kind = Kind::CheckBox, .rect = {602, 441, 120, 16}, .locks = kStatus, .tabIndex = 49,
     .caption = "Truncate at end", .tooltip = "Truncate at loop end",
     .tooltipBody = "If activated your file will be cut at loop end. Use this setting, when working with crossfades.",
     .fontSize = 10, .value = 1, .events = "Action", .transparent = true, .fontName = "System"},
    // 13
    {.name = "tmrStatusZeileClear", .kind = Kind::Timer, .period = 5000, .mode = TimerMode::Off, .events = "Action"},
    // 14
    {.name = "Separator6", .kind = Kind::Separator, .rect = {20, 438, 4, 19}, .locks = kStatus, .tabIndex = 50,
     .transparent = true},
    // 15
    {.name = "DisclosureTriangle1", .kind = Kind::DisclosureTriangle, .rect = {3, 438, 18, 18}, .locks = kStatus,
     .tabIndex = 51, .tooltip = "Show / hide file list", .value = 0, .events = "Action", .allowFocus = false,
     .transparent = true},
    // 16
    {.name = "Separator7", .kind = Kind::Separator, .rect = {294, 438, 4, 19}, .locks = kStatus, .tabIndex = 52,
     .transparent = true},
    // 17
    {.name = "btnAmRechnen", .kind = Kind::ProgressWheel, .rect = {300, 440, 16, 16}, .locks = kStatus, .tabIndex = 53,
     .visible = false, .transparent = false},
    // 18
    {.name = "tmrplaycursor", .kind = Kind::Timer, .period = 90, .mode = TimerMode::Off, .events = "Action"},
    // 19
    {.name = "Separator8", .kind = Kind::Separator, .rect = {516, 438, 4, 19}, .locks = kStatus, .tabIndex = 54,
     .transparent = true},
    // 20
    {.name = "chk24to16Bit", .kind = Kind::CheckBox, .rect = {526, 440, 61, 17}, .locks = kStatus, .tabIndex = 55,
     .caption = "24->16", .tooltip = "Convert 24 Bit to 16 Bit",
     .tooltipBody = "If activated, your file will be reduced to 16 Bit. This option works only with 24 Bit files.",
     .fontSize = 10, .value = 0, .events = "Action", .transparent = true, .fontName = "System"},
    // 21
    {.name = "Separator9", .kind = Kind::Separator, .rect = {437, 438, 4, 19}, .locks = kStatus, .tabIndex = 56,
     .transparent = true},
    // 22
    {.name = "chkToMono", .kind = Kind::CheckBox, .rect = {446, 440, 66, 17}, .locks = kStatus, .tabIndex = 57,
     .caption = "->Mono", .tooltip = "Convert stereo to mono",
     .tooltipBody = "If activated, your file will be converted to mono by mixing both channels together. This option "
                    "works only with stereo files.",
     .fontSize = 10, .value = 0, .events = "Action", .transparent = true, .fontName = "System"},
    // 23
    {.name = "BevelButton15", .kind = Kind::BevelButton, .rect = {688, 12, 36, 22}, .locks = kToolbar, .tabIndex = 58,
     .tooltip = "Revert to original audio data [Key command: CMD+R]",
     .tooltipBody = "This button will reload your file from disk. If you have not saved your file to disk, all loop "
                    "settings will be kept. If you have saved your file to disk already, the loop settings will be "
                    "loaded from disk.",
     .fontSize = 12, .picture = "filerevert", .events = "Action",
     .allowFocus = false, .iconAlign = Align::Center, .transparent = true, .fontName = "System"},
    // 24
    {.name = "clipledcnv", .kind = Kind::Canvas, .rect = {414, 13, 43, 17}, .locks = kToolbar, .tabIndex = 59,
     .tooltip = "Clipping indicator",
     .tooltipBody = "If you ever see this clipping indicator, you should undo your last operation by reloading your "
                    "last saved audio file. Otherwise there are volume levels above -0dB and these will be clipped "
                    "and sound awful. Click indicator to reset.",
     .picture = "erroclipping", .visible = false, .events = "MouseDown", .allowFocus = false, .transparent = true},
    // 25 to 30: the zoom strip at the lower right corner of the waveform view
    {.name = "btn_zoomheightminusneu", .kind = Kind::BevelButton, .rect = {416, 270, 14, 14}, .locks = kZoomCorner,
     .tabIndex = 60, .tooltip = "Vertical zoom out... ", .picture = "btn_minus_10x10", .events = "Action",
     .iconAlign = Align::Center, .fontName = "System"},
    {.name = "btn_zoomheighteinsneu", .kind = Kind::BevelButton, .rect = {416, 254, 14, 14}, .locks = kZoomCorner,
     .tabIndex = 61, .tooltip = "Vertical fit to screen", .tooltipBody = "zooms out quickly...",
     .picture = "btn_eins_10x10", .events = "Action", .iconAlign = Align::Center, .fontName = "System"},
    {.name = "btn_zoomheightplusneu", .kind = Kind::BevelButton, .rect = {416, 238, 14, 14}, .locks = kZoomCorner,
     .tabIndex = 62, .tooltip = "Vertical zoom in", .picture = "btn_plus_10x10", .events = "Action",
     .iconAlign = Align::Center, .fontName = "System"},
    {.name = "btn_zoomResetneu", .kind = Kind::BevelButton, .rect = {416, 287, 14, 14}, .locks = kZoomCorner,
     .tabIndex = 63, .tooltip = "Zoom complete file / fit to screen [Key command: SHIFT+CMD+1]",
     .tooltipBody = "Get a complete overview of your file. Zooms out quickly...", .picture = "btn_eins_10x10",
     .events = "Action", .iconAlign = Align::Center, .fontName = "System"},
    {.name = "btn_zoomwidthplusneu", .kind = Kind::BevelButton, .rect = {399, 287, 14, 14}, .locks = kZoomCorner,
     .tabIndex = 64, .tooltip = "Horizontal zoom in [Key command: SHIFT+CMD+'+']", .picture = "btn_plus_10x10",
     .events = "Action", .iconAlign = Align::Center, .fontName = "System"},
    {.name = "btn_zoomwidtheinsneu", .kind = Kind::BevelButton, .rect = {383, 287, 14, 14}, .locks = kZoomCorner,
     .tabIndex = 65, .tooltip = "Horizontal fit to screen", .tooltipBody = "zooms out quickly...",
     .picture = "btn_eins_10x10", .events = "Action", .iconAlign = Align::Center, .fontName = "System"},
};

}  // namespace

// Nothing is decided here: what the group holds comes from kRows, so a control is added or changed
// there. The table is constexpr at namespace scope and its texts are string literals, so views
// into them stay valid for the whole run. After this call the timer tmrplaycursor can be found;
// before it, the tmrplaycursorRepeat hook finds nothing and leaves quietly. The controls start
// with the states in the table: btnBufferA and chkTruncateAtEnd on, chk24to16Bit and chkToMono
// off. A new row needs a tab index that does not collide with the next group, which starts at 66.
void Window1::_CreateControls4() { build(kRows); }

}  // namespace tevral::gui
