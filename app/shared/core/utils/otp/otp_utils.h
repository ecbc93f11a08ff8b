#pragma once

#include "shared/core/utils/otp/totp_parameters.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

class Clock;

// One-time-password codes: HOTP (RFC 4226) and TOTP (RFC 6238) with HMAC-SHA-1,
// -SHA-256 or -SHA-512, the secret given as Base32. Codes are computed from the
// clock at every call; nothing is cached. All operations are pure functions of
// their inputs and the clock, safe on any thread.
//
// The readers of an entry's stored settings (getTimeStep, getDigits,
// getAlgorithm, getIssuer, getAccount, getKey) and the generators that take an
// entry (generateOtpKey, generateOtpCode) live with the entry model:
// EntryOTPUtils in shared/core/models/entry/entry_otp.h.
class OTPUtils {
public:
    // Largest digit count a code can have: the truncated value is a 31-bit
    // number, so more digits would only add leading zeros. Larger counts are
    // refused instead of padding (a URI could ask for millions of digits).
    static constexpr int maxDigits = 10;

    // The current TOTP code, or no value when the secret is missing, does not
    // decode as Base32 or decodes to nothing, or the settings are unusable.
    // `digits` and `period` are decimal texts (6 and 30 when they do not parse);
    // `hash` is matched case-insensitively ("SHA256", "SHA512", else SHA-1).
    // A digit count of 0 or less means 6; a period of 0 or less gives no value.
    // `account` and `issuer` describe the code and do not change it.
    static std::optional<std::string> generateTotp(std::string_view account, const std::optional<std::string>& secret,
                                                   std::string_view hash, std::string_view digits,
                                                   std::string_view period, std::string_view issuer,
                                                   const Clock& clock);
    // As above on the system clock.
    static std::optional<std::string> generateTotp(std::string_view account, const std::optional<std::string>& secret,
                                                   std::string_view hash, std::string_view digits,
                                                   std::string_view period, std::string_view issuer);

    // The current code of an "otpauth" URI; "000000" when the URI is not one,
    // carries no usable secret, or the code cannot be computed.
    static std::string generateTotpFromUrl(std::string_view url, const Clock& clock);
    static std::string generateTotpFromUrl(std::string_view url);

    // The TOTP code at `unixMillis` (milliseconds since the epoch, UTC):
    // counter = floor(floor(unixMillis / 1000) / period). Gives no value for a
    // secret that does not decode or decodes to nothing, a period of 0 or less,
    // or more than maxDigits digits; 0 or fewer digits mean 6.
    static std::optional<std::string> totpCodeAt(std::string_view base32Secret, std::int64_t unixMillis,
                                                 TotpAlgorithm algorithm, int digits, int period);

    // The HOTP code of RFC 4226 for a raw key; same digit rules as totpCodeAt.
    static std::optional<std::string> hotpCode(std::span<const std::uint8_t> key, std::uint64_t counter,
                                               TotpAlgorithm algorithm, int digits);
};

}  // namespace korvane
