/*
 * Runs one software update check in a small window and turns its answer into texts and enabled
 * buttons. CheckForUpdates gets the single window and calls Init, which runs GetVersionInformation
 * once to learn the address and sends the request through MyConnection. The answer returns from
 * the event loop to answerArrived, which runs the same reading again with the real data and passes
 * the verdict to showResult. The CheckState base carries the results between these steps, while
 * checking_ and closedWhileChecking_ decide what closing the window does at each stage.
 */
#include "gui/update/wndw_update_me.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <optional>
#include <utility>

#include "core/editor.h"
#include "gui/app/app.h"
#include "gui/controls/design_fonts.h"

namespace tevral::gui {
namespace {

// Stands in the text area from construction until showResult replaces it.
constexpr std::string_view kWaiting =
    "Please wait a moment. Information on any available updates is currently being downloaded...\r\r"
    "You need an active internet connection for this to work.";

constexpr unsigned LT = LockLeft | LockTop;
constexpr unsigned LTR = LockLeft | LockTop | LockRight;

// The rects are measured for the 620 x 286 window set in Layout: the bottom buttons span 107 to
// 242, 258 to 443 and 455 to 600, which leaves 20 at the right edge. Code below looks controls up
// by these names, so a rename must be made there and in the handler keys too. Both address buttons
// start disabled, and showResult enables them only for an accepted address.
constexpr ControlRow kRows[] = {
    {.name = "cnvsIconDisplay", .kind = Kind::Canvas, .rect = {24, 24, 64, 64}, .locks = LT, .tabIndex = 0,
     .picture = "tevral_wav_2_64x64", .allowFocus = false, .transparent = true},
    {.name = "lblInfoBoldLine", .kind = Kind::Label, .rect = {110, 16, 490, 20}, .locks = LTR, .tabIndex = 1,
     .caption = "Please wait a moment.", .fontSize = 14, .bold = true, .align = Align::Left},
    {.name = "lblInfoWithVersionNumbers", .kind = Kind::Label, .rect = {110, 40, 490, 20}, .locks = LTR, .tabIndex = 2,
     .fontSize = 11, .align = Align::Left},
    {.name = "lblReleaseNotes", .kind = Kind::Label, .rect = {110, 61, 490, 20}, .locks = LTR, .tabIndex = 3,
     .fontSize = 12, .bold = true, .align = Align::Left},
    {.name = "txtDisplayReleaseNotes", .kind = Kind::TextArea, .rect = {107, 84, 493, 150}, .locks = LockAll,
     .tabIndex = 4, .caption = kWaiting, .fontSize = 12, .align = Align::Left, .multiline = true, .readOnly = true},
    {.name = "btnDownloadUpdate", .kind = Kind::PushButton, .rect = {455, 246, 145, 20}, .locks = LockRight | LockBottom,
     .tabIndex = 5, .caption = "Download Update", .fontSize = 12, .enabled = false, .events = "Pressed",
     .defaultButton = true},
    {.name = "btnGotoProductWebsite", .kind = Kind::PushButton, .rect = {258, 246, 185, 20},
     .locks = LockRight | LockBottom, .tabIndex = 6, .caption = "Visit Product Website", .fontSize = 12,
     .enabled = false, .events = "Pressed"},
    {.name = "btnAskMeLater", .kind = Kind::PushButton, .rect = {107, 246, 135, 20}, .locks = LockLeft | LockBottom,
     .tabIndex = 7, .caption = "Close", .tooltip = "Close this window and do nothing...", .fontSize = 12,
     .events = "Pressed", .cancelButton = true},
    {.name = "ProgressWheel1", .kind = Kind::ProgressWheel, .rect = {20, 204, 68, 64}, .locks = LockLeft | LockBottom,
     .tabIndex = 9, .visible = false},
};

// The QPointer turns null by itself when the window is deleted, so Open and Get never see a
// dangling pointer.
QPointer<wndwUpdateMe>& theWindow() {
  static QPointer<wndwUpdateMe> w;
  return w;
}

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

// An address from the downloaded file reaches the browser only when it is a
// plain https address with a host; anything else counts as no address.
std::string safeAddress(const std::string& s) {
  // The trimmed form is what gets tested and returned, so blanks or line ends around an address in
  // the file do not spoil it.
  const std::string t = trimmed(s);
  return platform::IsHttpsUrl(t) ? t : std::string();
}

}  // namespace

void UpdateConnection::Send(const std::string& url, int timeoutSeconds,
                            std::function<void(::wndwUpdateMe::FetchResult)> done) {
  // Dropping the old request first means its answer can no longer arrive and be taken for the
  // answer to this one.
  request_.reset();
  open_ = true;
  ++sent_;
  request_ = std::make_unique<platform::HttpsRequest>(
      url, timeoutSeconds, options, [this, done = std::move(done)](::wndwUpdateMe::FetchResult r) {
        // The status is stored before done runs, because showResult reads it through
        // HTTPStatusCode from inside that call, and before r is moved away.
        status_ = r.status;
        done(std::move(r));
      });
}

// Returns a reference to the one stored function, so assigning to it redirects both address
// buttons for the rest of the run.
std::function<void(const std::string&)>& wndwUpdateMe::ShowURL() {
  static std::function<void(const std::string&)> show = [](const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
  };
  return show;
}

platform::HttpsOptions& wndwUpdateMe::defaultConnectionOptions() {
  static platform::HttpsOptions o;
  return o;
}

wndwUpdateMe* wndwUpdateMe::Open() { return theWindow().data(); }

wndwUpdateMe& wndwUpdateMe::Get() {
  // An open window is returned as it is, neither moved nor raised; Init brings it to the front.
  if (auto* w = theWindow().data()) return *w;
  auto* w = new wndwUpdateMe();
  theWindow() = w;
  // Centred over the window in front, which is the main window when the
  // check starts from its menu, as far as that window's screen lets it.
  if (QWidget* parent = QApplication::activeWindow()) {
    placeOver(*w, parent);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Half the window's size is taken off the screen's centre to get the top left corner: 310 and
    // 143 for a 620 x 286 window.
    w->move(screen->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
    keepOnScreen(*w, nullptr);
  }
  w->show();
  return *w;
}

wndwUpdateMe::wndwUpdateMe() : QWidget(nullptr), ControlWindow("wndwUpdateMe", *this) {
  // The window has no parent to delete it, so closing must do so. answerArrived suspends this
  // while it is reading an answer.
  setAttribute(Qt::WA_DeleteOnClose);
  // Copied once here: later changes to the defaults reach only windows made afterwards.
  MyConnection.options = defaultConnectionOptions();
  Layout();
  CreateControls();
}

void wndwUpdateMe::Layout() {
  setWindowTitle("Software Update");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(620, 286);
  setMinimumSize(620, 286);
  setMaximumSize(800, 400);
}

void wndwUpdateMe::CreateControls() { _CreateControls0(); }

void wndwUpdateMe::_CreateControls0() {
  // Each key is a row's name, an underscore and the event listed in that row.
  handlers().on("btnDownloadUpdate_Pressed", [this](const EventArgs&) {
    btnDownloadUpdate_Pressed();
    return false;
  });
  handlers().on("btnGotoProductWebsite_Pressed", [this](const EventArgs&) {
    btnGotoProductWebsite_Pressed();
    return false;
  });
  handlers().on("btnAskMeLater_Pressed", [this](const EventArgs&) {
    btnAskMeLater_Pressed();
    return false;
  });
  build(kRows);
  fontsInDesignUnits(directory());
  fitLabels();
}

// A name that is not found is passed over silently. The labels are fitted again because a new text
// may be longer than the old one.
void wndwUpdateMe::setText(std::string_view control, const std::string& text) {
  if (Control* c = find(control)) c->setText(text);
  fitLabels();
}

// Each fit starts from the row's design font size, not from the size the label has now, so
// repeated fitting does not build on earlier results.
void wndwUpdateMe::fitLabels() {
  for (const ControlRow& row : kRows) {
    if (row.kind != Kind::Label) continue;
    Control* c = find(row.name);
    if (auto* label = c ? dynamic_cast<QLabel*>(c->widget()) : nullptr) fitTextToLabel(*label, row.fontSize);
  }
}

void wndwUpdateMe::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fitLabels();
}

// Fills this object's CheckState using whatever fetch returns, so the caller decides whether an
// address is only noted or an answer is read. A refusal is put to the user as a question through
// the editor.
bool wndwUpdateMe::GetVersionInformation(const ::wndwUpdateMe::Fetcher& fetch) {
  auto refused = [](const std::string& message) {
    tevral::Question q;
    q.text = message;
    tevral::editor().ask(q);
  };
  return ::wndwUpdateMe::GetVersionInformation(*this, fetch, refused);
}

void wndwUpdateMe::Init(const std::string& name, const std::string& version, const std::string& address) {
  if (checking_) {
    // One check at a time: a second request shows the window of the first.
    show();
    raise();
    activateWindow();
    return;
  }
  // Cleared before the input is tested, so that a valid file from an earlier check cannot make
  // this one report the latest version.
  boolWarDasEineGueltigeDatei = false;
  // A blank value or an address without a slash ends the check before anything is sent; the window
  // keeps its texts.
  if (trimmed(name).empty() || trimmed(version).empty() || trimmed(address).empty() ||
      address.find('/') == std::string::npos)
    return;
  show();
  raise();
  activateWindow();
  strInternalAppName = trimmed(name);
  strInternalAppVersion = trimmed(version);
  strInternalDownloadURL = trimmed(address);
  intinternalAppVersion = GetIntegerAppVersion(strInternalAppVersion);
  if (Control* wheel = find("ProgressWheel1")) wheel->setShown(true);

  // The reading runs twice: now, to learn what to fetch (incomplete input
  // sends nothing), and again with the answer once it has come. Until then
  // the program goes on; closing the window ends the request.
  checking_ = true;
  std::optional<std::pair<std::string, int>> wanted;
  // This fetch sends nothing: it notes the address and timeout and returns an empty result. Once
  // wanted is set, the verdict of this first pass is ignored.
  const bool newer = GetVersionInformation([&wanted](const std::string& url, int timeout) {
    wanted.emplace(url, timeout);
    return ::wndwUpdateMe::FetchResult{};
  });
  // No address was asked for, so no answer will come and the verdict of this pass is final.
  if (!wanted) {
    checking_ = false;
    showResult(newer);
    return;
  }
  MyConnection.Send(wanted->first, wanted->second,
                    [this](const ::wndwUpdateMe::FetchResult& r) { answerArrived(r); });
}

void wndwUpdateMe::answerArrived(const ::wndwUpdateMe::FetchResult& answer) {
  // A refused file is reported in a message that waits for the user; the
  // window may be closed meanwhile and must outlive the message.
  closedWhileChecking_ = false;
  // Without this, closing the window during the message would delete the object whose method is
  // still running.
  setAttribute(Qt::WA_DeleteOnClose, false);
  const bool newer = GetVersionInformation([&answer](const std::string&, int) { return answer; });
  checking_ = false;
  // closeEvent has already hidden the window and let go of theWindow, so only deletion is left. It
  // is deferred because this code still runs inside a callback of the connection that the window
  // owns.
  if (closedWhileChecking_) {
    deleteLater();
    return;
  }
  setAttribute(Qt::WA_DeleteOnClose, true);
  showResult(newer);
}

// Expects checking_ to be cleared already. Addresses are cleaned in place with safeAddress, so the
// button handlers later use the same values that the window displays.
void wndwUpdateMe::showResult(bool newer) {
  auto& download = control<PushButton>("btnDownloadUpdate");
  auto& website = control<PushButton>("btnGotoProductWebsite");
  const std::string le(::wndwUpdateMe::kLineEnd);

  if (!newer) {
    setText("lblReleaseNotes", "");
    setText("btnAskMeLater", "Close");
    const int status = MyConnection.HTTPStatusCode();
    // Both are needed to claim that the version is current: a 200 answer with an unusable file
    // falls through to the failure text.
    if (status == 200 && boolWarDasEineGueltigeDatei) {
      strInternalNewWebsiteForProgram = safeAddress(strInternalNewWebsiteForProgram);
      if (strInternalNewWebsiteForProgram.empty()) {
        website.setEnabledState(false);
      } else {
        website.setEnabledState(true);
        website.Control::setToolTip("Visit " + strInternalNewWebsiteForProgram);
      }
      showOutcome("You are using the latest version " + strInternalAppVersion + ".",
                  "Thanks for checking, but unfortunately there is no newer version yet." + le +
                      "If you encounter any problems with the current version, please send me an email with some "
                      "details.");
    } else {
      std::string second = "You need an active internet connection for this to work.";
      // Say what went wrong where it is known.
      if (!lastError.empty()) second += le + lastError;
      else if (status != 0 && status != 200) second += le + "The server answered with status " + std::to_string(status) + ".";
      showOutcome("There is currently no newer version or the service is not available.", second);
    }
    return;
  }

  setText("lblReleaseNotes", "Release Notes:");
  setText("lblInfoBoldLine", "A new version of " + strInternalAppName + " is available!");
  setText("lblInfoWithVersionNumbers", strInternalAppName + " " + strInternalNewAppVersion + " is now available - you have " +
                                           strInternalAppVersion + ". Would you like to download it now?");
  // The notes are extended step by step and shown only at the end: release notes, website line,
  // then download line, each address line only if its address was accepted.
  strInternalNewReleaseNotes += le + le;
  strInternalNewWebsiteForProgram = safeAddress(strInternalNewWebsiteForProgram);
  if (!strInternalNewWebsiteForProgram.empty()) {
    website.setEnabledState(true);
    strInternalNewReleaseNotes += "Product Website: " + strInternalNewWebsiteForProgram + le;
    website.Control::setToolTip("Visit " + strInternalNewWebsiteForProgram);
  } else {
    website.setEnabledState(false);
  }
  // An address that is not https becomes empty here, which leaves the download button disabled and
  // its line out of the notes.
  strinternalNewDownloadURL = safeAddress(strinternalNewDownloadURL);
  if (!strinternalNewDownloadURL.empty()) {
    download.setEnabledState(true);
    strInternalNewReleaseNotes += "Download URL: " + strinternalNewDownloadURL + le;
    download.Control::setToolTip("Download " + strinternalNewDownloadURL);
  } else {
    download.setEnabledState(false);
  }
  setText("txtDisplayReleaseNotes", strInternalNewReleaseNotes);
  setText("btnAskMeLater", "Ask Me Later");
  if (Control* wheel = find("ProgressWheel1")) wheel->setShown(false);
}

void wndwUpdateMe::showOutcome(const std::string& first, const std::string& second) {
  // Disconnecting keeps the stored status code; it only drops the request and marks the connection
  // closed.
  MyConnection.Disconnect();
  setText("lblInfoBoldLine", first);
  // The headline is repeated as the first line of the text area, above the details.
  setText("txtDisplayReleaseNotes", first + std::string(::wndwUpdateMe::kLineEnd) + second);
  if (Control* c = find("lblInfoBoldLine"); c && c->widget()) c->widget()->update();
  if (Control* c = find("txtDisplayReleaseNotes"); c && c->widget()) c->widget()->update();
  if (Control* wheel = find("ProgressWheel1")) wheel->setShown(false);
}

void wndwUpdateMe::closeEvent(QCloseEvent* e) {
  if (checking_) {
    // While the request is still waiting, ending it means answerArrived will not run, so checking_
    // must be cleared here. Otherwise a reading is in progress, and the flag asks answerArrived to
    // delete the window when it finishes.
    if (MyConnection.waiting()) {
      // The request ends with the window, at once.
      MyConnection.Abort();
      checking_ = false;
    } else {
      closedWhileChecking_ = true;
    }
  }
  // The base class runs first because it settles whether the close is accepted; a refused close
  // must leave theWindow pointing here.
  QWidget::closeEvent(e);
  // A check asked for from now on gets a window of its own.
  if (e->isAccepted() && theWindow() == this) theWindow() = nullptr;
}

void wndwUpdateMe::btnDownloadUpdate_Pressed() {
  // The address is tested again just before use, and the window closes whether or not one was
  // opened.
  if (!strinternalNewDownloadURL.empty() && platform::IsHttpsUrl(strinternalNewDownloadURL))
    ShowURL()(strinternalNewDownloadURL);
  close();
}

void wndwUpdateMe::btnGotoProductWebsite_Pressed() {
  if (!strInternalNewWebsiteForProgram.empty() && platform::IsHttpsUrl(strInternalNewWebsiteForProgram))
    ShowURL()(strInternalNewWebsiteForProgram);
  close();
}

// Goes through closeEvent like the close box, so it also ends a request that is still waiting.
void wndwUpdateMe::btnAskMeLater_Pressed() { close(); }

void CheckForUpdates(const std::string& product, const std::string& version, const std::string& address) {
  // Get reuses an open window, and Init then only raises it if its check is still running;
  // otherwise the same window starts a new check.
  wndwUpdateMe::Get().Init(product, version, address);
}

}  // namespace tevral::gui
