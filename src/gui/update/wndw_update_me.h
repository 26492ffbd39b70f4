#pragma once
// The "Software Update" window: asked for by the user, it fetches the
// publisher's version file once, tells whether a newer version exists and
// offers its download and website addresses to the browser.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/update/version_file.h"
#include "gui/controls/control_window.h"
#include "platform/https_fetch.h"

namespace tevral::gui {

// The window's connection: one GET at a time, answered from the event loop so
// that the program goes on while the server takes its time; the status code of
// the last answer; and a disconnect that is harmless when nothing is open.
class UpdateConnection {
 public:
  // Starts the request (dropping one under way); done gets its answer.
  void Send(const std::string& url, int timeoutSeconds, std::function<void(::wndwUpdateMe::FetchResult)> done);
  int HTTPStatusCode() const { return status_; }
  void Disconnect() {
    request_.reset();
    open_ = false;
  }
  bool isOpen() const { return open_; }
  // True while a request waits for its answer.
  bool waiting() const { return request_ && !request_->finished(); }
  // Ends the request that waits, at once; its answer never comes.
  void Abort() { request_.reset(); }
  // Requests started since the connection was made.
  int requestsSent() const { return sent_; }
  platform::HttpsOptions options;

 private:
  int status_ = 0;
  bool open_ = false;
  int sent_ = 0;
  std::unique_ptr<platform::HttpsRequest> request_;
};

class wndwUpdateMe : public QWidget, public ControlWindow, public ::wndwUpdateMe::CheckState {
 public:
  using ControlWindow::find;

  // The open window, or a new one built and shown.
  static wndwUpdateMe& Get();
  // The open window, if any.
  static wndwUpdateMe* Open();

  // Starts one check and returns; the answer fills the window when it comes.
  // While a check runs, another only brings the window to the front.
  void Init(const std::string& name, const std::string& version, const std::string& address);
  bool GetVersionInformation(const ::wndwUpdateMe::Fetcher& fetch);
  // True from the start of a check until its outcome shows.
  bool checkRunning() const { return checking_; }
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

  void answerArrived(const ::wndwUpdateMe::FetchResult& answer);
  void showResult(bool newer);

  bool checking_ = false;
  // Closed while the answer was being read (its refusal message waits for
  // the user): the window goes once the reading is over.
  bool closedWhileChecking_ = false;
};

// The Tools menu's "Check for Updates...": the window, then one check.
void CheckForUpdates(const std::string& product, const std::string& version, const std::string& address);

}  // namespace tevral::gui
