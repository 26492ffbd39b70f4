#pragma once
// The sample CD key list: one line of root keys, note numbers or note names
// separated by single blanks, field n for the n-th listed file of the batch
// window. Counting, the typing rule, the conversions between numbers and
// names, taking keys from the batch window's lists, and the list's file
// (Windows-1252, one byte per character, nothing added).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace samplecd {

// A row that has no key keeps its place in the list with this field, which
// reads as no key: it starts with no number and names no note.
inline constexpr std::string_view kNoKey = "-";

// The list with white space removed at both ends (blank, tab, CR, LF, VT, FF).
std::string trimmed(std::string_view text);

// The fields of text between single blanks; an empty text has none, and two
// blanks in a row enclose an empty field.
std::vector<std::string_view> fields(std::string_view text);

// The number of keys of the trimmed text; 0 whenever max is 0 or less.
int64_t check(std::string_view text, int64_t max);

// The counter label: "(" keys " / " files ")".
std::string counterText(int64_t keys, int64_t files);

// Typed keys that never reach the key text: carriage return and line feed.
bool swallowsKey(std::string_view key);

// Numbers above 0 become upper-case note names; fields that start with no
// number above 0, and numbers without a note name (128 and above), stay as
// they are. The result is trimmed.
std::string convertNrToName(std::string_view text);
// Note names of notes 2 to 127 become their numbers with at least two digits;
// every other field stays as it is. The result is trimmed.
std::string convertNameToNr(std::string_view text);

// The key list of a batch window list's key cells ("60 (C4)", "" for no key),
// in row order: the leading number of each cell, kNoKey for an empty one, so
// that field n stays the key of row n. Empty when no row has a key.
std::string keysFromCells(const std::vector<std::string>& keyCells);

// The key text after a file's text is dropped on it: the two joined by one
// blank, without the white space at the join (which would make an empty
// field or glue the last key to the first new one).
std::string appendDropped(std::string_view keyText, std::string_view dropped);

// ---- the file ----

// Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined
// become the control characters of the same value, so every file reads and
// writes back unchanged.
std::string fromCp1252(std::string_view bytes);
// UTF-8 to Windows-1252; nullopt when a character has no byte there, with
// the first such character in *unencodable.
std::optional<std::string> toCp1252(std::string_view utf8, std::string* unencodable = nullptr);

// Reads a key list file whole; nullopt with *error when it cannot be read
// or is far larger than any key list.
std::optional<std::string> LoadKeyList(const std::string& path, std::string* error = nullptr);
// Writes the key text as it stands, converted to Windows-1252, replacing the
// file only once the whole text is on disk. False with *error when a
// character cannot be written or the write fails; the old file then stays.
bool SaveKeyList(const std::string& path, std::string_view text, std::string* error = nullptr);

// Largest key list file read (a list for thousands of files is far smaller).
inline constexpr uint64_t kMaxKeyListBytes = 4u << 20;

}  // namespace samplecd
