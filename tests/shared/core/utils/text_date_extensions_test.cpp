#include "shared/core/utils/text_date_extensions.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korvane {
namespace {

TEST(StringExtensionsTest, IsNotNullOrEmpty) {
    EXPECT_FALSE(StringExtensions::isNotNullOrEmpty(std::nullopt));
    EXPECT_FALSE(StringExtensions::isNotNullOrEmpty(std::optional<std::string>()));
    EXPECT_FALSE(StringExtensions::isNotNullOrEmpty(std::string()));
    EXPECT_TRUE(StringExtensions::isNotNullOrEmpty(std::string(" ")));
    EXPECT_TRUE(StringExtensions::isNotNullOrEmpty(std::optional<std::string>("a")));
}

TEST(StringExtensionsTest, CapitalizeUpperCasesTheFirstCharacterAndLowerCasesTheRest) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "A"},
        {"hELLO wORLD", "Hello world"},
        {"élan", "Élan"},
        {"ÉCOLE", "École"},
        {"1ABC", "1abc"},
        // U+10428 (a surrogate pair in UTF-16) upper-cases to U+10400.
        {"\xF0\x90\x90\xA8XY", "\xF0\x90\x90\x80xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringExtensions::capitalize(c.text), c.expected);
    }
}

TEST(DateExTest, CompareToWithNullOrdersAbsentFirstAndInstantsByTime) {
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    const QDateTime sameInstantInParis = noon.toTimeZone(QTimeZone("Europe/Paris"));
    const QDateTime later = noon.addSecs(1);

    EXPECT_EQ(DateEx::compareToWithNull(std::nullopt, std::nullopt), 0);
    EXPECT_EQ(DateEx::compareToWithNull(std::nullopt, noon), -1);
    EXPECT_EQ(DateEx::compareToWithNull(noon, std::nullopt), 1);
    EXPECT_EQ(DateEx::compareToWithNull(noon, later), -1);
    EXPECT_EQ(DateEx::compareToWithNull(later, noon), 1);
    EXPECT_EQ(DateEx::compareToWithNull(noon, sameInstantInParis), 0);
    EXPECT_EQ(DateEx::compareToWithNull(QDateTime(), QDateTime()), 0);
    EXPECT_EQ(DateEx::compareToWithNull(QDateTime(), noon), -1);
}

}  // namespace
}  // namespace korvane
