// Every Pellix record read from JSON and written back: member order, the null
// and default rules of each writer, integer parts and date-time texts.

#include "business_api_test_support.h"

#include "shared/core/business/api/access_request.h"
#include "shared/core/business/api/audit.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_permission.h"
#include "shared/core/business/api/entry_requests.h"
#include "shared/core/business/api/group.h"
#include "shared/core/business/api/passphrase_configuration.h"
#include "shared/core/business/api/pellix_access.h"
#include "shared/core/business/api/system_permission.h"
#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/business/api/vault_permission.h"

#include <gtest/gtest.h>

namespace korvane::business {
namespace {

using nlohmann::ordered_json;
using test::parseJson;
using test::parseOrderedJson;

template <typename R>
ordered_json roundTrip(const nlohmann::json& json) {
    return R::fromJson(json).toJson();
}

struct RoundTripCase {
    const char* record;
    ordered_json (*write)(const nlohmann::json&);
    const char* input;
    // What the writer gives, keys in order; nullptr when it is the input itself.
    const char* expected = nullptr;
};

// Records whose rights make the JSON long are covered in permission_test.cpp.
const RoundTripCase roundTripCases[] = {
    {"Audit", roundTrip<Audit>, R"({})"},
    {"Audit", roundTrip<Audit>,
     R"({"createdBy": "u1", "createdByUsername": "Ann", "createdDate": "2024-05-01T10:20:30.123Z", "createdOn": 3,
         "modifiedBy": "u2", "modifiedByUsername": "Bob", "modifiedDate": "2024-05-02T08:00:00.000", "modifiedOn": 4})"},
    {"Audit", roundTrip<Audit>, R"({"createdOn": 7.9, "modifiedDate": "2024-05-01T10:20:30.1234567Z"})",
     R"({"createdOn": 7, "modifiedDate": "2024-05-01T10:20:30.123456Z"})"},
    {"ExpireBool", roundTrip<ExpireBool>, R"({})", R"({"expireInMinutes": null, "value": null})"},
    {"ExpireBool", roundTrip<ExpireBool>, R"({"value": true, "expireInMinutes": 30.0})",
     R"({"expireInMinutes": 30, "value": true})"},
    {"CheckoutRecord", roundTrip<CheckoutRecord>, R"({})",
     R"({"userId": null, "checkedOutAt": null, "expirationDate": null, "comment": null, "machineName": null})"},
    {"CheckoutRecord", roundTrip<CheckoutRecord>,
     R"({"userId": "u", "checkedOutAt": "2024-05-01T10:00:00.000Z", "expirationDate": "2024-05-01T11:00:00.000Z",
         "comment": "c", "machineName": "m"})"},
    {"EntryMetaData", roundTrip<EntryMetaData>, R"({})"},
    {"EntryMetaData", roundTrip<EntryMetaData>,
     R"({"description": "d", "name": "n", "version": 3, "sensitiveKey": "s", "passwordKey": "p",
         "passwordChanged": "2024-05-01T10:20:30.500Z", "type": 1, "permissions": {"groups": {}, "users": {}},
         "parentId": "f", "vaultVersion": 2, "connectionType": 25, "targetEntryId": "t"})"},
    {"EntryMetaData", roundTrip<EntryMetaData>, R"({"version": 3.0, "name": null, "permissions": {}})",
     R"({"version": 3, "permissions": {"groups": {}, "users": {}}})"},
    {"Entry", roundTrip<Entry>, R"({})"},
    {"Entry", roundTrip<Entry>,
     R"({"id": "e1", "audit": {"createdBy": "u1"}, "data": "cipher", "metadata": {"name": "n"},
         "sensitiveKey": "s", "passwordKey": "p", "attachments": ["a1", "a2"], "version": "v7",
         "aggregatedUserPermissions": {"addEntries": false, "deleteEntries": false, "editEntries": true,
             "executeEntries": false, "manageAttachments": false, "manageDocumentation": false, "viewEntries": true,
             "viewEntryHistory": false, "viewEntryLogs": false, "viewPassword": true, "viewPasswordHistory": false,
             "viewSensitive": false, "viewSensitiveHistory": false, "forceCheckin": false, "approveCheckout": false,
             "temporaryAccessApprover": false, "viewRecordings": false, "editVPNSSHGatewayConfiguration": false,
             "editSessionRecordingConfiguration": true},
         "aggregatedUserTemporaryPermissions": {"viewPassword": {"expireInMinutes": 5, "value": true}}})",
     nullptr},
    {"EntryTemporaryPermission", roundTrip<EntryTemporaryPermission>, R"({})"},
    {"EntryTemporaryPermission", roundTrip<EntryTemporaryPermission>,
     R"({"editEntries": {"expireInMinutes": null, "value": false}, "viewPassword": {"expireInMinutes": 30, "value": true}})"},
    {"EntryTemporaryPermission", roundTrip<EntryTemporaryPermission>, R"({"viewPassword": {}, "editEntries": null})",
     R"({"viewPassword": {"expireInMinutes": null, "value": null}})"},
    {"EntryPermissions", roundTrip<EntryPermissions>, R"({})", R"({"groups": {}, "users": {}})"},
    {"EntryPermissions", roundTrip<EntryPermissions>, R"({"groups": null, "users": null})",
     R"({"groups": {}, "users": {}})"},
    {"VaultPermissions", roundTrip<VaultPermissions>, R"({})", R"({"users": null, "groups": null})"},
    {"VaultPermissions", roundTrip<VaultPermissions>, R"({"users": {"u1": null}})",
     R"({"users": {"u1": null}, "groups": null})"},
    {"VaultRole", roundTrip<VaultRole>, R"({})", R"({"id": null, "name": null, "permission": null})"},
    {"SystemPermissions", roundTrip<SystemPermissions>, R"({})", R"({"users": null, "groups": null})"},
    {"EntryRole", roundTrip<EntryRole>, R"({"name": "Reader"})",
     R"({"id": null, "name": "Reader", "permission": null})"},
    {"EntryRole", roundTrip<EntryRole>, R"({"id": "r", "permission": {"viewEntries": true, "addEntries": null}})",
     R"({"id": "r", "name": null, "permission": {"addEntries": false, "deleteEntries": false, "editEntries": false,
         "executeEntries": false, "manageAttachments": false, "manageDocumentation": false, "viewEntries": true,
         "viewEntryHistory": false, "viewEntryLogs": false, "viewPassword": false, "viewPasswordHistory": false,
         "viewSensitive": false, "viewSensitiveHistory": false, "forceCheckin": false, "approveCheckout": false,
         "temporaryAccessApprover": false, "viewRecordings": false, "editVPNSSHGatewayConfiguration": false,
         "editSessionRecordingConfiguration": false}})"},
    {"Vault", roundTrip<Vault>, R"({})",
     R"({"id": null, "name": "", "description": null, "vaultPermissions": null, "aggregatedUserPermissions": null,
         "audit": null, "type": 1, "state": 0, "version": 1, "visibility": 0, "sortPriority": 0,
         "pamConfigurations": null, "isAllowedOffline": null, "vaultContentType": 0, "vaultTransactionStates": null})"},
    {"Vault", roundTrip<Vault>,
     R"({"id": "v1", "name": "Ops", "description": "d", "vaultPermissions": {"users": {}, "groups": null},
         "aggregatedUserPermissions": null, "audit": {"createdOn": 1}, "type": 2, "state": 2, "version": 9,
         "visibility": 1, "sortPriority": 5,
         "pamConfigurations": {"usePasswordTemplateFromProvider": true, "passwordTemplateId": "pt"},
         "isAllowedOffline": false, "vaultContentType": 5,
         "vaultTransactionStates": {"vaultId": "v1", "id": "t9", "tick": 12}})"},
    {"Vault", roundTrip<Vault>, R"({"name": null, "type": null, "version": 4.6, "vaultContentType": null})",
     R"({"id": null, "name": "", "description": null, "vaultPermissions": null, "aggregatedUserPermissions": null,
         "audit": null, "type": 1, "state": 0, "version": 4, "visibility": 0, "sortPriority": 0,
         "pamConfigurations": null, "isAllowedOffline": null, "vaultContentType": 0, "vaultTransactionStates": null})"},
    {"VaultTransactionState", roundTrip<VaultTransactionState>, R"({"tick": 12.0})",
     R"({"vaultId": null, "id": null, "tick": 12})"},
    {"TransactionStates", roundTrip<TransactionStates>, R"({"vaults": {}})", R"({"vaults": {}, "system": null})"},
    {"TransactionStates", roundTrip<TransactionStates>,
     R"({"vaults": {"v1": {"vaultId": "v1", "id": "t", "tick": 3}}, "system": {"id": "s", "tick": 99}})"},
    {"PAMVaultConfigurations", roundTrip<PAMVaultConfigurations>, R"({})",
     R"({"usePasswordTemplateFromProvider": null, "passwordTemplateId": null})"},
    {"User", roundTrip<User>, R"({})",
     R"({"name": null, "id": null, "email": null, "isAdministrator": null, "isEnabled": null, "locale": null,
         "userInvitationState": null, "userType": null, "userKey": null, "canAccessOffline": null,
         "userSendMessagePermission": null, "isOrganizationMember": false, "isSynchronizedToOrganization": false,
         "userVaultState": 0})"},
    {"User", roundTrip<User>,
     R"({"name": "Ann", "id": "u1", "email": "a@x", "isAdministrator": true, "isEnabled": true, "locale": "fr",
         "userInvitationState": 2, "userType": 0, "userKey": "k", "canAccessOffline": true,
         "userSendMessagePermission": 1, "isOrganizationMember": true, "isSynchronizedToOrganization": true,
         "userVaultState": 7})"},
    {"User", roundTrip<User>,
     R"({"id": "u1", "vaultId": "v", "settings": {}, "gravatarUrl": "g", "emergencyIsEnabled": true, "audit": {}})",
     R"({"name": null, "id": "u1", "email": null, "isAdministrator": null, "isEnabled": null, "locale": null,
         "userInvitationState": null, "userType": null, "userKey": null, "canAccessOffline": null,
         "userSendMessagePermission": null, "isOrganizationMember": false, "isSynchronizedToOrganization": false,
         "userVaultState": 0})"},
    {"AuthenticatedUser", roundTrip<AuthenticatedUser>, R"({"userVaultState": 1.0})",
     R"({"name": null, "id": null, "email": null, "isAdministrator": null, "isEnabled": null, "locale": null,
         "userInvitationState": null, "userType": null, "userKey": null, "canAccessOffline": null,
         "userSendMessagePermission": null, "isOrganizationMember": false, "isSynchronizedToOrganization": false,
         "userVaultState": 1, "groups": null, "systemPermission": null})"},
    {"UserSettings", roundTrip<UserSettings>, R"({})",
     R"({"landingVaultId": null, "theme": 0, "entryViewMode": 2, "favoriteVaultIds": null,
         "lastReleaseNotesVersionSeen": "", "showNewReleaseNotesOnLoad": false, "firstLogin": false,
         "usageProfile": 0, "systemMessageHashToHide": null, "sharedSettingsEncrypted": null})"},
    {"UserSettings", roundTrip<UserSettings>,
     R"({"landingVaultId": "v", "theme": 1, "entryViewMode": 0, "favoriteVaultIds": ["a", null],
         "lastReleaseNotesVersionSeen": "2025.1", "showNewReleaseNotesOnLoad": true, "firstLogin": true,
         "usageProfile": 3, "systemMessageHashToHide": "h", "sharedSettingsEncrypted": "e"})"},
    {"Group", roundTrip<Group>, R"({})",
     R"({"name": null, "id": null, "description": null, "userIds": null, "audit": null,
         "isOrganizationMember": false, "isSynchronizedToOrganization": false})"},
    {"Group", roundTrip<Group>,
     R"({"name": "Ops", "id": "g1", "description": "d", "userIds": ["u1", null], "audit": {"modifiedOn": 2},
         "isOrganizationMember": true, "isSynchronizedToOrganization": false})"},
    {"UserHistory", roundTrip<UserHistory>, R"({"tags": {"a": 1, "b": [true, null], "c": {"d": "e"}}})",
     R"({"name": null, "id": null, "email": null, "gravatarUrl": null,
         "tags": {"a": 1, "b": [true, null], "c": {"d": "e"}}})"},
    {"PellixAccess", roundTrip<PellixAccess>, R"({})",
     R"({"id": null, "email": null, "type": null, "name": null, "createdOn": "", "version": 2, "url": null,
         "subdomain": null})"},
    {"PellixAccess", roundTrip<PellixAccess>,
     R"({"id": "s", "email": "a@x", "type": "cloud", "name": "Acme", "createdOn": "2024-05-01T10:20:30.1234567Z",
         "version": 3.0, "url": "https://acme.example", "subdomain": "acme"})",
     R"({"id": "s", "email": "a@x", "type": "cloud", "name": "Acme", "createdOn": "2024-05-01 10:20:30.123456Z",
         "version": 3, "url": "https://acme.example", "subdomain": "acme"})"},
    {"PellixAccess", roundTrip<PellixAccess>, R"({"createdOn": ""})",
     R"({"id": null, "email": null, "type": null, "name": null, "createdOn": "", "version": 2, "url": null,
         "subdomain": null})"},
    {"TrelvikUserProvisionResponse", roundTrip<TrelvikUserProvisionResponse>, R"({"pubkey": "K"})",
     R"({"userId": null, "pubkey": "K"})"},
    {"EntryPassword", roundTrip<EntryPassword>, R"({"passwordKey": "x"})",
     R"({"passwordKey": "x", "sensitiveKey": null, "version": null})"},
    {"EntryPassword", roundTrip<EntryPassword>, R"({"passwordKey": "x", "sensitiveKey": "y", "version": 2.7})",
     R"({"passwordKey": "x", "sensitiveKey": "y", "version": 2})"},
    {"Log", roundTrip<Log>, R"({"platform": 10.0})",
     R"({"arguments": null, "dateTime": null, "id": null, "message": null, "userId": null, "platform": 10,
         "userIpAddress": null, "data": null, "batchId": null, "sessionId": null})"},
    {"Log", roundTrip<Log>,
     R"({"arguments": ["a", null], "dateTime": "2024-05-01T10:20:30.000Z", "id": "l", "message": "m", "userId": "u",
         "platform": 2, "userIpAddress": {"ipv4": "10.0.0.1", "ipv6": null}, "data": "d", "batchId": "b",
         "sessionId": "abcdefghij"})"},
    {"LogIpAddress", roundTrip<LogIpAddress>, R"({})", R"({"ipv4": null, "ipv6": null})"},
    {"BrokenEntryMetadata", roundTrip<BrokenEntryMetadata>, R"({"entryId": "e"})",
     R"({"vaultName": null, "vaultId": null, "entryName": null, "entryId": "e", "entryIcon": null,
         "entryColor": null})"},
    {"PassphraseGeneratorConfiguration", roundTrip<PassphraseGeneratorConfiguration>, R"({})",
     R"({"passphraseAppendNumber": 0, "passphraseCapitalizeFirstLetter": 0, "passphraseDictionary": 0,
         "linkedDictionaryId": "5ec83fd8-3e08-443d-bd95-b4f5edf123c2", "passphraseAppendNumberFrequency": 0,
         "passphraseLength": 5, "passphraseMaxLength": 0, "wordSeperator": "-", "passphraseAppendSpecialChar": 0,
         "passphraseAppendSpecialCharFrequency": 0, "passphraseSpecialChar": ""})"},
    {"PassphraseGeneratorConfiguration", roundTrip<PassphraseGeneratorConfiguration>,
     R"({"passphraseLength": 7.0, "wordSeperator": null, "passphraseSpecialChar": null, "passphraseDictionary": 9})",
     R"({"passphraseAppendNumber": 0, "passphraseCapitalizeFirstLetter": 0, "passphraseDictionary": 9,
         "linkedDictionaryId": "5ec83fd8-3e08-443d-bd95-b4f5edf123c2", "passphraseAppendNumberFrequency": 0,
         "passphraseLength": 7, "passphraseMaxLength": 0, "wordSeperator": "-", "passphraseAppendSpecialChar": 0,
         "passphraseAppendSpecialCharFrequency": 0, "passphraseSpecialChar": ""})"},
    {"TemporaryAccessRequest", roundTrip<TemporaryAccessRequest>, R"({})",
     R"({"id": null, "vaultId": null, "entryId": null, "entryName": null, "requesterMessage": null,
         "approverMessage": null, "audit": null, "entryPermission": null, "requestedEntryPermission": null,
         "requestedMinutes": null, "remainingMinutes": null, "expiresInMinutes": null, "requestFor": null,
         "approverId": null, "endTime": null, "startTime": null, "customTimeFrame": null,
         "temporaryAccessRequestStatus": null, "linkedEntriesIds": null})"},
    {"TemporaryAccessStatusHistory", roundTrip<TemporaryAccessStatusHistory>,
     R"({"id": "h", "status": 2.0, "auditStamp": {"a": 1}})", R"({"id": "h", "status": 2, "auditStamp": {"a": 1}})"},
    {"TemporaryAccessStatusHistory", roundTrip<TemporaryAccessStatusHistory>, R"({"auditStamp": "2024"})",
     R"({"id": null, "status": null, "auditStamp": "2024"})"},
    {"VaultAccessRequest", roundTrip<VaultAccessRequest>, R"({})", R"({"vaultId": null, "vaultPermissionRole": null})"},
    {"VaultAccessRequest", roundTrip<VaultAccessRequest>,
     R"({"id": "r", "approverId": "a", "approverMessage": "ok", "audit": {}, "requesterMessage": "please",
         "requestFor": "u", "status": 1, "statusHistory": [{"id": "h", "status": 0, "auditStamp": null}],
         "vaultId": "v", "vaultPermissionRole": null})"},
};

TEST(PellixRecordRoundTrip, EveryRecordWritesWhatItReadInItsOwnOrder) {
    for (const RoundTripCase& c : roundTripCases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.input);
        const ordered_json written = c.write(parseJson(c.input));
        const ordered_json expected = parseOrderedJson(c.expected ? c.expected : c.input);
        EXPECT_EQ(written, expected) << written.dump();
        // Equality of ordered values is order-sensitive; the keys say where it differs.
        EXPECT_EQ(test::keysOf(written), test::keysOf(expected));
    }
}

TEST(PellixRecordRoundTrip, ReadersRefuseANonObject) {
    for (const RoundTripCase& c : roundTripCases) {
        SCOPED_TRACE(c.record);
        EXPECT_THROW(c.write(nlohmann::json::array()), RecordTypeError);
    }
}

}  // namespace
}  // namespace korvane::business
