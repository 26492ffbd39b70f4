#pragma once
// The header listing: a plain-text description of a WAV file's RIFF head and
// of every chunk in file order, the chunk kinds we know field by field.
//
// Texts taken from the file are bytes without an encoding; they are treated as
// Latin-1 characters (one character per byte), filtered, and written into the
// listing as UTF-8. The listing window shows the text; this engine never
// touches a window.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace riff {
class Reader;
}

namespace headerlisting {

// What the listing knows about the file besides its bytes.
struct FileFacts {
  std::string name;                    // the file's name as the file system gives it (UTF-8)
  bool locked = false;                 // write-protected
  std::optional<std::time_t> created;  // nullopt: the file system keeps no such date
  std::optional<std::time_t> modified;
};

struct Options {
  std::string eol = "\n";
  // Date and time texts of the head; empty functions use the local time as
  // "YYYY-MM-DD" and "HH:MM:SS". The window passes the locale's forms.
  std::function<std::string(std::time_t)> formatDate;
  std::function<std::string(std::time_t)> formatTime;
};

struct Listing {
  bool exists = false;  // the path names an existing item
  bool opened = false;  // the file could be read; false: nothing to show (see error)
  bool result = true;   // every check passed
  std::string text;     // the listing as the window shows it (UTF-8)
  std::string title;    // trimmed file name once the file proved RIFF/WAVE, else ""
  std::string error;    // why the file could not be read, when !opened

  // The status label's text.
  std::string status() const { return result ? std::string() : std::string("File is corrupt!"); }
};

// Shown in place of a value that stands for nothing (a duration of an audio
// block without a rate, a date the file system does not keep, a tempo that is
// not a number).
inline constexpr std::string_view kNoValue = "unknown";

// Upper bounds that keep a hostile file from producing an endless listing.
// Records beyond the file's end are never listed; within the file a chunk lists
// at most kMaxRecords records, a text field at most kMaxTextBytes bytes, and the
// walk stops once the text passes kMaxListingBytes.
inline constexpr int64_t kMaxRecords = 50000;
inline constexpr int64_t kMaxTextBytes = int64_t(1) << 20;
inline constexpr size_t kMaxListingBytes = size_t(64) << 20;
// The chunk walk lists at most this many of its errors (each also stands at
// the top of the text). After that a damaged chunk is counted instead of
// listed, and one error line at the end says how many errors and chunks were
// left out: a run of zero bytes would otherwise give two errors for every
// 8 bytes of the file. Past the limit the walk's time is bounded too: when it
// stops counting, the same line says after which byte the damage was not
// examined.
inline constexpr int64_t kMaxWalkErrors = 100;
// The bounds past that limit: a run of zero bytes is counted a block at a
// time, up to kMaxCountedZeroBytes of it; other damaged chunks are taken one
// by one, up to kMaxUnlistedChunks of them.
inline constexpr int64_t kMaxCountedZeroBytes = int64_t(256) << 20;
inline constexpr int64_t kMaxUnlistedChunks = int64_t(1) << 16;

// Lists the file at path. A path that names nothing gives exists == false, an
// empty text and result true. A file that cannot be read gives opened == false
// and result false, after the event loop had 2 ms; the reason goes to the
// status line and into Listing::error.
Listing ShowDetailFileInfo(const std::string& path, const Options& opt = {});

// Lists the bytes of r (from offset 0) as a file with the given facts.
Listing ListStream(riff::Reader& r, const FileFacts& facts, const Options& opt = {});

// The character filter for chunk ids and texts from the file: trims, then keeps
// codes 33..125, blank, "_", LF, CR and the Latin-1 letters äÄöÖüÜß. Input and
// output are Latin-1 (one character per byte).
std::string SecureHeaderDesc(std::string_view text);

// Whole seconds -> "hh:mm:ss (hh:mm:ss)"; hours are not limited to two digits.
std::string zuhmsumrechnen(int64_t seconds);

// Number texts of the listing.
std::string DoubleText(double v);       // shortest decimal text of a Double
std::string HundredthsText(double v);   // the "#.00" pattern: ".50", "10.09"
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace headerlisting
