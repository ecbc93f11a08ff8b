#pragma once

#include <functional>
#include <string_view>
#include "runtime/host_api.h"

namespace korvane {

// Where the foundation reports failures it caught and could not hand back to a
// caller (a detached task that threw, a channel reply that was never sent).
// Messages follow the house form "ClassName.method - detail". The logging
// subsystem installs its writer here; until then messages go to Qt's log.
using ErrorSink = std::function<void(std::string_view message)>;

// Replaces the process-wide sink; an empty function restores the default.
void setErrorSink(ErrorSink sink);

// Thread-safe. Never throws.
KORVANE_HOST_API void reportError(std::string_view message) noexcept;

}  // namespace korvane
