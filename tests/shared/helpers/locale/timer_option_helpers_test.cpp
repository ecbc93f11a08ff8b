#include "shared/helpers/locale/timer_option_helpers.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using std::chrono::seconds;

TEST(ClipboardTimerHelper, GivesEachChoiceItsDelayAndNeverNone) {
    const std::pair<ClipboardTimer, std::optional<seconds>> cases[] = {
        {ClipboardTimer::ThirtySeconds, seconds(30)}, {ClipboardTimer::OneMinute, seconds(60)},
        {ClipboardTimer::TwoMinutes, seconds(120)},   {ClipboardTimer::ThreeMinutes, seconds(180)},
        {ClipboardTimer::FourMinutes, seconds(240)},  {ClipboardTimer::FiveMinutes, seconds(300)},
        {ClipboardTimer::Never, std::nullopt},
    };
    for (const auto& [timer, expected] : cases) {
        EXPECT_EQ(ClipboardTimerHelper::getDurationFromClipboardTimer(timer), expected) << static_cast<int>(timer);
    }
    // The preference stores the index; the order of the members is that index.
    EXPECT_EQ(static_cast<int>(ClipboardTimer::Never), 6);
}

TEST(RevealTimerHelper, GivesEachChoiceItsDelayAndLabel) {
    const std::tuple<RevealTimer, seconds, const char*> cases[] = {
        {RevealTimer::FiveSeconds, seconds(5), "lblFiveSeconds"},
        {RevealTimer::TenSeconds, seconds(10), "lblTenSeconds"},
        {RevealTimer::FifteenSeconds, seconds(15), "lblFifteenSeconds"},
        {RevealTimer::ThirtySeconds, seconds(30), "lblThirtySeconds"},
        {RevealTimer::OneMinute, seconds(60), "lblOneMinute"},
        // A value read from an older or damaged preference.
        {static_cast<RevealTimer>(42), seconds(10), "lblTenSeconds"},
    };
    for (const auto& [timer, duration, label] : cases) {
        EXPECT_EQ(RevealTimerHelper::getDurationFromRevealTimer(timer), duration) << static_cast<int>(timer);
        EXPECT_EQ(RevealTimerHelper::getLabelFromLockTime(timer), label) << static_cast<int>(timer);
    }
}

}  // namespace
}  // namespace korvane
