#include "shared/core/models/zarvix/password_configuration.h"

#include <gtest/gtest.h>

namespace korvane::zarvix {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

TEST(PasswordConfigurationTest, EmptyObjectEqualsANewConfigurationButForTheCaseMode) {
    const PasswordConfiguration read = PasswordConfiguration::fromJson(json::object());
    PasswordConfiguration fresh;
    EXPECT_FALSE(fresh.pronounceableCaseMode);
    EXPECT_TRUE(fresh.toJson()["pronounceableCaseMode"].is_null());
    fresh.pronounceableCaseMode = PronounceableCaseMode::MixedCase;
    EXPECT_EQ(read.toJson(), fresh.toJson());
    const ordered_json written = read.toJson();
    EXPECT_EQ(written.size(), 64U);
    EXPECT_EQ(written["mode"], 1);
    EXPECT_EQ(written["length"], 12);
    EXPECT_EQ(written["wordSeperator"], "-");
    EXPECT_EQ(written["pronounceableCaseMode"], 2);
    EXPECT_EQ(written["passphraseDictionaryId"], "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(written["complexity"].is_null());
}

TEST(PasswordConfigurationTest, ReadingRules) {
    EXPECT_EQ(PasswordConfiguration::fromJson(json{{"wordSeperator", nullptr}}).wordSeperator, "-");
    EXPECT_EQ(PasswordConfiguration::fromJson(json{{"wordSeperator", ""}}).wordSeperator, "");
    EXPECT_EQ(PasswordConfiguration::fromJson(json{{"length", 12.9}}).length, 12);
    try {
        (void)PasswordConfiguration::fromJson(json{{"mode", 7}});
        ADD_FAILURE() << "read succeeded";
    } catch (const RecordValueError& error) {
        EXPECT_STREQ(error.what(), "`7` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6");
    }
    EXPECT_THROW((void)PasswordConfiguration::fromJson(json{{"mruPattern", {1}}}), RecordTypeError);
    EXPECT_THROW((void)PasswordConfiguration::fromJson(json{{"complexity", "x"}}), RecordTypeError);

    json source = PasswordConfiguration::fromJson(json::object()).toJson();
    source["complexity"] = PasswordComplexity::fromJson(json{{"validation", 3}, {"unknownProperties", {1}}}).toJson();
    source["passphraseDictionaryPreloadedContent"] = {"a", "b"};
    source["mode"] = 6;
    EXPECT_EQ(json(PasswordConfiguration::fromJson(source).toJson()), source);
}

TEST(PasswordConfigurationTest, NormalizeMinValues) {
    PasswordConfiguration none = PasswordConfiguration::fromJson(json::object());
    for (bool PasswordConfiguration::*flag :
         {&PasswordConfiguration::includeDigits, &PasswordConfiguration::includeSpecialChar,
          &PasswordConfiguration::includeUpperCase, &PasswordConfiguration::includeLowerCase,
          &PasswordConfiguration::includeUnderline, &PasswordConfiguration::includeMinus,
          &PasswordConfiguration::includeSpace, &PasswordConfiguration::includeBrackets,
          &PasswordConfiguration::includeHighAnsi}) {
        none.*flag = false;
    }
    std::int64_t PasswordConfiguration::*minimums[] = {
        &PasswordConfiguration::digitsMin,    &PasswordConfiguration::specialCharMin,
        &PasswordConfiguration::upperCaseMin, &PasswordConfiguration::lowerCaseMin,
        &PasswordConfiguration::underlineMin, &PasswordConfiguration::minusMin,
        &PasswordConfiguration::spaceMin,     &PasswordConfiguration::bracketsMin,
        &PasswordConfiguration::highAnsiMin};
    for (auto minimum : minimums) {
        none.*minimum = 3;
    }
    none.customCharactersMin = 3;
    PasswordConfiguration all = none;
    all.includeDigits = all.includeSpecialChar = all.includeUpperCase = all.includeLowerCase = all.includeUnderline =
        all.includeMinus = all.includeSpace = all.includeBrackets = all.includeHighAnsi = true;

    none.normalizeMinValues();
    all.normalizeMinValues();
    for (auto minimum : minimums) {
        EXPECT_EQ(none.*minimum, 0);
        EXPECT_EQ(all.*minimum, 3);
    }
    EXPECT_EQ(none.customCharactersMin, 3);
}

TEST(PasswordConfigurationTest, CloneResetsTheDictionaryIdsAndSharesTheComplexity) {
    PasswordConfiguration source =
        PasswordConfiguration::fromJson(json{{"passphraseDictionaryId", "9b2c1c7e-0000-0000-0000-000000000001"},
                                             {"linkedPassphraseDictionary", "9b2c1c7e-0000-0000-0000-000000000002"},
                                             {"mruPattern", {"a"}},
                                             {"complexity", {{"name", "strict"}}}});
    PasswordConfiguration copy = source.clone();
    EXPECT_EQ(copy.passphraseDictionaryId, "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(copy.linkedPassphraseDictionary, "00000000-0000-0000-0000-000000000000");
    copy.mruPattern.push_back("b");
    EXPECT_EQ(source.mruPattern, (std::vector<std::string>{"a"}));
    EXPECT_EQ(copy.complexity, source.complexity);
}

TEST(DataSourceSettingsTest, EmptyObjectDefaults) {
    const DataSourceSettings settings = DataSourceSettings::fromJson(json::object());
    EXPECT_EQ(settings.offlineModeExpiration, 7);
    EXPECT_TRUE(settings.allowConnectionStates);
    EXPECT_FALSE(settings.forbiddenPasswordUsage);
    EXPECT_FALSE(settings.passwordConfigurationTemplates);
    EXPECT_FALSE(settings.tessaryClipboardSettings);
    EXPECT_EQ(settings.toJson().size(), 22U);
    EXPECT_THROW((void)DataSourceSettings::fromJson(json{{"userTemplatesArray", {1}}}), RecordTypeError);
    EXPECT_EQ(UserInfoTemplate::fromJson(json::object()).hasUserVaultAccess, true);

    const DataSourceSettings withTemplates =
        DataSourceSettings::fromJson(json{{"passwordConfigurationTemplates", {json::object()}},
                                          {"tessaryClipboardSettings", {{"forceClearClipboard", true}}}});
    ASSERT_TRUE(withTemplates.passwordConfigurationTemplates);
    EXPECT_EQ(withTemplates.passwordConfigurationTemplates->front().length, 12);
    EXPECT_EQ(withTemplates.tessaryClipboardSettings, (TessaryClipboardSettings{true, 30}));
}

TEST(PasswordPolicyTest, HasValidation) {
    for (const auto usage : schema::enumValues<schema::PasswordComplexityUsage>()) {
        const bool expected = usage == schema::PasswordComplexityUsage::Enabled ||
                              usage == schema::PasswordComplexityUsage::EnabledWarning;
        EXPECT_EQ(hasValidation(usage), expected) << schema::enumText(usage);
    }
}

}  // namespace
}  // namespace korvane::zarvix
