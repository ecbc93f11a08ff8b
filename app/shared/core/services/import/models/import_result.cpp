#include "shared/core/services/import/models/import_result.h"

#include <utility>

namespace korvane::import {

ImportError ImportError::general(std::string message, std::string code) {
    return ImportError{std::nullopt, std::move(message), std::move(code)};
}

ImportError ImportError::at(std::int64_t index, std::string message, std::optional<std::string> code) {
    return ImportError{index, std::move(message), std::move(code)};
}

std::string ImportError::toString() const {
    std::string text =
        index ? "ImportError at index " + std::to_string(*index) + ": " + message : "ImportError: " + message;
    if (code) {
        text += " [" + *code + "]";
    }
    return text;
}

ImportResult::ImportResult(std::string name) : formatName(std::move(name)) {}

void ImportResult::addEntry(ImportEntry&& entry) {
    entries.push_back(std::move(entry));
    ++stats.total;
    ++stats.imported;
}

void ImportResult::addEntry(const ImportEntry& entry) {
    addEntry(ImportEntry(entry));
}

void ImportResult::addError(ImportError error) {
    errors.push_back(std::move(error));
    ++stats.total;
    ++stats.failed;
}

void ImportResult::addSkipped() {
    ++stats.total;
    ++stats.skipped;
}

}  // namespace korvane::import
