#pragma once
// One declarative row per control, laid out like the creation tables of the
// window so that a table of rows can be read side by side with them.

#include <string_view>

#include "gui/controls/anchors.h"

namespace tevral::gui {

enum class Kind {
  BevelButton, Label, Canvas, TextField, Separator, GroupBox, CheckBox, Timer,
  Slider, PagePanel, ImageWell, TextArea, ScrollBar, DisclosureTriangle, ProgressWheel,
};

std::string_view kindName(Kind k);

enum class TimerMode { Off = 0, Single = 1, Multiple = 2 };

enum class ButtonStyle { Plain, Toggle, Popup };

struct ControlRow {
  std::string_view name{};
  Kind kind = Kind::Label;
  std::string_view parent{};      // "" = the window; a container's name otherwise
  int page = -1;                // page of the page panel, -1 = none
  Rect rect{};                  // window coordinates
  unsigned locks = LockLeft | LockTop;
  int tabIndex = 0;
  std::string_view caption{};     // label text, button caption, group title, field text
  std::string_view tooltip{};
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
};

}  // namespace tevral::gui
