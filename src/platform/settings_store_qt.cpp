#include "platform/settings_store_qt.h"

#include <QStringList>
#include <QVariant>

namespace tevral::platform {

namespace {
QString toQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QtSettingsStore::QtSettingsStore()
    : s_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Tevral", "Tevral WAV")) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath)
    : s_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() { s_->sync(); }

std::optional<std::string> QtSettingsStore::get(std::string_view key) const {
  const QString k = toQ(key);
  if (k.isEmpty() || !s_->contains(k)) return std::nullopt;
  const QVariant v = s_->value(k);
  // A hand-edited line with unquoted commas comes back as a list; its text
  // is the pieces joined again, so nothing typed there is lost.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(", ").toStdString();
  if (!v.canConvert<QString>()) return std::nullopt;
  return v.toString().toStdString();
}

void QtSettingsStore::set(std::string_view key, std::string_view value) {
  const QString k = toQ(key);
  if (k.isEmpty()) return;
  s_->setValue(k, toQ(value));
}

bool QtSettingsStore::sync() {
  s_->sync();
  return s_->status() == QSettings::NoError;
}

QString QtSettingsStore::fileName() const { return s_->fileName(); }

}  // namespace tevral::platform
