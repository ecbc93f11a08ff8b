#pragma once

// Round trips of the Pellix API records: JSON text in, the record's own
// writer out, compared as text so that member order counts.

#include "runtime/bounded_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace korvane::test {

inline nlohmann::json parsed(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(nlohmann::json());
}

// The text as written back compactly, member order kept.
inline std::string compact(std::string_view text) {
    auto value = json::parseOrdered(text);
    EXPECT_TRUE(value.has_value()) << text;
    return json::dump(value.value_or(nlohmann::ordered_json()));
}

template <typename R>
std::string writtenFrom(std::string_view text) {
    return json::dump(R::fromJson(parsed(text)).toJson());
}

// A record read from `text` writes `text` back, member for member.
template <typename R>
void expectRoundTrip(std::string_view text) {
    EXPECT_EQ(writtenFrom<R>(text), compact(text));
}

}  // namespace korvane::test
