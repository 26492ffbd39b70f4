#pragma once
// The program's three file types: plain text, WAV and folders. Dialogs, drop
// targets and file creation name a type by its Name.

#include <string>
#include <string_view>
#include <vector>

namespace tevral {

struct FileType {
  std::string Name;
  std::string Extensions;  // several joined by ";", kept exactly as set
  std::string MacType;
  std::string MacCreator;
  std::string MimeType;
  bool Imported = false;
  std::string ConformsTo;
  std::string UTI;

  // Converting to text registers the type once and yields its Name.
  operator std::string() const;
};

namespace FileTypes {

struct State {
  const FileType* pTextfile = nullptr;
  const FileType* pWavefile = nullptr;
  const FileType* pSpecialFolder = nullptr;
  // Names in the order they were registered; a name is never added twice.
  std::vector<std::string> registered;
};
State& state();

// Builds and registers the three types; later calls change nothing.
void _Initialize();

const FileType& Textfile();
const FileType& Wavefile();
const FileType& SpecialFolder();

// Whether a dropped or listed item counts as a WAV file: the last four
// characters of its name, lower-cased, are ".wav".
bool IsWavName(std::string_view name);

}  // namespace FileTypes
}  // namespace tevral
