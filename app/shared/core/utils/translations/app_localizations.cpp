#include "shared/core/utils/translations/app_localizations.h"

#include "runtime/ascii.h"
#include "runtime/bounded_json.h"
#include "runtime/error_sink.h"
#include "shared/helpers/string_helper.h"

#include <QByteArray>
#include <QFile>
#include <QLocale>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>

namespace korvane {

namespace {

// The deprecated subtags that locale canonicalisation replaces.
std::string canonicalLanguage(const std::string& code) {
    static const std::map<std::string, std::string, std::less<>> replaced = {
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
    };
    const auto found = replaced.find(code);
    return found == replaced.end() ? code : found->second;
}

std::string canonicalCountry(const std::string& code) {
    static const std::map<std::string, std::string, std::less<>> replaced = {
        {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
    };
    const auto found = replaced.find(code);
    return found == replaced.end() ? code : found->second;
}

// Only plain subtags become part of a file name.
bool isPlainTag(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::optional<QByteArray> readResource(const std::string& assetPath) {
    QFile file(QStringLiteral(":/") + QString::fromStdString(assetPath));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

struct BundleState {
    std::mutex mutex;
    TranslationBundles::AssetReader reader;
    std::map<std::string, std::shared_ptr<const TranslationBundle>, std::less<>> cache;
    std::shared_ptr<const AppLocalizations> current;
};

BundleState& state() {
    static BundleState instance;
    return instance;
}

std::optional<QByteArray> readAsset(const std::string& assetPath) {
    TranslationBundles::AssetReader reader;
    {
        const std::lock_guard lock(state().mutex);
        reader = state().reader;
    }
    return reader ? reader(assetPath) : readResource(assetPath);
}

std::string lowerCasedText(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

// The bundle of an asset path; none when no such asset is shipped. Throws
// TranslationBundleError when the asset is not a JSON object.
std::optional<TranslationBundle> readShipped(const std::string& assetPath) {
    const auto bytes = readAsset(assetPath);
    if (!bytes) {
        return std::nullopt;
    }
    json::ParseError error;
    const auto parsed = json::parse(std::string_view(bytes->constData(), std::size_t(bytes->size())), &error);
    if (!parsed) {
        throw TranslationBundleError("Translation bundle is not valid JSON (" + error.describe() + "): " + assetPath);
    }
    if (!parsed->is_object()) {
        throw TranslationBundleError("Translation bundle is not a JSON object: " + assetPath);
    }
    TranslationBundle bundle;
    for (const auto& [key, value] : parsed->items()) {
        bundle.emplace(key, value.is_string() ? value.get<std::string>() : json::dump(value));
    }
    return bundle;
}

const AppLocale englishLocale{"en", "US"};

// The language and country of a BCP 47 tag or POSIX name as Qt understands it
// ("zh-Hant" gives zh + TW, "fr_CA" fr + CA); none for "C" or an unknown language.
std::optional<AppLocale> appLocaleOfTag(const QString& tag) {
    const QLocale locale(tag);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return std::nullopt;
    }
    AppLocale result{QLocale::languageToCode(locale.language()).toStdString(), {}};
    if (locale.territory() != QLocale::AnyTerritory) {
        result.countryCode = QLocale::territoryToCode(locale.territory()).toStdString();
    }
    return result;
}

}  // namespace

// --- AppLocale ---------------------------------------------------------------

std::string AppLocale::languageTag() const {
    return countryCode.empty() ? languageCode : languageCode + "-" + countryCode;
}

AppLocale AppLocale::canonical() const {
    return AppLocale{canonicalLanguage(languageCode), canonicalCountry(countryCode)};
}

const std::vector<AppLocale>& supportedLocales() {
    static const std::vector<AppLocale> locales = {
        {"cs", ""}, {"de", ""}, {"en", "US"}, {"es", ""}, {"fr", ""}, {"hu", ""},    {"it", ""},   {"nl", ""},
        {"pl", ""}, {"ru", ""}, {"sv", ""},   {"tr", ""}, {"uk", ""}, {"zh", "CHS"}, {"zh", "TW"},
    };
    return locales;
}

AppLocale matchSupportedLocale(const AppLocale& preferred) {
    const AppLocale wanted = preferred.canonical();
    const auto& locales = supportedLocales();
    for (const auto& locale : locales) {
        const AppLocale candidate = locale.canonical();
        if (candidate.languageCode == wanted.languageCode && candidate.countryCode == wanted.countryCode) {
            return locale;
        }
    }
    for (const auto& locale : locales) {
        if (locale.canonical().languageCode == wanted.languageCode) {
            return locale;
        }
    }
    return englishLocale;
}

AppLocale matchSystemLanguages(const QStringList& preferredLanguages) {
    if (preferredLanguages.isEmpty()) {
        return englishLocale;
    }
    const auto first = appLocaleOfTag(preferredLanguages.first());
    return first ? matchSupportedLocale(*first) : englishLocale;
}

AppLocale systemAppLocale() {
    const QLocale system = QLocale::system();
    const QStringList preferred = system.uiLanguages();
    return matchSystemLanguages(preferred.isEmpty() ? QStringList{system.name()} : preferred);
}

// --- TranslationBundles ------------------------------------------------------

std::string TranslationBundles::fileName(const AppLocale& locale) {
    std::string name = locale.languageCode;
    if (locale.languageCode == "en") {
        name += "_US";
    } else if (locale.languageCode == "zh") {
        name += locale.countryCode == "CHS" ? "-CHS" : "-TW";
    }
    return name + ".json";
}

std::string TranslationBundles::assetPath(const AppLocale& locale) {
    return std::string(assetFolder) + fileName(locale);
}

TranslationBundle TranslationBundles::read(const std::string& assetPath) {
    auto bundle = readShipped(assetPath);
    if (!bundle) {
        throw TranslationBundleError("Unable to load asset: " + assetPath);
    }
    return std::move(*bundle);
}

std::shared_ptr<const TranslationBundle> TranslationBundles::loadIfShipped(const std::string& assetPath) {
    {
        const std::lock_guard lock(state().mutex);
        const auto found = state().cache.find(assetPath);
        if (found != state().cache.end()) {
            return found->second;
        }
    }
    // Read outside the lock; two first loads of one path store equal bundles.
    // The shipped assets never change while the process runs, so an absent
    // bundle is remembered (as null) too. A malformed one is not cached.
    auto shipped = readShipped(assetPath);
    std::shared_ptr<const TranslationBundle> bundle =
        shipped ? std::make_shared<const TranslationBundle>(std::move(*shipped)) : nullptr;
    const std::lock_guard lock(state().mutex);
    state().cache[assetPath] = bundle;
    return bundle;
}

std::shared_ptr<const TranslationBundle> TranslationBundles::load(const std::string& assetPath) {
    auto bundle = loadIfShipped(assetPath);
    if (!bundle) {
        throw TranslationBundleError("Unable to load asset: " + assetPath);
    }
    return bundle;
}

void TranslationBundles::setAssetReaderForTesting(AssetReader reader) {
    const std::lock_guard lock(state().mutex);
    state().reader = std::move(reader);
    state().cache.clear();
}

// --- AppLocalizations --------------------------------------------------------

AppLocalizations::AppLocalizations(AppLocale locale, std::shared_ptr<const TranslationBundle> localized,
                                   std::shared_ptr<const TranslationBundle> english)
    : appLocale(std::move(locale)),
      localizedStrings(std::move(localized)),
      localizedStaticStrings(std::move(english)) {}

std::shared_ptr<const AppLocalizations> AppLocalizations::load(const AppLocale& locale) {
    auto english = TranslationBundles::load(TranslationBundles::assetPath(englishLocale));
    std::shared_ptr<const TranslationBundle> localized;
    // A code that is not a plain subtag (from a damaged preference, say)
    // names no bundle; it never becomes part of a path.
    if (isPlainTag(locale.languageCode) && (locale.countryCode.empty() || isPlainTag(locale.countryCode))) {
        try {
            localized = TranslationBundles::loadIfShipped(TranslationBundles::assetPath(locale));
        } catch (const TranslationBundleError& error) {
            reportError(std::string("AppLocalizations.load - ") + error.what());
        }
    }
    if (!localized) {
        localized = english;
    }
    return std::make_shared<const AppLocalizations>(locale, std::move(localized), std::move(english));
}

bool AppLocalizations::isSupported(const AppLocale& locale) {
    const auto language = locale.canonical().languageCode;
    const auto& locales = supportedLocales();
    return std::any_of(locales.begin(), locales.end(),
                       [&language](const AppLocale& supported) { return supported.languageCode == language; });
}

std::string AppLocalizations::translate(std::string_view key,
                                        const std::vector<std::optional<std::string>>& valuesToReplace) const {
    for (const auto* bundle : {localizedStrings.get(), localizedStaticStrings.get()}) {
        if (bundle == nullptr) {
            continue;
        }
        const auto found = bundle->find(key);
        if (found != bundle->end()) {
            return StringHelper::format(found->second, valuesToReplace);
        }
    }
    return std::string(key);
}

bool AppLocalizations::exists(std::string_view key) const {
    return localizedStrings && localizedStrings->find(key) != localizedStrings->end();
}

std::string AppLocalizations::translateToSpecificLanguage(std::string_view key, std::string_view languageTag) const {
    std::string tag(languageTag);
    if (ascii::toLower(tag) == "en-us") {
        tag = "en";
    }
    if (!isPlainTag(tag)) {
        return std::string(key);
    }
    const std::string englishPath = TranslationBundles::assetPath(englishLocale);
    const std::string path = std::string(TranslationBundles::assetFolder) + tag + (tag == "en" ? "_US" : "") + ".json";
    std::optional<TranslationBundle> shipped;
    if (path != englishPath) {
        try {
            shipped = readShipped(path);
        } catch (const TranslationBundleError& error) {
            reportError(std::string("AppLocalizations.translateToSpecificLanguage - ") + error.what());
        }
    }
    const TranslationBundle bundle = shipped ? std::move(*shipped) : TranslationBundles::read(englishPath);
    const auto found = bundle.find(key);
    if (found == bundle.end()) {
        return std::string(key);
    }
    return StringHelper::format(found->second, std::vector<std::optional<std::string>>{});
}

std::shared_ptr<const AppLocalizations> AppLocalizations::current() {
    const std::lock_guard lock(state().mutex);
    return state().current;
}

void AppLocalizations::setCurrent(std::shared_ptr<const AppLocalizations> catalogue) {
    const std::lock_guard lock(state().mutex);
    state().current = std::move(catalogue);
}

// --- global lookups ----------------------------------------------------------

std::string Translate(std::optional<std::string_view> key, const TranslateOptions& options) {
    if (!key) {
        return {};
    }
    const auto catalogue = AppLocalizations::current();
    if (!catalogue) {
        return std::string(*key);
    }
    std::string text = catalogue->translate(*key, options.valuesToReplace);
    if (options.toLowerCase || (options.lowerIfGerman && catalogue->locale().canonical().languageCode == "de")) {
        text = lowerCasedText(text);
    }
    if (options.removeNewlines) {
        std::replace(text.begin(), text.end(), '\n', ' ');
    }
    return text;
}

QString TranslateRich(std::string_view key, const QStringList& spansHtml) {
    const auto catalogue = AppLocalizations::current();
    const QString text = QString::fromStdString(catalogue ? catalogue->translate(key) : std::string(key));
    if (spansHtml.isEmpty()) {
        return text.toHtmlEscaped();
    }
    QString out;
    qsizetype plainStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('{')) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) {
            ++end;
        }
        if (end == i + 1 || end >= text.size() || text[end] != QLatin1Char('}')) {
            ++i;
            continue;
        }
        out += text.mid(plainStart, i - plainStart).toHtmlEscaped();
        bool ok = false;
        const auto index = text.mid(i + 1, end - i - 1).toLongLong(&ok);
        if (ok && index < spansHtml.size()) {
            out += spansHtml[static_cast<qsizetype>(index)];
        } else {
            out += text.mid(i, end - i + 1).toHtmlEscaped();
        }
        i = end + 1;
        plainStart = i;
    }
    out += text.mid(plainStart).toHtmlEscaped();
    return out;
}

bool appLocalizations_TranslationExist(std::string_view key) {
    const auto catalogue = AppLocalizations::current();
    return catalogue && catalogue->exists(key);
}

std::string appLocalizations_TranslateToSpecificLanguage(std::string_view key, std::string_view languageTag) {
    const auto catalogue = AppLocalizations::current();
    if (!catalogue) {
        return std::string(key);
    }
    return catalogue->translateToSpecificLanguage(key, languageTag);
}

std::string appLocalizations_GetLanguageCode() {
    const auto catalogue = AppLocalizations::current();
    return catalogue ? catalogue->locale().canonical().languageCode : std::string();
}

std::string appLocalizations_GetLanguageTag() {
    const auto catalogue = AppLocalizations::current();
    return catalogue ? catalogue->locale().languageTag() : std::string();
}

void appLocalizations_PreloadLocale(const AppLocale& locale) {
    (void)AppLocalizations::load(locale);
}

std::string regionLocalizedLabel(const std::optional<std::string>& regionName) {
    if (!regionName || regionName->empty()) {
        return {};
    }
    std::string key = "lblCloudRegion";
    for (const char c : *regionName) {
        if (c != '_') {
            key.push_back(c);
        }
    }
    std::string label = Translate(key);
    return label == key ? *regionName : label;
}

}  // namespace korvane
