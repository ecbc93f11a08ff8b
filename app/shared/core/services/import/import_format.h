#pragma once

// The import formats the application knows.

#include <optional>
#include <string>
#include <string_view>

namespace korvane::import {

enum class ImportFormat {
    bitwarden,
    bitwardenCsv,
    keepassXml,
    keepassCsv,
    lastpass,
    onepasswordCsv,
    onepassword1Pux,
    onepassword1Pif,
    dashlaneCsv,
    dashlaneJson,
    keeperCsv,
    keeperJson,
    google,
    edge,
    nordpass,
    roboform,
    firefox,
    passwordSafe,
    orvxJson,
    orvxXml,
    tessaryPellixJson,
    tessaryPellixObfuscatedJson,
    tessaryPellixEncryptedJson,
    custom,
};

inline constexpr int importFormatCount = 24;

// The member's name ("keepassXml").
std::string_view importFormatName(ImportFormat format) noexcept;
// "ImportFormat.<member>", as log lines show it.
std::string importFormatText(ImportFormat format);

}  // namespace korvane::import
