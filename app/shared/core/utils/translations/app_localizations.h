#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QByteArray;

namespace korvane {

// A language with an optional country ("en" + "US", "zh" + "CHS", "fr").
struct AppLocale {
    std::string languageCode;
    std::string countryCode;

    bool operator==(const AppLocale&) const = default;

    // "en-US", "zh-CHS", "fr".
    std::string languageTag() const;
    // The same locale with deprecated codes replaced ("iw" -> "he", "in" -> "id",
    // "DD" -> "DE" ...).
    AppLocale canonical() const;
};

// The languages the application ships, in the order the language choosers show.
const std::vector<AppLocale>& supportedLocales();

// The supported locale that stands for `preferred`: the first with the same
// language and country (both canonical; no country matches no country), else
// the first with the same language, else en-US. fr-CA gives fr, en-GB en-US,
// zh-TW zh-TW, zh-CN zh-CHS.
AppLocale matchSupportedLocale(const AppLocale& preferred);

// The supported locale for the first of the system's preferred languages,
// given as BCP 47 tags ("fr-CA", "zh-Hant-TW") or POSIX names ("fr_CA");
// en-US when there is none or it is "C"/"POSIX".
AppLocale matchSystemLanguages(const QStringList& preferredLanguages);

// matchSystemLanguages of the system's preferred languages (QLocale::system()).
AppLocale systemAppLocale();

// Raised when a translation bundle that must exist is missing, or when a
// bundle is not a JSON object.
class TranslationBundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Key -> text of one language.
using TranslationBundle = std::map<std::string, std::string, std::less<>>;

// The translation bundles: JSON objects compiled into the application as Qt
// resources under ":/packages/tessary_translations/assets/i18n/" (taken from
// assets/i18n/ at build time, so the build tree and the tests need no files on
// disk). Each bundle is read and decoded once per process and cached by asset
// path; the cache is shared by every window and never emptied.
class TranslationBundles {
public:
    static constexpr std::string_view assetFolder = "packages/tessary_translations/assets/i18n/";

    // "en_US.json", "zh-CHS.json", "zh-TW.json", "fr.json" ...
    static std::string fileName(const AppLocale& locale);
    // assetFolder + fileName(locale).
    static std::string assetPath(const AppLocale& locale);

    // The cached bundle of an asset path, loading it on first use. Every value
    // is turned into text. Throws TranslationBundleError.
    static std::shared_ptr<const TranslationBundle> load(const std::string& assetPath);
    // As load, but null when no such bundle is shipped (absence is cached as
    // well). Throws TranslationBundleError for a bundle that is no JSON object.
    static std::shared_ptr<const TranslationBundle> loadIfShipped(const std::string& assetPath);
    // Reads and decodes a bundle without touching the cache. Throws TranslationBundleError.
    static TranslationBundle read(const std::string& assetPath);

    // Tests: where asset bytes come from (none = not found); an empty
    // function restores the resource reader. Also empties the cache.
    using AssetReader = std::function<std::optional<QByteArray>(const std::string& assetPath)>;
    static void setAssetReaderForTesting(AssetReader reader);
};

// The catalogue of one language: its own bundle with the English bundle as
// fallback, then the key itself. A language the application ships no bundle
// for shows English: its catalogue uses the English bundle as its own.
class AppLocalizations {
public:
    AppLocalizations(AppLocale locale, std::shared_ptr<const TranslationBundle> localized,
                     std::shared_ptr<const TranslationBundle> english);

    // Loads (through the cache) the locale's bundle and the English one. A
    // locale without a bundle (or with a code that cannot name one) gets the
    // English bundle, silently; a malformed bundle of the locale is reported
    // to the error sink and replaced by English too. Throws
    // TranslationBundleError only when the English bundle is missing or
    // malformed.
    static std::shared_ptr<const AppLocalizations> load(const AppLocale& locale);
    // Whether the locale's canonical language is one the application ships.
    static bool isSupported(const AppLocale& locale);

    const AppLocale& locale() const { return appLocale; }

    // The text of `key` with "{0}", "{1}" ... replaced by the values (an
    // absent value by ""); the key itself, unformatted, when no bundle has it.
    std::string translate(std::string_view key,
                          const std::vector<std::optional<std::string>>& valuesToReplace = {}) const;
    // Whether this language's own bundle has the key (English does not count).
    bool exists(std::string_view key) const;
    // The key's text in another language ("en-us" in any case means English),
    // read from its bundle outside the cache; the key when that bundle lacks it.
    // A language without a bundle answers from the English bundle, as load()
    // does. Tags other than letters, digits, "-" and "_" are refused (the key
    // is returned) so that a tag can never name another file. Throws
    // TranslationBundleError when the English bundle is needed and missing.
    std::string translateToSpecificLanguage(std::string_view key, std::string_view languageTag) const;

    // The catalogue that the global functions below use: the one of the main
    // window, installed by its root view whenever the language changes, and
    // cleared (null) when that view goes. Shared by every window.
    static std::shared_ptr<const AppLocalizations> current();
    static void setCurrent(std::shared_ptr<const AppLocalizations> catalogue);

private:
    AppLocale appLocale;
    std::shared_ptr<const TranslationBundle> localizedStrings;
    std::shared_ptr<const TranslationBundle> localizedStaticStrings;
};

// Options of Translate. A single value to replace is a one-element list.
struct TranslateOptions {
    bool lowerIfGerman = false;
    bool removeNewlines = false;
    bool toLowerCase = false;
    std::vector<std::optional<std::string>> valuesToReplace = {};
};

// The text shown for a translation key in the current language. No key gives
// ""; before the main window has a catalogue the key itself is returned.
// toLowerCase lower-cases; otherwise lowerIfGerman lower-cases in German only;
// removeNewlines turns every line feed into a blank.
std::string Translate(std::optional<std::string_view> key, const TranslateOptions& options = {});

// The translation of `key` as rich text (HTML) for a QLabel or similar, with
// placeholder N ("{N}") replaced by spansHtml[N]; a placeholder without a span
// stays visible as text. The translation itself is HTML-escaped; the spans are
// inserted as given. Text style is the label's (the style argument of other
// toolkits has no meaning here).
QString TranslateRich(std::string_view key, const QStringList& spansHtml);

bool appLocalizations_TranslationExist(std::string_view key);
std::string appLocalizations_TranslateToSpecificLanguage(std::string_view key, std::string_view languageTag);
// The current canonical language code, or "" without a catalogue.
std::string appLocalizations_GetLanguageCode();
// The current language tag ("en-US"), or "".
std::string appLocalizations_GetLanguageTag();
// Loads the locale's bundle and the English one into the cache. Throws
// TranslationBundleError only when the English bundle cannot be loaded.
void appLocalizations_PreloadLocale(const AppLocale& locale);

// The display label of a cloud region: "lblCloudRegion" + the name without "_"
// when that key has a text, else the name; "" for no name.
std::string regionLocalizedLabel(const std::optional<std::string>& regionName);

}  // namespace korvane
