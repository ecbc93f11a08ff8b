#include "shared/core/models/business/gateway_records.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"

#include "schema/enums/screen_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::business {
namespace {

nlohmann::json parsed(std::string_view text) {
    return json::parse(text).value();
}

template <typename R>
std::string writtenFrom(std::string_view text) {
    return json::dump(R::fromJson(parsed(text)).toJson());
}

std::string compact(std::string_view text) {
    return json::dump(json::parseOrdered(text).value());
}

constexpr const char* kGateway =
    R"({"audit":{"createdBy":"u-1"},"data":"ZW5jcnlwdGVk","id":"g-1",)"
    R"("metadata":{"name":"Edge","description":"west","encryptedPrivateKey":"a2V5","publicKeyId":"k-1",)"
    R"("isRunning":true,"isFarm":false,"farmId":null,"lastPing":"2024-06-01T12:00:00.000Z","token":null,)"
    R"("version":3,"networkAccessRules":{"allow":["10.0.0.0/8"]},"linkedGatewayId":null,"isVirtual":false,)"
    R"("forceVirtual":true},)"
    R"("permissions":{"areUserVaultsAllowed":true,"groupIds":["g-a"],"userIds":[],"vaultIds":["v-1","v-2"]}})";

TEST(GatewayRecordsJson, RecordsWriteBackWhatTheyRead) {
    struct Case {
        const char* name;
        std::string (*written)(std::string_view);
        const char* json;
    };
    const std::vector<Case> cases{
        {"gateway", writtenFrom<Gateway>, kGateway},
        {"private key", writtenFrom<GatewayPrivateKey>,
         R"({"encryptedPrivateKey":"cGVt","publicKeyId":"k-1","version":2})"},
        {"session result", writtenFrom<GatewaySessionResult>,
         R"({"session":{"audit":null,"sessionData":"c2Q=","connectionData":"Y2Q=","id":"s-1",)"
         R"("metadata":{"gatewayId":"g-1","vaultId":"v-1","entryId":"e-1","status":0},)"
         R"("hasGatewayRecording":true,"entryLogId":"l-1"},"encryptedToken":"dG9r"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written(c.json), compact(c.json));
    }
    InitiateGatewaySessionRequest request{"e-1", "v-1", std::nullopt};
    EXPECT_EQ(json::dump(request.toJson()), R"({"entryId":"e-1","vaultId":"v-1","encryptedAlternateHost":null})");
}

TEST(GatewayRecordsJson, AbsentMembersTakeTheirDefaults) {
    const Gateway gateway = Gateway::fromJson(parsed(R"({"permissions": {"userIds": ["u", "u", "w"]}})"));
    EXPECT_EQ(gateway.id, "");
    EXPECT_EQ(gateway.metadata, std::nullopt);
    ASSERT_TRUE(gateway.permissions);
    EXPECT_TRUE(gateway.permissions->vaultIds.empty());
    EXPECT_EQ(gateway.permissions->userIds, (std::vector<std::string>{"u", "w"}));

    const GatewayMetadata metadata = GatewayMetadata::fromJson(parsed(R"({"lastPing": "2024-06-01T12:00:00Z"})"));
    EXPECT_EQ(metadata.version, 1);
    EXPECT_FALSE(metadata.forceVirtual);
    ASSERT_TRUE(metadata.lastPing);
    EXPECT_TRUE(metadata.lastPing->isUtc());
    EXPECT_EQ(metadata.toJson().at("lastPing"), "2024-06-01T12:00:00.000Z");

    const GatewaySessionResult result = GatewaySessionResult::fromJson(parsed(R"({"session": null,
                                                                                   "encryptedToken": "t"})"));
    EXPECT_EQ(result.session, std::nullopt);
    EXPECT_EQ(result.encryptedToken, "t");
    EXPECT_FALSE(GatewaySession::fromJson(nlohmann::json::object()).hasGatewayRecording);
}

TEST(GatewayRecordsJson, AWrongMemberFailsTheReading) {
    EXPECT_THROW(Gateway::fromJson(parsed(R"({"id": 5})")), RecordTypeError);
    EXPECT_THROW(Gateway::fromJson(parsed(R"({"permissions": {"groupIds": "g"}})")), RecordTypeError);
    EXPECT_THROW(GatewayMetadata::fromJson(parsed(R"({"lastPing": "soon"})")), RecordTypeError);
}

TEST(DecryptedSession, WritesTheSessionThenItsClearParts) {
    const DecryptedSession session("s-1", std::nullopt, std::nullopt);
    const nlohmann::ordered_json written = session.toJson();
    std::vector<std::string> keys;
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"audit", "sessionData", "connectionData", "id", "metadata",
                                              "hasGatewayRecording", "entryLogId", "sessionDetails",
                                              "sessionConnection", "avatar"}));
    EXPECT_EQ(written.at("id"), "s-1");
    EXPECT_EQ(written.at("hasGatewayRecording"), false);
}

class WebClientSessionConfigTest : public testing::Test {
protected:
    WebClientSessionConfig config{"v-1", nullptr, DesktopSize{1080, 1920}};

    DecryptedGateway gatewayAt(const std::string& host) {
        Gateway gateway;
        gateway.id = "g-1";
        schema::KorvaneGateway details;
        details.setHost(host);
        details.setKdcServerUrl(std::string("https://kdc.example"));
        return DecryptedGateway(gateway, details);
    }
};

TEST_F(WebClientSessionConfigTest, WebSocketAddressesFollowTheGateway) {
    const DecryptedGateway gateway = gatewayAt("https://gw.example:7171/ignored/path");
    config.updateGatewayDetails(&gateway, "s-9", "tok");
    EXPECT_EQ(config.getGatewayWebSocketUrl("/jet/rdp"), "wss://gw.example:7171/jet/rdp");
    EXPECT_EQ(config.getGatewayWebSocketUrl("/jet/fwd/tcp", std::string("s-9")),
              "wss://gw.example:7171/jet/fwd/tcp/s-9");

    const DecryptedGateway plain = gatewayAt("http://10.0.0.5:8080");
    config.updateGatewayDetails(&plain, "s-9", "tok");
    EXPECT_EQ(config.getGatewayWebSocketUrl("/jet/rdp"), "ws://10.0.0.5:8080/jet/rdp");
}

TEST_F(WebClientSessionConfigTest, GatewayDetailsAreSetOrClearedTogether) {
    config.recordingTokenContainer = nlohmann::json{{"t", 1}};
    const DecryptedGateway gateway = gatewayAt("https://gw.example");
    config.updateGatewayDetails(&gateway, "s-1", "tok");
    EXPECT_EQ(config.gatewayId, "g-1");
    EXPECT_EQ(config.gatewayUrl, "https://gw.example");
    EXPECT_EQ(config.kdcProxyUrl, "https://kdc.example");
    EXPECT_EQ(config.sessionId, "s-1");
    EXPECT_EQ(config.token, "tok");
    EXPECT_EQ(config.recordingTokenContainer, std::nullopt);

    config.updateGatewayDetails(nullptr, "s-2", std::nullopt);
    EXPECT_EQ(config.gatewayId, std::nullopt);
    EXPECT_EQ(config.gatewayUrl, std::nullopt);
    EXPECT_EQ(config.kdcProxyUrl, std::nullopt);
    EXPECT_EQ(config.sessionId, "s-2");
}

TEST_F(WebClientSessionConfigTest, SensitiveDataKeepsTheKeyWhenNoneIsGiven) {
    config.updateSensitiveData("ann", "corp", SecretBytes(std::string_view("phrase")),
                               SecretBytes(std::string_view("pw")), SecretBytes(std::string_view("KEY")));
    config.updateSensitiveData("bob", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(config.username, "bob");
    EXPECT_EQ(config.domain, std::nullopt);
    EXPECT_FALSE(config.password.has_value());
    ASSERT_TRUE(config.privateKey && config.passphrase);
    EXPECT_EQ(config.privateKey->view(), "KEY");
    EXPECT_EQ(config.passphrase->view(), "phrase");
}

TEST_F(WebClientSessionConfigTest, WritesTwentyTwoMembersWithoutTheEntry) {
    config.updateConnectionDetails("host.example", 3389);
    config.updateSensitiveData("ann", std::nullopt, std::nullopt, SecretBytes(std::string_view("pw")), std::nullopt);
    EXPECT_EQ(json::dump(config.toJson()),
              R"({"vaultId":"v-1","hostname":"host.example","port":3389,"desktopSize":{"height":1080,"width":1920},)"
              R"("entryId":null,"connectionId":null,"connectionType":null,"connectionName":null,"sessionId":null,)"
              R"("gatewayId":null,"gatewayUrl":null,"kdcProxyUrl":null,"token":null,"recordingTokenContainer":null,)"
              R"("username":"ann","password":"pw","privateKey":null,"passphrase":null,"safePassword":null,)"
              R"("domain":null,"customWidth":null,"customHeight":null})");
}

TEST(WebClientDesktopSize, OnlySizedScreenSizesGiveASize) {
    using schema::ScreenSize;
    EXPECT_EQ(WebClientSessionConfig::getDesktopSize(ScreenSize::R1920x1080), (DesktopSize{1080, 1920}));
    EXPECT_EQ(WebClientSessionConfig::getDesktopSize(ScreenSize::R1024x768), (DesktopSize{768, 1024}));
    for (const ScreenSize size : {ScreenSize::Default, ScreenSize::FullScreen, ScreenSize::Custom,
                                  ScreenSize::CurrentScreenSize, ScreenSize::CurrentWorkAreaSize}) {
        EXPECT_EQ(WebClientSessionConfig::getDesktopSize(size), std::nullopt);
    }
    EXPECT_EQ(WebClientSessionConfig::getDesktopSize(std::nullopt), std::nullopt);
    EXPECT_EQ(json::dump(DesktopSize{1080, 1920}.toJson()), R"({"height":1080,"width":1920})");
}

}  // namespace
}  // namespace korvane::business
