#include "shared/core/services/password_strength_service.h"

#include "shared/core/utils/translations/app_localizations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace korvane {
namespace {

using business::PasswordQualityEstimator;

TEST(PasswordStrengthService, RatesPasswords) {
    const PasswordStrengthService service;
    EXPECT_EQ(service.getPasswordStrength("password"), PasswordQualityEstimator::veryWeak);
    EXPECT_EQ(service.getPasswordStrength("correct horse battery staple Qx7!vR2#"),
              PasswordQualityEstimator::veryStrong);
    EXPECT_EQ(service.getPasswordStrength(""), PasswordQualityEstimator::none);
    EXPECT_EQ(service.getPasswordStrengthResult(""), std::nullopt);

    const auto result = service.getPasswordStrengthResult("password");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->score, 0);
    EXPECT_NEAR(result->crackTimeOfflineFastHashingSeconds, result->guesses / 1e10, 1e-18);
    // Long and non-ASCII text is rated too.
    EXPECT_TRUE(service.getPasswordStrengthResult(std::string(2'000, 'a') + "é😀"));
}

TEST(PasswordStrengthService, ScoreThresholdsByGuesses) {
    struct Case {
        double guesses;
        int score;
        PasswordQualityEstimator level;
    };
    const std::vector<Case> cases{
        {1, 0, PasswordQualityEstimator::veryWeak},          {999, 0, PasswordQualityEstimator::veryWeak},
        {1.001e3, 1, PasswordQualityEstimator::weak},        {0.999e6, 1, PasswordQualityEstimator::weak},
        {1.001e6, 2, PasswordQualityEstimator::good},        {0.999e8, 2, PasswordQualityEstimator::good},
        {1.001e8, 3, PasswordQualityEstimator::strong},      {0.999e10, 3, PasswordQualityEstimator::strong},
        {1.001e10, 4, PasswordQualityEstimator::veryStrong}, {1e30, 4, PasswordQualityEstimator::veryStrong},
    };
    for (const auto& c : cases) {
        const PasswordStrengthResult result = PasswordStrengthService::resultFromGuessesLog2(std::log2(c.guesses));
        EXPECT_EQ(result.score, c.score) << c.guesses;
        EXPECT_NEAR(result.guesses, c.guesses, c.guesses * 1e-9);
        EXPECT_EQ(PasswordStrengthService::getPasswordStrengthFromResult(result), c.level) << c.guesses;
    }
    PasswordStrengthResult odd;
    odd.score = 5;
    EXPECT_EQ(PasswordStrengthService::getPasswordStrengthFromResult(odd), PasswordQualityEstimator::none);
    EXPECT_EQ(PasswordStrengthService::getPasswordStrengthFromResult(std::nullopt), PasswordQualityEstimator::none);
}

TEST(PasswordStrengthService, LevelsFromEntropyBits) {
    const std::vector<std::pair<double, PasswordQualityEstimator>> cases{
        {0, PasswordQualityEstimator::veryWeak},
        {9.99, PasswordQualityEstimator::veryWeak},
        {10, PasswordQualityEstimator::weak},
        {19.99, PasswordQualityEstimator::weak},
        {20, PasswordQualityEstimator::good},
        {27, PasswordQualityEstimator::strong},
        {33.99, PasswordQualityEstimator::strong},
        {34, PasswordQualityEstimator::veryStrong},
        {std::numeric_limits<double>::quiet_NaN(), PasswordQualityEstimator::veryStrong},
    };
    for (const auto& [bits, level] : cases) {
        EXPECT_EQ(PasswordStrengthService::getPasswordStrengthFromEntropyBits(bits), level) << bits;
    }
}

TEST(PasswordStrengthService, CrackTimeDisplay) {
    constexpr double day = 86'400;
    const std::vector<std::pair<double, CrackTimeDisplay>> cases{
        {0.4, {"lblCracksInLessThanASecond", std::nullopt}},
        {1, {"lblCracksInXSeconds", 1}},
        {59.6, {"lblCracksInXSeconds", 60}},
        {60, {"lblCracksInXMinutes", 1}},
        {3'599, {"lblCracksInXMinutes", 60}},
        {5'400, {"lblCracksInXHours", 2}},  // 1.5 rounds away from zero
        {day, {"lblCracksInXDays", 1}},
        {30.4 * day, {"lblCracksInXDays", 30}},
        {31 * day, {"lblCracksInXMonths", 1}},
        {12 * 31 * day, {"lblCracksInXYears", 1}},
        {3'214'079'999, {"lblCracksInXYears", 100}},
        {3'214'080'000, {"lblCracksInCenturies", std::nullopt}},
    };
    for (const auto& [seconds, display] : cases) {
        PasswordStrengthResult result;
        result.crackTimeOfflineFastHashingSeconds = seconds;
        EXPECT_EQ(PasswordStrengthService::crackTimeDisplay(result), display) << seconds;
    }
}

TEST(PasswordStrengthService, CrackTimeTextIsTranslatedWithItsNumber) {
    AppLocalizations::setCurrent(AppLocalizations::load(AppLocale{"en", "US"}));
    PasswordStrengthResult result;
    result.crackTimeOfflineFastHashingSeconds = 59.6;
    EXPECT_EQ(PasswordStrengthService::getCrackTimeDisplay(result), "Cracks in 60 seconds");
    result.crackTimeOfflineFastHashingSeconds = 0.5;
    EXPECT_EQ(PasswordStrengthService::getCrackTimeDisplay(result), "Cracks in less than a second");
    AppLocalizations::setCurrent(nullptr);
}

TEST(PasswordStrengthService, Colours) {
    const WSemanticColors light = lightColors();
    const WSemanticColors dark = darkBlueColors();
    struct Case {
        PasswordQualityEstimator level;
        WColor light;
        WColor dark;
    };
    const std::vector<Case> cases{
        {PasswordQualityEstimator::forbidden, 0xFFD30909, 0xFFD30909},
        {PasswordQualityEstimator::veryWeak, 0xFFD30909, 0xFFD30909},
        {PasswordQualityEstimator::popularPassword, 0xFFD30909, 0xFFD30909},
        {PasswordQualityEstimator::weak, 0xFFFF8800, 0xFFE67C0A},
        {PasswordQualityEstimator::good, 0xFFFAD000, 0xFFD7BF09},
        {PasswordQualityEstimator::strong, 0xFF0FB800, 0xFF3FBF08},
        {PasswordQualityEstimator::veryStrong, 0xFF0FB800, 0xFF3FBF08},
        {PasswordQualityEstimator::perfect, 0xFF0FB800, 0xFF3FBF08},
        {PasswordQualityEstimator::none, 0xFF999999, 0xFF73767D},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PasswordStrengthService::getPasswordStrengthColor(c.level, light), c.light) << toString(c.level);
        EXPECT_EQ(PasswordStrengthService::getPasswordStrengthColor(c.level, dark), c.dark) << toString(c.level);
    }
}

}  // namespace
}  // namespace korvane
