#pragma once
// Dialog filters and drop checks built from the program's file types.

#include <QString>
#include <QStringList>
#include <string_view>

#include "core/app/file_types.h"

namespace tevral::gui {

// A Qt name filter for a type: "WAV files (*.wav)", "Text files (*.asc ...)".
QString dialogFilter(const FileType& type);
// A Qt name filter for a bare extension list such as ".asc;.ascii;.text;.txt".
QString filterFromExtensions(std::string_view extensions, const QString& label = QStringLiteral("Files"));

// What a dropped item counts as, by the rules the drop targets apply.
enum class DropKind { Ignore, WavFile, Folder };
DropKind classifyDrop(const QString& path);

}  // namespace tevral::gui
