#include "shared/helpers/locale/locale_helper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

std::string keyOf(const AppLocale& locale) {
    return LocaleHelper::getLocalKey(locale.languageCode, locale.countryCode);
}

TEST(LocaleHelper, OffersTheShippedLanguagesInOrder) {
    std::vector<std::string> keys;
    for (const auto& locale : LocaleHelper::getLocales()) {
        keys.push_back(keyOf(locale));
    }
    EXPECT_THAT(keys, testing::ElementsAre("cs", "de", "en-US", "es", "fr", "hu", "it", "nl", "pl", "ru", "sv", "tr",
                                           "uk", "zh-CHS", "zh-TW"));
}

TEST(LocaleHelper, LocaleKeyAddsOnlyANonEmptyCountry) {
    EXPECT_EQ(LocaleHelper::getLocalKey("zh", "CHS"), "zh-CHS");
    EXPECT_EQ(LocaleHelper::getLocalKey("fr", ""), "fr");
    EXPECT_EQ(LocaleHelper::getLocalKey("fr", std::nullopt), "fr");
}

TEST(LocaleHelper, EveryShippedLanguageHasANameAndUnknownOnesHaveNone) {
    for (const auto& locale : LocaleHelper::getLocales()) {
        EXPECT_TRUE(LocaleHelper::getLocaleNameByCode(locale.languageCode, locale.countryCode)) << keyOf(locale);
        EXPECT_TRUE(LocaleHelper::getLocaleNativeNameByCode(locale.languageCode, locale.countryCode)) << keyOf(locale);
    }
    EXPECT_EQ(LocaleHelper::getLocaleNameByCode("zh", "TW"), "Chinese");
    EXPECT_EQ(LocaleHelper::getLocaleNativeNameByCode("zh", "TW"), "中文（台灣)");
    EXPECT_EQ(LocaleHelper::getLocaleNativeNameByCode("tr", std::nullopt), "Türkçe");
    EXPECT_EQ(LocaleHelper::getLocaleNameByCode("en", "US"), "English (United States)");
    EXPECT_EQ(LocaleHelper::getLocaleNameByCode("pt", std::nullopt), std::nullopt);
    // The key is exact: English without its country is not in the table.
    EXPECT_EQ(LocaleHelper::getLocaleNameByCode("en", ""), std::nullopt);
    EXPECT_EQ(LocaleHelper::getLocaleNameByCode("system-default", std::nullopt), "System Default");
}

TEST(LocaleHelper, MatchesTheSystemLanguageAgainstTheShippedOnes) {
    struct Case {
        AppLocale system;
        std::string expected;
    };
    const Case cases[] = {
        {{"fr", "CA"}, "fr"},    {{"fr", ""}, "fr"},       {{"en", "GB"}, "en-US"},  {{"en", "US"}, "en-US"},
        {{"zh", "TW"}, "zh-TW"}, {{"zh", "CN"}, "zh-CHS"}, {{"zh", "HK"}, "zh-CHS"}, {{"de", "DD"}, "de"},
        {{"pt", "BR"}, "en-US"}, {{"iw", "IL"}, "en-US"},  {{"", ""}, "en-US"},
    };
    for (const auto& [system, expected] : cases) {
        EXPECT_EQ(keyOf(LocaleHelper::matchSupportedLocale(system)), expected) << keyOf(system);
    }
}

TEST(LocaleHelper, SystemLocaleIsAlwaysAShippedOne) {
    const AppLocale system = LocaleHelper::getSystemLocale();
    EXPECT_THAT(LocaleHelper::getLocales(), testing::Contains(system));
}

}  // namespace
}  // namespace korvane
