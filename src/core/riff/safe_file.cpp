#include "core/riff/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace riff {

namespace {

constexpr size_t kBufferSize = 1 << 20;
constexpr uint64_t kWriteBackBytes = uint64_t{4} << 20;

std::string sysError(const std::string& what, int err) { return what + ": " + std::strerror(err); }

void setError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// write() that finishes partial writes and honours the injected faults.
bool writeAll(int fd, const uint8_t* p, uint64_t n, int64_t off, int* err) {
  FileFaults& f = fileFaults();
  while (n > 0) {
    size_t chunk = static_cast<size_t>(n > (1u << 30) ? (1u << 30) : n);
    if (f.failWriteAfterBytes >= 0) {
      int64_t room = f.failWriteAfterBytes - f.written;
      if (room <= 0) {
        *err = ENOSPC;
        return false;
      }
      if (static_cast<uint64_t>(room) < chunk) chunk = static_cast<size_t>(room);
    }
    ssize_t w = off >= 0 ? ::pwrite(fd, p, chunk, off) : ::write(fd, p, chunk);
    if (w < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    if (w == 0) {
      *err = ENOSPC;
      return false;
    }
    f.written += w;
    p += w;
    n -= static_cast<uint64_t>(w);
    if (off >= 0) off += w;
  }
  return true;
}

std::string baseOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// unlink() that honours the injected faults; -1 with errno on failure.
int removeName(const std::string& path) {
  FileFaults& f = fileFaults();
  const int64_t k = f.unlinks++;
  if (f.failUnlinkAfterCalls >= 0 && k >= f.failUnlinkAfterCalls &&
      (f.unlinkFailures < 0 || k < f.failUnlinkAfterCalls + f.unlinkFailures)) {
    errno = EIO;
    return -1;
  }
  return ::unlink(path.c_str());
}

// Removes a temp file that did not take the file's place; "" when it is
// gone, else a note for the error text. A temp file that stays is emptied
// first, so it does not hold a second copy of the audio; the next batch run
// over the folder removes it.
std::string dropTemp(const std::string& tmp) {
  for (int attempt = 0; attempt < 3; ++attempt)
    if (removeName(tmp) == 0 || errno == ENOENT) return {};
  const int e = errno;
  ::truncate(tmp.c_str(), 0);
  return "; " + sysError("the temporary file " + tmp + " could not be removed", e);
}

// SafeReplace's temp name for a file name: "." + name + "." + six letters or
// digits (what mkstemp puts in place of its XXXXXX). The target's name, or
// "" when entry is no such name of a WAV file.
std::string tempTarget(const std::string& entry) {
  constexpr size_t kSuffix = 7;  // "." and six characters
  if (entry.size() < 1 + 4 + kSuffix || entry[0] != '.' || entry[entry.size() - kSuffix] != '.') return {};
  for (size_t i = entry.size() - kSuffix + 1; i < entry.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(entry[i]);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
  }
  std::string target = entry.substr(1, entry.size() - 1 - kSuffix);
  std::string ext = target.substr(target.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".wav" ? target : std::string{};
}

}  // namespace

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

FileFaults& fileFaults() {
  static FileFaults faults;
  return faults;
}

void resetFileFaults() { fileFaults() = FileFaults{}; }

bool injectedReadFault() {
  FileFaults& f = fileFaults();
  if (f.failReadAfterCalls < 0) return false;
  return f.reads++ >= f.failReadAfterCalls;
}

bool injectedSeekFault() {
  FileFaults& f = fileFaults();
  if (f.failSeekAfterCalls < 0) return false;
  return f.seeks++ >= f.failSeekAfterCalls;
}

bool isLocked(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if ((st.st_mode & S_IWUSR) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0;
}

bool SafeWriter::fail(const std::string& what) {
  if (ok_) error_ = what;
  ok_ = false;
  buf_.clear();
  return false;
}

bool SafeWriter::put(const uint8_t* p, uint64_t n) {
  int err = 0;
  if (!writeAll(fd_, p, n, -1, &err)) return fail(sysError("Cannot write the new file", err));
  offset_ += n;
  pending_ += n;
  // Start the disk writes while the rest is still being produced, so the
  // closing sync has little left to wait for.
  if (pending_ >= kWriteBackBytes) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd_, static_cast<off_t>(offset_ - pending_), static_cast<off_t>(pending_),
                      SYNC_FILE_RANGE_WRITE);
#endif
    pending_ = 0;
  }
  return true;
}

bool SafeWriter::flush() {
  if (!ok_) return false;
  if (buf_.empty()) return true;
  if (!put(buf_.data(), buf_.size())) return false;
  buf_.clear();
  return true;
}

bool SafeWriter::write(const void* data, uint64_t n) {
  if (!ok_) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  written_ += n;
  if (n >= kBufferSize) return flush() && put(p, n);
  if (buf_.size() + n > kBufferSize && !flush()) return false;
  buf_.insert(buf_.end(), p, p + n);
  return true;
}

bool SafeWriter::writeU32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  return write(b, 4);
}

bool SafeReplace(const std::string& givenPath, const std::function<bool(SafeWriter&)>& fill,
                 std::string* error, bool mayCreate, bool* replaced) {
  if (replaced) *replaced = false;
  if (givenPath.empty()) {
    setError(error, "No file given");
    return false;
  }
  // Replace the file a link points at, not the link itself.
  std::string path = givenPath;
  if (char* real = ::realpath(givenPath.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (!exists && !(mayCreate && errno == ENOENT)) {
    setError(error, sysError("Cannot find " + givenPath, errno));
    return false;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    setError(error, givenPath + " is not a file");
    return false;
  }
  if (exists && isLocked(path)) {
    setError(error, givenPath + " is locked");
    return false;
  }

  const std::string folder = folderOf(path);
  std::string tmpl = folder + "/." + baseOf(path) + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    setError(error, sysError("Cannot create a temporary file in " + folder, errno));
    return false;
  }
  const std::string tmp(name.data());
  // Held while the temp file is open, so that the clean-up of files left by
  // a killed program never takes one that is being written.
  ::flock(fd, LOCK_EX | LOCK_NB);
  auto abandon = [&](const std::string& why) {
    ::close(fd);
    setError(error, why + dropTemp(tmp));
    return false;
  };
  // The new file keeps the permissions of the one it replaces; a new one gets
  // what the umask allows, as if it had been created directly.
  mode_t mode = st.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return abandon(sysError("Cannot set permissions", errno));
  // And its owner, where the process may set it (it may not as a plain user,
  // and then the file is the user's anyway).
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::geteuid() == 0)
      return abandon(sysError("Cannot set the owner", errno));
  }

  SafeWriter w(fd);
  bool filled = fill(w);
  if (!w.ok()) return abandon(w.error());
  if (!filled) return abandon(w.error().empty() ? "The new file was not written" : w.error());
  if (!w.flush()) return abandon(w.error());
  if (fileFaults().failSync || ::fsync(fd) != 0)
    return abandon(sysError("Cannot sync the new file", fileFaults().failSync ? EIO : errno));
  if (::close(fd) != 0 || fileFaults().failClose) {
    int e = fileFaults().failClose ? EIO : errno;
    setError(error, sysError("Cannot close the new file", e) + dropTemp(tmp));
    return false;
  }
  if (fileFaults().failRename || ::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = fileFaults().failRename ? EXDEV : errno;
    setError(error, sysError("Cannot replace " + givenPath, e) + dropTemp(tmp));
    return false;
  }
  if (replaced) *replaced = true;
  // The rename is durable only once the folder itself is synced.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int e = dfd < 0 ? errno : 0;
  if (dfd >= 0) {
    if (fileFaults().failFolderSync || ::fsync(dfd) != 0) e = fileFaults().failFolderSync ? EIO : errno;
    ::close(dfd);
  }
  if (e != 0) {
    setError(error, sysError(givenPath + " was replaced, but the folder could not be synced, so the change may "
                             "not survive a crash", e));
    return false;
  }
  return true;
}

std::string TempNameFor(const std::string& tempEntry, const std::string& fileName) {
  return "." + fileName + tempEntry.substr(tempEntry.size() - 7);
}

StaleTemps RemoveStaleTemps(const std::string& folder, const std::string& of) {
  StaleTemps out;
  const std::string dir = folder.empty() ? "." : folder;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  const std::string prefix = dir.back() == '/' ? dir : dir + "/";
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    const std::string target = tempTarget(entry);
    if (target.empty() || (!of.empty() && target != of)) continue;
    struct stat ts {}, ws {};
    const std::string tmp = prefix + entry;
    if (::lstat(tmp.c_str(), &ts) != 0 || !S_ISREG(ts.st_mode)) continue;
    if (::stat((prefix + target).c_str(), &ws) != 0 || !S_ISREG(ws.st_mode)) continue;
    const int fd = ::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A write in progress holds its temp file locked.
    const bool idle = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool gone = idle && removeName(tmp) == 0;
    ::close(fd);
    if (gone) {
      ++out.removed;
    } else if (idle) {
      ++out.failed;
      out.left.push_back(entry);
    }
  }
  ::closedir(d);
  return out;
}

RwFile::RwFile(RwFile&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }

RwFile& RwFile::operator=(RwFile&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
  }
  return *this;
}

RwFile::~RwFile() { close(); }

void RwFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RwFile::closeChecked(std::string* error) {
  if (fd_ < 0) {
    setError(error, "The file is not open");
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  const bool injected = fileFaults().failClose;
  if (::close(fd) != 0 || injected) {
    setError(error, sysError("Cannot close " + path_, injected ? EIO : errno));
    return false;
  }
  return true;
}

int OpenRegularForReading(const std::string& path, std::string* error, uint64_t* size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    setError(error, std::strerror(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    setError(error, std::strerror(errno));
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    setError(error, S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool RwFile::open(const std::string& path, std::string* error) {
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    setError(error, sysError("Cannot open " + path + " for writing", errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    setError(error, path + " is not a file");
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

uint64_t RwFile::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint64_t RwFile::readAt(uint64_t off, void* dst, uint64_t n) const {
  auto* p = static_cast<uint8_t*>(dst);
  uint64_t got = 0;
  while (got < n && fd_ >= 0 && off + got <= static_cast<uint64_t>(INT64_MAX)) {
    if (injectedReadFault()) break;
    uint64_t want = n - got;
    if (want > (1u << 30)) want = 1u << 30;
    ssize_t r = ::pread(fd_, p + got, static_cast<size_t>(want), static_cast<off_t>(off + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<uint64_t>(r);
  }
  return got;
}

bool RwFile::writeAt(uint64_t off, const void* src, uint64_t n, std::string* error) {
  if (fd_ < 0 || off > static_cast<uint64_t>(INT64_MAX)) {
    setError(error, "The file is not open");
    return false;
  }
  int err = 0;
  if (!writeAll(fd_, static_cast<const uint8_t*>(src), n, static_cast<int64_t>(off), &err)) {
    setError(error, sysError("Cannot write " + path_, err));
    return false;
  }
  return true;
}

bool RwFile::truncate(uint64_t len, std::string* error) {
  if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(len)) != 0) {
    setError(error, sysError("Cannot set the length of " + path_, errno));
    return false;
  }
  return true;
}

bool RwFile::sync(std::string* error) {
  if (fd_ < 0 || fileFaults().failSync || ::fsync(fd_) != 0) {
    setError(error, sysError("Cannot sync " + path_, fileFaults().failSync ? EIO : errno));
    return false;
  }
  return true;
}

bool RwFile::patch(uint64_t off, const std::vector<uint8_t>& src, std::string* error) {
  const uint64_t oldSize = size();
  std::vector<uint8_t> old(src.size());
  const uint64_t present = off >= oldSize ? 0 : std::min<uint64_t>(oldSize - off, old.size());
  if (readAt(off, old.data(), present) != present) {
    setError(error, "Cannot read " + path_ + " before changing it");
    return false;
  }
  old.resize(static_cast<size_t>(present));
  if (writeAt(off, src.data(), src.size(), error)) return true;
  restoreAt(off, old.data(), old.size());
  if (size() > oldSize) truncate(oldSize);
  return false;
}

bool RwFile::restoreAt(uint64_t off, const void* src, uint64_t n) {
  FileFaults saved = fileFaults();
  fileFaults().failWriteAfterBytes = -1;
  bool ok = writeAt(off, src, n);
  fileFaults() = saved;
  return ok;
}

bool RenameNoReplace(const std::string& from, const std::string& to, std::string* error, bool* bothNames) {
  if (bothNames) *bothNames = false;
  FileFaults& f = fileFaults();
  if (f.failNamedRenameAfterCalls >= 0 && f.namedRenames++ >= f.failNamedRenameAfterCalls) {
    setError(error, sysError("Cannot rename " + from, EIO));
    return false;
  }
  int rc = f.noRenameNoReplace ? -1 : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (rc == 0) return true;
  int e = f.noRenameNoReplace ? EINVAL : errno;
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) {
    setError(error, sysError("Cannot rename " + from, e));
    return false;
  }
  // link() refuses an existing target, so the new name is taken atomically;
  // the old name goes only once the file is safe under the new one.
  if (::link(from.c_str(), to.c_str()) != 0) {
    setError(error, sysError("Cannot rename " + from, errno));
    return false;
  }
  if (removeName(from) != 0) {
    e = errno;
    // Take the new name back, so that the file keeps one name, the old one.
    if (removeName(to) != 0) {
      if (bothNames) *bothNames = true;
      setError(error, sysError("Cannot remove the old name " + from, e) + "; the file now exists as both " +
                          from + " and " + to);
      return false;
    }
    setError(error, sysError("Cannot rename " + from, e));
    return false;
  }
  return true;
}

}  // namespace riff
