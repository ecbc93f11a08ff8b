#include "shared/core/services/pattern_password_generator.h"

#include "runtime/clock.h"
#include "shared/core/services/password_characters.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {
namespace {

using password_characters::toCodePoints;

const std::u32string kLower = U"abcdefghijklmnopqrstuvwxyz";
const std::u32string kDigits = U"0123456789";
const std::u32string kHexLower = U"0123456789abcdef";

bool allIn(std::u32string_view text, std::u32string_view set) {
    return std::all_of(text.begin(), text.end(),
                       [set](char32_t c) { return set.find(c) != std::u32string_view::npos; });
}

bool isHighAnsi(char32_t c) {
    return c >= 0xA1 && c <= 0xFF;
}

// 2026-01-01T00:00:00Z.
FakeClock& fixedClock() {
    static FakeClock clock;
    return clock;
}

std::u32string generate(std::string_view pattern, PatternGeneratorSettings settings = {}) {
    return toCodePoints(PatternPasswordGenerator(std::move(settings), secureRandom(), fixedClock()).generate(pattern));
}

struct PatternCase {
    const char* name;
    const char* pattern;
    std::function<bool(const std::u32string&)> expect;
};

class PatternCases : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternCases, GiveTheirResult) {
    const auto& c = GetParam();
    // Random output: every run must satisfy the expectation.
    for (int run = 0; run < 20; ++run) {
        const std::u32string result = generate(c.pattern);
        ASSERT_TRUE(c.expect(result)) << c.pattern << " gave " << password_characters::toUtf8(result);
    }
}

bool is(const std::u32string& result, std::u32string_view expected) {
    return result == expected;
}

INSTANTIATE_TEST_SUITE_P(
    Pattern, PatternCases,
    testing::Values(
        PatternCase{"Empty", "", [](const auto& r) { return r.empty(); }},
        PatternCase{"CountZeroRemovesTheCharacter", "d{0}", [](const auto& r) { return r.empty(); }},
        PatternCase{"CountRepeatsOneCharacter", "d{4}",
                    [](const auto& r) { return r.size() == 4 && allIn(r, kDigits); }},
        PatternCase{"HexadecimalCount", "d{0x3}", [](const auto& r) { return r.size() == 3 && allIn(r, kDigits); }},
        PatternCase{"TrimmedCount", "d{ 2 }", [](const auto& r) { return r.size() == 2 && allIn(r, kDigits); }},
        PatternCase{"NegativeAndOneChangeNothing", "d{-2}l{1}",
                    [](const auto& r) {
                        return r.size() == 2 && allIn(r.substr(0, 1), kDigits) && allIn(r.substr(1), kLower);
                    }},
        PatternCase{"CountBeforeAnyCharacterIsIgnored", "{3}d",
                    [](const auto& r) { return r.size() == 1 && allIn(r, kDigits); }},
        PatternCase{"EscapedCharacterThenCount", "\\d{3}",
                    [](const auto& r) { return r.size() == 3 && r[0] == U'd' && allIn(r.substr(1), kDigits); }},
        PatternCase{"LoneBackslash", "\\", [](const auto& r) { return is(r, U"\\"); }},
        PatternCase{"DigitsAreNoPlaceholders", "12\\", [](const auto& r) { return is(r, U"12\\"); }},
        PatternCase{"DoubledBraces", "{{d}}",
                    [](const auto& r) {
                        return r.size() == 3 && r[0] == U'{' && allIn(r.substr(1, 1), kDigits) && r[2] == U'}';
                    }},
        PatternCase{"QuotedLiteralWithQuote", "x'ab''c'",
                    [](const auto& r) { return r.size() == 5 && isHighAnsi(r[0]) && r.substr(1) == U"ab'c"; }},
        PatternCase{"UnclosedQuoteRunsToTheEnd", "'d{3}", [](const auto& r) { return is(r, U"d{3}"); }},
        PatternCase{"RandomTokenCappedAt256", "{random:300:h}",
                    [](const auto& r) { return r.size() == 256 && allIn(r, kHexLower); }},
        PatternCase{"RandomTokenCountBeyond64Bits", "{random:99999999999999999999999}",
                    [](const auto& r) {
                        return r.size() == 256 &&
                               allIn(r, U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
                    }},
        PatternCase{"RandomTokenCountZero", "{random:0}l",
                    [](const auto& r) { return r.size() == 1 && allIn(r, kLower); }},
        PatternCase{"RandomTokenWithoutDigitsStaysText", "{random:12x}",
                    [](const auto& r) { return is(r, U"{random:12x}"); }},
        PatternCase{"TokenPrefixIgnoresCase", "{RANDOM:3:d}",
                    [](const auto& r) { return r.size() == 3 && allIn(r, kDigits); }},
        PatternCase{"UtcYear", "{utc:yyyy}", [](const auto& r) { return is(r, U"2026"); }},
        PatternCase{"DatePattern", "{date:yyyy-MM-dd HH:mm}", [](const auto& r) { return is(r, U"2026-01-01 00:00"); }},
        PatternCase{"DateWithPercentStaysText", "{date:%Y}", [](const auto& r) { return is(r, U"{date:%Y}"); }},
        PatternCase{"EmptyDateFormatStaysText", "{utc:}", [](const auto& r) { return is(r, U"{utc:}"); }},
        PatternCase{"UnknownTokenStaysText", "{name}", [](const auto& r) { return is(r, U"{name}"); }},
        PatternCase{"UnclosedBraceIsText", "{d", [](const auto& r) { return is(r, U"{d"); }},
        PatternCase{"CountTooLargeFor64BitsStaysText", "d{99999999999999999999}",
                    [](const auto& r) {
                        return r.size() == 23 && allIn(r.substr(0, 1), kDigits) &&
                               r.substr(1) == U"{99999999999999999999}";
                    }},
        PatternCase{"PlaceholderInSetAddsItsWholeSet", "[a#]",
                    [](const auto& r) { return r.size() == 1 && allIn(r, kLower + kDigits + U"#"); }},
        PatternCase{"CaretIsNoSpecialCharacter", "[^#]",
                    [](const auto& r) { return r.size() == 1 && allIn(r, U"^#"); }},
        PatternCase{"EscapedPlaceholderInSetIsItself", "[\\d]", [](const auto& r) { return is(r, U"d"); }},
        PatternCase{"CountedSetEndReusesTheSet", "[ab]{3}",
                    [](const auto& r) { return r.size() == 3 && allIn(r, kLower + kDigits + U"[]{}()<>"); }},
        PatternCase{"EmptySet", "[]", [](const auto& r) { return r.empty(); }},
        PatternCase{"SpecialSetHasNoAtOrBacktick", "s{200}",
                    [](const auto& r) { return r.size() == 200 && allIn(r, U"!\"#$%&'()*+,-./:;<=>?[\\]^_{|}~"); }},
        PatternCase{
            "NonAsciiLiteralKeptWhole", "é😀d",
            [](const auto& r) { return r.size() == 3 && r.substr(0, 2) == U"é😀" && allIn(r.substr(2), kDigits); }}),
    [](const testing::TestParamInfo<PatternCase>& param) { return std::string(param.param.name); });

TEST(PatternPasswordGenerator, BoundsTheExpansion) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    EXPECT_EQ(generate("d{99999999999}"), U"");
    EXPECT_EQ(generate("d{9223372036854775807}"), U"");
    // Many counts, each within the bound, add up past it.
    EXPECT_EQ(generate("d{1000}l{1000}"), U"");
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200));

    EXPECT_EQ(generate("d{1024}").size(), 1024u);
    EXPECT_EQ(generate("d{1025}"), U"");
    EXPECT_EQ(PatternPasswordGenerator::expandPattern(U"ab{3}\\c{2}"), U"abbb\\cc");
    EXPECT_EQ(PatternPasswordGenerator::expandPattern(std::u32string(1025, U'x')), std::nullopt);
}

TEST(PatternPasswordGenerator, DateTokensUseTheLocalOrTheUtcTime) {
    const test::ScopedTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(generate("{date:HH}-{UTC:HH}"), U"09-00");
    // Letters that name no field and quoted text are copied.
    EXPECT_EQ(generate("{utc:yyyyMMddTHHmm}"), U"20260101T0000");
    EXPECT_EQ(generate("{utc:EEE, MMM d ''yy 'at' h a}"), U"Thu, Jan 1 '26 at 12 AM");
    // An unclosed quote cannot be applied: the token stays text.
    EXPECT_EQ(generate("{date:'unclosed}"), U"{date:'unclosed}");
}

// Patterns pieced together from the syntax's own characters: whatever they
// say, generation ends with a bounded result (and, under the sanitizers, no
// memory fault).
TEST(PatternPasswordGenerator, ArbitraryPatternsStayBounded) {
    const std::array<std::u32string_view, 20> pieces{U"d",
                                                     U"x",
                                                     U"\\",
                                                     U"'",
                                                     U"''",
                                                     U"{",
                                                     U"}",
                                                     U"{{",
                                                     U"[",
                                                     U"]",
                                                     U"{9}",
                                                     U"{0}",
                                                     U"{99999999999}",
                                                     U"{random:",
                                                     U"{date:",
                                                     U"{utc:",
                                                     U":h",
                                                     U"300",
                                                     U"yyyy",
                                                     U"é"};
    PatternGeneratorSettings noRepeats;
    noRepeats.noRepeats = true;
    noRepeats.shuffle = true;
    for (int run = 0; run < 1'000; ++run) {
        std::u32string pattern;
        const auto length = secureRandom().uniform(16);
        for (std::uint64_t i = 0; i < length; ++i) {
            pattern += pieces[static_cast<std::size_t>(secureRandom().uniform(pieces.size()))];
        }
        const std::string utf8 = password_characters::toUtf8(pattern);
        for (const auto& settings : {PatternGeneratorSettings{}, noRepeats}) {
            const std::u32string result = generate(utf8, settings);
            ASSERT_LE(result.size(),
                      PatternPasswordGenerator::maxExpandedLength * PatternPasswordGenerator::maxRandomTokenLength)
                << utf8;
        }
    }
}

TEST(PatternPasswordGenerator, NoRepeatsUsesEveryCharacterOnce) {
    PatternGeneratorSettings settings;
    settings.noRepeats = true;
    std::u32string digits = generate("dddddddddd", settings);
    std::sort(digits.begin(), digits.end());
    EXPECT_EQ(digits, kDigits);
    EXPECT_EQ(generate("ddddddddddd", settings), U"");
    // Literal characters count as used too.
    EXPECT_EQ(generate("0123456789d", settings), U"");
}

TEST(PatternPasswordGenerator, Exclusions) {
    PatternGeneratorSettings noDigits;
    noDigits.excludedCharacters = "0123456789";
    EXPECT_EQ(generate("d", noDigits), U"");
    // A token that has nothing left inserts nothing; the rest still generates.
    const std::u32string rest = generate("{random:4:d}l", noDigits);
    EXPECT_TRUE(rest.size() == 1 && allIn(rest, kLower)) << password_characters::toUtf8(rest);

    PatternGeneratorSettings lookAlike;
    lookAlike.excludeLookAlike = true;
    // Inside brackets "l" is the lower-case placeholder; "\\l" the letter.
    EXPECT_EQ(generate(R"([O0\l1I|])", lookAlike), U"");
    const std::u32string punctuation = generate(R"([O0\l1I|p]{50})", lookAlike);
    EXPECT_TRUE(punctuation.size() == 50 && allIn(punctuation, U",.;:")) << password_characters::toUtf8(punctuation);
    PatternGeneratorSettings ambiguous;
    ambiguous.excludeAmbiguous = true;
    EXPECT_EQ(generate(R"([O0\l1I|p])", ambiguous), U"");
    // Control characters are never drawn.
    EXPECT_EQ(generate("[\\\t]"), U"");
}

TEST(PatternPasswordGenerator, ShufflesOnlyWithoutLiteralsOrTokens) {
    PatternGeneratorSettings shuffle;
    shuffle.shuffle = true;
    bool mixed = false;
    for (int run = 0; run < 50 && !mixed; ++run) {
        const std::u32string result = generate("ddddduuuuu", shuffle);
        ASSERT_EQ(result.size(), 10u);
        mixed = !allIn(result.substr(0, 5), kDigits);
    }
    EXPECT_TRUE(mixed) << "fifty shuffles left every digit in front";

    for (int run = 0; run < 50; ++run) {
        const std::u32string quoted = generate("ddddd'abc'", shuffle);
        ASSERT_EQ(quoted.substr(5), U"abc");
        const std::u32string token = generate("ddddd{utc:yyyy}", shuffle);
        ASSERT_EQ(token.substr(5), U"2026");
    }
}

}  // namespace
}  // namespace korvane
