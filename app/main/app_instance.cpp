#include "main/app_instance.h"

namespace korvane {

AppInstance::AppInstance(std::int64_t windowId, Clock& clock) : id(windowId), instanceClock(clock) {}

AppInstance::~AppInstance() = default;

}  // namespace korvane
