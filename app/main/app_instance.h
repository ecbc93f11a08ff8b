#pragma once

#include "runtime/clock.h"
#include "runtime/provider_container.h"

#include <QString>

#include <cstdint>

namespace korvane {

// One window of the application: its own provider container, services and
// caches. What the application keeps "process-wide" is per instance unless it
// is one of the few shared things (preferences, secure store, log, policies,
// translations, crypto).
class AppInstance {
public:
    AppInstance(std::int64_t windowId, Clock& clock);
    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;
    ~AppInstance();

    std::int64_t windowId() const { return id; }
    ProviderContainer& providers() { return container; }
    Clock& clock() const { return instanceClock; }

private:
    std::int64_t id;
    Clock& instanceClock;
    ProviderContainer container;
};

}  // namespace korvane
