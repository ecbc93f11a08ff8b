#include "mobile/tessary/core/services/oidc_service.h"

#include "mobile/tessary/core/services/native_service.h"
#include "providers/shared/application_notifier.h"
#include "runtime/binary_messenger.h"
#include "services_fixture.h"
#include "support/fake_http_server.h"

#include <QByteArray>

namespace korvane {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::waitForResult;

class LoopbackEnvironment : public test::FakeNativeEnvironment {
public:
    std::optional<std::string> identityHost;
    int closedRoutes = 0;

    std::optional<std::string> configurationValue(const std::string& key) const override {
        return key == "oidc_url" ? identityHost : std::nullopt;
    }
    void closeRoutes(int count) override { closedRoutes += count; }
};

class OidcServiceTest : public test::RegistryFixture {
protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        environment.identityHost = "127.0.0.1:" + std::to_string(server.port());
    }

    nlohmann::json lastBody() const { return nlohmann::json::parse(server.requests().back().body); }

    FakeHttpServer server;
    BinaryMessenger messenger;
    LoopbackEnvironment environment;
    ApplicationNotifier notifier;
    NativeService native{{messenger.app(), notifier, environment, preferences, clock, store}};
    OidcService oidc{{native, environment, preferences, "http"}};
};

TEST_F(OidcServiceTest, TheDeviceKeyIsMadeOnce) {
    const auto key = waitForResult(oidc.generateDeviceKey());
    EXPECT_EQ(key.size(), 128U);
    ASSERT_TRUE(store->item("deviceKey"));
    EXPECT_EQ(store->item("deviceKey")->size(), 172U);
    EXPECT_EQ(waitForResult(oidc.generateDeviceKey()), key);
}

TEST_F(OidcServiceTest, PairingByKey) {
    server.on("POST", "/api/v1/rht/pair/KEY-1", FakeReply::json("{}"));
    EXPECT_TRUE(waitForResult(oidc.pairDevice("KEY-1")));
    const auto request = server.requests().back();
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body.find("{\"device_type\":\"ios\",\"device_token\":\"\",\"tessaryVersion\":"), 0U);
    EXPECT_NE(lastBody()["tessaryVersion"].get<std::string>().find(" build "), std::string::npos);

    preferences.setString("deviceToken", "push-token");
    EXPECT_FALSE(waitForResult(oidc.pairDevice("KEY-2")));
    EXPECT_EQ(lastBody()["device_token"], "push-token");
    EXPECT_NE(test::logText().find("Error in process to pair device. Code: 404"), std::string::npos);
}

TEST_F(OidcServiceTest, PairingByUrlUsesItsHostAndSecondSegment) {
    server.on("POST", "/api/v1/rht/pair/KEY-9", FakeReply::json("{}"));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    waitForResult(oidc.pairDeviceWithUrl(base + "/pair/KEY-9/ignored", true));
    EXPECT_EQ(server.requests().back().path, "/api/v1/rht/pair/KEY-9");
    EXPECT_EQ(lastBody()["tessaryVersion"].get<std::string>().find(" build "), std::string::npos);
    EXPECT_TRUE(environment.dialogs.empty());

    preferences.setString("deviceToken", "secret-device-token");
    waitForResult(oidc.pairDeviceWithUrl(base + "/pair/UNKNOWN", true));
    ASSERT_EQ(environment.dialogs.size(), 1U);
    EXPECT_EQ(environment.dialogs[0].content, "ErrorInTheProcess");
    EXPECT_EQ(environment.startupRoots, 1);
    waitForResult(oidc.pairDeviceWithUrl(base + "/pair/UNKNOWN", false));
    EXPECT_EQ(environment.closedRoutes, 2);
    const auto log = test::logText();
    EXPECT_NE(log.find("pairingKey: true deviceToken: true"), std::string::npos);
    EXPECT_EQ(log.find("secret-device-token"), std::string::npos);

    EXPECT_THROW(waitForResult(oidc.pairDeviceWithUrl(base + "/pair", true)), std::invalid_argument);
}

TEST_F(OidcServiceTest, SsoPairingSendsAnEncryptedPrivateKey) {
    server.on("POST", "/auth-encryption-context/authenticator-context", FakeReply::json("{}"));
    EXPECT_TRUE(waitForResult(oidc.pairDeviceSsoWithUrl("korvane://sso/pair?authn_code=CODE%2B1&x=2")));
    const auto request = server.requests().back();
    EXPECT_EQ(request.queryValue("authn_code"), "CODE+1");
    const auto body = lastBody();
    std::vector<std::string> keys;
    const auto ordered = nlohmann::ordered_json::parse(request.body);
    for (const auto& item : ordered.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"pubkey", "encryptedPrivateKey", "deviceType", "deviceToken",
                                              "tessaryVersion"}));
    EXPECT_EQ(body["deviceType"], "IOS");
    EXPECT_FALSE(body["pubkey"].get<std::string>().empty());
    EXPECT_EQ(body["encryptedPrivateKey"].get<std::string>().find('='), std::string::npos);
    EXPECT_EQ(preferences.getBool("isPairingSso"), true);
    EXPECT_TRUE(store->item("deviceKey"));
    EXPECT_FALSE(OidcService::isSsoPairingRunning());
    EXPECT_NE(test::logText().find("queryKeys=[authn_code, x] authnCodeLength=6"), std::string::npos);
}

TEST_F(OidcServiceTest, OneSsoPairingAtATime) {
    FakeReply slow = FakeReply::json("{}", 500);
    slow.delay = std::chrono::milliseconds(300);
    server.on("POST", "/auth-encryption-context/authenticator-context", slow);
    auto first = oidc.pairDeviceSsoWithUrl("korvane://sso?authn_code=c");
    EXPECT_TRUE(OidcService::isSsoPairingRunning());
    EXPECT_FALSE(waitForResult(oidc.pairDeviceSsoWithUrl("korvane://sso?authn_code=c")));
    EXPECT_FALSE(waitForResult(first));
    EXPECT_FALSE(OidcService::isSsoPairingRunning());
    const auto log = test::logText();
    EXPECT_NE(log.find("SSO pairing already in progress, ignoring the duplicate request."), std::string::npos);
    EXPECT_NE(log.find("Error in process to pair device (SSO). Code: 500"), std::string::npos);

    // Without an identity host the pairing fails towards the caller and the mark is cleared.
    environment.identityHost.reset();
    EXPECT_THROW(waitForResult(oidc.pairDeviceSsoWithUrl("korvane://sso")), std::runtime_error);
    EXPECT_FALSE(OidcService::isSsoPairingRunning());
    EXPECT_EQ(preferences.getBool("isPairingSso"), true);
}

TEST_F(OidcServiceTest, PushUpgrade) {
    server.on("POST", "/api/v1/rht/upgrade", FakeReply::json("{}"));
    preferences.setString("deviceToken", "t");
    EXPECT_TRUE(waitForResult(oidc.requestPushUpgrade("ann@example.com")));
    EXPECT_EQ(server.requests().back().body, R"({"username":"ann@example.com","device_token":"t"})");
    server.on("POST", "/api/v1/rht/upgrade", FakeReply::json("{}", 403));
    EXPECT_FALSE(waitForResult(oidc.requestPushUpgrade("ann@example.com")));
    EXPECT_NE(test::logText().find("Error requesting push upgrade. Code: 403"), std::string::npos);
}

}  // namespace
}  // namespace korvane
