/*
 * Sets up the three file types on first use and tells WAV names by their ending. An accessor that
 * finds its pointer null runs the set-up, which fills all three pointers in one shared state and
 * then converts each type to text. That conversion is what enters a type's Name in the shared
 * list.
 */
#include "core/app/file_types.h"

#include <algorithm>

namespace tevral {

namespace FileTypes {

State& state() {
  static State s;
  return s;
}

namespace {

// The objects themselves live for the whole run; the module state only
// points at them once set up, so an accessor never builds or copies one.
FileType makeText() {
  FileType t;
  t.Name = "text/plain";
  t.Extensions = ".asc;.ascii;.text;.txt";
  t.MacType = "TEXT";
  t.MacCreator = "R*ch";
  t.MimeType = "";
  t.Imported = true;
  t.ConformsTo = "public.content";
  t.UTI = "public.text";
  return t;
}

FileType makeWave() {
  FileType t;
  t.Name = "wavefiles";
  t.Extensions = "wav";
  t.MacType = "WAVE";
  t.MacCreator = "";
  t.MimeType = "";
  t.Imported = true;
  t.ConformsTo = "public.audio";
  t.UTI = "com.microsoft.waveform-audio";
  return t;
}

FileType makeFolder() {
  FileType t;
  t.Name = "SpecialFolder";
  t.Extensions = "";
  t.MacType = "fold";
  t.MacCreator = "fold";
  t.MimeType = "";
  t.Imported = true;
  t.ConformsTo = "";
  return t;
}

}  // namespace

void _Initialize() {
  static const FileType text = makeText();
  static const FileType wave = makeWave();
  static const FileType folder = makeFolder();
  State& s = state();
  // The pointers must be set before the conversions below: those go through the accessors, which
  // would call this function again without end while a pointer is null.
  s.pTextfile = &text;
  s.pWavefile = &wave;
  s.pSpecialFolder = &folder;
  (void)std::string(Textfile());
  (void)std::string(Wavefile());
  (void)std::string(SpecialFolder());
}

const FileType& Textfile() {
  if (!state().pTextfile) _Initialize();
  return *state().pTextfile;
}
const FileType& Wavefile() {
  if (!state().pWavefile) _Initialize();
  return *state().pWavefile;
}
const FileType& SpecialFolder() {
  if (!state().pSpecialFolder) _Initialize();
  return *state().pSpecialFolder;
}

bool IsWavName(std::string_view name) {
  // Shorter names must leave here, because size() - 4 would wrap round and substr would throw. The
  // bare name ".wav" passes, and so does "A.WAV".
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return tail == ".wav";
}

}  // namespace FileTypes

FileType::operator std::string() const {
  auto& reg = FileTypes::state().registered;
  // Compares by Name, so converting a copy adds no second entry.
  if (std::find(reg.begin(), reg.end(), Name) == reg.end()) reg.push_back(Name);
  return Name;
}

}  // namespace tevral
