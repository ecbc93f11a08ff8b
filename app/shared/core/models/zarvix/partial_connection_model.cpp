#include "shared/core/models/zarvix/partial_connection_model.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/entry/decrypted_entry.h"

#include "schema/records/connection.h"
#include "schema/records/connection_otp.h"
#include "schema/records/vpn_connection.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

namespace korvane::zarvix {

using record_json::RecordField;

namespace {

constexpr std::string_view childrenKey = "partialConnections";

// The JSON depth of a node `treeDepth` levels below the top one: the top
// object is level 1, each child sits in a list inside its parent's object.
constexpr int jsonDepthOf(int treeDepth) {
    return 2 * treeDepth + 1;
}

// The children's member reads only the list's shape and makes one empty slot
// per child; the tree reader below fills the slots without recursing.
template <typename R>
void readChildrenShape(const nlohmann::json& value, R& record, const record_json::ReadContext& context) {
    if (!value.is_array()) {
        record_json::detail::throwWrongKind(context.key, "a list", value);
    }
    for (const nlohmann::json& child : value) {
        if (!child.is_object()) {
            record_json::detail::throwWrongKind(context.key, "a list of objects", child);
        }
    }
    record.partialConnections.clear();
    record.partialConnections.resize(value.size());
}

// Writes a list with one null per child; the tree writer fills it.
template <typename R>
std::optional<nlohmann::ordered_json> writeChildrenShape(const R& record) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    list.get_ref<nlohmann::ordered_json::array_t&>().resize(record.partialConnections.size());
    return list;
}

template <typename R>
constexpr RecordField<R> childrenField() {
    return RecordField<R>(childrenKey, record_json::WhenAbsent::writeNull, record_json::BadElement::fail,
                          &readChildrenShape<R>, &writeChildrenShape<R>);
}

template <typename R>
constexpr auto rowsFor() {
    if constexpr (std::is_same_v<R, PartialConnectionModel>) {
        return std::to_array<RecordField<R>>({
            record_json::fieldOf<R, &R::repositoryId>("repositoryId"),
            record_json::fieldOf<R, &R::attachmentCount>("attachmentCount"),
            record_json::fieldOf<R, &R::connectionSubType>("connectionSubType"),
            record_json::fieldOf<R, &R::connectionType>("connectionType"),
            record_json::fieldOf<R, &R::domainOverrideType>("domainOverrideType"),
            record_json::fieldOf<R, &R::userNameFormat>("userNameFormat"),
            record_json::fieldOf<R, &R::customPort>("customPort"),
            record_json::fieldOf<R, &R::customDnsServer>("customDnsServer"),
            record_json::fieldOf<R, &R::undockMaximized>("undockMaximized"),
            record_json::fieldOf<R, &R::templateSearchPathMode>("templateSearchPathMode"),
            record_json::fieldOf<R, &R::automaticallyClose>("automaticallyClose"),
            record_json::fieldOf<R, &R::automaticallyCloseInterval>("automaticallyCloseInterval"),
            record_json::fieldOf<R, &R::excludeFromNotifications>("excludeFromNotifications"),
            record_json::fieldOf<R, &R::data>("data"),
            record_json::fieldOf<R, &R::defaultDataSourcePermissions>("defaultDataSourcePermissions"),
            record_json::fieldOf<R, &R::databaseId>("databaseId"),
            record_json::fieldOf<R, &R::description>("description"),
            record_json::fieldOf<R, &R::domain>("domain"),
            record_json::fieldOf<R, &R::expiration>("expiration"),
            record_json::fieldOf<R, &R::group>("group"),
            record_json::fieldOf<R, &R::groupDetails>("groupDetails"),
            record_json::fieldOf<R, &R::groupName>("groupName"),
            record_json::fieldOf<R, &R::handbookCount>("handbookCount"),
            record_json::fieldOf<R, &R::id>("id"),
            record_json::fieldOf<R, &R::image>("image"),
            record_json::fieldOf<R, &R::imageName>("imageName"),
            record_json::fieldOf<R, &R::customImageId>("customImageId"),
            record_json::fieldOf<R, &R::isExpired>("isExpired"),
            record_json::fieldOf<R, &R::isImageModified>("isImageModified"),
            record_json::fieldOf<R, &R::isSensitiveDataLoaded>("isSensitiveDataLoaded"),
            record_json::fieldOf<R, &R::isPrivate>("isPrivate"),
            record_json::fieldOf<R, &R::isVirtual>("isVirtual"),
            record_json::fieldOf<R, &R::keywords>("keywords"),
            record_json::fieldOf<R, &R::allTags>("allTags"),
            record_json::fieldOf<R, &R::inheritedTagSources>("inheritedTagSources"),
            record_json::fieldOf<R, &R::originalName>("originalName"),
            record_json::fieldOf<R, &R::originalId>("originalId"),
            record_json::fieldOf<R, &R::name>("name"),
            record_json::fieldOf<R, &R::password>("password"),
            childrenField<R>(),
            record_json::fieldOf<R, &R::parentId>("parentId"),
            record_json::fieldOf<R, &R::root>("root"),
            record_json::fieldOf<R, &R::security>("security"),
            record_json::fieldOf<R, &R::sortPriority>("sortPriority"),
            record_json::fieldOf<R, &R::statusDescriptor>("statusDescriptor"),
            record_json::fieldOf<R, &R::status>("status"),
            record_json::fieldOf<R, &R::statusLockedBy>("statusLockedBy"),
            record_json::fieldOf<R, &R::statusMessage>("statusMessage"),
            record_json::fieldOf<R, &R::statusMessages>("statusMessages"),
            record_json::fieldOf<R, &R::typeId>("typeId"),
            record_json::fieldOf<R, &R::typeDescription>("typeDescription"),
            record_json::fieldOf<R, &R::userName>("userName"),
            record_json::fieldOf<R, &R::inventoryReportCount>("inventoryReportCount"),
            record_json::fieldOf<R, &R::createdBy>("createdBy"),
            record_json::fieldOf<R, &R::createdDate>("createdDate"),
            record_json::fieldOf<R, &R::modifiedBy>("modifiedBy"),
            record_json::fieldOf<R, &R::modifiedDate>("modifiedDate"),
            record_json::fieldOf<R, &R::timeBasedUsageSettings>("timeBasedUsageSettings"),
            record_json::fieldOf<R, &R::resolvedTimeBasedUsageSettings>("resolvedTimeBasedUsageSettings"),
            record_json::fieldOf<R, &R::checkOutMode>("checkOutMode"),
            record_json::fieldOf<R, &R::checkOutCommentMode>("checkOutCommentMode"),
            record_json::fieldOf<R, &R::connectionStateInformationDetail>("connectionStateInformationDetail"),
            record_json::fieldOf<R, &R::minimumLengthCount>("minimumLengthCount"),
            record_json::fieldOf<R, &R::minimumLowerCaseCount>("minimumLowerCaseCount"),
            record_json::fieldOf<R, &R::minimumNumericCount>("minimumNumericCount"),
            record_json::fieldOf<R, &R::minimumSymbolCount>("minimumSymbolCount"),
            record_json::fieldOf<R, &R::minimumUpperCaseCount>("minimumUpperCaseCount"),
            record_json::fieldOf<R, &R::passwordTemplateId>("passwordTemplateId"),
            record_json::fieldOf<R, &R::passwordValidationUsage>("passwordValidationUsage"),
            record_json::fieldOf<R, &R::isJumpHost>("isJumpHost"),
            record_json::fieldOf<R, &R::templateName>("templateName"),
            record_json::fieldOf<R, &R::displayMode>("displayMode"),
            record_json::fieldOf<R, &R::displayMonitor>("displayMonitor"),
            record_json::fieldOf<R, &R::displayVirtualDesktop>("displayVirtualDesktop"),
            record_json::fieldOf<R, &R::templateGroup>("templateGroup"),
            record_json::fieldOf<R, &R::passwordPwnedUsage>("passwordPwnedUsage"),
            record_json::fieldOf<R, &R::logs>("logs"),
            record_json::fieldOf<R, &R::permissions>("permissions"),
            record_json::fieldOf<R, &R::userTemporaryAccessPermissions>("userTemporaryAccessPermissions"),
            record_json::fieldOf<R, &R::supportSessionRecording>("supportSessionRecording"),
            record_json::fieldOf<R, &R::sessionRecordingSettings>("sessionRecordingSettings"),
            record_json::fieldOf<R, &R::events>("events"),
            record_json::fieldOf<R, &R::resolvedEventsLogsOptions>("resolvedEventsLogsOptions"),
            record_json::fieldOf<R, &R::template_>("template"),
            record_json::fieldOf<R, &R::accessRequestApprovedExpirationDate>("accessRequestApprovedExpirationDate"),
            record_json::fieldOf<R, &R::accessRequestResolvedAuthorizers>("accessRequestResolvedAuthorizers"),
            record_json::fieldOf<R, &R::accessRequestResolvedAuthorizerSetting>(
                "accessRequestResolvedAuthorizerSetting"),
            record_json::fieldOf<R, &R::temporaryAccessMode>("temporaryAccessMode"),
            record_json::fieldOf<R, &R::temporaryAccessAuthorizer>("temporaryAccessAuthorizer"),
            record_json::fieldOf<R, &R::activeAccessRequestId>("activeAccessRequestId"),
            record_json::fieldOf<R, &R::accessRequestAction>("accessRequestAction"),
            record_json::fieldOf<R, &R::isFavorite>("isFavorite"),
            record_json::fieldOf<R, &R::isSubscribed>("isSubscribed"),
            record_json::fieldOf<R, &R::hasSubConnections>("hasSubConnections"),
            record_json::fieldOf<R, &R::isFromTemplate>("isFromTemplate"),
            record_json::fieldOf<R, &R::resolvedCheckOutCommentMode>("resolvedCheckOutCommentMode"),
            record_json::fieldOf<R, &R::resolvedCheckOutMode>("resolvedCheckOutMode"),
            record_json::fieldOf<R, &R::metaInformationData>("metaInformationData"),
            record_json::fieldOf<R, &R::resolvedAllowOffline>("resolvedAllowOffline"),
            record_json::fieldOf<R, &R::resolvedSynchronizeDocumentToOfflineMode>(
                "resolvedSynchronizeDocumentToOfflineMode"),
            record_json::fieldOf<R, &R::resolvedTemporaryAccessMode>("resolvedTemporaryAccessMode"),
            record_json::fieldOf<R, &R::riskyEvents>("riskyEvents"),
            record_json::fieldOf<R, &R::sealState>("sealState"),
            record_json::fieldOf<R, &R::resolvedCredentialConnectionId>("resolvedCredentialConnectionId"),
            record_json::fieldOf<R, &R::resolvedCredentialSourceMode>("resolvedCredentialSourceMode"),
            record_json::fieldOf<R, &R::resolvedOtpCombineMode>("resolvedOtpCombineMode"),
            record_json::fieldOf<R, &R::resolvedOtpCombineString>("resolvedOtpCombineString"),
            record_json::fieldOf<R, &R::customField1Value>("customField1Value"),
            record_json::fieldOf<R, &R::customField1ValueSensitive>("customField1ValueSensitive"),
            record_json::fieldOf<R, &R::customField2Value>("customField2Value"),
            record_json::fieldOf<R, &R::customField2ValueSensitive>("customField2ValueSensitive"),
            record_json::fieldOf<R, &R::customField3Value>("customField3Value"),
            record_json::fieldOf<R, &R::customField3ValueSensitive>("customField3ValueSensitive"),
            record_json::fieldOf<R, &R::customField4Value>("customField4Value"),
            record_json::fieldOf<R, &R::customField4ValueSensitive>("customField4ValueSensitive"),
            record_json::fieldOf<R, &R::customField5Value>("customField5Value"),
            record_json::fieldOf<R, &R::customField5ValueSensitive>("customField5ValueSensitive"),
            record_json::fieldOf<R, &R::customFieldEntities>("customFieldEntities"),
            record_json::fieldOf<R, &R::vpnApplication>("vpnApplication"),
            record_json::fieldOf<R, &R::awsCredentialMode>("awsCredentialMode"),
            record_json::fieldOf<R, &R::summaryModel>("summaryModel"),
            record_json::fieldOf<R, &R::pamCheckouts>("pamCheckouts"),
            record_json::fieldOf<R, &R::pamLastHeartbeatSuccessful>("pamLastHeartbeatSuccessful"),
            record_json::fieldOf<R, &R::isPamCheckoutRequired>("isPamCheckoutRequired"),
            record_json::fieldOf<R, &R::isPamCheckoutAllowed>("isPamCheckoutAllowed"),
            record_json::fieldOf<R, &R::iconCacheDomain>("iconCacheDomain"),
            record_json::fieldOf<R, &R::otpQrCodeApplicationName>("otpQrCodeApplicationName"),
            record_json::fieldOf<R, &R::url>("url"),
            record_json::fieldOf<R, &R::gatewayHealth>("gatewayHealth"),
        });
    } else {
        return std::to_array<RecordField<R>>({
            record_json::fieldOf<R, &R::repositoryId>("repositoryId"),
            record_json::fieldOf<R, &R::attachmentCount>("attachmentCount"),
            record_json::fieldOf<R, &R::connectionSubType>("connectionSubType"),
            record_json::fieldOf<R, &R::connectionType>("connectionType"),
            record_json::fieldOf<R, &R::domainOverrideType>("domainOverrideType"),
            record_json::fieldOf<R, &R::userNameFormat>("userNameFormat"),
            record_json::fieldOf<R, &R::customPort>("customPort"),
            record_json::fieldOf<R, &R::customDnsServer>("customDnsServer"),
            record_json::fieldOf<R, &R::undockMaximized>("undockMaximized"),
            record_json::fieldOf<R, &R::templateSearchPathMode>("templateSearchPathMode"),
            record_json::fieldOf<R, &R::automaticallyClose>("automaticallyClose"),
            record_json::fieldOf<R, &R::automaticallyCloseInterval>("automaticallyCloseInterval"),
            record_json::fieldOf<R, &R::excludeFromNotifications>("excludeFromNotifications"),
            record_json::fieldOf<R, &R::data>("data"),
            record_json::fieldOf<R, &R::defaultDataSourcePermissions>("defaultDataSourcePermissions"),
            record_json::fieldOf<R, &R::databaseId>("databaseId"),
            record_json::fieldOf<R, &R::description>("description"),
            record_json::fieldOf<R, &R::domain>("domain"),
            record_json::fieldOf<R, &R::expiration>("expiration"),
            record_json::fieldOf<R, &R::group>("group"),
            record_json::fieldOf<R, &R::groupDetails>("groupDetails"),
            record_json::fieldOf<R, &R::groupName>("groupName"),
            record_json::fieldOf<R, &R::handbookCount>("handbookCount"),
            record_json::fieldOf<R, &R::id>("id"),
            record_json::fieldOf<R, &R::image>("image"),
            record_json::fieldOf<R, &R::imageName>("imageName"),
            record_json::fieldOf<R, &R::customImageId>("customImageId"),
            record_json::fieldOf<R, &R::isExpired>("isExpired"),
            record_json::fieldOf<R, &R::isImageModified>("isImageModified"),
            record_json::fieldOf<R, &R::isSensitiveDataLoaded>("isSensitiveDataLoaded"),
            record_json::fieldOf<R, &R::isPrivate>("isPrivate"),
            record_json::fieldOf<R, &R::isVirtual>("isVirtual"),
            record_json::fieldOf<R, &R::keywords>("keywords"),
            record_json::fieldOf<R, &R::allTags>("allTags"),
            record_json::fieldOf<R, &R::inheritedTagSources>("inheritedTagSources"),
            record_json::fieldOf<R, &R::originalName>("originalName"),
            record_json::fieldOf<R, &R::originalId>("originalId"),
            record_json::fieldOf<R, &R::name>("name"),
            record_json::fieldOf<R, &R::password>("password"),
            childrenField<R>(),
            record_json::fieldOf<R, &R::parentId>("parentId"),
            record_json::fieldOf<R, &R::root>("root"),
            record_json::fieldOf<R, &R::security>("security"),
            record_json::fieldOf<R, &R::sortPriority>("sortPriority"),
            record_json::fieldOf<R, &R::statusDescriptor>("statusDescriptor"),
            record_json::fieldOf<R, &R::status>("status"),
            record_json::fieldOf<R, &R::statusLockedBy>("statusLockedBy"),
            record_json::fieldOf<R, &R::statusMessage>("statusMessage"),
            record_json::fieldOf<R, &R::statusMessages>("statusMessages"),
            record_json::fieldOf<R, &R::typeId>("typeId"),
            record_json::fieldOf<R, &R::typeDescription>("typeDescription"),
            record_json::fieldOf<R, &R::userName>("userName"),
            record_json::fieldOf<R, &R::inventoryReportCount>("inventoryReportCount"),
            record_json::fieldOf<R, &R::createdBy>("createdBy"),
            record_json::fieldOf<R, &R::createdDate>("createdDate"),
            record_json::fieldOf<R, &R::modifiedBy>("modifiedBy"),
            record_json::fieldOf<R, &R::modifiedDate>("modifiedDate"),
            record_json::fieldOf<R, &R::timeBasedUsageSettings>("timeBasedUsageSettings"),
            record_json::fieldOf<R, &R::resolvedTimeBasedUsageSettings>("resolvedTimeBasedUsageSettings"),
            record_json::fieldOf<R, &R::checkOutMode>("checkOutMode"),
            record_json::fieldOf<R, &R::checkOutCommentMode>("checkOutCommentMode"),
            record_json::fieldOf<R, &R::connectionStateInformationDetail>("connectionStateInformationDetail"),
            record_json::fieldOf<R, &R::minimumLengthCount>("minimumLengthCount"),
            record_json::fieldOf<R, &R::minimumLowerCaseCount>("minimumLowerCaseCount"),
            record_json::fieldOf<R, &R::minimumNumericCount>("minimumNumericCount"),
            record_json::fieldOf<R, &R::minimumSymbolCount>("minimumSymbolCount"),
            record_json::fieldOf<R, &R::minimumUpperCaseCount>("minimumUpperCaseCount"),
            record_json::fieldOf<R, &R::passwordTemplateId>("passwordTemplateId"),
            record_json::fieldOf<R, &R::passwordValidationUsage>("passwordValidationUsage"),
            record_json::fieldOf<R, &R::isJumpHost>("isJumpHost"),
            record_json::fieldOf<R, &R::templateName>("templateName"),
            record_json::fieldOf<R, &R::displayMode>("displayMode"),
            record_json::fieldOf<R, &R::displayMonitor>("displayMonitor"),
            record_json::fieldOf<R, &R::displayVirtualDesktop>("displayVirtualDesktop"),
            record_json::fieldOf<R, &R::templateGroup>("templateGroup"),
            record_json::fieldOf<R, &R::passwordPwnedUsage>("passwordPwnedUsage"),
            record_json::fieldOf<R, &R::logs>("logs"),
            record_json::fieldOf<R, &R::permissions>("permissions"),
            record_json::fieldOf<R, &R::userTemporaryAccessPermissions>("userTemporaryAccessPermissions"),
            record_json::fieldOf<R, &R::supportSessionRecording>("supportSessionRecording"),
            record_json::fieldOf<R, &R::sessionRecordingSettings>("sessionRecordingSettings"),
            record_json::fieldOf<R, &R::events>("events"),
            record_json::fieldOf<R, &R::resolvedEventsLogsOptions>("resolvedEventsLogsOptions"),
            record_json::fieldOf<R, &R::template_>("template"),
            record_json::fieldOf<R, &R::accessRequestApprovedExpirationDate>("accessRequestApprovedExpirationDate"),
            record_json::fieldOf<R, &R::accessRequestResolvedAuthorizers>("accessRequestResolvedAuthorizers"),
            record_json::fieldOf<R, &R::accessRequestResolvedAuthorizerSetting>(
                "accessRequestResolvedAuthorizerSetting"),
            record_json::fieldOf<R, &R::temporaryAccessMode>("temporaryAccessMode"),
            record_json::fieldOf<R, &R::temporaryAccessAuthorizer>("temporaryAccessAuthorizer"),
            record_json::fieldOf<R, &R::activeAccessRequestId>("activeAccessRequestId"),
            record_json::fieldOf<R, &R::accessRequestAction>("accessRequestAction"),
            record_json::fieldOf<R, &R::isFavorite>("isFavorite"),
            record_json::fieldOf<R, &R::isSubscribed>("isSubscribed"),
            record_json::fieldOf<R, &R::hasSubConnections>("hasSubConnections"),
            record_json::fieldOf<R, &R::isFromTemplate>("isFromTemplate"),
            record_json::fieldOf<R, &R::resolvedCheckOutCommentMode>("resolvedCheckOutCommentMode"),
            record_json::fieldOf<R, &R::resolvedCheckOutMode>("resolvedCheckOutMode"),
            record_json::fieldOf<R, &R::metaInformationData>("metaInformationData"),
            record_json::fieldOf<R, &R::resolvedAllowOffline>("resolvedAllowOffline"),
            record_json::fieldOf<R, &R::resolvedSynchronizeDocumentToOfflineMode>(
                "resolvedSynchronizeDocumentToOfflineMode"),
            record_json::fieldOf<R, &R::resolvedTemporaryAccessMode>("resolvedTemporaryAccessMode"),
            record_json::fieldOf<R, &R::riskyEvents>("riskyEvents"),
            record_json::fieldOf<R, &R::sealState>("sealState"),
            record_json::fieldOf<R, &R::resolvedCredentialConnectionId>("resolvedCredentialConnectionId"),
            record_json::fieldOf<R, &R::resolvedCredentialSourceMode>("resolvedCredentialSourceMode"),
            record_json::fieldOf<R, &R::resolvedOtpCombineMode>("resolvedOtpCombineMode"),
            record_json::fieldOf<R, &R::resolvedOtpCombineString>("resolvedOtpCombineString"),
            record_json::fieldOf<R, &R::customField1Value>("customField1Value"),
            record_json::fieldOf<R, &R::customField1ValueSensitive>("customField1ValueSensitive"),
            record_json::fieldOf<R, &R::customField2Value>("customField2Value"),
            record_json::fieldOf<R, &R::customField2ValueSensitive>("customField2ValueSensitive"),
            record_json::fieldOf<R, &R::customField3Value>("customField3Value"),
            record_json::fieldOf<R, &R::customField3ValueSensitive>("customField3ValueSensitive"),
            record_json::fieldOf<R, &R::customField4Value>("customField4Value"),
            record_json::fieldOf<R, &R::customField4ValueSensitive>("customField4ValueSensitive"),
            record_json::fieldOf<R, &R::customField5Value>("customField5Value"),
            record_json::fieldOf<R, &R::customField5ValueSensitive>("customField5ValueSensitive"),
            record_json::fieldOf<R, &R::customFieldEntities>("customFieldEntities"),
            record_json::fieldOf<R, &R::vpnApplication>("vpnApplication"),
            record_json::fieldOf<R, &R::summaryModel>("summaryModel"),
            record_json::fieldOf<R, &R::pamCheckouts>("pamCheckouts"),
            record_json::fieldOf<R, &R::pamLastHeartbeatSuccessful>("pamLastHeartbeatSuccessful"),
        });
    }
}

constexpr auto modelFields = rowsFor<PartialConnectionModel>();
constexpr auto collectionFields = rowsFor<PartialConnectionModelCollection>();
static_assert(modelFields.size() == 129);
static_assert(collectionFields.size() == 122);

struct ReadStep {
    const nlohmann::json* json;
    PartialConnectionModel* target;
    int depth;
};

void queueChildren(const nlohmann::json& parent, std::vector<PartialConnectionModel>& slots, int depth,
                   std::vector<ReadStep>& pending) {
    const nlohmann::json* list = record_json::member(parent, childrenKey);
    if (list == nullptr) {
        return;
    }
    for (std::size_t i = slots.size(); i-- > 0;) {
        pending.push_back({&(*list)[i], &slots[i], depth});
    }
}

// Reads the children of `parent` (at tree depth `depth`) into the slots that
// its own read made.
void readSubtrees(const nlohmann::json& parent, std::vector<PartialConnectionModel>& slots, int depth) {
    std::vector<ReadStep> pending;
    queueChildren(parent, slots, depth, pending);
    while (!pending.empty()) {
        const ReadStep step = pending.back();
        pending.pop_back();
        if (jsonDepthOf(step.depth) > json::maxDepth) {
            throw RecordTypeError("\"partialConnections\": the tree nests deeper than " +
                                  std::to_string(json::maxDepth) + " JSON levels");
        }
        record_json::readRecordInto(*step.json, *step.target, modelFields, "PartialConnectionModel.fromJson");
        queueChildren(*step.json, step.target->partialConnections, step.depth + 1, pending);
    }
}

struct WriteStep {
    const PartialConnectionModel* source;
    nlohmann::ordered_json* target;
};

void queueChildren(const std::vector<PartialConnectionModel>& children, nlohmann::ordered_json& parentJson,
                   std::vector<WriteStep>& pending) {
    if (children.empty()) {
        return;
    }
    nlohmann::ordered_json& list = parentJson[std::string(childrenKey)];
    for (std::size_t i = children.size(); i-- > 0;) {
        pending.push_back({&children[i], &list[i]});
    }
}

void writeSubtrees(const std::vector<PartialConnectionModel>& children, nlohmann::ordered_json& parentJson) {
    std::vector<WriteStep> pending;
    queueChildren(children, parentJson, pending);
    while (!pending.empty()) {
        const WriteStep step = pending.back();
        pending.pop_back();
        *step.target = record_json::writeRecord(*step.source, modelFields);
        queueChildren(step.source->partialConnections, *step.target, pending);
    }
}

constexpr std::int32_t groupType = 25;
constexpr std::int32_t credentialType = 26;
constexpr std::int32_t rootType = 92;
constexpr std::int32_t pamType = 124;

bool hasType(schema::ConnectionType type, std::int32_t code) {
    return static_cast<std::int32_t>(type) == code;
}

}  // namespace

PartialConnectionModel PartialConnectionModel::fromJson(const nlohmann::json& json) {
    PartialConnectionModel model;
    record_json::readRecordInto(json, model, modelFields, "PartialConnectionModel.fromJson");
    readSubtrees(json, model.partialConnections, 1);
    return model;
}

nlohmann::ordered_json PartialConnectionModel::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(*this, modelFields);
    writeSubtrees(partialConnections, json);
    return json;
}

bool PartialConnectionModel::isFolder() const {
    if (hasType(connectionType, groupType)) {
        return true;
    }
    return hasType(connectionType, pamType) && connectionSubType == "Group";
}

bool PartialConnectionModel::isRoot() const {
    if (hasType(connectionType, rootType)) {
        return true;
    }
    return hasType(connectionType, pamType) && connectionSubType == "Root";
}

bool PartialConnectionModel::isEntry() const {
    return !isFolder() && !isRoot();
}

bool PartialConnectionModel::isPamAccount() const {
    return hasType(connectionType, pamType) && isEntry();
}

bool PartialConnectionModel::isManagedCredentialType() const {
    static constexpr std::array<std::string_view, 5> managed{"WindowsLocalAccount", "SqlServer", "DomainUser",
                                                             "AzureADUser", "LocalUser"};
    return std::find(managed.begin(), managed.end(), connectionSubType) != managed.end();
}

bool PartialConnectionModel::isCheckedOut() const {
    return std::any_of(
        connectionStateInformationDetail.begin(), connectionStateInformationDetail.end(),
        [](const ConnectionStateInformationDetail& detail) { return detail.state == ConnectionStateType::CheckOut; });
}

bool PartialConnectionModel::isCheckedOutByCurrentUser(std::string_view userId) const {
    if (hasType(connectionType, pamType)) {
        if (!pamCheckouts) {
            return false;
        }
        return std::any_of(pamCheckouts->begin(), pamCheckouts->end(), [userId](const ZarvixPamCheckout& checkout) {
            return checkout.status == schema::PamCheckoutStatus::Active && checkout.userID == userId;
        });
    }
    // Only the check-out row itself names the holder: the user's own edit
    // lock or open session next to another user's check-out is not a
    // check-out by the user.
    return std::any_of(connectionStateInformationDetail.begin(), connectionStateInformationDetail.end(),
                       [userId](const ConnectionStateInformationDetail& detail) {
                           return detail.state == ConnectionStateType::CheckOut && detail.connectionID &&
                                  detail.userID == userId;
                       });
}

bool PartialConnectionModel::containsOrIsTypeMinusSubType(const std::vector<std::string>& excludedSubTypes) const {
    std::vector<const PartialConnectionModel*> pending{this};
    while (!pending.empty()) {
        const PartialConnectionModel* node = pending.back();
        pending.pop_back();
        if (hasType(node->connectionType, credentialType) &&
            std::find(excludedSubTypes.begin(), excludedSubTypes.end(), node->connectionSubType) ==
                excludedSubTypes.end()) {
            return true;
        }
        if (!node->isFolder()) {
            continue;
        }
        for (auto child = node->partialConnections.rbegin(); child != node->partialConnections.rend(); ++child) {
            pending.push_back(&*child);
        }
    }
    return false;
}

models::DecryptedEntry PartialConnectionModel::toDecryptedEntry() const {
    auto otp = std::make_unique<schema::ConnectionOTP>();
    otp->setQrCodeApplicationName(otpQrCodeApplicationName);
    auto vpn = std::make_unique<schema::VPNConnection>();
    vpn->setApplication(vpnApplication);

    schema::Connection connection;
    connection.setConnectionType(connectionType);
    connection.setConnectionSubType(connectionSubType);
    connection.setName(name);
    connection.setDescription(description);
    connection.setImageName(imageName);
    connection.setImage(schema::OrderedJson(image));
    if (security) {
        connection.setSecurity(std::make_unique<schema::SecurityConnection>(*security));
    }
    connection.setCustomImageID(customImageId);
    connection.setIconCacheDomain(iconCacheDomain);
    connection.setWebBrowserUrl(url);
    connection.setOtp(std::move(otp));
    connection.setVpn(std::move(vpn));
    if (groupDetails) {
        connection.setGroupDetails(std::make_unique<schema::GroupConnection>(*groupDetails));
    }

    models::DecryptedEntry entry;
    entry.id = id;
    entry.connection = std::move(connection);
    return entry;
}

PartialConnectionModelCollection PartialConnectionModelCollection::fromJson(const nlohmann::json& json) {
    PartialConnectionModelCollection collection;
    record_json::readRecordInto(json, collection, collectionFields, "PartialConnectionModelCollection.fromJson");
    readSubtrees(json, collection.partialConnections, 1);
    return collection;
}

nlohmann::ordered_json PartialConnectionModelCollection::toJson() const {
    nlohmann::ordered_json json = record_json::writeRecord(*this, collectionFields);
    writeSubtrees(partialConnections, json);
    return json;
}

bool PartialConnectionModelCollection::isFolder() const {
    return hasType(connectionType, groupType);
}

schema::Timestamp PartialConnectionModelCollection::creationStamp() {
    const QDateTime now = QDateTime::currentDateTime();
    const std::int64_t wallClockMs = now.toMSecsSinceEpoch() + std::int64_t{now.offsetFromUtc()} * 1000;
    return schema::Timestamp::local(wallClockMs * 1000);
}

namespace {

constexpr auto dataFields = std::to_array<RecordField<PartialConnectionData>>({
    record_json::field<&PartialConnectionData::passwords>("passwords"),
    record_json::field<&PartialConnectionData::passwordItem>("passwordItem"),
    record_json::field<&PartialConnectionData::userName>("userName"),
    record_json::field<&PartialConnectionData::username>("username"),
});

}  // namespace

PartialConnectionData PartialConnectionData::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, dataFields, "PartialConnectionData.fromJson");
}

nlohmann::ordered_json PartialConnectionData::toJson() const {
    return record_json::writeRecord(*this, dataFields);
}

}  // namespace korvane::zarvix
