#include "shared/core/business/api/system_settings.h"

#include "record_round_trip.h"
#include "support/log_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvane::business {
namespace {

using test::compact;
using test::expectRoundTrip;
using test::parsed;
using test::writtenFrom;

// Every member with a value, in the writer's order.
constexpr const char* kFullSettings = R"({
  "allowUsersToSubmitASupportTicket": true, "allowUserVault": false, "disableUserVaultExport": true,
  "korvaneSendPassphraseMandatory": false, "audit": {"createdBy": "u-1", "createdDate": "2024-01-02T03:04:05.000Z"},
  "automaticFlagAsClosedAfter": 5, "automaticFlagAsClosedEnabled": true, "blockTorTraffic": false,
  "debug": false, "korvaneSendEnabled": true, "disableReason": 2, "deletedOn": "2024-05-06T07:08:09.000Z",
  "defaultStatus": {"connectionStatusID": "s-1", "statusMessage": "Ready"}, "allowOfflineAccess": true,
  "defaultCheckoutMode": 3, "defaultCheckoutCommentMode": 4, "emergencyKeyVersion": 7,
  "encryptedEmergencyKey": "temporary", "encryptionServiceUrl": "https://crypt.example",
  "fix_PX_2755": true, "forcePromptLogin": true, "forceSSOLogin": false, "forceTwoFactorAuthentication": true,
  "forceTwoFactorNumberMatching": false, "forceTwoFactorUnlocking": true, "id": "settings-1",
  "inactivityLogoutTime": 900,
  "pellixNotification": {"lastEmergencyKeyValidation": "2024-01-01T00:00:00.000Z",
    "nextEmergencyKeyNotification": "2024-02-01T00:00:00.500Z", "isPostFullRekey": true,
    "ssoClientSecretExpirationDate": null, "ssoClientSecretLastUpdated": "2023-12-31T23:59:59.000Z"},
  "isEnabled": true, "isEncryptionServiceEnabled": false, "isLoginViaOrganizationEnabled": true,
  "isOrgSyncEnabled": false, "isUsingOrganization": true, "lastOrgSyncedDate": "2024-03-03T03:03:03.000Z",
  "majorVersionMismatchMode": 1, "maximumLinkedAccount": 4, "subdomain": "acme", "needPersonalSetup": false,
  "networkFilters": [{"filter": "10.0.0.0/8", "name": "office", "type": 1}, {"filter": "CA", "name": null, "type": 2}],
  "webhooks": [{"id": "w-1", "url": "https://hook.example", "secret": "s3", "enabled": true, "events": ["a", "b"]}],
  "offlineSettings": {"expirationDays": 30}, "organizationId": "org-1",
  "pamConfigurations": {"heartbeat": {"mode": 1, "frequency": 2, "frequencyUnit": 3,
      "scheduleAtDateTime": "2024-04-04T04:04:04.000Z"},
    "pamAllowCheckoutOwnerAsApprover": 1, "pamDefaultCheckoutApprovalMode": 2, "passwordTemplateMode": 3,
    "resetPasswordScheduleMode": 4, "scheduleFrequencyUnit": 5, "autoResetPasswordOnChecking": 6,
    "scheduleFrequency": 7, "version": 8, "periodicTaskMode": 9, "passwordRotationInterval": 10,
    "pamCheckoutPolicy": 11, "passwordRotationPolicy": 12, "passwordTemplateIdentifier": "tpl",
    "scheduleAtDateTime": null, "pamDefaultCheckoutReasonMode": 13, "pamDefaultCheckoutTime": 14,
    "pamDefaultMaxCheckoutTime": 15, "pamDefaultCheckoutMode": 16},
  "passwordTemplateEnforcement": 5, "passwordPwnedUsage": 4, "forbiddenPasswordUsage": 2,
  "dashboardConfigurationMode": 1, "passwordTemplateId": "tpl-1", "systemPermissions": {"users": {}, "groups": null},
  "systemSettingsVersion": 12, "systemVaultPermissions": {"users": null, "groups": {}}, "temporaryPasswordInviteType": 1,
  "usageProfile": 3, "userSendMessagePermission": 2, "vaultVersion": 6, "vaultVisibility": 1, "version": 9,
  "webBrowserExtensionMode": 1,
  "tessarySettings": {"enforceBiometricLock": true, "forceAutoLock": true, "forceAutoLockDuration": 60,
    "forceBackgroundLock": false, "clipboardSettings": {"forceClearClipboard": true, "forceClearClipboardDelay": 45}},
  "korvaneGatewayRecordingEnabled": false, "systemMessage": "Welcome", "isIpAllowListEnabled": true,
  "isSolo": false, "maxMindSettings": {"accountId": "a", "licenseKey": "k", "enabled": true, "isEnabled": null},
  "tagConfigurationMode": 2, "isTrusted": true, "isLoginViaOrganizationPending": false,
  "hasBetaOktaSCIMAccess": true
})";

TEST(SystemSettingsJson, EveryRecordWritesBackWhatItRead) {
    struct Case {
        const char* name;
        std::function<void(std::string_view)> check;
        const char* json;
    };
    const std::vector<Case> cases{
        {"SystemSettings", expectRoundTrip<SystemSettings>, kFullSettings},
        {"TessarySettings without clipboard", expectRoundTrip<TessarySettings>,
         R"({"enforceBiometricLock":false,"forceAutoLock":true,"forceAutoLockDuration":30,)"
         R"("forceBackgroundLock":true,"clipboardSettings":null})"},
        {"TessaryBiometricSettings", expectRoundTrip<TessaryBiometricSettings>,
         R"({"enforceBiometricLock":true,"forceAutoLock":false,"forceBackgroundLock":true,"forceAutoLockDuration":90})"},
        {"MaxMindSettings all null", expectRoundTrip<MaxMindSettings>,
         R"({"accountId":null,"licenseKey":null,"enabled":null,"isEnabled":null})"},
        {"OfflineSettings", expectRoundTrip<OfflineSettings>, R"({"expirationDays":0})"},
        {"NetworkFilter", expectRoundTrip<NetworkFilter>, R"({"filter":"1.2.3.4","name":"one","type":0})"},
        {"Webhook without events", expectRoundTrip<Webhook>,
         R"({"id":"w","url":null,"secret":null,"enabled":false,"events":null})"},
        {"PamHeartbeat", expectRoundTrip<PamHeartbeat>,
         R"({"mode":null,"frequency":1,"frequencyUnit":null,"scheduleAtDateTime":"2024-01-01T10:00:00.000Z"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(c.json);
    }
}

TEST(SystemSettingsJson, AnEmptyObjectReadsTheDefaultsAndWritesEveryMemberButTheCheckOutModes) {
    const SystemSettings settings = SystemSettings::fromJson(nlohmann::json::object());
    EXPECT_EQ(settings, SystemSettings{});
    EXPECT_EQ(settings.allowUserVault, std::nullopt);
    EXPECT_FALSE(settings.disableUserVaultExport);
    EXPECT_EQ(settings.usageProfile, 1);
    EXPECT_EQ(settings.tagConfigurationMode, TagConfigurationMode::Default);

    const nlohmann::ordered_json written = settings.toJson();
    EXPECT_EQ(written.size(), 66u);
    EXPECT_FALSE(written.contains("defaultCheckoutMode"));
    EXPECT_FALSE(written.contains("defaultCheckoutCommentMode"));
    const std::vector<std::pair<const char*, nlohmann::ordered_json>> valued{
        {"disableUserVaultExport", false}, {"disableReason", 0},
        {"inactivityLogoutTime", 0},       {"usageProfile", 1},
        {"userSendMessagePermission", 0},  {"webBrowserExtensionMode", 0},
        {"tagConfigurationMode", 0},
    };
    std::size_t nulls = 0;
    for (const auto& [key, value] : written.items()) {
        nulls += value.is_null() ? 1 : 0;
    }
    EXPECT_EQ(nulls, written.size() - valued.size());
    for (const auto& [key, value] : valued) {
        EXPECT_EQ(written.at(key), value) << key;
    }
    // Members come in the record's order.
    EXPECT_EQ(written.begin().key(), "allowUsersToSubmitASupportTicket");
    EXPECT_EQ((--written.end()).key(), "hasBetaOktaSCIMAccess");
}

TEST(SystemSettingsJson, MissingMembersOfSubRecordsTakeTheirDefaults) {
    const auto settings = SystemSettings::fromJson(parsed(
        R"({"tessarySettings": {"forceAutoLock": true}, "offlineSettings": {}, "pellixNotification": {},
            "inactivityLogoutTime": 900.7, "usageProfile": null})"));
    ASSERT_TRUE(settings.tessarySettings);
    EXPECT_EQ(*settings.tessarySettings, (TessarySettings{false, true, 30, false, std::nullopt}));
    EXPECT_EQ(settings.offlineSettings->expirationDays, 7);
    EXPECT_FALSE(settings.pellixNotification->isPostFullRekey);
    EXPECT_EQ(settings.inactivityLogoutTime, 900);
    EXPECT_EQ(settings.usageProfile, 1);
    EXPECT_EQ(TessaryClipboardSettings::fromJson(nlohmann::json::object()), (TessaryClipboardSettings{false, 30}));
}

TEST(SystemSettingsJson, ServerDatesWithSevenFractionDigitsAreRead) {
    const auto settings = SystemSettings::fromJson(parsed(R"({"deletedOn": "2024-05-06T07:08:09.1234567Z"})"));
    ASSERT_TRUE(settings.deletedOn);
    EXPECT_EQ(settings.deletedOn->toIsoString(), "2024-05-06T07:08:09.123456Z");
}

TEST(SystemSettingsJson, AWrongMemberFailsTheWholeReading) {
    const std::vector<const char*> cases{
        R"({"allowUserVault": "yes"})",
        R"({"disableReason": "2"})",
        R"({"tessarySettings": []})",
        R"({"tessarySettings": {"clipboardSettings": {"forceClearClipboard": 1}}})",
        R"({"deletedOn": "yesterday"})",
        R"({"forbiddenPasswordUsage": 7})",
        R"({"defaultCheckoutMode": 8})",
        R"({"tagConfigurationMode": -1})",
        R"({"audit": "u-1"})",
        R"({"networkFilters": {}})",
        R"([])",
    };
    for (const char* json : cases) {
        EXPECT_THROW(SystemSettings::fromJson(parsed(json)), RecordTypeError) << json;
    }
}

TEST(SystemSettingsJson, OneUnreadableNetworkFilterOrWebhookIsLeftOutAndLogged) {
    test::LogScope logScope;
    const auto settings = SystemSettings::fromJson(parsed(
        R"({"networkFilters": [{"filter": "a", "type": 0}, {"filter": "b", "type": 9}, {"filter": "c"}],
            "webhooks": [{"id": "w-1", "events": [1]}, {"id": "w-2"}]})"));
    ASSERT_TRUE(settings.networkFilters);
    ASSERT_EQ(settings.networkFilters->size(), 2u);
    EXPECT_EQ((*settings.networkFilters)[1].filter, "c");
    ASSERT_EQ(settings.webhooks->size(), 1u);
    EXPECT_EQ((*settings.webhooks)[0].id, "w-2");

    const std::string log = test::logText();
    EXPECT_NE(log.find("SystemSettings.fromJson - skipped \"networkFilters\" element 1"), std::string::npos);
    EXPECT_NE(log.find("SystemSettings.fromJson - skipped \"webhooks\" element 0"), std::string::npos);
}

TEST(SystemSettingsJson, EnumerationsHaveTheirTextForm) {
    EXPECT_EQ(toString(NetworkFilterType::AllowCountry), "NetworkFilterType.AllowCountry");
    EXPECT_EQ(toString(ForbiddenPasswordUsage::None), "ForbiddenPasswordUsage.None");
    EXPECT_EQ(toString(DashboardConfigurationMode::EnforceForUsers), "DashboardConfigurationMode.EnforceForUsers");
    EXPECT_EQ(toString(TagConfigurationMode::CustomInherited), "TagConfigurationMode.CustomInherited");
}

class EmergencyKeyReminder : public testing::Test {
protected:
    // 2026-01-01T00:00:00Z.
    const Clock::TimePoint now{std::chrono::seconds(1767225600)};

    SystemSettings settingsDue(std::chrono::seconds fromNow, bool temporary) const {
        SystemSettings settings;
        settings.pellixNotification = PellixNotification{};
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>((now + fromNow).time_since_epoch());
        settings.pellixNotification->nextEmergencyKeyNotification = schema::Timestamp::utc(micros.count());
        if (temporary) {
            settings.encryptedEmergencyKey = "temporary";
        }
        return settings;
    }
};

TEST_F(EmergencyKeyReminder, WithoutADateTheReminderIsDueAndTheHalfDueTestIsFalse) {
    SystemSettings settings;
    settings.encryptedEmergencyKey = "temporary";
    EXPECT_TRUE(settings.isNextEmergencyKeyNotificationDue(now));
    EXPECT_FALSE(settings.isEncryptedEmergencyKeyTemporaryHalfDue(now));
    EXPECT_TRUE(settings.isEncryptedEmergencyKeyTemporary());
}

TEST_F(EmergencyKeyReminder, DueAndHalfDueFollowTheReminderDate) {
    using std::chrono::hours;
    using std::chrono::minutes;
    struct Case {
        const char* name;
        std::chrono::seconds fromNow;
        bool temporary;
        bool due;
        bool halfDue;
    };
    const std::vector<Case> cases{
        {"4 minutes ahead", minutes(4), false, true, false},
        {"6 minutes ahead", minutes(6), false, false, false},
        {"temporary, 10 days ahead", hours(24 * 10), true, false, true},
        {"temporary, 16 days ahead", hours(24 * 16), true, false, false},
        {"temporary, already past", -hours(1), true, true, false},
        {"permanent, 10 days ahead", hours(24 * 10), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SystemSettings settings = settingsDue(c.fromNow, c.temporary);
        EXPECT_EQ(settings.isNextEmergencyKeyNotificationDue(now), c.due);
        EXPECT_EQ(settings.isEncryptedEmergencyKeyTemporaryHalfDue(now), c.halfDue);
    }
}

TEST(SystemSettingsOwner, TheCreatorComesFromTheAudit) {
    EXPECT_EQ(SystemSettings{}.creatorId(), std::nullopt);
    EXPECT_EQ(SystemSettings::fromJson(parsed(kFullSettings)).creatorId(), "u-1");
}

}  // namespace
}  // namespace korvane::business
