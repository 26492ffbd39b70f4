#include <cstdio>
#include <cstdlib>

#include "core/app/file_types.h"
#include "gui/app/app.h"
#include "gui/app/window_services.h"
#include "gui/mainwindow/window1.h"
#include "platform/sound_output_qt.h"

namespace {

int runApplication(int argc, char** argv) {
  tevral::gui::App app(argc, argv);

  const QStringList arguments = app.arguments().mid(1);
  // The launch document is the first argument that exists, whatever its place.
  app.commandlinefolderitem = tevral::gui::firstExistingPath(arguments);

  bool started = false;
  app.showMainWindow = [&app, &started, &arguments] {
    auto& w = tevral::gui::MainWindow();
    if (!started) {
      started = true;
      tevral::platform::InstallPlaybackPlatform();
      if (app.commandlinefolderitem) w.launch.item = app.commandlinefolderitem->toStdString();
      else if (!arguments.isEmpty() && !arguments.front().isEmpty()) w.launch.missing = arguments.front().toStdString();
      tevral::gui::InstallWindowServices(w);
      w.showAtStart();
    }
    w.show();
    w.raise();
    w.activateWindow();
  };
  app.Event_Open();
  app.deliverLaunchItems(arguments);
  if (!started) app.showMainWindow();
  return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
  tevral::FileTypes::_Initialize();
  // Every window, sound and the settings are closed and written when the
  // application object goes. What is left are the libraries' own globals:
  // the sound library frees its main loop from a static destructor, racing
  // its other teardown, and now and then aborts the process there. The
  // system frees all of that with the process, so it ends here.
  const int rc = runApplication(argc, argv);
  std::fflush(nullptr);
  std::_Exit(rc);
}
