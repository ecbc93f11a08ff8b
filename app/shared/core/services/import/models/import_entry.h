#pragma once

// The neutral records every import parser produces: one ImportEntry per
// imported item, whatever the source format. The rest of the import (preview,
// checks, mapping into vault entries) only sees these records, flattened by
// toRawMap() into the raw entry map.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::import {

// The flat text-keyed map of one entry; keys keep their first insertion
// position, a key set again takes the new value there.
using RawEntryMap = nlohmann::ordered_json;

// Only the member's name travels further (preview and mapper read it as text).
enum class ImportConnectionType { credential, webBrowser, dataEntry, contact, host, group, others };

enum class ImportDataEntryType {
    creditCard,
    secureNote,
    emailAccount,
    wifi,
    membership,
    socialSecurity,
    passport,
    driverLicense,
    softwareLicense
};

std::string_view connectionTypeName(ImportConnectionType type) noexcept;
std::string_view dataEntryTypeName(ImportDataEntryType type) noexcept;

using OptText = std::optional<std::string>;

struct ImportCredentials {
    OptText username = {};
    OptText password = {};
    OptText privateKey = {};
    OptText publicKey = {};
    OptText passphrase = {};
    OptText totp = {};  // the bare one-time-password secret

    // "username", "password", "private_key", "public_key", "passphrase",
    // "totp", each only when present.
    void toMap(RawEntryMap& map) const;
    bool operator==(const ImportCredentials&) const = default;
};

struct ImportCreditCard {
    OptText cardHolder = {};
    OptText cardNumber = {};
    std::optional<std::int64_t> expiryMonth = {};
    std::optional<std::int64_t> expiryYear = {};
    OptText cvv = {};
    OptText cardType = {};

    // "card_holder", "card_number", "expiry_month", "expiry_year" (integers),
    // "cvv", "card_type", each only when present.
    void toMap(RawEntryMap& map) const;
    bool operator==(const ImportCreditCard&) const = default;
};

struct ImportContact {
    OptText firstName = {};
    OptText middleName = {};
    OptText lastName = {};
    OptText username = {};
    OptText email = {};
    OptText phone = {};
    OptText company = {};
    OptText address1 = {};
    OptText address2 = {};
    OptText address3 = {};
    OptText city = {};
    OptText state = {};
    OptText postalCode = {};
    OptText country = {};
    OptText ssn = {};
    OptText passportNumber = {};
    OptText licenseNumber = {};

    // The contact's keys ("first_name" ... "country", user name as
    // "contact_username"), each only when present.
    void toMap(RawEntryMap& map) const;
    // "Username: ", "SSN: ", "Passport: ", "License: " lines for the values
    // that are present and not empty, in that order.
    std::vector<std::string> getExtraFields() const;
    bool operator==(const ImportContact&) const = default;
};

struct ImportAttachment {
    OptText id = {};
    OptText title = {};
    OptText description = {};
    OptText filename = {};
    std::optional<std::int64_t> size = {};
    OptText data = {};  // the content as the export holds it (Base64)
    bool isPrivate = false;

    // The present members plus "IsPrivate", always.
    nlohmann::ordered_json toMap() const;
    bool operator==(const ImportAttachment&) const = default;
};

// Extra members merged into the raw map at its top level: numbered custom
// fields ("cf_<n>_title", "cf_<n>_value", "cf_<n>_hidden", "cf_count") or the
// typed keys the mapper knows. An ordered JSON object (or null, which counts
// as empty and turns into an object on the first assignment); values are texts.
using CustomFields = nlohmann::ordered_json;

struct ImportEntry {
    std::string name;
    ImportConnectionType connectionType = ImportConnectionType::credential;
    std::optional<ImportDataEntryType> dataEntryType;
    OptText url;  // an empty text is a valid address
    OptText description;
    OptText notes;
    OptText group;  // folder path; for a group entry its own path
    bool isFavorite = false;
    std::vector<std::string> tags;
    std::optional<ImportCredentials> credentials;
    std::optional<ImportCreditCard> creditCard;
    std::optional<ImportContact> contact;
    OptText noteContent;
    CustomFields customFields;  // null until a parser sets fields: empty either way
    std::vector<ImportAttachment> attachments;
    std::optional<nlohmann::ordered_json> nativeConnection;
    std::optional<std::int64_t> checkoutMode;

    static ImportEntry credential(std::string name, std::optional<ImportCredentials> credentials = {},
                                  OptText description = {}, OptText group = {}, bool isFavorite = false,
                                  OptText notes = {});
    static ImportEntry webBrowser(std::string name, std::string url, std::optional<ImportCredentials> credentials = {},
                                  OptText group = {}, bool isFavorite = false, OptText notes = {},
                                  std::vector<std::string> tags = {});
    static ImportEntry contactEntry(ImportContact contact, std::string name, OptText description = {},
                                    OptText group = {}, bool isFavorite = false, OptText notes = {});
    static ImportEntry creditCardEntry(ImportCreditCard card, std::string name, OptText group = {},
                                       bool isFavorite = false, OptText notes = {});
    static ImportEntry secureNote(std::string noteContent, std::string name, OptText group = {},
                                  bool isFavorite = false);
    static ImportEntry host(std::string name, std::string hostAddress, std::optional<ImportCredentials> credentials,
                            OptText description, OptText group);
    // A folder entry: `group` holds the folder's own full path.
    static ImportEntry folder(std::string name, std::string path);

    // The values copyWith may replace; an absent one leaves the field as it is,
    // so copyWith never clears a field.
    struct Changes {
        std::optional<std::vector<ImportAttachment>> attachments = {};
        std::optional<CustomFields> customFields = {};
        OptText description = {};
        OptText group = {};
        std::optional<bool> isFavorite = {};
        OptText notes = {};
        std::optional<std::vector<std::string>> tags = {};
    };
    ImportEntry copyWith(Changes changes) const&;
    ImportEntry copyWith(Changes changes) &&;

    // The raw entry map the preview shows and the mapper reads. The rvalue
    // form moves the texts into the map instead of copying them.
    RawEntryMap toRawMap() const&;
    RawEntryMap toRawMap() &&;
};

}  // namespace korvane::import
