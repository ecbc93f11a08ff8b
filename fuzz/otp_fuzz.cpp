// Feeds outside text to the otpauth URI reader, the Base32 decoder and the
// code computation: none may crash, hang or read out of bounds.
#include "shared/core/utils/otp/base32_helper.h"
#include "shared/core/utils/otp/otp_utils.h"
#include "shared/core/utils/otp/totp_parameters.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto bytes = korvane::Base32::decode(text)) {
        if (bytes->size() > size * 5 / 8) {
            std::abort();
        }
    }
    korvane::TotpParameters::isValidBase32(text);
    korvane::TotpParameters::isValidBase64Padded(text);

    try {
        if (const auto parameters = korvane::TotpParameters::fromUrl(text)) {
            if (parameters->secret.empty()) {
                std::abort();
            }
            const auto code = korvane::OTPUtils::totpCodeAt(parameters->secret, 1767225600000, parameters->algorithm,
                                                            parameters->digits, parameters->period);
            if (code && code->size() > static_cast<std::size_t>(korvane::OTPUtils::maxDigits)) {
                std::abort();
            }
        }
    } catch (const korvane::TotpUrlFormatError&) {
        // Not a URI: the documented outcome.
    }
    return 0;
}
