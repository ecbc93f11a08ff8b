#include "shared/helpers/send/send_region_helper.h"

#include "support/async_support.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace korvane::helpers
