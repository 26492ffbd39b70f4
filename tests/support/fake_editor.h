#pragma once
// A map-backed editor for engine tests: controls are plain entries, the
// status line keeps its history, questions are answered from a queue.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/editor.h"

namespace tevral::test {

struct FakeEditor : Editor {
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, bool, std::less<>> values;
  std::map<std::string, long long, std::less<>> numbers;
  std::map<std::string, bool, std::less<>> disabled;
  std::vector<std::string> status;        // every StatusZeile/TimedStatusZeile text
  std::vector<Question> questions;        // every question asked
  std::deque<Answer> answers;             // next answers; Cancel when empty
  int pumped = 0;                         // DoEvents calls
  bool cancel = false;

  std::string text(ControlId id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string{} : it->second;
  }
  void setText(ControlId id, std::string_view v) override { texts[std::string(id)] = std::string(v); }
  bool value(ControlId id) const override {
    auto it = values.find(id);
    return it != values.end() && it->second;
  }
  void setValue(ControlId id, bool on) override { values[std::string(id)] = on; }
  long long number(ControlId id) const override {
    auto it = numbers.find(id);
    return it == numbers.end() ? 0 : it->second;
  }
  void setNumber(ControlId id, long long v) override { numbers[std::string(id)] = v; }
  bool enabled(ControlId id) const override {
    auto it = disabled.find(id);
    return it == disabled.end() || !it->second;
  }
  void setEnabled(ControlId id, bool on) override { disabled[std::string(id)] = !on; }
  void StatusZeile(std::string_view t) override { status.emplace_back(t); }
  void TimedStatusZeile(std::string_view t) override { status.emplace_back(t); }
  void DoEvents(int) override { ++pumped; }
  Answer ask(const Question& q) override {
    questions.push_back(q);
    if (answers.empty()) return Answer::Cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  bool cancelRequested() const override { return cancel; }
  std::string lastStatus() const { return status.empty() ? std::string{} : status.back(); }
};

// Installs a fake editor for the lifetime of a test.
struct ScopedFakeEditor : FakeEditor {
  Editor* prev;
  ScopedFakeEditor() : prev(setEditor(this)) {}
  ~ScopedFakeEditor() override { setEditor(prev); }
};

}  // namespace tevral::test
