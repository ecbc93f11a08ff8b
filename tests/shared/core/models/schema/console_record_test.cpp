// The synchronizer, tool, ticketing and console records: cloud, directory
// and database consoles, privileged-access vaults, server controllers,
// TeamViewer and the web-login consoles with their property search.

#include "schema/records.h"
#include "schema/schema_enums.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::expectContains;
using test::expectEntryFixedPoint;
using test::fixture;
using test::keysOf;
using test::Writer;
using test::writerOf;

TEST(ConsoleRecords, EntryFixturesAreFixedPointsAndLoseNothing) {
    for (const char* name : {"console_sync_tool.json", "console_ticketing.json", "console_cloud_directory.json",
                             "console_vault_controllers.json", "console_web_login.json"}) {
        expectEntryFixedPoint(name);
    }
}

TEST(ConsoleRecords, EntryFamiliesReadIntoTypedRecords) {
    const Connection syncTool = Connection::fromJsonText(fixture("console_sync_tool.json"));
    const SyncConnection* sync = syncTool.sync();
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->syncType(), static_cast<SyncConnectionType>(2));
    EXPECT_EQ(sync->activeDirectoryLDAPSCustomPort(), 636);
    ASSERT_TRUE(sync->adFields().has_value());
    ASSERT_EQ(sync->adFields()->size(), 2U);
    EXPECT_EQ((*sync->adFields())[0], nullptr);  // a null item stays null
    EXPECT_EQ((*sync->adFields())[1]->id(), "f1");
    ASSERT_NE(sync->lansweeperAssetQueryParameters(), nullptr);
    EXPECT_EQ(sync->vMwareApiMode(), static_cast<VMWareApiMode>(1));
    EXPECT_EQ(sync->fieldValue("host"), "dc01.corp.example");
    EXPECT_EQ(sync->fieldValue("domain"), "corp.example");
    const ToolConnection* tool = syncTool.tools();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->connectionType(), static_cast<SessionToolConnectionType>(3));
    ASSERT_NE(tool->customParameters(), nullptr);
    EXPECT_EQ(tool->customParameters()->promptForParametersOnOpen(), true);
    ASSERT_NE(tool->iloCredentials(), nullptr);
    EXPECT_EQ(tool->hasILOCredentials(), true);
    EXPECT_EQ(tool->isEmpty(), false);

    const Connection ticketing = Connection::fromJsonText(fixture("console_ticketing.json"));
    ASSERT_NE(ticketing.ticketingJira(), nullptr);
    EXPECT_EQ(ticketing.ticketingJira()->pageSize(), 50);
    EXPECT_EQ(ticketing.ticketingJira()->timeWorkedMode(), static_cast<TimeWorkedMode>(2));
    ASSERT_NE(ticketing.ticketingServiceNow(), nullptr);
    EXPECT_EQ(ticketing.ticketingServiceNow()->apiKey(), "key-1");
    ASSERT_NE(ticketing.ticketingHaloPSA(), nullptr);
    EXPECT_EQ(ticketing.ticketingHaloPSA()->scope(), "all");

    const Connection cloud = Connection::fromJsonText(fixture("console_cloud_directory.json"));
    ASSERT_NE(cloud.aws(), nullptr);
    EXPECT_EQ(cloud.aws()->ssoRegion(), static_cast<AmazonRegionEndpoint>(5));
    ASSERT_NE(cloud.salesforcesCloud(), nullptr);
    EXPECT_EQ(cloud.salesforcesCloud()->userName(), "sf");
    ASSERT_NE(cloud.activeDirectoryConsole(), nullptr);
    EXPECT_EQ(cloud.activeDirectoryConsole()->organisationalUnit(), "OU=Servers");
    ASSERT_NE(cloud.dockerManagement(), nullptr);
    EXPECT_EQ(cloud.dockerManagement()->port(), 2376);
    EXPECT_EQ(cloud.dockerManagement()->alwaysAcceptFingerprint(), true);
    EXPECT_EQ(cloud.dockerManagement()->alwaysAcceptFingerprintDefaultBoolean(), static_cast<DefaultBoolean>(2));

    const Connection vaults = Connection::fromJsonText(fixture("console_vault_controllers.json"));
    ASSERT_NE(vaults.cyberArkDashboard(), nullptr);
    ASSERT_NE(vaults.cyberArkDashboard()->rdpOverride(), nullptr);
    EXPECT_EQ(vaults.cyberArkDashboard()->rdpOverride()->connectionID(), "rdp-1");
    ASSERT_NE(vaults.cyberArkPSM(), nullptr);
    ASSERT_NE(vaults.cyberArkPSM()->componentList(), nullptr);
    EXPECT_EQ(vaults.cyberArkPSM()->componentList()->size(), 2U);
    EXPECT_FALSE((*vaults.cyberArkPSM()->componentList())[1]);
    ASSERT_NE(vaults.cyberArkAccount(), nullptr);
    EXPECT_EQ(vaults.cyberArkAccount()->safeName(), "Windows");
    const DelineaSecretServerProxyConnection* delinea = vaults.delineaSecretServerProxy();
    ASSERT_NE(delinea, nullptr);
    EXPECT_EQ(delinea->cachedSecretId(), 4711);
    EXPECT_EQ(delinea->secretId(), "4711");
    ASSERT_NE(delinea->credentialConnection(), nullptr);
    ASSERT_NE(delinea->credentialConnection()->credentials(), nullptr);
    EXPECT_EQ(delinea->credentialConnection()->credentials()->userName(), "nested-user");
    ASSERT_NE(vaults.hpIntegratedLightsOut(), nullptr);
    EXPECT_EQ(vaults.hpIntegratedLightsOut()->proxyHost(), "proxy01");
    ASSERT_NE(vaults.dellRemoteAccessController(), nullptr);
    EXPECT_EQ(vaults.dellRemoteAccessController()->connectionMode(),
              static_cast<DellRemoteAccessControllereConnectionMode>(3));
    ASSERT_NE(vaults.teamViewer(), nullptr);
    EXPECT_EQ(vaults.teamViewer()->id(), "123 456 789");
    EXPECT_EQ(vaults.teamViewer()->waitTime(), 15);
}

TEST(ConsoleRecords, EmptyObjectWritesEveryMemberAsNull) {
    struct Case {
        const char* record;
        Writer write;
        std::size_t members;
        const char* last;
    };
    const Case cases[] = {
        {"SyncConnection", writerOf<SyncConnection>(), 147, "VMWareSyncMode"},
        {"ToolConnection", writerOf<ToolConnection>(), 89, "HasILOCredentials"},
        {"TicketingServiceNowConnection", writerOf<TicketingServiceNowConnection>(), 14, "UserUserIdFromUserSettings"},
        {"TicketingJiraConnection", writerOf<TicketingJiraConnection>(), 9, "Username"},
        {"TicketingHaloPSAConnection", writerOf<TicketingHaloPSAConnection>(), 15, "UseUserCredsFromMyAccountSettings"},
        {"AwsConnection", writerOf<AwsConnection>(), 33, "SsoRoleName"},
        {"AwsIamConnection", writerOf<AwsIamConnection>(), 5, "SecretAccessKey"},
        {"AzurePIMConnection", writerOf<AzurePIMConnection>(), 5, "Username"},
        {"EntraIDConsoleConnection", writerOf<EntraIDConsoleConnection>(), 5, "TenantName"},
        {"GoogleWorkspaceConnection", writerOf<GoogleWorkspaceConnection>(), 4, "SafeRefreshToken"},
        {"SalesforceCloudConnection", writerOf<SalesforceCloudConnection>(), 12, "UserPassword"},
        {"ActiveDirectoryConsoleConnection", writerOf<ActiveDirectoryConsoleConnection>(), 25, "UserName"},
        {"MsSQLServerConsoleConnection", writerOf<MsSQLServerConsoleConnection>(), 8, "UserName"},
        {"DnsDashboardConnection", writerOf<DnsDashboardConnection>(), 6, "Username"},
        {"DockerManagementConnection", writerOf<DockerManagementConnection>(), 24, "VerifyKnownHosts"},
        {"CyberArkDashboardConnection", writerOf<CyberArkDashboardConnection>(), 38, "IsEmpty"},
        {"CyberArkPSMConnection", writerOf<CyberArkPSMConnection>(), 16, "Username"},
        {"CyberArkPrivilegeCloudConnection", writerOf<CyberArkPrivilegeCloudConnection>(), 7, "IsEmpty"},
        {"CyberArkAccountConnection", writerOf<CyberArkAccountConnection>(), 8, "UserName"},
        {"DelineaSecretServerProxyConnection", writerOf<DelineaSecretServerProxyConnection>(), 8, "SecretName"},
        {"HPIntegratedLightsOutConnection", writerOf<HPIntegratedLightsOutConnection>(), 16, "ZoomLevel"},
        {"DellRemoteAccessControllerConnection", writerOf<DellRemoteAccessControllerConnection>(), 16, "ZoomLevel"},
        {"TeamViewerConnection", writerOf<TeamViewerConnection>(), 7, "WaitTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const ordered_json written = c.write("{}");
        const std::vector<std::string> keys = keysOf(written);
        ASSERT_EQ(keys.size(), c.members);
        EXPECT_EQ(keys.front(), "UnknownProperties");
        EXPECT_EQ(keys.back(), c.last);
        for (const auto& value : written) {
            EXPECT_TRUE(value.is_null());
        }
    }

    // The places the alphabetical order does not give.
    const auto sync = keysOf(SyncConnection().toJson());
    EXPECT_LT(std::find(sync.begin(), sync.end(), "ActiveDirectorySessionName"),
              std::find(sync.begin(), sync.end(), "ADFields"));
    EXPECT_LT(std::find(sync.begin(), sync.end(), "ScheduledStartHourUtc"),
              std::find(sync.begin(), sync.end(), "ScheduleEnabled"));
    EXPECT_LT(std::find(sync.begin(), sync.end(), "VMwareApiMode"),
              std::find(sync.begin(), sync.end(), "VMWareConnectionType"));
    const auto tool = keysOf(ToolConnection().toJson());
    EXPECT_EQ(std::vector<std::string>(tool.end() - 2, tool.end()),
              (std::vector<std::string>{"ILOCredentials", "HasILOCredentials"}));
    const auto ilo = keysOf(HPIntegratedLightsOutConnection().toJson());
    EXPECT_EQ(std::vector<std::string>(ilo.begin() + 7, ilo.begin() + 10),
              (std::vector<std::string>{"PreserveAspectRatio", "ProxyHost", "SafePassword"}));
    EXPECT_EQ(keysOf(DellRemoteAccessControllerConnection().toJson())[1], "ConnectionMode");
}

TEST(ConsoleRecords, UnknownEnumerationCodeFailsWithTheExactMessage) {
    struct Case {
        const char* record;
        Writer write;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"ToolConnection", writerOf<ToolConnection>(), R"({"ConnectionType":20})",
         "`20` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
         "19"},
        {"TicketingJiraConnection", writerOf<TicketingJiraConnection>(), R"({"TimeWorkedMode":3})",
         "`3` is not one of the supported values: 0, 1, 2"},
        {"TicketingServiceNowConnection", writerOf<TicketingServiceNowConnection>(), R"({"AuthenticationMode":4})",
         "`4` is not one of the supported values: 0, 1, 2, 3"},
        {"DellRemoteAccessControllerConnection", writerOf<DellRemoteAccessControllerConnection>(),
         R"({"ConnectionMode":5})", "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
        {"TeamViewerConnection", writerOf<TeamViewerConnection>(), R"({"ConnectionType":-1})",
         "`-1` is not one of the supported values: 0, 1, 2, 3, 4"},
        // The failure of a family is the failure of the entry.
        {"Connection", writerOf<Connection>(), R"({"Name":"x","TeamViewer":{"ID":"1","ConnectionType":9}})",
         "`9` is not one of the supported values: 0, 1, 2, 3, 4"},
        // ... also when it comes from the entry nested in the Delinea record.
        {"Connection", writerOf<Connection>(),
         R"({"DelineaSecretServerProxy":{"CredentialConnection":{"TeamViewer":{"ConnectionType":5}}}})",
         "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        try {
            c.write(c.json);
            ADD_FAILURE() << "read succeeded";
        } catch (const SchemaValueError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(ConsoleRecords, MembersReadByTheirKind) {
    struct Case {
        const char* record;
        Writer write;
        const char* json;
        const char* member;
        const char* written;  // the member as written back
    };
    const Case cases[] = {
        {"TicketingJiraConnection", writerOf<TicketingJiraConnection>(), R"({"PageSize":50.9})", "PageSize", "50"},
        {"ActiveDirectoryConsoleConnection", writerOf<ActiveDirectoryConsoleConnection>(),
         R"({"LDAPSCustomPort":636.0})", "LDAPSCustomPort", "636"},
        {"DelineaSecretServerProxyConnection", writerOf<DelineaSecretServerProxyConnection>(),
         R"({"CachedSecretId":-3.7})", "CachedSecretId", "-3"},
        {"TeamViewerConnection", writerOf<TeamViewerConnection>(), R"({"WaitTime":15.5})", "WaitTime", "15"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"ScheduledNextRunTimeUtc":"2026-03-01T04:00:00Z"})",
         "ScheduledNextRunTimeUtc", R"("2026-03-01T04:00:00.000Z")"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"ScheduledNextRunTimeUtc":"2026-03-01T06:00:00+02:00"})",
         "ScheduledNextRunTimeUtc", R"("2026-03-01T04:00:00.000Z")"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"Fields":[null]})", "Fields", "[null]"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"Fields":[]})", "Fields", "[]"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"VMWareApiMode":1})", "VMwareApiMode", "null"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"vMwareApiMode":1})", "VMwareApiMode", "1"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"LansweeperUseMyAccountSettings":true})",
         "LansweeperUseMyAcountSettings", "null"},
        {"CyberArkPSMConnection", writerOf<CyberArkPSMConnection>(), R"({"ComponentList":["a",null]})", "ComponentList",
         R"(["a",null])"},
        {"CyberArkDashboardConnection", writerOf<CyberArkDashboardConnection>(), R"({"RDPOverride":null})",
         "RDPOverride", "null"},
        {"TicketingServiceNowConnection", writerOf<TicketingServiceNowConnection>(), R"({"ApiKey":"k"})", "APIKey",
         "null"},
        {"MsSQLServerConsoleConnection", writerOf<MsSQLServerConsoleConnection>(), R"({"Username":"u"})", "UserName",
         "null"},
        {"DnsDashboardConnection", writerOf<DnsDashboardConnection>(), R"({"UserName":"u"})", "Username", "null"},
        {"AzurePIMConnection", writerOf<AzurePIMConnection>(), R"({"TenantID":"t"})", "TenantId", "null"},
        {"EntraIDConsoleConnection", writerOf<EntraIDConsoleConnection>(), R"({"tenantID":"t"})", "TenantID", R"("t")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        const ordered_json written = c.write(c.json);
        ASSERT_TRUE(written.contains(c.member));
        EXPECT_EQ(written[c.member].dump(), c.written);
    }

    // Keys a record does not name are dropped: the iDRAC record has no proxy
    // host, and "UnknownProperties" keeps only what stood under that key.
    const ordered_json idrac = DellRemoteAccessControllerConnection::fromJsonText(R"({"ProxyHost":"p"})").toJson();
    EXPECT_EQ(idrac.count("ProxyHost"), 0U);
    EXPECT_TRUE(idrac["UnknownProperties"].is_null());
}

TEST(ConsoleRecords, WrongJsonKindsFailTheRead) {
    struct Case {
        const char* record;
        Writer write;
        const char* json;
    };
    const Case cases[] = {
        {"SyncConnection", writerOf<SyncConnection>(), R"({"ScheduledNextRunTimeUtc":1767225600})"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"Fields":[1]})"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"BitwardenFolders":[3]})"},
        {"SyncConnection", writerOf<SyncConnection>(), R"({"LansweeperAssetQueryParameters":[]})"},
        {"ToolConnection", writerOf<ToolConnection>(), R"({"ILOCredentials":"x"})"},
        {"TicketingJiraConnection", writerOf<TicketingJiraConnection>(), R"({"PageSize":"50"})"},
        {"ActiveDirectoryConsoleConnection", writerOf<ActiveDirectoryConsoleConnection>(), R"({"IsLDAPS":1})"},
        {"CyberArkDashboardConnection", writerOf<CyberArkDashboardConnection>(), R"({"RDPOverride":"x"})"},
        {"CyberArkPSMConnection", writerOf<CyberArkPSMConnection>(), R"({"ComponentList":["a",1]})"},
        {"DelineaSecretServerProxyConnection", writerOf<DelineaSecretServerProxyConnection>(), R"({"SecretId":4711})"},
        {"DelineaSecretServerProxyConnection", writerOf<DelineaSecretServerProxyConnection>(),
         R"({"CachedSecretId":"4711"})"},
        {"TeamViewerConnection", writerOf<TeamViewerConnection>(), R"({"ID":123456789})"},
        {"HPIntegratedLightsOutConnection", writerOf<HPIntegratedLightsOutConnection>(), R"({"ZoomLevel":"100"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        EXPECT_THROW(c.write(c.json), SchemaTypeError);
    }
    // A date that does not parse fails the read of the whole entry.
    EXPECT_THROW(Connection::fromJsonText(R"({"Sync":{"ScheduledStartHourUtc":"tomorrow"}})"), SchemaFormatError);
}

TEST(ConsoleRecords, SafePasswordByNameTakesTextOrNullOnly) {
    struct Case {
        const char* record;
        std::function<std::unique_ptr<Record>()> make;
    };
    const Case cases[] = {
        {"SyncConnection", [] { return std::make_unique<SyncConnection>(); }},
        {"ToolConnection", [] { return std::make_unique<ToolConnection>(); }},
        {"TicketingHaloPSAConnection", [] { return std::make_unique<TicketingHaloPSAConnection>(); }},
        {"DockerManagementConnection", [] { return std::make_unique<DockerManagementConnection>(); }},
        {"CyberArkPSMConnection", [] { return std::make_unique<CyberArkPSMConnection>(); }},
        {"TeamViewerConnection", [] { return std::make_unique<TeamViewerConnection>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const std::unique_ptr<Record> record = c.make();
        record->setFieldValue("safePassword", "kept");
        EXPECT_THROW(record->setFieldValue("safePassword", 42), SchemaTypeError);
        EXPECT_EQ(record->fieldValue("safePassword"), "kept");
        record->setFieldValue("safePassword", nullptr);
        EXPECT_FALSE(record->isSet("safePassword"));
    }

    // Only the protected password changes.
    TeamViewerConnection teamViewer =
        TeamViewerConnection::fromJsonText(R"({"Password":"p","PromptForPassword":true})");
    teamViewer.setFieldValue("safePassword", "s");
    EXPECT_EQ(teamViewer.password(), "p");
    EXPECT_EQ(teamViewer.promptForPassword(), true);
    EXPECT_EQ(teamViewer.safePassword(), "s");
}

TEST(WebLoginConsoleRecords, FamiliesReadIntoTypedRecords) {
    const Connection entry = Connection::fromJsonText(fixture("console_web_login.json"));
    const DeskRollConnection* deskRoll = entry.deskRoll();
    ASSERT_NE(deskRoll, nullptr);
    EXPECT_EQ(deskRoll->connectMode(), static_cast<DeskRollConnectMode>(1));
    EXPECT_EQ(deskRoll->selectedConnectionName(), "Front desk");
    EXPECT_EQ(deskRoll->passwordControlId(), "pwd");
    EXPECT_EQ(deskRoll->autoFillDelay(), 500);
    ASSERT_TRUE(deskRoll->customAutoFillHtmlItems().has_value());
    EXPECT_EQ((*deskRoll->customAutoFillHtmlItems())[0], nullptr);
    ASSERT_TRUE(deskRoll->equivalentUrlItems().has_value());
    EXPECT_EQ((*deskRoll->equivalentUrlItems())[1], nullptr);
    ASSERT_NE(entry.controlR(), nullptr);
    EXPECT_EQ(entry.controlR()->mode(), static_cast<ControlRConnectionMode>(7));
    ASSERT_NE(entry.iDrac(), nullptr);
    EXPECT_EQ(entry.iDrac()->autoFillTimer(), 1500);
    EXPECT_EQ(entry.iDrac()->fieldValue("url"), "https://idrac01/login.html");
    ASSERT_NE(entry.ilo(), nullptr);
    EXPECT_EQ(entry.ilo()->version(), static_cast<ILOVersion>(3));
    ASSERT_NE(entry.logMeIn(), nullptr);
    EXPECT_EQ(entry.logMeIn()->submitWithoutUserName(), true);
    ASSERT_NE(entry.beyondTrustPasswordSafeConsole(), nullptr);
    EXPECT_EQ(entry.beyondTrustPasswordSafeConsole()->fieldValue("host"), nullptr);
    ASSERT_NE(entry.splunk(), nullptr);
    EXPECT_EQ(entry.splunk()->fieldValue("host"), "splunk.example");
    ASSERT_NE(entry.ticketing(), nullptr);
    EXPECT_EQ(entry.ticketing()->fieldValue("url"), "https://tickets.example");
}

TEST(WebLoginConsoleRecords, EmptyObjectWritesEveryMemberAsNull) {
    struct Case {
        const char* record;
        Writer write;
        std::size_t members;
        std::vector<std::string> tail;  // the record's own members, last
    };
    const Case cases[] = {
        {"WindowsAdminCenterConnection", writerOf<WindowsAdminCenterConnection>(), 114, {"IsEmpty", "Url"}},
        {"TicketingConnection", writerOf<TicketingConnection>(), 114, {"IsEmpty", "Url"}},
        {"SplunkConnection", writerOf<SplunkConnection>(), 114, {"IsEmpty", "Host"}},
        {"ILOConnection",
         writerOf<ILOConnection>(),
         119,
         {"IsEmpty", "FormId", "OverrideFormId", "OverridePasswordControlId", "OverrideSubmitControlId",
          "OverrideUsernameControlId", "PasswordControlId", "SubmitControlId", "Url", "UserNameControlId", "Version"}},
        {"IDracConnection",
         writerOf<IDracConnection>(),
         120,
         {"IsEmpty", "AutoFillTimer", "CustomPasswordControlId", "CustomUserNameControlId", "HtmlControlMode",
          "PasswordControlId", "Url", "UseAutoFillTimer", "UseLegacyControlIDs", "UserNameControlId",
          "SubmitControlId"}},
        {"PowerShellUniversalConnection",
         writerOf<PowerShellUniversalConnection>(),
         114,
         {"IsEmpty", "PasswordControlId", "SubmitControlId", "Url", "UserNameControlId"}},
        {"BeyondTrustPasswordSafeConsoleConnection",
         writerOf<BeyondTrustPasswordSafeConsoleConnection>(),
         132,
         {"IsEmpty", "AccountID"}},
        {"LogMeInConnection", writerOf<LogMeInConnection>(), 124, {"IsEmpty", "DashboardCredentialConnectionID"}},
        {"GetScreenConnection",
         writerOf<GetScreenConnection>(),
         115,
         {"IsEmpty", "Mode", "PasswordControlId", "PermanentLinkId", "UserNameControlId"}},
        {"TeamViewerConsoleConnection",
         writerOf<TeamViewerConsoleConnection>(),
         117,
         {"IsEmpty", "Mode", "PasswordControlId", "SafeTeamViewerPassword", "TeamViewerId", "TeamViewerPassword",
          "UserNameControlId"}},
        {"ControlRConnection",
         writerOf<ControlRConnection>(),
         117,
         {"IsEmpty", "DeviceID", "Host", "Mode", "PasswordControlId", "SubmitControlId", "UseMyAccountSettings",
          "UserNameControlId"}},
        {"DeskRollConnection",
         writerOf<DeskRollConnection>(),
         116,
         {"IsEmpty", "ConnectMode", "PasswordControlId", "SelectedConnectionGuid", "SelectedConnectionName",
          "UserNameControlId"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const ordered_json written = c.write("{}");
        const std::vector<std::string> keys = keysOf(written);
        ASSERT_EQ(keys.size(), c.members);
        EXPECT_EQ(keys.front(), "UnknownProperties");
        EXPECT_EQ(keys[1], "WebBrowserApplication");
        const auto isEmpty = std::find(keys.begin(), keys.end(), "IsEmpty");
        EXPECT_EQ(std::vector<std::string>(isEmpty, isEmpty + static_cast<std::ptrdiff_t>(c.tail.size())), c.tail);
        // A member the record declares again is written once, among its own.
        for (const char* key : {"FormId", "PasswordControlId", "SubmitControlId", "UserNameControlId"}) {
            EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key;
        }
        for (const auto& value : written) {
            EXPECT_TRUE(value.is_null());
        }
    }
    // iLO declares "FormId" again: it leaves its place after "ForceHttps".
    const auto ilo = keysOf(ILOConnection().toJson());
    const auto forceHttps = std::find(ilo.begin(), ilo.end(), "ForceHttps");
    ASSERT_NE(forceHttps, ilo.end());
    EXPECT_EQ(*(forceHttps + 1), "IgnoreCertificateAuthentication");
    const auto splunk = keysOf(SplunkConnection().toJson());
    EXPECT_EQ(*(std::find(splunk.begin(), splunk.end(), "ForceHttps") + 1), "FormId");
}

TEST(WebLoginConsoleRecords, ReadingFailures) {
    try {
        DeskRollConnection::fromJsonText(R"({"ConnectMode":2})");
        ADD_FAILURE() << "read succeeded";
    } catch (const SchemaValueError& error) {
        EXPECT_EQ(std::string(error.what()), "`2` is not one of the supported values: 0, 1");
    }
    try {
        Connection::fromJsonText(R"({"ControlR":{"Mode":9}})");
        ADD_FAILURE() << "read succeeded";
    } catch (const SchemaValueError& error) {
        EXPECT_EQ(std::string(error.what()), "`9` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8");
    }
    EXPECT_THROW(ControlRConnection::fromJsonText(R"({"UseMyAccountSettings":"true"})"), SchemaTypeError);
    EXPECT_THROW(TicketingConnection::fromJsonText(R"({"Url":5})"), SchemaTypeError);
    EXPECT_THROW(SplunkConnection::fromJsonText(R"({"UnknownProperties":{}})"), SchemaTypeError);
    EXPECT_THROW(DeskRollConnection::fromJsonText(R"({"EquivalentUrlItems":["x"]})"), SchemaTypeError);

    // Lookup: the first letter may be lower-case; the upper-case key wins
    // unless it is null.
    EXPECT_EQ(TicketingConnection::fromJsonText(R"({"url":"a"})").url(), "a");
    EXPECT_EQ(TicketingConnection::fromJsonText(R"({"Url":"A","url":"a"})").url(), "A");
    EXPECT_EQ(TicketingConnection::fromJsonText(R"({"Url":null,"url":"a"})").url(), "a");
    EXPECT_FALSE(TicketingConnection::fromJsonText(R"({"URL":"a"})").url());

    const DeskRollConnection only =
        DeskRollConnection::fromJsonText(R"({"ConnectMode":1,"SelectedConnectionName":"n"})");
    EXPECT_EQ(only.connectMode(), static_cast<DeskRollConnectMode>(1));
    EXPECT_FALSE(only.domain());
    EXPECT_FALSE(only.passwordControlId());
}

TEST(WebLoginConsoleRecords, DeclaredLoginFormMemberIsTheOneWritten) {
    ControlRConnection record = ControlRConnection::fromJsonText(R"({"PasswordControlId":"old"})");
    EXPECT_EQ(record.passwordControlId(), "old");
    record.setPasswordControlId(std::string("new"));
    const ordered_json written = record.toJson();
    EXPECT_EQ(written["PasswordControlId"], "new");
    EXPECT_EQ(keysOf(written).back(), "UserNameControlId");
}

TEST(WebLoginConsoleRecords, PropertySearchCoversTheListedMembersOnly) {
    struct Case {
        const char* record;
        std::function<bool(std::string_view)> search;
        const char* query;
        bool found;
    };
    auto searcherOf = []<typename R>(R*, const char* json) {
        return std::function<bool(std::string_view)>([text = std::string(json)](std::string_view query) {
            return R::fromJsonText(text).searchInProperties(query);
        });
    };
    // Every searched member set, so that none of them reads as "null".
    const char* deskRoll =
        R"({"PasswordControlId":"p","SelectedConnectionGuid":"g","SelectedConnectionName":"Caf\u00e8 desk",)"
        R"("UserNameControlId":"u","Domain":"corp.example","UserName":"webuser"})";
    const char* logMeIn =
        R"({"DashboardCredentialConnectionID":"c","DashboardEmail":"ops@example.net","DashboardHostUrl":"h",)"
        R"("PasswordControlId":"p","RssChannel":"r","RssImportName":"i","SubmitControlId":"s","Url":"https://lmi",)"
        R"("UserNameControlId":"u","DashboardPassword":"dash-secret","RssUrl":"https://feed-secret",)"
        R"("SafePasswordDashboard":"safe-dash","SafeRssUrl":"safe-feed"})";
    const char* teamViewer = R"({"PasswordControlId":"p","TeamViewerId":"987654321","UserNameControlId":"u",)"
                             R"("TeamViewerPassword":"tv-secret","SafeTeamViewerPassword":"tv-safe"})";
    const Case cases[] = {
        {"ControlR by DeviceID, other case",
         searcherOf(static_cast<ControlRConnection*>(nullptr),
                    R"({"DeviceID":"DEV-42","Host":"h","PasswordControlId":"p",)"
                    R"("SubmitControlId":"s","UserNameControlId":"u"})"),
         "dev-4", true},
        {"DeskRoll by its own name", searcherOf(static_cast<DeskRollConnection*>(nullptr), deskRoll), "DESK", true},
        {"DeskRoll by a plain letter for an accented one",
         searcherOf(static_cast<DeskRollConnection*>(nullptr), deskRoll), "cafe", true},
        {"DeskRoll not by inherited Domain", searcherOf(static_cast<DeskRollConnection*>(nullptr), deskRoll), "corp",
         false},
        {"DeskRoll not by inherited UserName", searcherOf(static_cast<DeskRollConnection*>(nullptr), deskRoll),
         "webuser", false},
        {"DeskRoll empty text", searcherOf(static_cast<DeskRollConnection*>(nullptr), deskRoll), "", true},
        // An unset member holds no text to find (the runtime's rule for every
        // record): not even "null".
        {"DeskRoll unset members", searcherOf(static_cast<DeskRollConnection*>(nullptr), "{}"), "ul", false},
        {"GetScreen by PermanentLinkId",
         searcherOf(static_cast<GetScreenConnection*>(nullptr),
                    R"({"PasswordControlId":"p","PermanentLinkId":"link-9","UserNameControlId":"u","Mode":4})"),
         "link-9", true},
        {"iDRAC by its integer timer", searcherOf(static_cast<IDracConnection*>(nullptr), R"({"AutoFillTimer":1500})"),
         "150", true},
        {"iDRAC not by its flag",
         searcherOf(static_cast<IDracConnection*>(nullptr),
                    R"({"AutoFillTimer":1,"CustomPasswordControlId":"a",)"
                    R"("CustomUserNameControlId":"b","PasswordControlId":"c","Url":"d",)"
                    R"("UserNameControlId":"e","SubmitControlId":"f","UseAutoFillTimer":true})"),
         "true", false},
        {"iLO by OverrideUsernameControlId",
         searcherOf(static_cast<ILOConnection*>(nullptr), R"({"OverrideUsernameControlId":"usernameBox"})"), "namebox",
         true},
        {"LogMeIn by DashboardEmail", searcherOf(static_cast<LogMeInConnection*>(nullptr), logMeIn), "ops@", true},
        {"LogMeIn not by DashboardPassword", searcherOf(static_cast<LogMeInConnection*>(nullptr), logMeIn),
         "dash-secret", false},
        {"LogMeIn not by RssUrl", searcherOf(static_cast<LogMeInConnection*>(nullptr), logMeIn), "feed-secret", false},
        {"LogMeIn not by SafePasswordDashboard", searcherOf(static_cast<LogMeInConnection*>(nullptr), logMeIn),
         "safe-dash", false},
        {"LogMeIn not by SafeRssUrl", searcherOf(static_cast<LogMeInConnection*>(nullptr), logMeIn), "safe-feed",
         false},
        {"TeamViewer console by id", searcherOf(static_cast<TeamViewerConsoleConnection*>(nullptr), teamViewer), "654",
         true},
        {"TeamViewer console not by password",
         searcherOf(static_cast<TeamViewerConsoleConnection*>(nullptr), teamViewer), "tv-secret", false},
        {"TeamViewer console not by protected password",
         searcherOf(static_cast<TeamViewerConsoleConnection*>(nullptr), teamViewer), "tv-safe", false},
        {"BeyondTrust by ApplicationAPIKey",
         searcherOf(static_cast<BeyondTrustPasswordSafeConsoleConnection*>(nullptr),
                    R"({"ApplicationAPIKey":"api-key-77"})"),
         "key-77", true},
        {"PowerShell Universal by Url",
         searcherOf(static_cast<PowerShellUniversalConnection*>(nullptr), R"({"Url":"https://psu.example"})"), "psu.",
         true},
        {"Windows Admin Center by Url",
         searcherOf(static_cast<WindowsAdminCenterConnection*>(nullptr), R"({"Url":"https://wac.example"})"), "wac",
         true},
        {"Windows Admin Center not by inherited UserName",
         searcherOf(static_cast<WindowsAdminCenterConnection*>(nullptr), R"({"Url":"https://wac","UserName":"admin"})"),
         "admin", false},
        // No search of their own: the web record's search answers.
        {"Ticketing not by its Url",
         searcherOf(static_cast<TicketingConnection*>(nullptr), R"({"Url":"https://tickets.example"})"), "tickets",
         false},
        {"Ticketing by inherited UserName",
         searcherOf(static_cast<TicketingConnection*>(nullptr), R"({"UserName":"agent"})"), "agent", true},
        {"Splunk not by its Host", searcherOf(static_cast<SplunkConnection*>(nullptr), R"({"Host":"splunk.example"})"),
         "splunk", false},
        {"Splunk by inherited proxy port", searcherOf(static_cast<SplunkConnection*>(nullptr), R"({"ProxyPort":8080})"),
         "808", true},
        {"Splunk not by inherited password",
         searcherOf(static_cast<SplunkConnection*>(nullptr), R"({"Password":"pw-secret"})"), "pw-secret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " / '" + c.query + "'");
        EXPECT_EQ(c.search(c.query), c.found);
    }
    // A plain letter in the value does not match an accented one in the text.
    EXPECT_FALSE(DeskRollConnection::fromJsonText(R"({"PasswordControlId":"cafe","SelectedConnectionGuid":"g",)"
                                                  R"("SelectedConnectionName":"n","UserNameControlId":"u"})")
                     .searchInProperties("caf\u00e8"));
}

}  // namespace
}  // namespace korvane::schema
