#pragma once

// The entry texts under tests/fixtures/schema, and how a written record is
// compared with the fixture it was read from.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvane::schema::test {

inline std::string fixture(const std::string& name) {
    std::ifstream file(korvane::test::fixturePath("schema/" + std::string(name)));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The member names of a written record, in writing order.
inline std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        keys.push_back(it.key());
    }
    return keys;
}

// Every non-null value of `expected` is in `actual` at the same place;
// `actual` may hold more members (a written record holds every member).
inline void expectContains(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected,
                           const std::string& path) {
    if (expected.is_array() && actual.is_array()) {
        ASSERT_EQ(actual.size(), expected.size()) << path;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            expectContains(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
        }
        return;
    }
    if (!expected.is_object() || !actual.is_object()) {
        EXPECT_TRUE(actual == expected) << path;
        return;
    }
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.value().is_null()) {
            continue;
        }
        ASSERT_TRUE(actual.contains(it.key())) << path << "." << it.key();
        expectContains(actual[it.key()], it.value(), path + "." + it.key());
    }
}

}  // namespace korvane::schema::test
