#pragma once

// KeePass: the unencrypted XML export and KeePass-style CSV files.

#include "shared/core/services/import/models/import_parser.h"

#include <string>
#include <string_view>

namespace korvane::import {

class KeePassParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "KeePass XML"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;

    // The text without the elements named `name` (plain text search: from each
    // "<name" to the first "</name>" after it). One pass over the text, with
    // the same result as cutting one element and searching again from the start.
    static std::string removeXmlNode(std::string_view text, std::string_view name);
};

class KeePassCsvParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "KeePass CSV"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;
};

}  // namespace korvane::import
