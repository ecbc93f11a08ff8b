#include "shared/helpers/send/send_region_helper.h"

#include "shared/core/utils/environment/configuration.h"
#include "shared/core/utils/environment/environment_preferences.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

namespace korvane::helpers {
namespace {

using test::waitForResult;

struct SendRegionHelperTest : ::testing::Test {
    QTemporaryDir folder;
    PreferenceStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    std::optional<std::int64_t> policy;
    SendRegionHelper helper{preferences, [this]() { return policy; }};
};

TEST_F(SendRegionHelperTest, PolicyWinsOverEverything) {
    preferences.setString("korvaneSendRegion", "com");
    preferences.setString("inheritedKorvaneSendUrl", "https://send.korvane-staging.com");
    policy = 2;
    EXPECT_EQ(helper.selectedRegion(), KorvaneSendRegion::eu);
    EXPECT_EQ(helper.activeSendBaseUrl(), "https://send.korvane.eu");
    EXPECT_EQ(helper.tessarySendBaseUrl(), "https://send.korvane.eu");
    EXPECT_TRUE(helper.isForcedByPolicy());
    for (const std::int64_t other : {0, 3, -1}) {
        policy = other;
        EXPECT_FALSE(helper.isForcedByPolicy()) << other;
    }
}

TEST_F(SendRegionHelperTest, StoredChoiceCountsOnlyWhenSelectable) {
    struct Case {
        std::optional<std::string> stored;
        bool staging;
        KorvaneSendRegion selected;
    };
    const Case cases[] = {
        {std::nullopt, false, KorvaneSendRegion::com}, {std::nullopt, true, KorvaneSendRegion::xyz},
        {"xyz", false, KorvaneSendRegion::com},        {"xyz", true, KorvaneSendRegion::xyz},
        {"eu", false, KorvaneSendRegion::eu},          {"mars", false, KorvaneSendRegion::com},
    };
    for (const Case& c : cases) {
        if (c.stored) {
            preferences.setString("korvaneSendRegion", *c.stored);
        } else {
            preferences.remove("korvaneSendRegion");
        }
        preferences.setBool("useDev", c.staging);
        EXPECT_EQ(helper.selectedRegion(), c.selected) << c.stored.value_or("<none>") << c.staging;
        EXPECT_EQ(helper.isActiveRegionStaging(), c.selected == KorvaneSendRegion::xyz);
    }
    preferences.setBool("useDev", false);
    EXPECT_EQ(helper.selectableRegions(),
              (std::vector<KorvaneSendRegion>{KorvaneSendRegion::com, KorvaneSendRegion::eu}));
    helper.setSelectedRegion(KorvaneSendRegion::eu);
    EXPECT_EQ(preferences.getString("korvaneSendRegion"), "eu");
}

TEST_F(SendRegionHelperTest, InheritedUrlDecidesOnlyTheSpaceRequests) {
    helper.cacheInheritedSendUrl("  HTTPS://SEND.KORVANE.EU/path ");
    EXPECT_EQ(helper.tessarySendBaseUrl(), "https://send.korvane.eu");
    EXPECT_EQ(helper.activeSendBaseUrl(), "https://send.korvane.com");

    // A URL that merely starts like a base URL is no region.
    helper.cacheInheritedSendUrl("https://send.korvane.eu.evil.example");
    EXPECT_EQ(helper.tessarySendBaseUrl(), "https://send.korvane.com");

    helper.cacheInheritedSendUrl("");
    EXPECT_FALSE(preferences.contains("inheritedKorvaneSendUrl"));
    EXPECT_EQ(helper.urlOfZarvixSetting(1), "https://send.korvane.eu");
    EXPECT_EQ(helper.urlOfZarvixSetting(3), std::nullopt);
}

QCoro::Task<bool> accountExists(std::string email) {
    co_return email != "outsider@example.com";
}

TEST(KorvaneSendHelperTest, RecipientValidation) {
    business::User enabled;
    enabled.email = "in@corp.example";
    enabled.isEnabled = true;
    business::User disabled;
    disabled.email = "gone@corp.example";
    disabled.isEnabled = false;
    const std::vector<business::User> users = {enabled, disabled};
    const std::vector<SendRecipient> listed = {{"listed@corp.example", SendEmailType::InApp, std::nullopt}};

    struct Case {
        const char* text;
        bool accepted;
        std::optional<SendEmailType> added;
        bool outsider;
    };
    const Case cases[] = {
        {"", false, std::nullopt, false},
        {"user@host", false, std::nullopt, false},
        {"user@host.c", true, SendEmailType::KorvAccount, false},
        {"@host.com", false, std::nullopt, false},
        {"listed@corp.example", false, std::nullopt, false},
        {"in@corp.example", true, SendEmailType::InApp, false},
        {"outsider@example.com", true, SendEmailType::External, true},
    };
    for (const Case& c : cases) {
        const auto result =
            waitForResult(KorvaneSendHelper::validateEmail(c.text, listed, users, false, accountExists));
        EXPECT_EQ(result.validated, c.accepted) << c.text;
        EXPECT_EQ(result.hasAtLeastOneOutsider, c.outsider) << c.text;
        EXPECT_EQ(result.added ? std::optional(result.added->type) : std::nullopt, c.added) << c.text;
    }
    const auto refused =
        waitForResult(KorvaneSendHelper::validateEmail("gone@corp.example", listed, users, true, accountExists));
    EXPECT_FALSE(refused.validated);
    EXPECT_FALSE(refused.hasAtLeastOneOutsider);
    EXPECT_FALSE(refused.added);
}

QCoro::Task<std::optional<nlohmann::json>> tokensOf(std::string spaceId) {
    if (spaceId == "space-b") {
        co_return nlohmann::json{{"accessToken", "token-b"}};
    }
    co_return std::nullopt;
}

TEST(KorvaneSendHelperTest, UploadsUseTheTokenOfTheirOwnSpace) {
    EXPECT_EQ(waitForResult(KorvaneSendHelper::uploadAccessToken("space-b", tokensOf)), "token-b");
    EXPECT_EQ(waitForResult(KorvaneSendHelper::uploadAccessToken("space-a", tokensOf)), std::nullopt);
    EXPECT_EQ(KorvaneSendHelper::formatDuration(std::chrono::minutes(90)), "1 hours");
    EXPECT_EQ(KorvaneSendHelper::formatDuration(std::chrono::hours(24)), "24 hours");
}

TEST_F(SendRegionHelperTest, TheDropdownListsTheSelectableRegionsUnlessOneIsForced) {
    using Region = KorvaneSendRegion;
    preferences.setString("korvaneSendRegion", "eu");
    auto model = SendRegionDropdownModel::build(helper);
    EXPECT_TRUE(model.enabled);
    ASSERT_EQ(model.entries.size(), 2u);
    EXPECT_EQ(model.entries[0].labelKey, "lblKorvaneSendRegionCanada");
    EXPECT_EQ(model.entries[1].labelKey, "lblKorvaneSendRegionFrance");
    EXPECT_EQ(model.selected, Region::eu);

    // Staging is listed, and can be picked, only in staging mode.
    EXPECT_FALSE(SendRegionDropdownModel::pick(helper, Region::xyz));
    preferences.setBool("useDev", true);
    EXPECT_EQ(SendRegionDropdownModel::build(helper).entries.size(), 3u);
    EXPECT_TRUE(SendRegionDropdownModel::pick(helper, Region::xyz));
    EXPECT_EQ(helper.selectedRegion(), Region::xyz);

    policy = 2;
    model = SendRegionDropdownModel::build(helper);
    EXPECT_FALSE(model.enabled);
    ASSERT_EQ(model.entries.size(), 1u);
    EXPECT_EQ(model.entries[0].labelKey, "lblKorvaneSendRegionFrance");
    EXPECT_EQ(model.selected, Region::eu);
    EXPECT_FALSE(SendRegionDropdownModel::pick(helper, Region::com));
    EXPECT_EQ(preferences.getString("korvaneSendRegion"), "xyz");
}

class FixedEnvironment final : public EnvironmentPreferences {
public:
    bool useDev() const override { return false; }
    std::string devTrelvikUrl() const override { return {}; }
};

TEST(SendRegionEndpointsTest, FollowTheConfiguration) {
    FixedEnvironment environment;
    Configuration::setOverridesForTesting(std::nullopt);
    {
        const Configuration configuration(environment);
        const SendRegionEndpoints endpoints = SendRegionEndpoints::fromConfiguration(configuration);
        const SendRegionEndpoints defaults;
        EXPECT_EQ(endpoints.com, defaults.com);
        EXPECT_EQ(endpoints.eu, defaults.eu);
        EXPECT_EQ(endpoints.xyz, defaults.xyz);
    }
    Configuration::setOverridesForTesting(nlohmann::json{
        {"production", {{"korvane_send", "http://127.0.0.1:1"}, {"korvane_send_eu", "http://127.0.0.1:2"}}},
        {"staging", {{"korvane_send", "http://127.0.0.1:3"}}}});
    const Configuration configuration(environment);
    Configuration::setOverridesForTesting(std::nullopt);
    const SendRegionEndpoints endpoints = SendRegionEndpoints::fromConfiguration(configuration);
    EXPECT_EQ(endpoints.baseUrl(KorvaneSendRegion::com), "http://127.0.0.1:1");
    EXPECT_EQ(endpoints.baseUrl(KorvaneSendRegion::eu), "http://127.0.0.1:2");
    EXPECT_EQ(endpoints.baseUrl(KorvaneSendRegion::xyz), "http://127.0.0.1:3");

    // The inherited URL is matched against the configured endpoints.
    QTemporaryDir folder;
    PreferenceStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    SendRegionHelper helper(
        preferences, [] { return std::optional<std::int64_t>(); }, endpoints);
    helper.cacheInheritedSendUrl(" HTTP://127.0.0.1:2/path ");
    EXPECT_EQ(helper.tessarySendBaseUrl(), "http://127.0.0.1:2");
    EXPECT_EQ(helper.activeSendBaseUrl(), "http://127.0.0.1:1");
}

TEST(KorvaneSendHelperTest, AttachmentNamesAndIcons) {
    using Kind = KorvaneSendHelper::AttachmentKind;
    using Attachment = KorvaneSendHelper::Attachment;
    const auto translate = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    // The current vault's tree: "a" is named, "blank" has no name.
    const auto vault = [](std::string_view id) -> std::optional<std::optional<std::string>> {
        if (id == "a") {
            return std::optional<std::string>("Server A");
        }
        if (id == "blank") {
            return std::optional<std::string>();
        }
        return std::nullopt;
    };
    struct Case {
        const char* label;
        Attachment attachment;
        std::string expected;
    };
    const Case cases[] = {
        {"named password", {Kind::Password, "Bank", {}, {}, {}}, "Bank"},
        {"unnamed password", {Kind::Password, "", {}, {}, {}}, "<lblCredentials>"},
        {"two entries", {Kind::Connection, "", {"a", "b"}, {"A", "B"}, {}}, "<lblPrivateConnections>"},
        {"one entry in the vault", {Kind::Connection, "", {"a"}, {"Carried"}, {}}, "Server A"},
        {"one unnamed entry in the vault", {Kind::Connection, "", {"blank"}, {"Carried"}, {}}, ""},
        {"entry not in the vault", {Kind::Connection, "", {"gone"}, {"Carried"}, {}}, "Carried"},
        {"no id", {Kind::Connection, "", {}, {"Carried"}, {}}, "Carried"},
        {"nothing carried", {Kind::Connection, "", {"gone"}, {}, {}}, ""},
        {"file", {Kind::File, "ignored", {}, {}, "report.pdf"}, "report.pdf"},
        {"other", {Kind::Other, "ignored", {}, {}, "x"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KorvaneSendHelper::getAttachmentName(c.attachment, vault, translate), c.expected) << c.label;
    }

    EXPECT_EQ(KorvaneSendHelper::getAttachmentIcon(Kind::Connection)->codePoint, 0xEB19u);
    EXPECT_EQ(KorvaneSendHelper::getAttachmentIcon(Kind::Password)->codePoint, 0xE950u);
    EXPECT_EQ(KorvaneSendHelper::getAttachmentIcon(Kind::File)->codePoint, 0xE927u);
    EXPECT_EQ(KorvaneSendHelper::getAttachmentIcon(Kind::File)->size, 18);
    EXPECT_FALSE(KorvaneSendHelper::getAttachmentIcon(Kind::Other));

    // A user of the space shows their avatar, drawn by the view.
    EXPECT_FALSE(KorvaneSendHelper::getTypeIcon(SendEmailType::InApp, true));
    EXPECT_EQ(KorvaneSendHelper::getTypeIcon(SendEmailType::InApp, false)->codePoint, 0xEAFFu);
    EXPECT_EQ(KorvaneSendHelper::getTypeIcon(SendEmailType::KorvAccount, false)->codePoint, 0xED7Eu);
    EXPECT_EQ(KorvaneSendHelper::getTypeIcon(SendEmailType::External, false)->codePoint, 0xE9DCu);
    EXPECT_EQ(KorvaneSendHelper::getTypeIcon(SendEmailType::External, false)->size, 12);
}

TEST(KorvaneSendHelperTest, ExpiryTexts) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    FakeClock clock;
    const QDateTime now = clock.currentDateTimeUtc();
    EXPECT_EQ(KorvaneSendHelper::timeUntil(now.addSecs(3 * 3600), clock), "in 3 hours");
    EXPECT_EQ(KorvaneSendHelper::timeUntil(now.addSecs(-2 * 86400), clock), "2 days ago");
    EXPECT_EQ(KorvaneSendHelper::timeUntil(QDateTime(), clock), "");

    EXPECT_EQ(KorvaneSendHelper::getTimeBeforeExpiration("fr_FR"), "24 hours");
    EXPECT_EQ(QLocale().name(), QStringLiteral("fr_FR"));
    QLocale::setDefault(previous);
}

}  // namespace
}  // namespace korvane::helpers
