#pragma once
// A main window with its file list on a folder of three small WAV files, an
// edited document, and the events a desktop sends while work runs.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "../mainwindow/window_fixture.h"
#include "core/document/sample_loop.h"
#include "core/filelist/read_both.h"
#include "gui/app/wait_window.h"
#include "gui/filelist/file_list_window.h"
#include "window_system.h"

namespace tevral::test {

struct RequestTest : WindowTest {
  gui::dlgFileList* list = nullptr;
  std::string edited, other, third;
  QByteArray otherBytes, thirdBytes, editedBytes;

  RequestTest() {
    readBoth::resetState();
    list = &gui::InstallFileList(*w);
    edited = write("edited.wav", wavBytes(2, 16, 4000));
    other = write("other.wav", wavBytes(2, 16, 3000));
    third = write("third.wav", wavBytes(1, 16, 2000));
    otherBytes = fileBytes(other);
    thirdBytes = fileBytes(third);
    editedBytes = fileBytes(edited);
  }
  ~RequestTest() {
    w.reset();  // takes the list with it
    readBoth::resetState();
  }
  // The loaded file with a loop the user placed and has not saved yet.
  void editLoop() {
    ASSERT_TRUE(w->einlesen(edited));
    w->setValue("btnLoopOnOff", true);
    W1().smplloop.loopend(3000);
    W1().smplloop.loopstart(1000);
    W1().wasveraendert = true;
  }
  void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // The file list shows the test's folder.
  void listFolder() {
    list->pathtofiles = dir.path().toStdString();
    list->RefreshList();
  }
  // A click on the row of that name.
  void selectRow(const QString& name) {
    QTreeWidget& rows = list->ListBox1();
    QTreeWidgetItem* row = rows.findItems(name, Qt::MatchExactly, 0).value(0);
    ASSERT_TRUE(row);
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(row).center());
    ASSERT_EQ(QString::fromStdString(list->selectedText()), name);
  }
  std::string loaded() const { return wavedit::S().ShortFilename; }
  QByteArray samples() const {
    const auto& b = wavedit::S().dataalsmemoryblock;
    return b ? QByteArray(reinterpret_cast<const char*>(b->data()), qsizetype(b->size())) : QByteArray();
  }
  std::string status() const { return w->text("txtStatusText"); }
};

// Acts once, as soon as the "Please wait..." window shows: what it sends
// arrives while the work that showed the window runs.
class OnceTheWaitShows : public QObject {
 public:
  explicit OnceTheWaitShows(std::function<void()> act) : act_(std::move(act)) { qApp->installEventFilter(this); }
  bool done = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!done && e->type() == QEvent::Show && qobject_cast<gui::wndwPleaseWait*>(o)) {
      done = true;
      act_();
    }
    return false;
  }

 private:
  std::function<void()> act_;
};

// A file dropped on a window from the desktop in the next event pump, which
// is that of the work running then. Tells whether the window took it and
// what the status line said right after.
struct DropSoon {
  bool sent = false;
  bool accepted = false;
  std::string statusAfter;
  void on(RequestTest& t, QWidget& window, const std::string& path) {
    QTimer::singleShot(0, &window, [this, &t, &window, path] {
      sent = true;
      accepted = windowSystem::drop(window, path);
      statusAfter = t.status();
    });
  }
};

}  // namespace tevral::test
