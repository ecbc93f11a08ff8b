#pragma once

#include "runtime/clock.h"
#include "runtime/provider_container.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace korvane {

class ApplicationNotifier;
class MessengerEndpoint;
class NativeEnvironment;
class NativeService;

// One window of the application: its own provider container, services and
// caches. What the application keeps "process-wide" is per instance unless it
// is one of the few shared things (preferences, secure store, log, policies,
// translations, crypto).
class AppInstance {
public:
    // Installs App's listener on the host channels of `appChannels`.
    AppInstance(std::int64_t windowId, Clock& clock, MessengerEndpoint& appChannels);
    AppInstance(const AppInstance&) = delete;
    AppInstance& operator=(const AppInstance&) = delete;
    ~AppInstance();

    std::int64_t windowId() const { return id; }
    ProviderContainer& providers() { return container; }
    Clock& clock() const { return instanceClock; }
    ApplicationNotifier& applicationNotifier() { return *appNotifier; }
    NativeService& nativeService() { return *native; }

private:
    std::int64_t id;
    Clock& instanceClock;
    ProviderContainer container;
    std::unique_ptr<ApplicationNotifier> appNotifier;
    std::unique_ptr<NativeEnvironment> nativeEnvironment;
    std::unique_ptr<NativeService> native;
};

}  // namespace korvane
