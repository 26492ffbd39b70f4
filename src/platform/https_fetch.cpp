#include "platform/https_fetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace tevral::platform {

bool IsHttpsUrl(const std::string& text) {
  const QUrl u(QString::fromStdString(text), QUrl::StrictMode);
  return u.isValid() && u.scheme() == "https" && !u.host().isEmpty();
}

wndwUpdateMe::FetchResult HttpsGet(const std::string& url, int timeoutSeconds, const HttpsOptions& options,
                                   HttpsAbort* abort) {
  wndwUpdateMe::FetchResult r;
  constexpr const char* kCancelled = "The check was cancelled.";
  if (abort && abort->aborted()) {
    r.error = kCancelled;
    return r;
  }
  if (!IsHttpsUrl(url)) {
    r.error = "The address of the version information is not a secure (https) address.";
    return r;
  }
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(QString::fromStdString(url))};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(timeoutSeconds * 1000);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!options.extraAuthorities.isEmpty()) ssl.addCaCertificates(options.extraAuthorities);
  request.setSslConfiguration(ssl);

  QNetworkReply* reply = manager.get(request);
  QByteArray body;
  bool tooLarge = false;
  bool timedOut = false;
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    body += reply->readAll();
    if (body.size() > options.maxBodyBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  bool cancelled = false;
  struct AbortHook {
    HttpsAbort* abort;
    ~AbortHook() {
      if (abort) abort->onAbort_ = nullptr;
    }
  } hook{abort};
  if (abort)
    abort->onAbort_ = [&] {
      cancelled = true;
      reply->abort();
    };
  deadline.start(timeoutSeconds * 1000);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!tooLarge && reply->isOpen()) body += reply->readAll();

  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  r.status = status.isValid() ? status.toInt() : 0;
  const QNetworkReply::NetworkError err = reply->error();
  if (cancelled) {
    r.error = kCancelled;
  } else if (tooLarge || body.size() > options.maxBodyBytes) {
    r.error = "The version information is larger than expected.";
  } else if (timedOut || err == QNetworkReply::TimeoutError || err == QNetworkReply::OperationCanceledError) {
    r.error = "The server did not answer in time.";
  } else if (err == QNetworkReply::SslHandshakeFailedError) {
    r.error = "The server's certificate could not be verified.";
  } else if (err == QNetworkReply::InsecureRedirectError) {
    r.error = "The server redirected to an address that is not secure.";
  } else if (err == QNetworkReply::HostNotFoundError) {
    r.error = "The server could not be found. Please check the internet connection.";
  } else if (err == QNetworkReply::ConnectionRefusedError || err == QNetworkReply::RemoteHostClosedError ||
             err == QNetworkReply::NetworkSessionFailedError || err == QNetworkReply::UnknownNetworkError) {
    r.error = "The server could not be reached. Please check the internet connection.";
  } else if (err != QNetworkReply::NoError && r.status == 0) {
    r.error = "The version information could not be fetched (" + reply->errorString().toStdString() + ").";
  } else {
    // A response arrived; its status code is judged by the caller.
    r.ok = true;
    r.body = body.toStdString();
  }
  reply->deleteLater();
  return r;
}

}  // namespace tevral::platform
