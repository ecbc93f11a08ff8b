#include "shared/core/utils/translations/app_localizations_notifier.h"

#include <QLocale>

namespace korvane {

QLocale formattingLocale(const AppLocale& locale) {
    const AppLocale canonical = locale.canonical();
    if (canonical.languageCode == "zh") {
        return canonical.countryCode == "CHS"
                   ? QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)
                   : QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan);
    }
    return QLocale(QString::fromStdString(
        canonical.countryCode.empty() ? canonical.languageCode : canonical.languageCode + "_" + canonical.countryCode));
}

void applyFormattingLocale(const AppLocale& locale) {
    const QLocale wanted = formattingLocale(locale);
    if (QLocale() != wanted) {
        QLocale::setDefault(wanted);
    }
}

AppLocalizationsNotifier::AppLocalizationsNotifier(LanguagePreferences& preferences_, SystemLocale systemLocale_)
    : preferences(preferences_), systemLocale(std::move(systemLocale_)) {}

AppLocale AppLocalizationsNotifier::build() {
    const auto language = preferences.languageCode();
    AppLocale locale;
    if (!language || *language == "system-default") {
        locale = systemLocale();
    } else {
        locale.languageCode = *language;
        locale.countryCode = preferences.countryCode().value_or(std::string());
    }
    applyFormattingLocale(locale);
    setState(locale);
    return locale;
}

void AppLocalizationsNotifier::changeLanguage(const AppLocale& locale) {
    const AppLocale canonical = locale.canonical();
    preferences.setLanguageCode(canonical.languageCode);
    preferences.setCountryCode(canonical.countryCode);
    appLocalizations_PreloadLocale(locale);
    applyFormattingLocale(locale);
    setState(locale);
}

void AppLocalizationsNotifier::changeToSystemDefault() {
    preferences.setLanguageCode("system-default");
    preferences.setCountryCode("");
    const AppLocale locale = systemLocale();
    appLocalizations_PreloadLocale(locale);
    applyFormattingLocale(locale);
    setState(locale);
}

}  // namespace korvane
