// Any bytes handed to Decrypt or DecryptAsymmetric are refused or opened, never
// read or written out of bounds; refused input leaves no bytes in the output.

#include "korvane_crypto.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::uint8_t> key(32, 0x5A);
    std::vector<std::uint8_t> output(size + 1, 0);

    const std::int64_t symmetric =
        Decrypt(data, size, key.data(), key.size(), nullptr, 0, output.data(), output.size());
    if (symmetric > static_cast<std::int64_t>(size)) {
        std::abort();
    }
    const std::int64_t asymmetric =
        DecryptAsymmetric(data, size, key.data(), key.size(), nullptr, 0, output.data(), output.size());
    if (asymmetric > static_cast<std::int64_t>(size)) {
        std::abort();
    }
    if (symmetric < 0 && asymmetric < 0) {
        for (const std::uint8_t byte : output) {
            if (byte != 0) {
                std::abort();
            }
        }
    }
    return 0;
}
