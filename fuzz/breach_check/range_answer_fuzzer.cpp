// Range answers of the breached-password service: any text must give only
// 35-character upper-case suffixes.

#include "shared/helpers/breach_check/pwned_password_helper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = korvane::PwnedPasswordHelper::splitLines(text);
    for (const std::string& suffix : korvane::PwnedPasswordHelper::breachedSuffixes(lines)) {
        if (suffix.size() != 35) {
            std::abort();
        }
        for (const char c : suffix) {
            if (c >= 'a' && c <= 'z') {
                std::abort();
            }
        }
    }
    return 0;
}
