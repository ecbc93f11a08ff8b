#include "shared/core/services/import/parsers/bitwarden_parser.h"

#include "runtime/bounded_json.h"
#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_utils.h"
#include "shared/core/services/import/parsers/import_detection.h"
#include "shared/core/services/import/parsers/parser_support.h"

#include <map>

namespace korvane::import {

namespace read = json_read;
using nlohmann::json;

bool BitwardenParser::accepts(const ImportContent& content) const {
    return detection::bitwardenJson(content);
}

bool BitwardenCsvParser::accepts(const ImportContent& content) const {
    return detection::bitwardenCsv(content);
}

namespace {

// A card month or year: a JSON text as written or an integer's digits, read
// as a decimal integer; anything else gives nothing.
std::optional<std::int64_t> cardNumberPart(const json& card, const char* key) {
    const auto found = card.find(key);
    if (found == card.end()) {
        return std::nullopt;
    }
    if (found->is_string()) {
        return parseDecimal(found->get_ref<const std::string&>());
    }
    if (found->is_number_integer()) {
        return read::integer(card, key);
    }
    return std::nullopt;
}

CustomFields extractCustomFields(const json& item) {
    auto fields = CustomFields::object();
    const auto* list = read::array(item, "fields");
    if (list == nullptr || list->empty()) {
        return fields;
    }
    int n = 0;
    for (const auto& field : *list) {
        if (!field.is_object()) {
            throw ParseFailure("a custom field is not an object");
        }
        const auto name = read::text(field, "name");
        const auto type = read::integer(field, "type").value_or(0);
        if (!name || name->empty()) {
            continue;
        }
        std::optional<std::string> value;
        if (type == 2) {
            const auto found = field.find("value");
            if (found == field.end() || found->is_null()) {
                value = "false";
            } else if (found->is_string()) {
                value = found->get<std::string>();
            } else {
                value = korvane::json::dump(*found);
            }
        } else {
            value = read::text(field, "value");
        }
        if (!value || value->empty()) {
            continue;
        }
        const auto prefix = "cf_" + std::to_string(n);
        fields[prefix + "_title"] = *name;
        fields[prefix + "_value"] = *value;
        fields[prefix + "_hidden"] = type == 1 ? "true" : "false";
        ++n;
    }
    if (n > 0) {
        fields["cf_count"] = std::to_string(n);
    }
    return fields;
}

ImportEntry convertLogin(const json& item, const std::string& name) {
    const auto* login = read::object(item, "login");
    if (login == nullptr) {
        return ImportEntry::webBrowser(name, "");
    }
    ImportCredentials credentials;
    credentials.username = read::text(*login, "username");
    credentials.password = read::text(*login, "password");
    credentials.totp = read::text(*login, "totp");
    std::string uri;
    if (const auto* uris = read::array(*login, "uris"); uris != nullptr && !uris->empty()) {
        uri = read::text(uris->front(), "uri").value_or("");
    }
    return ImportEntry::webBrowser(name, std::move(uri), std::move(credentials));
}

ImportEntry convertCard(const json& item, const std::string& name) {
    const auto* card = read::object(item, "card");
    if (card == nullptr) {
        return ImportEntry::creditCardEntry({}, name);
    }
    ImportCreditCard value;
    value.cardHolder = read::text(*card, "cardholderName");
    value.cardNumber = read::text(*card, "number");
    value.expiryMonth = cardNumberPart(*card, "expMonth");
    value.expiryYear = cardNumberPart(*card, "expYear");
    value.cvv = read::text(*card, "code");
    value.cardType = read::text(*card, "brand");
    return ImportEntry::creditCardEntry(std::move(value), name);
}

ImportEntry convertIdentity(const json& item, const std::string& name) {
    const auto* identity = read::object(item, "identity");
    if (identity == nullptr) {
        return ImportEntry::contactEntry({}, name);
    }
    const auto& id = *identity;
    ImportContact contact;
    contact.firstName = read::text(id, "firstName");
    contact.middleName = read::text(id, "middleName");
    contact.lastName = read::text(id, "lastName");
    contact.username = read::text(id, "username");
    contact.email = read::text(id, "email");
    contact.phone = read::text(id, "phone");
    contact.company = read::text(id, "company");
    contact.address1 = read::text(id, "address1");
    contact.address2 = read::text(id, "address2");
    contact.address3 = read::text(id, "address3");
    contact.city = read::text(id, "city");
    contact.state = read::text(id, "state");
    contact.postalCode = read::text(id, "postalCode");
    contact.country = read::text(id, "country");
    contact.ssn = read::text(id, "ssn");
    contact.passportNumber = read::text(id, "passportNumber");
    contact.licenseNumber = read::text(id, "licenseNumber");
    return ImportEntry::contactEntry(std::move(contact), name);
}

ImportEntry convertSshKey(const json& item, const std::string& name) {
    const auto* key = read::object(item, "sshKey");
    if (key == nullptr) {
        return ImportEntry::credential(name);
    }
    ImportCredentials credentials;
    credentials.privateKey = read::text(*key, "privateKey");
    credentials.publicKey = read::text(*key, "publicKey");
    OptText description;
    if (const auto fingerprint = read::text(*key, "keyFingerprint"); fingerprint && !fingerprint->empty()) {
        description = "Fingerprint: " + *fingerprint;
    }
    return ImportEntry::credential(name, std::move(credentials), std::move(description));
}

std::optional<ImportEntry> convertItem(const json& item, const std::map<std::string, std::string>& folders) {
    const auto type = read::integer(item, "type");
    const auto name = read::text(item, "name").value_or("Unnamed");
    const auto notes = read::text(item, "notes");
    const auto favorite = read::flag(item, "favorite").value_or(false);
    OptText group;
    if (const auto folderId = read::text(item, "folderId")) {
        if (const auto found = folders.find(*folderId); found != folders.end()) {
            group = found->second;
        }
    }
    std::optional<ImportEntry> entry;
    switch (type.value_or(0)) {
        case 1:
            entry = convertLogin(item, name);
            break;
        case 2:
            entry = ImportEntry::secureNote(notes.value_or(""), name);
            break;
        case 3:
            entry = convertCard(item, name);
            break;
        case 4:
            entry = convertIdentity(item, name);
            break;
        case 5:
            entry = convertSshKey(item, name);
            break;
        default:
            return std::nullopt;
    }
    auto fields = extractCustomFields(item);
    ImportEntry::Changes changes;
    changes.group = std::move(group);
    changes.notes = notes;
    changes.isFavorite = favorite;
    if (!fields.empty()) {
        changes.customFields = std::move(fields);
    }
    return std::move(*entry).copyWith(std::move(changes));
}

void parseJson(std::string_view input, ImportResult& result) {
    korvane::json::ParseError error;
    const auto document = korvane::json::parse(input, &error);
    if (!document) {
        throw ParseFailure(error.describe());
    }
    if (!document->is_object()) {
        throw ParseFailure("the top level is not an object");
    }
    if (const auto encrypted = document->find("encrypted");
        encrypted != document->end() && encrypted->is_boolean() && encrypted->get<bool>()) {
        result.addError(ImportError::general(
            "Encrypted Bitwarden exports are not supported. Please export without encryption.", "ENCRYPTED_EXPORT"));
        return;
    }
    std::map<std::string, std::string> folders;
    const auto* folderList = read::array(*document, "folders");
    if (folderList != nullptr) {
        for (const auto& folder : *folderList) {
            if (!folder.is_object()) {
                throw ParseFailure("a folder is not an object");
            }
            const auto id = read::text(folder, "id");
            const auto name = read::text(folder, "name");
            if (id && name) {
                folders[*id] = *name;
            }
        }
        for (const auto& folder : *folderList) {
            const auto name = read::text(folder, "name");
            if (name && !name->empty()) {
                result.addEntry(ImportEntry::folder(*name, *name));
            }
        }
    }
    const auto* items = read::array(*document, "items");
    if (items == nullptr) {
        return;
    }
    std::int64_t index = 0;
    for (const auto& item : *items) {
        try {
            if (!item.is_object()) {
                throw ParseFailure("the item is not an object");
            }
            if (auto entry = convertItem(item, folders)) {
                result.addEntry(std::move(*entry));
            } else {
                result.addSkipped();
            }
        } catch (const std::exception& failure) {
            result.addError(
                ImportError::at(index, "Failed to convert item: " + failureText(failure), "ITEM_CONVERSION_ERROR"));
        }
        ++index;
    }
}

struct CsvColumns {
    std::optional<std::size_t> folder, favorite, type, name, notes, loginUri, loginUsername, loginPassword, loginTotp,
        cardHolder, cardBrand, cardNumber, cardExpMonth, cardExpYear, cardCode, firstName, middleName, lastName,
        username, company, email, phone, address1, address2, address3, city, state, postalCode, country, ssn,
        passportNumber, licenseNumber;
};

CsvColumns findColumns(const CsvRow& headerRow) {
    const auto header = CsvUtils::normaliseHeader(headerRow);
    const auto find = [&header](std::string_view name) { return CsvUtils::findNormalised(header, {name}); };
    CsvColumns c;
    c.folder = find("folder");
    c.favorite = find("favorite");
    c.type = find("type");
    c.name = find("name");
    c.notes = find("notes");
    c.loginUri = find("login_uri");
    c.loginUsername = find("login_username");
    c.loginPassword = find("login_password");
    c.loginTotp = find("login_totp");
    c.cardHolder = find("card_cardholdername");
    c.cardBrand = find("card_brand");
    c.cardNumber = find("card_number");
    c.cardExpMonth = find("card_expmonth");
    c.cardExpYear = find("card_expyear");
    c.cardCode = find("card_code");
    c.firstName = find("identity_firstname");
    c.middleName = find("identity_middlename");
    c.lastName = find("identity_lastname");
    c.username = find("identity_username");
    c.company = find("identity_company");
    c.email = find("identity_email");
    c.phone = find("identity_phone");
    c.address1 = find("identity_address1");
    c.address2 = find("identity_address2");
    c.address3 = find("identity_address3");
    c.city = find("identity_city");
    c.state = find("identity_state");
    c.postalCode = find("identity_postalcode");
    c.country = find("identity_country");
    c.ssn = find("identity_ssn");
    c.passportNumber = find("identity_passportnumber");
    c.licenseNumber = find("identity_licensenumber");
    return c;
}

ImportEntry parseCsvRow(const CsvRow& row, const CsvColumns& c) {
    const auto get = [&row](std::optional<std::size_t> index) { return CsvUtils::getField(row, index); };
    const auto name = get(c.name).value_or("Unnamed");
    const auto group = get(c.folder);
    const auto notes = get(c.notes);
    const auto kind = text::toLower(get(c.type).value_or("login"));
    const auto favoriteCell = get(c.favorite);
    const bool favorite = favoriteCell && (*favoriteCell == "1" || text::toLower(*favoriteCell) == "true");
    const auto decimal = [&get](std::optional<std::size_t> index) -> std::optional<std::int64_t> {
        const auto value = get(index);
        return value ? parseDecimal(*value) : std::nullopt;
    };

    if (kind == "note" || kind == "securenote") {
        return ImportEntry::secureNote(notes.value_or(""), name, group, favorite);
    }
    if (kind == "card") {
        ImportCreditCard card;
        card.cardHolder = get(c.cardHolder);
        card.cardNumber = get(c.cardNumber);
        card.expiryMonth = decimal(c.cardExpMonth);
        card.expiryYear = decimal(c.cardExpYear);
        card.cvv = get(c.cardCode);
        card.cardType = get(c.cardBrand);
        return ImportEntry::creditCardEntry(std::move(card), name, group, favorite, notes);
    }
    if (kind == "identity") {
        ImportContact contact;
        contact.firstName = get(c.firstName);
        contact.middleName = get(c.middleName);
        contact.lastName = get(c.lastName);
        contact.username = get(c.username);
        contact.company = get(c.company);
        contact.email = get(c.email);
        contact.phone = get(c.phone);
        contact.address1 = get(c.address1);
        contact.address2 = get(c.address2);
        contact.address3 = get(c.address3);
        contact.city = get(c.city);
        contact.state = get(c.state);
        contact.postalCode = get(c.postalCode);
        contact.country = get(c.country);
        contact.ssn = get(c.ssn);
        contact.passportNumber = get(c.passportNumber);
        contact.licenseNumber = get(c.licenseNumber);
        return ImportEntry::contactEntry(std::move(contact), name, std::nullopt, group, favorite, notes);
    }
    ImportCredentials credentials;
    credentials.username = get(c.loginUsername);
    credentials.password = get(c.loginPassword);
    credentials.totp = get(c.loginTotp);
    return ImportEntry::webBrowser(name, get(c.loginUri).value_or(""), std::move(credentials), group, favorite, notes);
}

}  // namespace

ImportResult BitwardenParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    if (text::trim(input).empty()) {
        return result;
    }
    try {
        parseJson(input, result);
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Failed to parse JSON: " + failureText(failure), "JSON_PARSE_ERROR"));
    }
    return result;
}

ImportResult BitwardenCsvParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    if (text::trim(input).empty()) {
        return result;
    }
    try {
        const auto rows = CsvUtils::parse(input);
        if (rows.empty()) {
            return result;
        }
        const auto columns = findColumns(rows.front());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            try {
                result.addEntry(parseCsvRow(rows[i], columns));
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
