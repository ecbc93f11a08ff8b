#include "shared/core/models/search_options.h"

#include "shared/core/models/record_json.h"

namespace korvane {

bool SearchOptions::hasAnyInclude() const {
    return includeAll || includeUsername || includeUrl || includeDescription || includeTags || includeHost ||
           includeFolder || includeType || includeStatusMessage;
}

SearchOptions SearchOptions::fromJson(const nlohmann::json& json) {
    using namespace record_json;
    const auto& object = requireObject(json, "SearchOptions");
    SearchOptions options;
    options.includeAll = optionalBool(object, "includeAll").value_or(false);
    options.includeUsername = optionalBool(object, "includeUsername").value_or(false);
    options.includeUrl = optionalBool(object, "includeUrl").value_or(false);
    options.includeDescription = optionalBool(object, "includeDescription").value_or(false);
    options.includeTags = optionalBool(object, "includeTags").value_or(false);
    options.includeHost = optionalBool(object, "includeHost").value_or(false);
    options.includeFolder = optionalBool(object, "includeFolder").value_or(false);
    options.includeType = optionalBool(object, "includeType").value_or(false);
    options.includeStatusMessage = optionalBool(object, "includeStatusMessage").value_or(false);
    options.defaultVaultIds = optionalTextList(object, "defaultVaultIds").value_or(std::vector<std::string>{});
    options.hideEntriesWithoutWebUrl = optionalBool(object, "hideEntriesWithoutWebUrl").value_or(false);
    return options;
}

nlohmann::ordered_json SearchOptions::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["includeAll"] = includeAll;
    json["includeUsername"] = includeUsername;
    json["includeUrl"] = includeUrl;
    json["includeDescription"] = includeDescription;
    json["includeTags"] = includeTags;
    json["includeHost"] = includeHost;
    json["includeFolder"] = includeFolder;
    json["includeType"] = includeType;
    json["includeStatusMessage"] = includeStatusMessage;
    json["defaultVaultIds"] = defaultVaultIds;
    json["hideEntriesWithoutWebUrl"] = hideEntriesWithoutWebUrl;
    return json;
}

}  // namespace korvane
