#include "shared/helpers/entries/entry_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/contact_connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/enums/document_connection_type.h"
#include "schema/enums/group_connection_type.h"
#include "schema/enums/pam_connection_type.h"
#include "schema/enums/session_tool_connection_type.h"
#include "schema/enums/sync_connection_type.h"
#include "schema/enums/vpn_application.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_connection_type_info.h"
#include "schema/records/vpn_connection.h"
#include "shared/core/models/helpers/entry_resolver.h"
#include "shared/core/models/schema/enum_runtime.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <map>

namespace korvane::helpers {
namespace {

using schema::ConnectionType;
using schema::enumName;
using schema::OrderedJson;
using Labels = std::map<std::string_view, std::string_view, std::less<>>;

template <typename E>
std::optional<std::string_view> nameOf(const std::optional<E>& value) {
    if (!value) {
        return std::nullopt;
    }
    return enumName(*value);
}

const schema::DataEntryConnectionTypeInfo* firstTypeInfo(const schema::Connection& connection) {
    const auto* data = connection.dataEntry();
    if (!data) {
        return nullptr;
    }
    const auto infos = data->connectionTypeInfos();
    if (!infos || infos->empty()) {
        return nullptr;
    }
    return (*infos)[0];
}

// The value at a path of a JSON object; nullptr when missing or null.
const OrderedJson* at(const OrderedJson& object, std::initializer_list<std::string_view> path) {
    const OrderedJson* current = &object;
    for (const std::string_view key : path) {
        if (!current->is_object()) {
            return nullptr;
        }
        const auto found = current->find(std::string(key));
        if (found == current->end() || found->is_null()) {
            return nullptr;
        }
        current = &*found;
    }
    return current;
}

OrderedJson valueOr(const OrderedJson& object, std::initializer_list<std::string_view> path, OrderedJson fallback) {
    const OrderedJson* value = at(object, path);
    return value ? *value : fallback;
}

template <typename E>
OrderedJson code(E value) {
    return static_cast<std::int64_t>(value);
}

}  // namespace

std::string EntryHelper::getSubtype(const models::DecryptedEntry& entry, const TranslateFunction& translate,
                                    const TypeDisplayName& displayName) {
    if (entry.metadata && entry.metadata->connectionType == std::int64_t{42}) {
        return translate("lblShortcut");
    }
    const schema::Connection* connection = entry.connection ? &*entry.connection : nullptr;
    const auto type = connection ? connection->connectionType() : std::nullopt;
    if (type == ConnectionType::Credential) {
        const auto* credentials = connection->credentials();
        const std::string_view kind =
            credentials && credentials->credentialType() ? enumName(*credentials->credentialType()) : "";
        static const Labels subtypes = {
            {"X509", "lblX509Certificate"}, {"PasswordList", "lblPasswordList"},
            {"PrivateKey", "lblSSHKey"},    {"AzureServicePrincipal", "lblAzureServicePrincipal"},
            {"ApiKey", "lblApiKey"},        {"OTP", "lblOneTimePassword"},
            {"AccessCode", "lblSecret"},    {"Passkey", "Passkey"},
        };
        const auto found = subtypes.find(kind);
        return translate(found == subtypes.end() ? "lblUserNamePassword" : found->second);
    }
    if (type == ConnectionType::Group) {
        if (entry.isFavoriteEntry) {
            return translate("lblFavorites") + " " + translate("lblFolder");
        }
        return translate("lblFolder");
    }
    if (connection) {
        if (const auto* info = firstTypeInfo(*connection)) {
            return displayName(type, info->dataEntryConnectionType());
        }
    }
    return displayName(type, std::nullopt);
}

std::string EntryHelper::getEntryTypeLabel(const models::DecryptedEntry& entry) {
    if (!entry.connection) {
        return "Unsupported";
    }
    const schema::Connection& connection = *entry.connection;
    const auto type = connection.connectionType();
    if (!type) {
        return "Unsupported";
    }
    switch (*type) {
        case ConnectionType::DataEntry: {
            static const Labels labels = {
                {"Alarm", "Alarm"},
                {"BankInfo", "Bank"},
                {"CreditCard", "Credit Card"},
                {"Cryptocurrency", "Cryptocurrency"},
                {"DoorEntryCode", "DoorCode"},
                {"EmailAccount", "EmailAccount"},
                {"Web", "Website (Legacy)"},
                {"Passport", "Passport"},
                {"SafetyDeposit", "Safety Deposit"},
                {"SecureNote", "Secure Note"},
                {"Serial", "Software License"},
                {"DriverLicense", "Driver License"},
                {"Membership", "Membership"},
                {"SocialSecurityNumber", "Social Security Number"},
                {"Wifi", "Wi-Fi"},
                {"Vehicle", "Vehicle"},
                {"Firearm", "Firearm"},
                {"Custom", "Custom"},
            };
            const auto* info = firstTypeInfo(connection);
            const auto kind = info ? nameOf(info->dataEntryConnectionType()) : std::nullopt;
            const auto found = kind ? labels.find(*kind) : labels.end();
            return std::string(found == labels.end() ? "Data Entry" : found->second);
        }
        case ConnectionType::Contact:
            return "Contact";
        case ConnectionType::WebBrowser:
            return "Website";
        case ConnectionType::Credential: {
            static const Labels labels = {
                {"ApiKey", "API Key"},
                {"PrivateKey", "Private Key"},
                {"AzureServicePrincipal", "Azure Service Principal"},
                {"OTP", "One-Time Password"},
                {"AccessCode", "Access Code"},
                {"Passkey", "Passkey"},
                {"PasswordList", "Password List"},
            };
            const auto* credentials = connection.credentials();
            const auto kind = credentials ? nameOf(credentials->credentialType()) : std::nullopt;
            const auto found = kind ? labels.find(*kind) : labels.end();
            return std::string(found == labels.end() ? "Credential" : found->second);
        }
        case ConnectionType::VPN: {
            const auto* vpn = connection.vpn();
            const std::string_view application = vpn ? nameOf(vpn->application()).value_or("") : std::string_view();
            if (application == "CustomPowerShell") {
                return "Custom VPN (PowerShell)";
            }
            return application == "Custom" ? "Custom VPN" : "VPN";
        }
        default:
            break;
    }
    static const Labels byType = {
        {"Document", "Document"},
        {"Host", "Host"},
        {"CommandLine", "CommandLine"},
        {"RDPConfigured", "RDP"},
        {"PortForward", "PortForward"},
        {"SSHShell", "SSHShell"},
        {"SSHTunnel", "SSHTunnel"},
        {"Telnet", "Telnet"},
        {"VNC", "VNC"},
        {"Scp", "SCP"},
        {"Sftp", "SFTP"},
        {"TeamViewer", "TeamViewer"},
        {"Group", "Folder"},
    };
    const auto found = byType.find(enumName(*type));
    return std::string(found == byType.end() ? "Unsupported" : found->second);
}

schema::BaseConnectionInfo EntryHelper::BaseConnectionInfoFromFavoritePayload(const schema::Connection& connection) {
    const OrderedJson record = connection.toJson();
    OrderedJson info = OrderedJson::object();
    info["ConnectionType"] = valueOr(record, {"ConnectionType"}, code(ConnectionType::RDPConfigured));
    info["ContactType"] =
        valueOr(record, {"MetaInformation", "ContactType"}, code(schema::ContactConnectionType::Default));
    info["CredentialType"] =
        valueOr(record, {"Credentials", "CredentialType"}, code(schema::CredentialResolverConnectionType::Default));
    info["CustomImageID"] = valueOr(record, {"CustomImageID"}, "");
    OrderedJson dataEntryType = code(schema::DataEntryConnectionType::Default);
    if (const OrderedJson* types = at(record, {"DataEntry", "ConnectionTypes"});
        types && types->is_array() && !types->empty()) {
        dataEntryType = valueOr((*types)[0], {"DataEntryConnectionType"}, dataEntryType);
    }
    info["DataEntryType"] = dataEntryType;
    info["DocumentType"] = valueOr(record, {"Document", "DocumentType"}, code(schema::DocumentConnectionType::Default));
    info["Expiration"] = valueOr(record, {"MetaInformation", "Expiration"}, nullptr);
    info["Group"] = valueOr(record, {"Group"}, "");
    info["GroupType"] = valueOr(record, {"GroupDetails", "GroupType"}, code(schema::GroupConnectionType::Folder));
    info["ID"] = valueOr(record, {"ID"}, "");
    info["Image"] = valueOr(record, {"Image"}, "");
    info["ImageName"] = valueOr(record, {"ImageName"}, "");
    info["MasterSubType"] = valueOr(record, {"ConnectionMasterSubType"}, "");
    info["Name"] = valueOr(record, {"Name"}, "");
    info["PamType"] = valueOr(record, {"PAM", "PamType"}, code(schema::PamConnectionType::Unknown));
    info["ParentID"] = valueOr(record, {"ParentID"}, "");
    info["Repository"] = valueOr(record, {"RepositoryID"}, "00000000-0000-0000-0000-000000000000");
    info["SessionToolType"] =
        valueOr(record, {"Tools", "ConnectionType"}, code(schema::SessionToolConnectionType::CommandLine));
    info["SubType"] = valueOr(record, {"ConnectionSubType"}, "");
    info["SyncType"] = valueOr(record, {"Sync", "SyncType"}, code(schema::SyncConnectionType::None));
    info["VPNApplication"] = valueOr(record, {"VPN", "Application"}, code(schema::VPNApplication::Microsoft));
    return schema::BaseConnectionInfo::fromJson(info);
}

schema::BaseConnectionInfo EntryHelper::PamBaseConnectionInfoFromFavoritePayload(const nlohmann::json& summary) {
    const OrderedJson source = summary;
    OrderedJson info = OrderedJson::object();
    if (const OrderedJson* type = at(source, {"connectionType"})) {
        info["ConnectionType"] = *type;
    }
    if (const OrderedJson* image = at(source, {"customImageId"})) {
        info["CustomImageID"] = *image;
    }
    info["Group"] = valueOr(source, {"group"}, "");
    info["GroupType"] = valueOr(source, {"groupDetails", "GroupType"}, code(schema::GroupConnectionType::Folder));
    if (const OrderedJson* id = at(source, {"id"})) {
        info["ID"] = *id;
    }
    info["Image"] = valueOr(source, {"image"}, "");
    info["ImageName"] = valueOr(source, {"imageName"}, "");
    info["Name"] = valueOr(source, {"name"}, "");
    if (const OrderedJson* parent = at(source, {"parentId"})) {
        info["ParentID"] = *parent;
    }
    info["SubType"] = valueOr(source, {"connectionSubType"}, "");
    return schema::BaseConnectionInfo::fromJson(info);
}

std::pair<StartDirectly, bool> EntryHelper::getLaunchDirectly(const SpaceRow& row, PreferenceStore& preferences) {
    preferences.reload();
    std::optional<std::int64_t> rowLaunch;
    std::optional<std::string> rowTarget;
    if (const auto* business = std::get_if<registry::BusinessApplication>(&row)) {
        rowLaunch = business->launchDirectly;
        rowTarget = business->launchDirectlySoftware;
    } else if (const auto* zarvix = std::get_if<registry::ZarvixApplication>(&row)) {
        rowLaunch = zarvix->launchDirectly;
        rowTarget = zarvix->launchDirectlySoftware;
    }
    const bool launch = rowLaunch ? *rowLaunch == 1 : preferences.getBool("launchDirectly").value_or(false);
    const std::optional<std::string> target = rowTarget ? rowTarget : preferences.getString("launchDirectlySoftware");
    StartDirectly start = StartDirectly::Web;
    if (target == "StartDirectly.ORVX") {
        start = StartDirectly::ORVX;
    } else if (target == "StartDirectly.Launcher") {
        start = StartDirectly::Launcher;
    } else if (target == "StartDirectly.InApp") {
        start = StartDirectly::InApp;
    }
    return {start, launch};
}

bool EntryHelper::typeIsExcluded(const std::optional<std::vector<std::string>>& excluded, const TypeValue& value) {
    if (!excluded) {
        return false;
    }
    std::string_view name;
    if (const auto* type = std::get_if<ConnectionType>(&value)) {
        static const Labels names = {{"RDPConfigured", "RDPConfigured"},
                                     {"WebBrowser", "WebBrowser"},
                                     {"Group", "GroupFolder"},
                                     {"Document", "DocDefault"}};
        const auto found = names.find(enumName(*type));
        name = found == names.end() ? std::string_view() : found->second;
    } else if (const auto* kind = std::get_if<schema::DataEntryConnectionType>(&value)) {
        static const Labels names = {{"CreditCard", "DataEntryCreditCard"}, {"SecureNote", "DataEntrySecureNote"}};
        const auto found = names.find(enumName(*kind));
        name = found == names.end() ? std::string_view() : found->second;
    } else if (const auto* credential = std::get_if<schema::CredentialResolverConnectionType>(&value)) {
        static const Labels names = {
            {"Default", "CredDefault"}, {"PasswordList", "PasswordList"}, {"AccessCode", "AccessCode"}};
        const auto found = names.find(enumName(*credential));
        name = found == names.end() ? std::string_view() : found->second;
    }
    return !name.empty() && std::find(excluded->begin(), excluded->end(), name) != excluded->end();
}

std::string EntryUIHelper::clampSubtitle(std::string_view text) {
    const QString utf16 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (utf16.size() <= static_cast<qsizetype>(maxSubtitleLength)) {
        return std::string(text);
    }
    // A character outside the basic plane is never cut in half.
    qsizetype length = static_cast<qsizetype>(maxSubtitleLength);
    if (utf16.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return utf16.left(length).toStdString();
}

namespace {

std::optional<std::string> finishSubtitle(const std::optional<std::string>& text) {
    if (!text || text->empty()) {
        return std::nullopt;
    }
    std::string clamped = EntryUIHelper::clampSubtitle(*text);
    if (models::EntryResolver::containsORVXVariable(clamped)) {
        return std::nullopt;
    }
    return clamped;
}

std::optional<std::string> jsonText(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(std::string(key));
    return found != object.end() && found->is_string() ? std::optional(found->get<std::string>()) : std::nullopt;
}

}  // namespace

std::optional<std::string> EntryUIHelper::getSubtitle(const models::DecryptedEntry& entry,
                                                      const business::EntryMetaData* resolvedMetadata) {
    const business::EntryMetaData* metadata =
        resolvedMetadata ? resolvedMetadata : (entry.metadata ? &*entry.metadata : nullptr);
    std::optional<std::string> text;
    if (metadata && metadata->description) {
        if (metadata->description->empty()) {
            return std::nullopt;
        }
        const auto own = entry.metadata ? entry.metadata->description : std::nullopt;
        text = StringHelper::utf8Decode(own ? std::optional<std::string_view>(*own) : std::nullopt);
    } else if (entry.connection) {
        const schema::Connection& record = *entry.connection;
        if (record.connectionType() == ConnectionType::DataEntry && record.dataEntry()) {
            if (const auto url = record.dataEntry()->url()) {
                text = std::string(*url);
            }
        }
        if (const auto* credentials = record.credentials(); credentials && credentials->userName()) {
            text = StringHelper::utf8Decode(credentials->userName());
        }
        if (record.connectionType() == ConnectionType::Contact) {
            const auto* meta = record.metaInformation();
            text = StringHelper::utf8Decode(meta ? meta->email() : std::nullopt);
        }
    }
    return finishSubtitle(text);
}

std::optional<std::string> EntryUIHelper::getPartialConnectionSubtitle(const nlohmann::json& summary) {
    std::optional<std::string> text = jsonText(summary, "description");
    if (!text || text->empty()) {
        text = jsonText(summary, "userName");
        const auto type = summary.is_object() ? summary.find("connectionType") : summary.end();
        if (type != summary.end() && type->is_number_integer() &&
            type->get<std::int64_t>() == static_cast<std::int64_t>(ConnectionType::Contact)) {
            const auto meta = summary.find("metaInformation");
            text = meta != summary.end() ? jsonText(*meta, "Email") : std::nullopt;
        }
        if (text && text->empty()) {
            text.reset();
        }
    }
    if (!text) {
        return std::nullopt;
    }
    return finishSubtitle(StringHelper::utf8Decode(*text));
}

std::vector<PasswordExpirationHelper::Choice> PasswordExpirationHelper::buildEntries(
    const EntryHelper::TranslateFunction& translate) {
    std::vector<Choice> choices = {{0, translate("lblNever")}};
    for (const std::int64_t days : {30, 45, 60, 90, 120, 150, 180}) {
        choices.push_back({days, StringHelper::format(translate("lblXDays"), std::to_string(days))});
    }
    choices.push_back({customExpirationValue, translate("lblCustom")});
    return choices;
}

FeatureSubtypes EntryActionTelemetry::subtypes(ActionType action, std::optional<ActionSubType> subType,
                                               const models::DecryptedEntry& entry) {
    FeatureSubtypes result;
    result.featureSubtype = action == ActionType::Create ? "Create" : "Edit";
    if (subType) {
        result.featureSubtype2 = "New";
    }
    result.featureSubtype3 = EntryHelper::getEntryTypeLabel(entry);
    const auto link = entry.connection ? entry.connection->credentialConnectionID() : std::nullopt;
    result.featureSubtype4 = link && !link->empty() ? "CredentialEntry" : "SessionSpecific";
    return result;
}

QCoro::Task<> EntryActionTelemetry::emit(OpenSearch& openSearch, ActionType action,
                                         std::optional<ActionSubType> subType, models::DecryptedEntry entry) {
    FeatureSubtypes values = subtypes(action, subType, entry);
    co_await openSearch.writeFeatureEvent(FeatureEventType::EntryAction, std::move(values));
}

void CustomFieldEntityHelper::setCustomFieldValueOrSensitive(std::string value) {
    if (entity.customFieldHidden().value_or(false)) {
        entity.setCustomFieldValueSensitive(std::move(value));
        entity.setCustomFieldValue(std::string());
    } else {
        entity.setCustomFieldValue(std::move(value));
        entity.setCustomFieldValueSensitive(std::string());
    }
}

std::optional<ConnectionMetaInformationHelper::CustomField> ConnectionMetaInformationHelper::customField(
    int number) const {
    const auto text = [](std::optional<std::string_view> value) -> std::optional<std::string> {
        return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
    };
    const auto field = [&](std::optional<bool> hidden, std::optional<std::string_view> title,
                           std::optional<std::string_view> value, std::optional<std::string_view> sensitive) {
        const bool isHidden = hidden.value_or(false);
        return CustomField{text(title), text(isHidden ? sensitive : value), isHidden};
    };
    const auto& m = information;
    switch (number) {
        case 1:
            return field(m.customField1Hidden(), m.customField1Title(), m.customField1Value(),
                         m.customField1ValueSensitive());
        case 2:
            return field(m.customField2Hidden(), m.customField2Title(), m.customField2Value(),
                         m.customField2ValueSensitive());
        case 3:
            return field(m.customField3Hidden(), m.customField3Title(), m.customField3Value(),
                         m.customField3ValueSensitive());
        case 4:
            return field(m.customField4Hidden(), m.customField4Title(), m.customField4Value(),
                         m.customField4ValueSensitive());
        case 5:
            return field(m.customField5Hidden(), m.customField5Title(), m.customField5Value(),
                         m.customField5ValueSensitive());
        default:
            return std::nullopt;
    }
}

std::vector<ConnectionMetaInformationHelper::CustomField> ConnectionMetaInformationHelper::customFields() const {
    std::vector<CustomField> fields;
    for (int number = 1; number <= numberedFields; ++number) {
        fields.push_back(*customField(number));
    }
    return fields;
}

}  // namespace korvane::helpers
