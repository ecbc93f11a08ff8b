#pragma once

// Request bodies that the entry services send to a Zarvix server (check-out,
// status, transfer, expiring-entries filter), the answers read with them
// (PAM credential check-out settings of servers before 2024.3.0.0, the
// expiring-entries summary) and two client-side results.

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"
#include "shared/core/models/zarvix/zarvix_enums.h"

#include "schema/enums/connection_type.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace korvane::zarvix {

struct PartialConnectionModel;

// Body of a check-out of one entry; written only.
struct CheckOutParameters {
    std::optional<std::string> comment;
    std::optional<std::string> connectionID;
    std::optional<std::string> expirationDate;

    nlohmann::ordered_json toJson() const;
};

// Body of a change of an entry's status; written only.
struct StatusParameter {
    ConnectionStatusBehavior status = ConnectionStatusBehavior::Default;
    std::optional<std::string> message;
    std::optional<schema::Timestamp> expirationDate;

    nlohmann::ordered_json toJson() const;
};

struct TransferEntryIdentifier {
    // The entry's folder path in the tree; "" when the entry is not found there.
    std::string group;
    std::string id;

    nlohmann::ordered_json toJson() const;
};

// Body of a transfer of entries to another vault; written only.
struct TransferEntriesToRepositoryParameters {
    std::vector<TransferEntryIdentifier> entries;
    std::optional<std::string> repositoryID;

    nlohmann::ordered_json toJson() const;
};

// A PAM credential as servers before 2024.3.0.0 describe it.
struct PamCheckoutCredentials {
    std::optional<std::string> id;
    std::optional<std::string> folderID;
    std::optional<std::string> folderName;
    std::optional<std::string> teamFolderID;
    std::optional<std::vector<std::optional<std::string>>> tags;
    std::optional<std::string> passwordTemplateIdentifier;
    std::optional<std::string> label;
    std::optional<std::string> checkoutID;
    std::optional<std::int64_t> port;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::vector<std::optional<std::string>>> domainName;
    std::optional<std::string> ipAdress;
    std::optional<std::string> sid;
    std::optional<std::string> createdBy;
    std::optional<std::string> createdDateTime;
    std::optional<std::string> updatedBy;
    std::optional<std::string> updatedDateTime;
    std::optional<bool> lastHeartbeatSuccessful;
    std::optional<bool> autoResetPasswordOnCheckIn;
    std::optional<bool> pamAccount;
    std::optional<std::string> adminCredentialID;
    std::optional<bool> isSelfApproveCheckoutRequestAllowed;
    std::optional<std::int64_t> checkoutDefaultTime;
    std::optional<std::int64_t> maxCheckoutDefaultTime;
    std::optional<bool> isUnmanaged;
    std::optional<std::string> description;
    std::optional<std::vector<std::optional<std::string>>> propagationScriptConfigIds;
    std::optional<std::string> providerLinkedCredentialID;

    static PamCheckoutCredentials fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// The server's four-member reference of an entry in the expiring-entries
// summary (not the entry schema's BaseConnectionInfo).
struct BaseConnectionInfo {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> group;
    std::optional<schema::ConnectionType> connectionType;

    static BaseConnectionInfo fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct ExpiringPartialConnectionsSummary {
    std::optional<std::int64_t> expiredEntriesCount;
    std::optional<std::int64_t> expiringEntriesCount;
    std::optional<std::vector<BaseConnectionInfo>> expiringPartialConnections;

    static ExpiringPartialConnectionsSummary fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// Body of the expiring-entries request; written only. The defaults are the
// dashboard's filter.
struct ExpiringFilter {
    nlohmann::json connectionSubType;
    nlohmann::json connectionType;
    bool includeExpired = true;
    bool includeStatusExpired = true;
    std::int64_t numberOfDays = 30;
    std::vector<std::string> repositoriesId;
    std::string repositoryId;

    nlohmann::ordered_json toJson() const;
};

// The outcome of the permission check before copying, moving or deleting
// folders with their contents; never in JSON.
struct ZarvixFolderPermissionCheckResult {
    std::optional<bool> allowed;
    std::vector<std::optional<std::string>> entryIds;
    std::vector<std::optional<std::string>> folderIds;

    // The refused result: nothing at all may be done.
    static ZarvixFolderPermissionCheckResult result();
};

// The credentials that the credential resolution found for an entry. Equal
// when the password, user name and entry id are equal, the linked summary is
// the same object (or both are absent) and the seal flag is equal. The text
// form leaves the password out.
class ResolvedCredentials {
public:
    ResolvedCredentials(std::string password, std::string userName, std::optional<std::string> connectionID,
                        std::shared_ptr<const PartialConnectionModel> linkedPartial, bool isSealed);

    const std::string& domain() const { return domainText; }
    const std::string& password() const { return passwordText; }
    const std::string& userName() const { return userNameText; }
    const std::string& pamCredentialID() const { return pamCredentialIdText; }
    const std::optional<std::string>& connectionID() const { return connectionId; }
    const std::shared_ptr<const PartialConnectionModel>& linkedPartial() const { return linked; }
    bool isSealed() const { return sealed; }

    bool operator==(const ResolvedCredentials& other) const;
    std::string toString() const;

private:
    std::string domainText;
    std::string passwordText;
    std::string userNameText;
    std::string pamCredentialIdText;
    std::optional<std::string> connectionId;
    std::shared_ptr<const PartialConnectionModel> linked;
    bool sealed = false;
};

struct ResolvedCredentialsHash {
    std::size_t operator()(const ResolvedCredentials& credentials) const;
};

}  // namespace korvane::zarvix
