#pragma once

// The entry texts under tests/schema/fixtures.

#include <fstream>
#include <sstream>
#include <string>

namespace korvane::schema::test {

inline std::string fixture(const std::string& name) {
    std::ifstream file(std::string(KORVANE_SCHEMA_FIXTURES) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace korvane::schema::test
