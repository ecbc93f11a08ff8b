#pragma once

// Features still being rolled out, declared by the build and overridable by a
// developer on one computer.
//
// The build's environment file (".env" among the application's assets) holds
// KEY=VALUE lines; its value "FEATURE_FLAGS" is a JSON array of objects:
//   FEATURE_FLAGS='[{"id": "sendV2", "name": "Send v2", "description": "...", "visible": false}]'
// A missing "visible" counts as true. The plain boolean preference
// "dev_ff_<id>" overrides the declaration on this computer: true shows the
// feature, false hides it.
//
// The environment and the preference store are process-wide, like the build
// they come from: every window sees the same flags.

#include "runtime/notifier.h"
#include "runtime/provider_container.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class PreferenceStore;

// Raised when the environment is read before it was loaded.
class EnvNotInitializedError : public std::logic_error {
public:
    EnvNotInitializedError() : std::logic_error("NotInitializedError") {}
};

struct FeatureFlag {
    std::string id;
    std::string name;
    std::string description;

    bool operator==(const FeatureFlag&) const = default;
};

class AppEnv {
public:
    AppEnv() = delete;

    static constexpr std::string_view kFeatureFlagsKey = "FEATURE_FLAGS";
    static constexpr std::string_view kOverridePrefix = "dev_ff_";

    // -- the environment file

    // Reads the environment file; false when it is missing, unreadable or holds
    // no value (start-up cannot go on then). The environment stays as it was on
    // failure.
    static bool load(const QString& filePath);
    // Takes the environment from the file's text; false when it holds no value.
    static bool loadFromText(std::string_view text);
    static bool isInitialized();
    // The value of `key`, none when absent. Raises EnvNotInitializedError
    // before the environment is loaded.
    static std::optional<std::string> value(std::string_view key);
    // Forgets the environment and the preference store (tests).
    static void resetForTesting();

    // The KEY=VALUE lines of an environment file: blank lines and lines that
    // start with "#" are skipped, "export " before a key is allowed, a value in
    // single or double quotes is taken as it stands (a double-quoted one with
    // \", \\ and \n escapes), an unquoted one ends at " #". A later key wins.
    static std::map<std::string, std::string, std::less<>> parseEnvironment(std::string_view text);

    // -- feature flags

    // The preference store whose "dev_ff_" overrides hideFeature reads. Start-up
    // sets it once the preferences are loaded; until then no override counts.
    static void setPreferences(PreferenceStore* preferences);

    // The declared flags that have an id, a name and a description, all texts.
    // Empty when "FEATURE_FLAGS" is missing, empty or no JSON array, or when the
    // environment is not loaded.
    static std::vector<FeatureFlag> featureFlagsList();
    // The objects of the JSON array in `text`, other elements skipped; empty on
    // any failure.
    static std::vector<nlohmann::json> parseFlags(std::string_view text);
    // Whether the feature is to be hidden: an override wins; otherwise the first
    // declaration with that id hides it exactly when its "visible" is false; an
    // undeclared feature, or no declarations at all, hides it. Raises
    // EnvNotInitializedError when no override decides and the environment is
    // not loaded.
    static bool hideFeature(std::string_view id);
    // Removes every "dev_ff_" preference whose id is no longer declared. Does
    // nothing while the environment is not loaded: an unknown declaration list
    // must not wipe a developer's overrides.
    static void pruneStaleFeatureFlagOverrides(PreferenceStore& preferences);
};

// Counts changes of the overrides: the feature-flag settings bump it after
// changing one, so that views which watch it rebuild.
class FeatureFlagOverridesNotifier : public Notifier<int> {
public:
    FeatureFlagOverridesNotifier() : Notifier<int>(0) {}
    void increment() { setState(state() + 1); }
};

inline const Provider<FeatureFlagOverridesNotifier> featureFlagOverridesProvider(
    "featureFlagOverridesProvider", [](ProviderRef&) { return std::make_unique<FeatureFlagOverridesNotifier>(); });

}  // namespace korvane
