#include "shared/core/services/import/models/import_parser.h"

#include "runtime/bounded_json.h"
#include "shared/core/services/import/models/import_text.h"

namespace korvane::import {

std::string_view ImportContent::trimmed() const {
    if (!trimmedText) {
        trimmedText = text::trim(content);
    }
    return *trimmedText;
}

const std::string& ImportContent::firstLineLower() const {
    if (!firstLine) {
        firstLine = text::toLower(text::firstLine(content));
    }
    return *firstLine;
}

const nlohmann::json* ImportContent::json() const {
    if (!decoded) {
        decoded = korvane::json::parse(content);
    }
    return *decoded ? &**decoded : nullptr;
}

}  // namespace korvane::import
