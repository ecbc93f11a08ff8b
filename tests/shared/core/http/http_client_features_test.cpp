// Redirects, cancellation, multipart bodies, cookies and TLS decisions of the
// HTTP client, end to end against the loopback fake.

#include "shared/core/http/http_client.h"

#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/http_test_support.h"

#include <QNetworkReply>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::http {
namespace {

using namespace std::chrono_literals;
using test::FakeHttpServer;
using test::FakeReply;
using test::Outcome;
using test::runFetch;
using testing::HasSubstr;

ClientOptions optionsFor(const FakeHttpServer& server) {
    ClientOptions options;
    options.baseUrl = server.baseUrl();
    return options;
}

FakeReply redirectTo(const std::string& location, int status = 302) {
    FakeReply reply = FakeReply::text("", status);
    reply.headers.emplace_back("Location", location);
    return reply;
}

FakeReply slowReply() {
    FakeReply reply = FakeReply::text("late");
    reply.delay = FakeHttpServer::maxDelay;
    return reply;
}

// --- redirects -------------------------------------------------------------------

TEST(HttpClientRedirects, FollowedByDefault) {
    FakeHttpServer server;
    server.on("GET", "/old", redirectTo("/new"));
    server.on("GET", "/new", FakeReply::text("moved here"));
    HttpClient client(optionsFor(server));

    const HttpResponse response = test::waitForResult(client.get("/old"));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "moved here");
    EXPECT_EQ(response.url, server.url("/new"));
}

TEST(HttpClientRedirects, NotFollowedTheRedirectIsTheAnswer) {
    FakeHttpServer server;
    server.on("GET", "/old", redirectTo("https://login.example/authorize?x=1"));
    ClientOptions options = optionsFor(server);
    options.followRedirects = false;
    options.validateStatus = [](int) { return true; };
    HttpClient client(options);

    const HttpResponse response = test::waitForResult(client.get("/old"));

    EXPECT_EQ(response.statusCode, 302);
    EXPECT_EQ(response.header("location"), "https://login.example/authorize?x=1");
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST(HttpClientRedirects, RequestOverridesTheClientsRule) {
    FakeHttpServer server;
    server.on("GET", "/old", redirectTo("/new", 307));
    server.on("GET", "/new", FakeReply::text("moved here"));
    HttpClient client(optionsFor(server));
    HttpRequest request;
    request.path = "/old";
    request.followRedirects = false;

    const Outcome outcome = runFetch(client.fetch(request));

    // Not followed, and 307 is outside the default status rule.
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::BadResponse);
    ASSERT_TRUE(outcome.error->response);
    EXPECT_EQ(outcome.error->response->statusCode, 307);
}

TEST(HttpClientRedirects, CredentialsDoNotFollowToAnotherOrigin) {
    FakeHttpServer elsewhere;
    elsewhere.on("GET", "/landing", FakeReply::text("other origin"));
    FakeHttpServer server;
    server.on("GET", "/old", redirectTo(elsewhere.url("/landing").toString().toStdString()));
    server.on("GET", "/same", redirectTo("/landing"));
    server.on("GET", "/landing", FakeReply::text("same origin"));
    HttpClient client(optionsFor(server));
    const HttpHeaders secrets{{"Authorization", "Bearer secret-token"}, {"Cookie", "session=secret"}};

    const HttpResponse away = test::waitForResult(client.get("/old", secrets));
    const HttpResponse same = test::waitForResult(client.get("/same", secrets));

    EXPECT_EQ(away.body, "other origin");
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests()[0].header("Authorization"), "");
    EXPECT_EQ(elsewhere.requests()[0].header("Cookie"), "");
    EXPECT_EQ(same.body, "same origin");
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.requests()[2].header("Authorization"), "Bearer secret-token");
}

TEST(HttpClientRedirects, SeeOtherContinuesAsGetWithoutTheBody) {
    FakeHttpServer server;
    server.on("POST", "/form", redirectTo("/result", 303));
    server.on("GET", "/result", FakeReply::text("done"));
    HttpClient client(optionsFor(server));

    const HttpResponse response =
        test::waitForResult(client.post("/form", "secret=1", {{"Content-Type", "text/plain"}}));

    EXPECT_EQ(response.body, "done");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].method, "GET");
    EXPECT_EQ(server.requests()[1].body, "");
    EXPECT_EQ(server.requests()[1].header("Content-Type"), "");
}

TEST(HttpClientRedirects, EndlessRedirectsFailUnknown) {
    FakeHttpServer server;
    server.on("GET", "/loop", redirectTo("/loop"));
    HttpClient client(optionsFor(server));

    const Outcome outcome = runFetch(client.get("/loop"));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
    EXPECT_LE(server.requestCount(), 11u);
}

// --- cancellation ------------------------------------------------------------------

// Remembers the errors its error stage saw.
class ErrorRecorder : public Interceptor {
public:
    QCoro::Task<ErrorDecision> onError(TransportError error, HttpClient&) override {
        kinds.push_back(error.kind);
        co_return ErrorDecision::next(std::move(error));
    }
    std::vector<TransportErrorKind> kinds;
};

TEST(HttpClientCancel, TokenCancelsARunningRequest) {
    FakeHttpServer server;
    server.on("GET", "/slow", slowReply());
    HttpClient client(optionsFor(server));
    auto recorder = std::make_shared<ErrorRecorder>();
    client.addInterceptor(recorder);
    HttpRequest request;
    request.path = "/slow";
    request.cancelToken = std::make_shared<CancelToken>();

    auto call = test::watch(client.fetch(request), client.clock());
    ASSERT_TRUE(server.waitForRequests(1));
    request.cancelToken->cancel();
    test::spinUntilDone(call, 5s);

    ASSERT_TRUE(call->done);
    ASSERT_TRUE(call->outcome.error);
    EXPECT_EQ(call->outcome.error->kind, TransportErrorKind::Cancelled);
    // A cancellation is an error like the others: the error stage sees it.
    EXPECT_EQ(recorder->kinds, std::vector{TransportErrorKind::Cancelled});
}

TEST(HttpClientCancel, CancelledTokenSendsNothing) {
    FakeHttpServer server;
    server.on("GET", "/x", FakeReply::text("x"));
    HttpClient client(optionsFor(server));
    HttpRequest request;
    request.path = "/x";
    request.cancelToken = std::make_shared<CancelToken>();
    request.cancelToken->cancel();

    const Outcome outcome = runFetch(client.fetch(request));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Cancelled);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpClientCancel, CancelAllFailsEveryRunningRequestAndTheClientStaysUsable) {
    FakeHttpServer server;
    server.on("GET", "/slow", slowReply());
    server.on("GET", "/fast", FakeReply::text("fast"));
    HttpClient client(optionsFor(server));

    auto first = test::watch(client.get("/slow"), client.clock());
    auto second = test::watch(client.get("/slow"), client.clock());
    ASSERT_TRUE(server.waitForRequests(2));
    client.cancelAll();
    test::spinUntilDone(first, 5s);
    test::spinUntilDone(second, 5s);
    const HttpResponse after = test::waitForResult(client.get("/fast"));

    for (const auto& call : {first, second}) {
        ASSERT_TRUE(call->done);
        ASSERT_TRUE(call->outcome.error);
        EXPECT_EQ(call->outcome.error->kind, TransportErrorKind::Cancelled);
    }
    EXPECT_EQ(after.body, "fast");
}

TEST(HttpClientCancel, DroppingTheClientFailsItsRequestsCancelled) {
    FakeHttpServer server;
    server.on("GET", "/slow", slowReply());
    auto client = std::make_unique<HttpClient>(optionsFor(server));

    auto call = test::watch(client->get("/slow"), Clock::system());
    ASSERT_TRUE(server.waitForRequests(1));
    client.reset();
    test::spinUntilDone(call, 5s);

    ASSERT_TRUE(call->done);
    ASSERT_TRUE(call->outcome.error);
    EXPECT_EQ(call->outcome.error->kind, TransportErrorKind::Cancelled);
}

// --- bodies, headers, cookies -----------------------------------------------------------

TEST(HttpClientBodies, MultipartIsBuiltAgainForEverySend) {
    FakeHttpServer server;
    server.on("POST", "/upload", FakeReply::json("{}"));
    HttpClient client(optionsFor(server));
    HttpRequest request;
    request.method = "POST";
    request.path = "/upload";
    request.multipart = {
        {"meta", "", "application/json", R"({"name":"a"})"},
        {"file", "report \"q1\".pdf", "application/pdf", QByteArray("%PDF\r\n\0bin", 10)},
    };

    test::waitForResult(client.fetch(request));
    test::waitForResult(client.refetch(request));

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& sent : received) {
        EXPECT_THAT(sent.header("Content-Type"), testing::StartsWith("multipart/form-data; boundary="));
        ASSERT_EQ(sent.parts.size(), 2u);
        const auto& file = sent.parts[0];
        EXPECT_EQ(file.name, "file");
        // A quote in a file name cannot end the quoted value early.
        EXPECT_EQ(file.fileName, "report %22q1%22.pdf");
        EXPECT_EQ(file.contentType, "application/pdf");
        EXPECT_EQ(file.content, std::string("%PDF\r\n\0bin", 10));
        const auto& meta = sent.parts[1];
        EXPECT_EQ(meta.name, "meta");
        EXPECT_EQ(meta.fileName, "");
        EXPECT_EQ(meta.contentType, "application/json");
        EXPECT_EQ(meta.content, R"({"name":"a"})");
    }
}

TEST(HttpClientBodies, MethodsBodiesAndHeadersReachTheServer) {
    FakeHttpServer server;
    for (const char* method : {"POST", "PUT", "PATCH", "DELETE"}) {
        server.on(method, "/item", FakeReply::json("{}"));
    }
    HttpClient client(optionsFor(server));
    const HttpHeaders headers{{"Content-Type", "application/json"}, {"X-Custom", "1"}};

    test::waitForResult(client.post("/item", R"({"a":1})", headers));
    test::waitForResult(client.put("/item", R"({"a":2})", headers));
    test::waitForResult(client.patch("/item", R"({"a":3})", headers));
    test::waitForResult(client.deleteRequest("/item", R"({"a":4})", headers));

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 4u);
    const char* methods[] = {"POST", "PUT", "PATCH", "DELETE"};
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i].method, methods[i]);
        EXPECT_EQ(received[i].body, R"({"a":)" + std::to_string(i + 1) + "}");
        EXPECT_EQ(received[i].header("content-type"), "application/json");
        EXPECT_EQ(received[i].header("X-Custom"), "1");
    }
}

TEST(HttpClientBodies, RepeatedResponseHeadersAreJoined) {
    FakeHttpServer server;
    FakeReply reply = FakeReply::json("{}");
    reply.headers = {{"X-Many", "one"}, {"X-Many", "two"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}};
    server.on("GET", "/h", reply);
    HttpClient client(optionsFor(server));

    const HttpResponse response = test::waitForResult(client.get("/h"));

    EXPECT_EQ(response.header("x-many"), "one, two");
    EXPECT_EQ(response.header("set-cookie"), "a=1, b=2");
}

TEST(HttpClientBodies, ServerCookiesAreNeverSentBack) {
    FakeHttpServer server;
    FakeReply reply = FakeReply::json("{}");
    reply.headers = {{"Set-Cookie", "session=abc; Path=/"}};
    server.on("GET", "/login", reply);
    server.on("GET", "/next", FakeReply::json("{}"));
    HttpClient client(optionsFor(server));

    test::waitForResult(client.get("/login"));
    test::waitForResult(client.get("/next"));
    test::waitForResult(client.get("/next", {{"Cookie", "chosen=1"}}));

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].header("Cookie"), "");
    EXPECT_EQ(received[2].header("Cookie"), "chosen=1");
}

// --- TLS -----------------------------------------------------------------------------------

class HttpClientTls : public testing::Test {
protected:
    HttpClientTls() { server.on("GET", "/info", FakeReply::json(R"({"ok":true})")); }

    test::TlsIdentity identity = test::TlsIdentity::selfSigned();
    FakeHttpServer server{identity};
};

TEST_F(HttpClientTls, UntrustedCertificateFailsUnknownWithHostAndCertificate) {
    HttpClient client(optionsFor(server));

    const Outcome outcome = runFetch(client.get("/info"));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
    EXPECT_EQ(outcome.error->host, "127.0.0.1");
    ASSERT_TRUE(outcome.error->certificate);
    EXPECT_EQ(*outcome.error->certificate, identity.certificate());
    ASSERT_TRUE(outcome.error->inner);
    try {
        std::rethrow_exception(outcome.error->inner);
    } catch (const ConnectionFailure& failure) {
        EXPECT_TRUE(failure.tlsHandshake);
        EXPECT_THAT(QString::fromStdString(failure.what()).toUpper().toStdString(), HasSubstr("HANDSHAKE"));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HttpClientTls, CallbackAcceptsExactlyTheCertificateItWasShown) {
    HttpClient client(optionsFor(server));
    std::vector<std::pair<QSslCertificate, std::string>> asked;
    const QSslCertificate trusted = identity.certificate();
    client.setBadCertificateCallback([&](const QSslCertificate& certificate, const std::string& host) {
        asked.emplace_back(certificate, host);
        return certificate == trusted;
    });

    const HttpResponse response = test::waitForResult(client.get("/info"));

    EXPECT_EQ(response.statusCode, 200);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().first, trusted);
    EXPECT_EQ(asked.front().second, "127.0.0.1");

    // Another server with another self-signed certificate is refused again.
    FakeHttpServer other{test::TlsIdentity::selfSigned()};
    other.on("GET", "/info", FakeReply::json("{}"));
    const Outcome outcome = runFetch(client.get(other.url("/info").toString().toStdString()));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
    ASSERT_TRUE(outcome.error->certificate);
    EXPECT_NE(*outcome.error->certificate, trusted);
    EXPECT_EQ(other.requestCount(), 0u);
}

TEST_F(HttpClientTls, CallbackRefusingLeavesTheRequestFailed) {
    HttpClient client(optionsFor(server));
    int asked = 0;
    client.setBadCertificateCallback([&](const QSslCertificate&, const std::string&) {
        ++asked;
        return false;
    });

    const Outcome outcome = runFetch(client.get("/info"));

    EXPECT_GE(asked, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, TransportErrorKind::Unknown);
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace korvane::http
