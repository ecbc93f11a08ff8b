#include "shared/core/services/password_strength_service.h"

#include "runtime/error_sink.h"
#include "runtime/errors.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <zxcvbn.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace korvane {

namespace {

using business::PasswordQualityEstimator;

constexpr WColor kFixedRed = 0xFFD30909;

// Frees the match list the estimator hands out.
struct MatchInfo {
    ZxcMatch_t* head = nullptr;
    ~MatchInfo() {
        if (head != nullptr) {
            ZxcvbnFreeInfo(head);
        }
    }
};

std::int64_t roundHalfAway(double value) {
    return static_cast<std::int64_t>(std::round(value));
}

}  // namespace

PasswordStrengthResult PasswordStrengthService::resultFromGuessesLog2(double guessesLog2) {
    PasswordStrengthResult result;
    // At least one guess.
    const double log2 = std::isfinite(guessesLog2) ? std::max(guessesLog2, 0.0) : 0.0;
    result.guessesLog10 = log2 * std::log10(2.0);
    result.guesses = std::pow(10.0, result.guessesLog10);
    if (result.guesses < 1e3) {
        result.score = 0;
    } else if (result.guesses < 1e6) {
        result.score = 1;
    } else if (result.guesses < 1e8) {
        result.score = 2;
    } else if (result.guesses < 1e10) {
        result.score = 3;
    } else {
        result.score = 4;
    }
    result.crackTimeOfflineFastHashingSeconds = result.guesses / 1e10;
    return result;
}

std::optional<PasswordStrengthResult> PasswordStrengthService::getPasswordStrengthResult(
    std::string_view password) const {
    if (password.empty()) {
        return std::nullopt;
    }
    try {
        // The estimator reads a NUL-terminated text.
        const std::string text(password);
        MatchInfo info;
        const double bits = ZxcvbnMatch(text.c_str(), nullptr, &info.head);
        return resultFromGuessesLog2(bits);
    } catch (...) {
        reportError("PasswordStrengthService.getPasswordStrengthResult - " + describe(std::current_exception()));
        return std::nullopt;
    }
}

PasswordQualityEstimator PasswordStrengthService::getPasswordStrengthFromResult(
    const std::optional<PasswordStrengthResult>& result) {
    if (!result) {
        return PasswordQualityEstimator::none;
    }
    switch (result->score) {
        case 0:
            return PasswordQualityEstimator::veryWeak;
        case 1:
            return PasswordQualityEstimator::weak;
        case 2:
            return PasswordQualityEstimator::good;
        case 3:
            return PasswordQualityEstimator::strong;
        case 4:
            return PasswordQualityEstimator::veryStrong;
        default:
            return PasswordQualityEstimator::none;
    }
}

PasswordQualityEstimator PasswordStrengthService::getPasswordStrength(std::string_view password) const {
    return getPasswordStrengthFromResult(getPasswordStrengthResult(password));
}

PasswordQualityEstimator PasswordStrengthService::getPasswordStrengthFromEntropyBits(double bits) {
    if (std::isnan(bits)) {
        return PasswordQualityEstimator::veryStrong;
    }
    if (bits < 10) {
        return PasswordQualityEstimator::veryWeak;
    }
    if (bits < 20) {
        return PasswordQualityEstimator::weak;
    }
    if (bits < 27) {
        return PasswordQualityEstimator::good;
    }
    if (bits < 34) {
        return PasswordQualityEstimator::strong;
    }
    return PasswordQualityEstimator::veryStrong;
}

WColor PasswordStrengthService::getPasswordStrengthColor(PasswordQualityEstimator level, const WSemanticColors& theme) {
    switch (level) {
        case PasswordQualityEstimator::forbidden:
        case PasswordQualityEstimator::veryWeak:
        case PasswordQualityEstimator::popularPassword:
            return kFixedRed;
        case PasswordQualityEstimator::weak:
            return theme.accentWarning;
        case PasswordQualityEstimator::good:
            return theme.accentCaution;
        case PasswordQualityEstimator::strong:
        case PasswordQualityEstimator::veryStrong:
        case PasswordQualityEstimator::perfect:
            return theme.accentSuccess;
        case PasswordQualityEstimator::none:
            break;
    }
    return theme.textTertiary;
}

CrackTimeDisplay PasswordStrengthService::crackTimeDisplay(const PasswordStrengthResult& result) {
    constexpr double minute = 60;
    constexpr double hour = 3'600;
    constexpr double day = 86'400;
    constexpr double month = 31 * day;
    constexpr double year = 12 * month;
    constexpr double century = 100 * year;
    const double t = result.crackTimeOfflineFastHashingSeconds;
    if (std::isnan(t) || t < 1) {
        return {"lblCracksInLessThanASecond", std::nullopt};
    }
    if (t < minute) {
        return {"lblCracksInXSeconds", roundHalfAway(t)};
    }
    if (t < hour) {
        return {"lblCracksInXMinutes", roundHalfAway(t / minute)};
    }
    if (t < day) {
        return {"lblCracksInXHours", roundHalfAway(t / hour)};
    }
    if (t < month) {
        return {"lblCracksInXDays", roundHalfAway(t / day)};
    }
    if (t < year) {
        return {"lblCracksInXMonths", roundHalfAway(t / month)};
    }
    if (t < century) {
        return {"lblCracksInXYears", roundHalfAway(t / year)};
    }
    return {"lblCracksInCenturies", std::nullopt};
}

std::string PasswordStrengthService::getCrackTimeDisplay(const PasswordStrengthResult& result) {
    const CrackTimeDisplay display = crackTimeDisplay(result);
    TranslateOptions options;
    if (display.value) {
        options.valuesToReplace = {std::to_string(*display.value)};
    }
    return Translate(display.key, options);
}

}  // namespace korvane
