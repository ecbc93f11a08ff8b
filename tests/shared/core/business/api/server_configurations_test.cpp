#include "shared/core/business/api/server_configurations.h"

#include "record_round_trip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korvane::business {
namespace {

using test::compact;
using test::expectRoundTrip;
using test::parsed;
using test::writtenFrom;

TEST(ServerConfigurationsJson, EveryRecordWritesBackWhatItRead) {
    struct Case {
        const char* name;
        std::function<void(std::string_view)> check;
        const char* json;
    };
    const std::vector<Case> cases{
        {"ServerConfigurations", expectRoundTrip<ServerConfigurations>,
         R"({"integration":{"attachmentBlobMaximumBytesSize":1048576,"attachmentContainerMaximumBytesSize":null,)"
         R"("pellixDomain":"pellix.example","pellixPersonalHost":null,"isPellixPersonal":false,)"
         R"("maximalORVXVersion":"9","minimalORVXVersion":"1","maximalTessaryVersion":"2026.1",)"
         R"("minimalTessaryVersion":"2025.3","maximalORVXPowershellVersion":null,)"
         R"("minimalORVXPowershellVersion":null,"maximalPellixServicesVersion":"5","minimalPellixServicesVersion":"4",)"
         R"("minimumReleaseNotesVersion":null,"minimumWhatNewVersion":"2025.1","domainValidationMaxDate":null,)"
         R"("scimTokenExpirationNotification":"30"},)"
         R"("oidc":{"authority":"https://id.example","baseUrl":null,"clientId":"c","clientIdWexlan":"w",)"
         R"("clientIdPellixPersonal":null,"clientIdTessary":"t","environment":"prod","deviceAuthorizationURL":null},)"
         R"("forcePromptLogin":true,"forceTwoFactorAuthentication":true,"forceSSOLogin":false,)"
         R"("forceTwoFactorNumberMatching":true,"isLoginViaOrganizationEnabled":true,"organizationId":"org",)"
         R"("showShowMigrationSuccessDialog":false,)"
         R"("pellixSettings":{"useCreateBatchEntryWithoutLogs":true,"maximumLinkedAccount":3,)"
         R"("requireValidPellixKeyHash":true},)"
         R"("encryptionServiceUrl":"https://crypt.example","sendUrl":"https://send.example",)"
         R"("tessary":{"enforceBiometricLock":true,"forceAutoLock":true,"forceAutoLockDuration":60,)"
         R"("forceBackgroundLock":false,"clipboardSettings":null},)"
         R"("isSolo":true,"url":"https://acme.example","regionId":"ca","regionUrl":"https://ca.example",)"
         R"("preferredUrl":null,"inactivityLogoutTime":900})"},
        {"AuthenticationResult", expectRoundTrip<AuthenticationResult>,
         R"({"authenticatedUser":{"name":null,"id":"u-1","email":null,"isAdministrator":null,"isEnabled":null,)"
         R"("locale":null,"userInvitationState":null,"userType":null,"userKey":null,"canAccessOffline":null,)"
         R"("userSendMessagePermission":null,"isOrganizationMember":false,"isSynchronizedToOrganization":false,)"
         R"("userVaultState":0,"groups":null,"systemPermission":null},"canUseEmergencyKey":true,)"
         R"("emergencyKeyVersion":3,"encryptedPellixKey":"QUJD"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(c.json);
    }
}

TEST(ServerConfigurationsJson, AnEmptyObjectWritesNineteenMembersTwelveOfThemNull) {
    const ServerConfigurations configurations = ServerConfigurations::fromJson(nlohmann::json::object());
    EXPECT_EQ(configurations, ServerConfigurations{});
    EXPECT_EQ(json::dump(configurations.toJson()),
              compact(R"({"integration":null,"oidc":null,"forcePromptLogin":false,)"
                      R"("forceTwoFactorAuthentication":false,"forceSSOLogin":false,)"
                      R"("forceTwoFactorNumberMatching":false,"isLoginViaOrganizationEnabled":false,)"
                      R"("organizationId":null,"showShowMigrationSuccessDialog":false,"pellixSettings":null,)"
                      R"("encryptionServiceUrl":null,"sendUrl":null,"tessary":null,"isSolo":false,"url":null,)"
                      R"("regionId":null,"regionUrl":null,"preferredUrl":null,"inactivityLogoutTime":null})"));
}

TEST(ServerConfigurationsJson, NumbersKeepTheirIntegerPartAndEmptySubRecordsTheirDefaults) {
    const auto configurations =
        ServerConfigurations::fromJson(parsed(R"({"inactivityLogoutTime": 900.7, "pellixSettings": {},
                                                  "forcePromptLogin": null, "tessary": {}})"));
    EXPECT_EQ(configurations.inactivityLogoutTime, 900);
    EXPECT_EQ(configurations.pellixSettings, (PellixSettings{false, 0, false}));
    EXPECT_FALSE(configurations.forcePromptLogin);
    EXPECT_EQ(configurations.tessary, TessarySettings{});

    EXPECT_EQ(AuthenticationResult::fromJson(parsed(R"({"emergencyKeyVersion": 3.0})")).emergencyKeyVersion, 3);
}

TEST(ServerConfigurationsJson, AWrongMemberFailsTheReading) {
    const std::vector<const char*> cases{
        R"({"forcePromptLogin": "true"})",
        R"({"inactivityLogoutTime": "900"})",
        R"({"integration": []})",
        R"({"oidc": {"clientId": 5}})",
        R"({"tessary": {"forceAutoLockDuration": "60"}})",
    };
    for (const char* json : cases) {
        EXPECT_THROW(ServerConfigurations::fromJson(parsed(json)), RecordTypeError) << json;
    }
    EXPECT_THROW(AuthenticationResult::fromJson(parsed(R"({"authenticatedUser": "u-1"})")), RecordTypeError);
}

TEST(AuthenticationResultJson, TheClientsOwnOutcomeIsNeverWritten) {
    AuthenticationResult result;
    result.forbidReason = 2;
    result.hasServerError = true;
    result.requiresReconnect = true;
    result.requiresRecovery = false;
    EXPECT_EQ(json::dump(result.toJson()),
              R"({"authenticatedUser":null,"canUseEmergencyKey":null,"emergencyKeyVersion":null,)"
              R"("encryptedPellixKey":null})");
    EXPECT_EQ(AuthenticationResult::fromJson(parsed(R"({"hasServerError": true, "forbidReason": 1})")),
              AuthenticationResult{});
}

}  // namespace
}  // namespace korvane::business
