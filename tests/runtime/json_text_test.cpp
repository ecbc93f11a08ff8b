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

}  // namespace
}  // namespace korvane::json_text
