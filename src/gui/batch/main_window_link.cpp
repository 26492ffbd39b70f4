// What opening and closing the batch window does to the main window: it
// steps aside while the batch window is open and reads the editor's file
// again when the run renamed or changed it.
#include "core/app/settings.h"
#include "core/document/close_file.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/document/sample_loop.h"
#include "core/dsp/snapshot_store.h"
#include "core/filelist/read_both.h"
#include "gui/batch/dlg_new_vennor.h"
#include "gui/mainwindow/window1.h"

namespace tevral::gui {

namespace {

// Asks the window registry first, so MainWindow() is called only while Window1 is registered as
// open.
Window1* openMainWindow() { return openWindow("Window1") ? &MainWindow() : nullptr; }

}  // namespace

void BatchWindowPreparesMainWindow() {
  Window1* main = openMainWindow();
  if (!main) return;
  main->ueberpruefeobsave();
  if (W1().hooks.Timer2Mode) W1().hooks.Timer2Mode(0);
}

void BatchWindowLeavesMainWindow() {
  if (Window1* main = openMainWindow()) main->stepAsideForBatchWindow();
}

void BatchWindowReturnsToMainWindow(const dlgNewVennor::CloseReport& r) {
  Window1* main = openMainWindow();
  if (!main) return;
  // This comes before any test on the file, so the main window returns even when nothing has to be
  // read again.
  showWhereItWas(*main);
  auto& doc = wavedit::S();
  const bool renamed = !batch::EqualFolded(r.editorFile, doc.ShortFilename);
  // A run that kept the name still counts if it processed the audio; an editor without a file name
  // is left alone.
  if (r.listed && !doc.ShortFilename.empty() && (renamed || r.processing)) {
    wavedit::StoreAllBuffers();
    wavedit::CloseFile();
    readBoth::ClearCache();
    W1().wasveraendert = false;
    doc.convertiondone = false;
    std::string path = r.folder;
    // An empty folder gets no slash, which would turn a bare file name into a path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    main->einlesen(path + r.editorFile);
    const int64_t frames = doc.dataalsmemoryblock ? wavedit::ByteToSamples(doc.dataalsmemoryblock->size()) : 0;
    const auto& slot0 = doc.bufferspeicher[0];
    // The stored buffers come back only if slot 0 exists and has as many samples as the file just
    // read; otherwise they are stored afresh.
    if (slot0 && slot0->datasamples() == frames) wavedit::ReStoreAllBuffers();
    else wavedit::StoreAllBuffers();
    W1().somethingchanged = true;
    W1().wasveraendert = true;
    main->neuzeichnennachzoom();
  }
  if (tevral::App().bolShowFileList != main->value("DisclosureTriangle1")) {
    // The value is set first because the action is then called by hand.
    main->setValue("DisclosureTriangle1", tevral::App().bolShowFileList);
    main->DisclosureTriangle1_Action();
  }
}

}  // namespace tevral::gui
