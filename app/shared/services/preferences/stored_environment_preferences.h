#pragma once

// The developer preferences that choose the service environment, read from the
// user's preference store.

#include "shared/core/utils/environment/environment_preferences.h"
#include "shared/services/preferences/preference_store.h"

#include <string>

namespace korvane {

class StoredEnvironmentPreferences final : public EnvironmentPreferences {
public:
    explicit StoredEnvironmentPreferences(const PreferenceStore& store) : preferences(store) {}

    // Only a stored true switch counts.
    bool useDev() const override { return preferences.getBool("useDev").value_or(false); }
    std::string devTrelvikUrl() const override { return preferences.getString("devTrelvikUrl").value_or(""); }

private:
    const PreferenceStore& preferences;
};

}  // namespace korvane
