// PEM armour (RFC 7468, with the RFC 1421 headers of traditional encrypted keys).
#pragma once

#include "wire.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fennick {

struct PemBlock {
    std::string label;
    std::vector<std::pair<std::string, std::string>> headers;  // "Proc-Type", "DEK-Info", ...
    Bytes contents;
};

// Reads the first PEM block of the text; text around it is ignored. Fails when
// there is no block, the END label differs or the body is not Base64.
PemBlock parsePem(std::string_view text);
// Writes the block with `lineWidth` Base64 characters a line and a final newline.
SecretString writePem(const PemBlock& block, std::size_t lineWidth);
// 70 characters for "OPENSSH PRIVATE KEY" (as ssh-keygen), 64 otherwise.
std::size_t pemLineWidth(std::string_view label);

}  // namespace fennick
