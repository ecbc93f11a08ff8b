#pragma once

// Password Safe: the plain-text export (tab-separated, header line first) and
// the XML export (root element passwordsafe). Dotted group names become
// folder paths, and every folder level met yields one group entry after all
// records.

#include "shared/core/services/import/models/import_parser.h"

#include <optional>
#include <string>
#include <vector>

namespace korvane::import {

class PasswordSafeParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "Password Safe"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;

    // One text-export line into cells: a quote opens a quoted section only in
    // an empty cell, doubled quotes inside give one, tabs end cells outside
    // quotes, carriage returns outside quotes are dropped.
    static std::vector<std::string> splitTabLine(std::string_view line);
    // "a..b.c" -> "a\b\c"; nothing for an empty text.
    static std::optional<std::string> toGroupPath(std::string_view dotted);
};

}  // namespace korvane::import
