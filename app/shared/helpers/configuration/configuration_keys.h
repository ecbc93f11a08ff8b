#pragma once

// The vocabulary of a pre-configuration's settings: configuration keys, the
// preference keys they are stored under, and the label and description of
// each configuration key.

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class ConfigurationKeyMapping {
public:
    ConfigurationKeyMapping() = delete;

    // The preference key of a configuration key; the key itself when unknown.
    static std::string getPrefsKey(std::string_view key);
    // The configuration key a preference key is exported under; the key itself
    // when unknown ("pellixEmbeddedBrowser" gives "useCloudEmbeddedBrowser").
    static std::string getExportKey(std::string_view key);
};

struct ConfigurationKeyMetadata {
    std::string labelKey;
    std::string descriptionKey;  // empty when the setting has no description
};

class ConfigurationKeys {
public:
    ConfigurationKeys() = delete;

    // By configuration key, else by export key, else by preference key; none
    // for an empty or unknown key.
    static std::optional<ConfigurationKeyMetadata> getMetadata(std::string_view key);
};

}  // namespace korvane
