#include "shared/core/http/zarvix_http_requests.h"

#include "request_fakes.h"

#include "runtime/clock.h"
#include "shared/core/http/http_exceptions.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/secret_canary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace korvane::http {
namespace {

using namespace std::chrono_literals;
using korvane::test::FakeHttpServer;
using korvane::test::FakeReply;
using korvane::test::waitForResult;
using test::FakeRegistry;
using test::logCount;
using test::RejectingInterceptor;
using test::TestClientMaker;

class ZarvixRequestsTest : public testing::Test {
protected:
    ZarvixRequestsTest() {
        LogHelper::dispose();
        registry->zarvixSpaces = {space};
        registry->selectedZarvixId = space.id;
    }
    ~ZarvixRequestsTest() override { LogHelper::dispose(); }

    QUrl url(std::string_view path) const { return server.url(path); }

    FakeHttpServer server;
    FakeClock clock;
    ZarvixApplication space{"zx-1", std::nullopt};
    std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
    std::shared_ptr<TestClientMaker> maker = std::make_shared<TestClientMaker>();
    ZARVIXHttpRequests requests{maker, registry, clock};
};

TEST_F(ZarvixRequestsTest, IdenticalGetsInFlightShareOneRequestWhateverTheHeaderCase) {
    FakeReply reply = FakeReply::json(R"({"data":1})");
    reply.delay = 200ms;
    server.on("GET", "/api/entries", reply);

    auto first = requests.get(url("/api/entries"), {{"Accept", "application/json"}, {"X-Zone", "a"}});
    auto second = requests.get(url("/api/entries"), {{"x-zone", "a"}, {"accept", "application/json"}});
    EXPECT_EQ(requests.pendingGetCount(), 1u);

    const auto firstResult = waitForResult(first);
    const auto secondResult = waitForResult(second);

    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_TRUE(firstResult && secondResult);
    EXPECT_EQ(firstResult->body, QByteArray(R"({"data":1})"));
    EXPECT_EQ(secondResult->body, firstResult->body);
    EXPECT_EQ(requests.pendingGetCount(), 0u);

    // Once done, the same GET goes out again.
    EXPECT_TRUE(waitForResult(requests.get(url("/api/entries"), {{"Accept", "application/json"}})));
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ZarvixRequestsTest, GetsWithDifferentHeaderValuesOrATokenAreNotShared) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 100ms;
    server.on("GET", "/api/entries", reply);

    auto json = requests.get(url("/api/entries"), {{"Accept", "application/json"}});
    auto text = requests.get(url("/api/entries"), {{"accept", "text/plain"}});
    ZarvixGetOptions withToken;
    withToken.cancelToken = std::make_shared<CancelToken>();
    auto tokened = requests.get(url("/api/entries"), {{"Accept", "application/json"}}, withToken);
    waitForResult(json);
    waitForResult(text);
    waitForResult(tokened);

    EXPECT_EQ(server.requestCount(), 3u);
}

TEST(ZarvixRequestKeyTest, KeyListsSpaceModeAddressAndSortedLowerCaseHeaders) {
    const QUrl address(QStringLiteral("https://zarvix.example/api/x?a=1"));
    EXPECT_EQ(
        ZARVIXHttpRequests::requestKey(ZarvixApplication{"7", {}}, true, address, {{"X-B", "2"}, {"Accept", "json"}}),
        "7|true|https://zarvix.example/api/x?a=1|accept=json,x-b=2");
    EXPECT_EQ(ZARVIXHttpRequests::requestKey(std::nullopt, false, address, {}),
              "|false|https://zarvix.example/api/x?a=1|");
}

TEST_F(ZarvixRequestsTest, CancelledGetGivesNoneWithoutALogLine) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 5s;
    server.on("GET", "/api/slow", reply);
    ZarvixGetOptions options;
    options.cancelToken = std::make_shared<CancelToken>();

    auto pending = requests.get(url("/api/slow"), {}, options);
    ASSERT_TRUE(server.waitForRequests(1));
    options.cancelToken->cancel();

    EXPECT_EQ(waitForResult(pending), std::nullopt);
    EXPECT_EQ(logCount(QStringLiteral("ZARVIXHttpRequests")), 0);
}

TEST_F(ZarvixRequestsTest, PostHeldPastItsLimitIsAnswered504AtSixtySeconds) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 5s;  // cut short when the server stops at the end of the test
    server.on("POST", "/api/messages", reply);

    auto pending = requests.post(url("/api/messages"), R"({"m":1})", {{"Content-Type", "application/json"}});
    ASSERT_TRUE(server.waitForRequests(1));

    clock.advance(59s);
    EXPECT_FALSE(pending.isReady());
    clock.advance(1s);

    const auto response = waitForResult(pending);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 504);
    EXPECT_TRUE(response->body.isEmpty());
    EXPECT_TRUE(response->headers.empty());
}

TEST_F(ZarvixRequestsTest, AutofillPostMayTakeLongerThanSixtySeconds) {
    FakeReply reply = FakeReply::json(R"({"ok":true})");
    reply.delay = 300ms;
    server.on("POST", "/api/autofill", reply);
    ZarvixPostOptions options;
    options.fromAutofill = true;

    auto pending = requests.post(url("/api/autofill"), "{}", {}, options);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(100s);
    EXPECT_FALSE(pending.isReady());

    const auto response = waitForResult(pending);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->body, QByteArray(R"({"ok":true})"));
}

TEST_F(ZarvixRequestsTest, GivenTimeoutWinsOverTheDefaults) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 5s;
    server.on("POST", "/api/quick", reply);
    ZarvixPostOptions options;
    options.fromAutofill = true;
    options.timeoutSeconds = 10s;

    auto pending = requests.post(url("/api/quick"), "{}", {}, options);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(10s);

    const auto response = waitForResult(pending);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 504);
}

TEST_F(ZarvixRequestsTest, GetIsAnswered504AfterSeventyFiveSeconds) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 5s;
    server.on("GET", "/api/slow", reply);

    auto pending = requests.get(url("/api/slow"));
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(74s);
    EXPECT_FALSE(pending.isReady());
    clock.advance(1s);

    const auto response = waitForResult(pending);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 504);
}

TEST_F(ZarvixRequestsTest, RefusedPutGivesNoneAndOneLogLineWhileRefusedPostGivesTheResponse) {
    server.on("PUT", "/api/entries/1", FakeReply::json(R"({"error":"forbidden"})", 403));
    server.on("POST", "/api/entries", FakeReply::json(R"({"error":"forbidden"})", 403));

    EXPECT_EQ(waitForResult(requests.put(url("/api/entries/1"), "{}")), std::nullopt);
    EXPECT_EQ(logCount(QStringLiteral("ZARVIXHttpRequests.put error: ")), 1);

    const auto posted = waitForResult(requests.post(url("/api/entries"), "{}"));
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->statusCode, 403);
    EXPECT_EQ(posted->body, QByteArray(R"({"error":"forbidden"})"));
    EXPECT_EQ(logCount(QStringLiteral(R"(ZARVIXHttpRequests.post non-2xx: status=403, body={"error":"forbidden"})")),
              1);
}

TEST_F(ZarvixRequestsTest, SecretsOfFailedRequestsStayOutOfTheLog) {
    const korvane::test::SecretCanary token;
    const korvane::test::SecretCanary password;
    korvane::test::CapturedLog qtLog;
    server.on("POST", "/api/login", FakeReply::json(R"({"error":"boom"})", 500));
    server.on("PUT", "/api/login", FakeReply::json(R"({"error":"boom"})", 500));
    const HttpHeaders headers{{"Authorization", "Bearer " + token.utf8()}};
    const std::string body = R"({"password":")" + password.utf8() + R"("})";

    EXPECT_TRUE(waitForResult(requests.post(url("/api/login"), body, headers)));
    EXPECT_FALSE(waitForResult(requests.put(url("/api/login"), body, headers)));

    EXPECT_EQ(logCount(QStringLiteral("ZARVIXHttpRequests.")), 2);
    for (const auto* canary : {&token, &password}) {
        canary->expectAbsentFrom(test::logText(), "log file");
        canary->expectAbsentFromLog(qtLog);
    }
}

TEST_F(ZarvixRequestsTest, BodyOperationsSendTheirBodiesAndContentTypes) {
    server.on("PUT", "/api/a", FakeReply::json("{}"));
    server.on("PATCH", "/api/b", FakeReply::json("{}"));
    server.on("DELETE", "/api/c", FakeReply::json("{}"));
    server.on("POST", "/api/d", FakeReply::json("{}"));
    server.on("PUT", "/api/e", FakeReply::json("{}"));

    EXPECT_TRUE(waitForResult(requests.put(url("/api/a"), "one")));
    EXPECT_TRUE(waitForResult(requests.patch(url("/api/b"), "two", {{"content-type", "text/plain"}})));
    EXPECT_TRUE(waitForResult(requests.deleteRequest(url("/api/c"), "three")));
    EXPECT_TRUE(waitForResult(requests.postWithObjectBody(url("/api/d"), nlohmann::json{{"k", "v"}}, {})));
    EXPECT_TRUE(waitForResult(requests.putWithMapBody(url("/api/e"), nlohmann::json{{"n", 1}}, {})));

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].body, "one");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[1].body, "two");
    EXPECT_EQ(seen[1].header("Content-Type"), "text/plain");
    EXPECT_EQ(seen[2].method, "DELETE");
    EXPECT_EQ(seen[2].body, "three");
    EXPECT_EQ(nlohmann::json::parse(seen[3].body), (nlohmann::json{{"k", "v"}}));
    EXPECT_EQ(nlohmann::json::parse(seen[4].body), (nlohmann::json{{"n", 1}}));
}

TEST_F(ZarvixRequestsTest, EveryVerbSendsItsMethodAndNamesItselfWhenNoClientCanBeMade) {
    using Call = std::function<QCoro::Task<std::optional<PlainResponse>>(ZARVIXHttpRequests&, const QUrl&)>;
    struct Case {
        std::string op;
        std::string method;
        Call call;
        std::string contentType;  // empty: none sent
    };
    const Case cases[] = {
        {"get", "GET", [](ZARVIXHttpRequests& r, const QUrl& u) { return r.get(u); }, ""},
        {"post", "POST", [](ZARVIXHttpRequests& r, const QUrl& u) { return r.post(u, "{}"); }, "application/json"},
        {"postWithObjectBody", "POST",
         [](ZARVIXHttpRequests& r, const QUrl& u) { return r.postWithObjectBody(u, nlohmann::json::object(), {}); },
         "application/json"},
        {"put", "PUT", [](ZARVIXHttpRequests& r, const QUrl& u) { return r.put(u, "{}"); }, "application/json"},
        {"putWithMapBody", "PUT",
         [](ZARVIXHttpRequests& r, const QUrl& u) { return r.putWithMapBody(u, nlohmann::json::object(), {}); },
         "application/json"},
        {"patch", "PATCH",
         [](ZARVIXHttpRequests& r, const QUrl& u) {
             return r.patch(u, "{}", {{"Content-Type", "text/plain"}});
         },
         "text/plain"},
        {"delete", "DELETE", [](ZARVIXHttpRequests& r, const QUrl& u) { return r.deleteRequest(u, "{}"); },
         "application/json"},
        {"head", "HEAD", [](ZARVIXHttpRequests& r, const QUrl& u) { return r.head(u); }, ""},
    };
    for (const auto& c : cases) {
        server.on(c.method, "/api/verb", FakeReply::json("{}"));
        maker->failZarvixClients = false;
        const auto answered = waitForResult(c.call(requests, url("/api/verb")));
        EXPECT_TRUE(answered) << c.op;
        ASSERT_FALSE(server.requests().empty()) << c.op;
        EXPECT_EQ(server.requests().back().method, c.method) << c.op;
        EXPECT_EQ(server.requests().back().header("Content-Type"), c.contentType) << c.op;

        requests.invalidateHttpClient(space.id);
        maker->failZarvixClients = true;
        const std::size_t sent = server.requestCount();
        EXPECT_EQ(waitForResult(c.call(requests, url("/api/verb"))), std::nullopt) << c.op;
        EXPECT_EQ(server.requestCount(), sent) << c.op;
        EXPECT_EQ(logCount(QString::fromStdString("ZARVIXHttpRequests." + c.op + " error: no client")), 1) << c.op;
    }
}

TEST_F(ZarvixRequestsTest, ReauthenticationErrorIsRaisedToEveryWaiter) {
    maker->interceptor =
        std::make_shared<RejectingInterceptor>(std::make_exception_ptr(ZarvixReauthRequiredException(space.id)));

    auto first = requests.get(url("/api/entries"));
    auto second = requests.get(url("/api/entries"));

    for (auto* task : {&first, &second}) {
        try {
            waitForResult(*task);
            ADD_FAILURE() << "no error raised";
        } catch (const TransportError& error) {
            ASSERT_TRUE(error.inner);
            EXPECT_THROW(std::rethrow_exception(error.inner), ZarvixReauthRequiredException);
        }
    }
    EXPECT_THROW(waitForResult(requests.put(url("/api/entries/1"), "{}")), TransportError);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ZarvixRequestsTest, OtherInterceptorFailuresGiveNone) {
    maker->interceptor = std::make_shared<RejectingInterceptor>(std::make_exception_ptr(std::runtime_error("x")));

    EXPECT_EQ(waitForResult(requests.get(url("/api/entries"))), std::nullopt);
    EXPECT_EQ(logCount(QStringLiteral("ZARVIXHttpRequests.get error: ")), 1);
}

TEST_F(ZarvixRequestsTest, OneAuthenticatedClientPerSpaceAndNewUnauthenticatedOnes) {
    server.on("GET", "/api/x", FakeReply::json("{}"));
    server.on("HEAD", "/api/x", FakeReply::json(""));

    waitForResult(requests.get(url("/api/x")));
    waitForResult(requests.put(url("/api/x"), "{}"));
    EXPECT_EQ(maker->zarvixClients, 1);
    EXPECT_TRUE(requests.hasCachedClient(space.id));

    ZarvixGetOptions anonymous;
    anonymous.authenticated = false;
    waitForResult(requests.get(url("/api/x"), {}, anonymous));
    waitForResult(requests.head(url("/api/x")));
    EXPECT_EQ(maker->unauthenticatedClients, 2);

    requests.invalidateHttpClient(space.id);
    EXPECT_FALSE(requests.hasCachedClient(space.id));
    waitForResult(requests.get(url("/api/x")));
    EXPECT_EQ(maker->zarvixClients, 2);
}

TEST_F(ZarvixRequestsTest, WithoutAZarvixSpaceAuthenticatedRequestsGoUnauthenticated) {
    registry->zarvixSpaces.clear();
    server.on("GET", "/api/public", FakeReply::json("{}", 404));

    const auto response = waitForResult(requests.get(url("/api/public")));

    EXPECT_EQ(maker->zarvixClients, 0);
    EXPECT_EQ(maker->unauthenticatedClients, 1);
    ASSERT_TRUE(response);  // the unauthenticated client accepts every status
    EXPECT_EQ(response->statusCode, 404);
}

TEST_F(ZarvixRequestsTest, MultipartUploadSendsFieldsAndAttachment) {
    FakeReply reply = FakeReply::json(R"({"id":"m1"})", 201);
    reply.headers = {{"X-Trace", "a"}, {"X-Trace", "b"}};
    server.on("POST", "/api/messages", reply);
    const auto recorder = std::make_shared<test::RecordingInterceptor>();
    maker->interceptor = recorder;

    const auto response = waitForResult(requests.postMultipartRequest(
        url("/api/messages"), {}, {{"subject", "hello"}}, MultipartFile{QByteArray("file-bytes"), "note.txt"}));

    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 201);
    EXPECT_EQ(response->body, QByteArray(R"({"id":"m1"})"));
    EXPECT_EQ(headerValue(response->headers, "x-trace"), "a, b");
    EXPECT_NE(server.requests().front().header("Content-Type").find("multipart/form-data"), std::string::npos);
    ASSERT_EQ(recorder->seen.size(), 1u);
    const auto& parts = recorder->seen.front().multipart;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "subject");
    EXPECT_TRUE(parts[0].fileName.empty());
    EXPECT_EQ(parts[0].data, QByteArray("hello"));
    EXPECT_EQ(parts[1].name, "Attachment");
    EXPECT_EQ(parts[1].fileName, "note.txt");
    EXPECT_EQ(parts[1].data, QByteArray("file-bytes"));
}

TEST_F(ZarvixRequestsTest, MultipartUploadPastSeventyFiveSecondsGivesNone) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = 5s;
    server.on("POST", "/api/messages", reply);

    auto pending = requests.postMultipartRequest(url("/api/messages"), {}, {{"subject", "hello"}}, std::nullopt);
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(75s);

    EXPECT_EQ(waitForResult(pending), std::nullopt);
    EXPECT_EQ(logCount(QStringLiteral("ZARVIXHttpRequests.postMultipartRequest error: ")), 1);
}

}  // namespace
}  // namespace korvane::http
