#include "shared/core/services/import/parsers/csv_utils.h"

#include "shared/core/services/import/models/import_text.h"

namespace korvane::import {

namespace {

bool hasContent(const CsvRow& row) {
    for (const auto& cell : row) {
        if (!cell.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The reader works on UTF-8 bytes: every character it reacts to (quote, comma,
// carriage return, line feed) is ASCII and never part of a multi-byte sequence,
// so byte steps give the same cells as stepping by code unit.
std::vector<CsvRow> CsvUtils::parse(std::string_view input) {
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool inQuotes = false;

    std::size_t lineStart = 0;
    for (;;) {
        const auto lineEnd = input.find('\n', lineStart);
        const auto line =
            input.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
        if (inQuotes) {
            field += '\n';
        }
        const std::size_t size = line.size();
        std::size_t i = 0;
        while (i < size) {
            if (inQuotes) {
                // Copy the run up to the next quote in one step.
                const auto quote = line.find('"', i);
                if (quote == std::string_view::npos) {
                    field.append(line.substr(i));
                    i = size;
                    break;
                }
                field.append(line.substr(i, quote - i));
                if (quote + 1 < size && line[quote + 1] == '"') {
                    field += '"';
                    i = quote + 2;
                } else {
                    inQuotes = false;
                    i = quote + 1;
                }
                continue;
            }
            const char c = line[i];
            if (c == '"') {
                inQuotes = true;
            } else if (c == ',') {
                row.push_back(std::move(field));
                field.clear();
            } else if (c != '\r') {
                field += c;
            }
            ++i;
        }
        if (!inQuotes) {
            row.push_back(std::move(field));
            field.clear();
            if (hasContent(row)) {
                rows.push_back(std::move(row));
            }
            row.clear();
        }
        if (lineEnd == std::string_view::npos) {
            break;
        }
        lineStart = lineEnd + 1;
    }
    if (!field.empty() || !row.empty()) {
        row.push_back(std::move(field));
        if (hasContent(row)) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::vector<std::string> CsvUtils::normaliseHeader(const CsvRow& header) {
    std::vector<std::string> cells;
    cells.reserve(header.size());
    for (const auto& cell : header) {
        cells.push_back(std::string(text::trim(text::toLower(cell))));
    }
    return cells;
}

std::optional<std::size_t> CsvUtils::findNormalised(const std::vector<std::string>& normalisedHeader,
                                                    std::initializer_list<std::string_view> candidates) {
    for (const auto candidate : candidates) {
        const auto wanted = text::toLower(candidate);
        for (std::size_t i = 0; i < normalisedHeader.size(); ++i) {
            if (normalisedHeader[i] == wanted) {
                return i;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> CsvUtils::findColumn(const CsvRow& header,
                                                std::initializer_list<std::string_view> candidates) {
    return findNormalised(normaliseHeader(header), candidates);
}

std::optional<std::string> CsvUtils::getField(const CsvRow& row, std::optional<std::size_t> index) {
    if (!index || *index >= row.size()) {
        return std::nullopt;
    }
    const auto value = text::trim(row[*index]);
    if (value.empty()) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace korvane::import
