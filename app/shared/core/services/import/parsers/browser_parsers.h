#pragma once

// Password CSV exports of web browsers: Google Chrome / Google Password
// Manager, Microsoft Edge (the same layout, reached only by the user's source
// choice) and Firefox.

#include "shared/core/services/import/models/import_parser.h"

namespace korvane::import {

class GoogleParser : public ImportParser {
public:
    std::string_view formatName() const override { return "Google Passwords"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;
};

class EdgeParser final : public GoogleParser {
public:
    std::string_view formatName() const override { return "Microsoft Edge"; }
};

class FirefoxParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "Firefox CSV"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;
};

}  // namespace korvane::import
