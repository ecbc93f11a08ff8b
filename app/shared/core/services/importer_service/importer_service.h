#pragma once

// The front end of an import: given a file's text and the source the user
// picked, choose the format (the source narrows it, the content's shape and
// the acceptance tests settle it), parse, and flatten the result into raw
// entry maps for the mapper.

#include "shared/core/services/import/import_format.h"
#include "shared/core/services/import/models/import_result.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::import {

struct RawImportError {
    std::string message;
    std::optional<std::string> code;  // the import run tells failures apart by it
    bool operator==(const RawImportError&) const = default;
};

struct RawImportStats {
    std::int64_t total = 0;
};

struct RawImportResult {
    std::vector<RawEntryMap> entries;
    std::vector<RawImportError> errors;
    RawImportStats stats;
};

enum class ContentShape { csv, json, xml };

class ImporterService {
public:
    ImporterService() = delete;

    // The label of the recognised format, or nothing. Never throws.
    static std::optional<std::string> detectFormat(std::string_view text);

    // Parses with the source hint (the wizard's source id) and flattens the
    // result; nothing when anything fails (logged). Runs on the caller's thread.
    static std::optional<RawImportResult> extractRaw(std::string_view text, const std::optional<std::string>& hint);
    // The same on the worker pool; the text is moved there.
    static QCoro::Task<std::optional<RawImportResult>> extractRawOnWorker(std::string text,
                                                                          std::optional<std::string> hint);

    static ImportResult parseContent(std::string_view text, const std::optional<std::string>& hint);
    static std::optional<ImportFormat> parseFormatHint(std::string_view hint);
    static std::optional<ImportFormat> disambiguateByContent(std::optional<ImportFormat> format, std::string_view text);
    static ContentShape detectContentShape(std::string_view text);
    // Moves the entries' texts into the raw maps.
    static RawImportResult toRaw(ImportResult result);
};

}  // namespace korvane::import
