#pragma once

// The small records hanging off a Zarvix entry summary (PartialConnectionModel)
// and its tree: the vault's entry counts, the meta information with a contact
// password, a sensitive value, the session-recording settings, the entry
// states (checked out, locked for edit, running) and the user's rights on the
// entry. Dates stay the text the server sent.

#include "shared/core/models/record_json.h"
#include "shared/core/models/zarvix/zarvix_enums.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/session_recording_directory_mode.h"
#include "schema/enums/session_recording_file_name_mode.h"
#include "schema/enums/session_recording_mode.h"
#include "schema/enums/session_recording_target.h"
#include "schema/records/connection_meta_information.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::zarvix {

// A vault's entries counted by kind. The reader gives 0 for a missing count;
// a summary made here holds no counts and writes thirteen nulls.
struct SummaryModel {
    std::optional<std::int64_t> sessionCount;
    std::optional<std::int64_t> folderCount;
    std::optional<std::int64_t> credentialCount;
    std::optional<std::int64_t> dataEntryCount;
    std::optional<std::int64_t> documentCount;
    std::optional<std::int64_t> contactCount;
    std::optional<std::int64_t> sessionScriptToolCount;
    std::optional<std::int64_t> synchronizerCount;
    std::optional<std::int64_t> vpnCount;
    std::optional<std::int64_t> certificateCount;
    std::optional<std::int64_t> brokenEntryCount;
    std::optional<std::int64_t> pendingApprovalEntryCount;
    std::optional<std::int64_t> allEntriesCount;

    static SummaryModel fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const SummaryModel&) const = default;
};

struct SensitiveItem {
    bool hasSensitiveData = false;
    std::string sensitiveData;

    static SensitiveItem fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const SensitiveItem&) const = default;
};

struct PartialConnectionMetaInformationData {
    std::optional<schema::ConnectionMetaInformation> metaInformation;
    std::optional<SensitiveItem> contactPasswordItem;
    std::string vendorLinkUsername;

    static PartialConnectionMetaInformationData fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct ZarvixRecordingConnection {
    std::string customFileName;
    bool customPromptForName = false;
    std::string destination;
    schema::SessionRecordingDirectoryMode directoryMode = schema::SessionRecordingDirectoryMode::Default;
    schema::SessionRecordingFileNameMode fileNameMode = schema::SessionRecordingFileNameMode::Default;
    schema::SessionRecordingMode mode = schema::SessionRecordingMode::Default;
    schema::SessionRecordingTarget sessionRecordingTarget = schema::SessionRecordingTarget::Default;

    static ZarvixRecordingConnection fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const ZarvixRecordingConnection&) const = default;
};

// The six members that a report record (ConnectionStateReportInformation)
// adds to a state detail.
struct ConnectionStateReportFields {
    std::optional<std::string> connectionName;
    std::optional<std::string> imageName;
    std::optional<std::string> customImageId;
    std::optional<std::vector<std::int64_t>> imageBytes;
    std::optional<schema::ConnectionType> connectionType;
    std::optional<std::string> connectionSubType;

    bool operator==(const ConnectionStateReportFields&) const = default;
};

// One state of an entry, who holds it and since and until when. A report
// record (the dashboard's check-out list) is a detail whose `report` is set:
// it writes its six extra keys after the eleven of a detail, also inside a
// list of details. Reading a list of details never reads those keys.
struct ConnectionStateInformationDetail {
    std::optional<std::string> connectionID;
    std::optional<std::string> expirationDate;
    std::string machineName;
    ConnectionStateType state = ConnectionStateType::CheckOut;
    std::optional<std::vector<nlohmann::json>> unknownProperties;
    std::optional<std::string> userID;
    std::string comment;
    std::optional<std::string> creationDate;
    std::string creationLoggedUserName;
    std::string creationUsername;
    std::optional<std::string> repositoryID;
    std::optional<ConnectionStateReportFields> report;

    static ConnectionStateInformationDetail fromJson(const nlohmann::json& json);
    // The reader of ConnectionStateReportInformation: the detail with its six
    // report members.
    static ConnectionStateInformationDetail fromReportJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const ConnectionStateInformationDetail&) const = default;
};

// The signed-in user's rights on one entry, as the server resolved them.
struct PartialConnectionPermissions {
    bool canView = false;
    bool canAdd = false;
    bool canEdit = false;
    bool canEditHandbook = false;
    bool canDeleteHandbook = false;
    bool canEditInformation = false;
    bool canExecute = false;
    bool canDelete = false;
    bool canViewConnectionHistory = false;
    bool canViewHandbook = false;
    bool canCopyPassword = false;
    bool canViewPassword = false;
    bool canViewPasswordHistory = false;
    bool canViewAttachments = false;
    bool canManageAttachments = false;
    bool canEditSecurity = false;
    bool canViewServerLogs = false;
    bool canExport = false;
    bool canMove = false;
    bool canCreateTemporaryAccessRequest = false;
    bool canGrantTemporaryAccess = false;
    bool canViewSensitiveInformation = false;
    bool canResetPassword = false;
    bool canApproveCheckout = false;
    bool canCheckout = false;
    bool canForceCheckin = false;
    bool canReadLogs = false;
    bool canEditVpnSSHGateway = false;
    // Spelt so on the wire.
    bool canEditSessionsRecoding = false;

    static PartialConnectionPermissions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const PartialConnectionPermissions&) const = default;

    // A right granted by either record is granted; an absent record grants
    // nothing.
    static PartialConnectionPermissions merge(const std::optional<PartialConnectionPermissions>& first,
                                              const std::optional<PartialConnectionPermissions>& second);
};

}  // namespace korvane::zarvix
