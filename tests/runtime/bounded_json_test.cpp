#include "runtime/bounded_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace korvane::json {
namespace {

std::string nested(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
}

TEST(BoundedJson, ParsesWhatTheTreeParserParses) {
    for (const std::string text : {R"({"a":[1,2.5,"x",null,true,{"b":{}}],"c":-3})", "[]", "\"text\"", "0",
                                   R"({"dup":1,"dup":2})", "[[[[]]]]"}) {
        SCOPED_TRACE(text);
        const auto parsed = parse(text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, nlohmann::json::parse(text));
    }
}

TEST(BoundedJson, KeepsMemberOrderWhenAsked) {
    const auto parsed = parseOrdered(R"({"z":1,"a":2,"m":{"y":1,"b":2}})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dump(*parsed), R"({"z":1,"a":2,"m":{"y":1,"b":2}})");
}

TEST(BoundedJson, RefusesNestingBeyondTheLimit) {
    EXPECT_TRUE(parse(nested(maxDepth)));
    ParseError error;
    EXPECT_FALSE(parse(nested(maxDepth + 1), &error));
    EXPECT_EQ(error.kind, ParseError::Kind::TooDeep);
    EXPECT_EQ(error.describe(), "JSON nested deeper than 512 levels");

    EXPECT_FALSE(parse(nested(100'000), &error));  // no stack is spent on depth
    EXPECT_TRUE(parse(nested(3), nullptr, 3));
    EXPECT_FALSE(parse(R"({"a":{"b":{"c":1}}})", &error, 2));
    EXPECT_EQ(error.describe(), "JSON nested deeper than 2 levels");
}

TEST(BoundedJson, SyntaxErrorsNameAnOffsetNotTheText) {
    struct Case {
        std::string text;
        std::size_t offset;
    };
    for (const auto& [text, offset] :
         {Case{R"({"password":"hunter2",})", 23}, Case{"", 1}, Case{"[1,2", 5}, Case{"\"\xff\"", 2}, Case{"1 2", 3}}) {
        SCOPED_TRACE(text);
        ParseError error;
        EXPECT_FALSE(parse(text, &error));
        EXPECT_EQ(error.kind, ParseError::Kind::Syntax);
        EXPECT_EQ(error.offset, offset);
        EXPECT_EQ(error.describe().find("hunter2"), std::string::npos);
    }
}

TEST(BoundedJson, Int64FollowsTheRangeRule) {
    struct Case {
        nlohmann::json value;
        std::optional<std::int64_t> expected;
    };
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (const auto& [value, expected] : {
             Case{42, 42},
             Case{-7, -7},
             Case{static_cast<std::uint64_t>(max), max},
             Case{static_cast<std::uint64_t>(max) + 1, std::nullopt},
             Case{min, min},
             Case{2.9, 2},
             Case{-2.9, -2},
             Case{9223372036854775808.0, std::nullopt},
             Case{-9223372036854775808.0, min},
             Case{std::numeric_limits<double>::infinity(), std::nullopt},
             Case{std::numeric_limits<double>::quiet_NaN(), std::nullopt},
             Case{"42", std::nullopt},
             Case{true, std::nullopt},
             Case{nullptr, std::nullopt},
         }) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(toInt64(value), expected);
        EXPECT_EQ(toInt64(nlohmann::ordered_json(value)), expected);
    }
}

TEST(BoundedJson, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    const nlohmann::json value = {{"k", std::string("a\xff"
                                                    "b")}};
    EXPECT_EQ(dump(value),
              "{\"k\":\"a\xEF\xBF\xBD"
              "b\"}");
    EXPECT_EQ(dump(nlohmann::ordered_json(value), 1),
              "{\n \"k\": \"a\xEF\xBF\xBD"
              "b\"\n}");
}

}  // namespace
}  // namespace korvane::json
