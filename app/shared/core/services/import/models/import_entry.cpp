#include "shared/core/services/import/models/import_entry.h"

#include <utility>

namespace korvane::import {

std::string_view connectionTypeName(ImportConnectionType type) noexcept {
    switch (type) {
        case ImportConnectionType::credential:
            return "credential";
        case ImportConnectionType::webBrowser:
            return "webBrowser";
        case ImportConnectionType::dataEntry:
            return "dataEntry";
        case ImportConnectionType::contact:
            return "contact";
        case ImportConnectionType::host:
            return "host";
        case ImportConnectionType::group:
            return "group";
        case ImportConnectionType::others:
            return "others";
    }
    return "others";
}

std::string_view dataEntryTypeName(ImportDataEntryType type) noexcept {
    switch (type) {
        case ImportDataEntryType::creditCard:
            return "creditCard";
        case ImportDataEntryType::secureNote:
            return "secureNote";
        case ImportDataEntryType::emailAccount:
            return "emailAccount";
        case ImportDataEntryType::wifi:
            return "wifi";
        case ImportDataEntryType::membership:
            return "membership";
        case ImportDataEntryType::socialSecurity:
            return "socialSecurity";
        case ImportDataEntryType::passport:
            return "passport";
        case ImportDataEntryType::driverLicense:
            return "driverLicense";
        case ImportDataEntryType::softwareLicense:
            return "softwareLicense";
    }
    return "secureNote";
}

namespace {

template <typename Map, typename T>
void putIf(Map& map, const char* key, const std::optional<T>& value) {
    if (value) {
        map[key] = *value;
    }
}

}  // namespace

void ImportCredentials::toMap(RawEntryMap& map) const {
    putIf(map, "username", username);
    putIf(map, "password", password);
    putIf(map, "private_key", privateKey);
    putIf(map, "public_key", publicKey);
    putIf(map, "passphrase", passphrase);
    putIf(map, "totp", totp);
}

void ImportCreditCard::toMap(RawEntryMap& map) const {
    putIf(map, "card_holder", cardHolder);
    putIf(map, "card_number", cardNumber);
    putIf(map, "expiry_month", expiryMonth);
    putIf(map, "expiry_year", expiryYear);
    putIf(map, "cvv", cvv);
    putIf(map, "card_type", cardType);
}

void ImportContact::toMap(RawEntryMap& map) const {
    putIf(map, "first_name", firstName);
    putIf(map, "middle_name", middleName);
    putIf(map, "last_name", lastName);
    putIf(map, "contact_username", username);
    putIf(map, "email", email);
    putIf(map, "phone", phone);
    putIf(map, "company", company);
    putIf(map, "address1", address1);
    putIf(map, "address2", address2);
    putIf(map, "address3", address3);
    putIf(map, "city", city);
    putIf(map, "state", state);
    putIf(map, "postal_code", postalCode);
    putIf(map, "country", country);
}

std::vector<std::string> ImportContact::getExtraFields() const {
    std::vector<std::string> lines;
    const auto add = [&lines](const char* label, const OptText& value) {
        if (value && !value->empty()) {
            lines.push_back(label + *value);
        }
    };
    add("Username: ", username);
    add("SSN: ", ssn);
    add("Passport: ", passportNumber);
    add("License: ", licenseNumber);
    return lines;
}

nlohmann::ordered_json ImportAttachment::toMap() const {
    auto map = nlohmann::ordered_json::object();
    putIf(map, "id", id);
    putIf(map, "title", title);
    putIf(map, "description", description);
    putIf(map, "filename", filename);
    putIf(map, "size", size);
    putIf(map, "data", data);
    map["IsPrivate"] = isPrivate;
    return map;
}

ImportEntry ImportEntry::credential(std::string name, std::optional<ImportCredentials> credentials, OptText description,
                                    OptText group, bool isFavorite, OptText notes) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::credential;
    entry.credentials = std::move(credentials);
    entry.description = std::move(description);
    entry.group = std::move(group);
    entry.isFavorite = isFavorite;
    entry.notes = std::move(notes);
    return entry;
}

ImportEntry ImportEntry::webBrowser(std::string name, std::string url, std::optional<ImportCredentials> credentials,
                                    OptText group, bool isFavorite, OptText notes, std::vector<std::string> tags) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::webBrowser;
    entry.url = std::move(url);
    entry.credentials = std::move(credentials);
    entry.group = std::move(group);
    entry.isFavorite = isFavorite;
    entry.notes = std::move(notes);
    entry.tags = std::move(tags);
    return entry;
}

ImportEntry ImportEntry::contactEntry(ImportContact contact, std::string name, OptText description, OptText group,
                                      bool isFavorite, OptText notes) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::contact;
    entry.contact = std::move(contact);
    entry.description = std::move(description);
    entry.group = std::move(group);
    entry.isFavorite = isFavorite;
    entry.notes = std::move(notes);
    return entry;
}

ImportEntry ImportEntry::creditCardEntry(ImportCreditCard card, std::string name, OptText group, bool isFavorite,
                                         OptText notes) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::dataEntry;
    entry.dataEntryType = ImportDataEntryType::creditCard;
    entry.creditCard = std::move(card);
    entry.group = std::move(group);
    entry.isFavorite = isFavorite;
    entry.notes = std::move(notes);
    return entry;
}

ImportEntry ImportEntry::secureNote(std::string noteContent, std::string name, OptText group, bool isFavorite) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::dataEntry;
    entry.dataEntryType = ImportDataEntryType::secureNote;
    entry.noteContent = std::move(noteContent);
    entry.group = std::move(group);
    entry.isFavorite = isFavorite;
    return entry;
}

ImportEntry ImportEntry::host(std::string name, std::string hostAddress, std::optional<ImportCredentials> credentials,
                              OptText description, OptText group) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::host;
    entry.url = std::move(hostAddress);
    entry.credentials = std::move(credentials);
    entry.description = std::move(description);
    entry.group = std::move(group);
    return entry;
}

ImportEntry ImportEntry::folder(std::string name, std::string path) {
    ImportEntry entry;
    entry.name = std::move(name);
    entry.connectionType = ImportConnectionType::group;
    entry.group = std::move(path);
    return entry;
}

ImportEntry ImportEntry::copyWith(Changes changes) const& {
    ImportEntry copy = *this;
    return std::move(copy).copyWith(std::move(changes));
}

ImportEntry ImportEntry::copyWith(Changes changes) && {
    if (changes.attachments) {
        attachments = std::move(*changes.attachments);
    }
    if (changes.customFields) {
        customFields = std::move(*changes.customFields);
    }
    if (changes.description) {
        description = std::move(changes.description);
    }
    if (changes.group) {
        group = std::move(changes.group);
    }
    if (changes.isFavorite) {
        isFavorite = *changes.isFavorite;
    }
    if (changes.notes) {
        notes = std::move(changes.notes);
    }
    if (changes.tags) {
        tags = std::move(*changes.tags);
    }
    return std::move(*this);
}

RawEntryMap ImportEntry::toRawMap() const& {
    ImportEntry copy = *this;
    return std::move(copy).toRawMap();
}

namespace {

// Appends members whose keys are known to be new, without the ordered map's
// lookup; only custom fields (and the contact's description) can repeat a key.
class RawMapBuilder {
public:
    RawMapBuilder() : map(RawEntryMap::object()), members(map.get_ref<RawEntryMap::object_t&>()) {
        members.reserve(16);
    }

    template <typename T>
    void add(const char* key, T&& value) {
        members.emplace_back(key, RawEntryMap(std::forward<T>(value)));
    }
    template <typename T>
    void addIf(const char* key, std::optional<T>& value) {
        if (value) {
            add(key, std::move(*value));
        }
    }
    RawEntryMap& json() { return map; }

private:
    RawEntryMap map;
    RawEntryMap::object_t& members;
};

}  // namespace

RawEntryMap ImportEntry::toRawMap() && {
    RawMapBuilder out;
    out.add("name", std::move(name));
    out.add("connection_type", std::string(connectionTypeName(connectionType)));
    out.add("favorite", isFavorite);
    if (dataEntryType) {
        out.add("data_entry_type", std::string(dataEntryTypeName(*dataEntryType)));
    }
    if (credentials && credentials->privateKey && !credentials->privateKey->empty()) {
        out.add("credential_type", "privateKey");
    }
    out.addIf("url", url);
    out.addIf("description", description);
    out.addIf("notes", notes);
    out.addIf("group", group);
    if (!tags.empty()) {
        out.add("tags", std::move(tags));
    }
    out.addIf("checkout_mode", checkoutMode);
    if (credentials) {
        auto& c = *credentials;
        out.addIf("username", c.username);
        out.addIf("password", c.password);
        out.addIf("private_key", c.privateKey);
        out.addIf("public_key", c.publicKey);
        out.addIf("passphrase", c.passphrase);
        out.addIf("totp", c.totp);
    }
    if (creditCard) {
        auto& c = *creditCard;
        out.addIf("card_holder", c.cardHolder);
        out.addIf("card_number", c.cardNumber);
        out.addIf("expiry_month", c.expiryMonth);
        out.addIf("expiry_year", c.expiryYear);
        out.addIf("cvv", c.cvv);
        out.addIf("card_type", c.cardType);
    }
    auto& map = out.json();
    if (contact) {
        const auto lines = contact->getExtraFields();
        auto& c = *contact;
        out.addIf("first_name", c.firstName);
        out.addIf("middle_name", c.middleName);
        out.addIf("last_name", c.lastName);
        out.addIf("contact_username", c.username);
        out.addIf("email", c.email);
        out.addIf("phone", c.phone);
        out.addIf("company", c.company);
        out.addIf("address1", c.address1);
        out.addIf("address2", c.address2);
        out.addIf("address3", c.address3);
        out.addIf("city", c.city);
        out.addIf("state", c.state);
        out.addIf("postal_code", c.postalCode);
        out.addIf("country", c.country);
        if (!lines.empty()) {
            std::string text;
            const auto current = map.find("description");
            if (current != map.end() && current->is_string() && !current->get_ref<const std::string&>().empty()) {
                text = current->get<std::string>() + "\n";
            }
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i > 0) {
                    text += '\n';
                }
                text += lines[i];
            }
            map["description"] = std::move(text);
        }
    }
    if (noteContent) {
        map["note_content"] = std::move(*noteContent);
    }
    if (customFields.is_object()) {
        for (auto& [key, value] : customFields.get_ref<CustomFields::object_t&>()) {
            map[key] = std::move(value);
        }
    }
    if (!attachments.empty()) {
        auto list = nlohmann::ordered_json::array();
        for (const auto& attachment : attachments) {
            list.push_back(attachment.toMap());
        }
        map["attachments"] = std::move(list);
    }
    if (nativeConnection) {
        map["_native_connection"] = std::move(*nativeConnection);
    }
    return std::move(map);
}

}  // namespace korvane::import
