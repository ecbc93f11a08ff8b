#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::business {

// What a Pellix vault is meant to hold; travels as its integer code, which is
// also its position in the member list (the object store keeps that).
enum class VaultContentType : std::int64_t {
    Default = 0,
    Everything = 1,
    Secrets = 2,
    Credentials = 3,
    BusinessInformation = 4,
    PAM = 5,
};

// "VaultContentType.PAM".
std::string_view toString(VaultContentType value);
// The member at a stored position; nothing outside 0 to 5.
std::optional<VaultContentType> vaultContentTypeAt(std::int64_t position);

}  // namespace korvane::business
