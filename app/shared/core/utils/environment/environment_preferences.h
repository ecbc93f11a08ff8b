#pragma once

#include <string>

namespace korvane {

// The two developer preferences that choose the service environment. The
// app-wide preference store implements this; tests use a plain fake.
class EnvironmentPreferences {
public:
    virtual ~EnvironmentPreferences() = default;

    // "useDev": use the staging environment. False when unset.
    virtual bool useDev() const = 0;
    // "devTrelvikUrl": a developer's own account-service address; empty when unset.
    virtual std::string devTrelvikUrl() const = 0;
};

}  // namespace korvane
