#pragma once

#include "runtime/notifier.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <functional>
#include <optional>
#include <string>

class QLocale;

namespace korvane {

// The two language preferences: "languageCode" (a code or "system-default")
// and "countryCode" (a code or ""). The app-wide preference store implements
// this; tests use a plain fake.
class LanguagePreferences {
public:
    virtual ~LanguagePreferences() = default;
    virtual std::optional<std::string> languageCode() const = 0;
    virtual std::optional<std::string> countryCode() const = 0;
    virtual void setLanguageCode(const std::string& code) = 0;
    virtual void setCountryCode(const std::string& code) = 0;
};

// The QLocale that dates and numbers are formatted with for an application
// locale ("zh-CHS" is Simplified Chinese of China, "zh-TW" Traditional Chinese).
QLocale formattingLocale(const AppLocale& locale);

// Makes `locale` Qt's process-wide default locale. Qt's default reaches every
// window, so it is set only when it differs from the current one; UI thread only.
void applyFormattingLocale(const AppLocale& locale);

// The chosen language of the application, persisted in the preferences. State:
// the current locale, none before build(). The root view follows it: it loads
// the locale's catalogue and installs it with AppLocalizations::setCurrent.
class AppLocalizationsNotifier : public Notifier<std::optional<AppLocale>> {
public:
    using SystemLocale = std::function<AppLocale()>;

    explicit AppLocalizationsNotifier(LanguagePreferences& preferences, SystemLocale systemLocale = systemAppLocale);

    // fetchLocale: "system-default" or no stored language gives the system
    // locale (the supported locale that matches it, see systemAppLocale),
    // otherwise the stored language with its stored country (when not empty).
    // Sets the formatting locale and the state.
    AppLocale build();
    AppLocale fetchLocale() { return build(); }

    // Stores the locale's canonical codes, loads its bundles (a language
    // without a bundle shows English), sets the formatting locale and the
    // state. Throws TranslationBundleError, after the preferences were
    // written, only when the English bundle cannot be loaded.
    void changeLanguage(const AppLocale& locale);
    // Stores "system-default" and "", then follows the system locale as above.
    void changeToSystemDefault();

private:
    LanguagePreferences& preferences;
    SystemLocale systemLocale;
};

}  // namespace korvane
