#pragma once
// The narrow seam through which the engine reaches the editor window.
// The engine never includes Qt; the main window implements this interface
// through its control directory, tests use a map-backed fake.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tevral {

// Controls are addressed by their name in the main window ("edtRootKey",
// "btnLoopOnOff", ...), or in another window with the window's name in front
// ("dlgNewVennor.chkBoxReduceChunks"), so a control has one source of truth:
// its widget. A control of a window that is not open reads as nothing; a
// name that no window's tables hold is a programming error.
using ControlId = std::string_view;

enum class Answer { None, Yes, No, Cancel, Ok };

// A message box: which buttons it offers is part of the question, and so are
// its title, icon and button captions. An empty title or caption leaves the
// window's own (the program's name, "Yes", "No", ...).
struct Question {
  enum class Kind { Message, OkCancel, YesNo, YesNoCancel } kind = Kind::Message;
  std::string text;
  std::string detail;
  enum class Icon { None, Note, Caution, Stop, Question } icon = Icon::None;
  std::string title;
  std::string yesCaption;
  std::string noCaption;
  // The button that Return presses; None leaves the box's own choice.
  Answer defaultAnswer = Answer::None;

  // A plain box with its text and one OK button.
  static Question message(std::string text) {
    Question q;
    q.text = std::move(text);
    return q;
  }
};

struct Editor {
  virtual ~Editor() = default;

  // Text of a field, label or menu; "" for a control of a closed window.
  virtual std::string text(ControlId id) const = 0;
  virtual void setText(ControlId id, std::string_view value) = 0;
  // Toggle buttons and check boxes. Setting never runs the control's handler.
  virtual bool value(ControlId id) const = 0;
  virtual void setValue(ControlId id, bool on) = 0;
  // Sliders, pop-up menus, list selections.
  virtual long long number(ControlId id) const = 0;
  virtual void setNumber(ControlId id, long long v) = 0;
  virtual bool enabled(ControlId id) const = 0;
  virtual void setEnabled(ControlId id, bool on) = 0;

  virtual void StatusZeile(std::string_view text) = 0;
  virtual void TimedStatusZeile(std::string_view text) = 0;
  // Hands control to the event loop for at most ms milliseconds.
  virtual void DoEvents(int ms) = 0;
  virtual Answer ask(const Question& q) = 0;
  // True once the user pressed Cancel in the wait window.
  virtual bool cancelRequested() const = 0;
};

// The editor the engine talks to. Without a window (tests, batch code run
// before start-up) a silent editor answers: no text, no value, Cancel.
Editor& editor();
// Installs e as the editor; nullptr restores the silent one. Returns the previous.
Editor* setEditor(Editor* e);

}  // namespace tevral
