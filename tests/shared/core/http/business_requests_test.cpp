#include "shared/core/http/business_requests.h"

#include "request_fakes.h"

#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/secret_canary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace korvane::http {
namespace {

using korvane::test::FakeHttpServer;
using korvane::test::FakeReply;
using korvane::test::waitForResult;
using test::FakeRegistry;
using test::FakeWindowState;
using test::logCount;
using test::logText;
using test::TestClientMaker;

std::string baseOf(const FakeHttpServer& server) {
    return server.baseUrl().toString().toStdString();
}

class BusinessRequestsTest : public testing::Test {
protected:
    BusinessRequestsTest() {
        LogHelper::dispose();
        space = BusinessApplication{"space-1", baseOf(server), std::nullopt};
        registry->businessSpaces = {space};
        registry->selectedBusinessId = space.id;
    }
    ~BusinessRequestsTest() override { LogHelper::dispose(); }

    FakeHttpServer server;
    BusinessApplication space;
    std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
    std::shared_ptr<FakeWindowState> window = std::make_shared<FakeWindowState>();
    std::shared_ptr<TestClientMaker> maker = std::make_shared<TestClientMaker>();
    std::shared_ptr<BusinessRequestsContext> context =
        std::make_shared<BusinessRequestsContext>(maker, registry, window);
    BusinessRequests requests{context};
};

// Each request kind of the wrapper, as a test sees it.
struct OfflineCase {
    const char* name;
    std::function<QCoro::Task<PlainResponse>(BusinessRequests&, const std::string& base)> run;

    friend void PrintTo(const OfflineCase& c, std::ostream* out) { *out << c.name; }
};

class BusinessOfflineTest : public BusinessRequestsTest, public testing::WithParamInterface<OfflineCase> {};

TEST_P(BusinessOfflineTest, OfflineAnswers418WithEmptyBodyAndSendsNothing) {
    server.on("GET", "/api/vaults", FakeReply::json(R"({"data":[]})"));
    window->offline = true;

    const PlainResponse response = waitForResult(GetParam().run(requests, baseOf(server)));

    EXPECT_EQ(response.statusCode, 418);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_TRUE(response.headers.empty());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(maker->businessClients, 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, BusinessOfflineTest,
    testing::Values(
        OfflineCase{"get", [](BusinessRequests& r, const std::string&) { return r.get("/vaults", {}); }},
        OfflineCase{"post", [](BusinessRequests& r, const std::string&) { return r.post("/vaults", {}, "{}"); }},
        OfflineCase{"put", [](BusinessRequests& r, const std::string&) { return r.put("/vaults", {}, "{}"); }},
        OfflineCase{"delete", [](BusinessRequests& r, const std::string&) { return r.deleteRequest("/vaults", {}); }},
        OfflineCase{"getWithoutBaseUrl",
                    [](BusinessRequests& r, const std::string& base) {
                        return r.getWithoutBaseUrl(base + "/api/vaults", {});
                    }}),
    [](const testing::TestParamInfo<OfflineCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BusinessRequestsTest, AttachmentUploadIsSentWhileOfflineAndAcceptsEveryStatus) {
    server.on("PUT", "/api/attachments/1", FakeReply::json(R"({"error":"nope"})", 409));
    const auto recorder = std::make_shared<test::RecordingInterceptor>();
    maker->interceptor = recorder;
    window->offline = true;

    const HttpResponse response = waitForResult(
        requests.putWithData("/attachments/1", {MultipartPart{"file", "a.txt", "text/plain", "hello"}}, std::nullopt));

    EXPECT_EQ(response.statusCode, 409);
    ASSERT_EQ(server.requestCount(), 1u);
    const auto sent = server.requests().front();
    EXPECT_EQ(sent.header("Accept"), "application/octet-stream");
    EXPECT_NE(sent.header("Content-Type").find("multipart/form-data"), std::string::npos);
    ASSERT_EQ(recorder->seen.size(), 1u);
    ASSERT_EQ(recorder->seen.front().multipart.size(), 1u);
    EXPECT_EQ(recorder->seen.front().multipart.front().data, QByteArray("hello"));
}

TEST_F(BusinessRequestsTest, UnreadableWindowStateCountsAsOnline) {
    server.on("GET", "/api/vaults", FakeReply::json(R"({"data":[]})"));
    window->failReads = true;

    const PlainResponse response = waitForResult(requests.get("/vaults", {}));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, QByteArray(R"({"data":[]})"));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(BusinessRequestsTest, NoSpaceRegisteredGives500AndLogsNothing) {
    registry->businessSpaces.clear();

    const PlainResponse response = waitForResult(requests.get("/vaults", {}));

    EXPECT_EQ(response.statusCode, 500);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(logCount(QStringLiteral("BusinessRequests")), 0);
}

TEST_F(BusinessRequestsTest, ServerRefusalReachesTheCallerWithItsBodyAndIsLogged) {
    server.on("GET", "/api/vaults/x", FakeReply::json(R"({"message":"not found"})", 404));

    const PlainResponse response = waitForResult(requests.get("/vaults/x", {}));

    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.body, QByteArray(R"({"message":"not found"})"));
    EXPECT_EQ(logCount(QStringLiteral("BusinessRequests.get error: ")), 1);
}

TEST_F(BusinessRequestsTest, NoResponseGives500) {
    auto gone = std::make_unique<FakeHttpServer>();
    const std::string deadBase = baseOf(*gone);
    gone.reset();
    registry->businessSpaces = {BusinessApplication{"space-1", deadBase, std::nullopt}};

    const PlainResponse response = waitForResult(requests.post("/vaults", {}, "{}"));

    EXPECT_EQ(response.statusCode, 500);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(logCount(QStringLiteral("BusinessRequests.post error: ")), 1);
}

TEST_F(BusinessRequestsTest, ImageIsReturnedByteForByte) {
    const std::string png("\x89PNG\r\n\x1a\n\x00\xff\xfe", 11);
    FakeReply reply;
    reply.body = png;
    reply.contentType = "image/png";
    server.on("GET", "/api/icons/1", reply);

    const PlainResponse response = waitForResult(requests.get("/icons/1", {{"Accept", "image/png"}}));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, QByteArray::fromStdString(png));
    EXPECT_EQ(response.header("content-type"), "image/png");
}

TEST_F(BusinessRequestsTest, SeveralValuesOfOneHeaderAreJoined) {
    FakeReply reply = FakeReply::json("{}");
    reply.headers = {{"X-Trace", "first"}, {"X-Trace", "second"}};
    server.on("GET", "/api/vaults", reply);

    const PlainResponse response = waitForResult(requests.get("/vaults", {}));

    EXPECT_EQ(response.header("x-trace"), "first, second");
}

TEST_F(BusinessRequestsTest, OneClientPerSpaceUntilInvalidated) {
    server.on("GET", "/api/vaults", FakeReply::json("{}"));

    // Two first requests at once share the client built for the first.
    auto first = requests.get("/vaults", {});
    auto second = BusinessRequests(context).get("/vaults", {});
    waitForResult(first);
    waitForResult(second);
    EXPECT_EQ(maker->businessClients, 1);

    requests.invalidateHttpClient(space.id);
    EXPECT_FALSE(context->hasCachedClient(space.id));
    waitForResult(requests.get("/vaults", {}));
    EXPECT_EQ(maker->businessClients, 2);
}

TEST_F(BusinessRequestsTest, ProvidedBaseUrlSelectsThatRegisteredSpace) {
    FakeHttpServer other;
    other.on("GET", "/api/config", FakeReply::json(R"({"space":"2"})"));
    server.on("GET", "/api/config", FakeReply::json(R"({"space":"1"})"));
    registry->businessSpaces.push_back(BusinessApplication{"space-2", baseOf(other), std::nullopt});

    BusinessRequestOptions options;
    options.providedBaseUrl = baseOf(other);
    const PlainResponse response = waitForResult(requests.get("/config", {}, options));

    EXPECT_EQ(response.body, QByteArray(R"({"space":"2"})"));
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_EQ(maker->businessSpacesBuilt.size(), 1u);
    EXPECT_EQ(maker->businessSpacesBuilt.front().id, "space-2");
}

TEST_F(BusinessRequestsTest, UnknownProvidedBaseUrlKeepsTheSpace) {
    server.on("GET", "/api/config", FakeReply::json("{}"));

    const PlainResponse response = waitForResult(
        requests.get("/config", {}, BusinessRequestOptions{std::nullopt, std::string("https://unknown.invalid")}));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(BusinessRequestsTest, SpaceBeingSearchedWinsOverTheCurrentSpace) {
    FakeHttpServer searched;
    searched.on("GET", "/api/vaults", FakeReply::json("{}"));
    window->searching = BusinessApplication{"space-2", baseOf(searched), std::nullopt};

    waitForResult(requests.get("/vaults", {}));

    EXPECT_EQ(searched.requestCount(), 1u);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(BusinessRequestsTest, DeleteSendsItsBody) {
    server.on("DELETE", "/api/entries", FakeReply::json("{}"));

    const PlainResponse response =
        waitForResult(requests.deleteRequest("/entries", {{"Content-Type", "application/json"}}, R"({"ids":["a"]})"));

    EXPECT_EQ(response.statusCode, 200);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests().front().body, R"({"ids":["a"]})");
}

TEST_F(BusinessRequestsTest, GetWithoutBaseUrlUsesAPlainClientAndMapsRefusals) {
    server.on("GET", "/health", FakeReply::text("down", 503));

    const PlainResponse response = waitForResult(requests.getWithoutBaseUrl(baseOf(server) + "/health", {}));

    EXPECT_EQ(response.statusCode, 503);
    EXPECT_EQ(response.body, QByteArray("down"));
    EXPECT_EQ(maker->businessClients, 0);
    EXPECT_EQ(logCount(QStringLiteral("BusinessRequests.getWithoutBaseUrl error: ")), 1);
}

TEST_F(BusinessRequestsTest, SecretsOfAFailedRequestStayOutOfTheLog) {
    const korvane::test::SecretCanary token;
    const korvane::test::SecretCanary password;
    korvane::test::CapturedLog qtLog;
    server.on("POST", "/api/login", FakeReply::json(R"({"error":"boom"})", 500));

    const PlainResponse response = waitForResult(requests.post("/login", {{"Authorization", "Bearer " + token.utf8()}},
                                                               R"({"password":")" + password.utf8() + R"("})"));

    EXPECT_EQ(response.statusCode, 500);
    EXPECT_EQ(logCount(QStringLiteral("BusinessRequests.post error: ")), 1);
    token.expectAbsentFrom(logText(), "log file");
    password.expectAbsentFrom(logText(), "log file");
    token.expectAbsentFromLog(qtLog);
    password.expectAbsentFromLog(qtLog);
}

TEST(BusinessRequestHeadersTest, StandardHeaders) {
    EXPECT_EQ(BusinessRequests::createHttpRequestHeader(),
              (HttpHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json, text/plain, */*"}}));
    EXPECT_EQ(BusinessRequests::createHttpRequestHeader(true),
              (HttpHeaders{{"Accept", "application/octet-stream"}, {"TokenId", ""}, {"content", "application/json"}}));
}

struct HandleCase {
    const char* name;
    int status;
    std::string body;
    const char* expectedLog;  // nullptr: nothing logged

    friend void PrintTo(const HandleCase& c, std::ostream* out) { *out << c.name; }
};

class HandleHttpResponseTest : public testing::TestWithParam<HandleCase> {
protected:
    HandleHttpResponseTest() { LogHelper::dispose(); }
    ~HandleHttpResponseTest() override { LogHelper::dispose(); }
};

TEST_P(HandleHttpResponseTest, LogsByStatusAndReturnsTheResponseUnchanged) {
    PlainResponse response = PlainResponse::empty(GetParam().status);
    response.body = QByteArray::fromStdString(GetParam().body);

    const PlainResponse handled = BusinessRequests::handleHttpResponse(response, "https://gw/health");

    EXPECT_EQ(handled.statusCode, response.statusCode);
    EXPECT_EQ(handled.body, response.body);
    const QString log = logText();
    if (GetParam().expectedLog == nullptr) {
        EXPECT_FALSE(log.contains(QStringLiteral("handleHttpResponse")));
        EXPECT_FALSE(log.contains(QStringLiteral("Invalid hash")));
    } else {
        EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().expectedLog))) << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HandleHttpResponseTest,
    testing::Values(HandleCase{"ok", 200, "{}", nullptr}, HandleCase{"unauthorized", 401, "", nullptr},
                    HandleCase{"staleHash", 403, "36",
                               "Invalid hash, please reconnect. Body: 36, From this url: https://gw/health"},
                    HandleCase{"otherForbidden", 403, "12", nullptr}, HandleCase{"emptyForbidden", 403, "", nullptr},
                    HandleCase{"precondition", 412, "late", "Error handleHttpResponse(). Code: 412 - message: late"},
                    HandleCase{"serverError", 500, "boom", "Error handleHttpResponse(). Code: 500 - message: boom"},
                    HandleCase{"notFound", 404, "gone", "Error handleHttpResponse(). Code: 404 - message: gone"},
                    HandleCase{"created", 201, "", "Error handleHttpResponse(). Code: 201 - message: "}),
    [](const testing::TestParamInfo<HandleCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(BusinessRequestsTest, AccessTokenOfTheCurrentSpace) {
    const auto memory = std::make_shared<InMemorySecureStore>();
    SecureStore::setShared(memory);
    memory->setItem(space.id, R"({"accessToken":"at-1","refreshToken":"rt-1"})");

    EXPECT_EQ(waitForResult(requests.getAccessToken()), std::optional<std::string>("at-1"));

    memory->setItem(space.id, R"({"refreshToken":"rt-1"})");
    EXPECT_EQ(waitForResult(requests.getAccessToken()), std::nullopt);

    registry->businessSpaces.clear();
    EXPECT_EQ(waitForResult(requests.getAccessToken()), std::optional<std::string>(""));
    SecureStore::setShared(nullptr);
}

}  // namespace
}  // namespace korvane::http
