#pragma once

// Rates passwords for the strength bars and labels of password fields,
// generators, imports and reports. The estimator is libzxcvbn (dictionaries,
// keyboard patterns, sequences, repeats and dates); it gives the base-2
// logarithm of the guesses an attacker needs, from which this service derives
// the 0-4 score with the usual thresholds (fewer than 10^3, 10^6, 10^8, 10^10
// guesses: 0, 1, 2, 3; else 4) and the crack time of the offline fast-hashing
// scenario (guesses / 10^10 seconds).

#include "shared/core/business/enum/client_enums.h"
#include "shared/theme/schemes/semantic_colors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

struct PasswordStrengthResult {
    // 0 (too guessable) to 4 (very unguessable).
    int score = 0;
    double guesses = 0;
    double guessesLog10 = 0;
    // Seconds, at 10^10 guesses per second.
    double crackTimeOfflineFastHashingSeconds = 0;

    bool operator==(const PasswordStrengthResult&) const = default;
};

// A crack time as its translation key and the one number passed to it.
struct CrackTimeDisplay {
    std::string key;
    std::optional<std::int64_t> value;

    bool operator==(const CrackTimeDisplay&) const = default;
};

class PasswordStrengthService {
public:
    // Scores by guesses, as the estimator's thresholds give them.
    static PasswordStrengthResult resultFromGuessesLog2(double guessesLog2);

    // The estimate of a password (UTF-8); none for the empty text or when the
    // estimator fails (reported to the developer log).
    std::optional<PasswordStrengthResult> getPasswordStrengthResult(std::string_view password) const;
    // None → none; score 0 veryWeak, 1 weak, 2 good, 3 strong, 4 veryStrong;
    // any other score none.
    static business::PasswordQualityEstimator getPasswordStrengthFromResult(
        const std::optional<PasswordStrengthResult>& result);
    business::PasswordQualityEstimator getPasswordStrength(std::string_view password) const;
    // Below 10 bits veryWeak, below 20 weak, below 27 good, below 34 strong,
    // else (NaN included) veryStrong.
    static business::PasswordQualityEstimator getPasswordStrengthFromEntropyBits(double bits);
    // The colour (0xAARRGGBB) of a level in a theme.
    static WColor getPasswordStrengthColor(business::PasswordQualityEstimator level, const WSemanticColors& theme);
    // The key and number of a crack time ("lblCracksInXSeconds", 60).
    static CrackTimeDisplay crackTimeDisplay(const PasswordStrengthResult& result);
    // The crack time in the interface language.
    static std::string getCrackTimeDisplay(const PasswordStrengthResult& result);
};

}  // namespace korvane
