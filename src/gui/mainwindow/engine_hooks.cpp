// The links through which the engine reaches the windows. They are installed
// here, once, when the main window is created, and removed here when it goes:
// no other place of the program sets them.
#include <QFileDialog>
#include <QPainter>

#include "core/app/file_types.h"
#include "core/app/settings.h"
#include "core/document/loader.h"
#include "core/document/instrument_fields.h"
#include "core/document/save_commands.h"
#include "core/document/window1_state.h"
#include "core/dsp/crossfade.h"
#include "core/dsp/match_end.h"
#include "core/dsp/overview_buffer.h"
#include "core/dsp/tools_processing.h"
#include "core/notenames/rootkey_name_conv.h"
#include "core/playback/play_modes.h"
#include "gui/app/file_dialogs.h"
#include "gui/mainwindow/window1.h"
#include "gui/views/loop_fields.h"
#include "gui/views/main_view.h"
#include "gui/views/marker_overlay.h"
#include "gui/views/seam_zoom.h"

namespace tevral::gui {

namespace {

// The length is passed along, since a string_view need not end in a null; the QString holds its
// own copy of the text.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The loop-end move buttons and their pictures, in the order they are set.
struct ButtonPicture {
  std::string_view name;
  std::string_view picture;
};
// Only the end marker needs such a table, as a locked loop length blocks the end marker's buttons
// and not the start marker's. Names must match the controls; one that is not found is skipped in
// LoopEndControlsLook.
constexpr ButtonPicture kLoopEndButtons[] = {
    {"btn_loopendminusneu", "btn_minus_10x10"},
    {"btn_loopendminusnullneu", "loopmove_minusnull_18x10"},
    {"btn_loopendplusneu", "btn_plus_10x10"},
    {"btn_loopendplusnullneu", "loopmove_plusnull_18x10"},
};

}  // namespace

// The lambdas capture this window, so removeHooks has to run before it is destroyed. Where they
// need a control they look it up by name when called, not now, and a name that is not found makes
// the call do nothing.
void Window1::installHooks() {
  // ---- the window's own properties and looks ----
  auto& h = W1().hooks;
  h.play_stop = [this] { play_stop(); };
  h.MachAlleToggleButtonsRichtig = [this] { MachAlleToggleButtonsRichtig(); };
  h.ZeigeButtonRichtig = [this](std::string_view name) {
    // An unknown name and a control of another kind both end here, as dynamic_cast gives null for
    // either.
    if (auto* b = dynamic_cast<BevelButton*>(find(name))) ZeigeButtonRichtig(*b);
  };
  h.LoopEndControlsLook = [this](bool enabledLook) {
    for (const auto& [name, pic] : kLoopEndButtons) {
      auto* b = dynamic_cast<BevelButton*>(find(name));
      if (!b) continue;
      // The picture is fetched anew each time and the disabled look derived from it, so switching
      // off twice does not alter an already altered picture.
      const QPixmap p = pictureSource()(pic);
      b->setPicture(enabledLook ? p : HoleDeaktivesIconBild(p));
    }
  };
  h.neuzeichnennachzoom = [this] { neuzeichnennachzoom(); };
  h.RefreshNachResizeWindow1 = [this] {
    if (offscreenCanvas1.isNull()) return;  // no view picture yet: nothing to blank
    if (services.RefreshNachResizeWindow1) services.RefreshNachResizeWindow1(offscreenCanvas1);
    else wavedit::RefreshNachResizeWindow1(&offscreenCanvas1);
  };
  h.Invalidate = [this](std::string_view name) {
    if (Control* c = find(name); c && c->widget()) c->widget()->update();
  };
  h.SetVisible = [this](std::string_view name, bool on) {
    if (Control* c = find(name)) c->setShown(on);
  };
  // 0 is Off, 1 is Single, and any other number, a negative one too, becomes Multiple.
  h.Timer2Mode = [this](int m) { setTimer2(m == 0 ? TimerMode::Off : m == 1 ? TimerMode::Single : TimerMode::Multiple); };
  h.SetTitle = [this](std::string_view t) {
    // t may view W1().Title itself: copy before replacing it.
    std::string title(t);
    // The title bar is set before the move, after which title no longer holds the text.
    setWindowTitle(qs(title));
    W1().Title = std::move(title);
  };
  h.AppNameAndVersion = [this] { return appNameAndVersion(); };

  // ---- settings the engine reads ----
  wavedit::loaderHooks().alwaysWriteInstInfo = [] { return tevral::App().bolAlwaysWriteINSTInfo; };
  wavedit::loaderHooks().SetBufferZoomSize = [] { wavedit::SetBufferZoomSize(); };
  // The setting is read on each call and not copied here, so a later change needs no new link.
  RootkeyNameConv::SetC4isSixtySource([] { return tevral::App().boolC4isSixty; });

  // ---- crossfade: clipping indicator and stopwatch ----
  auto& x = wavedit::xfadeWindowLink();
  x.clippingtratauf = [this](bool dur) { clippingtratauf(dur); };
  // The crossfade resets only before it renders anew: that forgets its own
  // clipping, never a tool's.
  x.clippingausschalten = [this] { clearCrossfadeClipping(); };
  x.StartStoppUhr = [this] { StartStoppUhr(); };
  x.StopStoppuhrHolWert = [this] { return StopStoppuhrHolWert(); };

  // ---- loop search, matching and tools ----
  auto markersOverWave = [this] {
    if (offscreenCanvas1.isNull()) return;
    // Wave first, markers second, both into the same picture, so that the markers lie on top; the
    // repaint of Canvas1 comes last and shows the finished result. A service, where one is set,
    // replaces the default drawing.
    if (services.refreshDisplayWave) services.refreshDisplayWave(offscreenCanvas1);
    else wavedit::refreshDisplayWave(&offscreenCanvas1);
    auto& l = W1().smplloop;
    if (services.drwLoopInGraphics) services.drwLoopInGraphics(offscreenCanvas1, l.afromposition, l.atoposition);
    else views::drwLoopInGraphics(l, &offscreenCanvas1);
    if (Control* c = find("Canvas1"); c && c->widget()) c->widget()->update();
  };
  auto& mh = wavedit::matchHooks();
  mh.wndwShowWaitDialog = [this](bool c) { wndwShowWaitDialog(c); };
  mh.wndwCloseWaitDialog = [this] { wndwCloseWaitDialog(); };
  mh.smplwertchange = [this] { smplwertchange(); };
  mh.drwLoopInGraphics = markersOverWave;
  auto& th = wavedit::toolHooks();
  th.wndwShowWaitDialog = [this](bool c) { wndwShowWaitDialog(c); };
  th.wndwCloseWaitDialog = [this] { wndwCloseWaitDialog(); };
  th.smplwertchange = [this] { smplwertchange(); };
  th.alleseinrechnen = [this] { alleseinrechnen(); };
  th.drawlooppointszoom = [] { views::drawlooppointszoom(W1().smplloop); };

  // ---- saving ----
  auto& s = ::Window1::saveHooks();
  s.wndwShowWaitDialog = [this](bool c) { wndwShowWaitDialog(c); };
  s.wndwCloseWaitDialog = [this] { wndwCloseWaitDialog(); };
  s.CheckEditFieldParameters = [] { wavedit::CheckEditFieldParameters(); };
  s.alleseinrechnen = [this] { alleseinrechnen(); };
  // With no service set the answer is false.
  s.autoRefresh = [this] { return services.autoRefresh ? services.autoRefresh() : false; };
  s.RefreshList = [this] {
    if (services.RefreshList) services.RefreshList();
  };
  // The first argument is ignored; the second is the suggested name. An empty answer from the
  // dialog means it was cancelled and becomes nullopt, so a caller can tell that from a path.
  s.chooseSaveFile = [this](const std::string&, const std::string& name) -> std::optional<std::string> {
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString(), qs(name), dialogFilter(tevral::FileTypes::Wavefile()));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  };

  // ---- playback ----
  auto& p = tevral::Playback().hooks;
  p.alleseinrechnen = [this] { alleseinrechnen(); };
  p.tmrplaycursorRepeat = [this] {
    // The timer is built in mode Off, so it stays still until playback calls this.
    if (auto* t = dynamic_cast<Timer*>(find("tmrplaycursor"))) t->setMode(TimerMode::Multiple);
  };
  p.redrawPlayCursor = markersOverWave;

  // ---- the seam views (refreshZoomFromStart, refreshZoomToEnd among them) ----
  views::InstallZoomViews(*this);

  // ---- the window's own defaults for the work it hands on ----
  if (!services.play_stop) services.play_stop = [] { tevral::play_stop(); };
  // Defaults fill only empty services, so one set before installHooks stays in force. These
  // lambdas capture nothing and do not depend on the window, so removeHooks can leave them in
  // place.
  if (!services.Convert24to16Bit) services.Convert24to16Bit = [] { wavedit::Convert24to16Bit(); };
  if (!services.ConvertStereoToMono) services.ConvertStereoToMono = [] { wavedit::ConvertStereoToMono(); };
  if (!services.gainchange) services.gainchange = [](double dB) { wavedit::gainchange(dB); };
}

void Window1::removeHooks() {
  // Nothing may call back into a window that is gone.
  W1().hooks = {};
  wavedit::loaderHooks() = {};
  RootkeyNameConv::SetC4isSixtySource({});
  wavedit::xfadeWindowLink() = {};
  wavedit::matchHooks() = {};
  // The tool and save hooks are cleared member by member, so anything else they hold stays
  // untouched. A link added to either in installHooks needs its own line here, while the groups
  // reset with {} need none.
  auto& th = wavedit::toolHooks();
  th.wndwShowWaitDialog = nullptr;
  th.wndwCloseWaitDialog = nullptr;
  th.smplwertchange = nullptr;
  th.alleseinrechnen = nullptr;
  th.drawlooppointszoom = nullptr;
  // The leading :: is needed: inside this class plain Window1 names the class itself, not the
  // global Window1 that owns the save hooks.
  auto& s = ::Window1::saveHooks();
  s.wndwShowWaitDialog = nullptr;
  s.wndwCloseWaitDialog = nullptr;
  s.CheckEditFieldParameters = nullptr;
  s.alleseinrechnen = nullptr;
  s.autoRefresh = nullptr;
  s.RefreshList = nullptr;
  s.chooseSaveFile = nullptr;
  tevral::Playback().hooks = {};
}

}  // namespace tevral::gui
