#pragma once

// Shared by the Pellix record tests: parsing with key order kept, and the
// expected JSON of permission records built from their right names.

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"  // RecordTypeError, RecordValueError

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

inline nlohmann::json parseJson(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(nlohmann::json());
}

inline nlohmann::ordered_json parseOrderedJson(std::string_view text) {
    auto value = json::parseOrdered(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(nlohmann::ordered_json());
}

inline std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// The rights of each permission record, in the order their JSON keys are written.
inline const std::vector<std::string> entryRightNames{
    "addEntries",
    "deleteEntries",
    "editEntries",
    "executeEntries",
    "manageAttachments",
    "manageDocumentation",
    "viewEntries",
    "viewEntryHistory",
    "viewEntryLogs",
    "viewPassword",
    "viewPasswordHistory",
    "viewSensitive",
    "viewSensitiveHistory",
    "forceCheckin",
    "approveCheckout",
    "temporaryAccessApprover",
    "viewRecordings",
    "editVPNSSHGatewayConfiguration",
    "editSessionRecordingConfiguration",
};

inline const std::vector<std::string> vaultRightNames{
    "viewVault",
    "manageVault",
    "addEntries",
    "editEntries",
    "deleteEntries",
    "restoreEntries",
    "executeEntries",
    "viewPassword",
    "viewPasswordHistory",
    "clearHistory",
    "manageAttachments",
    "manageDocumentation",
    "viewEntryLogs",
    "viewEntryHistory",
    "viewActivityLogs",
    "viewDeletedEntries",
    "exportEntries",
    "temporaryAccessApprover",
    "viewSensitiveHistory",
    "viewSensitive",
    "forceCheckin",
    "approveCheckout",
    "viewEntries",
    "viewRecordings",
    "editVPNSSHGatewayConfiguration",
    "editSessionRecordingConfiguration",
};

inline const std::vector<std::string> systemRightNames{
    "addVaults",
    "manageEntryTemplates",
    "managePasswordTemplates",
    "manageSystemSettings",
    "manageUsersGroups",
    "viewAdministrationLogs",
    "manageProductLicenses",
    "licensesAdd",
    "manageLicense",
    "manageGateways",
    "managePAMProviders",
    "managePAMTasks",
    "addPAMVaults",
    "forceCheckin",
    "releaseLock",
    "manageGlobalImages",
    "manageGlobalMacrosScriptsTools",
    "manageGlobalVpns",
};

// Every right with one value (true, false or null), in order.
inline nlohmann::ordered_json rightsJson(const std::vector<std::string>& names, const nlohmann::ordered_json& value) {
    nlohmann::ordered_json rights = nlohmann::ordered_json::object();
    for (const auto& name : names) {
        rights[name] = value;
    }
    return rights;
}

}  // namespace korvane::test
