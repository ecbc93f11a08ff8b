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
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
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
