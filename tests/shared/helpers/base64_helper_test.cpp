#include "shared/helpers/base64_helper.h"
#include "shared/helpers/string_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(Base64, EncodesTheRfc4648VectorsWithAndWithoutPadding) {
    struct Case {
        std::string_view input;
        std::string_view padded;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        EXPECT_EQ(Base64::encode(c.input), c.padded);
        EXPECT_EQ(Base64::encode(c.input, Base64::Alphabet::Standard, Base64::Padding::Omit),
                  Base64::removePadding(c.padded));
        EXPECT_EQ(Base64::decode(c.padded), bytesOf(c.input));
        // The lenient form treats an empty text as "not Base64".
        const auto lenient = Base64::decodeAnyAlphabet(Base64::removePadding(c.padded));
        EXPECT_EQ(lenient, c.input.empty() ? std::nullopt : std::optional(bytesOf(c.input)));
    }
}

TEST(Base64, TheTwoAlphabetsDifferOnlyInTheirLastTwoCharacters) {
    const Bytes bytes{0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Base64::encode(bytes), "+/+/");
    EXPECT_EQ(Base64::encode(bytes, Base64::Alphabet::UrlSafe), "-_-_");
    EXPECT_EQ(Base64::decode("-_-_", Base64::Alphabet::UrlSafe), bytes);
    EXPECT_EQ(Base64::decode("-_-_", Base64::Alphabet::Standard), std::nullopt);
    EXPECT_EQ(Base64::decode("+/+/", Base64::Alphabet::UrlSafe), std::nullopt);
}

TEST(Base64, StrictDecodingRejectsMalformedTexts) {
    for (const std::string_view text : {"Zg", "Zg=", "Z===", "====", "Zm9v\n", "Zm 9", "Zg==Zg==", "Zm=v", "Zm9v="}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(Base64::decode(text), std::nullopt);
    }
}

// Bytes from 0x80 up are no Base64 characters, wherever they stand (the
// libsodium underneath would take them for some).
TEST(Base64, BytesAboveAsciiAreRefusedByEveryDecoder) {
    for (const std::string_view text :
         {"\xEA\xFF", "\x80\x80\x80\x80", "Zm9vYmFy\xC3\xA9Zm9v", "Zm9\xFF", "QUJD\xC0==="}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(Base64::decode(text), std::nullopt);
        EXPECT_EQ(Base64::decode(text, Base64::Alphabet::UrlSafe), std::nullopt);
        EXPECT_EQ(Base64::decodeAnyAlphabet(text), std::nullopt);
        EXPECT_FALSE(StringHelper::isBase64Encoded(text));
    }
}

// Set bits after the last byte are ignored, not refused: key texts such as
// "hunter2" have always been read as Base64, and the key bytes of stored
// values depend on it.
TEST(Base64, BitsBeyondTheLastByteAreIgnored) {
    EXPECT_EQ(Base64::decode("QR=="), bytesOf("A"));
    EXPECT_EQ(Base64::decode("QUJ="), bytesOf("AB"));
    EXPECT_EQ(Base64::decodeAnyAlphabet("QR"), bytesOf("A"));
    EXPECT_TRUE(StringHelper::isBase64Encoded("hunter2"));
    EXPECT_EQ(StringHelper::base64DecodeSafe("hunter2"), (Bytes{0x86, 0xE9, 0xED, 0x7A, 0xBD}));
}

TEST(Base64, DecodingIntoTheCallersMemoryAgreesWithTheVectorForms) {
    struct Case {
        std::string_view text;
        bool lenient;
    };
    const Case cases[] = {
        {"", false},      {"Zm9vYg==", false}, {"Zm9vYg", false}, {"-_-_", false},    {"QR==", false},
        {"Zm9vYg", true}, {"-_-_", true},      {"a+b_", true},    {"Zm9vYmE=", true}, {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.lenient ? " (lenient)" : " (strict)"));
        const auto expected = c.lenient ? Base64::decodeAnyAlphabet(c.text) : Base64::decode(c.text);
        Bytes out(Base64::maxDecodedSize(c.text.size()));
        const auto size = c.lenient ? Base64::decodeAnyAlphabetInto(c.text, out) : Base64::decodeInto(c.text, out);
        ASSERT_EQ(size.has_value(), expected.has_value());
        if (size) {
            EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*size)), *expected);
        }
    }
    // Memory too small for the bytes is refused, never overrun.
    Bytes small(3);
    EXPECT_EQ(Base64::decodeInto("Zm9vYg==", small), std::nullopt);
    EXPECT_EQ(Base64::decodeAnyAlphabetInto("Zm9vYg", small), std::nullopt);
}

TEST(Base64, PaddingIsAddedAndRemovedByLength) {
    EXPECT_EQ(Base64::addPadding("abcdef"), "abcdef==");
    EXPECT_EQ(Base64::addPadding("abcdefg"), "abcdefg=");
    EXPECT_EQ(Base64::addPadding("abcdefgh"), "abcdefgh");
    EXPECT_EQ(Base64::addPadding("abcde"), "abcde");
    EXPECT_EQ(Base64::removePadding("Zg=="), "Zg");
    EXPECT_EQ(Base64::removePadding("a=b=c"), "abc");
    EXPECT_EQ(Base64::removePadding("Zm9v"), "Zm9v");
}

TEST(StringHelperBase64, RecognisesBase64OfOneAlphabetOnce) {
    struct Case {
        std::string_view text;
        bool expected;
    };
    const Case cases[] = {
        {"QQ", true},       // padded with "=="
        {"QUI", true},      // padded with "="
        {"QUJD", true},     //
        {"QQ==", true},     //
        {"a+b/", true},     // standard alphabet
        {"a-b_", true},     // address-safe alphabet
        {"a+b_", false},    // both alphabets
        {"QUJDR", false},   // one more than a multiple of 4
        {"", false},        //
        {"=", false},       //
        {"==", false},      // nothing but padding
        {"Q===", false},    // a third "="
        {"Q=Q=", false},    // "=" inside
        {"QU JD", false},   // blank
        {"hello!", false},  //
        {"true", true},     // shaped like Base64; the JSON reader still keeps it as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(StringHelper::isBase64Encoded(c.text), c.expected);
        EXPECT_EQ(StringHelper::base64DecodeSafe(c.text).has_value(), c.expected);
    }
    EXPECT_EQ(StringHelper::base64DecodeSafe("QQ"), bytesOf("A"));
    EXPECT_EQ(StringHelper::base64DecodeSafe("-_-_"), (Bytes{0xFB, 0xFF, 0xBF}));
}

}  // namespace
}  // namespace korvane
