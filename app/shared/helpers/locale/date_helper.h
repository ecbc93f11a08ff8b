#pragma once

#include "runtime/clock.h"

#include <QDateTime>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvane {

// Raised by DateHelper::parseFromDotNet for a text that is no date.
class DateParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formatting and lenient parsing of dates, and the "ago" and "in" texts.
// Patterns are ICU date patterns ("yyyy-MM-dd", "MMM d, y", "h:mm a") and are
// applied in the time zone the QDateTime carries (UTC, an offset or local time).
class DateHelper {
public:
    static constexpr char recoveryKeyExpiryPattern[] = "yyyy-MM-dd";

    // The date in `pattern` with Qt's default locale (the one start-up sets
    // from the interface language); none for no date or an invalid one.
    static std::optional<std::string> format(std::string_view pattern, const std::optional<QDateTime>& date);

    // Abbreviated-month date, a space, hours and minutes ("Mar 5, 2024 2:30 PM")
    // in the interface language, or Qt's default locale when no language is set.
    static std::string formatDateTimeLong(const QDateTime& date);

    // An ISO-8601 date-time as the application's servers write it, with up to
    // seven fractional digits. None for no text or an empty one; throws
    // DateParseError for a text that is no date.
    static std::optional<QDateTime> parseFromDotNet(const std::optional<std::string>& text);
    // The same; none also for a text that is no date.
    static std::optional<QDateTime> tryParseFromDotNet(const std::optional<std::string>& text);

    // A date written in a connection: ISO-8601 (read as UTC when it names no
    // zone), else "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy hh:mm:ss a",
    // "MM/dd/yyyy HH:mm" or "MM/dd/yyyy" in UTC; none when nothing fits.
    static std::optional<QDateTime> parseConnectionDate(const std::optional<std::string>& text);

    // Lenient ISO-8601: "2024-03-05", "2024-03-05T10:00", "2024-03-05 10:00:00.1234567",
    // "20240305T100000Z", "...+02:00", "...-0500". A date without a zone is
    // local time, or UTC when `zonelessIsUtc`. The result is in UTC when the text
    // names a zone. None when the text is no date.
    static std::optional<QDateTime> parseIso8601(std::string_view text, bool zonelessIsUtc = false);

    // How long ago an ISO-8601 date was, translated: the relative-time wording
    // of the interface language under one day, then "n days" and "n months"
    // inside "lblAgoSuffixFormat". "" (and a log line) for a text that is no date.
    static std::string timeAgo(std::string_view isoDate, const Clock& clock = Clock::system());

    // The time left until an expiry, translated ("lblIn" n unit); the
    // relative-time wording for a date already past; none for no date.
    static std::optional<std::string> expirationStatus(const std::optional<QDateTime>& date,
                                                       const Clock& clock = Clock::system());
    // The same wording for a signed time left (negative = already past). The
    // one rule behind both expiry texts (this helper's and the decrypted
    // entry's): the unit follows the truncated minutes, hours and days (below
    // 60 minutes, 24 hours, 30 days, 365 days, else years); only the number
    // shown is rounded, at half an hour, half a day, 15 days and 183 days, so
    // 547 days read as 1 year and 548 as 2.
    static std::string expirationStatusText(std::chrono::microseconds left);

    // The local date 30 days from now as "yyyy-MM-dd".
    static std::string buildRecoveryKeyExpiryFromNow(const Clock& clock = Clock::system());

    // The relative-time wording ("5 minutes ago", "in 3 days", "now") of the
    // interface language for a signed offset from now (negative = past).
    static std::string relativeTimeText(std::chrono::milliseconds offset);
};

}  // namespace korvane
