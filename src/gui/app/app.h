#pragma once
// The one application object: version data, the launch document, the
// settings store and the platform helpers every window uses.

#include <QApplication>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/app/settings.h"
#include "gui/app/settings_io.h"

namespace tevral::platform {
class QtSettingsStore;
}

namespace tevral::gui {

class App : public QApplication {
  Q_OBJECT
 public:
  // settingsFile empty: the program's INI file in the XDG config folder.
  App(int& argc, char** argv, const QString& settingsFile = {});
  ~App() override;

  // The running application object, or nullptr before it exists.
  static App* instance();

  static constexpr int64_t MajorVersion = 1;
  static constexpr int64_t MinorVersion = 8;
  static constexpr int64_t BugVersion = 59;
  static constexpr int64_t NonReleaseVersion = 0;
  static constexpr int64_t StageCode = 3;  // final release
  static QString Version() { return QStringLiteral("1.8.59"); }

  QString strAppNameAndVersion = QStringLiteral("Tevral WAV");
  // The launch document: the first existing file or folder handed over in
  // this run, as an absolute path. Never replaced once set.
  std::optional<QString> commandlinefolderitem;
  QImage gitterdisplay;
  QString MacOSVersionAbfrage;

  // Shows (creating on first use) the main window; set by the start-up code.
  std::function<void()> showMainWindow;

  void Event_Open() {}
  void Event_NewDocument();
  void Event_OpenDocument(const QString& path);
  // Hands every command-line argument over as an open-document request, or
  // raises a new-document event when none is given.
  void deliverLaunchItems(const QStringList& items);

  // Lets pending events, timers and redraws run for at most ms milliseconds.
  static void DoEvents(int64_t ms);

  // Settings (the program-wide values live in tevral::App()). Reading tells
  // the user, once a run, why the settings file could not be read; writing
  // tells why it could not be written.
  void ReadRegistry();
  void WriteRegistry();
  SettingsStore& settingsStore();

  // Platform helpers.
  QString WelcheMacOSVersionIstDas();
  std::optional<QString> HoleAppFolderItemAusBundleID(const QString& identifier);
  void DisableTabbingModeCocoa(QWidget* window);
  static void VerbindeZweiFenster(QWidget* parent, QWidget* child);
  static void LoeseZweiFenster(QWidget* parent, QWidget* child);
  static void GibMirEinGitter(QImage* picture, const QColor& colour);
  static int64_t GibMirMaximalScreenHeight();
  static int64_t GibMirMaximalScreenWidth();
  // The grid picture the search-range overlay copies from: screen-sized,
  // transparent, checkerboard in red 55, green 126, blue 127.
  void makeGridPicture();
  // That grid picture, made anew.
  static QImage screenSizedGrid();

 protected:
  bool event(QEvent* e) override;

 private:
  std::unique_ptr<platform::QtSettingsStore> store_;
  bool readProblemTold_ = false;
};

// The first argument naming an existing file or folder, as an absolute path.
std::optional<QString> firstExistingPath(const QStringList& items);

}  // namespace tevral::gui
