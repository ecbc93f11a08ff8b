// Feeds outside text to the environment-file reader and the feature-flag list
// reader: neither may crash or overflow the stack on deep nesting.
#include "shared/helpers/updates/app_env.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    korvane::AppEnv::parseEnvironment(text);
    korvane::AppEnv::parseFlags(text);
    return 0;
}
