#include "shared/core/utils/otp/otp_utils.h"

#include "shared/core/utils/otp/base32_helper.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

// The clock-free half of OTPUtils: the RFC 4226/6238 computation itself. It
// lives in its own library so that the fuzz build, which cannot compile the
// coroutine foundation, still reaches it.
namespace korvane {

namespace {

const EVP_MD* digestOf(TotpAlgorithm algorithm) {
    switch (algorithm) {
        case TotpAlgorithm::SHA256:
            return EVP_sha256();
        case TotpAlgorithm::SHA512:
            return EVP_sha512();
        case TotpAlgorithm::SHA1:
            break;
    }
    return EVP_sha1();
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t quotient = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? quotient - 1 : quotient;
}

}  // namespace

std::optional<std::string> OTPUtils::hotpCode(std::span<const std::uint8_t> key, std::uint64_t counter,
                                              TotpAlgorithm algorithm, int digits) {
    if (digits <= 0) {
        digits = 6;
    }
    if (digits > maxDigits || key.empty()) {
        return std::nullopt;
    }
    std::array<unsigned char, 8> message{};
    for (int i = 7; i >= 0; --i) {
        message[static_cast<std::size_t>(i)] = static_cast<unsigned char>(counter & 0xFFu);
        counter >>= 8;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macLength = 0;
    if (HMAC(digestOf(algorithm), key.data(), static_cast<int>(key.size()), message.data(), message.size(), mac.data(),
             &macLength) == nullptr ||
        macLength < 20) {
        return std::nullopt;
    }
    const unsigned offset = mac[macLength - 1] & 0x0Fu;
    const std::uint32_t binary =
        (static_cast<std::uint32_t>(mac[offset] & 0x7Fu) << 24) | (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
        (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | static_cast<std::uint32_t>(mac[offset + 3]);
    std::uint64_t modulus = 1;
    for (int i = 0; i < digits; ++i) {
        modulus *= 10;
    }
    std::string code = std::to_string(binary % modulus);
    if (code.size() < static_cast<std::size_t>(digits)) {
        code.insert(0, static_cast<std::size_t>(digits) - code.size(), '0');
    }
    return code;
}

std::optional<std::string> OTPUtils::totpCodeAt(std::string_view base32Secret, std::int64_t unixMillis,
                                                TotpAlgorithm algorithm, int digits, int period) {
    // A period of 0 would divide by zero and a negative one count backwards.
    if (period <= 0) {
        return std::nullopt;
    }
    // The decoded secret is key material: it lives in locked memory.
    const auto key = Base32::decodeSecret(base32Secret);
    if (!key) {
        return std::nullopt;
    }
    const std::int64_t counter = floorDiv(floorDiv(unixMillis, 1000), period);
    return hotpCode(key->span(), static_cast<std::uint64_t>(counter), algorithm, digits);
}

}  // namespace korvane
