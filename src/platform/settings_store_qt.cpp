#include "platform/settings_store_qt.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include "core/riff/safe_file.h"

namespace tevral::platform {

namespace {
QString toQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Where QSettings keeps the user's INI file for this organisation and
// program, named here so that the path can be looked at before QSettings
// opens it.
QString defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Tevral/Tevral WAV.ini");
}

// A value as text. A hand-edited line with unquoted commas comes back as a
// list; its text is the pieces joined again, so nothing typed there is lost.
std::optional<std::string> textOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").toStdString();
  if (!v.canConvert<QString>()) return std::nullopt;
  return v.toString().toStdString();
}
}  // namespace

QtSettingsStore::QtSettingsStore() : QtSettingsStore(defaultPath()) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath) : path_(iniPath) {
  if (fileUsable()) {
    s_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    // A format error still leaves every line that could be parsed.
    if (s_->status() == QSettings::AccessError) readProblem_ = ReadProblem::Unreadable;
    return;
  }
  if (riff::IsSpecialFile(QFile::encodeName(path_).toStdString())) {
    readProblem_ = ReadProblem::NotAFile;
    return;
  }
  // Only the lock path is in the way. QSettings takes the lock to write,
  // never to read, so the file is read once and its values kept in memory;
  // nothing of it is written back this run.
  QSettings file(path_, QSettings::IniFormat);
  if (file.status() == QSettings::AccessError) readProblem_ = ReadProblem::Unreadable;
  for (const QString& key : file.allKeys())
    if (auto text = textOf(file.value(key))) memory_[key.toStdString()] = std::move(*text);
}

QtSettingsStore::~QtSettingsStore() {
  if (s_ && fileUsable()) s_->sync();
}

// QSettings writes under a lock file beside the settings file, and a lock
// file that is there is read to see whether its owner still runs.
QString QtSettingsStore::lockPath() const { return path_ + QStringLiteral(".lock"); }

QString QtSettingsStore::blockingItem() const {
  for (const QString& p : {path_, lockPath()})
    if (riff::IsSpecialFile(QFile::encodeName(p).toStdString())) return p;
  return {};
}

bool QtSettingsStore::fileUsable() const { return blockingItem().isEmpty(); }

std::optional<std::string> QtSettingsStore::get(std::string_view key) const {
  if (!s_) {
    const auto it = memory_.find(key);
    if (key.empty() || it == memory_.end()) return std::nullopt;
    return it->second;
  }
  const QString k = toQ(key);
  if (k.isEmpty() || !s_->contains(k)) return std::nullopt;
  return textOf(s_->value(k));
}

void QtSettingsStore::set(std::string_view key, std::string_view value) {
  if (key.empty()) return;
  if (!s_) {
    memory_[std::string(key)] = std::string(value);
    return;
  }
  s_->setValue(toQ(key), toQ(value));
}

bool QtSettingsStore::sync() {
  if (!fileUsable()) return false;
  if (!s_) {
    // What stood in the way at start is gone: the values of this run go in.
    s_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    for (const auto& [key, value] : memory_) s_->setValue(toQ(key), toQ(value));
    memory_.clear();
  }
  s_->sync();
  return s_->status() == QSettings::NoError;
}

QString QtSettingsStore::fileName() const { return path_; }

std::string QtSettingsStore::readProblem() const {
  const std::string shown = QDir::toNativeSeparators(path_).toStdString();
  switch (readProblem_) {
    case ReadProblem::None: return {};
    case ReadProblem::NotAFile: return "The settings were not read: \"" + shown + "\" is not a file.";
    case ReadProblem::Unreadable: return "The settings were not read: \"" + shown + "\" could not be read.";
  }
  return {};
}

}  // namespace tevral::platform
