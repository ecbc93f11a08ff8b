#include "shared/helpers/configuration/configuration_parser.h"

#include "runtime/errors.h"
#include "runtime/trusted_file.h"
#include "shared/core/database/app_database.h"
#include "shared/helpers/configuration/configuration_keys.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QDir>
#include <QUrl>
#include <QUuid>

#include <unistd.h>

#include <cmath>
#include <map>
#include <stdexcept>

namespace korvane {

namespace {

void log(const std::string& line) {
    LogHelper::writeInLog(line);
}

std::optional<std::string> textOf(const nlohmann::ordered_json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::string trimmed(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed().toStdString();
}

bool isNumber(const nlohmann::ordered_json& value) {
    return value.is_number();
}

std::int64_t integerPart(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number) || std::abs(number) > 9.0e15) {
        return 0;
    }
    return static_cast<std::int64_t>(number);
}

std::string typeName(const nlohmann::ordered_json& value) {
    return value.type_name();
}

// Deprecated language and region subtags and their preferred values.
std::string canonicalLanguage(const std::string& language) {
    static const std::map<std::string, std::string> replaced = {{"iw", "he"}, {"in", "id"}, {"ji", "yi"},
                                                                {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}};
    const auto found = replaced.find(language);
    return found == replaced.end() ? language : found->second;
}

std::string canonicalRegion(const std::string& region) {
    static const std::map<std::string, std::string> replaced = {{"BU", "MM"}, {"ZR", "CD"}, {"TP", "TL"},
                                                                {"YU", "RS"}, {"DD", "DE"}, {"FX", "FR"}};
    const auto found = replaced.find(region);
    return found == replaced.end() ? region : found->second;
}

}  // namespace

bool TessaryConfiguration::isEmpty() const {
    return (!clouds || clouds->empty()) && (!zarvix || zarvix->empty()) && (!configs || configs->empty());
}

TessaryConfiguration TessaryConfiguration::fromJson(const nlohmann::ordered_json& json) {
    TessaryConfiguration configuration;
    if (!json.is_object()) {
        return configuration;
    }
    if (const auto found = json.find("zarvix"); found != json.end() && found->is_array()) {
        configuration.zarvix.emplace();
        for (const auto& entry : *found) {
            if (entry.is_object()) {
                configuration.zarvix->push_back(
                    {textOf(entry, "name"), textOf(entry, "serverUrl"), textOf(entry, "serverVersion")});
            }
        }
    }
    auto clouds = json.find("clouds");
    if (clouds == json.end() || !clouds->is_array()) {
        clouds = json.find("pellixs");
    }
    if (clouds != json.end() && clouds->is_array()) {
        configuration.clouds.emplace();
        for (const auto& entry : *clouds) {
            if (entry.is_object()) {
                configuration.clouds->push_back({textOf(entry, "url"), textOf(entry, "organizationId"),
                                                 textOf(entry, "type"), textOf(entry, "version"),
                                                 textOf(entry, "name")});
            }
        }
    }
    if (const auto found = json.find("configs"); found != json.end() && found->is_object()) {
        configuration.configs = *found;
    }
    return configuration;
}

QCoro::Task<bool> createPendingZarvixApplication(std::string serverUrl, std::string name) {
    registry::ZarvixApplication row;
    row.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    row.serverUrl = trimmed(serverUrl);
    row.serverName = name;
    row.name = name;
    row.status = 1;
    const bool created = co_await registry::AppDatabase::createZarvixApplication(std::move(row));
    co_return created;
}

ConfigurationParser::ConfigurationParser(Dependencies dependencies) : deps(std::move(dependencies)) {}

QString ConfigurationParser::configFilePath() const {
    return QDir(deps.supportDirectory).filePath(QStringLiteral("Config.cfg"));
}

QCoro::Task<std::optional<std::string>> ConfigurationParser::managedConfigurationFromChannel(MethodChannel& channel) {
    const MethodResponse response = co_await channel.invokeMethod("getManagedConfiguration");
    if (!response.isSuccess()) {
        throw std::runtime_error("getManagedConfiguration failed");
    }
    if (const std::string* text = response.value().asString()) {
        co_return *text;
    }
    if (response.value().isNull()) {
        co_return std::nullopt;
    }
    throw std::runtime_error("getManagedConfiguration answered no text");
}

QCoro::Task<std::optional<TessaryConfiguration>> ConfigurationParser::readManagedPreferences() {
    try {
        std::optional<std::string> answer;
        if (deps.managedPreferences) {
            answer = co_await deps.managedPreferences();
        }
        // The answer is logged without its settings values' details beyond
        // what the administrator wrote; it holds no secret.
        log("[Linux] Raw managed configuration response: " + answer.value_or("null"));
        if (!answer) {
            log("[Linux] No managed configuration found (null response)");
            co_return std::nullopt;
        }
        const nlohmann::json decoded = StringHelper::jsonDecodeSafe(*answer);
        if (!decoded.is_object()) {
            throw std::runtime_error("the managed configuration is not a JSON object");
        }
        TessaryConfiguration configuration = TessaryConfiguration::fromJson(nlohmann::ordered_json(decoded));
        log("[Linux] ZARVIX entries: " + std::to_string(configuration.zarvix ? configuration.zarvix->size() : 0) +
            ", Cloud entries: " + std::to_string(configuration.clouds ? configuration.clouds->size() : 0) +
            ", Has configs: " + (configuration.configs ? "true" : "false"));
        co_return configuration;
    } catch (const std::exception& error) {
        log(std::string("Error reading managed configuration on Linux: ") + error.what());
        throw;
    }
}

QCoro::Task<ConfigurationLoadResult> ConfigurationParser::parseConfigurationFile() {
    std::string failure;
    try {
        std::optional<TessaryConfiguration> managed = co_await readManagedPreferences();
        if (managed && managed->isEmpty()) {
            log("Managed configuration has no datasources or settings - treating it as not found");
            managed.reset();
        }
        if (managed) {
            co_await applyConfiguration(std::move(*managed));
            co_return ConfigurationLoadResult::applied;
        }
        QDir().mkpath(deps.supportDirectory);
        // The user's own file: trusted only when it is the user's and nobody
        // else can write it (its own group aside), like the administrator's file.
        const TrustedFileRead read = readTrustedFile(configFilePath(), ::getuid(), maxFileSize, ::getgid());
        if (read.status == TrustedFileRead::Status::absent) {
            co_return ConfigurationLoadResult::notFound;
        }
        if (read.status == TrustedFileRead::Status::rejected) {
            throw std::runtime_error(read.reason);
        }
        const std::string& content = read.content;
        const nlohmann::json decoded = StringHelper::jsonDecodeSafe(content);
        if (!decoded.is_object()) {
            throw std::runtime_error("Config.cfg is not a JSON object");
        }
        co_await applyConfiguration(TessaryConfiguration::fromJson(nlohmann::ordered_json(decoded)));
        co_return ConfigurationLoadResult::applied;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    log("Error parsing configuration: " + failure);
    co_return ConfigurationLoadResult::failed;
}

QCoro::Task<ConfigurationLoadResult> ConfigurationParser::runAtStartup() {
    if (deps.preferences != nullptr && deps.preferences->getBool("configDone").value_or(false)) {
        co_return ConfigurationLoadResult::notFound;
    }
    const ConfigurationLoadResult result = co_await parseConfigurationFile();
    if (result == ConfigurationLoadResult::applied && deps.preferences != nullptr) {
        deps.preferences->setBool("configDone", true);
    }
    co_return result;
}

std::string ConfigurationParser::normalizeUrl(std::string_view url) {
    QString text = QString::fromUtf8(url.data(), qsizetype(url.size())).trimmed().toLower();
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return text.toStdString();
}

std::string ConfigurationParser::pellixUrlForComparison(const std::optional<std::string>& url) {
    if (!url) {
        return {};
    }
    const QString text = QString::fromStdString(*url).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const QString lower = text.toLower();
    if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://"))) {
        const QUrl parsed(text, QUrl::TolerantMode);
        if (parsed.isValid() && !parsed.host().isEmpty()) {
            return parsed.host().toStdString();
        }
    }
    return text.toStdString();
}

bool ConfigurationParser::isValidUrl(std::string_view text) {
    const QUrl url(QString::fromUtf8(text.data(), qsizetype(text.size())), QUrl::StrictMode);
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

QCoro::Task<std::set<std::string>> ConfigurationParser::getExistingPellixUrls() {
    std::set<std::string> urls;
    const std::vector<registry::BusinessApplication> rows =
        co_await registry::AppDatabase().getAllBusinessApplications();
    for (const auto& row : rows) {
        if (row.url) {
            if (std::string normal = normalizeUrl(pellixUrlForComparison(row.url)); !normal.empty()) {
                urls.insert(std::move(normal));
            }
        }
    }
    co_return urls;
}

QCoro::Task<std::set<std::string>> ConfigurationParser::getExistingZarvixServerUrls() {
    std::set<std::string> urls;
    const std::vector<registry::ZarvixApplication> rows = co_await registry::AppDatabase::getAllZarvixApplications();
    for (const auto& row : rows) {
        if (row.serverUrl) {
            if (std::string normal = normalizeUrl(*row.serverUrl); !normal.empty()) {
                urls.insert(std::move(normal));
            }
        }
    }
    co_return urls;
}

std::vector<std::string> ConfigurationParser::validateSettingsConfig(const nlohmann::ordered_json& settings) {
    std::vector<std::string> errors;
    if (const auto timer = settings.find("clipboardTimer"); timer != settings.end() && timer->is_number()) {
        const double seconds = timer->get<double>();
        if (seconds < 30 || seconds > 300) {
            errors.emplace_back("clipboardTimer must be between 30 and 300 seconds");
        }
    }
    if (const auto option = settings.find("lockingOption"); option != settings.end()) {
        const bool known =
            option->is_string() && (*option == "password" || *option == "biometric" || *option == "windowsCredentials");
        if (!known) {
            errors.emplace_back("lockingOption must be one of: password, biometric, windowsCredentials");
        }
    }
    return errors;
}

std::vector<std::string> ConfigurationParser::validateConfiguration(const TessaryConfiguration& configuration) {
    std::vector<std::string> errors;
    if (configuration.zarvix) {
        for (std::size_t i = 0; i < configuration.zarvix->size(); ++i) {
            const auto& url = (*configuration.zarvix)[i].serverUrl;
            const std::string index = std::to_string(i);
            if (!url || url->empty()) {
                errors.push_back("ZARVIX[" + index + "]: serverUrl is required");
            } else if (!isValidUrl(*url)) {
                errors.push_back("ZARVIX[" + index + "]: serverUrl is not a valid URL: " + *url);
            }
        }
    }
    if (configuration.clouds) {
        for (std::size_t i = 0; i < configuration.clouds->size(); ++i) {
            const auto& url = (*configuration.clouds)[i].url;
            const std::string index = std::to_string(i);
            if (!url || url->empty()) {
                errors.push_back("Cloud[" + index + "]: url is required");
            } else if (!isValidUrl(*url)) {
                errors.push_back("Cloud[" + index + "]: url is not a valid URL: " + *url);
            }
        }
    }
    if (configuration.configs) {
        for (auto& error : validateSettingsConfig(*configuration.configs)) {
            errors.push_back(std::move(error));
        }
    }
    return errors;
}

QCoro::Task<bool> ConfigurationParser::applyConfiguration(TessaryConfiguration configuration) {
    const auto errors = validateConfiguration(configuration);
    if (!errors.empty()) {
        log("Configuration validation errors:");
        for (const auto& error : errors) {
            log("  - " + error);
        }
    }
    std::set<std::string> zarvixUrls = co_await getExistingZarvixServerUrls();
    std::set<std::string> pellixUrls = co_await getExistingPellixUrls();
    bool registered = false;

    if (configuration.zarvix) {
        for (const ConfiguredZarvix& entry : *configuration.zarvix) {
            // An entry without a usable address is reported above and never
            // registered: a broken address would only give a space that can
            // never connect.
            if (!entry.serverUrl || !isValidUrl(*entry.serverUrl)) {
                continue;
            }
            const std::string normal = normalizeUrl(*entry.serverUrl);
            if (!normal.empty() && zarvixUrls.contains(normal)) {
                continue;
            }
            const std::string name = entry.name && !entry.name->empty() ? *entry.name : "Zarvix Server";
            bool created = false;
            if (deps.target != nullptr) {
                created = co_await deps.target->configureZarvix(*entry.serverUrl, name);
            }
            if (created) {
                if (!normal.empty()) {
                    zarvixUrls.insert(normal);
                }
                registered = true;
            } else {
                log("✗ Failed to create ZARVIX application: " + *entry.serverUrl);
            }
        }
    }
    if (configuration.clouds) {
        for (const ConfiguredCloud& entry : *configuration.clouds) {
            if (!entry.url || !isValidUrl(*entry.url)) {
                continue;
            }
            const std::string normal = normalizeUrl(pellixUrlForComparison(entry.url));
            if (!normal.empty() && pellixUrls.contains(normal)) {
                continue;
            }
            const std::string name = entry.name && !entry.name->empty() ? *entry.name : "Korvane Cloud";
            bool created = false;
            if (deps.target != nullptr) {
                created = co_await deps.target->configurePellix(entry, name);
            }
            if (created) {
                if (!normal.empty()) {
                    pellixUrls.insert(normal);
                }
                registered = true;
            } else {
                log("✗ Failed to create Korvane Cloud tessary");
            }
        }
    }
    applySharedPreferences(configuration.configs);
    if (registered && deps.preferences != nullptr) {
        deps.preferences->setBool("datasourcesCreatedFromDeployConfig", true);
    }
    co_return registered;
}

int ConfigurationParser::autoLockTimeIndexFromSeconds(std::int64_t seconds) {
    switch (seconds) {
        case 30:
            return 0;
        case 60:
            return 1;
        case 120:
            return 2;
        case 180:
            return 3;
        case 240:
            return 4;
        case 300:
            return 5;
        default:
            log("⚠️ Invalid lock inactivity delay: " + std::to_string(seconds) + "s, defaulting to 30s");
            return 0;
    }
}

int ConfigurationParser::backgroundLockTimeIndexFromSeconds(std::int64_t seconds) {
    switch (seconds) {
        case 0:
            return 0;
        case 60:
            return 1;
        case 300:
            return 2;
        case 900:
            return 3;
        case 1800:
            return 4;
        case 3600:
            return 5;
        default:
            log("⚠️ Invalid background lock delay: " + std::to_string(seconds) + "s, defaulting to immediately");
            return 0;
    }
}

void ConfigurationParser::applySharedPreferences(const std::optional<nlohmann::ordered_json>& configs) {
    if (!configs || !configs->is_object() || deps.preferences == nullptr) {
        return;
    }
    PreferenceStore& store = *deps.preferences;
    try {
        // Only the settings the map names: a setting it leaves out keeps the
        // user's own choice.
        nlohmann::ordered_json given = nlohmann::ordered_json::object();
        for (const auto& [key, value] : configs->items()) {
            if (value.is_null()) {
                continue;
            }
            nlohmann::ordered_json converted = value;
            if (value.is_string()) {
                const QString lower = QString::fromStdString(value.get<std::string>()).toLower();
                if (lower == QStringLiteral("true") || lower == QStringLiteral("false")) {
                    converted = lower == QStringLiteral("true");
                }
            }
            given[ConfigurationKeyMapping::getPrefsKey(key)] = std::move(converted);
        }
        const auto member = [&given](const char* key) -> const nlohmann::ordered_json* {
            const auto found = given.find(key);
            return found == given.end() ? nullptr : &*found;
        };

        if (const auto* language = member("languageCode"); language && language->is_string()) {
            const std::string text = language->get<std::string>();
            if (!text.empty()) {
                const auto dash = text.find('-');
                std::string code = canonicalLanguage(text.substr(0, dash));
                std::string country;
                if (dash != std::string::npos) {
                    const auto rest = text.substr(dash + 1);
                    country = canonicalRegion(rest.substr(0, rest.find('-')));
                }
                if (store.getString("languageCode").value_or("") != code ||
                    store.getString("countryCode").value_or("") != country) {
                    store.setString("languageCode", code);
                    store.setString("countryCode", country);
                }
            }
        }
        for (const char* key : {"minimizeOnClose", "removeSensitiveFromKeyboard", "useEntriesSyncSpaceAccess"}) {
            if (const auto* value = member(key); value && value->is_boolean()) {
                store.setBool(key, value->get<bool>());
            }
        }
        if (const auto* timer = member("clipboardTimer"); timer && isNumber(*timer)) {
            int index = 0;
            switch (integerPart(*timer)) {
                case 60:
                    index = 1;
                    break;
                case 120:
                    index = 2;
                    break;
                case 180:
                    index = 3;
                    break;
                case 240:
                    index = 4;
                    break;
                case 300:
                    index = 5;
                    break;
                default:
                    index = 0;
            }
            store.setInt("clipboardTimer", index);
        }
        const auto storeFlagNumber = [&store, &member](const char* key) {
            const auto* value = member(key);
            if (value == nullptr) {
                return;
            }
            if (isNumber(*value)) {
                store.setInt(key, integerPart(*value));
            } else if (value->is_boolean()) {
                store.setInt(key, value->get<bool>() ? 1 : 0);
            } else {
                log(std::string("✗ Skipped ") + key + " - unexpected type: " + typeName(*value));
            }
        };
        storeFlagNumber("useRichIcons");
        const auto storeBool = [&store, &member](const char* key, const char* name) {
            const auto* value = member(key);
            if (value == nullptr) {
                return;
            }
            if (value->is_boolean()) {
                store.setBool(key, value->get<bool>());
            } else {
                log(std::string("✗ Skipped ") + name + " - unexpected type: " + typeName(*value));
            }
        };
        storeBool("pellixEmbeddedBrowser", "cloudEmbeddedBrowser");
        storeBool("useWindowsAuthentication", "useWindowsAuthentication");
        storeBool("autoSearch", "autoSearch");
        storeFlagNumber("highlightSpecialCharacters");
        storeFlagNumber("resolveEntriesEnabled");
        storeBool("shareAnonymousData", "shareAnonymousData");
        applyLockOptions(given);
    } catch (const std::exception& error) {
        log(std::string("Error applying shared preferences from configuration: ") + error.what());
    }
}

void ConfigurationParser::applyLockOptions(const nlohmann::ordered_json& given) {
    bool named = false;
    for (const char* key :
         {"lockingOption", "useBackgroundLock", "backgroundLockDelay", "useLockWhenInactive", "lockInactivityDelay"}) {
        named = named || given.contains(key);
    }
    if (!named) {
        return;
    }
    PreferenceStore& store = *deps.preferences;
    nlohmann::json options = StringHelper::jsonDecodeSafe(store.getString("lockingOptions").value_or(""));
    if (!options.is_object()) {
        options = nlohmann::json::object();
    }
    // The stored record is kept; members it lacks start from the defaults.
    const nlohmann::json defaults = {
        {"usePIN", false},        {"useBiometric", false},     {"useWindowsCredentials", false},
        {"lockWhenPause", false}, {"lockWhenInactive", false}, {"selectedInactiveTime", 0}};
    for (const auto& [key, value] : defaults.items()) {
        if (!options.contains(key)) {
            options[key] = value;
        }
    }
    const auto isTrue = [&options](const char* key) {
        const auto found = options.find(key);
        return found != options.end() && found->is_boolean() && found->get<bool>();
    };
    // A method is switched only to another named method; a lock the user set
    // is never switched off by a configuration.
    if (const auto option = given.find("lockingOption"); option != given.end() && option->is_string()) {
        const std::string method = option->get<std::string>();
        if (method == "password" || method == "biometric" || method == "windowsCredentials") {
            options["usePIN"] = method == "password";
            options["useBiometric"] = method == "biometric";
            options["useWindowsCredentials"] = method == "windowsCredentials";
        }
    }
    if (const auto pause = given.find("useBackgroundLock"); pause != given.end() && pause->is_boolean()) {
        options["lockWhenPause"] = pause->get<bool>();
    }
    if (const auto delay = given.find("backgroundLockDelay"); delay != given.end() && isNumber(*delay)) {
        options["selectedPauseTime"] = backgroundLockTimeIndexFromSeconds(integerPart(*delay));
    }
    if (const auto inactive = given.find("useLockWhenInactive"); inactive != given.end() && inactive->is_boolean()) {
        options["lockWhenInactive"] = inactive->get<bool>();
    }
    if (const auto delay = given.find("lockInactivityDelay"); delay != given.end() && isNumber(*delay)) {
        options["selectedInactiveTime"] = autoLockTimeIndexFromSeconds(integerPart(*delay));
    }
    if (!isTrue("usePIN") && !isTrue("useBiometric") && !isTrue("useWindowsCredentials")) {
        // Locking needs a method: without one the app cannot be unlocked.
        options["lockWhenPause"] = false;
        options["lockWhenInactive"] = false;
    }
    store.setString("lockingOptions", StringHelper::jsonEncodeSafe(options));
}

}  // namespace korvane
