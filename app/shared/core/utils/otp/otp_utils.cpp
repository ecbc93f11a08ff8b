#include "shared/core/utils/otp/otp_utils.h"

#include "runtime/clock.h"
#include "shared/core/utils/otp/base32_helper.h"

#include <QString>

#include <charconv>
#include <chrono>

namespace korvane {

namespace {

std::optional<int> parseInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::string> OTPUtils::generateTotp(std::string_view /*account*/,
                                                  const std::optional<std::string>& secret, std::string_view hash,
                                                  std::string_view digits, std::string_view period,
                                                  std::string_view /*issuer*/, const Clock& clock) {
    const int periodValue = parseInt(period).value_or(30);
    const int digitsValue = parseInt(digits).value_or(6);
    const QString hashName = QString::fromUtf8(hash.data(), static_cast<qsizetype>(hash.size())).toUpper();
    TotpAlgorithm algorithm = TotpAlgorithm::SHA1;
    if (hashName == QLatin1String("SHA256")) {
        algorithm = TotpAlgorithm::SHA256;
    } else if (hashName == QLatin1String("SHA512")) {
        algorithm = TotpAlgorithm::SHA512;
    }
    if (!secret) {
        return std::nullopt;
    }
    std::string upper = Base32::upperCased(*secret);
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
    auto code = totpCodeAt(upper, millis, algorithm, digitsValue, periodValue);
    wipeString(upper);
    return code;
}

std::string OTPUtils::generateTotpFromUrl(std::string_view url, const Clock& clock) {
    static const std::string none = "000000";
    try {
        auto parameters = TotpParameters::fromUrl(url);
        if (!parameters) {
            return none;
        }
        const auto millis = std::chrono::floor<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
        auto code =
            totpCodeAt(parameters->secret, millis, parameters->algorithm, parameters->digits, parameters->period);
        wipeString(parameters->secret);
        return code.value_or(none);
    } catch (const std::exception&) {
        return none;
    }
}

std::optional<std::string> OTPUtils::generateTotp(std::string_view account, const std::optional<std::string>& secret,
                                                  std::string_view hash, std::string_view digits,
                                                  std::string_view period, std::string_view issuer) {
    return generateTotp(account, secret, hash, digits, period, issuer, Clock::system());
}

std::string OTPUtils::generateTotpFromUrl(std::string_view url) {
    return generateTotpFromUrl(url, Clock::system());
}

}  // namespace korvane
