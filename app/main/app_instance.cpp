#include "main/app_instance.h"

#include "mobile/tessary/core/services/native_environment.h"
#include "mobile/tessary/core/services/native_service.h"
#include "providers/shared/application_notifier.h"
#include "shared/services/preferences/preference_store.h"

namespace korvane {

AppInstance::AppInstance(std::int64_t windowId, Clock& clock, MessengerEndpoint& appChannels)
    : id(windowId),
      instanceClock(clock),
      appNotifier(std::make_unique<ApplicationNotifier>()),
      // The desktop serves no phone views: the flows that need them stay idle.
      nativeEnvironment(std::make_unique<NativeEnvironment>()),
      native(std::make_unique<NativeService>(NativeService::Dependencies{
          appChannels, *appNotifier, *nativeEnvironment, PreferenceStore::shared(), clock, {}})) {
    native->setupNativeListener();
}

AppInstance::~AppInstance() = default;

}  // namespace korvane
