#include "shared/core/services/import/parsers/lastpass_parser.h"

#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_utils.h"
#include "shared/core/services/import/parsers/import_detection.h"
#include "shared/core/services/import/parsers/parser_support.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <map>

namespace korvane::import {

namespace {

using Fields = LastPassParser::NoteFields;

constexpr std::string_view notesField = "Notes";

// The field names LastPass writes for each note type it has a layout for.
const std::vector<std::string_view>* knownFieldNames(std::string_view noteType) {
    static const std::map<std::string_view, std::vector<std::string_view>> names = {
        {"Credit Card", {"Name on Card", "Type", "Number", "Security Code", "Start Date", "Expiration Date"}},
        {"SSH Key", {"Bit Strength", "Format", "Passphrase", "Private Key", "Public Key", "Hostname", "Date"}},
        {"Email Account", {"Username", "Password", "Server", "Port", "Type", "SMTP Server", "SMTP Port"}},
        {"Wi-Fi Password",
         {"SSID", "Password", "Connection Type", "Connection Mode", "Authentication", "Encryption", "Use 802.1X",
          "FIPS Mode", "Key Type", "Protected", "Key Index"}},
        {"Membership",
         {"Organization", "Membership Number", "Member Name", "Start Date", "Expiration Date", "Website", "Telephone",
          "Password"}},
        {"Social Security", {"Name", "Number"}},
        {"Passport",
         {"Type", "Name", "Country", "Number", "Sex", "Nationality", "Issuing Authority", "Date of Birth",
          "Issued Date", "Expiration Date"}},
        {"Driver's License",
         {"Number", "Expiration Date", "License Class", "Name", "Address", "City / Town", "State", "ZIP / Postal Code",
          "Country", "Date of Birth", "Sex", "Height"}},
        {"Software License",
         {"License Key", "Licensee", "Version", "Publisher", "Support Email", "Website", "Price", "Purchase Date",
          "Order Number", "Number of Licenses", "Order Total"}},
    };
    const auto found = names.find(noteType);
    return found == names.end() ? nullptr : &found->second;
}

std::string_view withoutCarriageReturn(std::string_view line) {
    return (!line.empty() && line.back() == '\r') ? line.substr(0, line.size() - 1) : line;
}

// The trimmed field name of a "Name:value" line, or nothing when the line has
// no ":" after its first character or an empty name.
std::optional<std::string_view> fieldName(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const auto name = text::trim(line.substr(0, colon));
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

const std::string* find(const Fields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

// The type named by the first "NoteType:" line, or the empty text.
std::string noteTypeOf(std::string_view extra) {
    for (auto line : text::split(extra, "\n")) {
        line = withoutCarriageReturn(line);
        const auto name = fieldName(line);
        if (name && *name == "NoteType") {
            return std::string(text::trim(line.substr(line.find(':') + 1)));
        }
    }
    return {};
}

OptText ne(const std::string* value) {
    if (value == nullptr || value->empty()) {
        return std::nullopt;
    }
    return *value;
}

OptText ne(const Fields& fields, std::string_view name) {
    return ne(find(fields, name));
}

// Description lines "<field>: <value>" for the present, non-empty fields in
// the order given, then the notes; absent when no line.
OptText describe(const Fields& fields, std::initializer_list<std::string_view> names) {
    std::vector<std::string> lines;
    for (const auto name : names) {
        if (const auto value = ne(fields, name)) {
            lines.push_back(std::string(name) + ": " + *value);
        }
    }
    if (const auto notes = ne(fields, notesField)) {
        lines.push_back(*notes);
    }
    if (lines.empty()) {
        return std::nullopt;
    }
    std::string joined = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        joined += '\n';
        joined += lines[i];
    }
    return joined;
}

struct CustomKey {
    const char* key;
    std::string_view field;
    bool isDate = false;
};

CustomFields customFields(const Fields& fields, std::initializer_list<CustomKey> keys) {
    CustomFields custom = CustomFields::object();
    for (const auto& k : keys) {
        auto value = ne(fields, k.field);
        if (value && k.isDate) {
            value = LastPassParser::formatDateToIso(*value);
        }
        if (value) {
            custom[k.key] = *value;
        }
    }
    return custom;
}

ImportEntry dataEntry(std::string name, ImportDataEntryType type, OptText description, CustomFields custom,
                      OptText group, bool isFavorite) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::dataEntry;
    entry.dataEntryType = type;
    entry.description = std::move(description);
    entry.group = std::move(group);
    entry.isFavorite = isFavorite;
    entry.customFields = std::move(custom);
    return entry;
}

std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> monthAndYear(std::string_view value) {
    const auto parts = text::split(value, ",");
    if (parts.size() < 2) {
        return {};
    }
    const auto month = LastPassParser::monthToInt(text::trim(parts[0]));
    return {month ? std::optional<std::int64_t>(*month) : std::nullopt, parseDecimal(text::trim(parts[1]))};
}

ImportEntry genericEntry(std::string name, const std::string& noteType, const Fields& fields, OptText group,
                         bool isFavorite) {
    std::string description = "Type: " + noteType;
    for (const auto& [key, value] : fields) {
        if (key == "NoteType" || key == "Language" || key == notesField || key == "Username" || key == "Password" ||
            value.empty()) {
            continue;
        }
        description += "\n" + key + ": " + value;
    }
    if (const auto notes = ne(fields, notesField)) {
        description += "\n" + *notes;
    }
    std::optional<ImportCredentials> credentials;
    const auto* username = find(fields, "Username");
    const auto* password = find(fields, "Password");
    if (username != nullptr || password != nullptr) {
        credentials = ImportCredentials{};
        if (username != nullptr) {
            credentials->username = *username;
        }
        if (password != nullptr) {
            credentials->password = *password;
        }
    }
    return ImportEntry::credential(std::move(name), std::move(credentials), std::move(description), std::move(group),
                                   isFavorite);
}

ImportEntry secureNoteEntry(std::string name, std::string_view extra, OptText group, bool isFavorite) {
    const auto fields = LastPassParser::parseExtraFields(extra);
    const auto* typeValue = find(fields, "NoteType");
    const std::string noteType = typeValue != nullptr ? *typeValue : std::string();
    using T = ImportDataEntryType;

    if (noteType.empty()) {
        const auto* notes = find(fields, notesField);
        return ImportEntry::secureNote(notes != nullptr ? *notes : std::string(extra), std::move(name),
                                       std::move(group), isFavorite);
    }
    if (noteType == "Credit Card") {
        ImportCreditCard card;
        card.cardHolder = ne(fields, "Name on Card");
        card.cardNumber = ne(fields, "Number");
        card.cvv = ne(fields, "Security Code");
        card.cardType = ne(fields, "Type");
        if (const auto* expiry = find(fields, "Expiration Date")) {
            std::tie(card.expiryMonth, card.expiryYear) = monthAndYear(*expiry);
        }
        return ImportEntry::creditCardEntry(std::move(card), std::move(name), std::move(group), isFavorite,
                                            ne(fields, notesField));
    }
    if (noteType == "SSH Key") {
        ImportCredentials credentials;
        credentials.privateKey = ne(fields, "Private Key");
        credentials.publicKey = ne(fields, "Public Key");
        credentials.passphrase = ne(fields, "Passphrase");
        return ImportEntry::credential(std::move(name), std::move(credentials),
                                       describe(fields, {"Hostname", "Bit Strength"}), std::move(group), isFavorite);
    }
    if (noteType == "Email Account") {
        return dataEntry(std::move(name), T::emailAccount, ne(fields, notesField),
                         customFields(fields, {{"email_username", "Username"},
                                               {"email_password", "Password"},
                                               {"email_server", "Server"},
                                               {"email_port", "Port"},
                                               {"email_type", "Type"},
                                               {"email_smtp_server", "SMTP Server"},
                                               {"email_smtp_port", "SMTP Port"}}),
                         std::move(group), isFavorite);
    }
    if (noteType == "Wi-Fi Password") {
        return dataEntry(std::move(name), T::wifi,
                         describe(fields, {"Connection Type", "Connection Mode", "Authentication", "Encryption",
                                           "Use 802.1X", "FIPS Mode", "Key Type", "Protected", "Key Index"}),
                         customFields(fields, {{"wifi_ssid", "SSID"}, {"wifi_password", "Password"}}), std::move(group),
                         isFavorite);
    }
    if (noteType == "Membership") {
        return dataEntry(
            std::move(name), T::membership,
            describe(fields, {"Organization", "Member Name", "Start Date", "Expiration Date", "Website", "Telephone"}),
            customFields(fields, {{"membership_number", "Membership Number"}, {"membership_password", "Password"}}),
            std::move(group), isFavorite);
    }
    if (noteType == "Social Security") {
        return dataEntry(std::move(name), T::socialSecurity, ne(fields, notesField),
                         customFields(fields, {{"ssn_number", "Number"}, {"ssn_name", "Name"}}), std::move(group),
                         isFavorite);
    }
    if (noteType == "Passport") {
        return dataEntry(std::move(name), T::passport,
                         describe(fields, {"Type", "Sex", "Nationality", "Issuing Authority"}),
                         customFields(fields, {{"passport_number", "Number"},
                                               {"passport_name", "Name"},
                                               {"passport_country", "Country"},
                                               {"passport_gender", "Sex"},
                                               {"passport_dob", "Date of Birth", true},
                                               {"passport_issued", "Issued Date", true},
                                               {"passport_expiration", "Expiration Date", true}}),
                         std::move(group), isFavorite);
    }
    if (noteType == "Driver's License") {
        return dataEntry(std::move(name), T::driverLicense,
                         describe(fields, {"Address", "City / Town", "ZIP / Postal Code", "Sex", "Height"}),
                         customFields(fields, {{"dl_number", "Number"},
                                               {"dl_name", "Name"},
                                               {"dl_class", "License Class"},
                                               {"dl_dob", "Date of Birth", true},
                                               {"dl_country", "Country"},
                                               {"dl_state", "State"}}),
                         std::move(group), isFavorite);
    }
    if (noteType == "Software License") {
        return dataEntry(
            std::move(name), T::softwareLicense,
            describe(fields, {"Support Email", "Website", "Price", "Purchase Date", "Order Number", "Order Total"}),
            customFields(fields, {{"sl_license_key", "License Key"},
                                  {"sl_licensee", "Licensee"},
                                  {"sl_version", "Version"},
                                  {"sl_publisher", "Publisher"},
                                  {"sl_number_of_licenses", "Number of Licenses"}}),
            std::move(group), isFavorite);
    }
    return genericEntry(std::move(name), noteType, fields, std::move(group), isFavorite);
}

struct Columns {
    std::optional<std::size_t> url, username, password, totp, extra, name, grouping, fav;
};

ImportEntry parseRow(const CsvRow& row, const Columns& c) {
    auto name = CsvUtils::getField(row, c.name).value_or("Unnamed");
    const auto address = CsvUtils::getField(row, c.url).value_or("");
    auto extra = CsvUtils::getField(row, c.extra);
    auto group = CsvUtils::getField(row, c.grouping);
    const bool favorite = CsvUtils::getField(row, c.fav) == "1";
    if (address == "http://sn" && extra) {
        return secureNoteEntry(std::move(name), *extra, std::move(group), favorite);
    }
    ImportCredentials credentials;
    credentials.username = CsvUtils::getField(row, c.username);
    credentials.password = CsvUtils::getField(row, c.password);
    credentials.totp = CsvUtils::getField(row, c.totp);
    if (!address.empty() && address != "http://") {
        return ImportEntry::webBrowser(std::move(name), address, std::move(credentials), std::move(group), favorite,
                                       std::move(extra));
    }
    return ImportEntry::credential(std::move(name), std::move(credentials), std::nullopt, std::move(group), favorite,
                                   std::move(extra));
}

}  // namespace

LastPassParser::NoteFields LastPassParser::parseExtraFields(std::string_view extra) {
    const auto* known = knownFieldNames(noteTypeOf(extra));
    const auto startsField = [known](std::string_view name) {
        if (name == "NoteType" || name == "Language" || name == notesField) {
            return true;
        }
        return known == nullptr || std::find(known->begin(), known->end(), name) != known->end();
    };
    NoteFields fields;
    std::string* current = nullptr;
    bool inNotes = false;
    for (auto line : text::split(extra, "\n")) {
        line = withoutCarriageReturn(line);
        const auto name = fieldName(line);
        if (!inNotes && name && startsField(*name)) {
            const std::string value(text::trim(line.substr(line.find(':') + 1)));
            auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == *name; });
            if (it == fields.end()) {
                fields.emplace_back(std::string(*name), value);
                it = std::prev(fields.end());
            } else {
                it->second = value;
            }
            current = &it->second;
            inNotes = *name == notesField;
        } else if (current != nullptr) {
            // A later line of a multi-line value (a PEM key, the notes).
            current->push_back('\n');
            current->append(line);
        }
    }
    for (auto& field : fields) {
        field.second = std::string(text::trim(field.second));
    }
    return fields;
}

std::optional<int> LastPassParser::monthToInt(std::string_view value) {
    static constexpr std::array<std::string_view, 12> months = {"january",   "february", "march",    "april",
                                                                "may",       "june",     "july",     "august",
                                                                "september", "october",  "november", "december"};
    const auto lower = text::toLower(value);
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (lower == months[i]) {
            return static_cast<int>(i + 1);
        }
    }
    return std::nullopt;
}

std::optional<std::string> LastPassParser::formatDateToIso(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    const auto parts = text::split(value, ",");
    if (parts.size() < 3) {
        return std::nullopt;
    }
    const auto month = monthToInt(text::trim(parts[0]));
    const auto day = parseDecimal(text::trim(parts[1]));
    const auto year = parseDecimal(text::trim(parts[2]));
    // Days far outside any month and years beyond four digits cannot be written.
    if (!month || !day || !year || *year < 0 || *year > 9999 || *day < -100000 || *day > 100000) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const sys_days first{std::chrono::year(static_cast<int>(*year)) /
                         std::chrono::month(static_cast<unsigned>(*month)) / 1};
    const year_month_day date{first + days(*day - 1)};
    const int y = static_cast<int>(date.year());
    if (y < 0 || y > 9999) {
        return std::nullopt;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT00:00:00.000", y, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()));
    return std::string(buffer);
}

bool LastPassParser::accepts(const ImportContent& content) const {
    return detection::lastpass(content);
}

ImportResult LastPassParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    if (text::trim(input).empty()) {
        return result;
    }
    try {
        const auto rows = CsvUtils::parse(input);
        if (rows.empty()) {
            return result;
        }
        const auto header = CsvUtils::normaliseHeader(rows.front());
        const auto col = [&header](std::string_view name) { return CsvUtils::findNormalised(header, {name}); };
        const Columns columns{col("url"),   col("username"), col("password"), col("totp"),
                              col("extra"), col("name"),     col("grouping"), col("fav")};

        std::vector<std::string> paths;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const auto grouping = CsvUtils::getField(rows[i], columns.grouping);
            if (!grouping) {
                continue;
            }
            std::string path;
            bool firstLevel = true;
            for (const auto level : text::split(*grouping, "\\")) {
                if (!firstLevel) {
                    path += '\\';
                }
                firstLevel = false;
                path += level;
                if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
                    paths.push_back(path);
                }
            }
        }
        result.entries.reserve(paths.size() + rows.size() - 1);
        for (const auto& path : paths) {
            const auto slash = path.rfind('\\');
            result.addEntry(ImportEntry::folder(slash == std::string::npos ? path : path.substr(slash + 1), path));
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
            try {
                result.addEntry(parseRow(rows[i], columns));
            } catch (const std::exception& failure) {
                result.addError(ImportError::at(static_cast<std::int64_t>(i - 1),
                                                "Failed to parse row: " + failureText(failure), "ROW_PARSE_ERROR"));
            }
        }
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Failed to parse CSV: " + failureText(failure), "CSV_PARSE_ERROR"));
    }
    return result;
}

}  // namespace korvane::import
