// Entry, vault and system rights: their JSON forms, presets and merges, and
// the administrative-right test.

#include "business_api_test_support.h"

#include "shared/core/business/api/entry_permission.h"
#include "shared/core/business/api/system_permission.h"
#include "shared/core/business/api/vault_permission.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvane::business {
namespace {

using nlohmann::ordered_json;
using test::entryRightNames;
using test::parseJson;
using test::rightsJson;
using test::systemRightNames;
using test::vaultRightNames;

EntryPermission entryWithAllNull() {
    EntryPermission p;
    p.addEntries = p.deleteEntries = p.editEntries = p.executeEntries = p.manageAttachments = std::nullopt;
    p.manageDocumentation = p.viewEntries = p.viewEntryHistory = p.viewEntryLogs = p.viewPassword = std::nullopt;
    p.viewPasswordHistory = p.viewSensitive = p.viewSensitiveHistory = p.forceCheckin = std::nullopt;
    p.approveCheckout = p.temporaryAccessApprover = p.viewRecordings = std::nullopt;
    p.editVPNSSHGatewayConfiguration = p.editSessionRecordingConfiguration = std::nullopt;
    return p;
}

// A permission record read from JSON and written back, by kind.
struct RightsRecord {
    const char* record;
    const std::vector<std::string>* names;
    std::function<ordered_json(const nlohmann::json&)> roundTrip;
};

const std::vector<RightsRecord> rightsRecords{
    {"EntryPermission", &entryRightNames,
     [](const nlohmann::json& j) { return EntryPermission::fromJson(j).toJson(); }},
    {"VaultPermission", &vaultRightNames,
     [](const nlohmann::json& j) { return VaultPermission::fromJson(j).toJson(); }},
    {"SystemPermission", &systemRightNames,
     [](const nlohmann::json& j) { return SystemPermission::fromJson(j).toJson(); }},
};

TEST(PermissionJson, EmptyObjectsReadAsAllFalseAndWriteEveryRightInOrder) {
    for (const RightsRecord& r : rightsRecords) {
        EXPECT_EQ(r.roundTrip(parseJson("{}")), rightsJson(*r.names, false)) << r.record;
        EXPECT_EQ(r.roundTrip(rightsJson(*r.names, nullptr)), rightsJson(*r.names, false)) << r.record;
    }

    ordered_json entryRole = rightsJson(entryRightNames, false);
    entryRole["roleId"] = "r";
    EXPECT_EQ(EntryPermissionRole::fromJson(parseJson(R"({"roleId": "r"})")).toJson(), entryRole);

    ordered_json vaultRole = rightsJson(vaultRightNames, false);
    vaultRole["roleId"] = nullptr;
    EXPECT_EQ(VaultPermissionRole::fromJson(parseJson(R"({"roleId": null})")).toJson(), vaultRole);
}

TEST(PermissionJson, EveryKeyReachesItsOwnRight) {
    for (const RightsRecord& r : rightsRecords) {
        for (const std::string& name : *r.names) {
            ordered_json expected = rightsJson(*r.names, false);
            expected[name] = true;
            EXPECT_EQ(r.roundTrip(nlohmann::json{{name, true}}), expected) << r.record << " " << name;
        }
    }
}

TEST(PermissionJson, NullRightsFollowEachWriter) {
    EXPECT_EQ(entryWithAllNull().toJson(), ordered_json::object());

    EntryPermission oneNull;
    oneNull.viewPassword = std::nullopt;
    ordered_json withoutViewPassword = rightsJson(entryRightNames, false);
    withoutViewPassword.erase("viewPassword");
    EXPECT_EQ(oneNull.toJson(), withoutViewPassword);

    EntryPermissionRole role;
    static_cast<EntryPermission&>(role) = entryWithAllNull();
    ordered_json roleJson = rightsJson(entryRightNames, nullptr);
    roleJson["roleId"] = nullptr;
    EXPECT_EQ(role.toJson(), roleJson);

    EXPECT_EQ(SystemPermission{}.toJson(), rightsJson(systemRightNames, nullptr));
    VaultPermission vault;
    vault.exportEntries = std::nullopt;
    EXPECT_TRUE(vault.toJson()["exportEntries"].is_null());
}

TEST(PermissionJson, WrongKindsFailTheRead) {
    const std::vector<std::pair<const char*, std::function<void(const nlohmann::json&)>>> readers{
        {R"({"viewEntries": "yes"})", [](const nlohmann::json& j) { EntryPermission::fromJson(j); }},
        {R"({"roleId": 5})", [](const nlohmann::json& j) { EntryPermissionRole::fromJson(j); }},
        {R"({"users": {"u1": null}})", [](const nlohmann::json& j) { EntryPermissions::fromJson(j); }},
        {R"({"groups": {"g1": []}})", [](const nlohmann::json& j) { EntryPermissions::fromJson(j); }},
        {R"({"viewPassword": true})", [](const nlohmann::json& j) { EntryTemporaryPermission::fromJson(j); }},
        {R"({"permission": 1})", [](const nlohmann::json& j) { EntryRole::fromJson(j); }},
        {R"({"viewVault": 1})", [](const nlohmann::json& j) { VaultPermission::fromJson(j); }},
        {R"({"users": {"u1": "role"}})", [](const nlohmann::json& j) { VaultPermissions::fromJson(j); }},
        {R"({"users": []})", [](const nlohmann::json& j) { VaultPermissions::fromJson(j); }},
        {R"({"addVaults": 0})", [](const nlohmann::json& j) { SystemPermission::fromJson(j); }},
        {R"({"groups": {"g1": null}})", [](const nlohmann::json& j) { SystemPermissions::fromJson(j); }},
    };
    for (const auto& [text, read] : readers) {
        EXPECT_THROW(read(parseJson(text)), RecordTypeError) << text;
    }
}

TEST(PermissionPresets, AdminReaderAndEmpty) {
    EXPECT_EQ(EntryPermission::admin().toJson(), rightsJson(entryRightNames, true));
    ordered_json reader = rightsJson(entryRightNames, false);
    reader["viewEntries"] = true;
    EXPECT_EQ(EntryPermission::reader().toJson(), reader);
    EXPECT_EQ(VaultPermission::admin().toJson(), rightsJson(vaultRightNames, true));
    EXPECT_EQ(VaultPermission::empty().toJson(), rightsJson(vaultRightNames, false));
    EXPECT_EQ(EntryPermissionRole{}.toJson()["roleId"], nullptr);
}

TEST(PermissionTypes, EachTypeNamesTheRightOfTheSameName) {
    for (std::int64_t position = 0; position < static_cast<std::int64_t>(entryPermissionTypeCount); ++position) {
        const auto type = static_cast<EntryPermissionType>(position);
        std::string name(toString(type).substr(std::string_view("EntryPermissionType.").size()));
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
        const EntryPermission permission = EntryPermission::fromJson(nlohmann::json{{name, true}});
        EXPECT_EQ(permission.right(type), true) << name;
        EXPECT_EQ(EntryPermission::reader().right(type), type == EntryPermissionType::ViewEntries) << name;
    }
}

TEST(PermissionMerge, TemporaryGrantsOnlyAddUnexpiredRights) {
    struct Case {
        std::optional<bool> permanent;
        const char* grant;  // the viewPassword grant, or nullptr for none
        bool expected;
    };
    const std::vector<Case> cases{
        {false, R"({"expireInMinutes": 30, "value": true})", true},
        {false, R"({"expireInMinutes": 0, "value": true})", false},
        {false, R"({"expireInMinutes": -5, "value": true})", false},
        {false, R"({"value": true})", false},
        {false, R"({"expireInMinutes": 30, "value": false})", false},
        {false, R"({"expireInMinutes": 30})", false},
        {false, nullptr, false},
        {std::nullopt, nullptr, false},
        {std::nullopt, R"({"expireInMinutes": 1, "value": true})", true},
        {true, R"({"expireInMinutes": 30, "value": false})", true},
        {true, R"({"expireInMinutes": 0})", true},
    };
    for (const Case& c : cases) {
        EntryPermission permission;
        permission.viewPassword = c.permanent;
        EntryTemporaryPermission temporary;
        if (c.grant) {
            temporary.viewPassword = ExpireBool::fromJson(parseJson(c.grant));
        }
        const EntryPermission merged = permission.mergeTemporaryPermission(temporary);
        EXPECT_EQ(merged.viewPassword, c.expected) << (c.grant ? c.grant : "no grant");
        // Every other right comes out set and false.
        ordered_json expected = rightsJson(entryRightNames, false);
        expected["viewPassword"] = c.expected;
        EXPECT_EQ(merged.toJson(), expected);
    }
}

TEST(PermissionMerge, GrantsReachTheRightOfTheirOwnName) {
    for (const std::string& name : entryRightNames) {
        const auto temporary =
            EntryTemporaryPermission::fromJson(nlohmann::json{{name, {{"expireInMinutes", 10}, {"value", true}}}});
        ordered_json expected = rightsJson(entryRightNames, false);
        expected[name] = true;
        EXPECT_EQ(entryWithAllNull().mergeTemporaryPermission(temporary).toJson(), expected) << name;
    }
}

TEST(PermissionMerge, VaultPermissionCompletesTheEntryPermission) {
    EntryPermission entry = entryWithAllNull();
    entry.editEntries = true;
    entry.viewPassword = false;

    ordered_json onlyEdit = rightsJson(entryRightNames, false);
    onlyEdit["editEntries"] = true;
    EXPECT_EQ(entry.mergeVaultPermission(std::nullopt).toJson(), onlyEdit);

    VaultPermission vault = VaultPermission::empty();
    vault.viewPassword = true;
    vault.viewVault = true;  // no entry right of that name
    vault.viewRecordings = true;
    vault.editEntries = false;
    ordered_json expected = onlyEdit;
    expected["viewPassword"] = true;
    expected["viewRecordings"] = true;
    EXPECT_EQ(entry.mergeVaultPermission(vault).toJson(), expected);
}

TEST(PermissionMerge, VaultUnionTakesEitherRight) {
    VaultPermission partial;
    partial.viewVault = true;
    partial.exportEntries = std::nullopt;
    EXPECT_EQ(VaultPermission::merge(VaultPermission::admin(), partial), VaultPermission::admin());
    EXPECT_EQ(VaultPermission::merge(partial, VaultPermission::admin()), VaultPermission::admin());

    VaultPermission expected = VaultPermission::empty();
    expected.viewVault = true;
    EXPECT_EQ(VaultPermission::merge(VaultPermission::empty(), partial), expected);
    EXPECT_EQ(VaultPermission::merge(partial, VaultPermission::empty()), expected);
}

TEST(PermissionRoles, RolesCopyEveryRightOfAPermission) {
    const VaultPermissionRole vaultRole = VaultPermissionRole::fromVaultPermission("r1", VaultPermission::admin());
    EXPECT_EQ(vaultRole.roleId, "r1");
    EXPECT_EQ(static_cast<const VaultPermission&>(vaultRole), VaultPermission::admin());

    const EntryPermissionRole entryRole = EntryPermissionRole::fromEntryPermission("r2", EntryPermission::reader());
    EXPECT_EQ(entryRole.roleId, "r2");
    EXPECT_EQ(static_cast<const EntryPermission&>(entryRole), EntryPermission::reader());

    // Absent rights, or no permission at all, give false.
    const EntryPermissionRole fromNulls = EntryPermissionRole::fromEntryPermission(std::nullopt, entryWithAllNull());
    EXPECT_EQ(static_cast<const EntryPermission&>(fromNulls), EntryPermission{});
    EXPECT_EQ(static_cast<const EntryPermission&>(EntryPermissionRole::fromEntryPermission("r", std::nullopt)),
              EntryPermission{});
}

TEST(PermissionText, DeniedStringByReasonCode) {
    // Without a catalogue the key itself comes back.
    const std::vector<std::pair<std::int64_t, const char*>> cases{
        {1, "lblCannotEditEntry"}, {2, "lblCannotDeleteEntry"}, {3, "lblCannotMoveEntry"},
        {0, "lblEntryIsSealed"},   {4, "lblEntryIsSealed"},     {-1, "lblEntryIsSealed"}};
    for (const auto& [code, key] : cases) {
        EXPECT_EQ(EntryPermission::getPermissionDeniedString(code), key) << code;
    }

    AppLocalizations::setCurrent(AppLocalizations::load({"en", "US"}));
    EXPECT_EQ(EntryPermission::getPermissionDeniedString(1), "You do not have permission to edit this entry.");
    EXPECT_EQ(EntryPermission::getPermissionDeniedString(7), "This entry is sealed.");
    AppLocalizations::setCurrent(nullptr);
}

TEST(SystemPermissions, AdministrativeRightsLeaveOutLicencesAddAndGlobalImages) {
    for (const std::string& name : systemRightNames) {
        const SystemPermission permission = SystemPermission::fromJson(nlohmann::json{{name, true}});
        const bool administrative = name != "licensesAdd" && name != "manageGlobalImages";
        EXPECT_EQ(permission.hasAdministrativeRight(), administrative) << name;
    }
    EXPECT_FALSE(SystemPermission{}.hasAdministrativeRight());
}

TEST(SystemPermissions, OwnEntryFirstThenTheFirstGroupOfTheUser) {
    const auto groupOf = [](const char* id, std::vector<std::optional<std::string>> members) {
        Group group;
        group.id = id;
        group.userIds = std::move(members);
        return std::optional<Group>(group);
    };
    const std::vector<std::optional<Group>> spaceGroups{
        std::nullopt,
        groupOf("g-none", {"other"}),
        groupOf("g1", {std::nullopt, "u-groups"}),
        groupOf("g2", {"u-groups", "u-second"}),
        groupOf("g3", {"u-second"}),
    };
    const SystemPermissions assignments = SystemPermissions::fromJson(parseJson(R"({
        "users": {"u-admin": {"manageGateways": true}, "u-licences": {"licensesAdd": true, "manageGlobalImages": true},
                  "u-nothing": {}, "u-second": {}},
        "groups": {"g1": {}, "g2": {"manageSystemSettings": true}, "g3": {"addVaults": true}}
    })"));
    struct Case {
        std::optional<std::string> user;
        bool expected;
    };
    const std::vector<Case> cases{
        {"u-admin", true},
        {"u-licences", false},
        // The own entry decides even when it grants nothing.
        {"u-second", false},
        // Judged by g1 only, the first group that lists the user.
        {"u-groups", false},
        {"nobody", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assignments.userHasAtLeastOneAdminPermission(c.user, spaceGroups), c.expected)
            << c.user.value_or("(none)");
    }

    SystemPermissions groupsOnly = assignments;
    groupsOnly.users.reset();
    EXPECT_TRUE(groupsOnly.userHasAtLeastOneAdminPermission("u-second", spaceGroups));  // g2 comes first
    EXPECT_FALSE(groupsOnly.userHasAtLeastOneAdminPermission("u-second", {}));
    groupsOnly.groups.reset();
    EXPECT_FALSE(groupsOnly.userHasAtLeastOneAdminPermission("u-second", spaceGroups));
}

}  // namespace
}  // namespace korvane::business
