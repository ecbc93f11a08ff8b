#pragma once

// The entry texts under tests/schema/fixtures.

#include <fstream>
#include <sstream>
#include <string>
#include "support/test_environment.h"

namespace korvane::schema::test {

inline std::string fixture(const std::string& name) {
    std::ifstream file(korvane::test::fixturePath("schema/" + std::string(name)));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace korvane::schema::test
