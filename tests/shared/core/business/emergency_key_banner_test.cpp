#include "shared/core/business/emergency_key_banner.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korvane::business {
namespace {

TEST(EmergencyKeyBanner, ShowsForATemporaryKeyDueWithinFifteenDaysInAPellixSpace) {
    const Clock::TimePoint now{std::chrono::seconds(1767225600)};
    const auto dueIn = [&now](std::chrono::hours hours, bool temporary) {
        SystemSettings settings;
        settings.pellixNotification = PellixNotification{};
        settings.pellixNotification->nextEmergencyKeyNotification = schema::Timestamp::utc(
            std::chrono::duration_cast<std::chrono::microseconds>((now + hours).time_since_epoch()).count());
        if (temporary) {
            settings.encryptedEmergencyKey = "temporary";
        }
        return settings;
    };
    const SystemSettings due = dueIn(std::chrono::hours(24 * 10), true);
    const SystemSettings notDue = dueIn(std::chrono::hours(24 * 20), true);
    const SystemSettings permanent = dueIn(std::chrono::hours(24 * 10), false);

    EXPECT_TRUE(EmergencyKeyBanner::isShown(&due, nullptr, ApplicationType::Cloud, now));
    EXPECT_TRUE(EmergencyKeyBanner::isShown(nullptr, &due, ApplicationType::Cloud, now));
    EXPECT_FALSE(EmergencyKeyBanner::isShown(&notDue, &due, ApplicationType::Cloud, now));
    EXPECT_FALSE(EmergencyKeyBanner::isShown(&permanent, nullptr, ApplicationType::Cloud, now));
    EXPECT_FALSE(EmergencyKeyBanner::isShown(&due, nullptr, ApplicationType::Zarvix, now));
    EXPECT_FALSE(EmergencyKeyBanner::isShown(nullptr, nullptr, ApplicationType::Cloud, now));
}

}  // namespace
}  // namespace korvane::business
