#pragma once
// One synchronous HTTPS GET for the update check. Only https addresses with a
// host are fetched; certificates are always validated; a redirect may not
// leave https; the body is capped; the wait has a time-out. Whatever fails
// comes back as a reason in words, never as an exception.

#include <QList>
#include <QSslCertificate>
#include <string>

#include "core/update/version_file.h"

namespace tevral::platform {

struct HttpsOptions {
  qint64 maxBodyBytes = 1 << 20;
  // Certificate authorities trusted in addition to the system's (tests).
  QList<QSslCertificate> extraAuthorities;
};

wndwUpdateMe::FetchResult HttpsGet(const std::string& url, int timeoutSeconds, const HttpsOptions& options = {});

// True when text is an absolute https URL with a host.
bool IsHttpsUrl(const std::string& text);

}  // namespace tevral::platform
