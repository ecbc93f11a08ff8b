#include "shared/core/models/autofill_records.h"
#include "shared/core/models/global_search_entity.h"
#include "shared/core/models/locking_options.h"
#include "shared/core/models/option_records.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/schema_errors.h"
#include "shared/core/models/search_options.h"
#include "shared/services/preferences/preference_store.h"

#include "schema/enums/dashboard_widget_type.h"
#include "schema/enums/dashboard_widget_visibility.h"
#include "schema/enums/global_search_entity_source.h"

#include "support/log_reader.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

std::vector<std::string> keysOf(const ordered& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// ---------------------------------------------------------------- lock options

TEST(LockingOptionsTest, PartialObjectsReadWithDefaults) {
    const auto options = LockingOptions::fromJson(
        json::parse(R"({"usePIN":true,"lockWhenInactive":true,"selectedInactiveTime":2,"unknown":"x"})"));
    LockingOptions expected;
    expected.usePIN = true;
    expected.lockWhenInactive = true;
    expected.selectedInactiveTime = 2;
    EXPECT_EQ(options, expected);
    EXPECT_EQ(LockingOptions::fromJson(json::object()), LockingOptions{});
    EXPECT_EQ(LockingOptions::fromJson(json::parse(R"({"appIsLocked":null,"selectedPauseTime":null})")),
              LockingOptions{});
}

TEST(LockingOptionsTest, NumbersAreTruncatedTowardZero) {
    const auto options =
        LockingOptions::fromJson(json::parse(R"({"selectedInactiveTime":2.9,"lockWhenPauseTimestamp":-2.9})"));
    EXPECT_EQ(options.selectedInactiveTime, 2);
    EXPECT_EQ(options.lockWhenPauseTimestamp, -2);
}

TEST(LockingOptionsTest, WrongKindsAreTypeErrors) {
    for (const char* text : {R"({"usePIN":"true"})", R"({"selectedInactiveTime":"2"})", R"({"usePIN":1})",
                             R"({"lockWhenInactiveTimestamp":1e300})", "[]", R"("text")"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(LockingOptions::fromJson(json::parse(text)), RecordTypeError);
    }
}

TEST(LockingOptionsTest, WritesElevenMembersInOrderAndReadsThemBack) {
    LockingOptions options;
    options.appIsLocked = true;
    options.useWindowsCredentials = true;
    options.lockWhenPauseTimestamp = 1767225600123;
    options.selectedPauseTime = 3;
    options.lockWhenInactiveTimestamp = -1;
    options.selectedInactiveTime = 5;
    options.skipLocked = true;
    const auto written = options.toJson();
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{
                                   "appIsLocked", "useBiometric", "usePIN", "useWindowsCredentials", "lockWhenPause",
                                   "lockWhenPauseTimestamp", "selectedPauseTime", "lockWhenInactive",
                                   "lockWhenInactiveTimestamp", "selectedInactiveTime", "skipLocked"}));
    EXPECT_TRUE(written["lockWhenPauseTimestamp"].is_number_integer());
    EXPECT_EQ(LockingOptions::fromJson(json::parse(written.dump())), options);
}

TEST(LockingOptionsTest, ReaderTakesTheStoredRecordInEitherForm) {
    PreferenceStore store(QDir::homePath() + QStringLiteral("/p.json"));
    EXPECT_EQ(readLockingOptions(store), LockingOptions{});

    store.setJson("lockingOptions", json{{"usePIN", true}});
    EXPECT_TRUE(readLockingOptions(store).usePIN);

    store.setString("lockingOptions", R"({"useBiometric":true,})");  // trailing comma tolerated
    EXPECT_TRUE(readLockingOptions(store).useBiometric);

    for (const auto& bad : {PreferenceStore::Value(json::array()), PreferenceStore::Value(std::string("not json")),
                            PreferenceStore::Value(true)}) {
        store.set("lockingOptions", bad);
        EXPECT_THROW(readLockingOptions(store), RecordTypeError);
    }
}

TEST(AutoLockTimeTest, IndexIsClamped) {
    const std::vector<std::pair<std::int64_t, AutoLockTime>> cases = {
        {-3, AutoLockTime::ThirtySeconds}, {0, AutoLockTime::ThirtySeconds}, {3, AutoLockTime::ThreeMinutes},
        {5, AutoLockTime::FiveMinutes},    {9, AutoLockTime::FiveMinutes},
    };
    for (const auto& [index, member] : cases) {
        EXPECT_EQ(autoLockTimeFor(index), member) << index;
    }
    EXPECT_EQ(AutoLockTimeHelper::getDurationFromAutoLockTime(AutoLockTime::ThreeMinutes), std::chrono::seconds(180));
    EXPECT_EQ(toString(AutoLockTime::TwoMinutes), "AutoLockTime.TwoMinutes");
}

TEST(AutoLockTimeTest, DurationPicksTheLongestNotLongerAndWarnsWhenInexact) {
    struct Case {
        std::int64_t seconds;
        AutoLockTime member;
        const char* warning;  // nullptr: no log entry
    };
    const std::vector<Case> cases = {
        {300, AutoLockTime::FiveMinutes, nullptr},
        {30, AutoLockTime::ThirtySeconds, nullptr},
        {299, AutoLockTime::FourMinutes,
         "Auto-lock duration 299s is not selectable, applying the closest shorter option of 240s"},
        {10, AutoLockTime::ThirtySeconds,
         "Auto-lock duration 10s is not selectable, applying the closest shorter option of 30s"},
        {100000, AutoLockTime::FiveMinutes,
         "Auto-lock duration 100000s is not selectable, applying the closest shorter option of 300s"},
    };
    test::restartLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const auto before = test::logText();
        EXPECT_EQ(AutoLockTimeHelper::getAutoLockTimeFromDuration(c.seconds), c.member);
        const auto added = test::logText().substr(before.size());
        if (c.warning) {
            EXPECT_NE(added.find(c.warning), std::string::npos) << added;
            EXPECT_NE(added.find("Level: WARNING"), std::string::npos) << added;
        } else {
            EXPECT_EQ(added, "");
        }
    }
}

// ---------------------------------------------------------------- search

TEST(SearchOptionsTest, EmptyObjectGivesNoChoices) {
    const auto options = SearchOptions::fromJson(json::object());
    EXPECT_EQ(options, SearchOptions{});
    EXPECT_FALSE(options.hasAnyInclude());
    EXPECT_FALSE(SearchOptions::fromJson(json{{"hideEntriesWithoutWebUrl", true}}).hasAnyInclude());
    EXPECT_TRUE(SearchOptions::fromJson(json{{"includeStatusMessage", true}}).hasAnyInclude());
}

TEST(SearchOptionsTest, RoundTripInOrderAndTypeErrors) {
    SearchOptions options;
    options.includeUrl = true;
    options.defaultVaultIds = {"v1", "v2"};
    options.hideEntriesWithoutWebUrl = true;
    const auto written = options.toJson();
    EXPECT_EQ(written.dump(),
              R"({"includeAll":false,"includeUsername":false,"includeUrl":true,"includeDescription":false,)"
              R"("includeTags":false,"includeHost":false,"includeFolder":false,"includeType":false,)"
              R"("includeStatusMessage":false,"defaultVaultIds":["v1","v2"],"hideEntriesWithoutWebUrl":true})");
    EXPECT_EQ(SearchOptions::fromJson(json::parse(written.dump())), options);
    EXPECT_THROW(SearchOptions::fromJson(json{{"includeAll", "yes"}}), RecordTypeError);
    EXPECT_THROW(SearchOptions::fromJson(json{{"defaultVaultIds", {1}}}), RecordTypeError);
}

TEST(GlobalSearchEntityTest, CompositeKey) {
    const json space = {{"applicationId", "S"}};
    struct Case {
        const char* name;
        GlobalSearchEntity entity;
        std::string key;
    };
    std::vector<Case> cases(5);
    cases[0] = {"space and Pellix vault", {}, "S:V"};
    cases[0].entity.application = space;
    cases[0].entity.vault = json{{"id", "V"}};
    cases[1] = {"vault without space", {}, "V"};
    cases[1].entity.vault = json{{"id", "V"}};
    cases[2] = {"space only", {}, ""};
    cases[2].entity.application = space;
    cases[3] = {"Zarvix vault by idString", {}, "S:Z7"};
    cases[3].entity.application = space;
    cases[3].entity.zarvixVault = json{{"idString", "Z7"}};
    cases[4] = {"Zarvix vault by id", {}, "S:Z"};
    cases[4].entity.application = space;
    cases[4].entity.zarvixVault = json{{"id", "Z"}, {"idString", "Z7"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.entity.compositeKey(), c.key) << c.name;
    }
}

TEST(GlobalSearchEntityTest, RoundTripKeepsAllButDecryptedEntries) {
    GlobalSearchEntity entity;
    entity.entries = std::vector<json>{json{{"id", "e1"}}};
    entity.decryptedEntries.emplace();
    entity.vault = json{{"id", "V"}, {"name", "Vault"}};
    entity.source = GlobalSearchEntitySource::Remote;
    entity.application = json{{"applicationId", "S"}};
    entity.user = json{{"id", "u"}};
    const auto written = entity.toJson();
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"entries", "partialConnectionModel", "vault", "zarvixVault",
                                                         "source", "application", "zarvixUser", "user"}));
    EXPECT_TRUE(written["zarvixVault"].is_null());
    const auto read = GlobalSearchEntity::fromJson(json::parse(written.dump()));
    EXPECT_EQ(read.entries, entity.entries);
    EXPECT_FALSE(read.decryptedEntries.has_value());
    EXPECT_EQ(read.vault, entity.vault);
    EXPECT_EQ(read.source, GlobalSearchEntitySource::Remote);
    EXPECT_EQ(read.application, entity.application);
    EXPECT_EQ(read.user, entity.user);
    EXPECT_FALSE(read.zarvixUser.has_value());
}

TEST(GlobalSearchEntityTest, SourceAndTypeChecks) {
    EXPECT_EQ(GlobalSearchEntity::fromJson(json::object()).source, GlobalSearchEntitySource::Memory);
    EXPECT_EQ(GlobalSearchEntity::fromJson(json{{"source", "Locale"}}).source, GlobalSearchEntitySource::Locale);
    try {
        GlobalSearchEntity::fromJson(json{{"source", "Disk"}});
        ADD_FAILURE() << "no error";
    } catch (const schema::SchemaValueError& error) {
        EXPECT_STREQ(error.what(), "`Disk` is not one of the supported values: Memory, Locale, Remote");
    }
    EXPECT_THROW(GlobalSearchEntity::fromJson(json{{"source", 0}}), schema::SchemaValueError);
    EXPECT_THROW(GlobalSearchEntity::fromJson(json{{"vault", "V"}}), RecordTypeError);
    EXPECT_THROW(GlobalSearchEntity::fromJson(json{{"entries", {1}}}), RecordTypeError);
}

// ---------------------------------------------------------------- autofill

TEST(AutofillRecordsTest, SpacesFileKeepsEveryKey) {
    AutofillVault noFolders;
    noFolders.id = "v";
    AutofillVault emptyFolders = noFolders;
    emptyFolders.folders.emplace();
    EXPECT_TRUE(noFolders.toJson()["folders"].is_null());
    EXPECT_EQ(emptyFolders.toJson()["folders"], ordered::array());

    AutofillSpaces spaces;
    AutofillSpace space;
    space.id = "s";
    space.vaults = {emptyFolders};
    spaces.business = {space};
    EXPECT_EQ(spaces.toJson().dump(),
              R"({"business":[{"name":null,"id":"s","url":null,"userName":null,"userId":null,"vaults":)"
              R"([{"name":null,"id":"v","isPrivate":null,"canAdd":null,"folders":[]}]}],"zarvix":[]})");
}

TEST(AutofillRecordsTest, EntriesReadLeniently) {
    const auto entry = AutofillEntry::fromJson(json::parse(R"({"id":"e1","type":4.0,"extra":1})"));
    AutofillEntry expected;
    expected.id = "e1";
    expected.type = 4;
    EXPECT_EQ(entry, expected);
    const auto written = entry.toJson();
    EXPECT_EQ(written.size(), 18u);
    EXPECT_EQ(keysOf(written).front(), "id");
    EXPECT_EQ(keysOf(written).back(), "otpApplication");
    EXPECT_TRUE(written["personalKey"].is_null());
    EXPECT_EQ(AutofillEntry::fromJson(json::parse(written.dump())), entry);

    const auto zarvix = ZarvixAutofillEntry::fromJson(json::parse(R"({"entryId":"e","subtype":2.7})"));
    EXPECT_EQ(zarvix.subtype, 2);
    EXPECT_EQ(keysOf(zarvix.toJson()),
              (std::vector<std::string>{"name",          "data",       "zarvix",        "vaultId",         "entryId",
                                        "type",          "subtype",    "url",           "serverId",        "serverUrl",
                                        "serverVersion", "serverName", "serverUserId",  "userHandle",      "username",
                                        "privateKey",    "passkeyID",  "customImageId", "iconCacheDomain", "imageName",
                                        "otpApplication"}));
    EXPECT_THROW(AutofillEntry::fromJson(json{{"type", "4"}}), RecordTypeError);
    EXPECT_THROW(ZarvixAutofillEntry::fromJson(json{{"name", 1}}), RecordTypeError);
}

TEST(AutofillOptionsTest, ReadWriteAndLookups) {
    const auto minimal =
        AutofillOptions::fromJson(json::parse(R"({"autofillEnabled":{},"autofillSyncing":{},"disabledVaultsId":[]})"));
    EXPECT_FALSE(minimal.vaultSyncing.has_value());

    const auto options = AutofillOptions::fromJson(json::parse(R"({
        "autofillEnabled": {"s1": true}, "autofillSyncing": {"s1": false},
        "vaultSyncing": ["v9"],
        "disabledVaultsId": [{"s1": ["v1"]}, {"s1": ["v2"], "s2": []}]})"));
    EXPECT_EQ(options.disabledVaultsOf("s1"), std::vector<std::string>{"v1"});
    EXPECT_FALSE(options.isVaultEnabled("s1", "v1"));
    EXPECT_TRUE(options.isVaultEnabled("s1", "v2"));  // only the first item counts
    EXPECT_TRUE(options.isVaultEnabled("s2", "v1"));
    EXPECT_FALSE(options.disabledVaultsOf("").has_value());
    EXPECT_EQ(keysOf(options.toJson()),
              (std::vector<std::string>{"autofillEnabled", "autofillSyncing", "vaultSyncing", "disabledVaultsId"}));
    EXPECT_EQ(AutofillOptions::fromJson(json::parse(options.toJson().dump())), options);
    EXPECT_TRUE(minimal.toJson()["vaultSyncing"].is_null());
}

TEST(AutofillOptionsTest, RequiredMembersAndKindsAreChecked) {
    for (const char* text : {
             R"({"autofillSyncing":{},"disabledVaultsId":[]})",
             R"({"autofillEnabled":{"s":1},"autofillSyncing":{},"disabledVaultsId":[]})",
             R"({"autofillEnabled":{},"autofillSyncing":{},"disabledVaultsId":[{"s":"v"}]})",
             R"({"autofillEnabled":{},"autofillSyncing":{},"disabledVaultsId":[{"s":[1]}]})",
             R"({"autofillEnabled":{},"autofillSyncing":{},"disabledVaultsId":null})",
             R"({"autofillEnabled":{},"autofillSyncing":{},"disabledVaultsId":[],"vaultSyncing":"v"})",
         }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(AutofillOptions::fromJson(json::parse(text)), RecordTypeError);
    }
}

// ---------------------------------------------------------------- small records

TEST(SmallRecordsTest, OfflineOptions) {
    EXPECT_FALSE(OfflineOptions::fromJson(json::object()).forceOffline);
    EXPECT_EQ(OfflineOptions{}.toJson().dump(), R"({"forceOffline":false})");
    EXPECT_TRUE(OfflineOptions::fromJson(json{{"forceOffline", true}}).forceOffline);
    EXPECT_THROW(OfflineOptions::fromJson(json{{"forceOffline", "true"}}), RecordTypeError);
}

TEST(SmallRecordsTest, DashboardWidget) {
    DashboardWidget widget;
    widget.id = "w1";
    widget.dashboardWidgetType = DashboardWidgetType::List;
    EXPECT_EQ(widget.toJson().dump(), R"({"dashboardWidgetType":1,"id":"w1"})");

    const auto read = DashboardWidget::fromJson(json::parse(R"({"id":"w1","version":3.9,"defaultVisibility":3.0})"));
    EXPECT_EQ(read.dashboardWidgetType, DashboardWidgetType::Counter);
    EXPECT_EQ(read.defaultVisibility, DashboardWidgetVisibility::IfNotEmpty);
    EXPECT_EQ(read.isCustomWidget, false);
    EXPECT_EQ(read.version, 3);
    EXPECT_FALSE(read.availabilityType.has_value());
    EXPECT_EQ(DashboardWidget::fromJson(json::object()).defaultVisibility, DashboardWidgetVisibility::Always);

    try {
        DashboardWidget::fromJson(json{{"dashboardWidgetType", 7}});
        ADD_FAILURE() << "no error";
    } catch (const schema::SchemaValueError& error) {
        EXPECT_STREQ(error.what(), "`7` is not one of the supported values: 0, 1, 2");
    }
    EXPECT_THROW(DashboardWidget::fromJson(json{{"availabilityType", 0.5}}), schema::SchemaValueError);
    EXPECT_THROW(DashboardWidget::fromJson(json{{"availabilityType", "User"}}), schema::SchemaValueError);
}

TEST(SmallRecordsTest, DomainQualityScore) {
    const auto score =
        DomainQualityScore::fromJson(json::parse(R"({"name":"a.com","brandName":"A","qualityScore":1})"));
    EXPECT_EQ(score.qualityScore, 1.0);
    EXPECT_EQ(score.toJson().dump(), R"({"name":"a.com","brandName":"A","qualityScore":1.0})");
    EXPECT_THROW(DomainQualityScore::fromJson(json::parse(R"({"name":"a.com","qualityScore":1})")), RecordTypeError);
    EXPECT_THROW(DomainQualityScore::fromJson(json::parse(R"({"name":"a","brandName":"A","qualityScore":"1"})")),
                 RecordTypeError);
}

TEST(SmallRecordsTest, SecureSendRecordsKeepNullKeys) {
    EXPECT_EQ((PayloadOptions{true, std::nullopt, false}.toJson().dump()),
              R"({"canDeleteNow":true,"viewLimit":null,"sendReadConfirmationEmail":false})");
    EXPECT_EQ((PayloadFileInfo{"bmFtZQ", 12, std::nullopt}.toJson().dump()),
              R"({"name":"bmFtZQ","size":12,"encryptionChunkSize":null})");
    KorvaneSendLogs logs;
    logs.senderId = "u1";
    logs.senderName = "Ann";
    logs.shareMethod = 2;
    EXPECT_EQ(logs.toJson().dump(), R"({"senderId":"u1","senderName":"Ann","recipientEmail":null,"recipientName":null,)"
                                    R"("shareMethod":2,"vaultId":null,"entryId":null})");
    KorvaneSendEmailModel mail;
    mail.content = "c";
    mail.sender = "a@b.c";
    mail.expiration = 86400;
    EXPECT_EQ(mail.toJson().dump(), R"({"content":"c","passphrase":null,"sender":"a@b.c","recipientEmail":null,)"
                                    R"("recipientKeys":null,"expiration":86400})");
}

}  // namespace
}  // namespace korvane
