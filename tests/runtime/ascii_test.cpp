#include "runtime/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvane {
namespace {

TEST(Ascii, ClassifiesOnlyAsciiCharacters) {
    struct Case {
        char c;
        bool space, digit, alpha;
    };
    const Case cases[] = {
        {' ', true, false, false},     {'\t', true, false, false},    {'\n', true, false, false},
        {'\v', true, false, false},    {'\f', true, false, false},    {'\r', true, false, false},
        {'\0', false, false, false},   {'\x1c', false, false, false},  // a separator, not white space
        {'\x08', false, false, false}, {'\x0e', false, false, false},  // just outside \t..\r
        {'0', false, true, false},     {'9', false, true, false},     {'/', false, false, false},
        {':', false, false, false},    {'A', false, false, true},     {'Z', false, false, true},
        {'a', false, false, true},     {'z', false, false, true},     {'@', false, false, false},
        {'[', false, false, false},    {'`', false, false, false},    {'{', false, false, false},
        {'\x85', false, false, false},  // next line in Latin-1, a continuation byte in UTF-8
        {'\xa0', false, false, false},  // no-break space in Latin-1
        {'\xc9', false, false, false},  // "É" in Latin-1
    };
    for (const auto& c : cases) {
        const int code = static_cast<unsigned char>(c.c);
        EXPECT_EQ(ascii::isSpace(c.c), c.space) << code;
        EXPECT_EQ(ascii::isDigit(c.c), c.digit) << code;
        EXPECT_EQ(ascii::isAlpha(c.c), c.alpha) << code;
        EXPECT_EQ(ascii::isAlnum(c.c), c.digit || c.alpha) << code;
    }
}

TEST(Ascii, ChangesTheCaseOfAsciiLettersOnly) {
    struct Case {
        std::string_view text, lower, upper;
    };
    const Case cases[] = {
        {"Content-TYPE", "content-type", "CONTENT-TYPE"},
        {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},  // the neighbours of the letters stay
        {"Ärger éÉ", "\xc3\x84rger \xc3\xa9\xc3\x89", "\xc3\x84RGER \xc3\xa9\xc3\x89"},  // UTF-8 bytes stay
        {"\xc9\xe9", "\xc9\xe9", "\xc9\xe9"},                                            // so do Latin-1 letters
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ascii::toLower(c.text), c.lower) << c.text;
        EXPECT_EQ(ascii::toUpper(c.text), c.upper) << c.text;
    }
    EXPECT_EQ(ascii::toLower('Q'), 'q');
    EXPECT_EQ(ascii::toUpper('q'), 'Q');
    EXPECT_EQ(ascii::toUpper('\xe9'), '\xe9');
}

TEST(Ascii, ComparesWithoutAsciiCase) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"Authorization", "AUTHORIZATION", true},
        {"x-zarvix-tokenid", "X-ZARVIX-TokenId", true},
        {"", "", true},
        {"Accept", "Accept-Language", false},
        {"accept", "accepts", false},
        {"@", "`", false},                // 0x40 and 0x60 differ only in the case bit
        {"[", "{", false},                // so do 0x5B and 0x7B
        {"\xc3\x89", "\xc3\xa9", false},  // "É" and "é" are not ASCII
        {"Kelvin",
         "\xe2\x84\xaa"
         "elvin",
         false},  // the Kelvin sign is no K
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ascii::equalsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(ascii::equalsIgnoreCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }

    struct Prefix {
        std::string_view text, prefix;
        bool starts;
    };
    const Prefix prefixes[] = {
        {"HTTPS://vault.example", "https://", true},
        {"Http", "http", true},
        {"htt", "http", false},
        {"ftp://x", "http", false},
        {"anything", "", true},
    };
    for (const auto& p : prefixes) {
        EXPECT_EQ(ascii::startsWithIgnoreCase(p.text, p.prefix), p.starts) << p.text << " / " << p.prefix;
    }
}

TEST(Ascii, TrimsTheGivenBlanksAtBothEnds) {
    struct Case {
        std::string_view text;
        std::string_view blanks;  // empty: the default white space
        std::string_view trimmed;
    };
    const Case cases[] = {
        {"  a b \t\n", {}, "a b"},
        {"\v\fkey=value\r", {}, "key=value"},
        {"x", {}, "x"},
        {"", {}, ""},
        {" \t\r\n\v\f", {}, ""},
        {"\xc2\xa0x\xc2\xa0", {}, "\xc2\xa0x\xc2\xa0"},  // the UTF-8 no-break space is no ASCII blank
        {"\x1c x \x1c", {}, "\x1c x \x1c"},
        {"\r\tABC:12 \f\n", " \t\r", "ABC:12 \f\n"},  // only the blanks asked for
        {" \t\r", " \t\r", ""},
    };
    for (const auto& c : cases) {
        const std::string_view got = c.blanks.empty() ? ascii::trim(c.text) : ascii::trim(c.text, c.blanks);
        EXPECT_EQ(got, c.trimmed) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace korvane
