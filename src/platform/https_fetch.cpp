/*
 * Runs one GET and turns its outcome into a single FetchResult. HttpsRequest is a thin handle; the
 * Pending behind it holds the manager, the reply, the deadline and the collected body. Data,
 * time-out and cancelling each set a flag and abort the reply, whose finished signal then leads
 * through result() to deliver(), the one place that calls the callback. An address that is refused
 * has no reply and goes to deliver() directly.
 */
#include "platform/https_fetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace tevral::platform {

namespace {
constexpr const char* kCancelled = "The check was cancelled.";
}

bool IsHttpsUrl(const std::string& text) {
  const QUrl u(QString::fromStdString(text), QUrl::StrictMode);
  return u.isValid() && u.scheme() == "https" && !u.host().isEmpty();
}

// The state of one request. It lives on while its reply may still signal,
// and deletes itself (with the manager and the reply) once let go.
struct HttpsRequest::Pending : QObject {
  QNetworkAccessManager manager;
  QNetworkReply* reply = nullptr;
  QTimer deadline;
  QByteArray body;
  qint64 maxBody = 0;
  bool tooLarge = false;
  bool timedOut = false;
  bool cancelled = false;
  bool finished = false;
  bool delivering = false;
  bool orphaned = false;
  std::function<void(wndwUpdateMe::FetchResult)> done;

  void deliver(wndwUpdateMe::FetchResult r) {
    // Set before the callback runs, so that an abort() made from inside it returns at once.
    finished = true;
    deadline.stop();
    delivering = true;
    // The callback is moved out first: it can run only once, and a destructor called from inside
    // it clears an empty member, not the function being executed.
    if (auto d = std::exchange(done, nullptr)) d(std::move(r));
    delivering = false;
    if (orphaned) deleteLater();
  }

  wndwUpdateMe::FetchResult result() {
    wndwUpdateMe::FetchResult r;
    // Bytes drained here have not passed the readyRead check, so the size is compared with the
    // limit again below.
    if (!tooLarge && reply->isOpen()) body += reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Stays 0 when no HTTP response came. A 404 also sets a Qt error, but its non-zero status
    // takes it past the last error test to the ok branch.
    r.status = status.isValid() ? status.toInt() : 0;
    const QNetworkReply::NetworkError err = reply->error();
    // The flags are tested before the error codes, since every abort() ends in
    // OperationCanceledError and would otherwise read as a time-out.
    if (cancelled) {
      r.error = kCancelled;
    } else if (tooLarge || body.size() > maxBody) {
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
    return r;
  }
};

HttpsRequest::HttpsRequest(const std::string& url, int timeoutSeconds, const HttpsOptions& options,
                           std::function<void(wndwUpdateMe::FetchResult)> done)
    : p_(new Pending) {
  Pending* p = p_;
  p->done = std::move(done);
  p->maxBody = options.maxBodyBytes;
  // The timer has p as its context, so a request destroyed before the event loop runs is never
  // answered.
  if (!IsHttpsUrl(url)) {
    // Answered from the event loop like every other request.
    QTimer::singleShot(0, p, [p] {
      wndwUpdateMe::FetchResult r;
      r.error = "The address of the version information is not a secure (https) address.";
      p->deliver(std::move(r));
    });
    return;
  }
  QNetworkRequest request{QUrl(QString::fromStdString(url))};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  // This time-out starts afresh whenever data moves; the deadline timer limits the whole request,
  // so a slow trickle ends too.
  request.setTransferTimeout(timeoutSeconds * 1000);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!options.extraAuthorities.isEmpty()) ssl.addCaCertificates(options.extraAuthorities);
  request.setSslConfiguration(ssl);

  p->reply = p->manager.get(request);
  p->deadline.setSingleShot(true);
  QObject::connect(&p->deadline, &QTimer::timeout, p, [p] {
    p->timedOut = true;
    p->reply->abort();
  });
  QObject::connect(p->reply, &QNetworkReply::readyRead, p, [p] {
    p->body += p->reply->readAll();
    // With the default limit a body of 1048576 bytes passes and one byte more ends the request.
    if (p->body.size() > p->maxBody) {
      p->tooLarge = true;
      p->reply->abort();
    }
  });
  QObject::connect(p->reply, &QNetworkReply::finished, p, [p] { p->deliver(p->result()); });
  p->deadline.start(timeoutSeconds * 1000);
}

HttpsRequest::~HttpsRequest() {
  Pending* p = p_;
  p->done = nullptr;
  if (p->reply) {
    // Disconnected before the abort, whose finished signal would otherwise call deliver() during
    // destruction.
    QObject::disconnect(p->reply, nullptr, p, nullptr);
    p->reply->abort();
  }
  // Inside its own answer the reply is still signalling: it goes afterwards.
  if (p->delivering) p->orphaned = true;
  else delete p;
}

bool HttpsRequest::finished() const { return p_->finished; }

void HttpsRequest::abort() {
  if (p_->finished) return;
  // Must precede the reply's abort, because result() reads it when finished arrives.
  p_->cancelled = true;
  if (p_->reply) {
    p_->reply->abort();
  } else {
    // Only a refused address gets here, its answer still waiting on the zero timer. When that
    // fires later, deliver() finds no callback left to call.
    wndwUpdateMe::FetchResult r;
    r.error = kCancelled;
    p_->deliver(std::move(r));
  }
}

}  // namespace tevral::platform
