#pragma once
// The "Software Update" window: asked for by the user, it fetches the
// publisher's version file once, tells whether a newer version exists and
// offers its download and website addresses to the browser.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/update/version_file.h"
#include "gui/controls/control_window.h"
#include "platform/https_fetch.h"

namespace tevral::gui {

// The window's connection: one synchronous GET at a time, the status code of
// the last answer, and a disconnect that is harmless when nothing is open.
class UpdateConnection {
 public:
  ::wndwUpdateMe::FetchResult SendSync(const std::string& url, int timeoutSeconds);
  int HTTPStatusCode() const { return status_; }
  void Disconnect() { open_ = false; }
  bool isOpen() const { return open_; }
  // Ends the request that is waiting, if any, from inside its wait.
  void Abort() { abort_.abort(); }
  platform::HttpsOptions options;

 private:
  int status_ = 0;
  bool open_ = false;
  platform::HttpsAbort abort_;
};

class wndwUpdateMe : public QWidget, public ControlWindow, public ::wndwUpdateMe::CheckState {
 public:
  using ControlWindow::find;

  // The open window, or a new one built and shown.
  static wndwUpdateMe& Get();
  // The open window, if any.
  static wndwUpdateMe* Open();

  void Init(const std::string& name, const std::string& version, const std::string& address);
  bool GetVersionInformation();
  static int64_t GetIntegerAppVersion(std::string_view v) { return ::wndwUpdateMe::GetIntegerAppVersion(v); }

  void btnDownloadUpdate_Pressed();
  void btnGotoProductWebsite_Pressed();
  void btnAskMeLater_Pressed();

  UpdateConnection MyConnection;

  // Where addresses go; the desktop's URL handler unless a test replaces it.
  static std::function<void(const std::string&)>& ShowURL();
  // Certificate authorities the connection of every new window trusts in
  // addition to the system's (tests).
  static platform::HttpsOptions& defaultConnectionOptions();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  wndwUpdateMe();
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void setText(std::string_view control, const std::string& text);
  void showOutcome(const std::string& first, const std::string& second);
  // The headline, version line and heading show their whole text at any width.
  void fitLabels();

  // A check waits for the server inside Init; the window may be closed then.
  bool checking_ = false;
  bool closedWhileChecking_ = false;
};

// The Tools menu's "Check for Updates...": the window, then one check.
void CheckForUpdates(const std::string& product, const std::string& version, const std::string& address);

}  // namespace tevral::gui
