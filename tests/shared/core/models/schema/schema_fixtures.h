#pragma once

// The entry texts under tests/fixtures/schema, and how a written record is
// compared with the fixture it was read from.

#include "schema/records/connection.h"
#include "support/test_environment.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// The entry fixture is a fixed point of write(read(x)), keeps every value it
// held, and a copy of the read entry writes the same text.
inline void expectEntryFixedPoint(const std::string& name) {
    SCOPED_TRACE(name);
    const std::string input = fixture(name);
    const Connection entry = Connection::fromJsonText(input);
    const std::string written = entry.toJsonText();
    EXPECT_EQ(Connection::fromJsonText(written).toJsonText(), written);
    expectContains(nlohmann::ordered_json::parse(written), nlohmann::ordered_json::parse(input), "$");
    const Connection copy = entry;
    EXPECT_EQ(copy.toJsonText(), written);
}

// A record read from {} writes `members` members, all null, from `first` to
// `last`.
inline void expectEveryMemberNull(const nlohmann::ordered_json& written, std::size_t members, const std::string& first,
                                  const std::string& last) {
    ASSERT_EQ(written.size(), members);
    EXPECT_EQ(written.begin().key(), first);
    EXPECT_EQ((--written.end()).key(), last);
    for (auto it = written.begin(); it != written.end(); ++it) {
        EXPECT_TRUE(it.value().is_null()) << it.key();
    }
}

// A record read from a JSON text and written back as JSON.
template <typename R>
nlohmann::ordered_json writtenFrom(std::string_view json) {
    return R::fromJsonText(json).toJson();
}

using Writer = std::function<nlohmann::ordered_json(std::string_view)>;

template <typename R>
Writer writerOf() {
    return &writtenFrom<R>;
}

// The codes an enumeration message lists: "first, ..., last".
inline std::string codes(int first, int last) {
    std::string text;
    for (int code = first; code <= last; ++code) {
        text += (code == first ? "" : ", ") + std::to_string(code);
    }
    return text;
}

// The codes of an enumeration whose codes are its positions 0 .. count - 1.
inline std::string codes(int count) {
    return codes(0, count - 1);
}

}  // namespace korvane::schema::test
