#include <QFileInfo>

#include "core/app/file_types.h"
#include "core/app/settings.h"
#include "core/document/loader.h"
#include "core/dsp/match_end.h"
#include "core/dsp/overview_buffer.h"
#include "core/dsp/tools_processing.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/playback/play_modes.h"
#include "gui/app/app.h"
#include "gui/filelist/file_list_window.h"
#include "gui/mainwindow/window1.h"
#include "platform/sound_output_qt.h"

namespace {

// The engine cannot see the settings or the views directly; these links are
// installed once, before the first document can be opened.
void wireEngine() {
  wavedit::loaderHooks().alwaysWriteInstInfo = [] { return tevral::App().bolAlwaysWriteINSTInfo; };
  wavedit::loaderHooks().SetBufferZoomSize = [] { wavedit::SetBufferZoomSize(); };
  RootkeyNameConv::SetC4isSixtySource([] { return tevral::App().boolC4isSixty; });
}

}  // namespace

int main(int argc, char** argv) {
  tevral::FileTypes::_Initialize();
  tevral::gui::App app(argc, argv);
  wireEngine();

  bool started = false;
  app.showMainWindow = [&app, &started] {
    auto& w = tevral::gui::MainWindow();
    if (!started) {
      started = true;
      tevral::platform::InstallPlaybackPlatform();
      w.services.play_stop = [] { tevral::play_stop(); };
      tevral::Playback().hooks.alleseinrechnen = [] { tevral::gui::MainWindow().alleseinrechnen(); };
      auto& mh = wavedit::matchHooks();
      mh.wndwShowWaitDialog = [](bool c) { tevral::gui::MainWindow().wndwShowWaitDialog(c); };
      mh.wndwCloseWaitDialog = [] { tevral::gui::MainWindow().wndwCloseWaitDialog(); };
      mh.smplwertchange = [] { tevral::gui::MainWindow().smplwertchange(); };
      auto& th = wavedit::toolHooks();
      th.wndwShowWaitDialog = mh.wndwShowWaitDialog;
      th.wndwCloseWaitDialog = mh.wndwCloseWaitDialog;
      th.smplwertchange = mh.smplwertchange;
      th.alleseinrechnen = [] { tevral::gui::MainWindow().alleseinrechnen(); };
      w.services.Convert24to16Bit = [] { wavedit::Convert24to16Bit(); };
      w.services.ConvertStereoToMono = [] { wavedit::ConvertStereoToMono(); };
      w.services.gainchange = [](double dB) { wavedit::gainchange(dB); };
      app.ReadRegistry();
      tevral::gui::InstallFileList(w);
      QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&app] { app.WriteRegistry(); });
    }
    w.show();
    w.raise();
    w.activateWindow();
  };
  app.Event_Open();
  app.deliverLaunchItems(app.arguments().mid(1));
  if (!started) app.showMainWindow();

  // A launch file opens through the file list; a folder becomes its folder.
  if (app.commandlinefolderitem) {
    QFileInfo item(*app.commandlinefolderitem);
    auto& services = tevral::gui::MainWindow().services;
    if (item.isFile() && services.loadFile) services.loadFile(item.absoluteFilePath().toStdString());
    else if (item.isDir() && services.showFolder) services.showFolder(item.absoluteFilePath().toStdString());
  }
  return app.exec();
}
