// Feeds outside text to the server-date and connection-date readers: none may
// crash or hang, a date they return is valid, and the strict reader fails only
// with its own error.
#include "shared/helpers/locale/date_helper.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto valid = [](const std::optional<QDateTime>& date) { return !date || date->isValid(); };

    if (!valid(korvane::DateHelper::parseIso8601(text)) || !valid(korvane::DateHelper::parseIso8601(text, true)) ||
        !valid(korvane::DateHelper::tryParseFromDotNet(text)) ||
        !valid(korvane::DateHelper::parseConnectionDate(text))) {
        std::abort();
    }
    try {
        const auto strict = korvane::DateHelper::parseFromDotNet(text);
        if (!valid(strict) || (strict.has_value() != korvane::DateHelper::tryParseFromDotNet(text).has_value())) {
            std::abort();
        }
    } catch (const korvane::DateParseError&) {
        if (korvane::DateHelper::tryParseFromDotNet(text)) {
            std::abort();
        }
    }
    return 0;
}
