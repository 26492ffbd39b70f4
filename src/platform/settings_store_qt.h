#pragma once
// The settings store on QSettings: an INI file in the user's XDG config
// folder, every value kept as text.

#include <QSettings>
#include <QString>
#include <memory>

#include "core/app/settings.h"

namespace tevral::platform {

class QtSettingsStore : public SettingsStore {
 public:
  // The program's own file under the XDG config folder.
  QtSettingsStore();
  // A file of the caller's choosing (tests point this at a temp folder).
  explicit QtSettingsStore(const QString& iniPath);
  ~QtSettingsStore() override;

  std::optional<std::string> get(std::string_view key) const override;
  void set(std::string_view key, std::string_view value) override;

  // Writes pending values to disk; false when the file could not be written.
  bool sync();
  QString fileName() const;

 private:
  std::unique_ptr<QSettings> s_;
};

}  // namespace tevral::platform
