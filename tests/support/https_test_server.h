/*
 * Answers HTTPS requests for tests through a callback, with keys and certificates generated anew
 * by each start(). start() must succeed before url() or port() means anything, because the port is
 * chosen only when the server begins to listen. A client has to be given authority() as a trusted
 * CA, or its check of the server's certificate fails. Each connection collects its request until
 * the header ends, then passes it to respond and sends back the returned bytes, which ok() can
 * build. A failed step leaves its reason in why_ and makes start() return false.
 */
#pragma once
// A local HTTPS server on 127.0.0.1 with a certificate authority made for the
// test run by openssl and trusted only by the requests that are told about it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace tevral::test {

class HttpsTestServer {
 public:
  // What the server answers; an empty answer keeps the connection silent.
  std::function<QByteArray(const QByteArray& request)> respond;

  // False when openssl or the TLS backend is missing; the reason is in why().
  bool start() {
    if (!QSslSocket::supportsSsl()) return fail("no TLS support");
    if (!makeCertificates()) return false;
    QSslConfiguration cfg = QSslConfiguration::defaultConfiguration();
    cfg.setLocalCertificate(serverCert_);
    cfg.setPrivateKey(serverKey_);
    // Clients are not asked for a certificate of their own.
    cfg.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(cfg);
    QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, [this] {
      while (server_.hasPendingConnections()) {
        auto* s = static_cast<QSslSocket*>(server_.nextPendingConnection());
        if (!s) break;
        auto buffer = std::make_shared<QByteArray>();
        // The lambda shares ownership of the buffer, so a request split over several reads adds up
        // across calls.
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s, buffer] {
          *buffer += s->readAll();
          // A first read ending in the middle of a header line waits here for more. Only the
          // header's end is awaited, so a body sent later may be absent from what respond sees.
          if (!buffer->contains("\r\n\r\n")) return;
          const QByteArray answer = respond ? respond(*buffer) : QByteArray();
          buffer->clear();
          if (answer.isEmpty()) return;  // a stalled server
          s->write(answer);
          s->flush();
          // Closes only after the pending answer has been written out.
          s->disconnectFromHost();
        });
      }
    });
    // Port 0 lets the system pick a free one, so parallel test runs do not collide.
    if (!server_.listen(QHostAddress::LocalHost, 0)) return fail("cannot listen");
    return true;
  }

  QString url(const QString& path = "/resources/downloadversion.txt") const {
    return QString("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  quint16 port() const { return server_.serverPort(); }
  QSslCertificate authority() const { return ca_; }
  QString why() const { return why_; }

  // The length counts bytes, so a body of "1.2" announces 3.
  static QByteArray ok(const QByteArray& body, int status = 200) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  bool fail(const QString& w) {
    why_ = w;
    return false;
  }

  bool run(const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.start("openssl", args);
    if (!p.waitForFinished(30000)) return fail("openssl did not run");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      return fail("openssl failed: " + QString::fromLocal8Bit(p.readAllStandardError()));
    return true;
  }

  bool makeCertificates() {
    if (!dir_.isValid()) return fail("no temporary folder");
    QFile ext(dir_.filePath("san.ext"));
    if (!ext.open(QIODevice::WriteOnly)) return fail("cannot write");
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // With -nodes the key is stored unencrypted, so openssl asks for no passphrase.
    if (!run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
              "-subj", "/CN=Test Authority"}))
      return false;
    if (!run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
              "/CN=127.0.0.1"}))
      return false;
    if (!run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
              "server.pem", "-days", "2", "-extfile", "san.ext"}))
      return false;
    // An unreadable file yields empty bytes, hence a null certificate or key, which the check
    // below reports.
    auto read = [this](const char* name) {
      QFile f(dir_.filePath(name));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ca_ = QSslCertificate(read("ca.pem"));
    serverCert_ = QSslCertificate(read("server.pem"));
    serverKey_ = QSslKey(read("server.key"), QSsl::Rsa);
    if (ca_.isNull() || serverCert_.isNull() || serverKey_.isNull()) return fail("certificates did not load");
    return true;
  }

  QTemporaryDir dir_;
  QSslServer server_;
  QSslCertificate ca_, serverCert_;
  QSslKey serverKey_;
  QString why_;
};

}  // namespace tevral::test
