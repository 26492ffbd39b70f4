#pragma once
// Safe writes to a user's file.
//
// SafeReplace writes a new version of a file into a temp file in the same
// folder, flushes and syncs it, renames it over the original and syncs the
// folder; until the rename the original is untouched, and on any failure the
// temp file is removed. RwFile patches a few bytes of an existing file in
// place, reading the old bytes first so that a failed write can be undone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace riff {

// Fault injection for tests: all off in the program. A write that would cross
// failWriteAfterBytes (counted over all writes since the last reset) fails with
// "No space left on device", as a full disk does.
// A read from a file (riff::Reader or RwFile) fails with EIO once
// failReadAfterCalls reads have been made since the last reset; failClose
// makes closing a file that was written fail. A seek of riff::Reader fails
// once failSeekAfterCalls seeks have been made.
struct FileFaults {
  int64_t failWriteAfterBytes = -1;
  bool failSync = false;
  bool failRename = false;
  int64_t failReadAfterCalls = -1;
  bool failClose = false;
  int64_t written = 0;
  int64_t reads = 0;
  int64_t failSeekAfterCalls = -1;
  int64_t seeks = 0;
  // RenameNoReplace: act as a file system without RENAME_NOREPLACE, and fail
  // every rename once failNamedRenameAfterCalls renames have been made.
  bool noRenameNoReplace = false;
  int64_t failNamedRenameAfterCalls = -1;
  int64_t namedRenames = 0;
  // Removing a name fails from call failUnlinkAfterCalls on, for
  // unlinkFailures calls in a row (every one after it when -1).
  int64_t failUnlinkAfterCalls = -1;
  int64_t unlinkFailures = -1;
  int64_t unlinks = 0;
  // Syncing the folder after SafeReplace's rename fails.
  bool failFolderSync = false;
};
// True when the read about to be made must fail; counts the read.
bool injectedReadFault();
// The same for a seek.
bool injectedSeekFault();
FileFaults& fileFaults();
void resetFileFaults();

// The folder part of a path: "." for a bare name, "/" for the root.
std::string folderOf(const std::string& path);

// Opens a file for reading, but only a regular file. The open itself does not
// wait (a FIFO or a device under a file's name would otherwise block until
// some other program opens its far end), and a FIFO, device, socket or folder
// is refused. Returns the descriptor, in blocking mode, with the file's size
// in *size, or -1 with the reason in *error ("Not a regular file", "Is a
// directory" or the system's text).
int OpenRegularForReading(const std::string& path, std::string* error = nullptr, uint64_t* size = nullptr);

// True when an item other than a regular file is at path, links followed: a
// FIFO, a device, a socket or a folder. Nothing at path is not special.
bool IsSpecialFile(const std::string& path);

// True when the file may not be changed: its owner has no write permission
// (root ignores permissions, so the mode bits are tested, not access()).
bool isLocked(const std::string& path);

// Gives the item at from the name to, never replacing an item that exists
// at to: renameat2 with RENAME_NOREPLACE, or where the file system refuses
// that flag, a hard link under the new name and then removal of the old one.
// False (and *error says why) leaves the item under its old name, except
// when *bothNames is set: the old name could not be removed and the new link
// could not be taken back, so the file is under both names.
bool RenameNoReplace(const std::string& from, const std::string& to, std::string* error = nullptr,
                     bool* bothNames = nullptr);

// Temp files of SafeReplace that a killed program left behind: entries of
// folder named "." + NAME + "." + six letters or digits, where NAME ends in
// ".wav" (any letter case) and is a file of that folder. A temp file that a
// running write still holds is left alone and not counted.
struct StaleTemps {
  int removed = 0;
  int failed = 0;  // found but could not be removed
  std::vector<std::string> left;  // the entry names of those
};
// With `of` given, only the temp files of that file of the folder.
StaleTemps RemoveStaleTemps(const std::string& folder, const std::string& of = {});

// The name of a temp file of SafeReplace moved to another file: the temp
// file's six characters after the other file's name.
std::string TempNameFor(const std::string& tempEntry, const std::string& fileName);

// Sequential writer into the temp file of SafeReplace.
class SafeWriter {
 public:
  // Buffered; false once any write failed (later writes are ignored).
  bool write(const void* data, uint64_t n);
  bool writeU32(uint32_t v);
  uint64_t written() const { return written_; }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  friend bool SafeReplace(const std::string&, const std::function<bool(SafeWriter&)>&, std::string*, bool, bool*);
  explicit SafeWriter(int fd) : fd_(fd) {}
  bool flush();
  bool fail(const std::string& what);
  bool put(const uint8_t* p, uint64_t n);
  int fd_;
  uint64_t offset_ = 0;   // bytes in the file so far
  uint64_t pending_ = 0;  // of those, not yet handed to the disk
  std::vector<uint8_t> buf_;
  uint64_t written_ = 0;
  bool ok_ = true;
  std::string error_;
};

// Replaces the file at path with what fill writes. fill returns false to
// abandon the replacement (the original stays). A locked file is refused
// before anything is created. Returns true only when the new content is in
// place and the folder was synced; otherwise *error says why and the
// original file is byte-identical, except when *replaced is set: the new
// content took the file's place but the folder sync that makes the rename
// last failed. The temp file is removed on every failure (where even that
// fails, it is emptied and *error names it).
// With mayCreate a missing file is created (permissions from the umask).
bool SafeReplace(const std::string& path, const std::function<bool(SafeWriter&)>& fill,
                 std::string* error = nullptr, bool mayCreate = false, bool* replaced = nullptr);

// A file opened for reading and writing, for patches in place.
class RwFile {
 public:
  RwFile() = default;
  RwFile(RwFile&& o) noexcept;
  RwFile& operator=(RwFile&& o) noexcept;
  RwFile(const RwFile&) = delete;
  RwFile& operator=(const RwFile&) = delete;
  ~RwFile();

  bool open(const std::string& path, std::string* error = nullptr);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Current length, asked anew each time.
  uint64_t size() const;
  // Bytes actually read; a short count at the end of the file.
  uint64_t readAt(uint64_t off, void* dst, uint64_t n) const;
  // All n bytes or false (with the file possibly changed in between: callers
  // that must not leave a partial write use patch()).
  bool writeAt(uint64_t off, const void* src, uint64_t n, std::string* error = nullptr);
  // Puts back bytes read before a failed patch. Overwriting bytes that exist
  // needs no new space, so the simulated full disk does not apply.
  bool restoreAt(uint64_t off, const void* src, uint64_t n);
  bool truncate(uint64_t len, std::string* error = nullptr);
  bool sync(std::string* error = nullptr);
  // Writes src at off, extending the file if needed; when the write fails the
  // old bytes are put back and the file is cut back to its old length.
  // Refuses (writing nothing) when the bytes it would overwrite cannot be
  // read first, since a failed write could then not be undone.
  bool patch(uint64_t off, const std::vector<uint8_t>& src, std::string* error = nullptr);
  void close();
  // Closes and reports a failed close (the written bytes may be lost).
  bool closeChecked(std::string* error = nullptr);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace riff
