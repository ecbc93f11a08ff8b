#pragma once

// The one CSV reader of the import. The dialect is fixed and some of its
// quirks are relied on by the parsers: a double quote opens a quoted section
// anywhere in a cell (the text before it stays), a carriage return outside
// quotes is dropped, a row enters the list only when one of its cells is not
// empty, and an unterminated quote runs to the end of the text. Cells are kept
// exactly as read; trimming happens only in findColumn and getField.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::import {

using CsvRow = std::vector<std::string>;

class CsvUtils {
public:
    CsvUtils() = delete;

    // The rows of the text. Never fails.
    static std::vector<CsvRow> parse(std::string_view text);
    // The position of the first candidate (tried in order, lower-cased) that a
    // header cell equals once lower-cased and trimmed; the leftmost such cell.
    static std::optional<std::size_t> findColumn(const CsvRow& header,
                                                 std::initializer_list<std::string_view> candidates);
    // The same on cells already normalised by normaliseHeader.
    static std::optional<std::size_t> findNormalised(const std::vector<std::string>& normalisedHeader,
                                                     std::initializer_list<std::string_view> candidates);
    // The cell trimmed, or nothing when the index is absent, beyond the row, or
    // the trimmed cell is empty.
    static std::optional<std::string> getField(const CsvRow& row, std::optional<std::size_t> index);

    // Header cells lower-cased and trimmed, as findColumn compares them.
    static std::vector<std::string> normaliseHeader(const CsvRow& header);
};

}  // namespace korvane::import
