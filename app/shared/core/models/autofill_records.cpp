#include "shared/core/models/autofill_records.h"

#include "shared/core/models/record_json.h"

#include <algorithm>

namespace korvane {

using record_json::Field;
using record_json::orNull;
using record_json::readFields;
using record_json::writeFields;

namespace {

constexpr std::array<Field<AutofillFolder>, 3> folderFields{{
    {"id", &AutofillFolder::id},
    {"name", &AutofillFolder::name},
    {"path", &AutofillFolder::path},
}};

// The scalar members of a vault and a space; their lists follow them.
constexpr std::array<Field<AutofillVault>, 4> vaultFields{{
    {"name", &AutofillVault::name},
    {"id", &AutofillVault::id},
    {"isPrivate", &AutofillVault::isPrivate},
    {"canAdd", &AutofillVault::canAdd},
}};

constexpr std::array<Field<AutofillSpace>, 5> spaceFields{{
    {"name", &AutofillSpace::name},
    {"id", &AutofillSpace::id},
    {"url", &AutofillSpace::url},
    {"userName", &AutofillSpace::userName},
    {"userId", &AutofillSpace::userId},
}};

constexpr std::array<Field<AutofillEntry>, 18> entryFields{{
    {"id", &AutofillEntry::id},
    {"name", &AutofillEntry::name},
    {"data", &AutofillEntry::data},
    {"pellix", &AutofillEntry::pellix},
    {"type", &AutofillEntry::type},
    {"subtype", &AutofillEntry::subtype},
    {"url", &AutofillEntry::url},
    {"sensitiveKey", &AutofillEntry::sensitiveKey},
    {"passwordKey", &AutofillEntry::passwordKey},
    {"personalKey", &AutofillEntry::personalKey},
    {"userHandle", &AutofillEntry::userHandle},
    {"username", &AutofillEntry::username},
    {"privateKey", &AutofillEntry::privateKey},
    {"passkeyID", &AutofillEntry::passkeyID},
    {"customImageId", &AutofillEntry::customImageId},
    {"iconCacheDomain", &AutofillEntry::iconCacheDomain},
    {"imageName", &AutofillEntry::imageName},
    {"otpApplication", &AutofillEntry::otpApplication},
}};

constexpr std::array<Field<ZarvixAutofillEntry>, 21> zarvixEntryFields{{
    {"name", &ZarvixAutofillEntry::name},
    {"data", &ZarvixAutofillEntry::data},
    {"zarvix", &ZarvixAutofillEntry::zarvix},
    {"vaultId", &ZarvixAutofillEntry::vaultId},
    {"entryId", &ZarvixAutofillEntry::entryId},
    {"type", &ZarvixAutofillEntry::type},
    {"subtype", &ZarvixAutofillEntry::subtype},
    {"url", &ZarvixAutofillEntry::url},
    {"serverId", &ZarvixAutofillEntry::serverId},
    {"serverUrl", &ZarvixAutofillEntry::serverUrl},
    {"serverVersion", &ZarvixAutofillEntry::serverVersion},
    {"serverName", &ZarvixAutofillEntry::serverName},
    {"serverUserId", &ZarvixAutofillEntry::serverUserId},
    {"userHandle", &ZarvixAutofillEntry::userHandle},
    {"username", &ZarvixAutofillEntry::username},
    {"privateKey", &ZarvixAutofillEntry::privateKey},
    {"passkeyID", &ZarvixAutofillEntry::passkeyID},
    {"customImageId", &ZarvixAutofillEntry::customImageId},
    {"iconCacheDomain", &ZarvixAutofillEntry::iconCacheDomain},
    {"imageName", &ZarvixAutofillEntry::imageName},
    {"otpApplication", &ZarvixAutofillEntry::otpApplication},
}};

}  // namespace

nlohmann::ordered_json AutofillFolder::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    writeFields(json, *this, folderFields);
    return json;
}

nlohmann::ordered_json AutofillVault::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    writeFields(json, *this, vaultFields);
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
    writeFields(json, *this, spaceFields);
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
    AutofillEntry entry;
    readFields(record_json::requireObject(json, "AutofillEntry"), entry, entryFields);
    return entry;
}

nlohmann::ordered_json AutofillEntry::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    writeFields(json, *this, entryFields);
    return json;
}

ZarvixAutofillEntry ZarvixAutofillEntry::fromJson(const nlohmann::json& json) {
    ZarvixAutofillEntry entry;
    readFields(record_json::requireObject(json, "ZarvixAutofillEntry"), entry, zarvixEntryFields);
    return entry;
}

nlohmann::ordered_json ZarvixAutofillEntry::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    writeFields(json, *this, zarvixEntryFields);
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
