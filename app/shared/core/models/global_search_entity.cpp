#include "shared/core/models/global_search_entity.h"

#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/enum_runtime.h"

#include "schema/enums/global_search_entity_source.h"

namespace korvane {

namespace {

std::optional<std::string> textMember(const std::optional<nlohmann::json>& record, const char* key) {
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    const auto found = record->find(key);
    if (found == record->end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

nlohmann::ordered_json orNull(const std::optional<nlohmann::json>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::string GlobalSearchEntity::compositeKey() const {
    const auto spaceId = textMember(application, "applicationId");
    auto vaultId = textMember(vault, "id");
    if (!vaultId) {
        vaultId = textMember(zarvixVault, "id");
    }
    if (!vaultId) {
        vaultId = textMember(zarvixVault, "idString");
    }
    if (spaceId && vaultId) {
        return *spaceId + ":" + *vaultId;
    }
    return vaultId.value_or(std::string());
}

GlobalSearchEntity GlobalSearchEntity::fromJson(const nlohmann::json& json) {
    using namespace record_json;
    const auto& object = requireObject(json, "GlobalSearchEntity");
    GlobalSearchEntity entity;
    if (const auto* entries = member(object, "entries")) {
        if (!entries->is_array()) {
            throw RecordTypeError("\"entries\": expected a list of objects");
        }
        std::vector<nlohmann::json> list;
        list.reserve(entries->size());
        for (const auto& entry : *entries) {
            if (!entry.is_object()) {
                throw RecordTypeError("\"entries\": expected a list of objects");
            }
            list.push_back(entry);
        }
        entity.entries = std::move(list);
    }
    entity.partialConnectionModel = optionalObject(object, "partialConnectionModel");
    entity.vault = optionalObject(object, "vault");
    entity.zarvixVault = optionalObject(object, "zarvixVault");
    if (const auto* source = member(object, "source")) {
        entity.source = *schema::readEnum<GlobalSearchEntitySource>(*source);
    }
    entity.application = optionalObject(object, "application");
    entity.zarvixUser = optionalObject(object, "zarvixUser");
    entity.user = optionalObject(object, "user");
    return entity;
}

nlohmann::ordered_json GlobalSearchEntity::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    if (entries) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& entry : *entries) {
            list.push_back(nlohmann::ordered_json(entry));
        }
        json["entries"] = std::move(list);
    } else {
        json["entries"] = nullptr;
    }
    json["partialConnectionModel"] = orNull(partialConnectionModel);
    json["vault"] = orNull(vault);
    json["zarvixVault"] = orNull(zarvixVault);
    json["source"] = std::string(schema::enumName(source));
    json["application"] = orNull(application);
    json["zarvixUser"] = orNull(zarvixUser);
    json["user"] = orNull(user);
    return json;
}

}  // namespace korvane
