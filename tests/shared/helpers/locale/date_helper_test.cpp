#include "shared/helpers/locale/date_helper.h"

#include "runtime/clock.h"
#include "shared/core/utils/translations/app_localizations.h"
#include "support/log_reader.h"
#include "support/test_environment.h"

#include <QLocale>
#include <QTimeZone>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// The instant, or "none", for readable failures.
std::string describe(const std::optional<QDateTime>& date) {
    return date ? date->toUTC().toString(Qt::ISODateWithMs).toStdString() : std::string("none");
}

// Installs the main window's catalogue for one language with the texts the
// date helpers use, and removes it again.
class ScopedCatalogue {
public:
    ScopedCatalogue(AppLocale locale, TranslationBundle texts) {
        auto bundle = std::make_shared<const TranslationBundle>(std::move(texts));
        AppLocalizations::setCurrent(std::make_shared<const AppLocalizations>(std::move(locale), bundle, bundle));
    }
    ~ScopedCatalogue() { AppLocalizations::setCurrent(nullptr); }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;
};

TranslationBundle englishTexts() {
    // Capitalised on purpose: the "ago" units must come out in lower case.
    return {{"lblAgoSuffixFormat", "{0} ago"},
            {"lblIn", "in"},
            {"lblDay", "Day"},
            {"lblDays", "Days"},
            {"lblMonth", "Month"},
            {"lblMonths", "Months"},
            {"lblMinute", "minute"},
            {"lblMinutes", "minutes"},
            {"lblHour", "hour"},
            {"lblHours", "hours"},
            {"lblYear", "year"},
            {"lblYears", "years"}};
}

class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale previous;
};

// --- Parsing -----------------------------------------------------------------

TEST(DateHelperParse, ReadsIsoDatesLeniently) {
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"2024-03-05T10:00:00Z", utc(2024, 3, 5, 10)},
        {"2024-03-05t10:00:00z", utc(2024, 3, 5, 10)},
        {"2024-03-05T10:00:00.123+02:00", utc(2024, 3, 5, 8, 0, 0, 123)},
        {"2024-03-05T10:00:00,5-0130", utc(2024, 3, 5, 11, 30, 0, 500)},
        {"20240305T100000-05", utc(2024, 3, 5, 15)},
        {"2024-03-05T10:00Z", utc(2024, 3, 5, 10)},
        {"2024-03-05 10:00:00 Z", utc(2024, 3, 5, 10)},
        {"2024-03-05T10:00:00.1234567Z", utc(2024, 3, 5, 10, 0, 0, 123)},
        {"2024-03-05T24:00:00Z", utc(2024, 3, 6)},
        {"+002024-03-05T10:00:00Z", utc(2024, 3, 5, 10)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29)},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-05T25:00:00Z", std::nullopt},
        {"2024-03-05T24:00:01Z", std::nullopt},
        {"2024-03-05T10:60:00Z", std::nullopt},
        {"2024-03-05T10:00:00+24:00", std::nullopt},
        {"2024-03-05Z", std::nullopt},
        {"2024-03-05T10:00:00Zjunk", std::nullopt},
        {"5 March 2024", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(describe(DateHelper::parseIso8601(text)), describe(expected)) << text;
    }
}

TEST(DateHelperParse, IsoDateWithoutZoneIsLocalUnlessToldOtherwise) {
    const auto local = DateHelper::parseIso8601("2024-03-05T10:00:00");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    const auto dateOnly = DateHelper::parseIso8601("2024-03-05", true);
    EXPECT_EQ(describe(dateOnly), describe(utc(2024, 3, 5)));
}

TEST(DateHelperParse, ServerDatesKeepFiveOfSevenFractionalDigitsAndTheirZone) {
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"2024-03-05T10:00:00.1234567Z", utc(2024, 3, 5, 10, 0, 0, 123)},
        {"2024-03-05T10:00:00.9999999+01:00", utc(2024, 3, 5, 9, 0, 0, 999)},
        {"2024-03-05T10:00:00.12Z", utc(2024, 3, 5, 10, 0, 0, 120)},
        {"2024-03-05T10:00:00Z", utc(2024, 3, 5, 10)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(describe(DateHelper::parseFromDotNet(std::string(text))), describe(expected)) << text;
        EXPECT_EQ(describe(DateHelper::tryParseFromDotNet(std::string(text))), describe(expected)) << text;
    }
}

TEST(DateHelperParse, ServerDateThatIsNoDateFailsOrGivesNone) {
    EXPECT_EQ(DateHelper::parseFromDotNet(std::nullopt), std::nullopt);
    EXPECT_EQ(DateHelper::parseFromDotNet(std::string()), std::nullopt);
    EXPECT_THROW(DateHelper::parseFromDotNet(std::string("word")), DateParseError);
    EXPECT_THROW(DateHelper::parseFromDotNet(std::string("2024-03-05T10:00:00.1234567Q")), DateParseError);
    EXPECT_EQ(DateHelper::tryParseFromDotNet(std::string("word")), std::nullopt);
    EXPECT_EQ(DateHelper::tryParseFromDotNet(std::string("1.2345678.9")), std::nullopt);
    EXPECT_EQ(DateHelper::tryParseFromDotNet(std::nullopt), std::nullopt);
}

const struct ConnectionCase {
    std::optional<std::string> text;
    std::optional<QDateTime> expected;
} connectionCases[] = {
    {"2024-03-05T10:00:00", utc(2024, 3, 5, 10)},
    {"  2024-03-05T10:00:00+02:00\n", utc(2024, 3, 5, 8)},
    {"2024-03-05T10:00:00z", utc(2024, 3, 5, 10)},
    {"2024-03-05", utc(2024, 3, 5)},
    {"03/05/2024 02:30:00 PM", utc(2024, 3, 5, 14, 30)},
    {"03/05/2024 12:15:00 AM", utc(2024, 3, 5, 0, 15)},
    {"03/05/2024 14:30:00", utc(2024, 3, 5, 14, 30)},
    {"03/05/2024 14:30", utc(2024, 3, 5, 14, 30)},
    {"03/05/2024", utc(2024, 3, 5)},
    // In New York 02:30 on this day does not exist; in UTC it does.
    {"03/10/2024 02:30:00", utc(2024, 3, 10, 2, 30)},
    {"13/05/2024", std::nullopt},
    {"03/05/2024 25:00", std::nullopt},
    {"03/05/2024 02:30:00 PM tomorrow", std::nullopt},
    {"yesterday", std::nullopt},
    {"   ", std::nullopt},
    {"", std::nullopt},
    {std::nullopt, std::nullopt},
};

void expectConnectionDates() {
    for (const auto& [text, expected] : connectionCases) {
        const auto parsed = DateHelper::parseConnectionDate(text);
        EXPECT_EQ(describe(parsed), describe(expected)) << text.value_or("<none>");
        if (parsed) {
            EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << *text;
        }
    }
}

TEST(DateHelperParse, ConnectionDatesAreReadAsUtc) {
    expectConnectionDates();
}

// --- Formatting --------------------------------------------------------------

TEST(DateHelperFormat, UsesIcuPatternsInTheDefaultLocaleAndTheDatesZone) {
    const ScopedDefaultLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime afternoon = utc(2024, 3, 5, 14, 30, 7);
    EXPECT_EQ(DateHelper::format("yyyy-MM-dd", afternoon), "2024-03-05");
    EXPECT_EQ(DateHelper::format("EEE, MMM d, y 'at' h:mm a", afternoon), "Tue, Mar 5, 2024 at 2:30 PM");
    EXPECT_EQ(DateHelper::format("HH:mm:ss", afternoon.toOffsetFromUtc(3600)), "15:30:07");
    EXPECT_EQ(DateHelper::format("yyyy-MM-dd", std::nullopt), std::nullopt);
    EXPECT_EQ(DateHelper::format("yyyy-MM-dd", QDateTime()), std::nullopt);

    const ScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(DateHelper::format("d. MMMM y", afternoon), "5. März 2024");
}

TEST(DateHelperFormat, LongDateTimeFollowsTheInterfaceLanguage) {
    const QDateTime afternoon = utc(2024, 3, 5, 14, 30);
    {
        // No interface language yet: the default locale.
        const ScopedDefaultLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(DateHelper::formatDateTimeLong(afternoon), "Mar 5, 2024 2:30\u202FPM");
    }
    {
        const ScopedCatalogue german({"de", ""}, {});
        EXPECT_EQ(DateHelper::formatDateTimeLong(afternoon), "5. März 2024 14:30");
    }
    {
        const ScopedCatalogue chinese({"zh", "TW"}, {});
        EXPECT_EQ(DateHelper::formatDateTimeLong(afternoon), "2024年3月5日 下午2:30");
    }
}

// --- "ago" and "in" ----------------------------------------------------------

std::string isoBefore(const FakeClock& clock, std::chrono::seconds ago) {
    return clock.currentDateTimeUtc().addSecs(-ago.count()).toString(Qt::ISODateWithMs).toStdString();
}

TEST(DateHelperRelative, TimeAgoCountsDaysThenMonths) {
    const ScopedCatalogue english({"en", "US"}, englishTexts());
    const FakeClock clock;
    const std::pair<std::chrono::seconds, const char*> cases[] = {
        {0s, "now"},
        {59s, "now"},
        {5min, "5 minutes ago"},
        {3h, "3 hours ago"},
        {23h + 59min, "23 hours ago"},
        {24h, "1 day ago"},
        {24h + 1s, "2 days ago"},
        {29 * 24h + 1h, "30 days ago"},
        {30 * 24h, "1 month ago"},
        {45 * 24h, "1 month ago"},
        {60 * 24h, "2 months ago"},
        {400 * 24h, "13 months ago"},
        // A little ahead, as when the server's clock runs fast.
        {-2min, "now"},
    };
    for (const auto& [ago, expected] : cases) {
        EXPECT_EQ(DateHelper::timeAgo(isoBefore(clock, ago), clock), expected) << ago.count() << " s";
    }
}

TEST(DateHelperRelative, TimeAgoUnderADaySpeaksTheInterfaceLanguage) {
    const ScopedCatalogue german({"de", ""}, {{"lblAgoSuffixFormat", "vor {0}"}, {"lblDays", "Tage"}});
    const FakeClock clock;
    EXPECT_EQ(DateHelper::timeAgo(isoBefore(clock, 5min), clock), "vor 5 Minuten");
    EXPECT_EQ(DateHelper::timeAgo(isoBefore(clock, 72h), clock), "vor 3 tage");
}

TEST(DateHelperRelative, TimeAgoOfATextThatIsNoDateIsEmptyAndLogged) {
    const test::LogScope log;
    EXPECT_EQ(DateHelper::timeAgo("last week"), "");
    EXPECT_THAT(test::logText(), testing::HasSubstr("Level: ERROR\n"));
    EXPECT_THAT(test::logText(),
                testing::HasSubstr("Message:\nDateHelper.timeAgo - not an ISO-8601 date: last week\n"));
}

TEST(DateHelperRelative, ExpirationStatusRoundsToTheNearestUnit) {
    const ScopedCatalogue english({"en", "US"}, englishTexts());
    const FakeClock clock;
    // Unlike the "ago" texts, units keep the case of their translation.
    const std::pair<std::chrono::seconds, const char*> cases[] = {
        {30s, "in 0 minutes"},
        {1min, "in 1 minute"},
        {59min + 59s, "in 59 minutes"},
        {60min, "in 1 hour"},
        {89min + 59s, "in 1 hour"},
        {90min, "in 2 hours"},
        {23h + 45min, "in 24 hours"},
        {24h, "in 1 Day"},
        {24h + 11h + 59min, "in 1 Day"},
        {24h + 12h, "in 2 Days"},
        {29 * 24h + 13h, "in 30 Days"},
        {30 * 24h, "in 1 Month"},
        {44 * 24h, "in 1 Month"},
        {45 * 24h, "in 2 Months"},
        {364 * 24h, "in 12 Months"},
        {365 * 24h, "in 1 year"},
        {547 * 24h, "in 1 year"},
        {548 * 24h, "in 2 years"},
        {-2h, "2 hours ago"},
        {-3 * 24h, "3 days ago"},
        {-30s, "now"},
    };
    for (const auto& [left, expected] : cases) {
        const QDateTime expiry = clock.currentDateTimeUtc().addSecs(left.count());
        EXPECT_EQ(DateHelper::expirationStatus(expiry, clock), std::string(expected)) << left.count() << " s";
    }
    EXPECT_EQ(DateHelper::expirationStatus(std::nullopt, clock), std::nullopt);
}

TEST(DateHelperRelative, RecoveryKeyExpiresThirtyDaysFromNow) {
    FakeClock clock;
    EXPECT_EQ(DateHelper::buildRecoveryKeyExpiryFromNow(clock), "2026-01-31");
    clock.advance(std::chrono::hours(23));
    EXPECT_EQ(DateHelper::buildRecoveryKeyExpiryFromNow(clock), "2026-01-31");
    clock.advance(std::chrono::hours(1));
    EXPECT_EQ(DateHelper::buildRecoveryKeyExpiryFromNow(clock), "2026-02-01");
}

// --- The same in a zone west of UTC with daylight saving ---------------------

TEST(DateHelperInNewYork, UtcDatesStayUtcAndLocalDatesAreLocal) {
    const test::ScopedTimeZone newYork("America/New_York");
    ASSERT_EQ(QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc(), -5 * 3600)
        << "the time zone did not change";

    expectConnectionDates();
    EXPECT_EQ(describe(DateHelper::parseFromDotNet(std::string("2024-03-05T10:00:00.1234567Z"))),
              describe(utc(2024, 3, 5, 10, 0, 0, 123)));
    // Without a zone a server date is local time.
    EXPECT_EQ(describe(DateHelper::parseFromDotNet(std::string("2024-03-05T10:00:00.1234567"))),
              describe(utc(2024, 3, 5, 15, 0, 0, 123)));

    const ScopedDefaultLocale american(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime afternoon = utc(2024, 3, 5, 14, 30);
    EXPECT_EQ(DateHelper::format("HH:mm", afternoon), "14:30");
    EXPECT_EQ(DateHelper::format("HH:mm", afternoon.toLocalTime()), "09:30");
    EXPECT_EQ(DateHelper::format("HH:mm", utc(2024, 7, 5, 14, 30).toLocalTime()), "10:30");

    // 03:00 UTC on New Year's Day is still the old year in New York.
    const FakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1767225600 + 3 * 3600)));
    EXPECT_EQ(DateHelper::buildRecoveryKeyExpiryFromNow(clock), "2026-01-30");
}

}  // namespace
}  // namespace korvane
