#pragma once

// 1Password's CSV export and RoboForm's CSV export.

#include "shared/core/services/import/models/import_parser.h"

#include <optional>
#include <string>

namespace korvane::import {

class OnePasswordParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "1Password CSV"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;

    // The secret of an otp cell: the "secret" piece of an "otpauth://" query
    // (split at "&" and "="; a piece with a second "=" does not count), or a
    // cell of ASCII letters and digits as it is; anything else gives nothing.
    static std::optional<std::string> extractTotpSecret(std::string_view value);
};

class RoboFormParser final : public ImportParser {
public:
    std::string_view formatName() const override { return "RoboForm CSV"; }
    bool accepts(const ImportContent& content) const override;
    ImportResult parse(std::string_view text) const override;
};

}  // namespace korvane::import
