#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

// The HMAC hash of a time-based one-time password.
enum class TotpAlgorithm { SHA1, SHA256, SHA512 };

// "SHA1", "SHA256" or "SHA512".
std::string_view totpAlgorithmName(TotpAlgorithm algorithm);

// Raised by TotpParameters::fromUrl for a text that is not a URI at all: a "%"
// not followed by two hexadecimal digits, or percent-decoded text (or input)
// that is not UTF-8.
class TotpUrlFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The settings of a time-based one-time password as an "otpauth" key URI
// carries them (otpauth://totp/<label>?secret=...&issuer=...&algorithm=...
// &digits=...&period=...). Such URIs come from scanned QR codes and pasted
// text, so every reader here treats its input as untrusted.
struct TotpParameters {
    std::string label;   // first path segment, percent-decoded
    std::string secret;  // upper-cased
    std::string issuer;
    TotpAlgorithm algorithm = TotpAlgorithm::SHA1;
    int digits = 6;
    int period = 30;

    bool operator==(const TotpParameters&) const = default;

    // Reads a key URI. Scheme and host ("totp"/"hotp") are not examined.
    // Missing label and issuer become "Unknown"; a missing or unknown
    // algorithm (names are case-sensitive) becomes SHA1; digits and period
    // that are absent or not decimal integers become 6 and 30 and are not
    // range-checked here (the code generator guards them). Gives no value when
    // the secret is absent, empty, or neither Base32 nor padded Base64.
    // Throws TotpUrlFormatError for text that does not parse as a URI.
    static std::optional<TotpParameters> fromUrl(std::string_view url);

    // After padding with "=" to a multiple of eight, every character is A-Z,
    // 2-7 or "=". Lower case is not valid; the empty text is.
    static bool isValidBase32(std::string_view text);

    // Standard Base64 (A-Z a-z 0-9 + /) with its padding: a multiple of four
    // characters, "=" only as the last one or two.
    static bool isValidBase64Padded(std::string_view text);

    // The key URI of a record, every parameter written, values inserted as
    // they are (no percent-encoding).
    static std::string urlFromParameters(const TotpParameters& parameters);
};

}  // namespace korvane
