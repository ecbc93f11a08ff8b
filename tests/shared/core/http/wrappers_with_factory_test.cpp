// The wrappers over the clients the factory builds, interceptors included.

#include "shared/core/http/business_requests.h"
#include "shared/core/http/http_client_factory.h"
#include "shared/core/http/token_refresher.h"
#include "shared/core/http/zarvix_http_requests.h"

#include "runtime/clock.h"

#include "request_fakes.h"

#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace korvane::http {
namespace {

using korvane::test::FakeHttpServer;
using korvane::test::FakeReply;
using korvane::test::waitForResult;
using test::FakeRegistry;
using test::FakeWindowState;

class CountingRefresher final : public TokenRefresher {
public:
    QCoro::Task<bool> refreshTokenForApplication(std::string) override {
        ++calls;
        co_return false;
    }
    int calls = 0;
};

std::string base64Url(const std::string& text) {
    return QByteArray::fromStdString(text)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// A token that expires in 2100.
const std::string kAccessToken = base64Url(R"({"alg":"none"})") + "." + base64Url(R"({"exp":4102444800})") + ".sig";

class WrappersWithFactoryTest : public testing::Test {
protected:
    WrappersWithFactoryTest() {
        SecureStore::setShared(store);
        store->setItem("zx-1", R"({"accessToken":")" + kAccessToken + R"("})");
        registry->zarvixSpaces = {ZarvixApplication{"zx-1", server.baseUrl().toString().toStdString()}};
        registry->selectedZarvixId = "zx-1";
        HttpClientDependencies dependencies;
        dependencies.registry = registry;
        maker =
            std::make_shared<HttpClientMaker>(dependencies, [this](const TokenStorageHelper&) { return refresher; });
    }
    ~WrappersWithFactoryTest() override { SecureStore::setShared(nullptr); }

    FakeHttpServer server;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
    std::shared_ptr<CountingRefresher> refresher = std::make_shared<CountingRefresher>();
    std::shared_ptr<HttpClientMaker> maker;
};

TEST_F(WrappersWithFactoryTest, IdenticalZarvixGetsReachTheServerOnceWithTheBearer) {
    FakeReply reply = FakeReply::json(R"({"data":[]})");
    reply.delay = std::chrono::milliseconds(200);
    server.on("GET", "/api/vaults", reply);
    ZARVIXHttpRequests requests(maker, registry);
    const QUrl address = server.url("/api/vaults");

    auto first = requests.get(address, {{"Accept", "application/json"}});
    auto second = requests.get(address, {{"accept", "application/json"}});
    const auto firstResult = waitForResult(first);
    const auto secondResult = waitForResult(second);

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests().front().header("Authorization"), "Bearer " + kAccessToken);
    ASSERT_TRUE(firstResult && secondResult);
    EXPECT_EQ(firstResult->body, QByteArray(R"({"data":[]})"));
    EXPECT_EQ(secondResult->body, firstResult->body);
    EXPECT_EQ(refresher->calls, 0);
}

TEST_F(WrappersWithFactoryTest, ZarvixPostHeldPastSixtySecondsIsAnswered504) {
    FakeReply reply = FakeReply::json("{}");
    reply.delay = std::chrono::seconds(5);  // cut short when the server stops
    server.on("POST", "/api/messages", reply);
    FakeClock clock;
    ZARVIXHttpRequests requests(maker, registry, clock);

    auto pending = requests.post(server.url("/api/messages"), "{}");
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(std::chrono::seconds(59));
    EXPECT_FALSE(pending.isReady());
    clock.advance(std::chrono::seconds(1));

    const auto response = waitForResult(pending);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 504);
    EXPECT_TRUE(response->body.isEmpty());
}

TEST_F(WrappersWithFactoryTest, OfflinePellixGetSendsNothing) {
    registry->businessSpaces = {BusinessApplication{"space-1", server.baseUrl().toString().toStdString(), {}}};
    registry->selectedBusinessId = "space-1";
    const auto window = std::make_shared<FakeWindowState>();
    window->offline = true;
    BusinessRequests requests(std::make_shared<BusinessRequestsContext>(maker, registry, window));

    const PlainResponse response = waitForResult(requests.get("/vaults", {}));

    EXPECT_EQ(response.statusCode, 418);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace korvane::http
