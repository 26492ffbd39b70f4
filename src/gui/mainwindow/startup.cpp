// The main window's start-up sequence: pictures, off-screen pictures, loop
// models, the empty document, title, settings, sibling applications, window
// limits and the launch document, in this order.
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

#include "core/app/settings.h"
#include "core/document/close_file.h"
#include "core/document/wavedit.h"
#include "core/document/window1_state.h"
#include "core/filelist/read_both.h"
#include "core/playback/play_modes.h"
#include "gui/app/app.h"
#include "gui/mainwindow/frame_math.h"
#include "gui/mainwindow/window1.h"
#include "platform/app_helpers.h"

namespace tevral::gui {

namespace {

// Pictures drawn over other pictures; each must be at hand before anything
// is drawn.
constexpr std::string_view kOverlayPictures[] = {
    "looppfeil", "links", "rechts", "linksrechts", "cutpfeil", "erroclipping",
    "toolslines4gain", "toolslinesloop", "loopverbinder", "attention", "btninfodlgfileingo",
};

// Whether a sibling application is installed, by the program's lookup.
bool siblingInstalled(std::string_view identifier) {
  if (auto* app = gui::App::instance())
    return app->HoleAppFolderItemAusBundleID(QString::fromUtf8(identifier.data(), qsizetype(identifier.size())))
        .has_value();
  if (!tevral::App().store) return false;
  return platform::siblingApplication(*tevral::App().store, identifier).has_value();
}

}  // namespace

std::string Window1::composeAppNameAndVersion(int64_t major, int64_t minor, int64_t bug, int64_t stage,
                                              int64_t nonRelease) {
  std::string s = "Tevral WAV " + std::to_string(major) + "." + std::to_string(minor);
  if (bug > 0) s += "." + std::to_string(bug);
  const char* stageText = stage == 0 ? " - Development v" : stage == 1 ? " - Alpha v" : stage == 2 ? " - Beta v" : nullptr;
  if (stageText) s += stageText + std::to_string(nonRelease) + " (macOS)";
  return s;
}

bool Window1::watermarkTextTaken(std::string_view saved) {
  const QString text = QString::fromUtf8(saved.data(), qsizetype(saved.size()));
  // Characters, not bytes or UTF-16 units.
  return !text.trimmed().isEmpty() && text.toUcs4().size() >= 4;
}

std::string Window1::appNameAndVersion() const {
  if (auto* app = gui::App::instance()) return app->strAppNameAndVersion.toStdString();
  // Without the application object (a window on its own) the text is made
  // from the same version data.
  return composeAppNameAndVersion(gui::App::MajorVersion, gui::App::MinorVersion, gui::App::BugVersion,
                                  gui::App::StageCode, gui::App::NonReleaseVersion);
}

void Window1::showAtStart() {
  // A window manager places a window shown without a position of its own
  // once it is on the screen, a moment later. A message of the start-up
  // sequence (the settings not read) would be centred over where the window
  // stood before that, away from it. Given its place first, the window
  // stands there from the start and the message opens over it.
  //
  // Centred across; down the screen the window and the file list docked
  // under it at its full height are centred together, so that the list
  // keeps that height wherever it fits.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const int block = height() + int(kDockedListHeight + kDockedListFreeBelow);
    move(area.left() + (area.width() - width()) / 2, area.top() + std::max(0, (area.height() - block) / 2));
    keepOnScreen(*this, nullptr);
  }
  show();
  Event_Open();
}

void Window1::Event_Open() {
  auto& w = W1();
  auto& st = wavedit::S();
  auto& settings = tevral::App();
  gui::App* app = gui::App::instance();

  // 1. Pictures drawn over the views: loaded once and kept.
  for (std::string_view name : kOverlayPictures)
    if (pictureSource()(name).isNull()) throw std::runtime_error("missing picture " + std::string(name));

  // 2. Off-screen pictures of the waveform view and of the two seam halves.
  Event_Resized();
  if (Control* zoom = find("disp_LoopInZoom"); zoom && zoom->widget()) {
    const int half = int(double(zoom->widget()->width()) * 0.5 - 1);  // toward zero
    const int h = zoom->widget()->height() - 2;
    offScreendisp_fromStart = QPixmap(std::max(half, 0), std::max(h, 0));
    offScreendisp_toEnd = QPixmap(std::max(half, 0), std::max(h, 0));
  }

  // 3. to 5. Window tabbing, the largest screen, the grid picture.
  if (app) app->DisableTabbingModeCocoa(this);
  maxScreenWidth = gui::App::GibMirMaximalScreenWidth();
  maxScreenHeight = gui::App::GibMirMaximalScreenHeight();
  if (app) app->makeGridPicture();

  // 6. to 10. Fresh loop models, the summary cache, drops, no document,
  // the search-range menu.
  w.smplloop = sampleLoop();
  w.abuffersmpl = sampleLoop();
  w.bbuffersmpl = sampleLoop();
  w.cbuffersmpl = sampleLoop();
  readBoth::state().UseCache = true;
  setAcceptDrops(true);
  w.isplaying = false;
  wavedit::CloseFile();
  // The search ranges, by row index 0 to 4, as the loop searches read them.
  if (auto* range = dynamic_cast<BevelButton*>(find("BevelButton14"))) {
    range->DeleteAllRows();
    for (const char* row : {"Dynamic", "Large", "Short", "Extra large", "Extra short"}) range->AddRow(row);
  }

  // 11. Name and version: the one source of the title and the About text.
  const std::string nameAndVersion = composeAppNameAndVersion(
      gui::App::MajorVersion, gui::App::MinorVersion, gui::App::BugVersion, gui::App::StageCode,
      gui::App::NonReleaseVersion);
  if (app) app->strAppNameAndVersion = QString::fromStdString(nameAndVersion);
  w.Title = nameAndVersion;
  setWindowTitle(QString::fromStdString(nameAndVersion));

  // 12. to 17. Initial editor state.
  w.zoomwidthfaktor = 1;
  loopzoomheightfakt = 1;
  w.activebuffer = 1;
  w.smplloop.cut_snaptoloopstart = false;
  w.smplloop.snaptonull = false;
  w.smplloop.locklength = false;
  AktiviereDeaktiviereSampleEnd();
  tevral::Playback().loopisplaying = false;
  w.smplloop.cut_snaptonull = false;
  st.xalooptype = 1;
  if (Control* slider = find("Slider1")) slider->setNumber(170);
  QWidget* list = services.fileList ? services.fileList() : nullptr;
  if (list) list->hide();
  warangeklicktvorher = true;
  w.isplaying = false;

  // 18. to 21. Settings, and the view toggles the close stored.
  ReadSettings();
  if (Control* c = find("btnCTRLSHIFT")) c->setShown(!settings.bolDisableAutoSearchButton);
  watermarkinfosaved = settings.strGlobalWatermarkText;
  if (settings.bolTruncateAtLoopEnd != value("chkTruncateAtEnd")) setValue("chkTruncateAtEnd", settings.bolTruncateAtLoopEnd);
  if (settings.bolShowFileList != value("DisclosureTriangle1")) {
    setValue("DisclosureTriangle1", settings.bolShowFileList);
    // A change of the triangle's value docks or hides the list as a click does.
    DisclosureTriangle1_Action();
  }
  if (settings.bolShowFileList && list) list->show();
  if (settings.bolCTRLSHIFT != value("btnCTRLSHIFT")) setValue("btnCTRLSHIFT", settings.bolCTRLSHIFT);
  if (settings.bolXFade != value("BevelButton6")) setValue("BevelButton6", settings.bolXFade);

  // 22. The watermark field: the saved text when it says something.
  if (Control* field = find("txtWatermarkText")) {
    if (watermarkTextTaken(watermarkinfosaved)) field->setText(watermarkinfosaved);
    field->setShown(true);
    field->setEnabledState(true);
    if (auto* edit = dynamic_cast<QLineEdit*>(field->widget())) edit->setReadOnly(false);
  }

  // 23. to 27. Looks, sibling applications, crossfade view, status, view.
  MachAlleToggleButtonsRichtig();
  const bool quenby = siblingInstalled(kQuenbyBundleId);
  const bool marlith = siblingInstalled(kMarlithBundleId);
  toQuenbyInstalled = quenby;
  toMarlithInstalled = marlith;
  if (settings.bolXFade) st.displayxfade = true;
  StatusZeile("");
  if (w.hooks.RefreshNachResizeWindow1) w.hooks.RefreshNachResizeWindow1();

  // 28. The window may grow to the largest screen (never below its minimum),
  // and its content area with it: the controls follow the window's edges to
  // the new limit instead of stopping at the designed one.
  const int maxWidth = int(std::clamp<int64_t>(maxScreenWidth, minimumWidth(), QWIDGETSIZE_MAX));
  const int maxHeight = int(std::clamp<int64_t>(maxScreenHeight, minimumHeight(), QWIDGETSIZE_MAX));
  setMaximumSize(maxWidth, maxHeight);
  content_->setMaximumSize(std::max(maxWidth, content_->maximumWidth()), std::max(maxHeight, content_->maximumHeight()));

  // 29. The title bar below the top of the first screen's free area.
  if (const QScreen* first = QGuiApplication::screens().value(0)) {
    QRect frame = frameGeometry();
    const int top = first->availableGeometry().top();
    if (frame.top() < top) move(frame.left(), top);
  }

  // 30. The launch document.
  if (launch.item) {
    const QFileInfo item(QString::fromStdString(*launch.item));
    if (item.exists()) {
      wavedit::CloseFile();
      readBoth::ClearCache();
      const std::string path = item.absoluteFilePath().toStdString();
      if (item.isDir()) {
        if (services.showFolder) services.showFolder(path);
      } else if (services.loadFile) {
        services.loadFile(path);
      } else {
        einlesen(path);
      }
    }
  } else if (launch.missing) {
    // The loader passes over a path that names nothing without a word; at
    // launch the user asked for it, so say that it could not be opened.
    einlesen(*launch.missing);
    if (text("txtStatusText").empty()) TimedStatusZeile("Sorry, the file could not be opened!");
  }
}

}  // namespace tevral::gui
