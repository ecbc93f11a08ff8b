#pragma once

// A Zarvix entry summary (partial connection): enough of an entry to draw it in
// the vault tree and in lists, decide what the user may do with it and show its
// check-out state, without its secret content. The entry-tree request returns
// the vault's root summary with every folder and entry nested under
// `partialConnections`; PartialConnectionModelCollection is the top node of
// such a tree as the cache keeps it.
//
// Reading: an absent key and null give the default below; a value of the
// wrong JSON kind throws RecordTypeError, an enumeration code that is no member
// RecordValueError ("`500` is not one of the supported values: ..."); integers
// are truncated toward zero; dates stay the text the server sent. A tree that
// nests deeper than json::maxDepth JSON levels fails its read with
// RecordTypeError. Reading, writing and walking a tree use no recursion.
//
// Writing: every key in table order (129 for a summary, 122 for a
// collection), nulls written as null.

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"
#include "shared/core/models/zarvix/pam/zarvix_pam_checkout.h"
#include "shared/core/models/zarvix/partial_connection_parts.h"

#include "schema/enums/allow_offline.h"
#include "schema/enums/aws_credential_mode.h"
#include "schema/enums/check_out_comment_mode.h"
#include "schema/enums/check_out_mode.h"
#include "schema/enums/connection_display_mode.h"
#include "schema/enums/connection_type.h"
#include "schema/enums/connection_user_name_format.h"
#include "schema/enums/credential_source_mode.h"
#include "schema/enums/default_boolean.h"
#include "schema/enums/display_monitor.h"
#include "schema/enums/display_virtual_desktop.h"
#include "schema/enums/domain_override_type.h"
#include "schema/enums/otp_combine_mode.h"
#include "schema/enums/password_complexity_usage.h"
#include "schema/enums/password_pwned_usage.h"
#include "schema/enums/risky_events.h"
#include "schema/enums/seal_state.h"
#include "schema/enums/synchronize_document_to_offline_mode.h"
#include "schema/enums/template_search_path_mode.h"
#include "schema/enums/temporary_access_authorizer.h"
#include "schema/enums/temporary_access_mode.h"
#include "schema/enums/vpn_application.h"
#include "schema/records/connection_events.h"
#include "schema/records/custom_field_entity.h"
#include "schema/records/data_source_permission.h"
#include "schema/records/group_connection.h"
#include "schema/records/korvane_gateway_health.h"
#include "schema/records/password_list_item.h"
#include "schema/records/root_connection.h"
#include "schema/records/security_connection.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::models {
struct DecryptedEntry;
}

namespace korvane::zarvix {

// The members a summary and a tree collection share with the same type and
// default; `template_` travels under "template".
struct PartialConnectionFields {
    std::string repositoryId;
    std::int64_t attachmentCount = 0;
    std::string connectionSubType;
    schema::ConnectionType connectionType = schema::ConnectionType::Undefined;
    schema::DomainOverrideType domainOverrideType = schema::DomainOverrideType::Default;
    schema::ConnectionUserNameFormat userNameFormat = schema::ConnectionUserNameFormat::Default;
    std::string customPort;
    std::string customDnsServer;
    schema::DefaultBoolean undockMaximized = schema::DefaultBoolean::Default;
    schema::TemplateSearchPathMode templateSearchPathMode = schema::TemplateSearchPathMode::None;
    bool automaticallyClose = false;
    std::int64_t automaticallyCloseInterval = 0;
    bool excludeFromNotifications = false;
    std::map<std::string, nlohmann::json> data;
    std::optional<std::vector<schema::DataSourcePermission>> defaultDataSourcePermissions =
        std::vector<schema::DataSourcePermission>{};
    std::string databaseId;
    std::optional<std::string> description = std::string();
    std::string domain;
    std::string expiration;
    std::string group;
    std::optional<schema::GroupConnection> groupDetails;
    std::string groupName;
    std::int64_t handbookCount = 0;
    std::string id;
    std::string image;
    std::string imageName;
    std::string customImageId;
    bool isExpired = false;
    bool isImageModified = false;
    std::optional<bool> isSensitiveDataLoaded = false;
    bool isPrivate = false;
    bool isVirtual = false;
    std::string keywords;
    std::string originalName;
    std::string originalId;
    std::string name;
    std::optional<std::string> password = std::string();
    std::string parentId;
    std::optional<schema::RootConnection> root;
    std::optional<schema::SecurityConnection> security;
    std::int64_t sortPriority = 0;
    std::vector<nlohmann::json> statusDescriptor;
    std::int64_t status = 0;
    std::string statusLockedBy;
    std::string statusMessage;
    std::optional<std::vector<nlohmann::json>> statusMessages = std::vector<nlohmann::json>{};
    std::string typeId;
    std::string typeDescription;
    std::string userName;
    std::int64_t inventoryReportCount = 0;
    std::string createdBy;
    std::string createdDate;
    std::string modifiedBy;
    std::string modifiedDate;
    nlohmann::json timeBasedUsageSettings;
    nlohmann::json resolvedTimeBasedUsageSettings;
    schema::CheckOutMode checkOutMode = schema::CheckOutMode::Default;
    schema::CheckOutCommentMode checkOutCommentMode = schema::CheckOutCommentMode::Default;
    std::vector<ConnectionStateInformationDetail> connectionStateInformationDetail;
    std::optional<std::int64_t> minimumLengthCount = 0;
    std::optional<std::int64_t> minimumLowerCaseCount = 0;
    std::optional<std::int64_t> minimumNumericCount = 0;
    std::optional<std::int64_t> minimumSymbolCount = 0;
    std::optional<std::int64_t> minimumUpperCaseCount = 0;
    std::optional<std::string> passwordTemplateId = std::string();
    schema::PasswordComplexityUsage passwordValidationUsage = schema::PasswordComplexityUsage::Default;
    bool isJumpHost = false;
    std::string templateName;
    schema::ConnectionDisplayMode displayMode = schema::ConnectionDisplayMode::Embedded;
    schema::DisplayMonitor displayMonitor = schema::DisplayMonitor::Default;
    schema::DisplayVirtualDesktop displayVirtualDesktop = schema::DisplayVirtualDesktop::Current;
    std::optional<std::vector<std::string>> templateGroup = std::vector<std::string>{};
    schema::PasswordPwnedUsage passwordPwnedUsage = schema::PasswordPwnedUsage::Default;
    std::optional<std::vector<nlohmann::json>> logs;
    std::optional<PartialConnectionPermissions> permissions;
    std::optional<PartialConnectionPermissions> userTemporaryAccessPermissions;
    std::optional<bool> supportSessionRecording;
    std::optional<schema::ConnectionEvents> events;
    nlohmann::json resolvedEventsLogsOptions;
    nlohmann::json template_;
    std::optional<std::string> accessRequestApprovedExpirationDate = std::string();
    std::optional<std::vector<nlohmann::json>> accessRequestResolvedAuthorizers = std::vector<nlohmann::json>{};
    schema::TemporaryAccessAuthorizer accessRequestResolvedAuthorizerSetting =
        schema::TemporaryAccessAuthorizer::Default;
    schema::TemporaryAccessMode temporaryAccessMode = schema::TemporaryAccessMode::Default;
    schema::TemporaryAccessAuthorizer temporaryAccessAuthorizer = schema::TemporaryAccessAuthorizer::Default;
    std::optional<std::string> activeAccessRequestId = std::string();
    nlohmann::json accessRequestAction;
    bool isFavorite = false;
    bool isSubscribed = false;
    bool hasSubConnections = false;
    bool isFromTemplate = false;
    schema::CheckOutCommentMode resolvedCheckOutCommentMode = schema::CheckOutCommentMode::True;
    schema::CheckOutMode resolvedCheckOutMode = schema::CheckOutMode::Default;
    std::optional<PartialConnectionMetaInformationData> metaInformationData;
    schema::AllowOffline resolvedAllowOffline = schema::AllowOffline::Default;
    schema::SynchronizeDocumentToOfflineMode resolvedSynchronizeDocumentToOfflineMode =
        schema::SynchronizeDocumentToOfflineMode::Default;
    schema::TemporaryAccessMode resolvedTemporaryAccessMode = schema::TemporaryAccessMode::Denied;
    schema::RiskyEvents riskyEvents = schema::RiskyEvents::Default;
    schema::SealState sealState = schema::SealState::None;
    std::string resolvedCredentialConnectionId;
    schema::CredentialSourceMode resolvedCredentialSourceMode = schema::CredentialSourceMode::SessionSpecific;
    schema::OTPCombineMode resolvedOtpCombineMode = schema::OTPCombineMode::None;
    std::string resolvedOtpCombineString;
    std::string customField1Value;
    std::string customField1ValueSensitive;
    std::string customField2Value;
    std::string customField2ValueSensitive;
    std::string customField3Value;
    std::string customField3ValueSensitive;
    std::string customField4Value;
    std::string customField4ValueSensitive;
    std::string customField5Value;
    std::string customField5ValueSensitive;
    std::vector<schema::CustomFieldEntity> customFieldEntities;
    schema::VPNApplication vpnApplication = schema::VPNApplication::Microsoft;
    std::optional<SummaryModel> summaryModel;
    std::optional<std::vector<ZarvixPamCheckout>> pamCheckouts;
    bool pamLastHeartbeatSuccessful = false;
};

struct PartialConnectionModel : PartialConnectionFields {
    std::vector<std::string> allTags;
    std::map<std::string, std::string> inheritedTagSources;
    // The children, to any depth within the JSON depth limit.
    std::vector<PartialConnectionModel> partialConnections;
    std::optional<ZarvixRecordingConnection> sessionRecordingSettings;
    schema::AWSCredentialMode awsCredentialMode = schema::AWSCredentialMode::Password;
    bool isPamCheckoutRequired = true;
    bool isPamCheckoutAllowed = true;
    std::optional<std::string> iconCacheDomain;
    std::optional<std::string> otpQrCodeApplicationName;
    std::optional<std::string> url;
    std::optional<schema::KorvaneGatewayHealth> gatewayHealth;

    static PartialConnectionModel fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // Group (25), or PAM (124) of sub-type "Group" (exact case).
    bool isFolder() const;
    // Root (92), or PAM of sub-type "Root".
    bool isRoot() const;
    bool isEntry() const;
    bool isPamAccount() const;
    bool isManagedCredentialType() const;
    // Some state detail is a check-out (PAM check-outs do not count).
    bool isCheckedOut() const;
    // PAM entries: an active PAM check-out of that user. Others: a check-out
    // state held by that user; the user's own edit lock or running session
    // beside someone else's check-out does not count.
    bool isCheckedOutByCurrentUser(std::string_view userId) const;
    // Whether this summary or a folder below it holds a credential (26) whose
    // sub-type is not in `excludedSubTypes`.
    bool containsOrIsTypeMinusSubType(const std::vector<std::string>& excludedSubTypes) const;

    // A decrypted entry carrying the summary's id and what the entry views
    // need of its content (type, names, image, security, URL, OTP application
    // name, VPN application, folder details); no metadata.
    models::DecryptedEntry toDecryptedEntry() const;
};

// The top node of a vault's entry tree as the cache keeps it: the summary's
// rows but `awsCredentialMode` and the six PAM, icon, OTP, URL and gateway rows;
// tags absent stay null; the recording settings are kept as received.
struct PartialConnectionModelCollection : PartialConnectionFields {
    std::optional<std::vector<std::string>> allTags;
    std::optional<std::map<std::string, std::string>> inheritedTagSources;
    std::vector<PartialConnectionModel> partialConnections;
    nlohmann::json sessionRecordingSettings;
    // Not in JSON: when the record was made (by the reader too), local time.
    schema::Timestamp offlineCreationDate = creationStamp();

    static PartialConnectionModelCollection fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;

    // Group (25) only: unlike a summary, a PAM entry of sub-type "Group" is
    // not a folder here.
    bool isFolder() const;

    static schema::Timestamp creationStamp();
};

// A typed reading of a summary's free-form `data` map.
struct PartialConnectionData {
    // A null element stays null.
    std::optional<std::vector<std::optional<schema::PasswordListItem>>> passwords;
    std::optional<SensitiveItem> passwordItem;
    std::string userName;
    // The same datum under a second spelling.
    std::string username;

    static PartialConnectionData fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::zarvix
