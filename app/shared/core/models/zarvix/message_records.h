#pragma once

// Secure messages of a Zarvix space and their attachments, the deleted
// attachments of an entry, password-list items and OTP settings of a
// credential. Dates stay the text the server sent except those of the
// attachment history, which are parsed.

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/intelligent_cache_action.h"
#include "schema/enums/otp_code_size.h"
#include "schema/enums/otp_hash_algorithm.h"
#include "schema/records/base_connection_info.h"
#include "schema/records/password_list_custom_value.h"
#include "schema/records/recovery_code_item.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::zarvix {

enum class SecureAttachmentType : std::int32_t {
    Password,
    PrivateConnection,
    PamCheckout,
    File,
    TemporaryAccessRequest,
    Issue,
    RepositoryAccessRequest,
    PamCheckoutExtension
};

}  // namespace korvane::zarvix

namespace korvane::record_json {

template <>
struct EnumCodes<zarvix::SecureAttachmentType> {
    static constexpr std::string_view name = "SecureAttachmentType";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::SecureAttachmentType::Password,
                                        zarvix::SecureAttachmentType::PrivateConnection,
                                        zarvix::SecureAttachmentType::PamCheckout,
                                        zarvix::SecureAttachmentType::File,
                                        zarvix::SecureAttachmentType::TemporaryAccessRequest,
                                        zarvix::SecureAttachmentType::Issue,
                                        zarvix::SecureAttachmentType::RepositoryAccessRequest,
                                        zarvix::SecureAttachmentType::PamCheckoutExtension};
};

}  // namespace korvane::record_json

namespace korvane::zarvix {

// One credential of a password-list entry, in the server's camelCase form.
struct ZarvixPasswordListItem {
    std::vector<schema::PasswordListCustomValue> customProperties;
    std::optional<std::string> description = std::string();
    std::string domain;
    std::optional<std::string> expirationDateTime;
    std::string expirationDateTimeString;
    bool expire = false;
    std::string fullDescription;
    std::string host;
    std::string id;
    std::string name;
    schema::OTPCodeSize otpCodeSize = schema::OTPCodeSize::Six;
    schema::OTPHashAlgorithm otpHashAlgorithm = schema::OTPHashAlgorithm::SHA1;
    std::string otpKey;
    std::string otpqrCodeAccountName;
    std::string otpqrCodeApplicationName;
    std::vector<schema::RecoveryCodeItem> otpRecoveryCodes;
    std::int64_t otpTimeStep = 30;
    std::string password;
    std::vector<std::string> roles;
    std::string safeOTPKey;
    std::optional<std::string> safePassword = std::string();
    bool showPassword = false;
    std::int64_t sortPriority = 0;
    std::optional<std::vector<nlohmann::json>> unknownProperties;
    std::string user;

    static ZarvixPasswordListItem fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// The OTP settings of a PAM credential; every member may be absent.
struct ZarvixOtpInfo {
    std::optional<std::string> code;
    std::optional<schema::OTPCodeSize> codeSize;
    std::optional<schema::OTPHashAlgorithm> hashAlgorithm;
    std::optional<std::string> key;
    std::optional<bool> needsPrompt;
    std::optional<std::string> qrCodeAccountName;
    std::optional<std::string> qrCodeApplicationName;
    std::optional<std::vector<schema::RecoveryCodeItem>> recoveryCodes;
    std::optional<std::int64_t> timeStep;

    static ZarvixOtpInfo fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// A deleted attachment of an entry. A row made here holds nulls: "no row".
struct QUISKAttachmentHistoryEntity {
    std::optional<std::string> attachmentID;
    std::optional<schema::Timestamp> creationDate;
    std::optional<std::string> filename;
    std::optional<std::string> historyType;
    std::optional<std::string> id;
    std::optional<schema::Timestamp> modifiedDate;
    std::optional<std::string> username;

    static QUISKAttachmentHistoryEntity fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct AttachmentHistoryActionResult {
    // The `SaveResult` code of the outcome, kept as its integer.
    std::string attachmentId;
    std::optional<std::int64_t> saveResult;

    static AttachmentHistoryActionResult fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// Body of the request for an entry's private attachments; written only.
struct AttachmentFilter {
    std::string connectionId;
    bool officeCacheSync = false;
    bool offlineCacheSync = false;
    std::string privateSubType;
    nlohmann::json unknownProperties;

    nlohmann::ordered_json toJson() const;
};

struct SecureAttachmentInfo {
    std::optional<std::string> id;
    std::optional<std::string> title;
    std::optional<SecureAttachmentType> type;

    static SecureAttachmentInfo fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct SecureMessage {
    std::optional<std::string> creationDate;
    std::optional<std::string> expiresDate;
    std::optional<std::string> expiresOn;
    std::optional<std::string> readDate;
    std::optional<std::string> recipientUserId;
    std::optional<std::vector<std::string>> recipientGroupIds;
    std::optional<std::vector<std::string>> recipientGroupName;
    std::optional<std::vector<std::string>> recipientUsernames;
    std::optional<std::string> senderUserId;
    std::optional<std::string> subject;
    std::optional<std::string> jsonData;
    std::optional<std::string> message;
    std::optional<std::string> id;
    std::optional<std::vector<SecureAttachmentInfo>> attachments;
    std::int64_t priority = 0;
    std::optional<std::string> promptedDate;

    static SecureMessage fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// The decrypted content of a message from a server before the plain format.
struct SecureMessageContent {
    std::optional<std::string> message;
    std::optional<std::vector<SecureAttachmentInfo>> attachmentInfos;

    static SecureMessageContent fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct SecureMessageAttachmentContent {
    std::optional<bool> flagged;
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> vaultId;

    static SecureMessageAttachmentContent fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct FileAttachmentContent {
    // Bytes; `data` holds the whole file in padded standard Base64.
    std::int64_t size = 0;
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::string> data;

    nlohmann::ordered_json toJson() const;
};

struct PasswordAttachmentContent {
    std::optional<std::string> message;
    std::optional<std::string> username;
    std::optional<std::string> password;

    nlohmann::ordered_json toJson() const;
};

// One entry as the server describes it inside a connection attachment.
struct ConnectionInfoEntity {
    std::vector<std::string> splittedGroupMain;
    std::int64_t attachmentCount = 0;
    std::int64_t attachmentPrivateCount = 0;
    schema::ConnectionType connectionType = schema::ConnectionType::Undefined;
    std::string connexionTypeIcon;
    std::string connexionTypeString;
    std::string data;
    std::string group;
    std::string groupMain;
    std::int64_t handbookCount = 0;
    std::optional<std::string> id;
    schema::IntelligentCacheAction intelligentCacheAction = schema::IntelligentCacheAction::AddUpdate;
    std::int64_t inventoryReportCount = 0;
    bool isPrivate = false;
    std::string name;
    std::string parentID;
    std::string repositoryID;
    std::int64_t todoOpenCount = 0;
    std::string version;

    static ConnectionInfoEntity fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

struct ConnectionAttachmentContent {
    std::optional<std::vector<schema::BaseConnectionInfo>> baseConnectionsInfos;
    std::optional<std::vector<std::string>> connectionIds;
    std::optional<std::vector<std::optional<ConnectionInfoEntity>>> connectionObjects;
    std::optional<std::string> message;
    std::optional<std::string> repositoryId;

    static ConnectionAttachmentContent fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// An attachment of a message: read (SecureMessageAttachment, whose content may
// be absent) or sent (file, credential or entries, whose content is always
// there). Every kind writes id, type, recipientUserId, senderUserId, title
// and its content.
struct BaseSecureMessageAttachment {
    using Content = std::variant<std::monostate, SecureMessageAttachmentContent, FileAttachmentContent,
                                 PasswordAttachmentContent, ConnectionAttachmentContent>;

    std::optional<std::string> id;
    std::optional<SecureAttachmentType> type;
    std::optional<std::string> recipientUserId;
    std::optional<std::string> senderUserId;
    std::optional<std::string> title;
    Content content;

    // The reader of SecureMessageAttachment.
    static BaseSecureMessageAttachment fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
};

// A message to send; written only.
struct SecureMessageSaveModel {
    std::optional<std::vector<BaseSecureMessageAttachment>> attachments;
    std::optional<std::string> creationDate;
    std::optional<std::string> expiresDate;
    std::optional<std::string> message;
    std::int64_t priority = 0;
    std::optional<std::vector<std::string>> recipientIds;
    std::optional<std::vector<std::string>> groupRecipientIds;
    std::optional<std::vector<std::string>> recipientUsernames;
    std::optional<std::string> senderUserId;
    std::optional<std::string> subject;

    nlohmann::ordered_json toJson() const;
};

// A secure-send request delivered by link or e-mail; written only.
// `recipientsUserIds` is never filled by the client.
struct KorvaneSendMessage {
    bool allowRecipientToDeleteMessage = false;
    std::optional<std::string> connectionID;
    std::int64_t duration = 0;
    std::optional<std::string> message;
    std::optional<std::string> passphrase;
    std::optional<std::vector<std::string>> recipientsEmails;
    std::optional<std::vector<std::string>> recipientsUserIds;
    std::optional<std::int64_t> viewLimit;

    nlohmann::ordered_json toJson() const;
};

}  // namespace korvane::zarvix
