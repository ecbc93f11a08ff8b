#include "shared/core/services/secure_random.h"

#include <sodium.h>

#include <cstdlib>
#include <limits>

namespace korvane {

namespace {

void ensureSodium() {
    // sodium_init is idempotent and thread-safe; a failure leaves no secure
    // source at all, which no caller could work around.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        std::abort();
    }
}

}  // namespace

std::uint64_t SodiumRandomSource::uniform(std::uint64_t bound) {
    if (bound <= 1) {
        return 0;
    }
    ensureSodium();
    if (bound <= std::numeric_limits<std::uint32_t>::max()) {
        return randombytes_uniform(static_cast<std::uint32_t>(bound));
    }
    // Wider bounds: draw 64 bits and reject the top range that would bias the
    // remainder (2^64 mod bound values).
    const std::uint64_t rejectBelow = (0 - bound) % bound;
    for (;;) {
        std::uint64_t value = 0;
        randombytes_buf(&value, sizeof value);
        if (value >= rejectBelow) {
            return value % bound;
        }
    }
}

RandomSource& secureRandom() {
    static SodiumRandomSource source;
    return source;
}

}  // namespace korvane
