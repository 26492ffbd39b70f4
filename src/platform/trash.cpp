/*
 * Moves a file into the desktop trash and checks where it really went before reporting success.
 * The home trash is made first, Qt then does the move, and the result counts only when the place
 * Qt names has the layout of a trash. A file that ended up elsewhere is renamed back to its old
 * path. Failures come back as false or an empty string, with the reason written through an error
 * pointer that may be null.
 */
#include "platform/trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/riff/safe_file.h"

namespace tevral::platform {

namespace {

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// stat follows symbolic links, so a link to a folder counts as a folder; exists() uses lstat
// instead, so a dangling link still counts as present.
bool isFolder(const QString& path) {
  struct stat st {};
  return ::stat(native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes path and every missing folder above it, each with mode 0700, as the
// XDG base directory specification asks for the folders it names.
bool makeFolders(const QString& path, QString* error) {
  const QString clean = QDir::cleanPath(path);
  // Starting at 1 skips the leading slash: /a/b makes /a, then /a/b when at reaches the end of the
  // string.
  for (qsizetype at = 1; at <= clean.size(); ++at) {
    if (at < clean.size() && clean.at(at) != u'/') continue;
    const QString folder = clean.left(at);
    // EEXIST is also the answer when a plain file has the name, which is why the finished path is
    // checked with isFolder afterwards.
    if (::mkdir(native(folder).c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = QStringLiteral("Cannot make the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
  }
  if (!isFolder(clean)) {
    if (error) *error = QStringLiteral("%1 is not a folder").arg(clean);
    return false;
  }
  return true;
}

bool exists(const QString& path) {
  struct stat st {};
  return ::lstat(native(path).c_str(), &st) == 0;
}

}  // namespace

QString ensureHomeTrash(QString* error) {
  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dataHome.isEmpty() || QDir::isRelativePath(dataHome)) {
    if (error) *error = QStringLiteral("There is no folder for the user's data.");
    return {};
  }
  const QString trash = QDir::cleanPath(dataHome + QStringLiteral("/Trash"));
  for (const QString& folder : {trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
    if (!makeFolders(folder, error)) return {};
  return trash;
}

bool isInTrash(const QString& inTrash, const QString& homeTrash) {
  if (inTrash.isEmpty() || QDir::isRelativePath(inTrash)) return false;
  const QFileInfo item(QDir::cleanPath(inTrash));
  const QDir files = item.dir();
  if (files.dirName() != QStringLiteral("files")) return false;
  // Two steps up from the item: /d/Trash/files/a.wav gives /d/Trash.
  const QString trash = QFileInfo(files.absolutePath()).absolutePath();
  const QString name = QFileInfo(trash).fileName();
  const QString uid = QString::number(::getuid());
  // Canonical paths make a trash reached through a symbolic link equal to homeTrash. The path is
  // empty when the folder does not exist, so the test for empty keeps two missing folders from
  // matching.
  const QString canonical = QFileInfo(trash).canonicalFilePath();
  const bool isTrash = (!canonical.isEmpty() && canonical == QFileInfo(homeTrash).canonicalFilePath()) ||
                       name == QStringLiteral(".Trash-") + uid ||
                       (name == uid && QFileInfo(QFileInfo(trash).absolutePath()).fileName() == QStringLiteral(".Trash"));
  return isTrash && QFileInfo(trash + QStringLiteral("/info/") + item.fileName() + QStringLiteral(".trashinfo")).isFile();
}

bool moveToTrash(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QString why;
  const QString homeTrash = ensureHomeTrash(&why);
  if (homeTrash.isEmpty()) return fail(why);
  QString inTrash;
  if (!QFile::moveToTrash(path, &inTrash)) return fail(QStringLiteral("The file could not be moved to the trash."));
  if (!exists(path) && exists(inTrash) && isInTrash(inTrash, homeTrash)) return true;
  // The move reported success but the file is not in a trash: it goes back
  // where it was, and the information file written for it goes too.
  if (!exists(path) && exists(inTrash)) {
    std::string back;
    if (!riff::RenameNoReplace(native(inTrash), native(path), &back))
      return fail(QStringLiteral("The file was moved to %1 instead of the trash and could not be put back: %2")
                      .arg(inTrash, QString::fromStdString(back)));
    // Reached only once the file is back at path; when the rename fails, the information file
    // stays beside the moved file.
    const QFileInfo moved(inTrash);
    QFile::remove(moved.dir().absoluteFilePath(QStringLiteral("../info/") + moved.fileName() +
                                               QStringLiteral(".trashinfo")));
  }
  return fail(QStringLiteral("The trash could not take the file."));
}

}  // namespace tevral::platform
