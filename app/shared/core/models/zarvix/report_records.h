#pragma once

// The server's reports and logs of a Zarvix space (login attempts, deleted
// entries, pages of a report, an entry's activity log), a user's two-factor
// settings, and the two records the client posts: the log line of a gateway
// session and an issue report about an entry. Parsed dates keep their zone:
// a text with "Z" or an offset is UTC, one without is local time.

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"
#include "shared/core/models/zarvix/message_records.h"
#include "shared/core/models/zarvix/zarvix_enums.h"

#include "schema/enums/connection_type.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::zarvix {

enum class ApplicationPlatform : std::int32_t { Default, Windows, Web, Mac, Android, IOS, Linux };

enum class LoginAttemptFailType : std::int32_t {
    Error = 0,
    UserName = 1,
    Password = 2,
    UserNamePassword = 3,
    Expired = 4,
    Locked = 5,
    Disabled = 6,
    InvalidIP = 7,
    InvalidDataSource = 8,
    DisabledDataSource = 9,
    NotApproved = 12,
    BlackListed = 13,
    Success = 14,
    UnableToCreateUser = 15,
    TwoFactorFailed = 16,
    TwoFactorUserIsDenied = 17,
    TwoFactorSecondStepIsRequired = 18,
    TwoFactorTimeout = 19,
    TwoFactorUserFraud = 20,
    TwoFactorUserLockedOut = 21,
    TwoFactorSmsSended = 22,
    TwoFactorUserEmailNotConfigured = 23,
    TwoFactorUserSmsNotConfigured = 24,
    NotAccessToApplication = 25,
    FailedGeoIpPValidation = 26,
    TwoFactorInvalid = 27,
    NotInTrustedGroup = 28,
    TwoFactorNotConfigured = 29,
    OutsideValidUsageTimePeriod = 30,
    UserApplicationAccessDenied = 31,
    SecurityPolicyAccessDenied = 32
};

// The kind of client application that signed in; 22 kinds, codes 0 to 21.
enum class ApplicationSource : std::int32_t { Default = 0, Last = 21 };

enum class AlternateTwoFactorType : std::int32_t { None, Email, BackupCodes };

enum class DuoCapability : std::int32_t { None, Push, Phone, Sms };

enum class TwoFactorAuthenticationType : std::int32_t {
    None,
    GoogleAuthenticator,
    Yubikey,
    Email,
    Sms,
    Duo,
    SafeNet,
    AuthAnvil,
    AzureMFA,
    Radius,
    VascoSoap
};

// A JSON value that must be an object (a report's raw rows).
struct JsonObject {
    nlohmann::json value;

    static JsonObject fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::zarvix

namespace korvane::record_json {

template <>
struct EnumCodes<zarvix::ApplicationPlatform> {
    static constexpr std::string_view name = "ApplicationPlatform";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::ApplicationPlatform::Default, zarvix::ApplicationPlatform::Windows,
                                        zarvix::ApplicationPlatform::Web,     zarvix::ApplicationPlatform::Mac,
                                        zarvix::ApplicationPlatform::Android, zarvix::ApplicationPlatform::IOS,
                                        zarvix::ApplicationPlatform::Linux};
};

template <>
struct EnumCodes<zarvix::LoginAttemptFailType> {
    static constexpr std::string_view name = "LoginAttemptFailType";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::LoginAttemptFailType::Error,
                                        zarvix::LoginAttemptFailType::UserName,
                                        zarvix::LoginAttemptFailType::Password,
                                        zarvix::LoginAttemptFailType::UserNamePassword,
                                        zarvix::LoginAttemptFailType::Expired,
                                        zarvix::LoginAttemptFailType::Locked,
                                        zarvix::LoginAttemptFailType::Disabled,
                                        zarvix::LoginAttemptFailType::InvalidIP,
                                        zarvix::LoginAttemptFailType::InvalidDataSource,
                                        zarvix::LoginAttemptFailType::DisabledDataSource,
                                        zarvix::LoginAttemptFailType::NotApproved,
                                        zarvix::LoginAttemptFailType::BlackListed,
                                        zarvix::LoginAttemptFailType::Success,
                                        zarvix::LoginAttemptFailType::UnableToCreateUser,
                                        zarvix::LoginAttemptFailType::TwoFactorFailed,
                                        zarvix::LoginAttemptFailType::TwoFactorUserIsDenied,
                                        zarvix::LoginAttemptFailType::TwoFactorSecondStepIsRequired,
                                        zarvix::LoginAttemptFailType::TwoFactorTimeout,
                                        zarvix::LoginAttemptFailType::TwoFactorUserFraud,
                                        zarvix::LoginAttemptFailType::TwoFactorUserLockedOut,
                                        zarvix::LoginAttemptFailType::TwoFactorSmsSended,
                                        zarvix::LoginAttemptFailType::TwoFactorUserEmailNotConfigured,
                                        zarvix::LoginAttemptFailType::TwoFactorUserSmsNotConfigured,
                                        zarvix::LoginAttemptFailType::NotAccessToApplication,
                                        zarvix::LoginAttemptFailType::FailedGeoIpPValidation,
                                        zarvix::LoginAttemptFailType::TwoFactorInvalid,
                                        zarvix::LoginAttemptFailType::NotInTrustedGroup,
                                        zarvix::LoginAttemptFailType::TwoFactorNotConfigured,
                                        zarvix::LoginAttemptFailType::OutsideValidUsageTimePeriod,
                                        zarvix::LoginAttemptFailType::UserApplicationAccessDenied,
                                        zarvix::LoginAttemptFailType::SecurityPolicyAccessDenied};
};

template <>
struct EnumCodes<zarvix::ApplicationSource> {
    static constexpr std::string_view name = "ApplicationSource";
    static constexpr bool supportedValuesMessage = true;
    static constexpr auto members = [] {
        std::array<zarvix::ApplicationSource, 22> all{};
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i] = static_cast<zarvix::ApplicationSource>(i);
        }
        return all;
    }();
};

template <>
struct EnumCodes<zarvix::AlternateTwoFactorType> {
    static constexpr std::string_view name = "AlternateTwoFactorType";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::AlternateTwoFactorType::None, zarvix::AlternateTwoFactorType::Email,
                                        zarvix::AlternateTwoFactorType::BackupCodes};
};

template <>
struct EnumCodes<zarvix::DuoCapability> {
    static constexpr std::string_view name = "DuoCapability";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::DuoCapability::None, zarvix::DuoCapability::Push,
                                        zarvix::DuoCapability::Phone, zarvix::DuoCapability::Sms};
};

template <>
struct EnumCodes<zarvix::TwoFactorAuthenticationType> {
    static constexpr std::string_view name = "TwoFactorAuthenticationType";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{
        zarvix::TwoFactorAuthenticationType::None,     zarvix::TwoFactorAuthenticationType::GoogleAuthenticator,
        zarvix::TwoFactorAuthenticationType::Yubikey,  zarvix::TwoFactorAuthenticationType::Email,
        zarvix::TwoFactorAuthenticationType::Sms,      zarvix::TwoFactorAuthenticationType::Duo,
        zarvix::TwoFactorAuthenticationType::SafeNet,  zarvix::TwoFactorAuthenticationType::AuthAnvil,
        zarvix::TwoFactorAuthenticationType::AzureMFA, zarvix::TwoFactorAuthenticationType::Radius,
        zarvix::TwoFactorAuthenticationType::VascoSoap};
};

}  // namespace korvane::record_json

namespace korvane::zarvix {

struct LoginAttemptLogItem {
    nlohmann::json avatarSettings;
    std::optional<schema::Timestamp> creationDate;
    std::optional<LoginAttemptFailType> failType;
    std::optional<std::string> failTypeName;
    std::optional<std::string> gravatarUrl;
    std::optional<std::string> ip;
    std::optional<ApplicationPlatform> platform;
    std::optional<std::string> platformName;
    std::optional<ApplicationSource> source;
    std::optional<std::string> userName;
    std::optional<std::string> sourceName;
    nlohmann::json tags;

    static LoginAttemptLogItem fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// One page of a paged report; the rows stay raw objects.
struct PagedResult {
    nlohmann::json additionalData;
    std::optional<std::int64_t> currentPage;
    std::optional<std::vector<JsonObject>> data;
    std::optional<std::int64_t> pageSize;
    std::optional<std::int64_t> totalCount;
    std::optional<std::int64_t> totalPage;
    std::optional<bool> hasValidRange;

    static PagedResult fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct DeletedEntriesLogItem {
    // An entry-type code that is no member reads as no type.
    std::optional<std::string> action;
    std::optional<std::string> connectionId;
    std::optional<std::string> connectionSubType;
    std::optional<schema::ConnectionType> connectionType;
    std::optional<schema::Timestamp> creationDate;
    std::optional<std::string> groupName;
    std::optional<std::int64_t> id;
    std::optional<schema::Timestamp> modifiedDate;
    std::optional<std::string> modifiedLoggedUserName;
    std::optional<std::string> modifiedUsername;
    std::optional<std::string> name;
    std::optional<std::string> vaultId;

    static DeletedEntriesLogItem fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct TwoFactorInfoModel {
    std::optional<std::string> accountName = std::string();
    AlternateTwoFactorType alternateTwoFactorType = AlternateTwoFactorType::None;
    std::optional<TwoFactorAuthenticationType> authenticationType = TwoFactorAuthenticationType::None;
    DuoCapability duoSelectedCapability = DuoCapability::None;
    std::string duoSelectedDeviceID;
    DuoCapability duoAutoCapability = DuoCapability::None;
    std::string email;
    bool isConfigured = false;
    bool isPreConfigured = false;
    std::string key;
    std::string validationCode;
    std::string phone;

    static TwoFactorInfoModel fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// One line of an entry's activity log (not the entry schema's record).
struct ConnectionLogEntity {
    std::optional<std::string> customImageId;
    std::optional<std::int64_t> connectionType;
    std::optional<std::string> connectionSubType;
    std::optional<std::string> id;
    std::optional<std::string> application;
    std::optional<std::string> connectionID;
    std::optional<std::string> connectionName;
    std::optional<std::string> connectionTypeName;
    std::optional<std::string> connectionUsername;
    std::optional<schema::Timestamp> creationDate;
    std::optional<std::string> hostName;
    std::optional<std::string> loggedUserName;
    std::optional<std::string> machineName;
    std::optional<std::string> message;
    std::optional<std::int64_t> messageType;
    std::optional<std::string> originalCulture;
    std::optional<std::string> repositoryID;
    std::optional<schema::Timestamp> startDateTime;
    std::optional<schema::Timestamp> startDateTimeUTC;
    std::optional<bool> supportClose;
    std::optional<std::string> userInfoId;
    std::optional<std::string> username;
    std::optional<std::string> version;

    static ConnectionLogEntity fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// The log line posted when a gateway session has connected; written only.
struct ZarvixConnectionLogEntity {
    bool canModify = false;
    nlohmann::json korvaneGatewayFarmId;
    std::string korvaneGatewayFarmName;
    std::string korvaneGatewayId;
    std::string korvaneGatewayName;
    std::string korvaneGatewaySessionId;
    std::int64_t duration = 0;
    std::string id;
    std::string loginHistoryID;
    nlohmann::json activeTime;
    nlohmann::json activityDuration;
    std::string application;
    nlohmann::json closeMode;
    std::string closePrompt;
    std::string comment;
    std::string connectionID;
    std::string connectionName;
    std::string connectionTypeName;
    std::string connectionUsername;
    nlohmann::json cost;
    nlohmann::json creationDate;
    nlohmann::json credentialConnectionID;
    std::string customField1;
    std::string customField2;
    std::string customField3;
    std::string data;
    std::string details;
    nlohmann::json detailsID;
    nlohmann::json endDateTime;
    nlohmann::json endDateTimeUTC;
    std::string groupName;
    nlohmann::json hasRecording;
    std::string vault;
    std::string hostName;
    nlohmann::json isEmbedded;
    bool isPrivate = false;
    std::string loggedUserName;
    std::string machineName;
    std::string manualClosedBy;
    nlohmann::json manualEndDateTime;
    std::string message;
    std::int64_t messageType = 4;
    nlohmann::json messageSubType;
    nlohmann::json openMode;
    std::string originalCulture;
    nlohmann::json originalRepositoryID;
    nlohmann::json pamCredentialID;
    nlohmann::json privateUserID;
    nlohmann::json processExitCode;
    std::string prompt;
    nlohmann::json recordingID;
    nlohmann::json preserveRecording;
    nlohmann::json repositoryID;
    nlohmann::json startDateTime;
    nlohmann::json startDateTimeUTC;
    std::string status;
    nlohmann::json supportClose;
    nlohmann::json targetID;
    std::string targetName;
    std::string ticketNumber;
    nlohmann::json userInfoID;
    std::string username;
    std::string version;

    static ZarvixConnectionLogEntity create(std::string entryId, std::string gatewayId, std::string gatewaySessionId);
    nlohmann::ordered_json toJson() const;
};

// An issue report about an entry: a message to send plus four members.
struct Issue : SecureMessageSaveModel {
    std::optional<std::string> connectionId;
    std::optional<std::string> reporterId;
    std::optional<ConnectionStatusBehavior> status;
    std::optional<std::string> vaultId;

    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::zarvix
