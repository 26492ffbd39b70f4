#pragma once
// One declarative row per control, laid out like the creation tables of the
// window so that a table of rows can be read side by side with them.

#include <string_view>

#include "gui/controls/anchors.h"

namespace tevral::gui {

enum class Kind {
  BevelButton, Label, Canvas, TextField, Separator, GroupBox, CheckBox, Timer,
  Slider, PagePanel, ImageWell, TextArea, ScrollBar, DisclosureTriangle, ProgressWheel,
  PushButton, Listbox, RadioButton, UpDownArrows, ProgressBar, PopupMenu,
};

std::string_view kindName(Kind k);

enum class TimerMode { Off = 0, Single = 1, Multiple = 2 };

enum class ButtonStyle { Plain, Toggle, Popup };

// Text alignment of labels, fields and captions; icon alignment of buttons.
enum class Align { Default, Left, Center, Right };

struct ControlRow {
  std::string_view name{};
  Kind kind = Kind::Label;
  std::string_view parent{};      // "" = the window; a container's name otherwise
  int page = -1;                // page of the page panel, -1 = none
  Rect rect{};                  // window coordinates
  unsigned locks = LockLeft | LockTop;
  int tabIndex = 0;
  std::string_view caption{};     // label text, button caption, group title, field text
  std::string_view tooltip{};     // the tooltip, or its title when tooltipBody is set;
                                  // "title\r\rbody" in one text is split the same way
  std::string_view tooltipBody{}; // shown below the title (the tables join them with CR CR)
  int fontSize = 0;             // 0 = the system size
  bool bold = false;
  std::string_view picture{};     // named picture: button icon, canvas backdrop, image well
  ButtonStyle style = ButtonStyle::Plain;
  int minimum = 0, maximum = 0, value = 0;  // slider, scroll bar, check state, page count
  bool visible = true;
  bool enabled = true;
  int period = 0;               // timers, ms
  TimerMode mode = TimerMode::Off;
  std::string_view events{};      // event names, blank-separated: "Action KeyDown"

  // Focus: a control that may not take the focus is never in the tab chain.
  bool allowFocus = true;
  // Text and picture placement.
  Align align = Align::Default;   // text of labels, fields, captions
  Align iconAlign = Align::Default;
  bool multiline = false;         // labels, fields
  bool transparent = false;
  bool readOnly = false;          // fields, text areas
  std::string_view fontName{};    // "" = the system font
  unsigned textColor = 0;         // 0xRRGGBB; 0 = black
  // Sliders and scroll bars.
  bool vertical = false;
  int pageStep = 0;               // 0 = the toolkit's default
  int lineStep = 1;
  bool liveScroll = true;         // ValueChanged while the thumb is dragged
  // Push buttons: Return presses the default button, Escape the cancel button.
  bool defaultButton = false;
  bool cancelButton = false;
  // List boxes: column count, headings and widths, tab-separated ("Name\tKey").
  int columns = 1;
  std::string_view headings{};
  std::string_view columnWidths{};
  bool multipleSelection = false; // several rows at once (Shift and Ctrl clicks)
  // Pop-up menus and bevel buttons with a menu: initial rows, "\n"-separated;
  // `value` picks the row shown (ListIndex / MenuValue).
  std::string_view rows{};
};

}  // namespace tevral::gui
