#pragma once
// HTTPS GET for the update check. Only https addresses with a
// host are fetched; certificates are always validated; a redirect may not
// leave https; the body is capped; the wait has a time-out. Whatever fails
// comes back as a reason in words, never as an exception.

#include <QList>
#include <QSslCertificate>
#include <functional>
#include <string>

#include "core/update/version_file.h"

namespace tevral::platform {

struct HttpsOptions {
  qint64 maxBodyBytes = 1 << 20;
  // Certificate authorities trusted in addition to the system's (tests).
  QList<QSslCertificate> extraAuthorities;
};

// One GET under way; its answer reaches `done` from the event loop, never
// from inside the constructor. Destroying the request ends it at once, and
// `done` is not called then.
class HttpsRequest {
 public:
  HttpsRequest(const std::string& url, int timeoutSeconds, const HttpsOptions& options,
               std::function<void(wndwUpdateMe::FetchResult)> done);
  ~HttpsRequest();
  HttpsRequest(const HttpsRequest&) = delete;
  HttpsRequest& operator=(const HttpsRequest&) = delete;
  // True once the answer has been handed to `done`.
  bool finished() const;
  // Ends the request now; `done` gets it back as cancelled.
  void abort();

 private:
  struct Pending;
  Pending* p_;
};

// True when text is an absolute https URL with a host.
bool IsHttpsUrl(const std::string& text);

}  // namespace tevral::platform
