#include "shared/core/services/import/parsers/one_password_parser.h"

#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_frame.h"
#include "shared/core/services/import/parsers/import_detection.h"

#include <algorithm>

namespace korvane::import {

bool OnePasswordParser::accepts(const ImportContent& content) const {
    return detection::onePasswordCsv(content);
}

bool RoboFormParser::accepts(const ImportContent& content) const {
    return detection::roboform(content);
}

std::optional<std::string> OnePasswordParser::extractTotpSecret(std::string_view value) {
    if (value.starts_with("otpauth://")) {
        const auto question = value.find('?');
        if (question == std::string_view::npos) {
            return std::nullopt;
        }
        for (const auto piece : text::split(value.substr(question + 1), "&")) {
            const auto parts = text::split(piece, "=");
            if (parts.size() == 2 && text::toLower(parts[0]) == "secret") {
                return std::string(parts[1]);
            }
        }
        return std::nullopt;
    }
    const bool alphanumeric = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    return alphanumeric ? std::optional<std::string>(value) : std::nullopt;
}

namespace {

std::vector<std::string> splitTags(const OptText& cell) {
    std::vector<std::string> tags;
    if (!cell) {
        return tags;
    }
    for (const auto piece : text::split(*cell, ",")) {
        const auto tag = text::trim(piece);
        if (!tag.empty()) {
            tags.emplace_back(tag);
        }
    }
    return tags;
}

struct OnePasswordRow {
    struct Columns {
        std::optional<std::size_t> title, url, username, password, notes, otp, tags, type, vault;
    };
    Columns findColumns(const std::vector<std::string>& header) const {
        Columns c;
        c.title = CsvUtils::findNormalised(header, {"title", "name"});
        c.url = CsvUtils::findNormalised(header, {"url", "website"});
        c.username = CsvUtils::findNormalised(header, {"username", "login"});
        c.password = CsvUtils::findNormalised(header, {"password"});
        c.notes = CsvUtils::findNormalised(header, {"notes", "notesplain"});
        c.otp = CsvUtils::findNormalised(header, {"otpauth", "otp", "one-time password"});
        c.tags = CsvUtils::findNormalised(header, {"tags", "tag"});
        c.type = CsvUtils::findNormalised(header, {"type", "category"});
        c.vault = CsvUtils::findNormalised(header, {"vault"});
        return c;
    }
    void operator()(const CsvRow& row, const Columns& c, ImportResult& result) const {
        const auto get = [&row](std::optional<std::size_t> index) { return CsvUtils::getField(row, index); };
        if (const auto type = get(c.type)) {
            const auto lower = text::toLower(*type);
            if (text::contains(lower, "document") || text::contains(lower, "software license")) {
                result.addSkipped();
                return;
            }
        }
        ImportCredentials credentials;
        credentials.username = get(c.username);
        credentials.password = get(c.password);
        if (const auto otp = get(c.otp)) {
            credentials.totp = OnePasswordParser::extractTotpSecret(*otp);
        }
        result.addEntry(ImportEntry::webBrowser(get(c.title).value_or("Unnamed"), get(c.url).value_or(""),
                                                std::move(credentials), get(c.vault), false, get(c.notes),
                                                splitTags(get(c.tags))));
    }
};

struct RoboFormRow {
    struct Columns {
        std::optional<std::size_t> name, url, login, password, note, folder;
    };
    Columns findColumns(const std::vector<std::string>& header) const {
        Columns c;
        c.name = CsvUtils::findNormalised(header, {"name"});
        c.url = CsvUtils::findNormalised(header, {"url"});
        c.login = CsvUtils::findNormalised(header, {"login name", "login"});
        c.password = CsvUtils::findNormalised(header, {"password", "pwd"});
        c.note = CsvUtils::findNormalised(header, {"note", "notes"});
        c.folder = CsvUtils::findNormalised(header, {"category", "folder", "group"});
        return c;
    }
    void operator()(const CsvRow& row, const Columns& c, ImportResult& result) const {
        const auto get = [&row](std::optional<std::size_t> index) { return CsvUtils::getField(row, index); };
        auto name = get(c.name).value_or("Unnamed");
        auto url = get(c.url).value_or("");
        ImportCredentials credentials;
        credentials.username = get(c.login);
        credentials.password = get(c.password);
        if (!url.empty()) {
            result.addEntry(ImportEntry::webBrowser(std::move(name), std::move(url), std::move(credentials),
                                                    get(c.folder), false, get(c.note)));
        } else {
            result.addEntry(ImportEntry::credential(std::move(name), std::move(credentials), std::nullopt,
                                                    get(c.folder), false, get(c.note)));
        }
    }
};

}  // namespace

ImportResult OnePasswordParser::parse(std::string_view input) const {
    return parseCsvRows(formatName(), input, OnePasswordRow{});
}

ImportResult RoboFormParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    if (text::trim(input).empty()) {
        return result;
    }
    try {
        const auto rows = CsvUtils::parse(input);
        if (rows.empty()) {
            return result;
        }
        const RoboFormRow parser;
        const auto columns = parser.findColumns(CsvUtils::normaliseHeader(rows.front()));
        for (std::size_t i = 1; i < rows.size(); ++i) {
            try {
                parser(rows[i], columns, result);
            } catch (const std::exception&) {
                result.addError(ImportError::at(static_cast<std::int64_t>(i - 1),
                                                "Failed to parse row " + std::to_string(i - 1), "ROW_PARSE_ERROR"));
            }
        }
    } catch (const std::exception&) {
        result.addError(ImportError::general("Failed to parse CSV", "CSV_PARSE_ERROR"));
    }
    return result;
}

}  // namespace korvane::import
