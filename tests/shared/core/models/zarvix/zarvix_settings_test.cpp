#include "shared/core/models/zarvix/zarvix_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(UserWebSettingsModelTest, ThemeIsOneOfThreeOrDefault) {
    const struct {
        const char* given;
        const char* read;
    } cases[] = {{"dark", "dark"}, {"light", "light"}, {"Dark", "default"}, {"blue", "default"}, {"", "default"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.given);
        const UserWebSettingsModel model =
            UserWebSettingsModel::fromJson(json{{"cacheID", "c"}, {"theme", test.given}});
        EXPECT_EQ(model.theme(), test.read);
        EXPECT_EQ(model.toJson()["theme"], test.read);
    }
}

TEST(UserWebSettingsModelTest, ReaderNeedsCacheIdAndTheme) {
    for (const json& bad : {json{{"theme", "dark"}}, json{{"cacheID", "c"}}, json{{"cacheID", nullptr}, {"theme", "x"}},
                            json{{"cacheID", 1}, {"theme", "x"}}}) {
        EXPECT_THROW((void)UserWebSettingsModel::fromJson(bad), RecordTypeError) << bad.dump();
    }
}

TEST(UserWebSettingsModelTest, ReaderDefaultsDifferFromANewModel) {
    const UserWebSettingsModel read = UserWebSettingsModel::fromJson(json{{"cacheID", "c"}, {"theme", "light"}});
    EXPECT_EQ(read.defaultPageSize, 10);
    EXPECT_EQ(read.navigationPage, 1);
    EXPECT_EQ(read.userInterfaceProfile, 0);
    EXPECT_FALSE(read.sharedSettings);
    const ordered_json written = read.toJson();
    EXPECT_EQ(written.size(), 11U);
    EXPECT_EQ((--written.end()).key(), "theme");

    const UserWebSettingsModel fresh;
    EXPECT_EQ(fresh.navigationPage, 0);
    EXPECT_FALSE(fresh.userInterfaceProfile);
    ASSERT_TRUE(fresh.sharedSettings);
    EXPECT_EQ(fresh.sharedSettings->pamAutoCheckIn, 0);
    EXPECT_EQ(fresh.cacheID.size(), 36U);
    EXPECT_NE(fresh.cacheID, UserWebSettingsModel().cacheID);
    EXPECT_EQ(fresh.theme(), "default");
}

TEST(PolicySettingsTest, EmptyObjectsGiveTheDefaults) {
    EXPECT_EQ(TessaryClipboardSettings::fromJson(json::object()), (TessaryClipboardSettings{false, 30}));
    EXPECT_EQ(TessaryBiometricSettings::fromJson(json::object()), (TessaryBiometricSettings{false, false, 30, false}));
    EXPECT_THROW((void)TessaryClipboardSettings::fromJson(json{{"forceClearClipboardDelay", "30"}}), RecordTypeError);
}

TEST(FavoriteConnectionTypesTest, AddAndRemoveIgnoreLetterCase) {
    FavoriteConnectionTypes favorites = FavoriteConnectionTypes::fromJson(json{{"typeNames", {"RDPConfigured"}}});
    favorites.addFavorite("rdpconfigured");
    EXPECT_EQ(favorites.typeNames, (std::vector<std::string>{"RDPConfigured"}));
    favorites.addFavorite("CredDefault");
    favorites.removeFavorite("RDPCONFIGURED");
    EXPECT_EQ(favorites.typeNames, (std::vector<std::string>{"CredDefault"}));
    EXPECT_THROW((void)FavoriteConnectionTypes::fromJson(json{{"typeNames", {1}}}), RecordTypeError);
}

TEST(ZarvixEntryTemplateModelTest, ConnectionTypeReading) {
    const struct {
        const char* name;
        json value;
        schema::ConnectionType expected;
    } cases[] = {
        {"text 32", json{{"connectionType", "32"}}, schema::ConnectionType::DataEntry},
        {"beyond the members", json{{"connectionType", 167}}, schema::ConnectionType::Undefined},
        {"negative", json{{"connectionType", -1}}, schema::ConnectionType::Undefined},
        {"absent", json::object(), schema::ConnectionType::RDPConfigured},
        {"real number", json{{"connectionType", 2.5}}, schema::ConnectionType::RDPConfigured},
        {"word", json{{"connectionType", "web"}}, schema::ConnectionType::RDPConfigured},
        {"credential", json{{"connectionType", 26}}, schema::ConnectionType::Credential},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ZarvixEntryTemplateModel::fromJson(test.value).connectionType, test.expected);
    }
    EXPECT_THROW((void)ZarvixEntryTemplateModel::fromJson(json{{"dataEntryType", 1.5}}), RecordTypeError);
}

TEST(ZarvixEntryTemplateModelTest, EffectiveSubType) {
    const struct {
        const char* name;
        json value;
        std::optional<std::string> expected;
    } cases[] = {
        {"credential of code 0 without sub-type", json{{"connectionType", 26}, {"credentialType", 0}}, "Default"},
        {"data entry named by its kind", json{{"connectionType", 32}, {"dataEntryType", 2}}, "CreditCard"},
        {"data entry beyond the kinds", json{{"connectionType", 32}, {"dataEntryType", 9999}, {"subType", "Mine"}},
         "Mine"},
        {"empty sub-type takes the master's", json{{"connectionType", 1}, {"subType", ""}, {"masterSubType", "M"}},
         "M"},
        {"other type without sub-type", json{{"connectionType", 1}}, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(ZarvixEntryTemplateModel::fromJson(test.value).effectiveSubType(), test.expected);
    }
}

TEST(ZarvixPagedResultTest, ReadingAllPagesStopsAtTheLastOrAnUnknownCount) {
    struct Case {
        std::optional<std::int64_t> currentPage;
        std::optional<std::int64_t> totalPage;
        bool hasNext;
    };
    const Case cases[] = {
        {1, 3, true},
        {2, 3, true},
        {3, 3, false},
        {4, 3, false},
        {std::nullopt, 2, true},
        {1, std::nullopt, false},
        {std::nullopt, std::nullopt, false},
        {1, 0, false},
    };
    for (const Case& c : cases) {
        const ZarvixPagedResult page{{}, c.totalPage, c.currentPage};
        EXPECT_EQ(page.hasNextPage(), c.hasNext) << c.currentPage.value_or(-1) << " of " << c.totalPage.value_or(-1);
    }
}

}  // namespace
}  // namespace korvane::zarvix
