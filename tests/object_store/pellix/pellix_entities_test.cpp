#include "object_store/pellix/ob_authenticated_user.h"
#include "object_store/pellix/ob_system_settings.h"
#include "object_store/pellix/ob_vault.h"
#include "object_store/pellix/pellix_audit.h"
#include "object_store/pellix/pellix_records.h"
#include "object_store/pellix/pellix_time.h"

#include "schema/enums/check_out_comment_mode.h"
#include "schema/enums/check_out_mode.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace korvane::store {
namespace {

namespace fs = std::filesystem;
using pellix::fromOB;
using testing::ElementsAre;

// A local wall-clock date with whole milliseconds: it survives the store unchanged.
schema::Timestamp localDate(std::int64_t millis) {
    return schema::Timestamp::local(millis * 1000);
}

business::Audit fullAudit(const std::string& who) {
    business::Audit audit;
    audit.createdBy = who;
    audit.createdByUsername = who + "-name";
    audit.createdDate = localDate(1'700'000'000'123);
    audit.createdOn = 0;  // kept apart from "none"
    audit.modifiedBy = "editor";
    audit.modifiedByUsername = "Editor";
    audit.modifiedDate = localDate(1'700'000'500'000);
    audit.modifiedOn = 42;
    return audit;
}

business::VaultPermissionRole role(std::string roleId, bool viewVault) {
    business::VaultPermissionRole role;
    role.roleId = std::move(roleId);
    role.viewVault = viewVault;
    role.editSessionRecordingConfiguration = true;
    return role;
}

// Users a and c hold the same server role, user b a null one; a group shares user a's id.
business::VaultPermissions vaultPermissions() {
    business::VaultPermissions permissions;
    permissions.users = business::VaultPermissions::Assignments{
        {"user-a", role("reader", true)}, {"user-b", std::nullopt}, {"user-c", role("reader", true)}};
    permissions.groups = business::VaultPermissions::Assignments{{"user-a", role("owner", false)}};
    return permissions;
}

// The permission set as it comes back: the null role leaves no assignment.
business::VaultPermissions storedVaultPermissions() {
    business::VaultPermissions permissions = vaultPermissions();
    permissions.users->erase("user-b");
    return permissions;
}

class PellixEntitiesTest : public testing::Test {
protected:
    void SetUp() override { store = Store::open(fs::path(dir.path().toStdString()) / "objectbox_space"); }

    // Rows of every entity a vault brings along.
    std::vector<std::int64_t> vaultCounts() {
        return {store->box<OBVault>().count(),
                store->box<OBVaultPermissions>().count(),
                store->box<OBVaultPermissionAssignment>().count(),
                store->box<OBVaultPermissionRole>().count(),
                store->box<OBVaultPermission>().count(),
                store->box<OBAudit>().count(),
                store->box<OBPAMVaultConfigurations>().count(),
                store->box<OBVaultTransactionState>().count()};
    }

    // Rows of every entity the system settings bring along.
    std::vector<std::int64_t> settingsCounts() {
        return {store->box<OBSystemSettings>().count(),
                store->box<OBSystemPermissions>().count(),
                store->box<OBSystemPermissionAssignment>().count(),
                store->box<OBSystemPermission>().count(),
                store->box<OBVaultPermissions>().count(),
                store->box<OBVaultPermissionAssignment>().count(),
                store->box<OBVaultPermissionRole>().count(),
                store->box<OBOfflineSettings>().count(),
                store->box<OBTessarySettings>().count(),
                store->box<OBPellixNotification>().count(),
                store->box<OBAudit>().count(),
                store->box<OBDefaultStatus>().count(),
                store->box<OBPamConfigurations>().count(),
                store->box<OBPamHeartbeat>().count(),
                store->box<OBMaxMindSettings>().count()};
    }

    // Rows of every entity the signed-in user brings along.
    std::vector<std::int64_t> userCounts() {
        return {store->box<OBAuthenticatedUser>().count(), store->box<OBGroup>().count(),
                store->box<OBUserSettings>().count(), store->box<OBSystemPermission>().count(),
                store->box<OBAudit>().count()};
    }

    QTemporaryDir dir;
    std::unique_ptr<Store> store;
};

TEST_F(PellixEntitiesTest, EveryEntityBindsToTheModel) {
    EXPECT_EQ(store->box<OBVault>().count(), 0);
    EXPECT_EQ(store->box<OBVaultTransactionState>().count(), 0);
    EXPECT_EQ(store->box<OBPAMVaultConfigurations>().count(), 0);
    EXPECT_EQ(store->box<OBVaultPermissions>().count(), 0);
    EXPECT_EQ(store->box<OBVaultPermissionAssignment>().count(), 0);
    EXPECT_EQ(store->box<OBVaultPermissionRole>().count(), 0);
    EXPECT_EQ(store->box<OBVaultPermission>().count(), 0);
    EXPECT_EQ(store->box<OBSystemPermissions>().count(), 0);
    EXPECT_EQ(store->box<OBSystemPermissionAssignment>().count(), 0);
    EXPECT_EQ(store->box<OBSystemPermission>().count(), 0);
    EXPECT_EQ(store->box<OBSystemSettings>().count(), 0);
    EXPECT_EQ(store->box<OBPellixNotification>().count(), 0);
    EXPECT_EQ(store->box<OBWebhook>().count(), 0);
    EXPECT_EQ(store->box<OBMaxMindSettings>().count(), 0);
    EXPECT_EQ(store->box<OBPamConfigurations>().count(), 0);
    EXPECT_EQ(store->box<OBPamHeartbeat>().count(), 0);
    EXPECT_EQ(store->box<OBDefaultStatus>().count(), 0);
    EXPECT_EQ(store->box<OBTessarySettings>().count(), 0);
    EXPECT_EQ(store->box<OBOfflineSettings>().count(), 0);
    EXPECT_EQ(store->box<OBAuthenticatedUser>().count(), 0);
    EXPECT_EQ(store->box<OBUserSettings>().count(), 0);
    EXPECT_EQ(store->box<OBGroup>().count(), 0);
}

TEST_F(PellixEntitiesTest, AnEmptyVaultRecordGivesTheDefaultsAndAllFiveRelatedObjects) {
    OBVault vault = OBVault::from(business::Vault{});
    store->box<OBVault>().put(vault);
    EXPECT_THAT(vaultCounts(), ElementsAre(1, 1, 0, 0, 1, 1, 1, 1));

    const auto read = store->box<OBVault>().get(vault.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->vaultId, "");
    EXPECT_EQ(read->name, "");
    EXPECT_EQ(read->description, std::nullopt);
    EXPECT_EQ(read->type, 1);
    EXPECT_EQ(read->state, 0);
    EXPECT_EQ(read->version, 1);
    EXPECT_EQ(read->visibility, 0);
    EXPECT_EQ(read->sortPriority, 0);
    EXPECT_EQ(read->vaultContentType, 0);
    EXPECT_FALSE(read->offlineEntriesLoaded);
    EXPECT_EQ(read->recentlyViewedDate, std::nullopt);
    EXPECT_EQ(read->isAllowedOffline, std::nullopt);

    const auto permissions = read->vaultPermissions.target();
    ASSERT_TRUE(permissions);
    EXPECT_TRUE(permissions->users.empty());
    EXPECT_TRUE(permissions->groups.empty());
    const auto rights = read->aggregatedUserPermissions.target();
    ASSERT_TRUE(rights);
    EXPECT_EQ(fromOB(*rights), business::VaultPermission::empty());
    const auto audit = read->audit.target();
    ASSERT_TRUE(audit);
    EXPECT_EQ(pellix::auditFromOB(*audit), business::Audit{});
    const auto pam = read->pamConfigurations.target();
    ASSERT_TRUE(pam);
    EXPECT_FALSE(pam->usePasswordTemplateFromProvider);
    EXPECT_EQ(pam->passwordTemplateId, std::nullopt);
    const auto transactionState = read->vaultTransactionStates.target();
    ASSERT_TRUE(transactionState);
    EXPECT_EQ(transactionState->vaultId, std::nullopt);
    EXPECT_EQ(transactionState->transactionId, std::nullopt);
    EXPECT_EQ(transactionState->tick, std::nullopt);
}

TEST_F(PellixEntitiesTest, AFullVaultRoundTripsThroughTheStore) {
    business::Vault vault;
    vault.id = "vault-1";
    vault.name = "Shared";
    vault.description = "";
    vault.vaultPermissions = vaultPermissions();
    vault.aggregatedUserPermissions = business::VaultPermission::admin();
    vault.audit = fullAudit("creator");
    vault.type = 2;
    vault.state = 2;
    vault.version = 7;
    vault.visibility = 1;
    vault.sortPriority = -3;
    vault.pamConfigurations = business::PAMVaultConfigurations{true, "template-1"};
    vault.isAllowedOffline = false;
    vault.vaultContentType = business::VaultContentType::Credentials;
    vault.vaultTransactionStates = business::VaultTransactionState{"vault-1", "tx-9", 0};
    vault.recentlyViewedDate = localDate(1'710'000'000'001);
    vault.offlineEntriesLoaded = true;

    OBVault entity = OBVault::from(vault);
    store->box<OBVault>().put(entity);
    EXPECT_THAT(vaultCounts(), ElementsAre(1, 1, 3, 3, 1, 1, 1, 1));

    const auto read = store->box<OBVault>().query(OBVault_::vaultId.equals("vault-1")).findFirst();
    ASSERT_TRUE(read);
    business::Vault expected = vault;
    expected.vaultPermissions = storedVaultPermissions();
    EXPECT_EQ(fromOB(*read), expected);

    const auto permissions = read->vaultPermissions.target();
    ASSERT_TRUE(permissions);
    const OBVaultPermissionAssignment& owner = permissions->groups.items().at(0);
    EXPECT_EQ(owner.vaultPermissionsGroup.targetId(), permissions->id);
    EXPECT_FALSE(owner.vaultPermissionsUser.hasTarget());
    // Two users holding the same server role each link a role of their own.
    EXPECT_NE(permissions->users.items().at(0).role.targetId(), permissions->users.items().at(1).role.targetId());
}

TEST_F(PellixEntitiesTest, ASecondPutOfTheSameVaultIdLeavesOneVaultAndNoOrphans) {
    business::Vault vault;
    vault.id = "vault-1";
    vault.name = "First";
    vault.vaultPermissions = vaultPermissions();
    OBVault first = OBVault::from(vault);
    store->box<OBVault>().put(first);
    const auto before = vaultCounts();
    EXPECT_THAT(before, ElementsAre(1, 1, 3, 3, 1, 1, 1, 1));

    vault.name = "Second";
    OBVault second = OBVault::from(vault);
    store->box<OBVault>().put(second);
    EXPECT_EQ(vaultCounts(), before);
    const auto all = store->box<OBVault>().getAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Second");

    // Marking the stored vault's entries as loaded and putting it again keeps its objects.
    OBVault stored = all[0];
    stored.offlineEntriesLoaded = true;
    store->box<OBVault>().put(stored);
    EXPECT_EQ(vaultCounts(), before);
    EXPECT_EQ(store->box<OBVault>().query(OBVault_::offlineEntriesLoaded.equals(true)).count(), 1);
    EXPECT_EQ(fromOB(*store->box<OBVault>().get(stored.id)).vaultPermissions, storedVaultPermissions());

    // Removing every vault before storing a list takes their objects along.
    store->box<OBVault>().query(OBVault_::vaultId.equals("vault-1")).remove();
    EXPECT_THAT(vaultCounts(), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(PellixEntitiesTest, TheContentTypeIsStoredAsItsPosition) {
    const std::vector<std::pair<business::VaultContentType, std::int64_t>> cases{
        {business::VaultContentType::Default, 0},
        {business::VaultContentType::Everything, 1},
        {business::VaultContentType::Secrets, 2},
        {business::VaultContentType::Credentials, 3},
        {business::VaultContentType::BusinessInformation, 4},
        {business::VaultContentType::PAM, 5}};
    for (const auto& [type, position] : cases) {
        business::Vault vault;
        vault.id = "vault-" + std::to_string(position);
        vault.vaultContentType = type;
        OBVault entity = OBVault::from(vault);
        store->box<OBVault>().put(entity);
        const auto read = store->box<OBVault>().get(entity.id);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->vaultContentType, position);
        EXPECT_EQ(fromOB(*read).vaultContentType, type);
    }
    // A stored position that names no member reads back as Default.
    OBVault odd = OBVault::from(business::Vault{});
    odd.vaultContentType = 9;
    EXPECT_EQ(fromOB(odd).vaultContentType, business::VaultContentType::Default);
}

TEST(PellixTime, DatesAreStoredAsMillisecondsRoundedTowardsThePast) {
    EXPECT_EQ(pellix::toStoredTime(schema::Timestamp::utc(-1)).time_since_epoch().count(), -1);
    EXPECT_EQ(pellix::toStoredTime(schema::Timestamp::utc(1'999)).time_since_epoch().count(), 1);
    const schema::Timestamp back = pellix::fromStoredTime(pellix::toStoredTime(schema::Timestamp::utc(1'500'000)));
    EXPECT_FALSE(back.isUtc());
    EXPECT_EQ(pellix::toStoredTime(back).time_since_epoch().count(), 1'500);
}

business::SystemPermission systemRights(bool value) {
    business::SystemPermission rights = business::SystemPermission::none();
    rights.addVaults = value;
    rights.manageGlobalVpns = true;
    rights.licensesAdd = value;
    return rights;
}

// Every stored property set, none at its default.
business::SystemSettings fullSettings() {
    business::SystemSettings s;
    s.allowUsersToSubmitASupportTicket = true;
    s.allowUserVault = true;
    s.disableUserVaultExport = true;
    s.korvaneSendPassphraseMandatory = true;
    s.audit = fullAudit("admin");
    s.automaticFlagAsClosedAfter = 11;
    s.automaticFlagAsClosedEnabled = true;
    s.blockTorTraffic = true;
    s.debug = true;
    s.korvaneSendEnabled = false;
    s.disableReason = 3;
    s.deletedOn = localDate(1'720'000'000'000);
    s.defaultStatus = business::DefaultStatus{"status-1", ""};
    s.allowOfflineAccess = true;
    s.defaultCheckoutMode = schema::CheckOutMode::Root;
    s.defaultCheckoutCommentMode = schema::CheckOutCommentMode::TrueCommentForced;
    s.emergencyKeyVersion = 4;
    s.encryptedEmergencyKey = "temporary";
    s.encryptionServiceUrl = "https://encrypt.example";
    s.fix_PX_2755 = true;
    s.forcePromptLogin = true;
    s.forceSSOLogin = true;
    s.forceTwoFactorAuthentication = true;
    s.forceTwoFactorNumberMatching = true;
    s.forceTwoFactorUnlocking = true;
    s.id = "settings-1";
    s.inactivityLogoutTime = 900;
    s.pellixNotification =
        business::PellixNotification{localDate(1'600'000'000'000), localDate(1'800'000'000'000), true,
                                     localDate(1'900'000'000'000), localDate(1'500'000'000'000)};
    s.isEnabled = true;
    s.isEncryptionServiceEnabled = true;
    s.isLoginViaOrganizationEnabled = true;
    s.isOrgSyncEnabled = true;
    s.isUsingOrganization = true;
    s.lastOrgSyncedDate = localDate(1'730'000'000'000);
    s.majorVersionMismatchMode = 2;
    s.maximumLinkedAccount = 5;
    s.subdomain = "acme";
    s.needPersonalSetup = true;
    s.offlineSettings = business::OfflineSettings{0};
    s.organizationId = "org-1";
    business::PamConfigurations pam;
    pam.heartbeat = business::PamHeartbeat{1, 2, 3, localDate(1'740'000'000'000)};
    pam.pamAllowCheckoutOwnerAsApprover = 1;
    pam.pamDefaultCheckoutApprovalMode = 2;
    pam.passwordTemplateMode = 3;
    pam.resetPasswordScheduleMode = 4;
    pam.scheduleFrequencyUnit = 5;
    pam.autoResetPasswordOnChecking = 6;
    pam.scheduleFrequency = 7;
    pam.version = 8;
    pam.periodicTaskMode = 9;
    pam.passwordRotationInterval = 10;
    pam.pamCheckoutPolicy = 11;
    pam.passwordRotationPolicy = 12;
    pam.passwordTemplateIdentifier = "pam-template";
    pam.scheduleAtDateTime = localDate(1'750'000'000'000);
    pam.pamDefaultCheckoutReasonMode = 13;
    pam.pamDefaultCheckoutTime = 14;
    pam.pamDefaultMaxCheckoutTime = 15;
    pam.pamDefaultCheckoutMode = 16;
    s.pamConfigurations = pam;
    s.passwordTemplateEnforcement = 2;
    s.passwordPwnedUsage = 1;
    s.forbiddenPasswordUsage = business::ForbiddenPasswordUsage::Inherited;
    s.dashboardConfigurationMode = business::DashboardConfigurationMode::EnforceForUsers;
    s.passwordTemplateId = "template-1";
    s.systemPermissions = business::SystemPermissions{
        business::SystemPermissions::Assignments{{"user-a", systemRights(true)}},
        business::SystemPermissions::Assignments{{"user-a", systemRights(false)}, {"group-b", systemRights(true)}}};
    s.systemSettingsVersion = 6;
    s.systemVaultPermissions = storedVaultPermissions();
    s.temporaryPasswordInviteType = 1;
    s.usageProfile = 3;
    s.userSendMessagePermission = 2;
    s.vaultVersion = 12;
    s.vaultVisibility = 1;
    s.version = 99;
    s.webBrowserExtensionMode = 2;
    s.tessarySettings = business::TessarySettings{true, true, 300, true, business::TessaryClipboardSettings{true, 45}};
    s.korvaneGatewayRecordingEnabled = true;
    s.systemMessage = "Welcome";
    s.isIpAllowListEnabled = true;
    s.isSolo = true;
    s.maxMindSettings = business::MaxMindSettings{"account-1", std::nullopt, true, false};
    s.tagConfigurationMode = business::TagConfigurationMode::CustomInherited;
    s.isTrusted = true;
    s.isLoginViaOrganizationPending = true;
    s.hasBetaOktaSCIMAccess = true;
    return s;
}

TEST_F(PellixEntitiesTest, SystemSettingsRoundTripOnEveryStoredProperty) {
    business::SystemSettings settings = fullSettings();
    settings.networkFilters = std::vector<business::NetworkFilter>{business::NetworkFilter{"10.0.0.1", "office", {}}};
    settings.webhooks = std::vector<business::Webhook>{business::Webhook{"hook-1", "https://hook", "s", true, {}}};
    settings.maxMindSettings->licenseKey = "license-secret";

    OBSystemSettings entity = OBSystemSettings::from(settings);
    EXPECT_EQ(entity.defaultCheckoutMode, 7);
    EXPECT_EQ(entity.defaultCheckoutCommentMode, 4);
    EXPECT_EQ(entity.forbiddenPasswordUsage, 3);
    EXPECT_EQ(entity.dashboardConfigurationMode, 2);
    EXPECT_EQ(entity.tagConfigurationMode, 2);
    store->box<OBSystemSettings>().put(entity);

    const auto all = store->box<OBSystemSettings>().getAll();
    ASSERT_EQ(all.size(), 1u);
    // Network filters, webhooks and the geolocation key are not kept.
    EXPECT_EQ(fromOB(all[0]), fullSettings());
    EXPECT_EQ(store->box<OBWebhook>().count(), 0);
}

TEST_F(PellixEntitiesTest, AnEmptySettingsRecordGetsNineDefaultTargets) {
    OBSystemSettings entity = OBSystemSettings::from(business::SystemSettings{});
    EXPECT_TRUE(entity.korvaneSendEnabled);
    EXPECT_EQ(entity.defaultCheckoutMode, std::nullopt);
    EXPECT_EQ(entity.forbiddenPasswordUsage, std::nullopt);
    EXPECT_EQ(entity.tagConfigurationMode, 0);
    store->box<OBSystemSettings>().put(entity);
    // settings; system permission set (no assignments, no rights); vault permission
    // set (no assignments, no roles); offline, tessary, notification, audit,
    // status, PAM, heartbeat, geolocation
    EXPECT_THAT(settingsCounts(), ElementsAre(1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));

    const auto read = store->box<OBSystemSettings>().getAll().at(0);
    EXPECT_EQ(read.offlineSettings.target()->expirationDays, 7);
    EXPECT_EQ(read.tessarySettings.target()->forceAutoLockDuration, 30);
    EXPECT_EQ(read.tessarySettings.target()->forceClearClipboardDelay, 30);
    const auto notification = read.pellixNotification.target();
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->lastEmergencyKeyValidation, Timestamp{});
    EXPECT_EQ(notification->ssoClientSecretExpirationDate, std::nullopt);
    EXPECT_TRUE(read.pamConfigurations.target()->heartbeat.hasTarget());
    // The plain constructor's targets are those of an empty record.
    const business::SystemSettings made = fromOB(OBSystemSettings::make());
    const business::SystemSettings back = fromOB(read);
    EXPECT_EQ(made.offlineSettings, back.offlineSettings);
    EXPECT_EQ(made.tessarySettings, back.tessarySettings);
    EXPECT_EQ(made.pellixNotification, back.pellixNotification);
    EXPECT_EQ(made.pamConfigurations, back.pamConfigurations);
    EXPECT_EQ(made.maxMindSettings, back.maxMindSettings);
    EXPECT_EQ(made.defaultStatus, back.defaultStatus);
}

business::Group group(std::string id, std::vector<std::optional<std::string>> members) {
    business::Group group;
    group.id = std::move(id);
    group.name = "Team";
    group.description = "";
    group.userIds = std::move(members);
    group.audit = fullAudit("ann");
    group.isOrganizationMember = true;
    return group;
}

business::AuthenticatedUser fullUser(std::vector<business::Group> groups) {
    business::AuthenticatedUser user;
    user.name = "Ann";
    user.id = "user-1";
    user.email = "ann@example.com";
    user.isAdministrator = true;
    user.gravatarUrl = "https://gravatar/ann";
    user.isEnabled = true;
    user.locale = "fr";
    user.emergencyIsEnabled = true;
    user.audit = fullAudit("ann");
    user.vaultId = "vault-own";
    business::UserSettings settings;
    settings.landingVaultId = "vault-own";
    settings.theme = 2;
    settings.entryViewMode = 0;
    settings.favoriteVaultIds = std::vector<std::optional<std::string>>{"v1", "v2", "v1"};
    settings.lastReleaseNotesVersionSeen = "";
    settings.showNewReleaseNotesOnLoad = true;
    settings.firstLogin = true;
    settings.usageProfile = 4;
    settings.systemMessageHashToHide = "abc";
    settings.sharedSettingsEncrypted = "cipher";
    user.settings = settings;
    user.userInvitationState = 3;
    user.userType = 1;
    user.userKey = "key-text";
    user.canAccessOffline = true;
    user.userSendMessagePermission = 3;
    user.isOrganizationMember = true;
    user.isSynchronizedToOrganization = true;
    user.userVaultState = 2;
    user.groups = std::move(groups);
    user.systemPermission = systemRights(true);
    return user;
}

TEST_F(PellixEntitiesTest, TheSignedInUserRoundTripsAndIsFoundByUserId) {
    const business::AuthenticatedUser user = fullUser({group("g-1", {"user-1", "user-2"}), group("g-2", {})});
    OBAuthenticatedUser entity = OBAuthenticatedUser::from(user);
    store->box<OBAuthenticatedUser>().put(entity);

    const auto read =
        store->box<OBAuthenticatedUser>().query(OBAuthenticatedUser_::userId.equals("user-1")).findFirst();
    ASSERT_TRUE(read);
    EXPECT_EQ(fromOB(*read), user);
}

TEST_F(PellixEntitiesTest, AnEmptyUserRecordGivesEmptyTextsAStampAndNoRights) {
    OBAuthenticatedUser entity = OBAuthenticatedUser::from(business::AuthenticatedUser{});
    store->box<OBAuthenticatedUser>().put(entity);
    const auto read = store->box<OBAuthenticatedUser>().get(entity.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->userId, "");
    EXPECT_EQ(read->vaultId, "");
    EXPECT_FALSE(read->settings.hasTarget());
    EXPECT_TRUE(read->groups.empty());
    ASSERT_TRUE(read->audit.target());
    EXPECT_EQ(pellix::auditFromOB(*read->audit.target()), business::Audit{});
    const business::AuthenticatedUser back = fromOB(*read);
    EXPECT_EQ(back.systemPermission, business::SystemPermission::none());
    EXPECT_EQ(back.settings, std::nullopt);
}

TEST(PellixEntities, NullListItemsAreDroppedAndDuplicatesKept) {
    const OBGroup entity = OBGroup::from(group("g-1", {"a", std::nullopt, "b", "a"}));
    EXPECT_THAT(entity.userIds, ElementsAre("a", "b", "a"));
    const OBUserSettings settings = OBUserSettings::from(business::UserSettings{});
    EXPECT_TRUE(settings.favoriteVaultIds.empty());
    EXPECT_EQ(settings.entryViewMode, 2);
}

TEST_F(PellixEntitiesTest, ReplacingTheSettingsOrTheUserLeavesNoOrphans) {
    OBSystemSettings settings = OBSystemSettings::from(fullSettings());
    store->box<OBSystemSettings>().put(settings);
    const auto settingsBefore = settingsCounts();
    OBSystemSettings again = OBSystemSettings::from(fullSettings());
    store->box<OBSystemSettings>().put(again);
    EXPECT_EQ(settingsCounts(), settingsBefore);
    EXPECT_EQ(store->box<OBSystemSettings>().count(), 1);

    const auto withoutUser = userCounts();
    OBAuthenticatedUser user = OBAuthenticatedUser::from(fullUser({group("g-1", {"user-1"}), group("g-2", {})}));
    store->box<OBAuthenticatedUser>().put(user);
    // user, two groups, settings, system rights, three stamps
    EXPECT_EQ(userCounts(), (std::vector<std::int64_t>{withoutUser[0] + 1, withoutUser[1] + 2, withoutUser[2] + 1,
                                                       withoutUser[3] + 1, withoutUser[4] + 3}));

    // The user comes back with one group less and no settings: the dropped
    // group and the old settings go with the replaced user.
    business::AuthenticatedUser changed = fullUser({group("g-1", {"user-1"})});
    changed.settings.reset();
    OBAuthenticatedUser replacement = OBAuthenticatedUser::from(changed);
    store->box<OBAuthenticatedUser>().put(replacement);
    EXPECT_EQ(userCounts(), (std::vector<std::int64_t>{withoutUser[0] + 1, withoutUser[1] + 1, withoutUser[2],
                                                       withoutUser[3] + 1, withoutUser[4] + 2}));
    const auto read = store->box<OBAuthenticatedUser>().getAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(fromOB(read[0]), changed);
}

}  // namespace
}  // namespace korvane::store
