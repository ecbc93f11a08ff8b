#pragma once

// LastPass's CSV export: sites (an address with its login) and secure notes
// (rows with the pseudo-address "http://sn" whose typed fields are packed into
// the "extra" column as "Name:value" lines).

#include "shared/core/services/import/models/import_parser.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvane::import {

class LastPassParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "LastPass CSV"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;

    using NoteFields = std::vector<std::pair<std::string, std::string>>;

    // The fields of a secure note's text, in order of first appearance (a
    // repeated name replaces the value in place). A value runs over several
    // lines: a line that does not start a field of the note's type continues
    // the value before it, and everything after "Notes:" belongs to the notes
    // (LastPass writes them last). For a type this parser does not know, any
    // "Name:" line starts a field.
    static NoteFields parseExtraFields(std::string_view extra);
    // "March,5,2020" -> "2020-03-05T00:00:00.000" (a day outside the month
    // carries into the neighbouring month); nothing when unreadable.
    static std::optional<std::string> formatDateToIso(std::string_view value);
    // "January" .. "December" in any case -> 1 .. 12.
    static std::optional<int> monthToInt(std::string_view value);
};

}  // namespace korvane::import
