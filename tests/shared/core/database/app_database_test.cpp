#include "shared/core/database/app_database.h"

#include "runtime/clock.h"
#include "runtime/sqlite/sqlite_database.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"
#include "support/secret_canary.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace korvane::registry {
namespace {

using Json = nlohmann::json;
using test::waitForResult;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class AppDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db";
        AppDatabase::usePath(path);
        AppDatabase::useSecureStore(store);
        AppDatabase::useClock(&clock);
    }

    void TearDown() override {
        AppDatabase::closeHandle();
        AppDatabase::useSecureStore({});
        AppDatabase::useClock(nullptr);
        AppDatabase::setHooks({});
    }

    void loadFixture(const std::string& name) {
        std::filesystem::create_directories(path.parent_path());
        auto file = sqlite::Database::open(path, sqlite::OpenMode::ReadWriteCreate);
        file.exec(readFile(test::fixturePath("registry/" + name)));
    }

    std::vector<Json> query(const std::string& sql, std::vector<Json> args = {}) {
        return waitForResult(AppDatabase::rawQuery(sql, std::move(args)));
    }

    std::vector<std::string> columnsOf(const std::string& table) {
        std::vector<std::string> names;
        for (const auto& row : query("SELECT name FROM pragma_table_info(?)", {table})) {
            names.push_back(row["name"]);
        }
        return names;
    }

    std::int64_t count(const std::string& table) {
        return query("SELECT COUNT(*) AS n FROM " + table).front()["n"].get<std::int64_t>();
    }

    BusinessApplication space(const std::string& id, const std::string& userId, const std::string& url) {
        BusinessApplication application;
        application.id = id;
        application.userId = userId;
        application.url = url;
        application.type = "Pellix";
        application.name = "Space " + id;
        return application;
    }

    test::LogScope logScope;
    QTemporaryDir dir;
    std::filesystem::path path;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    FakeClock clock;
    AppDatabase db;
};

const std::vector<std::string> kTables{
    "AuthenticatorEntries",       "BusinessApplications", "BusinessRecentConnection", "KorvaneAccounts",
    "SelectedApplicationContext", "ZarvixApplications",   "ZarvixRecentConnection"};

TEST_F(AppDatabaseTest, FreshStartCreatesTheSevenTablesAtVersion81InPrivateFolders) {
    auto* handle = waitForResult(AppDatabase::database());
    EXPECT_EQ(handle->userVersion(), 81);
    std::vector<std::string> tables;
    for (const auto& row : query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        tables.push_back(row["name"]);
    }
    EXPECT_EQ(tables, kTables);
    EXPECT_EQ(columnsOf("BusinessApplications").size(), 36U);
    EXPECT_EQ(columnsOf("ZarvixApplications").size(), 39U);
    EXPECT_EQ(modeOf(path), 0600U);
    EXPECT_EQ(modeOf(path.parent_path()), 0700U);
    // Every caller shares the one handle.
    EXPECT_EQ(waitForResult(AppDatabase::database()), handle);
}

TEST_F(AppDatabaseTest, AVersion80FileIsUpgradedColumnByColumn) {
    loadFixture("registry_v80.sql");
    EXPECT_EQ(waitForResult(AppDatabase::database())->userVersion(), 81);

    // The columns added since, NULL in old rows; a missing table made whole.
    const auto business = columnsOf("BusinessApplications");
    EXPECT_NE(std::find(business.begin(), business.end(), "priority"), business.end());
    EXPECT_NE(std::find(business.begin(), business.end(), "customIcon"), business.end());
    EXPECT_TRUE(query("SELECT priority FROM BusinessApplications WHERE id = 'space-a'").front()["priority"].is_null());
    auto fresh = columnsOf("ZarvixApplications");
    EXPECT_EQ(fresh.size(), 39U);
    EXPECT_NE(std::find(columnsOf("SelectedApplicationContext").begin(), columnsOf("SelectedApplicationContext").end(),
                        "name"),
              columnsOf("SelectedApplicationContext").end());
    const auto log = test::logText();
    EXPECT_NE(log.find("Error altering table ZarvixApplications (add display): "), std::string::npos);
    EXPECT_EQ(log.find("Error altering table BusinessApplications"), std::string::npos);

    // Duplicates of one user and address: the current row stays; rows without
    // a user are untouched; the personal vault becomes an ordinary space.
    const auto spaces = waitForResult(db.getAllBusinessApplications());
    std::vector<std::string> ids;
    for (const auto& s : spaces) {
        ids.push_back(s.id.value_or(""));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"space-a", "pending-1", "pending-2", "personal-1"}));
    EXPECT_EQ(spaces[0].settings.landingVaultId, "vault-1");
    EXPECT_EQ(spaces[0].priority, 0);
    EXPECT_EQ(spaces[2].status, 1);
    EXPECT_EQ(spaces[3].isPersonal, 0);
    EXPECT_EQ(spaces[3].migratedFromPersonal, 1);
    EXPECT_EQ(spaces[3].name, "My Personal Cloud");
    EXPECT_EQ(spaces[3].settings, BusinessSettings{});

    // Other rows keep their values.
    EXPECT_EQ(waitForResult(db.getSelectedApplicationContext())->id, "space-a");
    EXPECT_EQ(waitForResult(AppDatabase::getKorvaneAccountById("acc-1"))->name, "Ann");
    EXPECT_EQ(waitForResult(db.getBusinessRecent()).size(), 1U);
}

TEST_F(AppDatabaseTest, SecretsInClearColumnsOfAnOldFileMoveToTheSecureStore) {
    loadFixture("registry_v80.sql");
    const auto entry = waitForResult(AppDatabase::getPushEntryFromKeyHandle("handle-1"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->pushValue, "handle-1.clear-push-secret");
    EXPECT_EQ(entry->value, "handle-1.clear-secret");
    const auto row = query("SELECT value, pushValue FROM AuthenticatorEntries WHERE id = 'entry-1'").front();
    EXPECT_TRUE(row["value"].is_null());
    EXPECT_TRUE(row["pushValue"].is_null());
    EXPECT_TRUE(store->contains("authenticator-entry.entry-1"));
    AppDatabase::closeHandle();
    EXPECT_EQ(readFile(path).find("clear-push-secret"), std::string::npos);
}

TEST_F(AppDatabaseTest, ANewerFileIsRefusedAndLeftUnchanged) {
    std::filesystem::create_directories(path.parent_path());
    {
        auto file = sqlite::Database::open(path, sqlite::OpenMode::ReadWriteCreate);
        file.exec("CREATE TABLE BusinessApplications(id TEXT, future TEXT); PRAGMA user_version = 82;");
    }
    const auto before = readFile(path);
    try {
        waitForResult(AppDatabase::database());
        FAIL() << "a version-82 file was opened";
    } catch (const RegistryVersionError& error) {
        EXPECT_EQ(error.foundVersion(), 82);
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_NE(test::logText().find("has schema version 82"), std::string::npos);
    // The refusal stands at the next call too; no handle is kept.
    EXPECT_THROW(waitForResult(db.getAllBusinessApplications()), RegistryVersionError);
    EXPECT_EQ(readFile(path), before);
}

TEST_F(AppDatabaseTest, CreateRefusesTheEmptyTenant) {
    const std::vector<std::pair<BusinessApplication, std::string>> cases{
        {space(kEmptyTenantId, "u", "https://a.example"),
         "refused invalid tessary id \"" + std::string(kEmptyTenantId)},
        {space("", "u", "https://a.example"), "refused invalid tessary id \"\" for https://a.example"},
        {space("id-1", "u", std::string("https://x.example/") + kEmptyTenantId), "refused invalid tessary url"},
    };
    for (const auto& [application, logged] : cases) {
        EXPECT_FALSE(waitForResult(db.createBusinessApplication(application)));
        EXPECT_NE(test::logText().find("createBusinessApplication: " + logged), std::string::npos) << logged;
    }
    EXPECT_EQ(count("BusinessApplications"), 0);
    EXPECT_TRUE(waitForResult(db.createBusinessApplication(space("id-1", "u", "https://a.example"))));
    EXPECT_EQ(waitForResult(db.getBusinessApplication(std::string("id-1")))->name, "Space id-1");
}

TEST_F(AppDatabaseTest, UpdatesByIdAndByUserAndAddress) {
    std::vector<BusinessApplication> told;
    AppDatabase::setHooks({[&](const BusinessApplication& a) { told.push_back(a); }, {}, {}});
    for (const auto& id : {"a", "a"}) {
        ASSERT_TRUE(waitForResult(db.createBusinessApplication(space(id, "u", "https://a.example"))));
    }
    // Two rows share the id: both change, but the answer is false.
    auto changed = space("a", "u", "https://a.example");
    changed.name = "Renamed";
    EXPECT_FALSE(waitForResult(db.updateBusinessApplicationById("a", changed)));
    EXPECT_TRUE(told.empty());

    // Three rows of one user and address, the second current: one row stays,
    // with that row's id and the record's values.
    auto second = space("b", "u2", "https://b.example");
    second.isCurrent = 1;
    for (const auto& s : {space("b1", "u2", "https://b.example"), second, space("b3", "u2", "https://b.example")}) {
        ASSERT_TRUE(waitForResult(db.createBusinessApplication(s)));
    }
    auto incoming = space("new-id", "u2", "https://b.example");
    incoming.name = "Merged";
    EXPECT_TRUE(waitForResult(db.updateBusinessApplicationByUserIdAndUrl(incoming)));
    const auto rows = query("SELECT id, name FROM BusinessApplications WHERE userId = 'u2'");
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0]["id"], "b");
    EXPECT_EQ(rows[0]["name"], "Merged");
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told[0].id, "b");

    // Two rows of one user, address and id end as one updated row.
    EXPECT_TRUE(waitForResult(db.updateBusinessApplicationByUserIdAndUrl(space("a", "u", "https://a.example"))));
    EXPECT_EQ(query("SELECT id FROM BusinessApplications WHERE userId = 'u'").size(), 1U);

    EXPECT_TRUE(waitForResult(db.updateBusinessApplicationSystemMessagePref("b", 1, std::string("digest"))));
    EXPECT_EQ(waitForResult(db.getBusinessApplication(std::string("b")))->systemMessageHashToHide, "digest");
    EXPECT_TRUE(waitForResult(db.setAllBusinessCurrentNull()));
    EXPECT_EQ(query("SELECT id FROM BusinessApplications WHERE isCurrent = 1").size(), 0U);
    EXPECT_TRUE(waitForResult(db.deleteBusinessApplication(space("", "u", "https://a.example"))));
    EXPECT_FALSE(waitForResult(db.deleteBusinessApplication(space("gone", "u", "https://a.example"))));
}

TEST_F(AppDatabaseTest, SelectedSpaceIsOneRow) {
    EXPECT_FALSE(waitForResult(db.getBusinessApplication()));
    EXPECT_TRUE(waitForResult(db.setSelectedApplicationContext("", "", "", kSelectedNoSpace)));
    EXPECT_TRUE(waitForResult(db.setSelectedApplicationContext("s", "https://s.example", "u", kSelectedPellixSpace)));
    EXPECT_EQ(count("SelectedApplicationContext"), 1);
    const auto selected = waitForResult(db.getSelectedApplicationContext());
    EXPECT_EQ(*selected, (SelectedApplicationContext{"s", "https://s.example", "u", 2}));
    ASSERT_TRUE(waitForResult(db.createBusinessApplication(space("s", "u", "https://s.example"))));
    EXPECT_EQ(waitForResult(db.getBusinessApplication())->id, "s");
}

TEST_F(AppDatabaseTest, RecentAddresses) {
    const QDateTime created = QDateTime::fromString(QStringLiteral("2025-05-01T10:00:00.000"), Qt::ISODateWithMs);
    EXPECT_TRUE(waitForResult(db.createBusinessRecent({"Acme", "https://acme.example", created})));
    EXPECT_TRUE(waitForResult(db.createBusinessRecent({"Acme", "https://acme.example", created})));
    EXPECT_TRUE(waitForResult(db.createBusinessRecent({"Acme 2", "https://acme.example", created})));
    EXPECT_EQ(count("BusinessRecentConnection"), 2);
    const auto recent = waitForResult(db.getBusinessRecent());
    ASSERT_EQ(recent.size(), 1U);
    EXPECT_EQ(recent[0].name, "Acme");
    EXPECT_EQ(recent[0].created, created);

    EXPECT_TRUE(waitForResult(AppDatabase::createZarvixRecent({"https://z.example", "Z", created})));
    EXPECT_TRUE(waitForResult(AppDatabase::createZarvixRecent({"https://z.example", "Z renamed", {}})));
    const auto zarvix = waitForResult(AppDatabase::getZarvixRecent());
    ASSERT_EQ(zarvix.size(), 1U);
    EXPECT_EQ(zarvix[0].serverName, "Z renamed");
    EXPECT_EQ(waitForResult(AppDatabase::deleteZarvixRecent({"https://z.example", {}, {}})), 1);
}

ZarvixApplication zarvixSpace(const std::string& id, const std::string& url) {
    ZarvixApplication space;
    space.id = id;
    space.serverUrl = url;
    space.userID = "user-" + id;
    space.uid = "uid-" + id;
    space.name = "Ann Beth Carter";
    space.sessionKey = "session-secret-" + id;
    space.tokenId = "token-id-" + id;
    return space;
}

TEST_F(AppDatabaseTest, ZarvixSpacesKeepTheirSessionInTheSecureStore) {
    EXPECT_TRUE(waitForResult(AppDatabase::createZarvixApplication(zarvixSpace("z1", "https://z1.example/"))));
    EXPECT_TRUE(waitForResult(AppDatabase::createZarvixApplication(zarvixSpace("z2", "https://z2.example//"))));
    const auto rows = query("SELECT serverUrl, sessionKey, tokenId FROM ZarvixApplications ORDER BY rowid");
    EXPECT_EQ(rows[0]["serverUrl"], "https://z1.example");
    EXPECT_EQ(rows[1]["serverUrl"], "https://z2.example/");
    EXPECT_TRUE(rows[0]["sessionKey"].is_null());
    EXPECT_TRUE(rows[0]["tokenId"].is_null());

    const auto z1 = waitForResult(AppDatabase::getZarvixApplication(std::string("z1")));
    ASSERT_TRUE(z1);
    EXPECT_EQ(z1->sessionKey, "session-secret-z1");
    EXPECT_EQ(z1->tokenId, "token-id-z1");
    EXPECT_EQ(waitForResult(AppDatabase::getZarvixApplicationFromUid(std::string("uid-z2")))->id, "z2");
    EXPECT_FALSE(waitForResult(AppDatabase::getZarvixApplicationFromUid(std::nullopt)));

    AppDatabase::closeHandle();
    EXPECT_EQ(readFile(path).find("session-secret"), std::string::npos);
}

TEST_F(AppDatabaseTest, AZarvixSessionLeftInClearByAnOlderVersionMovesOnFirstRead) {
    waitForResult(AppDatabase::rawUpdate(
        "INSERT INTO ZarvixApplications(id, serverUrl, userID, sessionKey, tokenId, status) VALUES (?, ?, ?, ?, ?, ?)",
        {"z1", "https://z1.example", "u1", "old-session", "old-token", "0"}));
    const auto space = waitForResult(AppDatabase::getZarvixApplication(std::string("z1")));
    ASSERT_TRUE(space);
    EXPECT_EQ(space->sessionKey, "old-session");
    EXPECT_EQ(space->tokenId, "old-token");
    const auto row = query("SELECT sessionKey, tokenId FROM ZarvixApplications").front();
    EXPECT_TRUE(row["sessionKey"].is_null());
    EXPECT_TRUE(row["tokenId"].is_null());
    EXPECT_EQ(Json::parse(*store->item("zarvix-session.z1")),
              (Json{{"sessionKey", "old-session"}, {"tokenId", "old-token"}}));
    // A value written in clear since (by an older version) is the newer one.
    waitForResult(AppDatabase::rawUpdate("UPDATE ZarvixApplications SET sessionKey = 'newer' WHERE id = 'z1'"));
    store->setFailWrites(true);
    auto again = waitForResult(AppDatabase::getZarvixApplication(std::string("z1")));
    EXPECT_EQ(again->sessionKey, "newer");
    EXPECT_EQ(again->tokenId, "old-token");
    // A secure store that refuses the move leaves the row as it was.
    EXPECT_EQ(query("SELECT sessionKey FROM ZarvixApplications").front()["sessionKey"], "newer");
    store->setFailWrites(false);
    waitForResult(AppDatabase::getZarvixApplication(std::string("z1")));
    EXPECT_EQ(Json::parse(*store->item("zarvix-session.z1"))["sessionKey"], "newer");
    EXPECT_TRUE(query("SELECT sessionKey FROM ZarvixApplications").front()["sessionKey"].is_null());
}

TEST_F(AppDatabaseTest, AnUnknownZarvixIdFindsNoOtherSpace) {
    ASSERT_TRUE(waitForResult(AppDatabase::createZarvixApplication(zarvixSpace("z1", "https://z1.example"))));
    EXPECT_FALSE(waitForResult(AppDatabase::getZarvixApplication(std::string("unknown"))));
    // Without an id: the selected space, else the one marked current.
    EXPECT_FALSE(waitForResult(AppDatabase::getZarvixApplication()));
    auto current = zarvixSpace("z2", "https://z2.example");
    current.isCurrent = 1;
    ASSERT_TRUE(waitForResult(AppDatabase::createZarvixApplication(current)));
    EXPECT_EQ(waitForResult(AppDatabase::getZarvixApplication())->id, "z2");
    ASSERT_TRUE(waitForResult(db.setSelectedApplicationContext("z1", "https://z1.example", "user-z1", 3)));
    EXPECT_EQ(waitForResult(AppDatabase::getZarvixApplication())->id, "z1");
}

TEST_F(AppDatabaseTest, ZarvixUpdatesAndRemoval) {
    std::vector<std::string> forgotten;
    std::vector<ZarvixApplication> told;
    AppDatabase::setHooks({{},
                           [&](const ZarvixApplication& a) { told.push_back(a); },
                           [&](const std::string& url) { forgotten.push_back(url); }});
    ASSERT_TRUE(waitForResult(AppDatabase::createZarvixApplication(zarvixSpace("z1", "https://z1.example"))));
    auto changed = zarvixSpace("z1", "https://z1.example");
    changed.display = "Renamed";
    changed.sessionKey = "rotated";
    EXPECT_TRUE(waitForResult(AppDatabase::updateZarvixApplication(changed)));
    EXPECT_TRUE(waitForResult(AppDatabase::updateZarvixApplicationByUserIdAndUrl(changed)));
    EXPECT_EQ(told.size(), 2U);
    EXPECT_EQ(waitForResult(AppDatabase::getZarvixApplication(std::string("z1")))->sessionKey, "rotated");
    EXPECT_TRUE(waitForResult(AppDatabase::zarvixApplicationExists(changed)));
    EXPECT_TRUE(waitForResult(AppDatabase::setAllZarvixCurrentNull()));

    ASSERT_TRUE(waitForResult(db.setSelectedApplicationContext("z1", "https://z1.example", "user-z1", 3)));
    const auto profile = waitForResult(AppDatabase::getZarvixUser());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->firstName, "Ann");
    EXPECT_EQ(profile->lastName, "Carter");

    EXPECT_TRUE(waitForResult(AppDatabase::deleteZarvixApplication(changed)));
    EXPECT_EQ(forgotten, std::vector<std::string>{"https://z1.example"});
    EXPECT_FALSE(store->contains("zarvix-session.z1"));
    EXPECT_FALSE(waitForResult(AppDatabase::deleteZarvixApplication(changed)));
}

TEST_F(AppDatabaseTest, SigningInTwiceUpdatesOneAccountPerEnvironment) {
    const auto first = waitForResult(AppDatabase::saveKorvaneAccount(
        "ann@example.com", 0, std::string("Ann"), {}, {}, Json{{"access_token", "a1"}, {"refresh_token", "r1"}}));
    clock.advance(std::chrono::minutes(5));
    const auto again = waitForResult(
        AppDatabase::saveKorvaneAccount("ann@example.com", 0, {}, {}, std::string("sub"), Json{{"idToken", "i2"}}));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.createdAt, first.createdAt);
    EXPECT_NE(again.lastAuthenticated, first.lastAuthenticated);
    EXPECT_EQ(again.name, "Ann");
    EXPECT_EQ(count("KorvaneAccounts"), 1);

    const auto tokens = waitForResult(AppDatabase::getKorvaneAccountTokens(first.id));
    ASSERT_TRUE(tokens);
    EXPECT_EQ((*tokens)["accessToken"], "a1");
    EXPECT_EQ((*tokens)["refreshToken"], "r1");
    EXPECT_EQ((*tokens)["idToken"], "i2");
    EXPECT_TRUE((*tokens)["expiresAt"].is_string());

    const auto staging = waitForResult(AppDatabase::saveKorvaneAccount("ann@example.com", 1, {}, {}, {}, Json{}));
    EXPECT_NE(staging.id, first.id);
    EXPECT_EQ(waitForResult(AppDatabase::getSelectedKorvaneAccount())->id, staging.id);
    EXPECT_EQ(waitForResult(AppDatabase::getAllKorvaneAccounts()).size(), 2U);

    EXPECT_FALSE(waitForResult(AppDatabase::switchAccount("nobody")));
    EXPECT_EQ(waitForResult(AppDatabase::getSelectedKorvaneAccount())->id, staging.id);
    EXPECT_EQ(waitForResult(AppDatabase::switchAccount(first.id))->isSelected, 1);
    EXPECT_EQ(waitForResult(AppDatabase::getSelectedKorvaneAccount())->id, first.id);

    EXPECT_TRUE(waitForResult(AppDatabase::deleteKorvaneAccount(first.id)));
    EXPECT_FALSE(store->contains("korvane_account." + first.id));
    EXPECT_FALSE(waitForResult(AppDatabase::getSelectedKorvaneAccount()));
    EXPECT_FALSE(waitForResult(AppDatabase::deleteKorvaneAccount(first.id)));
}

TEST_F(AppDatabaseTest, ATokenSaveDropsTheDebugExpiries) {
    store->setItem("korvane_account.fixed", R"({"idToken":"old","debugAccessTokenExpiry":"x","expiresAt":"e"})");
    waitForResult(AppDatabase::rawUpdate(
        "INSERT INTO KorvaneAccounts(id, email, isSelected, isStaging) VALUES ('fixed', 'b@example.com', 0, 0)"));
    waitForResult(AppDatabase::saveKorvaneAccount("b@example.com", 0, {}, {}, {}, Json{{"accessToken", "new"}}));
    const auto tokens = Json::parse(*store->item("korvane_account.fixed"));
    EXPECT_EQ(tokens["idToken"], "old");
    EXPECT_EQ(tokens["accessToken"], "new");
    EXPECT_EQ(tokens["expiresAt"], "e");
    EXPECT_FALSE(tokens.contains("debugAccessTokenExpiry"));
}

TwoFactorEntry pushEntry(const std::string& id, const std::string& pushValue) {
    TwoFactorEntry entry;
    entry.id = id;
    entry.name = "Entry " + id;
    entry.type = TwoFactorEntryType::totp;
    entry.push = 1;
    entry.pushValue = pushValue;
    entry.value = pushValue;
    entry.key = "secret-key-" + id;
    return entry;
}

TEST_F(AppDatabaseTest, PushEntriesAreFoundByKeyHandle) {
    EXPECT_TRUE(waitForResult(AppDatabase::insertPushNotificationEntry(pushEntry("e1", "first"))));
    EXPECT_TRUE(waitForResult(AppDatabase::insertPushNotificationEntry(pushEntry("e1", "handle-1.rest"))));
    EXPECT_EQ(count("AuthenticatorEntries"), 1);
    auto byValue = pushEntry("e2", "other");
    byValue.value = "handle-2";
    EXPECT_TRUE(waitForResult(AppDatabase::insertPushNotificationEntry(byValue)));
    // A row that cannot be read keeps its place and is passed over.
    waitForResult(AppDatabase::rawUpdate(
        "INSERT INTO AuthenticatorEntries(id, type, name, push) VALUES ('bad', 'unknown-kind', 'Bad', 1)"));
    const auto all = waitForResult(AppDatabase::getPushNotificationEntries());
    ASSERT_EQ(all.size(), 3U);
    EXPECT_FALSE(all[2]);
    EXPECT_NE(test::logText().find("Error getPushNotificationEntries: "), std::string::npos);

    EXPECT_EQ(waitForResult(AppDatabase::getPushEntryFromKeyHandle("handle-1"))->id, "e1");
    EXPECT_EQ(waitForResult(AppDatabase::getPushEntryFromKeyHandle("handle-2"))->id, "e2");
    EXPECT_FALSE(waitForResult(AppDatabase::getPushEntryFromKeyHandle("handle-3")));

    EXPECT_TRUE(waitForResult(AppDatabase::deletePushNotificationEntry("e1")));
    EXPECT_FALSE(store->contains("authenticator-entry.e1"));
    EXPECT_FALSE(waitForResult(AppDatabase::deletePushNotificationEntry("e1")));
    EXPECT_FALSE(waitForResult(AppDatabase::insertPushNotificationEntry(TwoFactorEntry{})));

    AppDatabase::closeHandle();
    EXPECT_EQ(readFile(path).find("secret-key-"), std::string::npos);
}

TEST_F(AppDatabaseTest, SessionKeysAndPushSecretsReachNoFileAndNoLogLine) {
    const test::SecretCanary canary;
    auto zarvix = zarvixSpace("z1", "https://z1.example");
    zarvix.sessionKey = canary.utf8();
    zarvix.tokenId = canary.utf8();
    ASSERT_TRUE(waitForResult(AppDatabase::createZarvixApplication(zarvix)));
    ASSERT_TRUE(waitForResult(AppDatabase::updateZarvixApplicationById("z1", zarvix)));
    auto entry = pushEntry("e1", canary.utf8() + ".rest");
    entry.key = canary.utf8();
    entry.token = canary.utf8();
    entry.deviceKey = canary.utf8();
    ASSERT_TRUE(waitForResult(AppDatabase::insertPushNotificationEntry(entry)));
    EXPECT_EQ(waitForResult(AppDatabase::getPushEntryFromKeyHandle(canary.utf8()))->token, canary.utf8());
    EXPECT_EQ(waitForResult(AppDatabase::getAllZarvixApplications()).front().sessionKey, canary.utf8());
    AppDatabase::closeHandle();
    canary.expectAbsentFromFiles(dir.path());
    canary.expectAbsentFrom(QByteArray::fromStdString(test::logText()), "the log");
}

TEST_F(AppDatabaseTest, SsoEntriesByAccount) {
    TwoFactorEntry sso;
    sso.id = "sso-1";
    sso.type = TwoFactorEntryType::sso;
    sso.account = "ann@example.com";
    ASSERT_TRUE(waitForResult(AppDatabase::insertPushNotificationEntry(sso)));
    EXPECT_TRUE(waitForResult(AppDatabase::getSsoEntry(std::string("ann@example.com"))));
    EXPECT_FALSE(waitForResult(AppDatabase::getSsoEntry(std::nullopt)));
}

}  // namespace
}  // namespace korvane::registry
