#include <QMainWindow>

#include "core/app/file_types.h"
#include "gui/app/app.h"

int main(int argc, char** argv) {
  tevral::FileTypes::_Initialize();
  tevral::gui::App app(argc, argv);

  QMainWindow* w = nullptr;
  app.showMainWindow = [&w] {
    if (!w) {
      w = new QMainWindow;
      w->setAttribute(Qt::WA_DeleteOnClose);
      w->setWindowTitle("Tevral WAV 1.8.59");
      w->resize(1000, 700);
    }
    w->show();
    w->raise();
    w->activateWindow();
  };
  app.Event_Open();
  app.deliverLaunchItems(app.arguments().mid(1));
  return app.exec();
}
