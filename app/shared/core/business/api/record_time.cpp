#include "shared/core/business/api/record_time.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>

namespace korvane::business {

namespace {

constexpr std::int64_t microsPerMilli = 1000;

// Floor division, so times before 1970 keep a non-negative remainder.
std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t utcMicroseconds(Clock::TimePoint time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

std::int64_t utcMicroseconds(const schema::Timestamp& timestamp) {
    if (timestamp.isUtc()) {
        return timestamp.microseconds();
    }
    const std::int64_t millis = floorDiv(timestamp.microseconds(), microsPerMilli);
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
    return local.toMSecsSinceEpoch() * microsPerMilli + (timestamp.microseconds() - millis * microsPerMilli);
}

}  // namespace korvane::business
