#pragma once

// A file of unknown origin, picked explicitly as the generic source: a CSV
// table with a header row, or a JSON array of flat objects (or one object).
// Usual login columns are found by synonyms; every other non-empty column
// lands in the notes as "<name>: <value>", so nothing of the source is lost.
// Never taken by automatic recognition.

#include "shared/core/services/import/models/import_parser.h"

namespace korvane::import {

class CustomParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "Custom (Generic)"; }
    bool accepts(const ImportContent&) const override { return false; }
    ImportResult parse(std::string_view text) const override;
};

}  // namespace korvane::import
