// Note names: conversion between MIDI note numbers and lower-case note names
// ("c4", "c#4", "db4") under the program-wide octave convention, and the loose
// reading of a note name at the start of a file-name fragment ("C#3-L").
//
// Names come back in lower case with the sharp spelling for black keys; callers
// that show a name upper-case it themselves. A number without a name gives "",
// a text that is no note name gives -1.
//
// The note table is built on first use under the convention the application
// reports at that moment, and built again whenever the preferences change the
// convention. Main thread only, like every caller.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace RootkeyNameConv {

// The one keyed container behind all lookups. Number keys and name keys live
// apart, so a text made of digits can never meet a number entry.
class NoteList {
 public:
  bool HasKey(int64_t noteNr) const { return numbers_.count(noteNr) != 0; }
  bool HasKey(std::string_view name) const { return names_.find(name) != names_.end(); }
  // Callers test HasKey first; an absent key yields "" or -1.
  std::string Value(int64_t noteNr) const;
  int64_t Value(std::string_view name) const;
  void SetValue(int64_t noteNr, std::string name);
  void SetValue(std::string name, int64_t noteNr);
  size_t Count() const { return numbers_.size() + names_.size(); }
  size_t NumberCount() const { return numbers_.size(); }
  size_t NameCount() const { return names_.size(); }

 private:
  std::map<int64_t, std::string> numbers_;
  std::map<std::string, int64_t, std::less<>> names_;
};

// Module state. `boolC4isSixty` is where the fill asks the application for its
// octave convention (True: note 60 is c4; False: note 60 is c3); the application
// installs it at start-up with SetC4isSixtySource. Until then C4 = 60 applies,
// the program's default.
struct State {
  std::shared_ptr<const NoteList> notelist;
  bool bol_listisfilled = false;
  std::function<bool()> boolC4isSixty;
};

State& state();

// Back to program-start state: no table, flag False, default convention source.
void ResetState();

// Installs the accessor for the application's C3/C4 setting. An empty function
// restores the default (C4 = 60).
void SetC4isSixtySource(std::function<bool()> source);

// Builds a new, complete note table under the convention the source reports now
// and replaces the old one whole. The preferences window calls it right after it
// changed the setting.
void FillNoteListAtStart();
// Same, with the convention given directly (True: C4 = 60, False: C3 = 60).
void FillNoteListAtStart(bool boolC4isSixty);

// Note name in any letter case -> note number 0..127, or -1. The text is taken as
// it is: blanks, signs or suffixes make it no note name.
int64_t NoteName2NoteNr(std::string_view name);

// Note number -> lower-case sharp name ("c#4"), or "" for numbers above 127 and
// every negative number.
std::string NoteNr2NoteName(int64_t noteNr);

// Reads a note number from the start of a loosely written text ("C#3-L",
// "A 4_R", "Bb2.wav"): trimmed, lower-cased, with "-l", "-r", "-s", "_", "." and
// " " removed in that order, cut after its first digit when that digit is among
// its first three characters, then looked up strictly. 0..127 or -1.
int64_t UnscharfNoteName2NoteNr(std::string_view text);

}  // namespace RootkeyNameConv
