#pragma once

#include "shared/core/utils/translations/app_localizations.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The interface languages the application offers, how the system's language is
// matched against them, and their display names.
class LocaleHelper {
public:
    // One row of the language-name table, keyed by locale key ("en-US", "zh-CHS", "fr").
    struct LocaleName {
        std::string_view key;
        std::string_view name;
        std::string_view nativeName;
    };

    // cs, de, en-US, es, fr, hu, it, nl, pl, ru, sv, tr, uk, zh-CHS, zh-TW.
    static const std::vector<AppLocale>& getLocales();

    // The supported locale that matches the system's first preferred language,
    // en-US when none does.
    static AppLocale getSystemLocale();
    // The matching itself: same language and country first (both canonical),
    // then the first supported locale with the same language, else en-US.
    static AppLocale matchSupportedLocale(const AppLocale& preferred);

    // The language code, then "-" and the country code when there is one.
    static std::string getLocalKey(std::string_view languageCode, std::optional<std::string_view> countryCode);

    // The English or native name of a locale; none for a locale outside the table.
    static std::optional<std::string> getLocaleNameByCode(std::string_view languageCode,
                                                          std::optional<std::string_view> countryCode);
    static std::optional<std::string> getLocaleNativeNameByCode(std::string_view languageCode,
                                                                std::optional<std::string_view> countryCode);

    // "system-default" first, then every supported locale.
    static const std::vector<LocaleName>& localesNameByKey();
};

}  // namespace korvane
