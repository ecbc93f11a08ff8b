#include "shared/core/database/account_rows.h"

#include "shared/core/database/row_values.h"
#include "shared/core/http/space_records.h"

#include <QString>
#include <QUuid>

namespace korvane::registry {

namespace {

using Ordered = nlohmann::ordered_json;

std::string lowered(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

template <typename Enum>
std::optional<Enum> enumFromName(const nlohmann::json& row, std::string_view key, std::string_view record,
                                 std::initializer_list<Enum> members, std::string (*nameOf)(Enum)) {
    const auto text = readText(row, key, record);
    if (!text) {
        return std::nullopt;
    }
    for (const auto member : members) {
        if (nameOf(member) == *text) {
            return member;
        }
    }
    throw RowReadError(std::string(record) + ".fromJson - \"" + std::string(key) + "\" names no member");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// ---- KorvaneAccount

KorvaneAccount KorvaneAccount::create(std::string email, std::int64_t isSelected, std::int64_t isStaging,
                                      const QDateTime& now) {
    KorvaneAccount account;
    account.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    account.email = std::move(email);
    account.createdAt = isoLocalText(now);
    account.lastAuthenticated = account.createdAt;
    account.isSelected = isSelected;
    account.isStaging = isStaging;
    return account;
}

KorvaneAccount KorvaneAccount::copyWith(std::string lastAuthenticatedAt, const std::optional<std::string>& newName,
                                        const std::optional<std::string>& newSubject,
                                        const std::optional<std::string>& newPicture,
                                        std::optional<std::int64_t> newIsStaging) const {
    KorvaneAccount copy = *this;
    copy.lastAuthenticated = std::move(lastAuthenticatedAt);
    if (newName) {
        copy.name = newName;
    }
    if (newSubject) {
        copy.subject = newSubject;
    }
    if (newPicture) {
        copy.picture = newPicture;
    }
    if (newIsStaging) {
        copy.isStaging = *newIsStaging;
    }
    copy.isSelected = 1;
    return copy;
}

std::string KorvaneAccount::toString() const {
    return "KorvaneAccount(id: " + id + ", email: " + email + ", name: " + name.value_or("null") +
           ", subject: " + subject.value_or("null") + ", isSelected: " + std::to_string(isSelected) +
           ", isStaging: " + std::to_string(isStaging) + ")";
}

Ordered KorvaneAccount::toJson() const {
    Ordered json = Ordered::object();
    json["id"] = id;
    json["email"] = email;
    json["name"] = orNull(name);
    json["subject"] = orNull(subject);
    json["picture"] = orNull(picture);
    json["createdAt"] = createdAt;
    json["lastAuthenticated"] = lastAuthenticated;
    json["isSelected"] = isSelected;
    json["isStaging"] = isStaging;
    return json;
}

KorvaneAccount KorvaneAccount::fromJson(const nlohmann::json& row) {
    constexpr char record[] = "KorvaneAccount";
    KorvaneAccount account;
    account.id = readText(row, "id", record).value_or(std::string());
    const auto email = readText(row, "email", record);
    if (!email) {
        throw RowReadError("KorvaneAccount.fromJson - column \"email\" is missing");
    }
    account.email = *email;
    account.name = readText(row, "name", record);
    account.subject = readText(row, "subject", record);
    account.picture = readText(row, "picture", record);
    account.createdAt = readText(row, "createdAt", record).value_or(std::string());
    account.lastAuthenticated = readText(row, "lastAuthenticated", record).value_or(std::string());
    account.isSelected = readInteger(row, "isSelected", record).value_or(0);
    account.isStaging = readInteger(row, "isStaging", record).value_or(0);
    return account;
}

korvane::KorvaneAccount toHttpAccount(const KorvaneAccount& account) {
    return {account.id, account.email, static_cast<int>(account.isStaging)};
}

// ---- Enumerations

std::string twoFactorEntryTypeName(TwoFactorEntryType type) {
    switch (type) {
        case TwoFactorEntryType::totp:
            return "totp";
        case TwoFactorEntryType::hotp:
            return "hotp";
        case TwoFactorEntryType::sso:
            return "sso";
    }
    return {};
}

std::string authenticatorImageTypeName(AuthenticatorImageType type) {
    switch (type) {
        case AuthenticatorImageType::Default:
            return "Default";
        case AuthenticatorImageType::Web:
            return "Web";
        case AuthenticatorImageType::Custom:
            return "Custom";
    }
    return {};
}

// ---- Uint8ListConverter

Ordered Uint8ListConverter::toJson(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) {
        return nullptr;
    }
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes->size() * 2);
    for (const auto byte : *bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Uint8ListConverter::fromJson(const nlohmann::json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() % 2 != 0) {
            throw RowReadError("Uint8ListConverter.fromJson - hexadecimal text of odd length");
        }
        bytes.reserve(text.size() / 2);
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const int high = hexDigit(text[i]);
            const int low = hexDigit(text[i + 1]);
            if (high < 0 || low < 0) {
                throw RowReadError("Uint8ListConverter.fromJson - text is not hexadecimal");
            }
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        return bytes;
    }
    if (value.is_array()) {
        for (const auto& item : value) {
            if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255) {
                throw RowReadError("Uint8ListConverter.fromJson - list holds a value that is no byte");
            }
            bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
        }
        return bytes;
    }
    throw RowReadError("Uint8ListConverter.fromJson - neither text nor a list of bytes");
}

// ---- TwoFactorEntry

const std::vector<std::string>& TwoFactorEntry::secretMembers() {
    static const std::vector<std::string> members{"key",   "value",     "pushKey", "pushValue",
                                                  "codes", "deviceKey", "token"};
    return members;
}

Ordered TwoFactorEntry::toJson() const {
    Ordered json = Ordered::object();
    json["id"] = orNull(id);
    json["name"] = name;
    json["account"] = orNull(account);
    json["authReqId"] = orNull(authReqId);
    json["code"] = orNull(code);
    json["issuer"] = orNull(issuer);
    json["key"] = orNull(key);
    json["pending"] = orNull(pending);
    json["pendingSync"] = orNull(pendingSync);
    json["push"] = orNull(push);
    json["recordId"] = orNull(recordId);
    json["type"] = type ? Ordered(twoFactorEntryTypeName(*type)) : Ordered(nullptr);
    json["url"] = orNull(url);
    json["value"] = orNull(value);
    json["image"] = orNull(image);
    json["imageCustom"] = Uint8ListConverter::toJson(imageCustom);
    json["imageType"] = imageType ? Ordered(authenticatorImageTypeName(*imageType)) : Ordered(nullptr);
    json["pushKey"] = orNull(pushKey);
    json["pushValue"] = orNull(pushValue);
    json["personalData"] = orNull(personalData);
    json["tags"] = orNull(tags);
    json["codes"] = orNull(codes);
    json["deviceKey"] = orNull(deviceKey);
    json["token"] = orNull(token);
    json["entryOrder"] = entryOrder;
    return json;
}

TwoFactorEntry TwoFactorEntry::fromJson(const nlohmann::json& row) {
    constexpr char record[] = "TwoFactorEntry";
    TwoFactorEntry e;
    e.id = readText(row, "id", record);
    e.name = readText(row, "name", record).value_or(std::string());
    e.account = readText(row, "account", record);
    e.authReqId = readText(row, "authReqId", record);
    e.code = readText(row, "code", record);
    e.issuer = readText(row, "issuer", record);
    e.key = readText(row, "key", record);
    e.pending = readInteger(row, "pending", record);
    e.pendingSync = readInteger(row, "pendingSync", record);
    e.push = readInteger(row, "push", record);
    e.recordId = readText(row, "recordId", record);
    e.type =
        enumFromName(row, "type", record, {TwoFactorEntryType::totp, TwoFactorEntryType::hotp, TwoFactorEntryType::sso},
                     &twoFactorEntryTypeName);
    e.url = readText(row, "url", record);
    e.value = readText(row, "value", record);
    e.image = readText(row, "image", record);
    if (const auto* custom = rowValue(row, "imageCustom")) {
        e.imageCustom = Uint8ListConverter::fromJson(*custom);
    }
    e.imageType =
        enumFromName(row, "imageType", record,
                     {AuthenticatorImageType::Default, AuthenticatorImageType::Web, AuthenticatorImageType::Custom},
                     &authenticatorImageTypeName);
    e.pushKey = readText(row, "pushKey", record);
    e.pushValue = readText(row, "pushValue", record);
    e.personalData = readText(row, "personalData", record);
    e.tags = readText(row, "tags", record);
    e.codes = readText(row, "codes", record);
    e.deviceKey = readText(row, "deviceKey", record);
    e.token = readText(row, "token", record);
    e.entryOrder = readText(row, "entryOrder", record).value_or("0");
    return e;
}

int TwoFactorEntry::compareTo(const TwoFactorEntry& other) const {
    const auto byName = lowered(name).compare(lowered(other.name));
    if (byName != 0) {
        return byName < 0 ? -1 : 1;
    }
    if (!account || !other.account) {
        return account ? 1 : (other.account ? -1 : 0);
    }
    const auto byAccount = lowered(*account).compare(lowered(*other.account));
    return byAccount < 0 ? -1 : (byAccount > 0 ? 1 : 0);
}

}  // namespace korvane::registry
