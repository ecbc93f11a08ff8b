#include "shared/core/models/zarvix/message_records.h"

namespace korvane::zarvix {

namespace {

constexpr auto passwordListItemFields = std::to_array<record_json::RecordField<ZarvixPasswordListItem>>({
    record_json::field<&ZarvixPasswordListItem::customProperties>("customProperties"),
    record_json::field<&ZarvixPasswordListItem::description>("description"),
    record_json::field<&ZarvixPasswordListItem::domain>("domain"),
    record_json::field<&ZarvixPasswordListItem::expirationDateTime>("expirationDateTime"),
    record_json::field<&ZarvixPasswordListItem::expirationDateTimeString>("expirationDateTimeString"),
    record_json::field<&ZarvixPasswordListItem::expire>("expire"),
    record_json::field<&ZarvixPasswordListItem::fullDescription>("fullDescription"),
    record_json::field<&ZarvixPasswordListItem::host>("host"),
    record_json::field<&ZarvixPasswordListItem::id>("id"),
    record_json::field<&ZarvixPasswordListItem::name>("name"),
    record_json::field<&ZarvixPasswordListItem::otpCodeSize>("otpCodeSize"),
    record_json::field<&ZarvixPasswordListItem::otpHashAlgorithm>("otpHashAlgorithm"),
    record_json::field<&ZarvixPasswordListItem::otpKey>("otpKey"),
    record_json::field<&ZarvixPasswordListItem::otpqrCodeAccountName>("otpqrCodeAccountName"),
    record_json::field<&ZarvixPasswordListItem::otpqrCodeApplicationName>("otpqrCodeApplicationName"),
    record_json::field<&ZarvixPasswordListItem::otpRecoveryCodes>("otpRecoveryCodes"),
    record_json::field<&ZarvixPasswordListItem::otpTimeStep>("otpTimeStep"),
    record_json::field<&ZarvixPasswordListItem::password>("password"),
    record_json::field<&ZarvixPasswordListItem::roles>("roles"),
    record_json::field<&ZarvixPasswordListItem::safeOTPKey>("safeOTPKey"),
    record_json::field<&ZarvixPasswordListItem::safePassword>("safePassword"),
    record_json::field<&ZarvixPasswordListItem::showPassword>("showPassword"),
    record_json::field<&ZarvixPasswordListItem::sortPriority>("sortPriority"),
    record_json::field<&ZarvixPasswordListItem::unknownProperties>("unknownProperties"),
    record_json::field<&ZarvixPasswordListItem::user>("user"),
});

constexpr auto otpInfoFields = std::to_array<record_json::RecordField<ZarvixOtpInfo>>({
    record_json::field<&ZarvixOtpInfo::code>("code"),
    record_json::field<&ZarvixOtpInfo::codeSize>("codeSize"),
    record_json::field<&ZarvixOtpInfo::hashAlgorithm>("hashAlgorithm"),
    record_json::field<&ZarvixOtpInfo::key>("key"),
    record_json::field<&ZarvixOtpInfo::needsPrompt>("needsPrompt"),
    record_json::field<&ZarvixOtpInfo::qrCodeAccountName>("qrCodeAccountName"),
    record_json::field<&ZarvixOtpInfo::qrCodeApplicationName>("qrCodeApplicationName"),
    record_json::field<&ZarvixOtpInfo::recoveryCodes>("recoveryCodes"),
    record_json::field<&ZarvixOtpInfo::timeStep>("timeStep"),
});

constexpr auto historyFields = std::to_array<record_json::RecordField<QUISKAttachmentHistoryEntity>>({
    record_json::field<&QUISKAttachmentHistoryEntity::attachmentID>("attachmentID"),
    record_json::field<&QUISKAttachmentHistoryEntity::creationDate>("creationDate"),
    record_json::field<&QUISKAttachmentHistoryEntity::filename>("filename"),
    record_json::field<&QUISKAttachmentHistoryEntity::historyType>("historyType"),
    record_json::field<&QUISKAttachmentHistoryEntity::id>("id"),
    record_json::field<&QUISKAttachmentHistoryEntity::modifiedDate>("modifiedDate"),
    record_json::field<&QUISKAttachmentHistoryEntity::username>("username"),
});

constexpr auto historyResultFields = std::to_array<record_json::RecordField<AttachmentHistoryActionResult>>({
    record_json::field<&AttachmentHistoryActionResult::attachmentId>("attachmentId"),
    record_json::field<&AttachmentHistoryActionResult::saveResult>("saveResult"),
});

constexpr auto attachmentFilterFields = std::to_array<record_json::RecordField<AttachmentFilter>>({
    record_json::field<&AttachmentFilter::connectionId>("connectionId"),
    record_json::field<&AttachmentFilter::officeCacheSync>("officeCacheSync"),
    record_json::field<&AttachmentFilter::offlineCacheSync>("offlineCacheSync"),
    record_json::field<&AttachmentFilter::privateSubType>("privateSubType"),
    record_json::field<&AttachmentFilter::unknownProperties>("unknownProperties"),
});

constexpr auto attachmentInfoFields = std::to_array<record_json::RecordField<SecureAttachmentInfo>>({
    record_json::field<&SecureAttachmentInfo::id>("id"),
    record_json::field<&SecureAttachmentInfo::title>("title"),
    record_json::field<&SecureAttachmentInfo::type>("type"),
});

constexpr auto messageFields = std::to_array<record_json::RecordField<SecureMessage>>({
    record_json::field<&SecureMessage::creationDate>("creationDate"),
    record_json::field<&SecureMessage::expiresDate>("expiresDate"),
    record_json::field<&SecureMessage::expiresOn>("expiresOn"),
    record_json::field<&SecureMessage::readDate>("readDate"),
    record_json::field<&SecureMessage::recipientUserId>("recipientUserId"),
    record_json::field<&SecureMessage::recipientGroupIds>("recipientGroupIds"),
    record_json::field<&SecureMessage::recipientGroupName>("recipientGroupName"),
    record_json::field<&SecureMessage::recipientUsernames>("recipientUsernames"),
    record_json::field<&SecureMessage::senderUserId>("senderUserId"),
    record_json::field<&SecureMessage::subject>("subject"),
    record_json::field<&SecureMessage::jsonData>("jsonData"),
    record_json::field<&SecureMessage::message>("message"),
    record_json::field<&SecureMessage::id>("id"),
    record_json::field<&SecureMessage::attachments>("attachments"),
    record_json::field<&SecureMessage::priority>("priority"),
    record_json::field<&SecureMessage::promptedDate>("promptedDate"),
});

constexpr auto messageContentFields = std::to_array<record_json::RecordField<SecureMessageContent>>({
    record_json::field<&SecureMessageContent::message>("message"),
    record_json::field<&SecureMessageContent::attachmentInfos>("attachmentInfos"),
});

constexpr auto attachmentContentFields = std::to_array<record_json::RecordField<SecureMessageAttachmentContent>>({
    record_json::field<&SecureMessageAttachmentContent::flagged>("flagged"),
    record_json::field<&SecureMessageAttachmentContent::id>("id"),
    record_json::field<&SecureMessageAttachmentContent::name>("name"),
    record_json::field<&SecureMessageAttachmentContent::vaultId>("vaultId"),
});

constexpr auto fileContentFields = std::to_array<record_json::RecordField<FileAttachmentContent>>({
    record_json::field<&FileAttachmentContent::size>("size"),
    record_json::field<&FileAttachmentContent::name>("name"),
    record_json::field<&FileAttachmentContent::type>("type"),
    record_json::field<&FileAttachmentContent::data>("data"),
});

constexpr auto passwordContentFields = std::to_array<record_json::RecordField<PasswordAttachmentContent>>({
    record_json::field<&PasswordAttachmentContent::message>("message"),
    record_json::field<&PasswordAttachmentContent::username>("username"),
    record_json::field<&PasswordAttachmentContent::password>("password"),
});

constexpr auto connectionInfoFields = std::to_array<record_json::RecordField<ConnectionInfoEntity>>({
    record_json::field<&ConnectionInfoEntity::splittedGroupMain>("splittedGroupMain"),
    record_json::field<&ConnectionInfoEntity::attachmentCount>("attachmentCount"),
    record_json::field<&ConnectionInfoEntity::attachmentPrivateCount>("attachmentPrivateCount"),
    record_json::field<&ConnectionInfoEntity::connectionType>("connectionType"),
    record_json::field<&ConnectionInfoEntity::connexionTypeIcon>("connexionTypeIcon"),
    record_json::field<&ConnectionInfoEntity::connexionTypeString>("connexionTypeString"),
    record_json::field<&ConnectionInfoEntity::data>("data"),
    record_json::field<&ConnectionInfoEntity::group>("group"),
    record_json::field<&ConnectionInfoEntity::groupMain>("groupMain"),
    record_json::field<&ConnectionInfoEntity::handbookCount>("handbookCount"),
    record_json::field<&ConnectionInfoEntity::id>("id"),
    record_json::field<&ConnectionInfoEntity::intelligentCacheAction>("intelligentCacheAction"),
    record_json::field<&ConnectionInfoEntity::inventoryReportCount>("inventoryReportCount"),
    record_json::field<&ConnectionInfoEntity::isPrivate>("isPrivate"),
    record_json::field<&ConnectionInfoEntity::name>("name"),
    record_json::field<&ConnectionInfoEntity::parentID>("parentID"),
    record_json::field<&ConnectionInfoEntity::repositoryID>("repositoryID"),
    record_json::field<&ConnectionInfoEntity::todoOpenCount>("todoOpenCount"),
    record_json::field<&ConnectionInfoEntity::version>("version"),
});

constexpr auto connectionContentFields = std::to_array<record_json::RecordField<ConnectionAttachmentContent>>({
    record_json::field<&ConnectionAttachmentContent::baseConnectionsInfos>("baseConnectionsInfos"),
    record_json::field<&ConnectionAttachmentContent::connectionIds>("connectionIds"),
    record_json::field<&ConnectionAttachmentContent::connectionObjects>("connectionObjects"),
    record_json::field<&ConnectionAttachmentContent::message>("message"),
    record_json::field<&ConnectionAttachmentContent::repositoryId>("repositoryId"),
});

void readContent(const nlohmann::json& value, BaseSecureMessageAttachment& attachment,
                 const record_json::ReadContext& context) {
    std::optional<SecureMessageAttachmentContent> content;
    record_json::readValue(value, content, context);
    attachment.content = std::move(*content);
}

std::optional<nlohmann::ordered_json> writeContent(const BaseSecureMessageAttachment& attachment) {
    return std::visit(
        [](const auto& content) -> std::optional<nlohmann::ordered_json> {
            if constexpr (std::is_same_v<std::decay_t<decltype(content)>, std::monostate>) {
                return std::nullopt;
            } else {
                return content.toJson();
            }
        },
        attachment.content);
}

constexpr auto attachmentFields = std::to_array<record_json::RecordField<BaseSecureMessageAttachment>>({
    record_json::field<&BaseSecureMessageAttachment::id>("id"),
    record_json::field<&BaseSecureMessageAttachment::type>("type"),
    record_json::field<&BaseSecureMessageAttachment::recipientUserId>("recipientUserId"),
    record_json::field<&BaseSecureMessageAttachment::senderUserId>("senderUserId"),
    record_json::field<&BaseSecureMessageAttachment::title>("title"),
    record_json::RecordField<BaseSecureMessageAttachment>("content", record_json::WhenAbsent::writeNull,
                                                          record_json::BadElement::fail, &readContent, &writeContent),
});

constexpr auto saveFields = std::to_array<record_json::RecordField<SecureMessageSaveModel>>({
    record_json::field<&SecureMessageSaveModel::attachments>("attachments"),
    record_json::field<&SecureMessageSaveModel::creationDate>("creationDate"),
    record_json::field<&SecureMessageSaveModel::expiresDate>("expiresDate"),
    record_json::field<&SecureMessageSaveModel::message>("message"),
    record_json::field<&SecureMessageSaveModel::priority>("priority"),
    record_json::field<&SecureMessageSaveModel::recipientIds>("recipientIds"),
    record_json::field<&SecureMessageSaveModel::groupRecipientIds>("groupRecipientIds"),
    record_json::field<&SecureMessageSaveModel::recipientUsernames>("recipientUsernames"),
    record_json::field<&SecureMessageSaveModel::senderUserId>("senderUserId"),
    record_json::field<&SecureMessageSaveModel::subject>("subject"),
});

constexpr auto sendFields = std::to_array<record_json::RecordField<KorvaneSendMessage>>({
    record_json::field<&KorvaneSendMessage::allowRecipientToDeleteMessage>("allowRecipientToDeleteMessage"),
    record_json::field<&KorvaneSendMessage::connectionID>("connectionID"),
    record_json::field<&KorvaneSendMessage::duration>("duration"),
    record_json::field<&KorvaneSendMessage::message>("message"),
    record_json::field<&KorvaneSendMessage::passphrase>("passphrase"),
    record_json::field<&KorvaneSendMessage::recipientsEmails>("recipientsEmails"),
    record_json::field<&KorvaneSendMessage::recipientsUserIds>("recipientsUserIds"),
    record_json::field<&KorvaneSendMessage::viewLimit>("viewLimit"),
});

}  // namespace

ZarvixPasswordListItem ZarvixPasswordListItem::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, passwordListItemFields, "ZarvixPasswordListItem.fromJson");
}

nlohmann::ordered_json ZarvixPasswordListItem::toJson() const {
    return record_json::writeRecord(*this, passwordListItemFields);
}

ZarvixOtpInfo ZarvixOtpInfo::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, otpInfoFields, "ZarvixOtpInfo.fromJson");
}

nlohmann::ordered_json ZarvixOtpInfo::toJson() const {
    return record_json::writeRecord(*this, otpInfoFields);
}

QUISKAttachmentHistoryEntity QUISKAttachmentHistoryEntity::fromJson(const nlohmann::json& json) {
    QUISKAttachmentHistoryEntity row;
    for (std::optional<std::string>* text :
         {&row.attachmentID, &row.filename, &row.historyType, &row.id, &row.username}) {
        *text = std::string();
    }
    record_json::readRecordInto(json, row, historyFields, "QUISKAttachmentHistoryEntity.fromJson");
    return row;
}

nlohmann::ordered_json QUISKAttachmentHistoryEntity::toJson() const {
    return record_json::writeRecord(*this, historyFields);
}

AttachmentHistoryActionResult AttachmentHistoryActionResult::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, historyResultFields, "AttachmentHistoryActionResult.fromJson");
}

nlohmann::ordered_json AttachmentHistoryActionResult::toJson() const {
    return record_json::writeRecord(*this, historyResultFields);
}

nlohmann::ordered_json AttachmentFilter::toJson() const {
    return record_json::writeRecord(*this, attachmentFilterFields);
}

SecureAttachmentInfo SecureAttachmentInfo::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, attachmentInfoFields, "SecureAttachmentInfo.fromJson");
}

nlohmann::ordered_json SecureAttachmentInfo::toJson() const {
    return record_json::writeRecord(*this, attachmentInfoFields);
}

SecureMessage SecureMessage::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, messageFields, "SecureMessage.fromJson");
}

nlohmann::ordered_json SecureMessage::toJson() const {
    return record_json::writeRecord(*this, messageFields);
}

SecureMessageContent SecureMessageContent::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, messageContentFields, "SecureMessageContent.fromJson");
}

nlohmann::ordered_json SecureMessageContent::toJson() const {
    return record_json::writeRecord(*this, messageContentFields);
}

SecureMessageAttachmentContent SecureMessageAttachmentContent::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, attachmentContentFields, "SecureMessageAttachmentContent.fromJson");
}

nlohmann::ordered_json SecureMessageAttachmentContent::toJson() const {
    return record_json::writeRecord(*this, attachmentContentFields);
}

nlohmann::ordered_json FileAttachmentContent::toJson() const {
    return record_json::writeRecord(*this, fileContentFields);
}

nlohmann::ordered_json PasswordAttachmentContent::toJson() const {
    return record_json::writeRecord(*this, passwordContentFields);
}

ConnectionInfoEntity ConnectionInfoEntity::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, connectionInfoFields, "ConnectionInfoEntity.fromJson");
}

nlohmann::ordered_json ConnectionInfoEntity::toJson() const {
    return record_json::writeRecord(*this, connectionInfoFields);
}

ConnectionAttachmentContent ConnectionAttachmentContent::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, connectionContentFields, "ConnectionAttachmentContent.fromJson");
}

nlohmann::ordered_json ConnectionAttachmentContent::toJson() const {
    return record_json::writeRecord(*this, connectionContentFields);
}

BaseSecureMessageAttachment BaseSecureMessageAttachment::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, attachmentFields, "SecureMessageAttachment.fromJson");
}

nlohmann::ordered_json BaseSecureMessageAttachment::toJson() const {
    return record_json::writeRecord(*this, attachmentFields);
}

nlohmann::ordered_json SecureMessageSaveModel::toJson() const {
    return record_json::writeRecord(*this, saveFields);
}

nlohmann::ordered_json KorvaneSendMessage::toJson() const {
    return record_json::writeRecord(*this, sendFields);
}

}  // namespace korvane::zarvix
