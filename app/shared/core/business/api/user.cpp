#include "shared/core/business/api/user.h"

#include "shared/core/models/record_json.h"

namespace korvane::business {

namespace {

using record_json::BadElement;
using record_json::field;
using record_json::RecordField;

constexpr std::array<RecordField<UserSettings>, 10> settingsFields{{
    field<&UserSettings::landingVaultId>("landingVaultId"),
    field<&UserSettings::theme>("theme"),
    field<&UserSettings::entryViewMode>("entryViewMode"),
    field<&UserSettings::favoriteVaultIds>("favoriteVaultIds"),
    field<&UserSettings::lastReleaseNotesVersionSeen>("lastReleaseNotesVersionSeen"),
    field<&UserSettings::showNewReleaseNotesOnLoad>("showNewReleaseNotesOnLoad"),
    field<&UserSettings::firstLogin>("firstLogin"),
    field<&UserSettings::usageProfile>("usageProfile"),
    field<&UserSettings::systemMessageHashToHide>("systemMessageHashToHide"),
    field<&UserSettings::sharedSettingsEncrypted>("sharedSettingsEncrypted"),
}};

// The members written, in writing order.
constexpr std::array<RecordField<User>, 14> userWrittenFields{{
    field<&User::name>("name"),
    field<&User::id>("id"),
    field<&User::email>("email"),
    field<&User::isAdministrator>("isAdministrator"),
    field<&User::isEnabled>("isEnabled"),
    field<&User::locale>("locale"),
    field<&User::userInvitationState>("userInvitationState"),
    field<&User::userType>("userType"),
    field<&User::userKey>("userKey"),
    field<&User::canAccessOffline>("canAccessOffline"),
    field<&User::userSendMessagePermission>("userSendMessagePermission"),
    field<&User::isOrganizationMember>("isOrganizationMember"),
    field<&User::isSynchronizedToOrganization>("isSynchronizedToOrganization"),
    field<&User::userVaultState>("userVaultState"),
}};

// The members read but never written.
constexpr std::array<RecordField<User>, 5> userReadOnlyFields{{
    field<&User::gravatarUrl>("gravatarUrl"),
    field<&User::emergencyIsEnabled>("emergencyIsEnabled"),
    field<&User::audit>("audit"),
    field<&User::vaultId>("vaultId"),
    field<&User::settings>("settings"),
}};

constexpr std::array<RecordField<AuthenticatedUser>, 2> authenticatedFields{{
    field<&AuthenticatedUser::groups>("groups", BadElement::skipAndLog),
    field<&AuthenticatedUser::systemPermission>("systemPermission"),
}};

constexpr std::array<RecordField<UserHistory>, 5> historyFields{{
    field<&UserHistory::name>("name"),
    field<&UserHistory::id>("id"),
    field<&UserHistory::email>("email"),
    field<&UserHistory::gravatarUrl>("gravatarUrl"),
    field<&UserHistory::tags>("tags"),
}};

void readUser(const nlohmann::json& json, User& user, std::string_view where) {
    record_json::readRecordInto(json, user, userWrittenFields, where);
    record_json::readRecordInto(json, user, userReadOnlyFields, where);
}

}  // namespace

UserSettings UserSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, settingsFields, "UserSettings.fromJson");
}

nlohmann::ordered_json UserSettings::toJson() const {
    return record_json::writeRecord(*this, settingsFields);
}

bool User::isUserVaultAvailable(bool haveSystemSettings, std::optional<bool> allowUserVault) const {
    if (!haveSystemSettings) {
        return true;
    }
    switch (userVaultState) {
        case userVaultStateBySetting:
            return allowUserVault.value_or(false);
        case userVaultStateUnavailable:
            return false;
        default:
            return true;
    }
}

User User::fromJson(const nlohmann::json& json) {
    User user;
    readUser(json, user, "User.fromJson");
    return user;
}

nlohmann::ordered_json User::toJson() const {
    return record_json::writeRecord(*this, userWrittenFields);
}

AuthenticatedUser AuthenticatedUser::fromJson(const nlohmann::json& json) {
    AuthenticatedUser user;
    record_json::readRecordInto(json, user, authenticatedFields, "AuthenticatedUser.fromJson");
    readUser(json, user, "AuthenticatedUser.fromJson");
    return user;
}

nlohmann::ordered_json AuthenticatedUser::toJson() const {
    nlohmann::ordered_json json = User::toJson();
    record_json::writeRecordInto(json, *this, authenticatedFields);
    return json;
}

UserHistory UserHistory::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, historyFields, "UserHistory.fromJson");
}

nlohmann::ordered_json UserHistory::toJson() const {
    return record_json::writeRecord(*this, historyFields);
}

}  // namespace korvane::business
