#pragma once

// The parser registry: which parser reads each format, and the automatic
// recognition of a file's format by the parsers' acceptance tests tried in a
// fixed order. The tables are built once, on first use, and are safe to use
// from any thread (parsers keep no state).
//
// Formats whose parser is not part of the application yet are registered
// with a placeholder that keeps their acceptance test (so recognition never
// hands their files to a wrong parser) and reports that it cannot read them.

#include "shared/core/services/import/import_format.h"
#include "shared/core/services/import/models/import_parser.h"

#include <optional>
#include <string_view>
#include <vector>

namespace korvane::import {

class Importer {
public:
    Importer() = delete;

    // The 23 parsers in detection order (the generic parser is not among them).
    static const std::vector<const ImportParser*>& detectionOrder();

    // The first format whose acceptance test takes the text, or nothing.
    // The text is looked at through one ImportContent, so a JSON text is
    // decoded at most once however many JSON tests run.
    static std::optional<ImportFormat> detectFormat(std::string_view text);
    // The format a parser's formatName names, or nothing.
    static std::optional<ImportFormat> getFormatForParser(const ImportParser& parser);
    // The parser registered for the format; the Bitwarden JSON parser when the
    // format is absent.
    static const ImportParser& getParser(std::optional<ImportFormat> format);
    // Recognition and parse by the first accepting parser; "Unknown" with
    // FORMAT_DETECTION_FAILED when no parser accepts.
    static ImportResult parse(std::string_view text);
    // The format's parser, without any acceptance test.
    static ImportResult parseWithFormat(std::string_view text, ImportFormat format);
};

}  // namespace korvane::import
