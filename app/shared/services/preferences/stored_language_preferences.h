#pragma once

// The chosen interface language, kept in the user's preference store under
// "languageCode" (a language code or "system-default") and "countryCode" (a
// country code or "").

#include "shared/core/utils/translations/app_localizations_notifier.h"
#include "shared/services/preferences/preference_store.h"

#include <optional>
#include <string>

namespace korvane {

class StoredLanguagePreferences final : public LanguagePreferences {
public:
    static constexpr char languageCodeKey[] = "languageCode";
    static constexpr char countryCodeKey[] = "countryCode";

    explicit StoredLanguagePreferences(PreferenceStore& store) : preferences(store) {}

    // Only stored texts count; a value of another type reads as absent.
    std::optional<std::string> languageCode() const override { return preferences.getString(languageCodeKey); }
    std::optional<std::string> countryCode() const override { return preferences.getString(countryCodeKey); }
    void setLanguageCode(const std::string& code) override { preferences.setString(languageCodeKey, code); }
    void setCountryCode(const std::string& code) override { preferences.setString(countryCodeKey, code); }

private:
    PreferenceStore& preferences;
};

}  // namespace korvane
