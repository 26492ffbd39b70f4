/*
 * Sends HTTPS requests to a local test server and checks how they end: with body and status, with
 * an error text, or in silence once the request object is destroyed. The fixture's tests set
 * server.respond to choose the next answer, then run the Qt event loop until it arrives. The
 * server's authority must be passed in the options, or the request fails over its certificate. The
 * address test at the end needs no server.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "https_test_server.h"
#include "platform/https_fetch.h"
#include "qt_app.h"

namespace tevral {
namespace {

using platform::HttpsOptions;
using test::HttpsTestServer;

// One request, waited for to its answer.
wndwUpdateMe::FetchResult HttpsGet(const std::string& url, int timeoutSeconds, const HttpsOptions& options = {}) {
  // Stays empty until the callback runs, which tells a missing answer from a default result. The
  // callback writes to this local, so it is declared before the request and outlives it.
  std::optional<wndwUpdateMe::FetchResult> answer;
  platform::HttpsRequest request(url, timeoutSeconds, options,
                                 [&](const wndwUpdateMe::FetchResult& r) { answer = r; });
  // The limit is twice the longest request timeout used here, 30 seconds, so a request's own
  // timeout is reported before this wait gives up.
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000)) << "no answer";
  return answer.value_or(wndwUpdateMe::FetchResult{});
}

class HttpsFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    test::qtApp();
    // A skip in SetUp keeps the test body from running, so the tests can rely on a started server.
    if (!server.start()) GTEST_SKIP() << "no local HTTPS server: " << server.why().toStdString();
    trusted.extraAuthorities = {server.authority()};
  }
  HttpsTestServer server;
  HttpsOptions trusted;
};

TEST_F(HttpsFetch, BodyAndStatusOfATrustedServer) {
  server.respond = [](const QByteArray&) { return HttpsTestServer::ok("hello"); };
  const auto r = HttpsGet(server.url().toStdString(), 30, trusted);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");

  server.respond = [](const QByteArray&) { return HttpsTestServer::ok("gone", 404); };
  const auto missing = HttpsGet(server.url().toStdString(), 30, trusted);
  // ok means that an answer arrived, not that its status was a success, so callers have to look at
  // status as well.
  EXPECT_TRUE(missing.ok);
  EXPECT_EQ(missing.status, 404);
}

TEST_F(HttpsFetch, RefusedAnswers) {
  // A server whose authority is not trusted.
  server.respond = [](const QByteArray&) { return HttpsTestServer::ok("hello"); };
  auto r = HttpsGet(server.url().toStdString(), 30, {});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;

  // A body past the cap.
  server.respond = [](const QByteArray&) { return HttpsTestServer::ok(QByteArray(2 << 20, 'x')); };
  r = HttpsGet(server.url().toStdString(), 30, trusted);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;

  // A redirect from https to plain http.
  const quint16 port = server.port();
  // The target is the same host and port with only the scheme changed, which leaves the scheme as
  // the reason for refusal.
  server.respond = [port](const QByteArray&) {
    return QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:") + QByteArray::number(port) +
           "/x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  };
  r = HttpsGet(server.url().toStdString(), 30, trusted);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("not secure"), std::string::npos) << r.error;

  // A server that accepts and never answers.
  server.respond = [](const QByteArray&) { return QByteArray(); };
  r = HttpsGet(server.url().toStdString(), 1, trusted);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("in time"), std::string::npos) << r.error;
}

// A request answers from the event loop; one let go while it waits ends at
// once and never answers, one aborted answers at once, as cancelled.
TEST_F(HttpsFetch, ARequestAnswersLaterAndEndsWhenLetGo) {
  int requests = 0;
  server.respond = [&](const QByteArray&) {
    ++requests;
    return QByteArray();
  };
  int answers = 0;
  auto request = std::make_unique<platform::HttpsRequest>(server.url().toStdString(), 30, trusted,
                                                          [&](const wndwUpdateMe::FetchResult&) { ++answers; });
  // Waiting until the server has seen the request makes the reset below hit one that is really in
  // flight.
  ASSERT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 20000));
  EXPECT_FALSE(request->finished());
  request.reset();
  // A second request that does answer: by the time it has, the first one's
  // answer would have come too.
  server.respond = [](const QByteArray&) { return HttpsTestServer::ok("hello"); };
  wndwUpdateMe::FetchResult second;
  platform::HttpsRequest another(server.url().toStdString(), 30, trusted,
                                 [&](const wndwUpdateMe::FetchResult& r) { second = r; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return another.finished(); }, 20000));
  EXPECT_EQ(second.body, "hello");
  EXPECT_EQ(answers, 0);

  server.respond = [](const QByteArray&) { return QByteArray(); };
  wndwUpdateMe::FetchResult third;
  platform::HttpsRequest aborted(server.url().toStdString(), 30, trusted,
                                 [&](const wndwUpdateMe::FetchResult& r) { third = r; });
  // No events are processed between this call and the checks, so abort() itself must run the
  // callback and mark the request finished before it returns.
  aborted.abort();
  EXPECT_TRUE(aborted.finished());
  EXPECT_NE(third.error.find("cancelled"), std::string::npos) << third.error;
}

TEST(HttpsAddress, OnlyHttpsWithAHost) {
  EXPECT_TRUE(platform::IsHttpsUrl("https://www.example.org/a.txt"));
  for (const char* bad : {"http://www.example.org/a.txt", "https:///nohost", "file:///etc/passwd", "javascript:alert(1)",
                          "ftp://x/y", "", "www.example.org"})
    EXPECT_FALSE(platform::IsHttpsUrl(bad)) << bad;
  // Even an address refused for its scheme must reach the callback; otherwise HttpsGet would wait
  // its full minute and record "no answer".
  const auto r = HttpsGet("http://127.0.0.1:1/x", 1);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("https"), std::string::npos);
}

}  // namespace
}  // namespace tevral
