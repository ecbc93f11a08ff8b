#include "object_store/pellix/pellix_time.h"

#include "shared/core/business/api/record_time.h"

#include <QDateTime>

#include <chrono>

namespace korvane::store::pellix {

Timestamp toStoredTime(const schema::Timestamp& date) {
    const std::chrono::sys_time<std::chrono::microseconds> instant{
        std::chrono::microseconds(business::utcMicroseconds(date))};
    return std::chrono::floor<std::chrono::milliseconds>(instant);
}

std::optional<Timestamp> toStoredTime(const std::optional<schema::Timestamp>& date) {
    return date ? std::optional<Timestamp>(toStoredTime(*date)) : std::nullopt;
}

schema::Timestamp fromStoredTime(Timestamp stored) {
    const std::int64_t millis = stored.time_since_epoch().count();
    const std::int64_t offsetSeconds = QDateTime::fromMSecsSinceEpoch(millis).offsetFromUtc();
    return schema::Timestamp::local(millis * 1000 + offsetSeconds * 1'000'000);
}

std::optional<schema::Timestamp> fromStoredTime(const std::optional<Timestamp>& stored) {
    return stored ? std::optional<schema::Timestamp>(fromStoredTime(*stored)) : std::nullopt;
}

}  // namespace korvane::store::pellix
