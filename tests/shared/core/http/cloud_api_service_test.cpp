#include "shared/core/http/cloud_api_service.h"
#include "shared/core/http/plain_http.h"

#include "request_fakes.h"

#include "shared/core/http/http_exceptions.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"
#include "shared/services/app_settings/app_utils.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvane::http {
namespace {

using korvane::test::FakeHttpServer;
using korvane::test::FakeReply;
using korvane::test::waitForResult;
using test::logCount;
using test::RejectingInterceptor;

std::shared_ptr<HttpClient> accountClient(const FakeHttpServer& server) {
    ClientOptions options;
    options.baseUrl = server.baseUrl();
    options.validateStatus = test::acceptSuccessAnd401;
    return std::make_shared<HttpClient>(options);
}

TEST(CloudApiServiceTest, AnswersThroughTheAccountClient) {
    FakeHttpServer server;
    server.on("GET", "/user-services", FakeReply::json(R"([{"id":"v1"}])"));
    server.on("POST", "/vaults", FakeReply::json(R"({"id":"v2"})", 201));
    CloudApiService service(accountClient(server));

    const HttpResponse listed = waitForResult(service.get("/user-services"));
    const HttpResponse created = waitForResult(service.post("/vaults", R"({"name":"n"})"));

    EXPECT_EQ(listed.body, QByteArray(R"([{"id":"v1"}])"));
    EXPECT_EQ(created.statusCode, 201);
    EXPECT_EQ(server.requests().back().body, R"({"name":"n"})");
}

TEST(CloudApiServiceTest, AccountThatMustSignInAgainRaisesThePlainException) {
    FakeHttpServer server;
    auto client = accountClient(server);
    client->addInterceptor(std::make_shared<RejectingInterceptor>(
        std::make_exception_ptr(KorvaneAccountReauthRequiredException("user@example.com"))));
    CloudApiService service(client);

    try {
        waitForResult(service.get("/regions"));
        ADD_FAILURE() << "no error raised";
    } catch (const KorvaneAccountReauthRequiredException& error) {
        EXPECT_EQ(error.email(), "user@example.com");
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected " << error.what();
    }
}

TEST(CloudApiServiceTest, OtherFailuresStayTransportErrors) {
    FakeHttpServer server;
    server.on("GET", "/regions", FakeReply::json("{}", 404));
    CloudApiService service(accountClient(server));

    try {
        waitForResult(service.get("/regions"));
        ADD_FAILURE() << "no error raised";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.kind, TransportErrorKind::BadResponse);
        ASSERT_TRUE(error.response);
        EXPECT_EQ(error.response->statusCode, 404);
    }
}

class NoDevPreferences final : public EnvironmentPreferences {
public:
    bool useDev() const override { return false; }
    std::string devTrelvikUrl() const override { return {}; }
};

TEST(CloudApiServiceTest, CloudBaseUrlComesFromTheConfiguration) {
    Configuration::setOverridesForTesting(
        nlohmann::json{{"production", {{"cloud_base_url", "http://127.0.0.1:9/api"}}}});
    NoDevPreferences preferences;
    Configuration configuration(preferences);
    EXPECT_EQ(CloudApiService::getCloudBaseUrl(configuration), "http://127.0.0.1:9/api");
    Configuration::setOverridesForTesting(std::nullopt);
}

class PlainHttpTest : public testing::Test {
protected:
    PlainHttpTest() { LogHelper::dispose(); }
    ~PlainHttpTest() override { LogHelper::dispose(); }

    FakeHttpServer server;
};

TEST_F(PlainHttpTest, GetAddsThePlatformHeadersToTheCallersMap) {
    server.on("GET", "/account", FakeReply::json(R"({"a":1})"));
    HttpHeaders headers{{"X-Caller", "yes"}};

    const PlainHttpResponse response =
        waitForResult(Http::get(server.url("/account").toString().toStdString(), headers));

    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, QByteArray(R"({"a":1})"));
    EXPECT_EQ(headerValue(headers, "pellix-platform"), "10");
    EXPECT_EQ(headerValue(headers, "pellix-platform-version"), AppUtils::getApplicationVersion());
    const auto sent = server.requests().front();
    EXPECT_EQ(sent.header("pellix-platform"), "10");
    EXPECT_EQ(sent.header("X-Caller"), "yes");
    EXPECT_EQ(logCount(QStringLiteral("handleHttpResponse")), 0);
}

TEST_F(PlainHttpTest, OtherSuccessIsLoggedButReturned) {
    server.on("GET", "/account", FakeReply::json(R"({"queued":true})", 202));
    HttpHeaders headers;

    const PlainHttpResponse response =
        waitForResult(Http::get(server.url("/account").toString().toStdString(), headers));

    EXPECT_EQ(response.statusCode, 202);
    EXPECT_EQ(response.body, QByteArray(R"({"queued":true})"));
    EXPECT_EQ(logCount(QStringLiteral(R"(Error handleHttpResponse(). Code: 202 - message: {"queued":true})")), 1);
}

TEST_F(PlainHttpTest, UnreachableHostGivesAnEmpty500) {
    auto gone = std::make_unique<FakeHttpServer>();
    const std::string address = gone->url("/account").toString().toStdString();
    gone.reset();
    HttpHeaders headers;

    const PlainHttpResponse response = waitForResult(Http::get(address, headers));

    EXPECT_EQ(response.statusCode, 500);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(logCount(QStringLiteral("Error handleHttpRequest(). ")), 1);
}

}  // namespace
}  // namespace korvane::http
