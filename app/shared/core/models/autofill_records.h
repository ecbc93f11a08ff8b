#pragma once

// The records of the autofill store (read by the autofill extension outside
// this application, so key names, order and nulls are binding) and the user's
// autofill options kept under the preference "autofillOptions".

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

struct AutofillFolder {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> path;

    nlohmann::ordered_json toJson() const;
};

struct AutofillVault {
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<bool> isPrivate;
    std::optional<bool> canAdd;
    // Null (not an empty list) when the vault has no folder list.
    std::optional<std::vector<AutofillFolder>> folders;

    nlohmann::ordered_json toJson() const;
};

struct AutofillSpace {
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> url;
    std::optional<std::string> userName;
    std::optional<std::string> userId;
    std::vector<AutofillVault> vaults;

    nlohmann::ordered_json toJson() const;
};

struct AutofillSpaces {
    std::vector<AutofillSpace> business;
    std::vector<AutofillSpace> zarvix;

    nlohmann::ordered_json toJson() const;
};

// One entry of a Pellix vault file.
struct AutofillEntry {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> data;
    std::optional<std::string> pellix;
    std::optional<std::int64_t> type;
    std::optional<std::int64_t> subtype;
    std::optional<std::string> url;
    std::optional<std::string> sensitiveKey;
    std::optional<std::string> passwordKey;
    std::optional<std::string> personalKey;
    std::optional<std::string> userHandle;
    std::optional<std::string> username;
    std::optional<std::string> privateKey;
    std::optional<std::string> passkeyID;
    std::optional<std::string> customImageId;
    std::optional<std::string> iconCacheDomain;
    std::optional<std::string> imageName;
    std::optional<std::string> otpApplication;

    static AutofillEntry fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const AutofillEntry&, const AutofillEntry&) = default;
};

// One entry of a Zarvix vault file.
struct ZarvixAutofillEntry {
    std::optional<std::string> name;
    std::optional<std::string> data;
    std::optional<std::string> zarvix;
    std::optional<std::string> vaultId;
    std::optional<std::string> entryId;
    std::optional<std::int64_t> type;
    std::optional<std::int64_t> subtype;
    std::optional<std::string> url;
    std::optional<std::string> serverId;
    std::optional<std::string> serverUrl;
    std::optional<std::string> serverVersion;
    std::optional<std::string> serverName;
    std::optional<std::string> serverUserId;
    std::optional<std::string> userHandle;
    std::optional<std::string> username;
    std::optional<std::string> privateKey;
    std::optional<std::string> passkeyID;
    std::optional<std::string> customImageId;
    std::optional<std::string> iconCacheDomain;
    std::optional<std::string> imageName;
    std::optional<std::string> otpApplication;

    static ZarvixAutofillEntry fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ZarvixAutofillEntry&, const ZarvixAutofillEntry&) = default;
};

struct AutofillOptions {
    // Space application id -> autofill on.
    std::map<std::string, bool> autofillEnabled;
    // Space application id -> its autofill files are being built now.
    std::map<std::string, bool> autofillSyncing;
    // Per item: space application id -> excluded vault ids. Only the first
    // item holding a space's id counts for that space.
    std::vector<std::map<std::string, std::vector<std::string>>> disabledVaultsId;
    std::optional<std::vector<std::string>> vaultSyncing;

    // The excluded vault ids of a space, or none (also for an empty id).
    std::optional<std::vector<std::string>> disabledVaultsOf(const std::string& spaceId) const;
    // The vault takes part in autofill of its space.
    bool isVaultEnabled(const std::string& spaceId, const std::string& vaultId) const;

    // The three required members must be present with their kinds; raises
    // RecordTypeError otherwise.
    static AutofillOptions fromJson(const nlohmann::json& json);
    // Keys in the order autofillEnabled, autofillSyncing, vaultSyncing,
    // disabledVaultsId.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const AutofillOptions&, const AutofillOptions&) = default;
};

}  // namespace korvane
