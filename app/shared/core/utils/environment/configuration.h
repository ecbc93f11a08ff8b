#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QUrl;

namespace korvane {

class EnvironmentPreferences;

// A configuration value: a text, or a list of texts ("oidc_scopes").
using ConfigurationValue = std::variant<std::string, std::vector<std::string>>;
using EnvironmentMap = std::map<std::string, ConfigurationValue, std::less<>>;

// The service endpoints and identity settings of the two environments,
// staging and production, read by key.
//
// Keys: "oidc_url" (host[:port] of the account service), "oidc_scheme"
// ("https"; the scheme to reach "oidc_url" with), "oidc_redirect_url",
// "oidc_client_id", "oidc_scopes" (list), "cloud_base_url", "cloud_portal_url",
// "pwned_url", "zarvix_scopes", "zarvix_redirect_url", "zarvix_authorize_url",
// "zarvix_token_url", "zarvix_client_id", "zarvix_client", "zarvix_grant_type",
// "korvane_send", "korvane_send_eu" (the send service's France region),
// "logo_service_url" (entry logos by domain), "release_notes_url",
// "support_chat_url". The "zarvix_"
// values are relative to an on-premises server's own address.
//
// Every endpoint (host, scheme and port) can be replaced, so that tests and
// developers reach loopback servers:
//  - the environment variable KORVANE_ENVIRONMENT_FILE names a JSON file read
//    once per process, on the first Configuration built:
//      {"production": {"oidc_url": "127.0.0.1:8443", "oidc_scheme": "http",
//                      "cloud_base_url": "http://127.0.0.1:8444/api"},
//       "staging": {...}}
//    Each member replaces (or adds) that key of that environment's map; a
//    value is a text or a list of texts. A file that cannot be read or parsed
//    is reported through the error sink and ignored;
//  - tests call setOverridesForTesting with the same JSON shape; it takes the
//    place of the file's overrides for Configurations built afterwards.
// Overrides apply to new Configuration objects; built ones keep their maps.
class Configuration {
public:
    explicit Configuration(const EnvironmentPreferences& preferences);

    // The staging value when "useDev" is on and the staging map has the key
    // (a non-empty "devTrelvikUrl" first becomes this object's staging
    // "oidc_url"); otherwise the production value; none for an unknown key.
    std::optional<ConfigurationValue> environementVariable(std::string_view key);

    // The environment maps, for the sign-in code that picks the environment itself.
    const EnvironmentMap& staging() const { return stagingMap; }
    const EnvironmentMap& production() const { return productionMap; }

    // The built-in maps, before any override.
    static EnvironmentMap builtInStaging();
    static EnvironmentMap builtInProduction();

    // Replaces the process-wide overrides (null or an empty optional clears
    // them; the environment file is then no longer consulted).
    static void setOverridesForTesting(const std::optional<nlohmann::json>& overrides);

private:
    const EnvironmentPreferences& preferences;
    EnvironmentMap stagingMap;
    EnvironmentMap productionMap;
};

// Reads one configuration value by key, none for an unknown key; sign-in code
// takes one so that it follows "useDev" at every start and tests can answer
// with loopback addresses.
using ConfigurationLookup = std::function<std::optional<ConfigurationValue>(std::string_view key)>;

// A text value of `key`, or none (also when the value is a list).
std::optional<std::string> configurationText(Configuration& configuration, std::string_view key);

// Opens "release_notes_url" in the default browser; does nothing without an
// http(s) address. `opener` defaults to the desktop's URL handler.
using UrlOpener = std::function<bool(const QUrl&)>;
void openReleaseNotes(Configuration& configuration, const UrlOpener& opener = {});

}  // namespace korvane
