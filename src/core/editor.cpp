#include "core/editor.h"

namespace tevral {
namespace {

struct SilentEditor final : Editor {
  std::string text(ControlId) const override { return {}; }
  void setText(ControlId, std::string_view) override {}
  bool value(ControlId) const override { return false; }
  void setValue(ControlId, bool) override {}
  long long number(ControlId) const override { return 0; }
  void setNumber(ControlId, long long) override {}
  bool enabled(ControlId) const override { return false; }
  void setEnabled(ControlId, bool) override {}
  void StatusZeile(std::string_view) override {}
  void TimedStatusZeile(std::string_view) override {}
  void DoEvents(int) override {}
  Answer ask(const Question&) override { return Answer::Cancel; }
  bool cancelRequested() const override { return false; }
};

SilentEditor silent;
Editor* current = &silent;

}  // namespace

Editor& editor() { return *current; }

Editor* setEditor(Editor* e) {
  // The silent editor is reported as nullptr, so the result can be passed back to setEditor to
  // restore the earlier state.
  Editor* prev = current == &silent ? nullptr : current;
  current = e ? e : &silent;
  return prev;
}

}  // namespace tevral
