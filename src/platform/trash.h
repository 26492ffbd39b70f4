#pragma once
// Moving a file into the desktop trash as the freedesktop trash specification
// lays it out, on QFile::moveToTrash.
//
// QFile::moveToTrash gives up on the user's trash when its parent folder
// ($XDG_DATA_HOME, ~/.local/share) does not exist, and then reports success
// after moving the file into files/ and info/ folders under the working
// folder. So the home trash is made first, as the specification asks, and
// the file is looked for where the move says it went.

#include <QString>

namespace tevral::platform {

// The user's home trash, $XDG_DATA_HOME/Trash with its files/ and info/
// folders, made with mode 0700 (missing folders above it too) when absent.
// Empty, with *error saying why, when it cannot be made.
QString ensureHomeTrash(QString* error = nullptr);

// Whether inTrash names an item in the files/ folder of a trash: the home
// trash homeTrash, or the trash of a mounted volume, $topdir/.Trash/$uid or
// $topdir/.Trash-$uid, with the item's information file in its info/ folder.
bool isInTrash(const QString& inTrash, const QString& homeTrash);

// Moves the file at path into the trash. True only when the file has left
// path and is in a trash; otherwise false with *error saying why, and the
// file at path (a file the move put anywhere else is put back).
bool moveToTrash(const QString& path, QString* error = nullptr);

}  // namespace tevral::platform
