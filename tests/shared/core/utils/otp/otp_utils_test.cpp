#include "shared/core/utils/otp/otp_utils.h"
#include "runtime/clock.h"
#include "shared/core/utils/otp/base32_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using namespace std::chrono_literals;

// The RFC 6238 test keys, Base32-encoded.
const std::string sha1Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
const std::string sha256Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
const std::string sha512Key =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA=";

const std::string& keyFor(TotpAlgorithm algorithm) {
    switch (algorithm) {
        case TotpAlgorithm::SHA256:
            return sha256Key;
        case TotpAlgorithm::SHA512:
            return sha512Key;
        case TotpAlgorithm::SHA1:
            break;
    }
    return sha1Key;
}

FakeClock clockAt(std::int64_t unixSeconds) {
    return FakeClock(Clock::TimePoint(std::chrono::seconds(unixSeconds)));
}

struct Rfc6238Case {
    std::int64_t unixSeconds;
    TotpAlgorithm algorithm;
    const char* code;
};

// RFC 6238 Appendix B: 8 digits, 30-second period.
const Rfc6238Case rfc6238Cases[] = {
    {59, TotpAlgorithm::SHA1, "94287082"},
    {59, TotpAlgorithm::SHA256, "46119246"},
    {59, TotpAlgorithm::SHA512, "90693936"},
    {1111111109, TotpAlgorithm::SHA1, "07081804"},
    {1111111109, TotpAlgorithm::SHA256, "68084774"},
    {1111111109, TotpAlgorithm::SHA512, "25091201"},
    {1111111111, TotpAlgorithm::SHA1, "14050471"},
    {1111111111, TotpAlgorithm::SHA256, "67062674"},
    {1111111111, TotpAlgorithm::SHA512, "99943326"},
    {1234567890, TotpAlgorithm::SHA1, "89005924"},
    {1234567890, TotpAlgorithm::SHA256, "91819424"},
    {1234567890, TotpAlgorithm::SHA512, "93441116"},
    {2000000000, TotpAlgorithm::SHA1, "69279037"},
    {2000000000, TotpAlgorithm::SHA256, "90698825"},
    {2000000000, TotpAlgorithm::SHA512, "38618901"},
    {20000000000, TotpAlgorithm::SHA1, "65353130"},
    {20000000000, TotpAlgorithm::SHA256, "77737706"},
    {20000000000, TotpAlgorithm::SHA512, "47863826"},
};

TEST(OTPUtilsRfc6238, AppendixBVectors) {
    for (const auto& c : rfc6238Cases) {
        SCOPED_TRACE(std::string(totpAlgorithmName(c.algorithm)) + " at " + std::to_string(c.unixSeconds));
        EXPECT_EQ(OTPUtils::totpCodeAt(keyFor(c.algorithm), c.unixSeconds * 1000, c.algorithm, 8, 30), c.code);
    }
}

// The clock's time point counts nanoseconds and ends in 2262, so the last
// three vectors (year 2603) are checked above only.
TEST(OTPUtilsRfc6238, AppendixBVectorsThroughTheClock) {
    for (const auto& c : rfc6238Cases) {
        if (c.unixSeconds > 10000000000) {
            continue;
        }
        const auto clock = clockAt(c.unixSeconds);
        const auto name = std::string(totpAlgorithmName(c.algorithm));
        SCOPED_TRACE(name + " at " + std::to_string(c.unixSeconds));
        EXPECT_EQ(OTPUtils::generateTotp("acct", keyFor(c.algorithm), name, "8", "30", "iss", clock), c.code);
    }
}

TEST(OTPUtilsRfc6238, AppendixBVectorsThroughAKeyUri) {
    for (const auto& c : rfc6238Cases) {
        if (c.unixSeconds > 10000000000) {
            continue;
        }
        const auto clock = clockAt(c.unixSeconds);
        const auto url = "otpauth://totp/Example:alice?secret=" + keyFor(c.algorithm) +
                         "&algorithm=" + std::string(totpAlgorithmName(c.algorithm)) + "&digits=8&period=30";
        SCOPED_TRACE(url + " at " + std::to_string(c.unixSeconds));
        EXPECT_EQ(OTPUtils::generateTotpFromUrl(url, clock), c.code);
    }
}

TEST(OTPUtilsRfc4226, AppendixDVectors) {
    const std::string secret = "12345678901234567890";
    const std::vector<std::uint8_t> key(secret.begin(), secret.end());
    const char* expected[] = {"755224", "287082", "359152", "969429", "338314",
                              "254676", "287922", "162583", "399871", "520489"};
    for (std::uint64_t counter = 0; counter < 10; ++counter) {
        SCOPED_TRACE(counter);
        EXPECT_EQ(OTPUtils::hotpCode(key, counter, TotpAlgorithm::SHA1, 6), expected[counter]);
    }
}

TEST(OTPUtilsGenerateTotp, SettingsTextsAndTheirFallbacks) {
    // At 1111111109 the SHA-1 code is 07081804: its 6-digit form starts with 0.
    const auto clock = clockAt(1111111109);
    struct Case {
        const char* hash;
        const char* digits;
        const char* period;
        std::optional<std::string> code;
    };
    const Case cases[] = {
        {"SHA1", "6", "30", "081804"},      // leading zero kept, always 6 characters
        {"sha512", "8", "30", "63049338"},  // hash names are matched in any letter case
        {"MD5", "8", "30", "07081804"},     // unknown hash falls back to SHA-1
        {"", "", "abc", "081804"},          // unparsable digits and period: 6 and 30
        {"SHA1", "0", "30", "081804"},      // 0 digits or fewer mean 6
        {"SHA1", "-3", "30", "081804"},     {"SHA1", " 8 ", "30", "07081804"},
        {"SHA1", "6", "0", std::nullopt},                                        // no period: nothing to divide by
        {"SHA1", "6", "-30", std::nullopt}, {"SHA1", "11", "30", std::nullopt},  // beyond what a 31-bit value can fill
        {"SHA1", "10", "30", "0907081804"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hash) + "/" + c.digits + "/" + c.period);
        EXPECT_EQ(OTPUtils::generateTotp("a", sha1Key, c.hash, c.digits, c.period, "i", clock), c.code);
    }
}

TEST(OTPUtilsGenerateTotp, SecretsThatGiveNoCode) {
    const auto clock = clockAt(59);
    EXPECT_EQ(OTPUtils::generateTotp("a", std::nullopt, "SHA1", "6", "30", "i", clock), std::nullopt);
    EXPECT_EQ(OTPUtils::generateTotp("a", std::string(), "SHA1", "6", "30", "i", clock), std::nullopt);
    EXPECT_EQ(OTPUtils::generateTotp("a", std::string("NOT BASE32 !"), "SHA1", "6", "30", "i", clock), std::nullopt);
    EXPECT_EQ(OTPUtils::generateTotp("a", std::string("A"), "SHA1", "6", "30", "i", clock), std::nullopt);
}

TEST(OTPUtilsGenerateTotp, LowerCaseSecretIsUpperCasedAndTheCodeFollowsTheClock) {
    FakeClock clock = clockAt(59);
    std::string lower = sha1Key;
    for (auto& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(OTPUtils::generateTotp("a", lower, "SHA1", "8", "30", "i", clock), "94287082");
    clock.advance(1s);  // 60 s starts the next step
    EXPECT_EQ(OTPUtils::generateTotp("a", lower, "SHA1", "8", "30", "i", clock),
              OTPUtils::hotpCode(std::vector<std::uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
                                                           '1', '2', '3', '4', '5', '6', '7', '8', '9', '0'},
                                 2, TotpAlgorithm::SHA1, 8));
}

TEST(OTPUtilsGenerateTotp, TimesBeforeTheEpochRoundTowardNegativeInfinity) {
    // -1 ms is second -1, which lies in step -1, not step 0.
    const FakeClock clock(Clock::TimePoint(std::chrono::milliseconds(-1)));
    const auto atStepZero = OTPUtils::totpCodeAt(sha1Key, 0, TotpAlgorithm::SHA1, 8, 30);
    const auto beforeEpoch = OTPUtils::generateTotp("a", sha1Key, "SHA1", "8", "30", "i", clock);
    ASSERT_TRUE(beforeEpoch);
    EXPECT_NE(beforeEpoch, atStepZero);
    EXPECT_EQ(beforeEpoch, OTPUtils::totpCodeAt(sha1Key, -30000, TotpAlgorithm::SHA1, 8, 30));
}

TEST(OTPUtilsGenerateTotpFromUrl, GivesZerosWhenNoCodeCanBeMade) {
    const auto clock = clockAt(59);
    const char* urls[] = {
        "otpauth://totp/Example:alice?issuer=Example",                   // no secret
        "otpauth://totp/Example:alice?secret=AB%20CD",                   // blank in the secret
        "otpauth://totp/Example:alice?secret=ABCD%zz",                   // not a URI
        "otpauth://totp/Example:alice?secret=ABCDEFGH&period=0",         // no period
        "otpauth://totp/Example:alice?secret=ABCDEFGH&digits=99999999",  // absurd digit count
        "otpauth://totp/Example:alice?secret=AB%2B%2F",                  // Base64, not Base32
        "",
    };
    for (const auto* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_EQ(OTPUtils::generateTotpFromUrl(url, clock), "000000");
    }
}

TEST(Base32, DecodesRfc4648VectorsAndToleratesCommonForms) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", std::string()},
        {"MY======", std::string("f")},
        {"MZXQ====", std::string("fo")},
        {"MZXW6===", std::string("foo")},
        {"MZXW6YQ=", std::string("foob")},
        {"MZXW6YTB", std::string("fooba")},
        {"MZXW6YTBOI======", std::string("foobar")},
        {"MZXW6YTBOI", std::string("foobar")},    // padding optional
        {"mzxw 6ytb oi", std::string("foobar")},  // lower case and grouping blanks
        {"MZXW6YTBO", std::nullopt},              // 1 symbol past a multiple of 8
        {"MZX", std::nullopt},                    // 3
        {"MZXW6Y", std::nullopt},                 // 6
        {"MZ=XW6===", std::nullopt},              // padding inside
        {"MZXW1===", std::nullopt},               // 1 is not in the alphabet
        {"MZXW8===", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = Base32::decode(c.text);
        // The secret form decodes the same bytes into locked memory.
        const auto secret = Base32::decodeSecret(c.text);
        if (!c.bytes) {
            EXPECT_FALSE(decoded);
            EXPECT_FALSE(secret);
            continue;
        }
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *c.bytes);
        ASSERT_TRUE(secret);
        EXPECT_EQ(secret->view(), *c.bytes);
        EXPECT_TRUE(secret->isLocked() || secret->empty());
    }
}

// Secrets are upper-cased as Unicode does it, so a letter typed on any
// keyboard that upper-cases into the Base32 alphabet still counts.
TEST(Base32, SecretsAreUpperCasedAsUnicodeDoes) {
    EXPECT_EQ(Base32::upperCased("jbswy3dp"), "JBSWY3DP");
    EXPECT_EQ(Base32::upperCased("JBSWY3DP"), "JBSWY3DP");
    EXPECT_EQ(Base32::upperCased("stra\xC3\x9F"), "STRASS");
    EXPECT_EQ(Base32::upperCased(""), "");
}

}  // namespace
}  // namespace korvane
