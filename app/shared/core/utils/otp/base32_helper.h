#pragma once

#include "secret_bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Base32 of RFC 4648 (alphabet A-Z, 2-7), as one-time-password secrets use it.
//
// The decoder is lenient where authenticator apps are: lower-case letters are
// read as upper-case, ASCII white space (secrets are often shown in groups of
// four) is skipped, and the trailing "=" padding is optional. It rejects any
// other character, "=" before the end, and lengths that no byte string encodes
// to (1, 3 or 6 symbols past a multiple of eight). Bits left over after the
// last whole byte are ignored, as most OTP decoders do.
class Base32 {
public:
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
    // The same into locked memory, for a secret about to be used as a key.
    static std::optional<SecretBytes> decodeSecret(std::string_view text);

    // A secret upper-cased as Unicode does it (a typed secret may use any
    // letter); the Qt copies made on the way are wiped.
    static std::string upperCased(std::string_view secret);
};

}  // namespace korvane
