#include "shared/core/services/importer_service/importer_service.h"

#include "shared/core/services/import/importer.h"
#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/parser_support.h"
#include "shared/helpers/log/log_helper.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <utility>

namespace korvane::import {

std::optional<std::string> ImporterService::detectFormat(std::string_view input) {
    try {
        const auto format = Importer::detectFormat(input);
        if (!format) {
            return std::nullopt;
        }
        return std::string(Importer::getParser(*format).formatName());
    } catch (const std::exception& failure) {
        LogHelper::writeInLog("Error detecting format: " + failureText(failure));
        return std::nullopt;
    }
}

std::optional<ImportFormat> ImporterService::parseFormatHint(std::string_view hint) {
    struct Row {
        std::initializer_list<std::string_view> texts;
        ImportFormat format;
    };
    static const std::array<Row, 24> table{{
        {{"bitwarden", "bitwarden json"}, ImportFormat::bitwarden},
        {{"bitwarden csv"}, ImportFormat::bitwardenCsv},
        {{"keepass", "keepass xml"}, ImportFormat::keepassXml},
        {{"keepass csv"}, ImportFormat::keepassCsv},
        {{"lastpass", "lastpass csv"}, ImportFormat::lastpass},
        {{"1password", "onepassword", "1password csv"}, ImportFormat::onepasswordCsv},
        {{"1password 1pux", "1password json", "onepassword 1pux"}, ImportFormat::onepassword1Pux},
        {{"1password 1pif", "onepassword 1pif"}, ImportFormat::onepassword1Pif},
        {{"dashlane", "dashlane csv"}, ImportFormat::dashlaneCsv},
        {{"dashlane json"}, ImportFormat::dashlaneJson},
        {{"keeper", "keeper csv"}, ImportFormat::keeperCsv},
        {{"keeper json"}, ImportFormat::keeperJson},
        {{"google", "chrome", "google passwords", "google csv"}, ImportFormat::google},
        {{"edge", "microsoft edge", "edge csv"}, ImportFormat::edge},
        {{"nordpass", "nordpass csv"}, ImportFormat::nordpass},
        {{"roboform", "roboform csv"}, ImportFormat::roboform},
        {{"firefox", "firefox csv"}, ImportFormat::firefox},
        {{"passwordsafe", "password safe", "pwsafe"}, ImportFormat::passwordSafe},
        {{"orvx", "orvelon", "orvx json", "orvelon json"}, ImportFormat::orvxJson},
        {{"orvx xml", "orvelon xml"}, ImportFormat::orvxXml},
        {{"tessary", "pellix", "tessary pellix", "tessary json", "pellix json"}, ImportFormat::tessaryPellixJson},
        {{"tessary obfuscated", "pellix obfuscated", "tessary pellix obfuscated", "tessary json obfuscated",
          "pellix json obfuscated"},
         ImportFormat::tessaryPellixObfuscatedJson},
        {{"tessary encrypted", "pellix encrypted", "tessary pellix encrypted", "tessary json encrypted",
          "pellix json encrypted"},
         ImportFormat::tessaryPellixEncryptedJson},
        {{"custom", "generic"}, ImportFormat::custom},
    }};
    const auto lower = text::toLower(hint);
    for (const auto& row : table) {
        for (const auto candidate : row.texts) {
            if (lower == candidate) {
                return row.format;
            }
        }
    }
    return std::nullopt;
}

ContentShape ImporterService::detectContentShape(std::string_view input) {
    const auto rest = text::trimLeft(input);
    if (rest.starts_with('<')) {
        return ContentShape::xml;
    }
    if (rest.starts_with('{') || rest.starts_with('[')) {
        return ContentShape::json;
    }
    return ContentShape::csv;
}

std::optional<ImportFormat> ImporterService::disambiguateByContent(std::optional<ImportFormat> format,
                                                                   std::string_view input) {
    if (!format) {
        return std::nullopt;
    }
    struct Family {
        std::optional<ImportFormat> csv, json, xml;
    };
    static const std::array<Family, 6> families{{
        {ImportFormat::bitwardenCsv, ImportFormat::bitwarden, std::nullopt},
        {ImportFormat::keepassCsv, std::nullopt, ImportFormat::keepassXml},
        {ImportFormat::keeperCsv, ImportFormat::keeperJson, std::nullopt},
        {ImportFormat::dashlaneCsv, ImportFormat::dashlaneJson, std::nullopt},
        {ImportFormat::onepasswordCsv, ImportFormat::onepassword1Pux, std::nullopt},
        {std::nullopt, ImportFormat::orvxJson, ImportFormat::orvxXml},
    }};
    auto outcome = *format;
    for (const auto& family : families) {
        if (family.csv != format && family.json != format && family.xml != format) {
            continue;
        }
        std::optional<ImportFormat> member;
        switch (detectContentShape(input)) {
            case ContentShape::csv:
                member = family.csv;
                break;
            case ContentShape::json:
                member = family.json;
                break;
            case ContentShape::xml:
                member = family.xml;
                break;
        }
        if (member) {
            outcome = *member;
        }
        break;
    }
    if (outcome == ImportFormat::onepassword1Pux && !Importer::getParser(outcome).canParse(input)) {
        outcome = ImportFormat::onepassword1Pif;
    }
    return outcome;
}

ImportResult ImporterService::parseContent(std::string_view input, const std::optional<std::string>& hint) {
    const auto format = hint ? disambiguateByContent(parseFormatHint(*hint), input) : std::nullopt;
    if (!format) {
        return Importer::parse(input);
    }
    if (!Importer::getParser(*format).canParse(input)) {
        const auto detected = Importer::detectFormat(input);
        if (detected && *detected != *format) {
            LogHelper::writeInLog("Import: selected source resolves to " + importFormatText(*format) +
                                      " but the content matches " + importFormatText(*detected) + "; using " +
                                      importFormatText(*detected),
                                  LogLevel::info);
            return Importer::parseWithFormat(input, *detected);
        }
    }
    auto result = Importer::parseWithFormat(input, *format);
    if (result.entries.empty() && result.errors.empty()) {
        result.addError(ImportError::general(
            "No entries found. The file does not look like a " + result.formatName + " export.", "NO_ENTRIES_FOUND"));
    }
    return result;
}

RawImportResult ImporterService::toRaw(ImportResult result) {
    RawImportResult raw;
    raw.entries.reserve(result.entries.size());
    for (auto& entry : result.entries) {
        raw.entries.push_back(std::move(entry).toRawMap());
    }
    raw.errors.reserve(result.errors.size());
    for (const auto& error : result.errors) {
        raw.errors.push_back(RawImportError{error.message, error.code});
    }
    raw.stats.total = result.stats.total;
    return raw;
}

std::optional<RawImportResult> ImporterService::extractRaw(std::string_view input,
                                                           const std::optional<std::string>& hint) {
    try {
        return toRaw(parseContent(input, hint));
    } catch (const std::exception& failure) {
        LogHelper::writeInLog("Error extracting raw data: " + failureText(failure));
        return std::nullopt;
    }
}

namespace {

std::optional<RawImportResult> extractOwned(const std::string& input, const std::optional<std::string>& hint) {
    return ImporterService::extractRaw(input, hint);
}

}  // namespace

QCoro::Task<std::optional<RawImportResult>> ImporterService::extractRawOnWorker(std::string input,
                                                                                std::optional<std::string> hint) {
    auto future = QtConcurrent::run(&extractOwned, std::move(input), std::move(hint));
    auto result = co_await future;
    co_return result;
}

}  // namespace korvane::import
