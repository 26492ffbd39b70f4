#pragma once
// The settings store on QSettings: an INI file in the user's XDG config
// folder, every value kept as text.
//
// QSettings reads its file as soon as it is made and again on every sync, and
// reads the lock file it writes under (the path + ".lock") when one is there;
// reading a FIFO waits for a writer for ever. So the store looks at both
// paths first: when a FIFO, device, socket or folder stands at the settings
// path, the file is left alone for the whole run (the program starts with its
// defaults, keeps changed values in memory, and sync() says they were not
// written); at either path, nothing is written. The user's item is neither
// read nor replaced. With only the lock path in the way, the settings file
// is still read (reading takes no lock), and the run goes on in memory.

#include <QSettings>
#include <QString>
#include <map>
#include <memory>
#include <string>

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

  // Writes pending values to disk; false when the file could not be written
  // or is not a file.
  bool sync();
  QString fileName() const;
  // The settings file or its lock file when something other than a plain
  // file stands there (so nothing is written), else empty.
  QString blockingItem() const;
  // Why the settings were not read at start, as the user is told; empty
  // when they were read (or there were none yet).
  std::string readProblem() const;

 private:
  enum class ReadProblem { None, NotAFile, Unreadable };
  bool fileUsable() const;
  QString lockPath() const;

  QString path_;
  // None while the path holds something other than a settings file.
  std::unique_ptr<QSettings> s_;
  std::map<std::string, std::string, std::less<>> memory_;
  ReadProblem readProblem_ = ReadProblem::None;
};

}  // namespace tevral::platform
