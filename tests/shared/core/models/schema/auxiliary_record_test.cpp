// The auxiliary and PAM records of an entry: meta information, user override,
// events, activity log, recently used entries, PAM accounts and providers,
// favourites, attachments and documentation pages, permissions and the small
// records of vault roots, play lists, gateways and user settings.

#include "schema/records.h"
#include "schema/schema_enums.h"
#include "shared/core/models/schema/record_writer.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::codes;
using test::expectContains;
using test::fixture;

template <typename R>
std::string rewrite(std::string_view text) {
    return R::fromJsonText(text).toJsonText();
}

using Rewrite = std::string (*)(std::string_view);

// Every record of these families, read from a JSON text and written again.
const std::map<std::string, Rewrite>& rewriters() {
    static const std::map<std::string, Rewrite> table = {
        {"ConnectionMetaInformation", &rewrite<ConnectionMetaInformation>},
        {"BaseConnectionOverride", &rewrite<BaseConnectionOverride>},
        {"ConnectionEvents", &rewrite<ConnectionEvents>},
        {"ConnectionLogEntity", &rewrite<ConnectionLogEntity>},
        {"MRUConnection", &rewrite<MRUConnection>},
        {"PamConnection", &rewrite<PamConnection>},
        {"PamCheckout", &rewrite<PamCheckout>},
        {"PamTicket", &rewrite<PamTicket>},
        {"PamCredentialSettingsDto", &rewrite<PamCredentialSettingsDto>},
        {"PamSshKey", &rewrite<PamSshKey>},
        {"DependantComputer", &rewrite<DependantComputer>},
        {"PamExternalGroup", &rewrite<PamExternalGroup>},
        {"ZarvixPamCredentialOtpSettings", &rewrite<ZarvixPamCredentialOtpSettings>},
        {"SqlPamCredentialSettingsDto", &rewrite<SqlPamCredentialSettingsDto>},
        {"CertificateInfo", &rewrite<CertificateInfo>},
        {"AWSAccountInfo", &rewrite<AWSAccountInfo>},
        {"PamProviderConnection", &rewrite<PamProviderConnection>},
        {"PamScriptConfiguration", &rewrite<PamScriptConfiguration>},
        {"PamCustomProperty", &rewrite<PamCustomProperty>},
        {"AWSProviderInfo", &rewrite<AWSProviderInfo>},
        {"PamPrivilegedAccessRiskInfo", &rewrite<PamPrivilegedAccessRiskInfo>},
        {"AccountLifecyclePolicyInfo", &rewrite<AccountLifecyclePolicyInfo>},
        {"AccountLifecyclePolicy", &rewrite<AccountLifecyclePolicy>},
        {"PamCheckInActionInfo", &rewrite<PamCheckInActionInfo>},
        {"PamHeartbeatInfo", &rewrite<PamHeartbeatInfo>},
        {"PamPasswordResetInfo", &rewrite<PamPasswordResetInfo>},
        {"PamPasswordTemplateInfo", &rewrite<PamPasswordTemplateInfo>},
        {"PamPropagationInfo", &rewrite<PamPropagationInfo>},
        {"PamCheckoutPolicyInfo", &rewrite<PamCheckoutPolicyInfo>},
        {"PamCheckoutPolicy", &rewrite<PamCheckoutPolicy>},
        {"PamJitElevationInfo", &rewrite<PamJitElevationInfo>},
        {"PamJitPrivilegeSet", &rewrite<PamJitPrivilegeSet>},
        {"PamJitConnection", &rewrite<PamJitConnection>},
        {"PamJitGroup", &rewrite<PamJitGroup>},
        {"PamDefaultJitElevationSettings", &rewrite<PamDefaultJitElevationSettings>},
        {"PamPermissions", &rewrite<PamPermissions>},
        {"ZARVIXPamDashboardConnection", &rewrite<ZARVIXPamDashboardConnection>},
        {"FavoriteFolderContainer", &rewrite<FavoriteFolderContainer>},
        {"FavoriteFolder", &rewrite<FavoriteFolder>},
        {"FavoriteItemPayload", &rewrite<FavoriteItemPayload>},
        {"AttachmentItem", &rewrite<AttachmentItem>},
        {"ConnectionHandbookPage", &rewrite<ConnectionHandbookPage>},
        {"HandbookTemplate", &rewrite<HandbookTemplate>},
        {"HandbookStyleSheet", &rewrite<HandbookStyleSheet>},
        {"ConnectionPermission", &rewrite<ConnectionPermission>},
        {"DataSourcePermission", &rewrite<DataSourcePermission>},
        {"PellixEntryPermissions", &rewrite<PellixEntryPermissions>},
        {"PellixEntryPermission", &rewrite<PellixEntryPermission>},
        {"MandatoryPropertyEntity", &rewrite<MandatoryPropertyEntity>},
        {"SyncField", &rewrite<SyncField>},
        {"ADSyncField", &rewrite<ADSyncField>},
        {"PlayListConnection", &rewrite<PlayListConnection>},
        {"ConnectionPlayList", &rewrite<ConnectionPlayList>},
        {"ConnectionPlayListItem", &rewrite<ConnectionPlayListItem>},
        {"NetworkAccessRules", &rewrite<NetworkAccessRules>},
        {"NetworkAccessRule", &rewrite<NetworkAccessRule>},
        {"VaultVariable", &rewrite<VaultVariable>},
        {"RootMigration", &rewrite<RootMigration>},
        {"ForbiddenPassword", &rewrite<ForbiddenPassword>},
        {"SharedSetting", &rewrite<SharedSetting>},
        {"CustomWidgetFilters", &rewrite<CustomWidgetFilters>},
        // Holders whose lists and sub-records are records of these families.
        {"RootConnection", &rewrite<RootConnection>},
        {"PellixConnection", &rewrite<PellixConnection>},
        {"Connection", &rewrite<Connection>},
    };
    return table;
}

std::string valueErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const SchemaValueError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
    return "no error";
}

// --- every member written ------------------------------------------------------

TEST(AuxiliaryRecords, EmptyObjectsWriteEveryMemberNullInOrder) {
    struct Case {
        const char* record;
        std::size_t members;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"ConnectionMetaInformation", 175, "UnknownProperties", "IsEmpty"},
        {"BaseConnectionOverride", 169, "AudioQualityMode", "WebBrowserApplication"},
        {"ConnectionEvents", 109, "UnknownProperties", "IsEmpty"},
        {"ConnectionLogEntity", 65, "ActiveTime", "Version"},
        {"MRUConnection", 28, "ConnectionType", "Url"},
        {"PamConnection", 63, "UnknownProperties", "IsEmpty"},
        {"PamCheckout", 28, "ApproverID", "VaultId"},
        {"PamTicket", 6, "Code", "UnknownProperties"},
        {"PamCredentialSettingsDto", 1, "UnknownProperties", "UnknownProperties"},
        {"PamSshKey", 4, "KeyId", "SafePrivateKey"},
        {"DependantComputer", 1, "ComputerName", "ComputerName"},
        {"PamExternalGroup", 4, "DistinguishedName", "Name"},
        {"ZarvixPamCredentialOtpSettings", 8, "CodeSize", "VaultConnectionId"},
        {"SqlPamCredentialSettingsDto", 3, "ConnectionStringProperties", "DatabaseName"},
        {"CertificateInfo", 2, "Certificate", "Passphrase"},
        {"AWSAccountInfo", 2, "AccessKeyId", "CredentialMode"},
        {"PamProviderConnection", 40, "UnknownProperties", "Username"},
        {"PamScriptConfiguration", 7, "UnknownProperties", "IsEmpty"},
        {"PamCustomProperty", 2, "Key", "Value"},
        {"AWSProviderInfo", 1, "AccessKeyId", "AccessKeyId"},
        {"PamPrivilegedAccessRiskInfo", 5, "ID", "Name"},
        {"AccountLifecyclePolicyInfo", 4, "Policy", "IsEmpty"},
        {"AccountLifecyclePolicy", 12, "CheckInAction", "IsEmpty"},
        {"PamCheckInActionInfo", 4, "Actions", "IsEmpty"},
        {"PamHeartbeatInfo", 5, "ScheduleAtDateTime", "IsEmpty"},
        {"PamPasswordResetInfo", 14, "DayOfWeek", "IsEmpty"},
        {"PamPasswordTemplateInfo", 3, "Mode", "IsEmpty"},
        {"PamPropagationInfo", 3, "Mode", "IsEmpty"},
        {"PamCheckoutPolicyInfo", 3, "Policy", "PolicyMode"},
        {"PamCheckoutPolicy", 26, "AllowCheckoutExtensions", "TerminateSessionsOnCheckIn"},
        {"PamJitElevationInfo", 10, "AssociatePrivilegeSetsWithEntries", "IsEmpty"},
        {"PamJitPrivilegeSet", 3, "ConnectionIds", "PrivilegeSetName"},
        {"PamJitConnection", 2, "Id", "Name"},
        {"PamJitGroup", 4, "Detail", "Name"},
        {"PamDefaultJitElevationSettings", 1, "DefaultExternalGroupIds", "DefaultExternalGroupIds"},
        {"PamPermissions", 10, "CanApproveCheckoutRequest", "UnknownProperties"},
        {"ZARVIXPamDashboardConnection", 4, "UnknownProperties", "UseWindowsAuthenticaiton"},
        {"FavoriteFolderContainer", 3, "CacheID", "UnknownProperties"},
        {"FavoriteFolder", 5, "IDList", "UnknownProperties"},
        {"FavoriteItemPayload", 27, "ConnectionType", "IsPrivate"},
        {"AttachmentItem", 27, "AttachmentData", "UnknownProperties"},
        {"ConnectionHandbookPage", 18, "Changed", "UnknownProperties"},
        {"HandbookTemplate", 6, "Data", "UnknownProperties"},
        {"HandbookStyleSheet", 4, "Data", "UnknownProperties"},
        {"ConnectionPermission", 5, "IsEmpty", "UnknownProperties"},
        {"DataSourcePermission", 7, "DataSourcePermissionDefaultValue", "UnknownProperties"},
        {"PellixEntryPermissions", 4, "Groups", "Users"},
        {"PellixEntryPermission", 23, "AddEntries", "ViewSensitiveHistory"},
        {"MandatoryPropertyEntity", 7, "MaximumLength", "UnknownProperties"},
        {"SyncField", 13, "Enabled", "SyncType"},
        {"ADSyncField", 7, "Enabled", "SupportMatchingField"},
        {"PlayListConnection", 3, "UnknownProperties", "DataSourceConnectionSource"},
        {"ConnectionPlayList", 10, "ConnectionIDs", "WaitTime"},
        {"ConnectionPlayListItem", 7, "ConnectionID", "UnknownProperties"},
        {"NetworkAccessRules", 2, "AllowList", "DenyList"},
        {"NetworkAccessRule", 2, "Type", "Value"},
        {"VaultVariable", 4, "Description", "Value"},
        {"RootMigration", 5, "ForbiddenPasswordList", "IsEmpty"},
        {"ForbiddenPassword", 4, "IsCaseSensitive", "VerificationMode"},
        {"SharedSetting", 3, "Name", "Value"},
        {"CustomWidgetFilters", 6, "EntryStatus", "UseRegexForName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const ordered_json written = ordered_json::parse(rewriters().at(c.record)("{}"));
        ASSERT_EQ(written.size(), c.members);
        EXPECT_EQ(written.begin().key(), c.first);
        EXPECT_EQ((--written.end()).key(), c.last);
        for (const auto& [key, value] : written.items()) {
            EXPECT_TRUE(value.is_null()) << key;
        }
    }
    // The places that depart from alphabetical order.
    const auto keys = [](const char* record) {
        std::vector<std::string> list;
        const ordered_json written = ordered_json::parse(rewriters().at(record)("{}"));
        for (const auto& item : written.items()) {
            list.push_back(item.key());
        }
        return list;
    };
    EXPECT_EQ(keys("PamCheckout")[24], "UnknownProperties");
    EXPECT_EQ(keys("PamCheckout")[23], "TicketsSelection");
    EXPECT_EQ(keys("BaseConnectionOverride")[146], "UnknownProperties");
    EXPECT_EQ(keys("RootMigration"), (std::vector<std::string>{"ForbiddenPasswordList", "Mru", "UnknownProperties",
                                                               "UserOverride", "IsEmpty"}));
    EXPECT_EQ(keys("MRUConnection")[22], "UnknownProperties");
}

// --- fixtures -----------------------------------------------------------------------

TEST(AuxiliaryFixtures, EntriesAreFixedPointsAndLoseNothing) {
    for (const char* name : {"entry_meta_information.json", "entry_internal.json", "entry_pam.json"}) {
        SCOPED_TRACE(name);
        const std::string input = fixture(name);
        const std::string written = Connection::fromJsonText(input).toJsonText();
        EXPECT_EQ(Connection::fromJsonText(written).toJsonText(), written);
        expectContains(ordered_json::parse(written), ordered_json::parse(input), "$");
        const Connection original = Connection::fromJsonText(input);
        const Connection copy = original;
        EXPECT_EQ(copy.toJsonText(), written);
    }
}

TEST(AuxiliaryFixtures, RecordsAreFixedPointsAndLoseNothing) {
    const ordered_json samples = ordered_json::parse(fixture("aux_records.json"));
    ASSERT_FALSE(samples.empty());
    for (const auto& [record, sample] : samples.items()) {
        SCOPED_TRACE(record);
        const Rewrite rewriteRecord = rewriters().at(record);
        const std::string written = rewriteRecord(sample.dump());
        EXPECT_EQ(rewriteRecord(written), written);
        expectContains(ordered_json::parse(written), sample, "$");
    }
}

TEST(AuxiliaryFixtures, TypedAccessorsReachTheNestedRecords) {
    const Connection entry = Connection::fromJsonText(fixture("entry_pam.json"));
    const PamConnection* pam = entry.pam();
    ASSERT_NE(pam, nullptr);
    EXPECT_EQ(pam->status(), CredentialStatus::PamAccount);
    EXPECT_EQ(pam->otpSourceMode(), PamOtpSourceMode::Template);
    EXPECT_EQ(pam->enabledTemplateCommandType(),
              (std::vector<std::optional<PamScriptCommandType>>{PamScriptCommandType::Heartbeat, std::nullopt}));
    ASSERT_NE(pam->accountLifecyclePolicy(), nullptr);
    const PamPasswordResetInfo* reset = pam->accountLifecyclePolicy()->policy()->passwordReset();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->daysOfWeek(), (std::vector<std::optional<DayOfWeek>>{DayOfWeek::Monday, DayOfWeek::Wednesday,
                                                                          DayOfWeek::Friday, std::nullopt}));
    EXPECT_FALSE(reset->scheduleAtDateTime()->isUtc());
    ASSERT_TRUE(pam->checkouts());
    EXPECT_EQ((*pam->checkouts())[0], nullptr);
    EXPECT_EQ((*pam->checkouts())[1]->status(), PamCheckoutStatus::Active);
    EXPECT_EQ(entry.pamProvider()->sshKeyRotationType(), SSHKeyType::RSA);
    EXPECT_EQ(entry.zarvixPamDashboard()->useWindowsAuthenticaiton(), true);

    const ordered_json written = entry.toJson();
    EXPECT_EQ(written["PAM"]["LastPasswordUpdate"], "2024-03-01T10:00:00.000");
    EXPECT_EQ(written["PAM"]["EnabledTemplateCommandType"].dump(), "[1,null]");
    EXPECT_EQ(written["PAM"]["AccountLifecyclePolicy"]["Policy"]["CheckInAction"]["Actions"].dump(), "[2,null]");
}

// --- reading --------------------------------------------------------------------------

TEST(AuxiliaryRecords, UnknownCodesFailTheReadWithTheExactMessage) {
    struct Case {
        const char* record;
        const char* json;
        std::string message;
    };
    const Case cases[] = {
        {"ConnectionMetaInformation", R"({"Gender":7})", "`7` is not one of the supported values: 0, 1, 2"},
        {"ConnectionMetaInformation", R"({"Gender":"1"})", "`1` is not one of the supported values: 0, 1, 2"},
        {"Connection", R"({"MetaInformation":{"Gender":7}})", "`7` is not one of the supported values: 0, 1, 2"},
        {"BaseConnectionOverride", R"({"ScreenSize":24})", "`24` is not one of the supported values: " + codes(0, 23)},
        {"ConnectionEvents", R"({"CloseLogsMode":2})", "`2` is not one of the supported values: 0, 1"},
        {"Connection", R"({"Internal":{"MRUConnections":[{"ContactType":9}]}})",
         "`9` is not one of the supported values: " + codes(0, 8)},
        {"PamConnection", R"({"Status":10})", "`10` is not one of the supported values: 0, 1, 2, 4, 8, 16, 32"},
        {"PamConnection", R"({"OtpSourceMode":3})", "`3` is not one of the supported values: 0, 1, 2, 4, 5, 6"},
        {"PamConnection", R"({"EnabledTemplateCommandType":[1,4]})",
         "`4` is not one of the supported values: 0, 1, 2, 3"},
        {"PamConnection", R"({"Checkouts":[null,{"Status":11}]})",
         "`11` is not one of the supported values: " + codes(0, 10)},
        {"PamProviderConnection", R"({"SshKeyRotationType":5})",
         "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
        {"PamPasswordResetInfo", R"({"DaysOfWeek":[1,7]})", "`7` is not one of the supported values: " + codes(0, 6)},
        {"PamCheckoutPolicy", R"({"CheckoutReasonMode":5})", "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
        {"PamPermissions", R"({"CanApproveOwnCheckout":true})",
         "`true` is not one of the supported values: 0, 1, 2, 3"},
        {"FavoriteItemPayload", R"({"ConnectionType":167})",
         "`167` is not one of the supported values: " + codes(0, 166)},
        {"ConnectionHandbookPage", R"({"DocumentationType":9})",
         "`9` is not one of the supported values: 0, 1, 2, 3, 4"},
        {"ConnectionPermission", R"({"Override":6})", "`6` is not one of the supported values: 0, 1, 2, 3, 4, 5"},
        {"SyncField", R"({"Field":29})", "`29` is not one of the supported values: " + codes(0, 28)},
        {"NetworkAccessRules", R"({"AllowList":[{"Type":4}]})", "`4` is not one of the supported values: 0, 1, 2, 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        EXPECT_EQ(valueErrorOf([&] { rewriters().at(c.record)(c.json); }), c.message);
    }
}

TEST(AuxiliaryRecords, WrongTypesFailTheWholeRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"ConnectionMetaInformation", R"({"UnknownProperties":{}})"},
        {"ConnectionMetaInformation", R"({"PasswordHistory":[1]})"},
        {"BaseConnectionOverride", R"({"Jump":"jump"})"},
        {"ConnectionEvents", R"({"BeforeConnectionPortKnocks":{}})"},
        {"ConnectionLogEntity", R"({"Duration":"90"})"},
        {"MRUConnection", R"({"Url":5})"},
        {"PamConnection", R"({"ScheduleFrequency":"2"})"},
        {"PamProviderConnection", R"({"Port":"3389"})"},
        {"FavoriteItemPayload", R"({"Expiration":5})"},
        {"FavoriteFolder", R"({"Payloads":[1]})"},
        {"DataSourcePermission", R"({"Roles":["a",3]})"},
        {"Connection", R"({"Template":{"Permissions":[{"Roles":["a",3]}]}})"},
    };
    for (const auto& [record, json] : cases) {
        SCOPED_TRACE(std::string(record) + " " + json);
        EXPECT_THROW(rewriters().at(record)(json), SchemaTypeError);
    }
}

TEST(AuxiliaryRecords, MembersReadByTheLookupAndConversionRules) {
    // Only the first letter changes case: "cPUCoreCount" is the second form.
    const auto meta = ConnectionMetaInformation::fromJsonText(
        R"({"cPUCoreCount":8,"cpuCoreCount":9,"iP":"10.0.0.1","ip":"10.0.0.2","ExpiringDays":2.9,"Cost":5,"accountingNumber":"a"})");
    EXPECT_EQ(meta.cpuCoreCount(), 8);
    EXPECT_EQ(meta.ip(), "10.0.0.1");
    EXPECT_EQ(meta.expiringDays(), 2);
    EXPECT_EQ(meta.accountingNumber(), "a");
    EXPECT_EQ(meta.toJson()["Cost"].dump(), "5.0");
    EXPECT_EQ(ConnectionMetaInformation::fromJsonText(R"({"ExpiringDays":-2.9})").expiringDays(), -2);

    EXPECT_EQ(BaseConnectionOverride::fromJsonText(R"({"isEmpty":true})").isEmpty(), true);
    EXPECT_EQ(BaseConnectionOverride::fromJsonText(R"({"IsEmpty":null,"isEmpty":true})").isEmpty(), true);
    EXPECT_EQ(BaseConnectionOverride::fromJsonText(R"({"IsEmpty":false,"isEmpty":true})").isEmpty(), false);
    const auto size = BaseConnectionOverride::fromJsonText(R"({"CustomWidth":1024.9,"CustomHeight":-3.5})");
    EXPECT_EQ(size.customWidth(), 1024);
    EXPECT_EQ(size.customHeight(), -3);

    // "ID" falls back to "iD", never to "id".
    EXPECT_FALSE(FavoriteItemPayload::fromJsonText(R"({"id":"e-1","isPrivate":true})").id());
    EXPECT_EQ(FavoriteItemPayload::fromJsonText(R"({"isPrivate":true})").isPrivate(), true);
    EXPECT_FALSE(AttachmentItem::fromJsonText(R"({"id":"a-1"})").id());
    EXPECT_EQ(DataSourcePermission::fromJsonText(R"({"right":24})").right(), SecurityRoleDataSourceRight::PamAccess);
    EXPECT_EQ(MandatoryPropertyEntity::fromJsonText(R"({"MaximumLength":64.0,"Property":31})").property(),
              MandatoryProperty::DocumentationUrl);
    EXPECT_EQ(ForbiddenPassword::fromJsonText(R"({"verificationMode":1})").verificationMode(),
              ForbiddenPasswordVerificationMode::Equals);
    EXPECT_EQ(AWSProviderInfo::fromJsonText(R"({"accessKeyId":"AKIA"})").toJsonText(), R"({"AccessKeyId":"AKIA"})");
    EXPECT_EQ(
        ZARVIXPamDashboardConnection::fromJsonText(R"({"UseWindowsAuthentication":true})").useWindowsAuthenticaiton(),
        std::nullopt);

    // A check-out keeps only what its elevation settings declare.
    const auto checkout = ordered_json::parse(
        PamCheckout::fromJsonText(R"({"JitElevationSettings":{"Groups":["a"]},"ConnectionName":"x"})").toJsonText());
    EXPECT_EQ(checkout["JitElevationSettings"].dump(), R"({"UnknownProperties":null})");
    EXPECT_FALSE(checkout.contains("ConnectionName"));

    // The prompt that asks for a comment sends a log line with two members set.
    ConnectionLogEntity line;
    line.setPrompt("checking replication");
    line.setTicketNumber("CHG-1");
    const ordered_json written = line.toJson();
    EXPECT_EQ(written.size(), 65U);
    EXPECT_EQ(written["Prompt"], "checking replication");
    EXPECT_EQ(written["TicketNumber"], "CHG-1");
    EXPECT_EQ(ConnectionLogEntity::fromJsonText(R"({"MessageType":999})").messageType(), 999);
}

// --- derived summaries ------------------------------------------------------------

TEST(AuxiliaryRecords, SummariesInOneListWriteTheirOwnForm) {
    auto summary = std::make_unique<BaseConnectionInfo>();
    summary->setConnectionType(ConnectionType::RDPConfigured);
    summary->setId("e-1");
    summary->setName("DC01");
    auto recent = std::make_unique<MRUConnection>();
    recent->setConnectionType(ConnectionType::RDPConfigured);
    recent->setId("e-2");
    recent->setName("FS01");
    recent->setDate(Timestamp::parse("2025-06-01T12:30:45Z"));
    recent->setUrl("rdp://fs01");
    auto favourite = std::make_unique<FavoriteItemPayload>();
    favourite->setConnectionType(ConnectionType::DataEntry);
    favourite->setId("e-3");
    favourite->setName("Bank");
    favourite->setIsPrivate(true);

    RecordList list;
    list.emplace_back(std::move(summary));
    list.emplace_back();
    list.emplace_back(std::move(recent));
    list.emplace_back(std::move(favourite));

    // The base's accessors read a derived element through its own table.
    const RecordListView<BaseConnectionInfo> view(list);
    EXPECT_EQ(view[2]->name(), "FS01");
    EXPECT_EQ(view[3]->id(), "e-3");

    const MemberInfo summaries{"Summaries",
                               "summaries",
                               "\"Summaries\":",
                               MemberKind::RecordList,
                               0,
                               nullptr,
                               &BaseConnectionInfo::staticInfo(),
                               "BaseConnectionInfo",
                               ""};
    std::string written;
    writeMemberValue(written, summaries, SlotValue(std::move(list)));
    EXPECT_EQ(ordered_json::parse(written), ordered_json::parse(fixture("connection_info_list.json")));
    EXPECT_EQ(ordered_json::parse(written).dump(), ordered_json::parse(fixture("connection_info_list.json")).dump());
}

TEST(AuxiliaryRecords, RecentlyUsedEntriesKeepNullItemsAndUntypedImages) {
    const ordered_json written =
        Connection::fromJsonText(
            R"({"Internal":{"MRUConnections":[null,{},{"Image":[1,{"a":2}],"url":"u","date":null}]}})")
            .toJson()["Internal"]["MRUConnections"];
    ASSERT_EQ(written.size(), 3U);
    EXPECT_TRUE(written[0].is_null());
    EXPECT_EQ(written[1].size(), 28U);
    EXPECT_EQ(written[2]["Image"].dump(), R"([1,{"a":2}])");
    EXPECT_EQ(written[2]["Url"], "u");
    EXPECT_EQ((--written[2].end()).key(), "Url");
}

}  // namespace
}  // namespace korvane::schema
