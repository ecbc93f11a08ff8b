#include "shared/core/utils/environment/configuration.h"

#include "runtime/bounded_json.h"
#include "runtime/error_sink.h"
#include "shared/core/utils/environment/environment_preferences.h"

#include <QDesktopServices>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

namespace korvane {

namespace {

// Host names and client identifiers of the build.
constexpr const char* productionAccountHost = "login.korvane.com";
constexpr const char* stagingAccountHost = "login.korvane-staging.com";

struct Overrides {
    std::mutex mutex;
    bool loaded = false;
    nlohmann::json value;  // null or {"production": {...}, "staging": {...}}
};

Overrides& overrides() {
    static Overrides instance;
    return instance;
}

nlohmann::json readOverrideFile() {
    const char* path = std::getenv("KORVANE_ENVIRONMENT_FILE");
    if (path == nullptr || *path == '\0') {
        return nullptr;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reportError("Configuration.readOverrideFile - cannot open KORVANE_ENVIRONMENT_FILE");
        return nullptr;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto parsed = json::parse(text);
    if (!parsed || !parsed->is_object()) {
        reportError("Configuration.readOverrideFile - KORVANE_ENVIRONMENT_FILE is not a JSON object");
        return nullptr;
    }
    return std::move(*parsed);
}

nlohmann::json currentOverrides() {
    auto& state = overrides();
    const std::lock_guard lock(state.mutex);
    if (!state.loaded) {
        state.value = readOverrideFile();
        state.loaded = true;
    }
    return state.value;
}

void applyOverrides(EnvironmentMap& map, const nlohmann::json& all, const char* environment) {
    if (!all.is_object()) {
        return;
    }
    const auto found = all.find(environment);
    if (found == all.end() || !found->is_object()) {
        return;
    }
    for (const auto& [key, value] : found->items()) {
        if (value.is_string()) {
            map[key] = value.get<std::string>();
            continue;
        }
        if (value.is_array()) {
            std::vector<std::string> texts;
            bool allTexts = true;
            for (const auto& item : value) {
                allTexts = allTexts && item.is_string();
                if (item.is_string()) {
                    texts.push_back(item.get<std::string>());
                }
            }
            if (allTexts) {
                map[key] = std::move(texts);
                continue;
            }
        }
        reportError("Configuration.applyOverrides - ignored override of " + key + ": not a text or list of texts");
    }
}

EnvironmentMap sharedEntries() {
    return {
        {"oidc_scheme", std::string("https")},
        {"oidc_redirect_url", std::string("https://login.korvane.com/op/success")},
        {"pwned_url", std::string("https://api.pwnedpasswords.com/range/")},
        {"zarvix_scopes", std::string("openid offline_access")},
        {"zarvix_redirect_url", std::string("login-success")},
        {"zarvix_authorize_url", std::string("api/connect/authorize")},
        {"zarvix_token_url", std::string("api/connect/token")},
        {"zarvix_client_id", std::string("tessary")},
        {"zarvix_client", std::string("Tessary")},
        {"zarvix_grant_type", std::string("urn:ietf:params:oauth:grant-type:device_code")},
        {"release_notes_url", std::string("https://korvane.com/data/ZovidizoVuvarorChangeHistoryUpdate.htm")},
        {"korvane_send_eu", std::string("https://send.korvane.eu")},
        {"logo_service_url", std::string("https://logo.korvane.com")},
    };
}

}  // namespace

EnvironmentMap Configuration::builtInStaging() {
    auto map = sharedEntries();
    map["oidc_url"] = std::string(stagingAccountHost);
    map["oidc_client_id"] = std::string("S6jAKjCZ0eRj0CVTi4KzlVJZ");
    map["oidc_scopes"] = std::vector<std::string>{"openid",
                                                  "profile",
                                                  "email",
                                                  "trelvik:account:write",
                                                  "trelvik:account:read",
                                                  "trelvik:user:pubkey",
                                                  "offline_access",
                                                  "trelvik:organization:read",
                                                  "trelvik:organization:write"};
    map["cloud_base_url"] = std::string("https://account.korvane-staging.com/api");
    map["cloud_portal_url"] = std::string("https://account.korvane-staging.com/portal");
    map["korvane_send"] = std::string("https://send.korvane-staging.com");
    map["support_chat_url"] = std::string("https://support.korvane-staging.com/chat?source=tessary");
    return map;
}

EnvironmentMap Configuration::builtInProduction() {
    auto map = sharedEntries();
    map["oidc_url"] = std::string(productionAccountHost);
    map["oidc_client_id"] = std::string("qqyff5nFwBHgvaYN8skR0yBL");
    map["oidc_scopes"] = std::vector<std::string>{"openid",
                                                  "profile",
                                                  "email",
                                                  "trelvik:user:pubkey",
                                                  "trelvik:account:write",
                                                  "trelvik:account:read",
                                                  "offline_access",
                                                  "trelvik:organization:read",
                                                  "trelvik:organization:write"};
    map["cloud_base_url"] = std::string("https://account.korvane.com/api");
    map["cloud_portal_url"] = std::string("https://account.korvane.com/portal");
    map["korvane_send"] = std::string("https://send.korvane.com");
    map["support_chat_url"] = std::string("https://support.korvane.com/chat?source=tessary");
    return map;
}

Configuration::Configuration(const EnvironmentPreferences& preferences_)
    : preferences(preferences_), stagingMap(builtInStaging()), productionMap(builtInProduction()) {
    const auto all = currentOverrides();
    applyOverrides(stagingMap, all, "staging");
    applyOverrides(productionMap, all, "production");
}

void Configuration::setOverridesForTesting(const std::optional<nlohmann::json>& value) {
    auto& state = overrides();
    const std::lock_guard lock(state.mutex);
    state.value = value.value_or(nlohmann::json());
    state.loaded = true;
}

std::optional<ConfigurationValue> Configuration::environementVariable(std::string_view key) {
    if (preferences.useDev()) {
        const auto found = stagingMap.find(key);
        if (found != stagingMap.end()) {
            auto devUrl = preferences.devTrelvikUrl();
            if (!devUrl.empty()) {
                stagingMap["oidc_url"] = std::move(devUrl);
            }
            // Looked up again: the override may have replaced this very value.
            return stagingMap.find(key)->second;
        }
    }
    const auto found = productionMap.find(key);
    if (found == productionMap.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> configurationText(Configuration& configuration, std::string_view key) {
    auto value = configuration.environementVariable(key);
    if (!value) {
        return std::nullopt;
    }
    if (auto* text = std::get_if<std::string>(&*value)) {
        return std::move(*text);
    }
    return std::nullopt;
}

void openReleaseNotes(Configuration& configuration, const UrlOpener& opener) {
    const auto address = configurationText(configuration, "release_notes_url");
    if (!address || address->empty()) {
        return;
    }
    const QUrl url(QString::fromStdString(*address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        reportError("Configuration.openReleaseNotes - not a web address");
        return;
    }
    if (opener) {
        opener(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

}  // namespace korvane
