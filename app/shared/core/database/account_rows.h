#pragma once

// The records of the registry rows that do not describe spaces: the maker's
// accounts signed in on this device (KorvaneAccounts) and the push and
// single-sign-on approval entries (AuthenticatorEntries).

#include <nlohmann/json.hpp>

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
struct KorvaneAccount;
}

namespace korvane::registry {

// One row of KorvaneAccounts. Its tokens live in the secure store under
// tokenStorageKey().
struct KorvaneAccount {
    std::string id;  // a new random UUID when made in code
    std::string email;
    std::optional<std::string> name;
    std::optional<std::string> subject;
    std::optional<std::string> picture;
    std::string createdAt;          // ISO-8601 local date-time
    std::string lastAuthenticated;  // ISO-8601 local date-time
    std::int64_t isSelected = 0;
    std::int64_t isStaging = 0;

    // A new account: a fresh id, both dates `now`.
    static KorvaneAccount create(std::string email, std::int64_t isSelected, std::int64_t isStaging,
                                 const QDateTime& now);

    std::string tokenStorageKey() const { return "korvane_account." + id; }

    // The same account, selected, signed in at `lastAuthenticated`; the
    // optional members replace the stored ones only when given.
    KorvaneAccount copyWith(std::string lastAuthenticatedAt, const std::optional<std::string>& newName = std::nullopt,
                            const std::optional<std::string>& newSubject = std::nullopt,
                            const std::optional<std::string>& newPicture = std::nullopt,
                            std::optional<std::int64_t> newIsStaging = std::nullopt) const;

    // "KorvaneAccount(id: ..., email: ..., name: ..., subject: ..., isSelected: ..., isStaging: ...)"
    std::string toString() const;

    nlohmann::ordered_json toJson() const;
    // `email` must be text; NULL flags give 0.
    static KorvaneAccount fromJson(const nlohmann::json& row);

    bool operator==(const KorvaneAccount&) const = default;
};

// The HTTP layer's view of an account.
korvane::KorvaneAccount toHttpAccount(const KorvaneAccount& account);

enum class TwoFactorEntryType { totp, hotp, sso };
enum class AuthenticatorImageType { Default, Web, Custom };

std::string twoFactorEntryTypeName(TwoFactorEntryType type);
std::string authenticatorImageTypeName(AuthenticatorImageType type);

// Bytes stored as upper-case hexadecimal text (the BLOB column `imageCustom`
// holds text).
struct Uint8ListConverter {
    static nlohmann::ordered_json toJson(const std::optional<std::vector<std::uint8_t>>& bytes);
    // NULL gives no bytes; hexadecimal text of either case and a list of byte
    // values give the bytes. Anything else throws RowReadError.
    static std::optional<std::vector<std::uint8_t>> fromJson(const nlohmann::json& value);
};

// One row of AuthenticatorEntries: a push ("totp"/"hotp" with push 1) or
// single-sign-on ("sso") approval entry.
//
// The secret members (key, value, pushKey, pushValue, deviceKey, token, codes)
// are kept in the secure store by AppDatabase; the row holds NULL there.
struct TwoFactorEntry {
    std::optional<std::string> id;
    std::string name;
    std::optional<std::string> account;
    std::optional<std::string> authReqId;
    std::optional<std::string> code;
    std::optional<std::string> issuer;
    std::optional<std::string> key;
    std::optional<std::int64_t> pending;
    std::optional<std::int64_t> pendingSync;
    std::optional<std::int64_t> push;
    std::optional<std::string> recordId;
    std::optional<TwoFactorEntryType> type;
    std::optional<std::string> url;
    std::optional<std::string> value;
    std::optional<std::string> image;
    std::optional<std::vector<std::uint8_t>> imageCustom;
    std::optional<AuthenticatorImageType> imageType;
    std::optional<std::string> pushKey;
    std::optional<std::string> pushValue;
    std::optional<std::string> personalData;
    std::optional<std::string> tags;
    std::optional<std::string> codes;
    std::optional<std::string> deviceKey;
    std::optional<std::string> token;
    std::string entryOrder = "0";

    // The members kept out of the table, in member order.
    static const std::vector<std::string>& secretMembers();

    nlohmann::ordered_json toJson() const;
    // Throws RowReadError for a text column holding another kind, or a type
    // name that is no member.
    static TwoFactorEntry fromJson(const nlohmann::json& row);

    // The reply value of a push entry: pushValue, else value.
    std::optional<std::string> replyValue() const { return pushValue ? pushValue : value; }

    // By name lower-cased, then by account lower-cased (an absent account
    // first).
    int compareTo(const TwoFactorEntry& other) const;

    bool operator==(const TwoFactorEntry&) const = default;
};

}  // namespace korvane::registry
