#include "shared/helpers/locale/locale_helper.h"

#include <algorithm>

namespace korvane {

namespace {

std::optional<std::string> lookUpName(std::string_view languageCode, std::optional<std::string_view> countryCode,
                                      std::string_view LocaleHelper::LocaleName::*column) {
    const std::string key = LocaleHelper::getLocalKey(languageCode, countryCode);
    const auto& names = LocaleHelper::localesNameByKey();
    const auto found = std::find_if(names.begin(), names.end(),
                                    [&key](const LocaleHelper::LocaleName& row) { return row.key == key; });
    if (found == names.end()) {
        return std::nullopt;
    }
    return std::string((*found).*column);
}

}  // namespace

const std::vector<AppLocale>& LocaleHelper::getLocales() {
    return supportedLocales();
}

// One matching rule for the whole application: the translations' own, which
// the language state also follows.
AppLocale LocaleHelper::getSystemLocale() {
    return systemAppLocale();
}

AppLocale LocaleHelper::matchSupportedLocale(const AppLocale& preferred) {
    return korvane::matchSupportedLocale(preferred);
}

std::string LocaleHelper::getLocalKey(std::string_view languageCode, std::optional<std::string_view> countryCode) {
    std::string key(languageCode);
    if (countryCode && !countryCode->empty()) {
        key += '-';
        key += *countryCode;
    }
    return key;
}

std::optional<std::string> LocaleHelper::getLocaleNameByCode(std::string_view languageCode,
                                                             std::optional<std::string_view> countryCode) {
    return lookUpName(languageCode, countryCode, &LocaleName::name);
}

std::optional<std::string> LocaleHelper::getLocaleNativeNameByCode(std::string_view languageCode,
                                                                   std::optional<std::string_view> countryCode) {
    return lookUpName(languageCode, countryCode, &LocaleName::nativeName);
}

const std::vector<LocaleHelper::LocaleName>& LocaleHelper::localesNameByKey() {
    static const std::vector<LocaleName> names = {
        {"system-default", "System Default", "System Default"},
        {"cs", "Czech", "čeština"},
        {"de", "German", "Deutsch"},
        {"en-US", "English (United States)", "English (United States)"},
        {"es", "Spanish", "español"},
        {"fr", "French", "français"},
        {"hu", "Hungarian", "Magyar"},
        {"it", "Italian", "Italiano"},
        {"nl", "Dutch", "Nederlands"},
        {"pl", "Polish", "polski"},
        {"ru", "Russian", "русский"},
        {"sv", "Swedish", "svenska"},
        {"tr", "Turkish", "Türkçe"},
        {"uk", "Ukrainian", "українська"},
        {"zh-CHS", "Chinese", "中文"},
        // A full-width opening and an ASCII closing parenthesis, as shipped.
        {"zh-TW", "Chinese", "中文（台灣)"},
    };
    return names;
}

}  // namespace korvane
