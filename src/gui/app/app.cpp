/*
 * Sets up the Qt application object, plugs its settings store into the core and turns launch items
 * into a visible main window. Items arrive from the command line or as FileOpen events; both end
 * in Event_OpenDocument, which remembers the first existing one and then calls showMainWindow, so
 * that callback must be set beforehand for a window to appear. Settings calls run through the core
 * first and then report problems of the store. The screen and window helpers mostly hand over to
 * the platform layer.
 */
#include "gui/app/app.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QIcon>

#include "core/playback/wav_play_module.h"
#include "gui/app/pictures.h"
#include "gui/controls/pump.h"
#include "platform/app_helpers.h"
#include "platform/settings_store_qt.h"
#include "core/editor.h"

namespace tevral::gui {

namespace {
App* g_app = nullptr;
}

App::App(int& argc, char** argv, const QString& settingsFile) : QApplication(argc, argv) {
  setApplicationName("Tevral WAV");
  setOrganizationName("Tevral");
  setApplicationVersion(Version());
  store_ = settingsFile.isEmpty() ? std::make_unique<platform::QtSettingsStore>()
                                  : std::make_unique<platform::QtSettingsStore>(settingsFile);
  // The core uses the store through this plain pointer while store_ keeps ownership, so the
  // destructor has to withdraw it.
  tevral::App().store = store_.get();
  const QPixmap icon = picture("tevral_wav_2_64x64");
  if (!icon.isNull()) setWindowIcon(QIcon(icon));
  g_app = this;
}

App::~App() {
  // The sound output's sink runs on the sound server's threads, which the
  // application object's teardown takes down: the current sound stops and
  // the output goes while the application still stands.
  wavPlayModule::SetSoundOutput(nullptr);
  // Withdrawn only if it is still this object's store, so one that was put in its place stays. It
  // must happen here, because store_ is freed right after this body.
  if (tevral::App().store == store_.get()) tevral::App().store = nullptr;
  if (g_app == this) g_app = nullptr;
}

App* App::instance() { return g_app; }

void App::Event_NewDocument() {
  if (showMainWindow) showMainWindow();
}

void App::Event_OpenDocument(const QString& path) {
  // A later item, or one that does not exist, leaves the launch document as it is but still brings
  // up the main window.
  if (!commandlinefolderitem && !path.isEmpty()) {
    QFileInfo fi(path);
    if (fi.exists()) commandlinefolderitem = fi.absoluteFilePath();
  }
  Event_NewDocument();
}

void App::deliverLaunchItems(const QStringList& items) {
  if (items.isEmpty()) {
    Event_NewDocument();
    return;
  }
  for (const QString& item : items) Event_OpenDocument(item);
}

bool App::event(QEvent* e) {
  if (e->type() == QEvent::FileOpen) {
    Event_OpenDocument(static_cast<QFileOpenEvent*>(e)->file());
    return true;
  }
  return QApplication::event(e);
}

void App::DoEvents(int64_t ms) {
  if (ms < 0) ms = 0;
  // Limited before the cast below, which would otherwise turn a large int64_t into an unrelated
  // int.
  if (ms > INT32_MAX) ms = INT32_MAX;
  gui::DoEvents(static_cast<int>(ms));
}

namespace {
void tellAboutSettings(const std::string& text) {
  tevral::Question q = tevral::Question::message(text);
  q.icon = tevral::Question::Icon::Caution;
  tevral::editor().ask(q);
}
}  // namespace

void App::ReadRegistry() {
  tevral::App().ReadRegistry();
  // Another store in place means the problem of store_ does not concern the values just read. The
  // flag is set only once a problem is found, so an early good read does not silence a later bad
  // one.
  if (readProblemTold_ || tevral::App().store != store_.get()) return;
  const std::string problem = store_->readProblem();
  if (problem.empty()) return;
  readProblemTold_ = true;
  tellAboutSettings(problem);
}

void App::WriteRegistry() {
  tevral::App().WriteRegistry();
  // The order matters: store_ is synced only when the core really wrote to it, and a successful
  // sync ends the call without a message.
  if (tevral::App().store != store_.get() || store_->sync()) return;
  const QString blocking = store_->blockingItem();
  if (!blocking.isEmpty()) {
    tellAboutSettings("The settings were not saved: \"" + QDir::toNativeSeparators(blocking).toStdString() +
                      "\" is not a file.");
  } else {
    tellAboutSettings("The settings were not saved: \"" + QDir::toNativeSeparators(store_->fileName()).toStdString() +
                      "\" could not be written.");
  }
}

void ReadSettings() {
  // Without an application object there is no store_ to report on, so the core reads directly and
  // no message appears.
  if (App* running = App::instance()) running->ReadRegistry();
  else tevral::App().ReadRegistry();
}

void WriteSettings() {
  if (App* running = App::instance()) running->WriteRegistry();
  else tevral::App().WriteRegistry();
}

SettingsStore& App::settingsStore() { return *store_; }

QString App::WelcheMacOSVersionIstDas() {
  if (MacOSVersionAbfrage.isEmpty()) MacOSVersionAbfrage = platform::osVersionText();
  return MacOSVersionAbfrage;
}

std::optional<QString> App::HoleAppFolderItemAusBundleID(const QString& identifier) {
  return platform::siblingApplication(*store_, identifier.toStdString());
}

// Qt on this platform has no native window tabbing to switch off; the
// version is still asked so the cache is filled as callers expect.
void App::DisableTabbingModeCocoa(QWidget*) { (void)WelcheMacOSVersionIstDas(); }

void App::VerbindeZweiFenster(QWidget* parent, QWidget* child) { platform::attachChildWindow(parent, child); }

void App::LoeseZweiFenster(QWidget* parent, QWidget* child) { platform::detachChildWindow(parent, child); }

void App::GibMirEinGitter(QImage* picture, const QColor& colour) { platform::fillGrid(picture, colour); }

int64_t App::GibMirMaximalScreenHeight() { return platform::largestHeight(platform::screenSizes()); }

int64_t App::GibMirMaximalScreenWidth() { return platform::largestWidth(platform::screenSizes()); }

QImage App::screenSizedGrid() {
  const int64_t w = GibMirMaximalScreenWidth(), h = GibMirMaximalScreenHeight();
  // A screen larger than any real one would only waste memory.
  const int cw = static_cast<int>(std::clamp<int64_t>(w, 0, 16384));
  const int ch = static_cast<int>(std::clamp<int64_t>(h, 0, 16384));
  // With no screen size known the clamped sides are 0, and callers get a null image.
  if (cw < 1 || ch < 1) return QImage();
  QImage img(cw, ch, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before the grid is drawn over it.
  img.fill(Qt::transparent);
  GibMirEinGitter(&img, QColor(55, 126, 127, 255));
  return img;
}

void App::makeGridPicture() { gitterdisplay = screenSizedGrid(); }

std::optional<QString> firstExistingPath(const QStringList& items) {
  for (const QString& item : items) {
    if (item.isEmpty()) continue;
    QFileInfo fi(item);
    if (fi.exists()) return fi.absoluteFilePath();
  }
  return std::nullopt;
}

}  // namespace tevral::gui
