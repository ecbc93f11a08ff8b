#pragma once

// Small helpers of the parser tests: fixtures as text, entries as raw maps.

#include "shared/core/services/import/models/import_result.h"
#include "support/test_environment.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::import::test {

inline std::string readFixture(const std::string& name) {
    std::ifstream file(korvane::test::fixturePath("import/" + name), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline std::vector<RawEntryMap> rawMaps(const ImportResult& result) {
    std::vector<RawEntryMap> maps;
    for (const auto& entry : result.entries) {
        maps.push_back(entry.toRawMap());
    }
    return maps;
}

inline std::vector<std::string> names(const ImportResult& result) {
    std::vector<std::string> list;
    for (const auto& entry : result.entries) {
        list.push_back(entry.name);
    }
    return list;
}

}  // namespace korvane::import::test
