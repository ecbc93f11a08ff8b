#pragma once

// The result of one parse: the entries a parser produced, the errors it met
// and its counters. A parser fills it while it reads and hands it over whole.
//
// Error texts reach the log and the screen: they name what failed and where
// (row, item, member), never the value of a cell.

#include "shared/core/services/import/models/import_entry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::import {

struct ImportError {
    std::optional<std::int64_t> index;  // zero-based row or item, absent for the whole file
    std::string message;
    std::optional<std::string> code;  // "ROW_PARSE_ERROR", "XML_PARSE_ERROR", ...

    static ImportError general(std::string message, std::string code);
    static ImportError at(std::int64_t index, std::string message, std::optional<std::string> code);

    // "ImportError: <message>" or "ImportError at index <i>: <message>", then
    // " [<code>]" when a code is set.
    std::string toString() const;
    bool operator==(const ImportError&) const = default;
};

struct ImportStats {
    std::int64_t total = 0;     // items looked at
    std::int64_t imported = 0;  // entries produced
    std::int64_t failed = 0;    // errors recorded
    std::int64_t skipped = 0;   // items left out by a rule of the parser
    bool operator==(const ImportStats&) const = default;
};

class ImportResult {
public:
    explicit ImportResult(std::string formatName);

    std::string formatName;
    std::vector<ImportEntry> entries;
    std::vector<ImportError> errors;
    ImportStats stats;

    // Appends the entry; total and imported + 1.
    void addEntry(ImportEntry&& entry);
    void addEntry(const ImportEntry& entry);
    // Appends the error; total and failed + 1.
    void addError(ImportError error);
    // An item left out by rule: total and skipped + 1.
    void addSkipped();
};

}  // namespace korvane::import
