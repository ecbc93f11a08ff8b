#include "shared/core/services/import/importer.h"

#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/bitwarden_parser.h"
#include "shared/core/services/import/parsers/browser_parsers.h"
#include "shared/core/services/import/parsers/custom_parser.h"
#include "shared/core/services/import/parsers/import_detection.h"
#include "shared/core/services/import/parsers/keepass_parser.h"
#include "shared/core/services/import/parsers/lastpass_parser.h"
#include "shared/core/services/import/parsers/one_password_parser.h"
#include "shared/core/services/import/parsers/password_safe_parser.h"

#include <QDebug>

#include <array>
#include <memory>

namespace korvane::import {

std::string_view importFormatName(ImportFormat format) noexcept {
    switch (format) {
        case ImportFormat::bitwarden:
            return "bitwarden";
        case ImportFormat::bitwardenCsv:
            return "bitwardenCsv";
        case ImportFormat::keepassXml:
            return "keepassXml";
        case ImportFormat::keepassCsv:
            return "keepassCsv";
        case ImportFormat::lastpass:
            return "lastpass";
        case ImportFormat::onepasswordCsv:
            return "onepasswordCsv";
        case ImportFormat::onepassword1Pux:
            return "onepassword1Pux";
        case ImportFormat::onepassword1Pif:
            return "onepassword1Pif";
        case ImportFormat::dashlaneCsv:
            return "dashlaneCsv";
        case ImportFormat::dashlaneJson:
            return "dashlaneJson";
        case ImportFormat::keeperCsv:
            return "keeperCsv";
        case ImportFormat::keeperJson:
            return "keeperJson";
        case ImportFormat::google:
            return "google";
        case ImportFormat::edge:
            return "edge";
        case ImportFormat::nordpass:
            return "nordpass";
        case ImportFormat::roboform:
            return "roboform";
        case ImportFormat::firefox:
            return "firefox";
        case ImportFormat::passwordSafe:
            return "passwordSafe";
        case ImportFormat::orvxJson:
            return "orvxJson";
        case ImportFormat::orvxXml:
            return "orvxXml";
        case ImportFormat::tessaryPellixJson:
            return "tessaryPellixJson";
        case ImportFormat::tessaryPellixObfuscatedJson:
            return "tessaryPellixObfuscatedJson";
        case ImportFormat::tessaryPellixEncryptedJson:
            return "tessaryPellixEncryptedJson";
        case ImportFormat::custom:
            return "custom";
    }
    return "custom";
}

std::string importFormatText(ImportFormat format) {
    return "ImportFormat." + std::string(importFormatName(format));
}

namespace {

using AcceptanceTest = bool (*)(const ImportContent&);

// Holds the place of a format whose parser is not part of the application
// yet: its acceptance test runs as documented, and a parse reports that the
// format cannot be read.
class PendingParser final : public ImportParser {
public:
    PendingParser(std::string_view formatLabel, AcceptanceTest acceptanceTest)
        : name(formatLabel), test(acceptanceTest) {}
    std::string_view formatName() const override { return name; }
    bool accepts(const ImportContent& content) const override { return test(content); }
    ImportResult parse(std::string_view input) const override {
        ImportResult result{std::string(name)};
        if (!text::trim(input).empty()) {
            result.addError(
                ImportError::general("Failed to parse file: this format cannot be read yet", "PARSE_ERROR"));
        }
        return result;
    }

private:
    std::string_view name;
    AcceptanceTest test;
};

struct Registry {
    std::vector<std::unique_ptr<ImportParser>> owned;
    std::vector<const ImportParser*> order;
    std::array<const ImportParser*, importFormatCount> byFormat{};

    const ImportParser* own(std::unique_ptr<ImportParser> parser) {
        owned.push_back(std::move(parser));
        return owned.back().get();
    }
    const ImportParser* pending(std::string_view name, AcceptanceTest test) {
        return own(std::make_unique<PendingParser>(name, test));
    }
    void put(ImportFormat format, const ImportParser* parser) { byFormat[static_cast<std::size_t>(format)] = parser; }

    Registry() {
        static const KeePassParser keepassXml;  // one shared constant instance
        // Detection order: each table holds its own instances.
        order = {
            pending("Tessary/Pellix JSON Encrypted", detection::tessaryPellixEncryptedJson),
            pending("Tessary/Pellix JSON", detection::tessaryPellixJson),  // obfuscated (also reads plain)
            pending("Tessary/Pellix JSON", detection::tessaryPellixJson),
            pending("Orvelon JSON", detection::orvxJson),
            own(std::make_unique<PasswordSafeParser>()),
            own(std::make_unique<BitwardenCsvParser>()),
            own(std::make_unique<KeePassCsvParser>()),
            pending("Keeper CSV", detection::keeperCsv),
            pending("NordPass CSV", detection::nordpass),
            own(std::make_unique<RoboFormParser>()),
            own(std::make_unique<FirefoxParser>()),
            pending("Dashlane CSV", detection::dashlaneCsv),
            own(std::make_unique<LastPassParser>()),
            own(std::make_unique<OnePasswordParser>()),
            own(std::make_unique<GoogleParser>()),
            own(std::make_unique<EdgeParser>()),
            pending("1Password 1PUX", detection::onePassword1Pux),
            pending("1Password 1PIF", detection::onePassword1Pif),
            pending("Dashlane JSON", detection::dashlaneJson),
            pending("Keeper JSON", detection::keeperJson),
            own(std::make_unique<BitwardenParser>()),
            pending("Orvelon XML", detection::orvxXml),
            &keepassXml,
        };
        put(ImportFormat::bitwarden, own(std::make_unique<BitwardenParser>()));
        put(ImportFormat::bitwardenCsv, own(std::make_unique<BitwardenCsvParser>()));
        put(ImportFormat::keepassXml, &keepassXml);
        put(ImportFormat::keepassCsv, own(std::make_unique<KeePassCsvParser>()));
        put(ImportFormat::lastpass, own(std::make_unique<LastPassParser>()));
        put(ImportFormat::onepasswordCsv, own(std::make_unique<OnePasswordParser>()));
        put(ImportFormat::onepassword1Pux, pending("1Password 1PUX", detection::onePassword1Pux));
        put(ImportFormat::onepassword1Pif, pending("1Password 1PIF", detection::onePassword1Pif));
        put(ImportFormat::dashlaneCsv, pending("Dashlane CSV", detection::dashlaneCsv));
        put(ImportFormat::dashlaneJson, pending("Dashlane JSON", detection::dashlaneJson));
        put(ImportFormat::keeperCsv, pending("Keeper CSV", detection::keeperCsv));
        put(ImportFormat::keeperJson, pending("Keeper JSON", detection::keeperJson));
        put(ImportFormat::google, own(std::make_unique<GoogleParser>()));
        put(ImportFormat::edge, own(std::make_unique<EdgeParser>()));
        put(ImportFormat::nordpass, pending("NordPass CSV", detection::nordpass));
        put(ImportFormat::roboform, own(std::make_unique<RoboFormParser>()));
        put(ImportFormat::firefox, own(std::make_unique<FirefoxParser>()));
        put(ImportFormat::passwordSafe, own(std::make_unique<PasswordSafeParser>()));
        put(ImportFormat::orvxJson, pending("Orvelon JSON", detection::orvxJson));
        put(ImportFormat::orvxXml, pending("Orvelon XML", detection::orvxXml));
        put(ImportFormat::tessaryPellixJson, pending("Tessary/Pellix JSON", detection::tessaryPellixJson));
        put(ImportFormat::tessaryPellixObfuscatedJson, pending("Tessary/Pellix JSON", detection::tessaryPellixJson));
        put(ImportFormat::tessaryPellixEncryptedJson,
            pending("Tessary/Pellix JSON Encrypted", detection::tessaryPellixEncryptedJson));
        put(ImportFormat::custom, own(std::make_unique<CustomParser>()));
    }
};

const Registry& registry() {
    static const Registry instance;
    return instance;
}

const ImportParser* firstAccepting(const ImportContent& content) {
    for (const auto* parser : registry().order) {
        if (parser->accepts(content)) {
            return parser;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<const ImportParser*>& Importer::detectionOrder() {
    return registry().order;
}

std::optional<ImportFormat> Importer::getFormatForParser(const ImportParser& parser) {
    const auto n = text::toLower(parser.formatName());
    const auto has = [&n](std::string_view part) { return text::contains(n, part); };
    if (has("bitwarden")) {
        return has("csv") ? ImportFormat::bitwardenCsv : ImportFormat::bitwarden;
    }
    if (has("keepass")) {
        return has("csv") ? ImportFormat::keepassCsv : ImportFormat::keepassXml;
    }
    if (has("lastpass")) {
        return ImportFormat::lastpass;
    }
    if (has("1password") || has("onepassword")) {
        if (has("1pux")) {
            return ImportFormat::onepassword1Pux;
        }
        return has("1pif") ? ImportFormat::onepassword1Pif : ImportFormat::onepasswordCsv;
    }
    if (has("dashlane")) {
        return has("json") ? ImportFormat::dashlaneJson : ImportFormat::dashlaneCsv;
    }
    if (has("keeper")) {
        return has("json") ? ImportFormat::keeperJson : ImportFormat::keeperCsv;
    }
    if (has("google") || has("chrome")) {
        return ImportFormat::google;
    }
    if (has("edge")) {
        return ImportFormat::edge;
    }
    if (has("nordpass")) {
        return ImportFormat::nordpass;
    }
    if (has("roboform")) {
        return ImportFormat::roboform;
    }
    if (has("firefox")) {
        return ImportFormat::firefox;
    }
    if (has("password safe")) {
        return ImportFormat::passwordSafe;
    }
    if (has("orvelon") || has("orvx")) {
        return has("xml") ? ImportFormat::orvxXml : ImportFormat::orvxJson;
    }
    if (has("tessary") || has("pellix")) {
        if (has("encrypted")) {
            return ImportFormat::tessaryPellixEncryptedJson;
        }
        return has("obfuscated") ? ImportFormat::tessaryPellixObfuscatedJson : ImportFormat::tessaryPellixJson;
    }
    return std::nullopt;
}

std::optional<ImportFormat> Importer::detectFormat(std::string_view input) {
    const ImportContent content(input);
    const auto* parser = firstAccepting(content);
    return parser != nullptr ? getFormatForParser(*parser) : std::nullopt;
}

const ImportParser& Importer::getParser(std::optional<ImportFormat> format) {
    if (!format) {
        static const BitwardenParser fallback;
        return fallback;
    }
    return *registry().byFormat[static_cast<std::size_t>(*format)];
}

ImportResult Importer::parse(std::string_view input) {
    const ImportContent content(input);
    const auto& order = registry().order;
    qDebug().noquote() << "Importer: testing" << order.size() << "parsers";
    for (const auto* parser : order) {
        qDebug().noquote() << "Importer: testing" << QString::fromUtf8(parser->formatName());
        if (parser->accepts(content)) {
            qDebug().noquote() << "Match! Using parser:" << QString::fromUtf8(parser->formatName());
            return parser->parse(input);
        }
    }
    qWarning() << "Importer: no parser recognised the content";
    ImportResult result{"Unknown"};
    result.addError(ImportError::general(
        "Unable to detect import format. Supported formats: Bitwarden (JSON/CSV), KeePass (XML/CSV), LastPass (CSV), "
        "1Password (CSV/1PUX/1PIF), Dashlane (CSV/JSON), Keeper (CSV/JSON), NordPass (CSV), RoboForm (CSV), Firefox "
        "(CSV), Password Safe (XML/TXT), Google Chrome (CSV), Microsoft Edge (CSV), Orvelon (JSON/XML).",
        "FORMAT_DETECTION_FAILED"));
    return result;
}

ImportResult Importer::parseWithFormat(std::string_view input, ImportFormat format) {
    return getParser(format).parse(input);
}

}  // namespace korvane::import
