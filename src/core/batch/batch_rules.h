#pragma once
// The naming and root-key rules of the batch window: what new name and new
// root key each listed file gets from the window's options, the sample
// session file-name patterns, the search mask and the rename conflict check.
// Pure computations on strings; the window reads its controls into Options
// and shows what these return.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// The option buffer: the naming and root-key controls in the form the rules
// use them.
struct Options {
  std::string strInsertBeforeFileName;
  int64_t intCropNCharsLeft = 0;
  int64_t intCropNCharsRight = 0;
  int64_t caseAddRootKeyToFileName = 0;  // 0 none, 1 number, 2 note name
  std::string strSeparator;
  int64_t caseWieSollUmgerechnetWerden = 0;  // root-key mode 0..5
  int64_t intRKAutonumberStart = 0;
  int64_t intRKAutonumberIncrementSteps = 0;
  int64_t intNameselStart = 0;   // 1-based
  int64_t intNameselLength = 0;
  std::string strSampleCDString;
  // Not buffered by the window, read from their fields at every rebuild.
  std::string replaceThis;
  std::string replaceThat;
};

// Letter case folded the one way every comparison of the batch tool uses
// (ASCII letters; other bytes stand for themselves).
std::string FoldCase(std::string_view s);
bool EqualFolded(std::string_view a, std::string_view b);

// The number fields' reading: the leading decimal number, cut toward zero
// and saturated to 64 bits; 0 for a text without one.
int64_t NumberOf(std::string_view text);

// The number of characters of a UTF-8 text as every rule counts them (code
// points; a stray byte that is no lead byte counts as one). Positions and
// counts that the window hands to the rules are in these units.
int64_t CharCount(std::string_view s);

// "60 (C4)"; "200 ()" for a key without note name; "" for a negative key.
std::string KeyText(int64_t key);

bool fnc_CheckIfRootKeyGueltig(int64_t key);

// The key in the section of name from 1-based character position start,
// length characters long: 1..127 or -1.
int64_t fnc_AusNrTextPositionRauskriegen(std::string_view name, int64_t start, int64_t length);

// The sample session key of a file name, -1 when the name is none. On a
// match *pattern receives 1 or 2; otherwise it is left alone.
int64_t fnc_intRKImportSessionFilesFromName(std::string_view name, int64_t* pattern);
// The common name part of a session file name under the recorded pattern.
std::string fnc_strRKNeuerKompletterDateiname(std::string_view name, int64_t pattern);

// The new root key of one listed file (index: 0-based among the listed
// files), or -1. *sessionPattern follows mode 4's matches.
int64_t fnc_rerootkey(const Options& o, std::string_view name, int64_t oldKey, int64_t index,
                      int64_t* sessionPattern = nullptr);
// The new name of one listed file.
std::string fnc_rename(const Options& o, std::string_view name, int64_t oldKey, int64_t index,
                       int64_t* sessionPattern = nullptr);

// True when mask is empty or occurs in name, letter case ignored.
bool fnc_GehoertDieseDateiDazu(std::string_view mask, std::string_view name);

// True when every name begins with prefix, letter case ignored.
bool fnc_TesteObAlleDateienSoSind(const std::vector<std::string>& names, std::string_view prefix);

// A row whose new name differs from its old one in more than letter case.
bool IsChangedRow(std::string_view oldName, std::string_view newName);
// Whether any row is a changed row (rows paired by index).
bool fnc_CheckObRenamingGewuenscht(const std::vector<std::string>& oldRows,
                                   const std::vector<std::string>& newRows);
// A name a file in the working folder may be given: not empty, no "/" or
// NUL, not "." or "..".
bool IsUsableFileName(std::string_view name);
// Whether every changed row may get its new name: no name of the old-file
// list (hidden ones included) or of another changed row meets it, letter case
// ignored, and every new name is usable. Lists of different lengths: false.
bool fnc_testeobrenamemoeglich(const std::vector<std::string>& oldFileList,
                               const std::vector<std::string>& oldRows,
                               const std::vector<std::string>& newRows);

}  // namespace batch
