// Feeds outside text to the update-feed reader and the version order: neither
// may crash, hang or read out of bounds, and the order must stay antisymmetric.
#include "shared/helpers/updates/appcast.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto items = korvane::parseAppcast(text)) {
        korvane::newestAppcastItem(*items);
    }

    const auto middle = text.size() / 2;
    const auto a = text.substr(0, middle);
    const auto b = text.substr(middle);
    if (korvane::compareAppVersions(a, b) != -korvane::compareAppVersions(b, a)) {
        std::abort();
    }
    return 0;
}
