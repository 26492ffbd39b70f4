/*
 * Builds Qt name filters from the program's extension lists and sorts dropped paths into folders,
 * WAV files and items to ignore.
 */
#include "gui/app/file_dialogs.h"

#include <QFileInfo>

namespace tevral::gui {

// ".asc; .txt" with the label "Text files" gives "Text files (*.asc *.txt)". A list without a
// usable extension drops the label and admits all files.
QString filterFromExtensions(std::string_view extensions, const QString& label) {
  QStringList patterns;
  for (const QString& part : QString::fromUtf8(extensions.data(), static_cast<qsizetype>(extensions.size()))
                                 .split(';', Qt::SkipEmptyParts)) {
    QString ext = part.trimmed();
    if (ext.startsWith('.')) ext.remove(0, 1);
    if (!ext.isEmpty()) patterns << "*." + ext;
  }
  if (patterns.isEmpty()) return QStringLiteral("All files (*)");
  return label + " (" + patterns.join(' ') + ")";
}

QString dialogFilter(const FileType& type) {
  if (type.Name == FileTypes::Wavefile().Name) return filterFromExtensions(type.Extensions, "WAV files");
  if (type.Name == FileTypes::Textfile().Name) return filterFromExtensions(type.Extensions, "Text files");
  return filterFromExtensions(type.Extensions);
}

DropKind classifyDrop(const QString& path) {
  QFileInfo fi(path);
  if (path.isEmpty() || !fi.exists()) return DropKind::Ignore;
  // Asked before the name is looked at, so a folder called "a.wav" counts as a folder.
  if (fi.isDir()) return DropKind::Folder;
  return FileTypes::IsWavName(fi.fileName().toStdString()) ? DropKind::WavFile : DropKind::Ignore;
}

}  // namespace tevral::gui
