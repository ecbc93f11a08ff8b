#include "shared/core/services/import/parsers/browser_parsers.h"

#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_frame.h"
#include "shared/core/services/import/parsers/import_detection.h"
#include "shared/core/services/import/parsers/parser_support.h"

#include <QString>
#include <QUrl>

namespace korvane::import {

namespace {

struct GoogleRow {
    struct Columns {
        std::optional<std::size_t> name, url, username, password, notes;
    };
    Columns findColumns(const std::vector<std::string>& header) const {
        return {CsvUtils::findNormalised(header, {"name"}), CsvUtils::findNormalised(header, {"url"}),
                CsvUtils::findNormalised(header, {"username"}), CsvUtils::findNormalised(header, {"password"}),
                CsvUtils::findNormalised(header, {"note", "notes"})};
    }
    void operator()(const CsvRow& row, const Columns& c, ImportResult& result) const {
        ImportCredentials credentials;
        credentials.username = CsvUtils::getField(row, c.username);
        credentials.password = CsvUtils::getField(row, c.password);
        result.addEntry(ImportEntry::webBrowser(CsvUtils::getField(row, c.name).value_or("Unnamed"),
                                                CsvUtils::getField(row, c.url).value_or(""), std::move(credentials),
                                                std::nullopt, false, CsvUtils::getField(row, c.notes)));
    }
};

// The host of an address (lower-cased, one leading "www." removed), or the
// address itself when it has no host.
std::string firefoxName(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (url.isValid()) {
        auto host = url.host();
        if (!host.isEmpty()) {
            if (host.startsWith(QStringLiteral("www."))) {
                host.remove(0, 4);
            }
            return host.toStdString();
        }
    }
    return address;
}

struct FirefoxRow {
    struct Columns {
        std::optional<std::size_t> url, username, password, realm;
    };
    Columns findColumns(const std::vector<std::string>& header) const {
        return {CsvUtils::findNormalised(header, {"url"}), CsvUtils::findNormalised(header, {"username"}),
                CsvUtils::findNormalised(header, {"password"}), CsvUtils::findNormalised(header, {"httprealm"})};
    }
    void operator()(const CsvRow& row, const Columns& c, ImportResult& result) const {
        const auto address = CsvUtils::getField(row, c.url).value_or("");
        if (address.starts_with("chrome://")) {
            return;  // browser-internal logins are dropped without a count
        }
        ImportCredentials credentials;
        credentials.username = CsvUtils::getField(row, c.username);
        credentials.password = CsvUtils::getField(row, c.password);
        if (address.empty()) {
            result.addEntry(ImportEntry::credential("Unnamed", std::move(credentials)));
            return;
        }
        result.addEntry(ImportEntry::webBrowser(firefoxName(address), address, std::move(credentials), std::nullopt,
                                                false, CsvUtils::getField(row, c.realm)));
    }
};

}  // namespace

bool GoogleParser::accepts(const ImportContent& content) const {
    return detection::googleCsv(content);
}

ImportResult GoogleParser::parse(std::string_view input) const {
    return parseCsvRows(formatName(), input, GoogleRow{});
}

bool FirefoxParser::accepts(const ImportContent& content) const {
    return detection::firefox(content);
}

ImportResult FirefoxParser::parse(std::string_view input) const {
    return parseCsvRows(formatName(), input, FirefoxRow{});
}

}  // namespace korvane::import
