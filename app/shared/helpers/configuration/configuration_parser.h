#pragma once

// The pre-configuration an administrator deploys: Zarvix servers and Pellix
// clouds to register and settings to write into the preference store.
//
// Sources, in this order, looked for at every start until one was applied:
//  1. the managed preferences, which the host program reads from the
//     administrator's root-owned file and hands over on the channel
//     "net.korvane.authenticator/configuration" ("getManagedConfiguration");
//  2. the user's own "Config.cfg" in the application's data folder.
//
// Entries whose address is missing or not an http(s) address are reported and
// not registered; a space already in the registry (same address after
// normalising) is left untouched. A settings map changes only the settings it
// names, and never switches off a lock method the user set.

#include "runtime/method_channel.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class PreferenceStore;

struct ConfiguredCloud {
    std::optional<std::string> url;
    std::optional<std::string> organizationId;
    std::optional<std::string> type;
    std::optional<std::string> version;
    std::optional<std::string> name;
};

struct ConfiguredZarvix {
    std::optional<std::string> name;
    std::optional<std::string> serverUrl;
    std::optional<std::string> serverVersion;
};

struct TessaryConfiguration {
    std::optional<std::vector<ConfiguredCloud>> clouds;
    std::optional<std::vector<ConfiguredZarvix>> zarvix;
    std::optional<nlohmann::ordered_json> configs;

    // Both lists and the map absent or empty.
    bool isEmpty() const;

    // "zarvix" (a list), "clouds" (or, when that holds no list, "pellixs") and
    // "configs" (an object). Members of the wrong kind are left out; a list
    // entry that is no object is skipped; a text member of another kind reads
    // as absent.
    static TessaryConfiguration fromJson(const nlohmann::ordered_json& json);
};

enum class ConfigurationLoadResult { applied, notFound, failed };

// Where configured spaces are registered (the space registry's services).
class ConfigurationTarget {
public:
    virtual ~ConfigurationTarget() = default;
    virtual QCoro::Task<bool> configureZarvix(std::string serverUrl, std::string name) = 0;
    virtual QCoro::Task<bool> configurePellix(ConfiguredCloud cloud, std::string name) = 0;
};

// Records a Zarvix server as pending (status 1) in the space registry until its
// first sign-in.
QCoro::Task<bool> createPendingZarvixApplication(std::string serverUrl, std::string name);

class ConfigurationParser {
public:
    static constexpr std::size_t maxFileSize = 1024 * 1024;

    struct Dependencies {
        // The text answer of "getManagedConfiguration", none for null; raises
        // when the call fails.
        std::function<QCoro::Task<std::optional<std::string>>()> managedPreferences;
        // The folder "Config.cfg" lives in.
        QString supportDirectory;
        PreferenceStore* preferences = nullptr;
        ConfigurationTarget* target = nullptr;
    };

    explicit ConfigurationParser(Dependencies dependencies);

    // Never fails.
    QCoro::Task<ConfigurationLoadResult> parseConfigurationFile();
    // Raises when the channel call fails or the answer is no JSON object.
    QCoro::Task<std::optional<TessaryConfiguration>> readManagedPreferences();
    // True when at least one space was registered. Raises when the registry fails.
    QCoro::Task<bool> applyConfiguration(TessaryConfiguration configuration);
    // Writes the settings the map names; nothing for an absent map. Never fails.
    void applySharedPreferences(const std::optional<nlohmann::ordered_json>& configs);

    // The start-up step: while "configDone" is not true, look for a
    // configuration and set "configDone" once one was applied.
    QCoro::Task<ConfigurationLoadResult> runAtStartup();

    QString configFilePath() const;

    static std::vector<std::string> validateConfiguration(const TessaryConfiguration& configuration);
    static std::vector<std::string> validateSettingsConfig(const nlohmann::ordered_json& settings);
    // A strict parse with the scheme http or https.
    static bool isValidUrl(std::string_view text);
    // The host of an http(s) address, else the trimmed text.
    static std::string pellixUrlForComparison(const std::optional<std::string>& url);
    // Trimmed, lower-cased, without trailing "/".
    static std::string normalizeUrl(std::string_view url);
    static QCoro::Task<std::set<std::string>> getExistingPellixUrls();
    static QCoro::Task<std::set<std::string>> getExistingZarvixServerUrls();

    static int autoLockTimeIndexFromSeconds(std::int64_t seconds);
    static int backgroundLockTimeIndexFromSeconds(std::int64_t seconds);

    // Asks the host program on its configuration channel.
    static QCoro::Task<std::optional<std::string>> managedConfigurationFromChannel(MethodChannel& channel);

private:
    void applyLockOptions(const nlohmann::ordered_json& given);

    Dependencies deps;
};

}  // namespace korvane
