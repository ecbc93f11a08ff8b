#include "shared/helpers/locale/date_helper.h"

#include "shared/core/utils/translations/app_localizations.h"
#include "shared/core/utils/translations/app_localizations_notifier.h"
#include "shared/helpers/log/log_helper.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace korvane {

namespace {

constexpr std::int64_t msPerMinute = 60 * 1000;
constexpr std::int64_t msPerHour = 60 * msPerMinute;
constexpr std::int64_t msPerDay = 24 * msPerHour;

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale icuLocale(const QLocale& locale) {
    // Qt's "C" locale has no counterpart in CLDR; American English reads the same.
    if (locale.language() == QLocale::C) {
        return icu::Locale("en", "US");
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale result = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
    if (U_FAILURE(status) || result.isBogus()) {
        return icu::Locale(locale.name().toStdString().c_str());
    }
    return result;
}

// The locale of texts shown in the interface language: the main window's
// language, or Qt's default locale before one is chosen.
QLocale interfaceLocale() {
    const auto catalogue = AppLocalizations::current();
    if (catalogue && !catalogue->locale().languageCode.empty()) {
        return formattingLocale(catalogue->locale());
    }
    return QLocale();
}

UDate toUDate(const QDateTime& date) {
    return static_cast<UDate>(date.toMSecsSinceEpoch());
}

// The ICU zone that shows the same wall-clock fields as the QDateTime: UTC, its
// named zone (the system zone for local time) when ICU knows it and agrees on
// the offset, otherwise a fixed offset.
std::unique_ptr<icu::TimeZone> icuZoneOf(const QDateTime& date) {
    if (date.timeSpec() == Qt::UTC) {
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString(u"UTC")));
    }
    const int offsetSeconds = date.offsetFromUtc();
    if (date.timeSpec() != Qt::OffsetFromUTC) {
        const QByteArray id = date.timeZone().id();
        if (!id.isEmpty()) {
            std::unique_ptr<icu::TimeZone> named(
                icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())));
            UErrorCode status = U_ZERO_ERROR;
            std::int32_t raw = 0;
            std::int32_t dst = 0;
            if (named && *named != icu::TimeZone::getUnknown()) {
                named->getOffset(toUDate(date), false, raw, dst, status);
                if (U_SUCCESS(status) && raw + dst == offsetSeconds * 1000) {
                    return named;
                }
            }
        }
    }
    return std::make_unique<icu::SimpleTimeZone>(offsetSeconds * 1000, icu::UnicodeString(u"GMT"));
}

std::optional<std::string> formatWith(const icu::UnicodeString& pattern, const icu::Locale& locale,
                                      const QDateTime& date) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(pattern, locale, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    formatter.adoptTimeZone(icuZoneOf(date).release());
    icu::UnicodeString out;
    icu::FieldPosition unused;
    formatter.format(toUDate(date), out, unused, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return toUtf8(out);
}

std::int64_t nowMs(const Clock& clock) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
}

std::string translateUnit(std::int64_t count, const char* singular, const char* plural,
                          const TranslateOptions& options = {}) {
    return Translate(count == 1 ? singular : plural, options);
}

// Digits of a fraction of a second beyond this many are cut; the cut keeps
// whatever follows the digits (a zone designator).
constexpr qsizetype keptFractionDigits = 5;
constexpr qsizetype longestUncutFraction = 6;

std::string cutLongFraction(const std::string& text) {
    const auto firstDot = text.find('.');
    if (firstDot == std::string::npos) {
        return text;
    }
    const auto secondDot = text.find('.', firstDot + 1);
    const auto partEnd = secondDot == std::string::npos ? text.size() : secondDot;
    const std::string part = text.substr(firstDot + 1, partEnd - firstDot - 1);
    if (static_cast<qsizetype>(part.size()) <= longestUncutFraction) {
        return text;
    }
    std::size_t digits = 0;
    while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9') {
        ++digits;
    }
    const std::string cut = part.substr(0, std::min<std::size_t>(digits, keptFractionDigits)) + part.substr(digits);
    return text.substr(0, firstDot + 1) + cut + text.substr(partEnd);
}

std::string shortForLog(std::string_view text) {
    constexpr std::size_t limit = 64;
    return text.size() <= limit ? std::string(text) : std::string(text.substr(0, limit)) + "...";
}

}  // namespace

std::optional<std::string> DateHelper::format(std::string_view pattern, const std::optional<QDateTime>& date) {
    if (!date || !date->isValid()) {
        return std::nullopt;
    }
    auto result = formatWith(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())),
                             icuLocale(QLocale()), *date);
    if (!result) {
        LogHelper::writeInLog("DateHelper.format - cannot format with the pattern: " + shortForLog(pattern));
    }
    return result;
}

std::string DateHelper::formatDateTimeLong(const QDateTime& date) {
    if (!date.isValid()) {
        return {};
    }
    const icu::Locale locale = icuLocale(interfaceLocale());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        LogHelper::writeInLog("DateHelper.formatDateTimeLong - no date patterns for the locale");
        return {};
    }
    const icu::UnicodeString datePattern = generator->getBestPattern(icu::UnicodeString(u"yMMMd"), status);
    const icu::UnicodeString timePattern = generator->getBestPattern(icu::UnicodeString(u"jm"), status);
    if (U_FAILURE(status)) {
        LogHelper::writeInLog("DateHelper.formatDateTimeLong - no date patterns for the locale");
        return {};
    }
    const auto datePart = formatWith(datePattern, locale, date);
    const auto timePart = formatWith(timePattern, locale, date);
    return datePart.value_or(std::string()) + " " + timePart.value_or(std::string());
}

std::optional<QDateTime> DateHelper::parseIso8601(std::string_view text, bool zonelessIsUtc) {
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto match = form.match(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    QDate date(number(1), number(2), number(3));
    if (!date.isValid()) {
        return std::nullopt;
    }
    const int hour = number(4);
    const int minute = number(5);
    const int second = number(6);
    const int millisecond = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    if (minute > 59 || second > 59) {
        return std::nullopt;
    }
    QTime time;
    if (hour == 24 && minute == 0 && second == 0 && millisecond == 0) {
        // 24:00 is the end of the day, that is midnight of the next one.
        date = date.addDays(1);
        time = QTime(0, 0);
    } else if (hour < 24) {
        time = QTime(hour, minute, second, millisecond);
    } else {
        return std::nullopt;
    }

    const QString zone = match.captured(8).trimmed();
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time, zonelessIsUtc ? Qt::UTC : Qt::LocalTime);
    } else if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int offsetHours = number(10);
        const int offsetMinutes = number(11);
        if (offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * (offsetHours * 3600 + offsetMinutes * 60)).toUTC();
    }
    if (!result.isValid()) {
        return std::nullopt;
    }
    return result;
}

std::optional<QDateTime> DateHelper::parseFromDotNet(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    auto parsed = parseIso8601(cutLongFraction(*text));
    if (!parsed) {
        throw DateParseError("Invalid date format: " + shortForLog(*text));
    }
    return parsed;
}

std::optional<QDateTime> DateHelper::tryParseFromDotNet(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return parseIso8601(cutLongFraction(*text));
}

std::optional<QDateTime> DateHelper::parseConnectionDate(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = QString::fromStdString(*text).trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // A connection date that names no zone was written in UTC.
    if (auto iso = parseIso8601(trimmed.toStdString(), true)) {
        return iso;
    }

    // The American forms, date and time read apart so that no local-time rule
    // (a daylight-saving gap) can touch a time that is meant as UTC.
    struct Pattern {
        QString time;  // empty: the date alone
    };
    static const Pattern patterns[] = {
        {QStringLiteral("HH:mm:ss")},
        {QStringLiteral("hh:mm:ss AP")},
        {QStringLiteral("HH:mm")},
        {QString()},
    };
    static const QRegularExpression firstBlank(QStringLiteral(R"(\s)"));
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    const qsizetype split = trimmed.indexOf(firstBlank);
    const QString datePart = split < 0 ? trimmed : trimmed.left(split);
    const QString timePart = split < 0 ? QString() : trimmed.mid(split + 1).trimmed();
    const QDate date = american.toDate(datePart, QStringLiteral("MM/dd/yyyy"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    for (const auto& pattern : patterns) {
        if (pattern.time.isEmpty()) {
            if (timePart.isEmpty()) {
                return QDateTime(date, QTime(0, 0), Qt::UTC);
            }
            continue;
        }
        const QTime time = american.toTime(timePart, pattern.time);
        if (time.isValid()) {
            return QDateTime(date, time, Qt::UTC);
        }
    }
    return std::nullopt;
}

std::string DateHelper::relativeTimeText(std::chrono::milliseconds offset) {
    const std::int64_t signedMs = offset.count();
    const std::int64_t ms = signedMs < 0 ? -signedMs : signedMs;
    const double sign = signedMs < 0 ? -1.0 : 1.0;

    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icuLocale(interfaceLocale()), status);
    if (U_FAILURE(status)) {
        LogHelper::writeInLog("DateHelper.relativeTimeText - no relative-time texts for the locale");
        return {};
    }
    icu::UnicodeString out;
    if (ms < msPerMinute) {
        formatter.format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, out, status);
    } else {
        std::int64_t value = 0;
        URelativeDateTimeUnit unit = UDAT_REL_UNIT_MINUTE;
        if (ms < msPerHour) {
            value = ms / msPerMinute;
        } else if (ms < msPerDay) {
            value = ms / msPerHour;
            unit = UDAT_REL_UNIT_HOUR;
        } else if (ms < 30 * msPerDay) {
            value = ms / msPerDay;
            unit = UDAT_REL_UNIT_DAY;
        } else if (ms < 365 * msPerDay) {
            value = ms / msPerDay / 30;
            unit = UDAT_REL_UNIT_MONTH;
        } else {
            value = ms / msPerDay / 365;
            unit = UDAT_REL_UNIT_YEAR;
        }
        formatter.formatNumeric(sign * static_cast<double>(value), unit, out, status);
    }
    if (U_FAILURE(status)) {
        LogHelper::writeInLog("DateHelper.relativeTimeText - formatting failed");
        return {};
    }
    return toUtf8(out);
}

std::string DateHelper::timeAgo(std::string_view isoDate, const Clock& clock) {
    const auto date = parseIso8601(isoDate);
    if (!date) {
        LogHelper::writeInLog("DateHelper.timeAgo - not an ISO-8601 date: " + shortForLog(isoDate));
        return {};
    }
    const std::int64_t elapsed = nowMs(clock) - date->toMSecsSinceEpoch();
    if (elapsed < msPerDay) {
        // A date a little ahead (clocks differ) reads as now.
        return relativeTimeText(std::chrono::milliseconds(-std::max<std::int64_t>(elapsed, 0)));
    }
    const std::int64_t wholeDays = elapsed / msPerDay;
    const TranslateOptions lower{.toLowerCase = true};
    std::string amount;
    if (wholeDays < 30) {
        const std::int64_t days = (elapsed + msPerDay - 1) / msPerDay;
        amount = std::to_string(days) + " " + translateUnit(days, "lblDay", "lblDays", lower);
    } else {
        const std::int64_t months = wholeDays / 30;
        amount = std::to_string(months) + " " + translateUnit(months, "lblMonth", "lblMonths", lower);
    }
    return Translate("lblAgoSuffixFormat", TranslateOptions{.valuesToReplace = {amount}});
}

std::optional<std::string> DateHelper::expirationStatus(const std::optional<QDateTime>& date, const Clock& clock) {
    if (!date || !date->isValid()) {
        return std::nullopt;
    }
    const std::int64_t left = date->toMSecsSinceEpoch() - nowMs(clock);
    return expirationStatusText(std::chrono::milliseconds(left));
}

std::string DateHelper::expirationStatusText(std::chrono::microseconds left) {
    if (left.count() < 0) {
        // Whole milliseconds, rounded toward the past.
        return relativeTimeText(std::chrono::floor<std::chrono::milliseconds>(left));
    }
    const std::int64_t minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count();
    const std::int64_t hours = std::chrono::duration_cast<std::chrono::hours>(left).count();
    const std::int64_t days = hours / 24;
    std::int64_t amount = 0;
    const char* singular = nullptr;
    const char* plural = nullptr;
    if (minutes < 60) {
        amount = minutes;
        singular = "lblMinute";
        plural = "lblMinutes";
    } else if (hours < 24) {
        amount = hours + (minutes % 60 >= 30 ? 1 : 0);
        singular = "lblHour";
        plural = "lblHours";
    } else if (days < 30) {
        amount = days + (hours % 24 >= 12 ? 1 : 0);
        singular = "lblDay";
        plural = "lblDays";
    } else if (days < 365) {
        amount = days / 30 + (days % 30 >= 15 ? 1 : 0);
        singular = "lblMonth";
        plural = "lblMonths";
    } else {
        amount = days / 365 + (days % 365 >= 183 ? 1 : 0);
        singular = "lblYear";
        plural = "lblYears";
    }
    return Translate("lblIn") + " " + std::to_string(amount) + " " + translateUnit(amount, singular, plural);
}

std::string DateHelper::buildRecoveryKeyExpiryFromNow(const Clock& clock) {
    constexpr std::int64_t validity = 2'592'000LL * 1000;
    const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(nowMs(clock) + validity, Qt::LocalTime);
    return expiry.date().toString(Qt::ISODate).toStdString();
}

}  // namespace korvane
