#pragma once

// Search across the vaults of a Zarvix server: the request (a tree of
// condition groups over the chosen vaults; written only), the results with
// their passkeys, and the light decrypted entry the global search makes of a
// result. Dates stay the text the server sent.

#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/zarvix/partial_connection_parts.h"
#include "shared/core/models/zarvix/zarvix_enums.h"

#include "schema/enums/aws_credential_mode.h"
#include "schema/enums/connection_type.h"
#include "schema/enums/otp_combine_mode.h"
#include "schema/enums/pam_connection_type.h"
#include "schema/enums/seal_state.h"
#include "schema/enums/vpn_application.h"
#include "schema/enums/web_browser_extension_mode.h"
#include "schema/records/equivalent_url_item.h"
#include "schema/records/otp_info.h"
#include "schema/records/passkey_other_ui.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::zarvix {

struct CredentialPasskey {
    std::optional<schema::PasskeyOtherUI> passkeyOtherUI;
    std::optional<SensitiveItem> passkeyPrivateKey;
    std::string passkeyRpID;
    std::string passkeyID;
    std::int64_t passkeySignCount = 0;
    std::string passkeyUserHandle;

    static CredentialPasskey fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// One entry found by a search; every member may be absent.
struct SearchResultConnection {
    std::optional<std::string> id;
    std::optional<std::string> repositoryId;
    std::optional<std::string> parentConnectionId;
    std::optional<std::string> parentFolderId;
    std::optional<std::string> group;
    std::optional<std::string> name;
    std::optional<std::string> imageBytes;
    std::optional<std::string> description;
    std::optional<std::string> createdDate;
    std::optional<std::string> createdBy;
    std::optional<std::string> modifiedDate;
    std::optional<std::string> modifiedBy;
    std::optional<std::string> userName;
    std::optional<std::string> userNameFormatted;
    std::optional<std::string> keywords;
    std::optional<std::string> imageName;
    std::optional<std::string> customImageId;
    std::optional<std::string> connectionSubType;
    std::optional<schema::ConnectionType> connectionType;
    std::optional<bool> isPamAccount;
    std::optional<std::string> vaultName;
    std::optional<schema::PamConnectionType> pamConnectionType;
    std::optional<schema::VPNApplication> vpnApplication;
    std::optional<schema::AWSCredentialMode> awsCredentialMode;
    std::optional<ConnectionStatusBehavior> status;
    std::optional<schema::WebBrowserExtensionMode> webBrowserExtensionMode;
    std::optional<std::vector<ConnectionStateInformationDetail>> states;
    std::optional<std::string> statusLockedBy;
    std::optional<bool> canAdd;
    std::optional<bool> canEdit;
    std::optional<bool> canDelete;
    std::optional<bool> canExecute;
    std::optional<bool> canViewPassword;
    std::optional<bool> canCopyPassword;
    std::optional<bool> hasUsername;
    std::optional<bool> hasPassword;
    std::optional<bool> hasOTP;
    std::optional<bool> canViewOTP;
    std::optional<bool> canCopyOTP;
    std::optional<schema::SealState> sealState;
    std::optional<std::int64_t> sortPriority;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::map<std::string, std::string>> inheritedTagSources;
    std::optional<std::vector<std::string>> urls;
    std::optional<std::vector<schema::EquivalentUrlItem>> equivalentUrlItems;
    std::optional<std::string> credentialDomain;
    std::optional<std::string> credentialUserName;
    std::optional<std::string> credentialPassword;
    std::optional<CredentialPasskey> passkey;
    std::optional<schema::OTPInfo> otpInfo;
    std::optional<std::string> otpCombineString;
    std::optional<schema::OTPCombineMode> otpCombineMode;
    nlohmann::json creditCardInformations;
    std::optional<std::string> iconCacheDomain;

    static SearchResultConnection fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// One search condition; written only.
struct MultiVaultSearchItemData {
    nlohmann::json beginDate;
    bool boolValue = false;
    bool caseSensitive = false;
    std::int64_t customField = 0;
    std::string customFieldTitle;
    std::int64_t dateFilter = 0;
    nlohmann::json endDate;
    nlohmann::json expirationOptions;
    std::int64_t expressionLogicalOperator = 0;
    std::int64_t expressionOption = 0;
    bool freeSearch = false;
    bool includeInherited = false;
    bool includePamVaults = false;
    std::int64_t searchItemType = 0;
    nlohmann::json value = "";

    nlohmann::ordered_json toJson() const;
};

// A node of the condition tree; written only, nested groups to any depth the
// caller builds.
struct SearchEngineConditionGroup {
    std::optional<std::int64_t> logicalOperator;
    std::optional<MultiVaultSearchItemData> simpleCondition;
    std::optional<std::vector<SearchEngineConditionGroup>> subConditions;

    nlohmann::ordered_json toJson() const;
};

// The search request; written only. `exportType` and `subConnectionMode`
// travel by member name and are never set by the client.
struct SearchEngineParameters {
    std::optional<SearchEngineConditionGroup> data;
    std::optional<std::string> description;
    std::optional<std::string> exportType;
    std::optional<bool> hideDuplicates;
    std::optional<bool> includePamVaults;
    std::optional<bool> includePrivateVault;
    std::optional<bool> includeSystemVault;
    std::optional<std::string> name;
    std::optional<std::vector<std::string>> repositoryIDs;
    std::optional<std::string> subConnectionMode;

    nlohmann::ordered_json toJson() const;
};

// The light decrypted entry of a global-search result.
struct ZarvixSearchDecryptedEntry : models::DecryptedEntry {
    std::optional<std::string> userName;
    std::optional<std::string> userNameFormatted;
    std::optional<std::string> credentialUserName;
    std::optional<bool> hasPassword;
    std::optional<bool> hasOtp;
    std::optional<bool> canViewPassword;
    std::optional<bool> canCopyPassword;
    std::optional<bool> canViewOtp;
    std::optional<bool> canCopyOtp;
    bool isPamAccount = false;
    schema::SealState sealState = schema::SealState::None;
};

}  // namespace korvane::zarvix
