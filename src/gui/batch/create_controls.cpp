// The batch window's two creation tables, row for row.
#include "gui/batch/dlg_new_vennor.h"

namespace tevral::gui {

namespace {

// Short names for the four edge locks, so that a row can write a combination such as T | L | B and
// still fit on its line. They sit in the unnamed namespace to keep names this short out of the
// rest of the program. The order inside a combination carries no meaning: T | L | B and L | T | B
// give the same value. Rows that hold all four edges or none write LockAll or LockNone instead. A
// child carries its own locks apart from its group box: GroupBox2 has T | B, while most of the
// controls inside it have L | T.
constexpr unsigned L = LockLeft, T = LockTop, R = LockRight, B = LockBottom;

// Tooltip title shared by three rows of kRows0: the radio button btn_ReadFromFileName, the prompt
// StaticText7 below it and the field txtMarkSectionFileName, where the section of the name is
// selected. The three serve one choice, so the pointer finds the same help over any of them, and a
// new wording here reaches all three at once. The radio button's caption, "Read from file name",
// is separate text in its own row and has to be changed there. The constant must stay constexpr,
// because the constexpr table below is initialised from it.
constexpr std::string_view kReadFromNameTitle = "Import root key from file name";
// Body that goes with the title above, in the same three rows. The compiler joins the adjacent
// literals into one string with nothing between them, so the space that ends the first piece is
// what keeps "included." and "Numbers" apart; keep such a space when the text is wrapped anew. The
// view points at a string literal, which lives as long as the program, so a row may hold it
// without owning a copy. A view of a temporary std::string would dangle here.
constexpr std::string_view kReadFromNameBody =
    "Get root keys from file name. You have to select a section of the file name, in which the key is included. "
    "Numbers and names are supported.";
// Shared by the radio button btn_SampleCDMode and by PushButton1, the "Configure" button beside
// it. Just the body is common: the titles differ ("Sample cd mode" and "Configuration dialog for
// the sample cd mode") and stay in the rows. Paragraphs in the tooltip bodies of this file are
// parted by \r, here two in a row for a blank line, whereas the captions that break a line, as in
// StaticText8, use \n. Keep to the mark of the field being edited, since the two kinds of text are
// not written alike.
constexpr std::string_view kSampleCdBody =
    "If you are working with audio sampling cds, select this option. Most audio sampling cds have a description in "
    "the booklet, what keys were recorded during the session. Just write the numbers or names of the keys in the "
    "following textfield and your files will get the correct root key! \r\rThis function is also great, if the files "
    "in your folder are in a very strange order. You can manually edit the calculated root keys.";
// Tooltip title for the search mask, used twice near the end of kRows1: by the field edtSearchMask
// and by StaticText11, the label to its left. Resting the pointer on either the label or the field
// thus explains the same thing. The label's visible caption, "Search / mask", is a separate
// literal in its row. The current folder's label, txtCurrentDirDisplay, stands in the same strip
// at the top of the window but has a tooltip of its own, so a change here does not touch it.
constexpr std::string_view kMaskTitle = "Search for text in current files";
// Body for the same two rows. It tells the user two rules: a blank mask takes in all files of the
// folder, and a text narrows the work to file names that contain it. With 'soft' entered, for
// example, 'piano_soft_36.wav' is changed and 'piano_loud_36.wav' is left alone. Nothing in this
// table applies the mask; the row for edtSearchMask merely lists TextChange and KeyDown as its
// events. Whoever changes how the mask selects files must therefore bring this text into line by
// hand, as no code ties the two together.
constexpr std::string_view kMaskBody =
    "If left blank, all files in your current folder will be renamed or get a root key written to their file header. "
    "\r\rIf you enter text, only file names containing this part of the text will be changed. This can be very helpful "
    "with velocity splits and / or larger sampling sessions. \r\rIf your file names contain for example the text "
    "'soft' or 'loud' just enter it here to edit and rename only the files in that velocity layer.";

// Designated initialisers must follow the order in which ControlRow declares its fields, so a new
// entry goes in its declared place, not at the end of the row. Children name their group box in
// .parent, and the box's row stands before theirs. Rectangles are x, y, width, height in the
// window's coordinates, not the parent's: listBoxOldFiles starts at x 17 and ends at 17 + 257 =
// 274, inside GroupBox1, which spans 13 to 278. Moving a box therefore means moving its children
// too. The .tabIndex values count from 0 within each parent.
constexpr ControlRow kRows0[] = {
    {.name = "GroupBox1", .kind = Kind::GroupBox, .rect = {13, 21, 265, 329}, .locks = T | L | B, .tabIndex = 0,
     .caption = "Files", .fontSize = 12, .bold = true, .transparent = true},
    {.name = "listBoxOldFiles", .kind = Kind::Listbox, .parent = "GroupBox1", .rect = {17, 45, 257, 300},
     .locks = T | L | B, .tabIndex = 0, .tooltip = "File list (current file listing)",
     .tooltipBody = "Here you will find the current file list. It will show the current file name and the current "
                    "root key.",
     .fontSize = 10, .events = "Change", .transparent = true, .columns = 2, .headings = "File name\tKey",
     .columnWidths = "75%\t25%"},

    {.name = "GroupBox2", .kind = Kind::GroupBox, .rect = {290, 21, 183, 329}, .locks = T | B, .tabIndex = 1,
     .caption = "Batch process root key", .fontSize = 12, .bold = true, .transparent = true},
    {.name = "btn_ImportHeader", .kind = Kind::RadioButton, .parent = "GroupBox2", .rect = {298, 51, 171, 20},
     .locks = L | T, .tabIndex = 0, .caption = "No change - import header", .tooltip = "Import root key from file header",
     .tooltipBody = "If you select this option, root key information will not be changed in your file. You can still "
                    "rename your files, but root key information will not be changed inside the file headers...",
     .fontSize = 10, .value = 1, .events = "Action", .transparent = true},
    {.name = "btn_ReadFromFileName", .kind = Kind::RadioButton, .parent = "GroupBox2", .rect = {298, 75, 167, 19},
     .locks = L | T, .tabIndex = 1, .caption = "Read from file name", .tooltip = kReadFromNameTitle,
     .tooltipBody = kReadFromNameBody, .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "btn_ReadEndOfFileName", .kind = Kind::RadioButton, .parent = "GroupBox2", .rect = {298, 170, 167, 20},
     .locks = L | T, .tabIndex = 2, .caption = "Read end of file name", .tooltip = "Read end of file name",
     .tooltipBody = "Get root keys from the end of the file name: 'soundname_C3.wav' or 'soundname_60.wav'",
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "btn_Autonumber", .kind = Kind::RadioButton, .parent = "GroupBox2", .rect = {298, 194, 159, 19},
     .locks = L | T, .tabIndex = 3, .caption = "Autonumber", .tooltip = "Autonumber",
     .tooltipBody = "This option will calculate an ascending order of the given root key. Please specify a basic key "
                    "and the distance to the next key. 36 / 4 will produce 36, 40, 44, 48...",
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "StaticText1", .kind = Kind::Label, .parent = "GroupBox2", .rect = {314, 216, 71, 18}, .locks = L | T,
     .tabIndex = 4, .caption = "starting at", .fontSize = 10, .transparent = true},
    {.name = "edfldAutoStart", .kind = Kind::TextField, .parent = "GroupBox2", .rect = {394, 214, 50, 22},
     .locks = L | T, .tabIndex = 5, .caption = "36", .tooltip = "Autonumber - basic key",
     .tooltipBody = "Please specify a basic key.", .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "StaticText2", .kind = Kind::Label, .parent = "GroupBox2", .rect = {314, 240, 73, 18}, .locks = L | T,
     .tabIndex = 6, .caption = "increment by", .fontSize = 10, .transparent = true},
    {.name = "edfldAutoIncrement", .kind = Kind::TextField, .parent = "GroupBox2", .rect = {394, 239, 50, 22},
     .locks = L | T, .tabIndex = 7, .caption = "4", .tooltip = "Autonumber - distance/steps",
     .tooltipBody = "Please specify the distance to the next key.", .fontSize = 10, .events = "TextChange KeyDown",
     .transparent = true},

    {.name = "StaticText7", .kind = Kind::Label, .parent = "GroupBox2", .rect = {314, 96, 148, 41}, .locks = L | T,
     .tabIndex = 8, .caption = "Please select the section of the file name, in which the key is included!",
     .tooltip = kReadFromNameTitle, .tooltipBody = kReadFromNameBody, .fontSize = 10, .multiline = true,
     .transparent = true},
    {.name = "txtMarkSectionFileName", .kind = Kind::TextField, .parent = "GroupBox2", .rect = {314, 139, 150, 22},
     .locks = LockNone, .tabIndex = 9, .tooltip = kReadFromNameTitle, .tooltipBody = kReadFromNameBody,
     .fontSize = 10, .events = "ValidationError SelChange KeyDown", .transparent = true},
    {.name = "LittleArrows4", .kind = Kind::UpDownArrows, .parent = "GroupBox2", .rect = {444, 214, 13, 23},
     .locks = L | T, .tabIndex = 10, .events = "Up Down", .allowFocus = false},
    {.name = "LittleArrows5", .kind = Kind::UpDownArrows, .parent = "GroupBox2", .rect = {444, 239, 13, 23},
     .locks = LockNone, .tabIndex = 11, .events = "Up Down", .allowFocus = false},
    {.name = "btn_ImportSessionFiles", .kind = Kind::RadioButton, .parent = "GroupBox2", .rect = {298, 266, 159, 20},
     .locks = L | T, .tabIndex = 12, .caption = "Import session files", .tooltip = "Import session files",
     .tooltipBody = "This option will import files from Quenby or other programs... \r\rThe files should be named "
                    "'name_xx_yy_001.wav' where xx is the basic key number and yy is the distance to the next key "
                    "number. \r\r'name_36_4_001.wav, name_36_4_002.wav, name_36_4_003.wav' will be converted to "
                    "'name_36.wav, name_40.wav, name_44.wav'",
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "StaticText8", .kind = Kind::Label, .parent = "GroupBox2", .rect = {314, 287, 148, 26}, .locks = L | T,
     .tabIndex = 13, .caption = "instrument_36_4_001.wav\ninstrument_36_4_002.wav", .fontSize = 10, .multiline = true,
     .transparent = true},
    {.name = "btn_SampleCDMode", .kind = Kind::RadioButton, .parent = "GroupBox2", .rect = {298, 317, 85, 20},
     .locks = L | T, .tabIndex = 14, .caption = "Sample CD", .tooltip = "Sample cd mode", .tooltipBody = kSampleCdBody,
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "PushButton1", .kind = Kind::PushButton, .parent = "GroupBox2", .rect = {394, 316, 69, 22},
     .locks = L | T, .tabIndex = 15, .caption = "Configure",
     .tooltip = "Configuration dialog for the sample cd mode", .tooltipBody = kSampleCdBody, .fontSize = 10,
     .events = "Action", .transparent = true},

    {.name = "GroupBox3", .kind = Kind::GroupBox, .rect = {490, 21, 296, 329}, .locks = LockAll, .tabIndex = 2,
     .caption = "Result", .fontSize = 12, .bold = true, .transparent = true},
    {.name = "listBoxNewFiles", .kind = Kind::Listbox, .parent = "GroupBox3", .rect = {494, 45, 288, 300},
     .locks = LockAll, .tabIndex = 0, .tooltip = " File list (results)",
     .tooltipBody = "Here you will find the file list result with the root keys that will be written to the file "
                    "header. This list is a realtime display, so it's easy to check your settings.",
     .fontSize = 10, .events = "Change", .transparent = true, .columns = 2, .headings = "File name\tKey",
     .columnWidths = "75%\t25%"},
    {.name = "Separator1", .kind = Kind::Separator, .rect = {13, 357, 773, 4}, .locks = L | R | B, .tabIndex = 3,
     .transparent = true},

    {.name = "GroupBox4", .kind = Kind::GroupBox, .rect = {13, 368, 460, 151}, .locks = L | B, .tabIndex = 4,
     .caption = "Rename", .fontSize = 12, .bold = true, .transparent = true},
    {.name = "StaticText3", .kind = Kind::Label, .parent = "GroupBox4", .rect = {20, 455, 132, 20}, .locks = L | B,
     .tabIndex = 0, .caption = "Insert before file name", .fontSize = 10, .transparent = true},
    {.name = "txtInsertBeforeFileName", .kind = Kind::TextField, .parent = "GroupBox4", .rect = {157, 455, 300, 22},
     .locks = L | B, .tabIndex = 1, .tooltip = "Insert before file name",
     .tooltipBody = "You can specify a text that will be inserted before your current file name. Example: If you "
                    "enter 'good' in this field and your file name is 'karl36.wav' your file will be renamed to "
                    "'goodkarl36.wav'\r",
     .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "txtCropNCharsLeft", .kind = Kind::TextField, .parent = "GroupBox4", .rect = {157, 423, 50, 22},
     .locks = L | B, .tabIndex = 2, .caption = "0", .tooltip = "Crop n chars (left)",
     .tooltipBody = "Crop n characters from the left side of the filename. Example: If you set this value = 2 and "
                    "your sound is named 'karl36.wav' it will be renamed to 'rl36.wav'",
     .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "StaticText4", .kind = Kind::Label, .parent = "GroupBox4", .rect = {20, 423, 137, 20}, .locks = L | B,
     .tabIndex = 3, .caption = "Crop n chars (left)", .fontSize = 10, .transparent = true},
    {.name = "chkAddRootKeyToFileName", .kind = Kind::CheckBox, .parent = "GroupBox4", .rect = {20, 391, 162, 20},
     .locks = L | B, .tabIndex = 4, .caption = "Add root key to file name", .tooltip = "Add root key to the file name",
     .tooltipBody = "You can add root key information to the end of the file name.", .fontSize = 10,
     .events = "Action", .transparent = true},
    {.name = "rdoRKNumber", .kind = Kind::RadioButton, .parent = "GroupBox4", .rect = {190, 391, 68, 20},
     .locks = L | B, .tabIndex = 5, .caption = "Number", .tooltip = "Add root key to file name / number",
     .tooltipBody = "If the filename is 'soundname.wav' and the root key is 36 / c1 this option will write the root "
                    "key to the end of the filename if activated: 'soundname36.wav'",
     .fontSize = 10, .value = 1, .events = "Action", .transparent = true},
    {.name = "rdoRKName", .kind = Kind::RadioButton, .parent = "GroupBox4", .rect = {260, 391, 50, 20},
     .locks = L | B, .tabIndex = 6, .caption = "Name", .tooltip = "Add root key to file name / name",
     .tooltipBody = "If the filename is 'soundname.wav' and the root key is 36 / c1 this option will write the root "
                    "key to the end of the filename if activated: 'soundnameC1.wav'",
     .fontSize = 10, .events = "Action", .transparent = true},
};

// The second table goes on in the middle of GroupBox4: its first row has .tabIndex 7 because the
// box's children in kRows0 end at 6. A child added to that box in either table has to fit this one
// sequence. Arrow pairs are placed by hand against their fields: txtCropNCharsRight ends at 394 +
// 50 = 444, where LittleArrows1 begins, and txtFadeInSamples at 669 + 45 = 714, where
// LittleArrows3 begins. Widening a field means shifting its arrows by the same amount.
// chkBoxReduceChunks starts disabled, unlike its neighbours.
constexpr ControlRow kRows1[] = {
    {.name = "StaticText5", .kind = Kind::Label, .parent = "GroupBox4", .rect = {272, 423, 118, 20}, .locks = L | B,
     .tabIndex = 7, .caption = "Crop n chars (right)", .fontSize = 10, .align = Align::Right, .transparent = true},
    {.name = "txtCropNCharsRight", .kind = Kind::TextField, .parent = "GroupBox4", .rect = {394, 423, 50, 22},
     .locks = L | B, .tabIndex = 8, .caption = "0", .tooltip = "Crop n chars (right)",
     .tooltipBody = "Crop n characters from the right side of the filename. Example: If you set this value = 2 and "
                    "your sound is named 'karl36.wav' it will be renamed to 'karl.wav'",
     .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "StaticText6", .kind = Kind::Label, .parent = "GroupBox4", .rect = {332, 389, 58, 20}, .locks = LockNone,
     .tabIndex = 9, .caption = "Separator", .fontSize = 10, .align = Align::Right, .transparent = true},
    {.name = "txtSeparatorRK", .kind = Kind::TextField, .parent = "GroupBox4", .rect = {394, 390, 63, 22},
     .locks = L | B, .tabIndex = 10, .caption = "_", .tooltip = "Add a separator between file name and root key",
     .tooltipBody = "Some samplers have problems reading root keys from filenames, if they are written directly at "
                    "the end of the filename. 'name36.wav' might not work, but 'name_36.wav' or 'name 36.wav' should "
                    "be compatible with most samplers...",
     .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "LittleArrows1", .kind = Kind::UpDownArrows, .parent = "GroupBox4", .rect = {444, 423, 13, 23},
     .locks = L | B, .tabIndex = 11, .events = "Up Down", .allowFocus = false},
    {.name = "LittleArrows2", .kind = Kind::UpDownArrows, .parent = "GroupBox4", .rect = {207, 423, 13, 23},
     .locks = B, .tabIndex = 12, .events = "Up Down", .allowFocus = false},
    {.name = "StaticText9", .kind = Kind::Label, .parent = "GroupBox4", .rect = {20, 488, 132, 20}, .locks = L | B,
     .tabIndex = 13, .caption = "Replace this text", .fontSize = 10, .transparent = true},
    {.name = "txtReplaceThis", .kind = Kind::TextField, .parent = "GroupBox4", .rect = {126, 488, 132, 22},
     .locks = L | B, .tabIndex = 14, .tooltip = "Replace this text",
     .tooltipBody = "You can specify a text that will be replaced in your current file name. If you leave the second "
                    "field blank, the text will be deleted.",
     .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "txtReplaceThat", .kind = Kind::TextField, .parent = "GroupBox4", .rect = {298, 488, 159, 22},
     .locks = L | B, .tabIndex = 15, .tooltip = "Replace with this new text",
     .tooltipBody = "You can specify a text that will replace the old text in your current file name. If you leave "
                    "this field blank, the old text will be deleted.",
     .fontSize = 10, .events = "TextChange KeyDown", .transparent = true},
    {.name = "StaticText10", .kind = Kind::Label, .parent = "GroupBox4", .rect = {265, 488, 31, 20}, .locks = L | B,
     .tabIndex = 16, .caption = "with", .fontSize = 10, .transparent = true},

    {.name = "GroupBox5", .kind = Kind::GroupBox, .rect = {490, 368, 296, 124}, .locks = L | R | B, .tabIndex = 5,
     .caption = "Processing", .fontSize = 12, .bold = true, .transparent = true},
    {.name = "chkBoxFadeIn", .kind = Kind::CheckBox, .parent = "GroupBox5", .rect = {498, 391, 70, 20},
     .locks = L | B, .tabIndex = 0, .caption = "Fade in", .tooltip = "Apply a fade in from start (samples) ",
     .tooltipBody = "You can apply a short fade in from start to prevent clicks at the beginning of your files.",
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "chkTruncateAtLoopEnd", .kind = Kind::CheckBox, .parent = "GroupBox5", .rect = {498, 417, 276, 20},
     .locks = L | B, .tabIndex = 1, .caption = "Truncate at loop end", .tooltip = "Truncate at loop end",
     .tooltipBody = "If activated your files will be cut at loop end. If there are no loop information in your "
                    "files, they won't be changed.",
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "Canvas11", .kind = Kind::Canvas, .parent = "GroupBox5", .rect = {652, 395, 13, 13}, .locks = L | B,
     .tabIndex = 2, .picture = "cutf", .allowFocus = false, .transparent = true},
    {.name = "txtFadeInSamples", .kind = Kind::TextField, .parent = "GroupBox5", .rect = {669, 390, 45, 22},
     .locks = L | B, .tabIndex = 3, .caption = "10", .tooltip = "Apply a fade-in from start (samples)",
     .tooltipBody = "You can apply a short fade from start to prevent clicks at the beginning of your files. Value is "
                    "entered in samples. If your file has a samplerate of 44100 Hz (44.1kHz) and you enter 44 in this "
                    "field, a 1 ms fade in will be applied to your file...",
     .fontSize = 10, .events = "KeyDown", .transparent = true},
    {.name = "btnLinOrLogXFade", .kind = Kind::BevelButton, .parent = "GroupBox5", .rect = {739, 391, 35, 20},
     .locks = L | B, .tabIndex = 4, .tooltip = "Linear or logarithmic fade-in...",
     .tooltipBody = "You can switch between two fade-in curves.", .fontSize = 12, .picture = "fadelinear",
     .style = ButtonStyle::Toggle, .events = "Action", .allowFocus = false, .iconAlign = Align::Center,
     .transparent = true},
    {.name = "LittleArrows3", .kind = Kind::UpDownArrows, .parent = "GroupBox5", .rect = {714, 390, 13, 23},
     .locks = L | B, .tabIndex = 5, .events = "Up Down", .allowFocus = false},
    {.name = "chkBoxOptimzeFileStructure", .kind = Kind::CheckBox, .parent = "GroupBox5", .rect = {498, 442, 282, 20},
     .locks = L | B, .tabIndex = 6, .caption = "Optimize structure, SMPL/INST after DATA",
     .tooltip = "Optimize file structure and move SMPL/INST after DATA",
     .tooltipBody = "This operation will optimize the file structure, delete inactive loops, correct pad byte errors, "
                    "and in some cases it might reorder the complete data structure (SMPL/INST before or after DATA) "
                    "to be more compatible with a lot of old hardware samplers. \rThis function will try to correct "
                    "pad byte errors within the INST chunk. \rYou can activate \"Reduce chunks\" to remove additional "
                    "chunks (it will always keep DATA, SMPL, INST and ACID). The default value is the global setting "
                    "in the preferences dialog.",
     .fontSize = 10, .events = "Action", .transparent = true},
    {.name = "chkBoxReduceChunks", .kind = Kind::CheckBox, .parent = "GroupBox5", .rect = {498, 467, 282, 20},
     .locks = L | B, .tabIndex = 7, .caption = "Reduce chunks (keep DATA, SMPL, INST, ACID)",
     .tooltip = "Reduce chunks (keep DATA, SMPL, INST, ACID)",
     .tooltipBody = "This function removes all chunks except the following: DATA, SMPL, INST, ACID", .fontSize = 10,
     .enabled = false, .events = "Action", .transparent = true},
    {.name = "btn_Action", .kind = Kind::PushButton, .rect = {623, 498, 163, 22}, .locks = L | R | B, .tabIndex = 6,
     .caption = "OK", .tooltip = "OK",
     .tooltipBody = "Please check your settings before clicking this button! If you click this button, your files will "
                    "be renamed and the new root key will be written to the files! \rThis function has no undo or "
                    "internal backup!\r\rYour files will be renamed according to your settings. If no root key value "
                    "is specified for a file, the header information will not be changed - but it will still be "
                    "renamed with the current settings!",
     .fontSize = 12, .bold = true, .events = "Action", .transparent = true, .defaultButton = true},
    {.name = "Separator2", .kind = Kind::Separator, .rect = {0, 526, 870, 4}, .locks = L | R | B, .tabIndex = 7,
     .transparent = true},
    {.name = "statusZeileRK", .kind = Kind::Label, .rect = {10, 531, 197, 13}, .locks = L | B, .tabIndex = 8,
     .fontSize = 10, .transparent = true},
    {.name = "ProgressBar1", .kind = Kind::ProgressBar, .rect = {227, 532, 559, 12}, .locks = L | R | B,
     .tabIndex = 9, .maximum = 100, .transparent = true},
    {.name = "Separator3", .kind = Kind::Separator, .rect = {216, 529, 4, 20}, .locks = L | B, .tabIndex = 10,
     .transparent = true},
    {.name = "btn_Cancel", .kind = Kind::PushButton, .rect = {490, 498, 121, 21}, .locks = L | B, .tabIndex = 11,
     .caption = "Cancel", .tooltip = "Cancel",
     .tooltipBody = "Abort the current operation! No files will be renamed, the root keys of your audio files will not "
                    "be changed!",
     .fontSize = 12, .events = "Action", .transparent = true, .cancelButton = true},
    {.name = "edtSearchMask", .kind = Kind::TextField, .rect = {157, 2, 121, 22}, .locks = L | T, .tabIndex = 12,
     .tooltip = kMaskTitle, .tooltipBody = kMaskBody, .fontSize = 10, .events = "TextChange KeyDown",
     .transparent = true},
    {.name = "StaticText11", .kind = Kind::Label, .rect = {20, 4, 131, 16}, .locks = L | T, .tabIndex = 13,
     .caption = "Search / mask", .tooltip = kMaskTitle, .tooltipBody = kMaskBody, .fontSize = 10,
     .align = Align::Right, .transparent = true},
    {.name = "txtCurrentDirDisplay", .kind = Kind::Label, .rect = {290, 4, 492, 16}, .locks = L | T | R,
     .tabIndex = 14, .tooltip = "Current folder",
     .tooltipBody = "This is your current folder. You can only work with writeable files!", .fontSize = 10,
     .transparent = true},
};

}  // namespace

// Builds the first half of the window: the file list, the root key choices, the result list and
// the first seven children of the rename box. It belongs before _CreateControls1, whose table
// opens with children of GroupBox4, a box that has its row in kRows0 alone. The starting choices
// come from the rows as well: .value = 1 marks btn_ImportHeader in GroupBox2 and rdoRKNumber in
// GroupBox4, one radio button for each box. A fresh window thus begins with root keys left as they
// are in the headers, and with the number form for names.
void dlgNewVennor::_CreateControls0() { build(kRows0); }
// Builds the rest: the remaining rename fields, the processing box, the OK and Cancel buttons, the
// status line and the mask strip. Row order is not screen order: edtSearchMask stands at y 2, at
// the top of the window, yet comes near the end with .tabIndex 12. The top-level indexes run on
// from the first table, 0 to 4 there and 5 to 14 here, so a control added outside the boxes takes
// its number from both. Of the two buttons, btn_Action carries .defaultButton and btn_Cancel
// .cancelButton; keep each mark on a single row.
void dlgNewVennor::_CreateControls1() { build(kRows1); }

}  // namespace tevral::gui
