#include "shared/core/models/schema/timestamp.h"

#include "runtime/ascii.h"
#include "shared/core/models/schema/schema_errors.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdlib>

namespace korvane::schema {

namespace {

constexpr std::int64_t microsPerSecond = 1'000'000;
constexpr std::int64_t microsPerDay = 86'400 * microsPerSecond;
// Days on either side of the epoch that the timestamp range covers.
constexpr std::int64_t maxDays = Timestamp::maxMicroseconds / microsPerDay;

bool isLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(std::int64_t year, int month) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// A cursor over the text; every step either consumes what it expects or
// leaves the position where it was.
class Scanner {
public:
    explicit Scanner(std::string_view source) : text(source) {}

    bool atEnd() const { return pos == text.size(); }
    bool peek(char c) const { return pos < text.size() && text[pos] == c; }
    bool peekDigit() const { return pos < text.size() && ascii::isDigit(text[pos]); }
    bool accept(char c) {
        if (peek(c)) {
            ++pos;
            return true;
        }
        return false;
    }
    // Exactly `count` digits.
    std::optional<int> digits(std::size_t count) {
        if (text.size() - pos < count) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = text[pos + i];
            if (!ascii::isDigit(c)) {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        pos += count;
        return value;
    }
    // One or more digits as microseconds: the first six count, the rest are dropped.
    std::optional<std::int64_t> fraction() {
        if (!peekDigit()) {
            return std::nullopt;
        }
        std::int64_t value = 0;
        std::size_t count = 0;
        for (; peekDigit(); ++pos, ++count) {
            if (count < 6) {
                value = value * 10 + (text[pos] - '0');
            }
        }
        for (; count < 6; ++count) {
            value *= 10;
        }
        return value;
    }
    std::size_t position() const { return pos; }

private:
    std::string_view text;
    std::size_t pos = 0;
};

struct Fields {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t micros = 0;
    bool hasZone = false;
    int offsetMinutes = 0;
};

// Everything after the year: -?MM-?DD, then the optional time and zone.
bool parseAfterYear(Scanner& s, Fields& f) {
    s.accept('-');
    const auto month = s.digits(2);
    if (!month) {
        return false;
    }
    s.accept('-');
    const auto day = s.digits(2);
    if (!day) {
        return false;
    }
    f.month = *month;
    f.day = *day;
    if (s.atEnd()) {
        return true;
    }
    if (!s.accept('T') && !s.accept(' ')) {
        return false;
    }
    const auto hour = s.digits(2);
    if (!hour) {
        return false;
    }
    f.hour = *hour;
    if (s.accept(':') || s.peekDigit()) {
        const auto minute = s.digits(2);
        if (!minute) {
            return false;
        }
        f.minute = *minute;
        if (s.accept(':') || s.peekDigit()) {
            const auto second = s.digits(2);
            if (!second) {
                return false;
            }
            f.second = *second;
            if (s.accept('.') || s.accept(',')) {
                const auto fraction = s.fraction();
                if (!fraction) {
                    return false;
                }
                f.micros = *fraction;
            }
        }
    }
    if (s.atEnd()) {
        return true;
    }
    s.accept(' ');
    if (s.accept('Z') || s.accept('z')) {
        f.hasZone = true;
        return s.atEnd();
    }
    int sign = 0;
    if (s.accept('+')) {
        sign = 1;
    } else if (s.accept('-')) {
        sign = -1;
    } else {
        return false;
    }
    const auto offsetHours = s.digits(2);
    if (!offsetHours) {
        return false;
    }
    int offsetMinutes = 0;
    if (!s.atEnd()) {
        s.accept(':');
        const auto minutes = s.digits(2);
        if (!minutes || *minutes > 59) {
            return false;
        }
        offsetMinutes = *minutes;
    }
    if (*offsetHours > 23) {
        return false;
    }
    f.hasZone = true;
    f.offsetMinutes = sign * (*offsetHours * 60 + offsetMinutes);
    return s.atEnd();
}

// The year is four to six digits with an optional sign; like a backtracking
// pattern, the longest run that lets the rest match wins.
std::optional<Fields> parseFields(std::string_view text) {
    std::size_t signLength = 0;
    int sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        signLength = 1;
        sign = text[0] == '-' ? -1 : 1;
    }
    for (std::size_t yearDigits = 6; yearDigits >= 4; --yearDigits) {
        Scanner s(text.substr(signLength));
        const auto year = s.digits(yearDigits);
        if (!year) {
            continue;
        }
        Fields f;
        f.year = sign * static_cast<std::int64_t>(*year);
        if (parseAfterYear(s, f)) {
            return f;
        }
    }
    return std::nullopt;
}

void appendDigits(std::string& out, std::int64_t value, int width) {
    std::array<char, 24> buffer{};
    int length = 0;
    do {
        buffer[static_cast<std::size_t>(length++)] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = length; i < width; ++i) {
        out += '0';
    }
    while (length > 0) {
        out += buffer[static_cast<std::size_t>(--length)];
    }
}

}  // namespace

Timestamp Timestamp::utc(std::int64_t microsecondsSinceEpoch) {
    return Timestamp(microsecondsSinceEpoch, true);
}

Timestamp Timestamp::local(std::int64_t wallClockMicroseconds) {
    return Timestamp(wallClockMicroseconds, false);
}

std::optional<Timestamp> Timestamp::tryParse(std::string_view text) {
    const std::optional<Fields> parsed = parseFields(text);
    if (!parsed) {
        return std::nullopt;
    }
    const Fields& f = *parsed;
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) || f.hour > 23 ||
        f.minute > 59 || f.second > 59) {
        return std::nullopt;
    }
    const std::int64_t days = daysFromCivil(f.year, f.month, f.day);
    // One day of margin for the offset; the exact bound is checked below.
    if (days > maxDays + 1 || days < -maxDays - 1) {
        return std::nullopt;
    }
    std::int64_t micros = days * microsPerDay + ((f.hour * 60 + f.minute) * 60 + f.second) * microsPerSecond +
                          f.micros - static_cast<std::int64_t>(f.offsetMinutes) * 60 * microsPerSecond;
    if (micros > maxMicroseconds || micros < -maxMicroseconds) {
        return std::nullopt;
    }
    return Timestamp(micros, f.hasZone);
}

Timestamp Timestamp::parse(std::string_view text) {
    const std::optional<Timestamp> timestamp = tryParse(text);
    if (!timestamp) {
        throw SchemaFormatError("Invalid date format");
    }
    return *timestamp;
}

std::string Timestamp::toIsoString() const {
    // Floor division keeps times before 1970 on the right day.
    std::int64_t days = micros / microsPerDay;
    std::int64_t ofDay = micros % microsPerDay;
    if (ofDay < 0) {
        ofDay += microsPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    std::string out;
    out.reserve(32);
    if (date.year >= 0 && date.year <= 9999) {
        appendDigits(out, date.year, 4);
    } else {
        out += date.year < 0 ? '-' : '+';
        appendDigits(out, std::llabs(date.year), 6);
    }
    out += '-';
    appendDigits(out, date.month, 2);
    out += '-';
    appendDigits(out, date.day, 2);
    out += 'T';
    const std::int64_t seconds = ofDay / microsPerSecond;
    appendDigits(out, seconds / 3600, 2);
    out += ':';
    appendDigits(out, seconds / 60 % 60, 2);
    out += ':';
    appendDigits(out, seconds % 60, 2);
    out += '.';
    const std::int64_t fraction = ofDay % microsPerSecond;
    appendDigits(out, fraction / 1000, 3);
    if (fraction % 1000 != 0) {
        appendDigits(out, fraction % 1000, 3);
    }
    if (utcFlag) {
        out += 'Z';
    }
    return out;
}

std::optional<Timestamp> readTimestamp(const nlohmann::json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw SchemaTypeError("A date-time must be given as ISO-8601 text");
    }
    return Timestamp::parse(value.get_ref<const std::string&>());
}

void writeTimestamp(nlohmann::json& out, const std::optional<Timestamp>& value) {
    if (value) {
        out = value->toIsoString();
    } else {
        out = nullptr;
    }
}

}  // namespace korvane::schema
