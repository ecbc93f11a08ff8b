#include "shared/helpers/push/push_notifications_helper.h"

#include "shared/core/database/app_database.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace korvane::helpers {
namespace {

using registry::TwoFactorEntry;
using registry::TwoFactorEntryType;
using test::waitForResult;

TEST(PushNotificationsHelperTest, EntriesFromPairingUrls) {
    struct Case {
        const char* url;
        const char* name;
        std::optional<std::string> account;
        std::string expectedName;
        std::string issuer;
        std::optional<std::string> expectedAccount;
        TwoFactorEntryType type;
        std::string image;
    };
    const Case cases[] = {
        {"otpauth://TOTP/Acme:alice?issuer=Other", "", std::nullopt, "Acme", "Acme", "alice", TwoFactorEntryType::totp,
         "https://logo.korvane.com/Acme.com?size=256"},
        {"otpauth://hotp/alice?issuer=acme.io", "My key", std::nullopt, "My key", "acme.io", "alice",
         TwoFactorEntryType::hotp, "https://logo.korvane.com/acme.io?size=256"},
        {"otpauth://totp/bob?secret=X", "", "given", "Unknown", "Unknown", "given", TwoFactorEntryType::totp,
         "https://logo.korvane.com/Unknown.com?size=256"},
        // An issuer from outside stays one escaped path segment of the logo URL.
        {"otpauth://totp/x?issuer=evil%2F..%3Fa%3D1%23", "", std::nullopt, "evil/..?a=1#", "evil/..?a=1#", "x",
         TwoFactorEntryType::totp, "https://logo.korvane.com/evil%2F..%3Fa%3D1%23?size=256"},
    };
    for (const Case& c : cases) {
        PushNotificationsHelper::Pairing pairing{c.url, "123456", c.name, "k", c.account, false, "v"};
        const TwoFactorEntry entry = PushNotificationsHelper::createPushNotificationEntry(pairing, "id-1");
        EXPECT_EQ(entry.name, c.expectedName) << c.url;
        EXPECT_EQ(entry.issuer, c.issuer) << c.url;
        EXPECT_EQ(entry.account, c.expectedAccount) << c.url;
        EXPECT_EQ(entry.type, c.type) << c.url;
        EXPECT_EQ(entry.image, c.image) << c.url;
        EXPECT_EQ(entry.url, c.url);
        EXPECT_EQ(entry.push, 1);
        EXPECT_EQ(entry.pending, 0);
        EXPECT_EQ(entry.pushValue, "v");
        EXPECT_EQ(entry.recordId, "");
    }

    PushNotificationsHelper::Pairing sso{"id.korvane.com", "000000", "Korvane account validation", "", "me@x.com", true,
                                         std::nullopt};
    const TwoFactorEntry entry = PushNotificationsHelper::createPushNotificationEntry(sso, "id-2");
    EXPECT_EQ(entry.type, TwoFactorEntryType::sso);
    EXPECT_EQ(entry.account, "me@x.com");
    EXPECT_EQ(entry.image, PushEntryLogos{}.ssoLogoUrl);
}

TEST(PushNotificationsHelperTest, SortsByOrderThenName) {
    const auto make = [](std::string name, std::string order) {
        TwoFactorEntry e;
        e.name = std::move(name);
        e.entryOrder = std::move(order);
        return e;
    };
    std::vector<TwoFactorEntry> entries = {make("b", "2"), make("c", "x"), make("a", "10"), make("a", "0"),
                                           make("d", "2")};
    PushNotificationsHelper::sortEntries(entries);
    std::vector<std::string> names;
    for (const auto& e : entries) {
        names.push_back(e.name + e.entryOrder);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a10", "b2", "d2", "a0", "cx"}));
}

class FakeServices final : public PushEntryServices {
public:
    bool offline = false;
    bool insertResult = true;
    std::vector<TwoFactorEntry> inserted;
    bool isOffline() const override { return offline; }
    QCoro::Task<bool> insertPushNotificationEntry(TwoFactorEntry entry) override {
        inserted.push_back(std::move(entry));
        co_return insertResult;
    }
    std::string newId() override { return "fresh"; }
    std::string translate(std::string_view key) override { return "<" + std::string(key) + ">"; }
};

TEST(PushNotificationsHelperTest, AddingReportsErrorsAsTexts) {
    FakeServices services;
    const PushNotificationsHelper::Pairing pairing{"otpauth://totp/A:b", "1", "Name", "k", std::nullopt, false, "v"};
    services.offline = true;
    EXPECT_EQ(waitForResult(PushNotificationsHelper::addPushNotificationEntry(pairing, services)),
              (std::vector<std::string>{"<NoInternetDetected>"}));
    EXPECT_TRUE(services.inserted.empty());

    services.offline = false;
    EXPECT_TRUE(waitForResult(PushNotificationsHelper::addPushNotificationEntry(pairing, services)).empty());
    ASSERT_EQ(services.inserted.size(), 1u);
    EXPECT_EQ(services.inserted[0].id, "fresh");

    services.insertResult = false;
    EXPECT_EQ(waitForResult(PushNotificationsHelper::addPushNotificationEntry(pairing, services)),
              (std::vector<std::string>{"Error inserting entry Name"}));
}

TEST(PushNotificationsHelperTest, APendingRequestIsConsumedOnce) {
    QTemporaryDir folder;
    PreferenceStore preferences(folder.filePath(QStringLiteral("preferences.json")));
    preferences.setString("pendingRequest", R"({"authReqId":"r1"})");
    std::vector<nlohmann::json> received;
    const auto receive = [&](const nlohmann::json& request) { received.push_back(request); };
    EXPECT_TRUE(PushNotificationsHelper::handlePendingRequest(preferences, receive));
    EXPECT_TRUE(PushNotificationsHelper::handlePendingRequest(preferences, receive));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (nlohmann::json{{"authReqId", "r1"}}));
    EXPECT_FALSE(preferences.contains("pendingRequest"));
}

TEST(PushNotificationsHelperTest, StoredRowsAreReadAndDeletedThroughTheRegistry) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    registry::AppDatabase::usePath(std::filesystem::path(folder.path().toStdString()) / "tessary.db");
    registry::AppDatabase::useSecureStore(std::make_shared<InMemorySecureStore>());

    const PushNotificationsHelper::Pairing pairing{"otpauth://totp/A:b", "1", "Name", "k", std::nullopt, false, "v"};
    ASSERT_TRUE(waitForResult(registry::AppDatabase::insertPushNotificationEntry(
        PushNotificationsHelper::createPushNotificationEntry(pairing, "row-1"))));
    const auto rows = waitForResult(PushNotificationsHelper::getPushNotificationEntries());
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0]);
    EXPECT_EQ(rows[0]->id, "row-1");
    EXPECT_EQ(rows[0]->issuer, "A");

    EXPECT_FALSE(waitForResult(PushNotificationsHelper::deletePushNotificationEntry("no-such-row")));
    EXPECT_TRUE(waitForResult(PushNotificationsHelper::deletePushNotificationEntry("row-1")));
    EXPECT_TRUE(waitForResult(PushNotificationsHelper::getPushNotificationEntries()).empty());

    registry::AppDatabase::closeHandle();
    registry::AppDatabase::useSecureStore({});
}

class FixedEnvironment final : public EnvironmentPreferences {
public:
    bool useDev() const override { return false; }
    std::string devTrelvikUrl() const override { return {}; }
};

TEST(PushNotificationsHelperTest, TheLogoServiceFollowsTheConfiguration) {
    FixedEnvironment environment;
    Configuration::setOverridesForTesting(std::nullopt);
    {
        Configuration configuration(environment);
        const PushEntryLogos logos = PushEntryLogos::fromConfiguration(configuration);
        EXPECT_EQ(logos.logoServiceUrl, PushEntryLogos().logoServiceUrl);
        EXPECT_EQ(logos.ssoLogoUrl, PushEntryLogos().ssoLogoUrl);
    }
    Configuration::setOverridesForTesting(
        nlohmann::json{{"production", {{"logo_service_url", "http://127.0.0.1:9/"}}}});
    Configuration configuration(environment);
    const PushEntryLogos logos = PushEntryLogos::fromConfiguration(configuration);
    Configuration::setOverridesForTesting(std::nullopt);
    EXPECT_EQ(logos.ssoLogoUrl, "http://127.0.0.1:9/korvane.com?size=256");
    const PushNotificationsHelper::Pairing pairing{
        "otpauth://totp/x?issuer=Acme", "1", "", "k", std::nullopt, false, {}};
    EXPECT_EQ(PushNotificationsHelper::createPushNotificationEntry(pairing, "id", logos).image,
              "http://127.0.0.1:9/Acme.com?size=256");
}

}  // namespace
}  // namespace korvane::helpers
