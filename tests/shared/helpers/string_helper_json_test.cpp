#include "shared/helpers/base64_helper.h"
#include "shared/helpers/string_helper.h"

#include "runtime/error_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using Json = nlohmann::json;
using namespace std::string_literals;

// A value with characters that earlier versions silently dropped: no-break
// space, zero-width joiner, zero-width space, line separator, byte-order mark,
// a C1 control, a tab, DEL and an emoji.
const std::string kTrickyValue = "p\u00A0a\u200Ds\u200Bs\u2028w\uFEFFo\u0085r\td\x7F\U0001F511";

TEST(JsonDecodeSafe, AnswersPlainTextsAndJsonAsDocumented) {
    struct Case {
        std::string input;
        Json expected;
    };
    const Case cases[] = {
        {"", ""},
        {"hello", "hello"},
        {"true", "true"},  // a boolean written as text is never decoded
        {"123", "123"},
        {"\"quoted\"", "\"quoted\""},
        {"{\"a\":[1,2,],}", Json::parse(R"({"a":[1,2]})")},
        {"[1, 2 ,\n]", Json::parse("[1,2]")},
        {"  \n\t{\"a\":1}", Json::parse(R"({"a":1})")},
        {"\xEF\xBB\xBF{\"a\":1}", Json::parse(R"({"a":1})")},
        // Pretty-printed documents parse as they stand.
        {"{\n\t\"a\": {\n\t\t\"b\": [\n\t\t\ttrue\n\t\t]\n\t}\n}", Json::parse(R"({"a":{"b":[true]}})")},
        // A comma and closing brace inside a string stay; an escaped quote does
        // not end the string.
        {"{\"a\":\"b,}\",}", Json{{"a", "b,}"}}},
        {"{\"a\":\"q\\\",]\",}", Json{{"a", "q\",]"}}},
        // Raw control characters inside strings are kept, escaped.
        {"{\"a\":\"x\ty\nz\x01\",}", Json{{"a", "x\ty\nz\x01"}}},
        // Invisible characters between tokens are removed as a last resort.
        {"{\u00A0\"a\":1,\u200B}", Json::parse(R"({"a":1})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(StringHelper::jsonDecodeSafe(c.input), c.expected);
    }
}

TEST(JsonDecodeSafe, ValuesKeepInvisibleCharactersByteForByte) {
    const Json original{{"Password", kTrickyValue}, {"Notes", "a\u00A0b\u200Dc"}};
    const std::string text = StringHelper::jsonEncodeSafe(original);
    EXPECT_NE(text.find("\u00A0"), std::string::npos);
    EXPECT_NE(text.find("\u200D"), std::string::npos);

    const Json decoded = StringHelper::jsonDecodeSafe(text);
    ASSERT_TRUE(decoded.is_object());
    EXPECT_EQ(decoded.at("Password").get<std::string>(), kTrickyValue);
    EXPECT_EQ(decoded.at("Notes").get<std::string>(), "a\u00A0b\u200Dc");

    // The repaired paths keep them too.
    const Json repaired = StringHelper::jsonDecodeSafe("{\"p\":\"a\u00A0\u200D\tb\",}");
    EXPECT_EQ(repaired, (Json{{"p", "a\u00A0\u200D\tb"}}));
}

TEST(JsonDecodeSafe, UnwrapsBase64OnlyWhenItHoldsJson) {
    EXPECT_EQ(StringHelper::jsonDecodeSafe(Base64::encode(R"({"a":[1,2,]})")), Json::parse(R"({"a":[1,2]})"));
    EXPECT_EQ(
        StringHelper::jsonDecodeSafe(Base64::encode(R"(["x"])", Base64::Alphabet::UrlSafe, Base64::Padding::Omit)),
        Json::parse(R"(["x"])"));
    const std::string plain = Base64::encode("just a note");
    EXPECT_EQ(StringHelper::jsonDecodeSafe(plain), plain);
    const std::string binary = Base64::encode("\xFF\xFE{"s);
    EXPECT_EQ(StringHelper::jsonDecodeSafe(binary), binary);
}

TEST(JsonDecodeSafe, ReturnsTheCleanedTextWhenNothingParses) {
    const Json unterminated = StringHelper::jsonDecodeSafe("{\"a\":\"x\u200By\",");
    ASSERT_TRUE(unterminated.is_string());
    EXPECT_EQ(unterminated.get<std::string>(), "{\"a\":\"xy\",");

    const std::string invalidUtf8 = "{\"a\":\"\xC3\x28\"}";
    EXPECT_EQ(StringHelper::jsonDecodeSafe(invalidUtf8), invalidUtf8);
}

TEST(JsonDecodeSafe, RefusesNestingBeyondTheBound) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(StringHelper::jsonDecodeSafe(nested(StringHelper::kMaxJsonDepth)).is_array());
    EXPECT_TRUE(StringHelper::jsonDecodeSafe(nested(StringHelper::kMaxJsonDepth + 1)).is_string());
    // Far deeper input is refused without exhausting the stack.
    EXPECT_TRUE(StringHelper::jsonDecodeSafe(nested(1'000'000)).is_string());
    EXPECT_TRUE(StringHelper::jsonDecodeSafe(std::string(1'000'000, '{')).is_string());
}

class JsonLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setErrorSink([this](std::string_view message) { logged.emplace_back(message); });
    }
    void TearDown() override { setErrorSink({}); }

    std::vector<std::string> logged;
};

TEST_F(JsonLogTest, NamesOnlyInvisibleFailingCharactersAndNeverValueText) {
    // Fails first on the no-break space, which is named with its code.
    StringHelper::jsonDecodeSafe("{\"a\":1,\u00A0x}");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Error decoding json (invalid character or unicode): '\u00A0' (Unicode: \\u00a0)");

    // Fails on a visible character, which may belong to a secret.
    logged.clear();
    StringHelper::jsonDecodeSafe("{\"secret\":\"hunter2\" hunter2}");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Error decoding json, couldn't extract invalid character.");

    logged.clear();
    StringHelper::jsonDecodeSafe("{\"a\":1,}");
    StringHelper::jsonDecodeSafe("plain");
    EXPECT_TRUE(logged.empty());
}

TEST(JsonEncodeSafe, WritesStandardJsonWithoutDroppingCharacters) {
    EXPECT_EQ(StringHelper::jsonEncodeSafe(Json{{"a", "x\u200By"}}), "{\"a\":\"x\u200By\"}");
    EXPECT_EQ(StringHelper::jsonEncodeSafe(Json{{"a", "t\tq\"b\\\x01"}}), R"({"a":"t\tq\"b\\\u0001"})");
    // Bytes that are not UTF-8 cannot be written as JSON text; they become U+FFFD
    // rather than failing the whole document.
    EXPECT_EQ(StringHelper::jsonEncodeSafe(Json{{"a", "x\xFFy"}}), "{\"a\":\"x\uFFFDy\"}");
    EXPECT_EQ(StringHelper::jsonEncodeSafe(Json::array()), "[]");
    nlohmann::ordered_json ordered;
    ordered["z"] = 1;
    ordered["a"] = 2;
    EXPECT_EQ(StringHelper::jsonEncodeSafe(ordered), R"({"z":1,"a":2})");
}

TEST(WriteSecurePasswordOrSensitive, WritesDataThenTypeKeepingTheValue) {
    EXPECT_EQ(StringHelper::writeSecurePasswordOrSensitive("p\u00A0w\u200D", 0),
              "{\"Data\":\"p\u00A0w\u200D\",\"Type\":0}");
    EXPECT_EQ(StringHelper::writeSecurePasswordOrSensitive("JBSWY3DP", 1), R"({"Data":"JBSWY3DP","Type":1})");
}

}  // namespace
}  // namespace korvane
