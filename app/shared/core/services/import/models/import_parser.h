#pragma once

// The contract of every import parser, and the content a format's acceptance
// test looks at.

#include "shared/core/services/import/models/import_result.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace korvane::import {

// The text under recognition, with what several acceptance tests derive from
// it (its first line lower-cased, its JSON value) computed once and shared by
// all the tests of one detection run. Not thread-safe; one per run.
class ImportContent {
public:
    explicit ImportContent(std::string_view text) : content(text) {}

    std::string_view text() const { return content; }
    // Without leading and trailing white space (the import's white-space set).
    std::string_view trimmed() const;
    // Everything before the first line feed (the whole text without one),
    // lower-cased, not trimmed: a carriage return or byte-order mark stays.
    const std::string& firstLineLower() const;
    // The text decoded as one JSON value (bounded depth), or nullptr.
    const nlohmann::json* json() const;

private:
    std::string_view content;
    mutable std::optional<std::string_view> trimmedText;
    mutable std::optional<std::string> firstLine;
    mutable std::optional<std::optional<nlohmann::json>> decoded;
};

class ImportParser {
public:
    virtual ~ImportParser() = default;

    // The fixed display name of the format; it names every result too.
    virtual std::string_view formatName() const = 0;
    // The quick acceptance test. Never fails.
    bool canParse(std::string_view text) const {
        const ImportContent content(text);
        return accepts(content);
    }
    virtual bool accepts(const ImportContent& content) const = 0;
    // Reads the whole text. Never throws: every failure is an error inside the
    // result, and entries made before it stay.
    virtual ImportResult parse(std::string_view text) const = 0;
};

}  // namespace korvane::import
