#pragma once

// The common frame of the CSV parsers: an empty text gives an empty result,
// the rows are read once, the header is normalised once, and every data row is
// handled inside its own failure guard (index = position among the data rows).

#include "shared/core/services/import/models/import_result.h"
#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_utils.h"
#include "shared/core/services/import/parsers/parser_support.h"

#include <string>
#include <string_view>

namespace korvane::import {

// `rowParser` has findColumns(normalised header) and
// operator()(row, columns, result). Row failures read
// "<rowPrefix><failure>" with ROW_PARSE_ERROR; a failure of the whole read
// "Failed to parse CSV: <failure>" with CSV_PARSE_ERROR.
template <typename RowParser>
ImportResult parseCsvRows(std::string_view formatName, std::string_view input, const RowParser& rowParser,
                          std::string_view rowPrefix = "Failed to parse row: ") {
    ImportResult result{std::string(formatName)};
    if (text::trim(input).empty()) {
        return result;
    }
    try {
        const auto rows = CsvUtils::parse(input);
        if (rows.empty()) {
            return result;
        }
        const auto columns = rowParser.findColumns(CsvUtils::normaliseHeader(rows.front()));
        result.entries.reserve(rows.size() - 1);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            try {
                rowParser(rows[i], columns, result);
            } catch (const std::exception& failure) {
                result.addError(ImportError::at(static_cast<std::int64_t>(i - 1),
                                                std::string(rowPrefix) + failureText(failure), "ROW_PARSE_ERROR"));
            }
        }
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Failed to parse CSV: " + failureText(failure), "CSV_PARSE_ERROR"));
    }
    return result;
}

}  // namespace korvane::import
