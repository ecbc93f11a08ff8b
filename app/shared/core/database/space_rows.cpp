#include "shared/core/database/space_rows.h"

#include "shared/core/database/row_values.h"
#include "shared/core/http/space_records.h"
#include "shared/helpers/string_helper.h"

#include <functional>
#include <map>

namespace korvane::registry {

namespace {

using Ordered = nlohmann::ordered_json;

constexpr char kBusiness[] = "BusinessApplication";
constexpr char kZarvix[] = "ZarvixApplication";

std::int64_t orZero(const std::optional<std::int64_t>& value) {
    return value.value_or(0);
}

std::optional<QDateTime> readDate(const nlohmann::json& row, std::string_view key, std::string_view record) {
    const auto text = readText(row, key, record);
    if (!text) {
        return std::nullopt;
    }
    return parseIsoDateTime(*text);
}

Ordered dateOrNull(const std::optional<QDateTime>& time) {
    return time ? Ordered(isoLocalText(*time)) : Ordered(nullptr);
}

BusinessSettings readSettings(const nlohmann::json& row) {
    const auto* value = rowValue(row, "settings");
    if (value == nullptr) {
        return {};
    }
    if (value->is_object()) {
        return BusinessSettings::fromJson(*value);
    }
    if (!value->is_string()) {
        throw RowReadError("BusinessApplication.fromJson - column \"settings\" holds " +
                           std::string(value->type_name()) + ", not text");
    }
    const auto decoded = StringHelper::jsonDecodeSafe(value->get_ref<const std::string&>());
    return decoded.is_object() ? BusinessSettings::fromJson(decoded) : BusinessSettings{};
}

}  // namespace

// ---- BusinessSettings

Ordered BusinessSettings::toJson() const {
    Ordered json = Ordered::object();
    json["landingVaultId"] = orNull(landingVaultId);
    return json;
}

BusinessSettings BusinessSettings::fromJson(const nlohmann::json& json) {
    BusinessSettings settings;
    if (const auto* value = rowValue(json, "landingVaultId"); value != nullptr && value->is_string()) {
        settings.landingVaultId = value->get<std::string>();
    }
    return settings;
}

// ---- BusinessApplication

Ordered BusinessApplication::toJson() const {
    Ordered json = Ordered::object();
    json["id"] = orNull(id);
    json["email"] = orNull(email);
    json["type"] = orNull(type);
    json["url"] = orNull(url);
    json["name"] = orNull(name);
    json["version"] = orNull(version);
    json["userId"] = orNull(userId);
    json["organizationId"] = orNull(organizationId);
    json["providerId"] = orNull(providerId);
    json["settings"] = StringHelper::jsonEncodeSafe(settings.toJson());
    json["isCurrent"] = isCurrent;
    json["userFullName"] = orNull(userFullName);
    json["isPersonal"] = isPersonal;
    json["skipOfflineMessage"] = skipOfflineMessage;
    json["isLinkedForCloudBackup"] = orNull(isLinkedForCloudBackup);
    json["userVaultId"] = orNull(userVaultId);
    json["useEncryptionService"] = orNull(useEncryptionService);
    json["forceBiometricLock"] = forceBiometricLock;
    json["autofillTimeStamp"] = orNull(autofillTimeStamp);
    json["status"] = status;
    json["systemMessageHashToHide"] = orNull(systemMessageHashToHide);
    json["skipSystemMessage"] = orNull(skipSystemMessage);
    json["autofillSyncedEntriesCount"] = orNull(autofillSyncedEntriesCount);
    json["subdomainUrl"] = orNull(subdomainUrl);
    json["isFree"] = orNull(isFree);
    json["hash"] = orNull(hash);
    json["shouldUpdateTessary"] = orNull(shouldUpdateTessary);
    json["migratedFromPersonal"] = migratedFromPersonal;
    json["priority"] = priority;
    json["resolveVariables"] = orNull(resolveVariables);
    json["launchDirectly"] = orNull(launchDirectly);
    json["launchDirectlySoftware"] = orNull(launchDirectlySoftware);
    json["autoSync"] = orNull(autoSync);
    json["autoSyncDelay"] = orNull(autoSyncDelay);
    json["syncOnSpaceAccess"] = orNull(syncOnSpaceAccess);
    json["customIcon"] = orNull(customIcon);
    return json;
}

BusinessApplication BusinessApplication::fromJson(const nlohmann::json& row) {
    const auto& r = row;
    BusinessApplication a;
    a.id = readText(r, "id", kBusiness);
    a.email = readText(r, "email", kBusiness);
    a.type = readText(r, "type", kBusiness);
    a.url = readText(r, "url", kBusiness);
    a.name = readText(r, "name", kBusiness);
    a.version = readText(r, "version", kBusiness);
    a.userId = readText(r, "userId", kBusiness);
    a.organizationId = readText(r, "organizationId", kBusiness);
    a.providerId = readText(r, "providerId", kBusiness);
    a.settings = readSettings(r);
    a.isCurrent = orZero(readIntegerOrNumericText(r, "isCurrent", kBusiness));
    a.userFullName = readText(r, "userFullName", kBusiness);
    a.isPersonal = orZero(readInteger(r, "isPersonal", kBusiness));
    a.skipOfflineMessage = orZero(readInteger(r, "skipOfflineMessage", kBusiness));
    a.isLinkedForCloudBackup = orZero(readInteger(r, "isLinkedForCloudBackup", kBusiness));
    a.userVaultId = readText(r, "userVaultId", kBusiness);
    a.useEncryptionService = orZero(readInteger(r, "useEncryptionService", kBusiness));
    a.forceBiometricLock = orZero(readInteger(r, "forceBiometricLock", kBusiness));
    a.autofillTimeStamp = readText(r, "autofillTimeStamp", kBusiness);
    a.status = orZero(readIntegerOrNumericText(r, "status", kBusiness));
    a.systemMessageHashToHide = readText(r, "systemMessageHashToHide", kBusiness).value_or(std::string());
    a.skipSystemMessage = orZero(readInteger(r, "skipSystemMessage", kBusiness));
    a.autofillSyncedEntriesCount = orZero(readInteger(r, "autofillSyncedEntriesCount", kBusiness));
    a.subdomainUrl = readText(r, "subdomainUrl", kBusiness);
    a.isFree = orZero(readInteger(r, "isFree", kBusiness));
    a.hash = readText(r, "hash", kBusiness);
    a.shouldUpdateTessary = orZero(readInteger(r, "shouldUpdateTessary", kBusiness));
    a.migratedFromPersonal = orZero(readInteger(r, "migratedFromPersonal", kBusiness));
    a.priority = orZero(readInteger(r, "priority", kBusiness));
    a.resolveVariables = readInteger(r, "resolveVariables", kBusiness);
    a.launchDirectly = readInteger(r, "launchDirectly", kBusiness);
    a.launchDirectlySoftware = readText(r, "launchDirectlySoftware", kBusiness);
    a.autoSync = readInteger(r, "autoSync", kBusiness);
    a.autoSyncDelay = readReal(r, "autoSyncDelay", kBusiness);
    a.syncOnSpaceAccess = readInteger(r, "syncOnSpaceAccess", kBusiness);
    a.customIcon = readText(r, "customIcon", kBusiness);
    return a;
}

std::optional<std::string> BusinessApplication::getAutofillTimeStamp() const {
    if (!autofillTimeStamp) {
        return std::nullopt;
    }
    const auto parsed = parseIsoDateTime(*autofillTimeStamp);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

std::size_t BusinessApplicationHash::operator()(const BusinessApplication& application) const {
    const std::hash<std::string> hashText;
    const auto idHash = hashText(application.id.value_or(std::string()));
    const auto urlHash = hashText(application.url.value_or(std::string()));
    return idHash ^ (urlHash + 0x9e3779b97f4a7c15ULL + (idHash << 6) + (idHash >> 2));
}

// ---- ZarvixApplication

std::size_t ZarvixApplicationHash::operator()(const ZarvixApplication& application) const {
    return std::hash<std::string>()(application.id.value_or(std::string()));
}

bool sameZarvixSpace(const ZarvixApplication& a, const ZarvixApplication& b) {
    return a.id == b.id;
}

bool sameZarvixServer(const ZarvixApplication& a, const ZarvixApplication& b) {
    return a.serverUrl == b.serverUrl;
}

Ordered ZarvixApplication::toJson() const {
    Ordered json = Ordered::object();
    json["serverUrl"] = orNull(serverUrl);
    json["serverName"] = orNull(serverName);
    json["serverVersion"] = orNull(serverVersion);
    json["sessionKey"] = orNull(sessionKey);
    json["fullName"] = orNull(fullName);
    json["culture"] = orNull(culture);
    json["id"] = orNull(id);
    json["userID"] = orNull(userID);
    json["tokenId"] = orNull(tokenId);
    json["email"] = orNull(email);
    json["name"] = orNull(name);
    json["display"] = orNull(display);
    json["access"] = orNull(access);
    json["isAdmin"] = orNull(isAdmin);
    json["systemMessage"] = orNull(systemMessage);
    json["systemMessageHashToHide"] = orNull(systemMessageHashToHide);
    json["skipSystemMessage"] = orNull(skipSystemMessage);
    json["isCurrent"] = orNull(isCurrent);
    json["uid"] = orNull(uid);
    json["dbId"] = orNull(dbId);
    json["autofillTimeStamp"] = orNull(autofillTimeStamp);
    json["status"] = status;
    json["autofillSyncedEntriesCount"] = orNull(autofillSyncedEntriesCount);
    json["enabledLocalNotifications"] = orNull(enabledLocalNotifications);
    json["priority"] = orNull(priority);
    json["resolveVariables"] = orNull(resolveVariables);
    json["launchDirectly"] = orNull(launchDirectly);
    json["launchDirectlySoftware"] = orNull(launchDirectlySoftware);
    json["autoSync"] = orNull(autoSync);
    json["autoSyncDelay"] = orNull(autoSyncDelay);
    json["syncOnSpaceAccess"] = orNull(syncOnSpaceAccess);
    json["customIcon"] = orNull(customIcon);
    json["useWindowsAuthentication"] = orNull(useWindowsAuthentication);
    json["preAuthAuthorityHost"] = orNull(preAuthAuthorityHost);
    json["preAuthTenantId"] = orNull(preAuthTenantId);
    json["preAuthClientId"] = orNull(preAuthClientId);
    json["preAuthDirectAccess"] = orNull(preAuthDirectAccess);
    return json;
}

ZarvixApplication ZarvixApplication::fromJson(const nlohmann::json& row) {
    const auto& r = row;
    ZarvixApplication a;
    a.serverUrl = readText(r, "serverUrl", kZarvix);
    a.serverName = readText(r, "serverName", kZarvix);
    a.serverVersion = readText(r, "serverVersion", kZarvix);
    a.sessionKey = readText(r, "sessionKey", kZarvix);
    a.fullName = readText(r, "fullName", kZarvix);
    a.culture = readText(r, "culture", kZarvix);
    a.id = readText(r, "id", kZarvix);
    a.userID = readText(r, "userID", kZarvix);
    a.tokenId = readText(r, "tokenId", kZarvix);
    a.email = readText(r, "email", kZarvix);
    a.name = readText(r, "name", kZarvix);
    a.display = readText(r, "display", kZarvix);
    a.access = readText(r, "access", kZarvix);
    a.isAdmin = orZero(readIntegerOrNumericText(r, "isAdmin", kZarvix));
    a.systemMessage = readText(r, "systemMessage", kZarvix).value_or(std::string());
    a.systemMessageHashToHide = readText(r, "systemMessageHashToHide", kZarvix).value_or(std::string());
    a.skipSystemMessage = orZero(readInteger(r, "skipSystemMessage", kZarvix));
    a.isCurrent = orZero(readIntegerOrNumericText(r, "isCurrent", kZarvix));
    a.uid = readText(r, "uid", kZarvix);
    a.dbId = readText(r, "dbId", kZarvix);
    a.autofillTimeStamp = readText(r, "autofillTimeStamp", kZarvix);
    a.status = orZero(readIntegerOrNumericText(r, "status", kZarvix));
    a.autofillSyncedEntriesCount = orZero(readInteger(r, "autofillSyncedEntriesCount", kZarvix));
    a.enabledLocalNotifications = readInteger(r, "enabledLocalNotifications", kZarvix);
    a.priority = orZero(readInteger(r, "priority", kZarvix));
    a.resolveVariables = readInteger(r, "resolveVariables", kZarvix);
    a.launchDirectly = readInteger(r, "launchDirectly", kZarvix);
    a.launchDirectlySoftware = readText(r, "launchDirectlySoftware", kZarvix);
    a.autoSync = readInteger(r, "autoSync", kZarvix);
    a.autoSyncDelay = readReal(r, "autoSyncDelay", kZarvix);
    a.syncOnSpaceAccess = readInteger(r, "syncOnSpaceAccess", kZarvix);
    a.customIcon = readText(r, "customIcon", kZarvix);
    a.useWindowsAuthentication = readInteger(r, "useWindowsAuthentication", kZarvix);
    a.preAuthAuthorityHost = readText(r, "preAuthAuthorityHost", kZarvix);
    a.preAuthTenantId = readText(r, "preAuthTenantId", kZarvix);
    a.preAuthClientId = readText(r, "preAuthClientId", kZarvix);
    a.preAuthDirectAccess = readInteger(r, "preAuthDirectAccess", kZarvix);
    return a;
}

// ---- SelectedApplicationContext

Ordered SelectedApplicationContext::toJson() const {
    Ordered json = Ordered::object();
    json["id"] = orNull(id);
    json["serverUrl"] = orNull(serverUrl);
    json["userID"] = orNull(userID);
    json["type"] = orNull(type);
    return json;
}

SelectedApplicationContext SelectedApplicationContext::fromJson(const nlohmann::json& row) {
    constexpr char record[] = "SelectedApplicationContext";
    SelectedApplicationContext context;
    context.id = readText(row, "id", record);
    context.serverUrl = readText(row, "serverUrl", record);
    context.userID = readText(row, "userID", record);
    context.type = readInteger(row, "type", record);
    return context;
}

// ---- Recent addresses

Ordered BusinessRecent::toJson() const {
    Ordered json = Ordered::object();
    json["name"] = orNull(name);
    json["url"] = orNull(url);
    json["created"] = dateOrNull(created);
    return json;
}

BusinessRecent BusinessRecent::fromJson(const nlohmann::json& row) {
    constexpr char record[] = "BusinessRecent";
    return {readText(row, "name", record), readText(row, "url", record), readDate(row, "created", record)};
}

Ordered ZarvixRecent::toJson() const {
    Ordered json = Ordered::object();
    json["serverUrl"] = orNull(serverUrl);
    json["serverName"] = orNull(serverName);
    json["created"] = dateOrNull(created);
    return json;
}

ZarvixRecent ZarvixRecent::fromJson(const nlohmann::json& row) {
    constexpr char record[] = "ZarvixRecent";
    return {readText(row, "serverUrl", record), readText(row, "serverName", record), readDate(row, "created", record)};
}

// ---- LightApplication

std::string lightApplicationTypeName(LightApplicationType type) {
    switch (type) {
        case LightApplicationType::PasswordPellix:
            return "PasswordPellix";
        case LightApplicationType::Personal:
            return "Personal";
        case LightApplicationType::Zarvix:
            return "Zarvix";
    }
    return {};
}

Ordered LightApplication::toJson() const {
    Ordered json = Ordered::object();
    json["applicationId"] = orNull(applicationId);
    json["applicationName"] = orNull(applicationName);
    json["applicationType"] = applicationType ? Ordered(lightApplicationTypeName(*applicationType)) : Ordered(nullptr);
    json["connectedUserDisplay"] = orNull(connectedUserDisplay);
    return json;
}

LightApplication LightApplication::fromJson(const nlohmann::json& json) {
    constexpr char record[] = "LightApplication";
    LightApplication light;
    light.applicationId = readText(json, "applicationId", record);
    light.applicationName = readText(json, "applicationName", record);
    if (const auto typeName = readText(json, "applicationType", record)) {
        for (const auto type :
             {LightApplicationType::PasswordPellix, LightApplicationType::Personal, LightApplicationType::Zarvix}) {
            if (lightApplicationTypeName(type) == *typeName) {
                light.applicationType = type;
            }
        }
        if (!light.applicationType) {
            throw RowReadError("LightApplication.fromJson - \"applicationType\" names no LightApplicationType");
        }
    }
    light.connectedUserDisplay = readText(json, "connectedUserDisplay", record);
    return light;
}

std::set<std::string> duplicateDatasourceNames(const std::vector<std::optional<LightApplication>>& applications) {
    std::map<std::string, std::set<std::string>> idsByName;
    for (const auto& application : applications) {
        if (!application || !application->applicationName || application->applicationName->empty()) {
            continue;
        }
        idsByName[*application->applicationName].insert(application->applicationId.value_or(std::string()));
    }
    std::set<std::string> names;
    for (const auto& [name, ids] : idsByName) {
        if (ids.size() > 1) {
            names.insert(name);
        }
    }
    return names;
}

// ---- The HTTP layer's view

korvane::BusinessApplication toHttpSpace(const BusinessApplication& application) {
    return {application.id.value_or(std::string()), application.url, application.hash};
}

korvane::ZarvixApplication toHttpSpace(const ZarvixApplication& application) {
    return {application.id.value_or(std::string()), application.serverUrl};
}

}  // namespace korvane::registry
