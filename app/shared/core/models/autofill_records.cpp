#include "shared/core/models/autofill_records.h"

#include "shared/core/models/record_json.h"

#include <algorithm>

namespace korvane {

using record_json::optionalInteger;
using record_json::optionalText;
using record_json::orNull;

nlohmann::ordered_json AutofillFolder::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["path"] = orNull(path);
    return json;
}

nlohmann::ordered_json AutofillVault::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = orNull(name);
    json["id"] = orNull(id);
    json["isPrivate"] = orNull(isPrivate);
    json["canAdd"] = orNull(canAdd);
    if (folders) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& folder : *folders) {
            list.push_back(folder.toJson());
        }
        json["folders"] = std::move(list);
    } else {
        json["folders"] = nullptr;
    }
    return json;
}

nlohmann::ordered_json AutofillSpace::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = orNull(name);
    json["id"] = orNull(id);
    json["url"] = orNull(url);
    json["userName"] = orNull(userName);
    json["userId"] = orNull(userId);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& vault : vaults) {
        list.push_back(vault.toJson());
    }
    json["vaults"] = std::move(list);
    return json;
}

nlohmann::ordered_json AutofillSpaces::toJson() const {
    const auto spaces = [](const std::vector<AutofillSpace>& list) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& space : list) {
            array.push_back(space.toJson());
        }
        return array;
    };
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["business"] = spaces(business);
    json["zarvix"] = spaces(zarvix);
    return json;
}

AutofillEntry AutofillEntry::fromJson(const nlohmann::json& json) {
    const auto& o = record_json::requireObject(json, "AutofillEntry");
    AutofillEntry e;
    e.id = optionalText(o, "id");
    e.name = optionalText(o, "name");
    e.data = optionalText(o, "data");
    e.pellix = optionalText(o, "pellix");
    e.type = optionalInteger(o, "type");
    e.subtype = optionalInteger(o, "subtype");
    e.url = optionalText(o, "url");
    e.sensitiveKey = optionalText(o, "sensitiveKey");
    e.passwordKey = optionalText(o, "passwordKey");
    e.personalKey = optionalText(o, "personalKey");
    e.userHandle = optionalText(o, "userHandle");
    e.username = optionalText(o, "username");
    e.privateKey = optionalText(o, "privateKey");
    e.passkeyID = optionalText(o, "passkeyID");
    e.customImageId = optionalText(o, "customImageId");
    e.iconCacheDomain = optionalText(o, "iconCacheDomain");
    e.imageName = optionalText(o, "imageName");
    e.otpApplication = optionalText(o, "otpApplication");
    return e;
}

nlohmann::ordered_json AutofillEntry::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = orNull(id);
    json["name"] = orNull(name);
    json["data"] = orNull(data);
    json["pellix"] = orNull(pellix);
    json["type"] = orNull(type);
    json["subtype"] = orNull(subtype);
    json["url"] = orNull(url);
    json["sensitiveKey"] = orNull(sensitiveKey);
    json["passwordKey"] = orNull(passwordKey);
    json["personalKey"] = orNull(personalKey);
    json["userHandle"] = orNull(userHandle);
    json["username"] = orNull(username);
    json["privateKey"] = orNull(privateKey);
    json["passkeyID"] = orNull(passkeyID);
    json["customImageId"] = orNull(customImageId);
    json["iconCacheDomain"] = orNull(iconCacheDomain);
    json["imageName"] = orNull(imageName);
    json["otpApplication"] = orNull(otpApplication);
    return json;
}

ZarvixAutofillEntry ZarvixAutofillEntry::fromJson(const nlohmann::json& json) {
    const auto& o = record_json::requireObject(json, "ZarvixAutofillEntry");
    ZarvixAutofillEntry e;
    e.name = optionalText(o, "name");
    e.data = optionalText(o, "data");
    e.zarvix = optionalText(o, "zarvix");
    e.vaultId = optionalText(o, "vaultId");
    e.entryId = optionalText(o, "entryId");
    e.type = optionalInteger(o, "type");
    e.subtype = optionalInteger(o, "subtype");
    e.url = optionalText(o, "url");
    e.serverId = optionalText(o, "serverId");
    e.serverUrl = optionalText(o, "serverUrl");
    e.serverVersion = optionalText(o, "serverVersion");
    e.serverName = optionalText(o, "serverName");
    e.serverUserId = optionalText(o, "serverUserId");
    e.userHandle = optionalText(o, "userHandle");
    e.username = optionalText(o, "username");
    e.privateKey = optionalText(o, "privateKey");
    e.passkeyID = optionalText(o, "passkeyID");
    e.customImageId = optionalText(o, "customImageId");
    e.iconCacheDomain = optionalText(o, "iconCacheDomain");
    e.imageName = optionalText(o, "imageName");
    e.otpApplication = optionalText(o, "otpApplication");
    return e;
}

nlohmann::ordered_json ZarvixAutofillEntry::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = orNull(name);
    json["data"] = orNull(data);
    json["zarvix"] = orNull(zarvix);
    json["vaultId"] = orNull(vaultId);
    json["entryId"] = orNull(entryId);
    json["type"] = orNull(type);
    json["subtype"] = orNull(subtype);
    json["url"] = orNull(url);
    json["serverId"] = orNull(serverId);
    json["serverUrl"] = orNull(serverUrl);
    json["serverVersion"] = orNull(serverVersion);
    json["serverName"] = orNull(serverName);
    json["serverUserId"] = orNull(serverUserId);
    json["userHandle"] = orNull(userHandle);
    json["username"] = orNull(username);
    json["privateKey"] = orNull(privateKey);
    json["passkeyID"] = orNull(passkeyID);
    json["customImageId"] = orNull(customImageId);
    json["iconCacheDomain"] = orNull(iconCacheDomain);
    json["imageName"] = orNull(imageName);
    json["otpApplication"] = orNull(otpApplication);
    return json;
}

namespace {

std::map<std::string, bool> requiredFlagMap(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_object()) {
        throw RecordTypeError(std::string("\"") + key + "\": expected an object of booleans");
    }
    std::map<std::string, bool> map;
    for (const auto& [name, value] : found->items()) {
        if (!value.is_boolean()) {
            throw RecordTypeError(std::string("\"") + key + "\": expected an object of booleans");
        }
        map.emplace(name, value.get<bool>());
    }
    return map;
}

}  // namespace

AutofillOptions AutofillOptions::fromJson(const nlohmann::json& json) {
    const auto& object = record_json::requireObject(json, "AutofillOptions");
    AutofillOptions options;
    options.autofillEnabled = requiredFlagMap(object, "autofillEnabled");
    options.autofillSyncing = requiredFlagMap(object, "autofillSyncing");
    const auto disabled = object.find("disabledVaultsId");
    const auto badDisabled = [] {
        return RecordTypeError("\"disabledVaultsId\": expected a list of objects of text lists");
    };
    if (disabled == object.end() || !disabled->is_array()) {
        throw badDisabled();
    }
    for (const auto& item : *disabled) {
        if (!item.is_object()) {
            throw badDisabled();
        }
        std::map<std::string, std::vector<std::string>> map;
        for (const auto& [spaceId, vaults] : item.items()) {
            if (!vaults.is_array()) {
                throw badDisabled();
            }
            std::vector<std::string> ids;
            for (const auto& vaultId : vaults) {
                if (!vaultId.is_string()) {
                    throw badDisabled();
                }
                ids.push_back(vaultId.get<std::string>());
            }
            map.emplace(spaceId, std::move(ids));
        }
        options.disabledVaultsId.push_back(std::move(map));
    }
    options.vaultSyncing = record_json::optionalTextList(object, "vaultSyncing");
    return options;
}

nlohmann::ordered_json AutofillOptions::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["autofillEnabled"] = nlohmann::ordered_json(autofillEnabled);
    json["autofillSyncing"] = nlohmann::ordered_json(autofillSyncing);
    json["vaultSyncing"] = orNull(vaultSyncing);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : disabledVaultsId) {
        list.push_back(nlohmann::ordered_json(item));
    }
    json["disabledVaultsId"] = std::move(list);
    return json;
}

std::optional<std::vector<std::string>> AutofillOptions::disabledVaultsOf(const std::string& spaceId) const {
    if (spaceId.empty()) {
        return std::nullopt;
    }
    for (const auto& item : disabledVaultsId) {
        if (const auto found = item.find(spaceId); found != item.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

bool AutofillOptions::isVaultEnabled(const std::string& spaceId, const std::string& vaultId) const {
    const auto disabled = disabledVaultsOf(spaceId);
    return !disabled || disabled->empty() || std::find(disabled->begin(), disabled->end(), vaultId) == disabled->end();
}

}  // namespace korvane
