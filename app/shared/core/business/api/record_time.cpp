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

schema::Timestamp localTimestamp(Clock::TimePoint time) {
    const std::int64_t micros = utcMicroseconds(time);
    const std::int64_t millis = floorDiv(micros, microsPerMilli);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    // The same wall-clock fields counted from 1970-01-01T00:00:00 of that clock.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    return schema::Timestamp::local(wall.toMSecsSinceEpoch() * microsPerMilli + (micros - millis * microsPerMilli));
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
