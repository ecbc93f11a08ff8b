#include "shared/core/services/import/parsers/custom_parser.h"

#include "runtime/bounded_json.h"
#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_utils.h"
#include "shared/core/services/import/parsers/parser_support.h"

#include <array>
#include <span>

namespace korvane::import {

namespace {

// Member names in record order with their values.
using Record = std::vector<std::pair<std::string, std::string>>;

constexpr std::array<std::string_view, 5> nameSynonyms = {"name", "title", "label", "entry", "item"};
constexpr std::array<std::string_view, 5> userSynonyms = {"username", "user", "login", "email", "account"};
constexpr std::array<std::string_view, 4> passwordSynonyms = {"password", "pass", "pwd", "secret"};
constexpr std::array<std::string_view, 5> urlSynonyms = {"url", "website", "site", "link", "address"};
constexpr std::array<std::string_view, 5> notesSynonyms = {"notes", "note", "comment", "description", "memo"};
constexpr std::array<std::string_view, 4> folderSynonyms = {"folder", "group", "category", "path"};
constexpr std::array<std::string_view, 5> otpSynonyms = {"totp", "otp", "2fa", "mfa", "authenticator"};

bool isKnown(const std::string& lowerName) {
    for (const std::span<const std::string_view> list :
         {std::span<const std::string_view>(nameSynonyms), std::span<const std::string_view>(userSynonyms),
          std::span<const std::string_view>(passwordSynonyms), std::span<const std::string_view>(urlSynonyms),
          std::span<const std::string_view>(notesSynonyms), std::span<const std::string_view>(folderSynonyms),
          std::span<const std::string_view>(otpSynonyms)}) {
        for (const auto synonym : list) {
            if (lowerName == synonym) {
                return true;
            }
        }
    }
    return false;
}

OptText extractField(const Record& record, const std::vector<std::string>& lowerNames,
                     std::span<const std::string_view> synonyms) {
    for (const auto synonym : synonyms) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (lowerNames[i] == synonym) {
                const auto value = text::trim(record[i].second);
                if (!value.empty()) {
                    return std::string(value);
                }
                break;  // the first member of that name decides
            }
        }
    }
    return std::nullopt;
}

std::optional<ImportEntry> mapToEntry(const Record& record) {
    std::vector<std::string> lowerNames;
    lowerNames.reserve(record.size());
    for (const auto& [name, value] : record) {
        lowerNames.push_back(text::toLower(name));
    }
    auto name = extractField(record, lowerNames, nameSynonyms).value_or("Unnamed");
    auto username = extractField(record, lowerNames, userSynonyms);
    auto password = extractField(record, lowerNames, passwordSynonyms);
    auto url = extractField(record, lowerNames, urlSynonyms);
    const auto notes = extractField(record, lowerNames, notesSynonyms);
    auto folder = extractField(record, lowerNames, folderSynonyms);
    auto secret = extractField(record, lowerNames, otpSynonyms);

    std::string combined;
    if (notes) {
        combined = *notes + "\n\n";
    }
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (!isKnown(lowerNames[i]) && !record[i].second.empty()) {
            combined += record[i].first + ": " + record[i].second + "\n";
        }
    }
    const auto combinedNotes = text::trim(combined);
    OptText notesText = combinedNotes.empty() ? OptText{} : OptText{std::string(combinedNotes)};

    if (url) {
        ImportCredentials credentials;
        credentials.username = std::move(username);
        credentials.password = std::move(password);
        credentials.totp = std::move(secret);
        return ImportEntry::webBrowser(std::move(name), std::move(*url), std::move(credentials), std::move(folder),
                                       false, std::move(notesText));
    }
    if (!username && !password) {
        std::string body;
        if (secret) {
            body = "TOTP: " + *secret + "\n";
        }
        if (notesText) {
            body += "\n" + *notesText;
        }
        const auto trimmedBody = text::trim(body);
        if (trimmedBody.empty()) {
            return std::nullopt;
        }
        return ImportEntry::secureNote(std::string(trimmedBody), std::move(name), std::move(folder));
    }
    ImportCredentials credentials;
    credentials.username = std::move(username);
    credentials.password = std::move(password);
    credentials.totp = std::move(secret);
    return ImportEntry::credential(std::move(name), std::move(credentials), std::nullopt, std::move(folder), false,
                                   std::move(notesText));
}

void addMapped(const Record& record, ImportResult& result) {
    if (auto entry = mapToEntry(record)) {
        result.addEntry(std::move(*entry));
    } else {
        result.addSkipped();
    }
}

void parseCsv(std::string_view input, ImportResult& result) {
    try {
        const auto rows = CsvUtils::parse(input);
        if (rows.empty()) {
            result.addError(ImportError::general("CSV file is empty", "EMPTY_CSV"));
            return;
        }
        const auto header = CsvUtils::normaliseHeader(rows.front());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            try {
                Record record;
                const auto& row = rows[i];
                for (std::size_t j = 0; j < row.size() && j < header.size(); ++j) {
                    bool replaced = false;
                    for (auto& member : record) {
                        if (member.first == header[j]) {
                            member.second = row[j];
                            replaced = true;
                            break;
                        }
                    }
                    if (!replaced) {
                        record.emplace_back(header[j], row[j]);
                    }
                }
                addMapped(record, result);
            } catch (const std::exception& failure) {
                result.addError(ImportError::at(static_cast<std::int64_t>(i),
                                                "Failed to parse row: " + failureText(failure), std::nullopt));
            }
        }
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Invalid CSV: " + failureText(failure), "CSV_PARSE_ERROR"));
    }
}

std::string valueText(const nlohmann::ordered_json& value) {
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Numbers and flags in their usual form; nested values as compact JSON.
    return korvane::json::dump(value);
}

void parseJson(std::string_view input, ImportResult& result) {
    try {
        korvane::json::ParseError error;
        auto document = korvane::json::parseOrdered(input, &error);
        if (!document) {
            throw ParseFailure(error.describe());
        }
        if (document->is_object()) {
            document = nlohmann::ordered_json::array({std::move(*document)});
        } else if (!document->is_array()) {
            result.addError(
                ImportError::general("Unsupported JSON format. Expected array or object.", "INVALID_JSON_FORMAT"));
            return;
        }
        std::int64_t index = 0;
        for (const auto& element : *document) {
            if (element.is_object()) {
                try {
                    Record record;
                    for (const auto& member : element.items()) {
                        record.emplace_back(member.key(), valueText(member.value()));
                    }
                    addMapped(record, result);
                } catch (const std::exception& failure) {
                    result.addError(
                        ImportError::at(index, "Failed to parse item: " + failureText(failure), std::nullopt));
                }
            }
            ++index;
        }
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Invalid JSON: " + failureText(failure), "JSON_PARSE_ERROR"));
    }
}

}  // namespace

ImportResult CustomParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    const auto trimmed = text::trim(input);
    if (trimmed.empty()) {
        return result;
    }
    try {
        if (trimmed.starts_with('[') || trimmed.starts_with('{')) {
            parseJson(input, result);
        } else {
            parseCsv(input, result);
        }
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Failed to parse file: " + failureText(failure), "PARSE_ERROR"));
    }
    return result;
}

}  // namespace korvane::import
