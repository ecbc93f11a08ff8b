#pragma once

// Bitwarden's unencrypted JSON export and its CSV export.

#include "shared/core/services/import/models/import_parser.h"

namespace korvane::import {

class BitwardenParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "Bitwarden JSON"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;
};

class BitwardenCsvParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "Bitwarden CSV"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;
};

}  // namespace korvane::import
