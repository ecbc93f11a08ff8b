#include "runtime/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace korvane::json_text {
namespace {

TEST(JsonText, EscapesEveryAsciiByteAsTheJsonLibraryWritesIt) {
    for (int c = 0; c < 0x80; ++c) {
        std::string escaped;
        appendEscaped(escaped, static_cast<unsigned char>(c));
        const std::string dumped = nlohmann::json(std::string(1, static_cast<char>(c))).dump();
        EXPECT_EQ('"' + escaped + '"', dumped) << "byte " << c;
    }
}

TEST(JsonText, NestingCountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        int limit;
        bool tooDeep;
    };
    const Case cases[] = {
        {"[[[]]]", 3, false},
        {"[[[[]]]]", 3, true},
        {R"({"a":{"b":[1]}})", 3, false},
        {R"(["[[[[[[", "\"[[[["])", 1, false},
        {R"([[]] [[[]]])", 2, true},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nestsDeeperThan(c.text, c.limit), c.tooDeep) << c.text;
    }
}

}  // namespace
}  // namespace korvane::json_text
