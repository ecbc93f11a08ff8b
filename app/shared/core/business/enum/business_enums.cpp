#include "shared/core/business/enum/entry_permission_type.h"
#include "shared/core/business/enum/passphrase_enums.h"
#include "shared/core/business/enum/temporary_access_request_status.h"
#include "shared/core/business/enum/vault_content_type.h"

#include <array>

namespace korvane::business {

namespace {

// The text of a member whose value is its position in `names`; "" for a value
// outside the list (only reachable through a cast).
template <typename E, std::size_t N>
std::string_view nameAt(E value, const std::array<std::string_view, N>& names) {
    const auto index = static_cast<std::int64_t>(value);
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)]
                                                             : std::string_view{};
}

}  // namespace

std::string_view toString(VaultContentType value) {
    static constexpr std::array<std::string_view, 6> names{
        "VaultContentType.Default",     "VaultContentType.Everything",          "VaultContentType.Secrets",
        "VaultContentType.Credentials", "VaultContentType.BusinessInformation", "VaultContentType.PAM",
    };
    return nameAt(value, names);
}

std::optional<VaultContentType> vaultContentTypeAt(std::int64_t position) {
    if (position < 0 || position > static_cast<std::int64_t>(VaultContentType::PAM)) {
        return std::nullopt;
    }
    return static_cast<VaultContentType>(position);
}

std::string_view toString(TemporaryAccessRequestStatus value) {
    static constexpr std::array<std::string_view, 6> names{
        "TemporaryAccessRequestStatus.Allowed",   "TemporaryAccessRequestStatus.Denied",
        "TemporaryAccessRequestStatus.Pending",   "TemporaryAccessRequestStatus.Expired",
        "TemporaryAccessRequestStatus.Cancelled", "TemporaryAccessRequestStatus.Revoked",
    };
    return nameAt(value, names);
}

std::string_view labelKey(TemporaryAccessRequestStatus value) {
    static constexpr std::array<std::string_view, 6> keys{
        "lblApproved", "lblDenied", "lblPending", "lblExpired", "lblCanceled", "lblTemporaryAccessRequestRevoked",
    };
    return nameAt(value, keys);
}

std::string_view toString(EntryPermissionType value) {
    static constexpr std::array<std::string_view, entryPermissionTypeCount> names{
        "EntryPermissionType.ViewEntries",
        "EntryPermissionType.AddEntries",
        "EntryPermissionType.EditEntries",
        "EntryPermissionType.DeleteEntries",
        "EntryPermissionType.ExecuteEntries",
        "EntryPermissionType.ViewPassword",
        "EntryPermissionType.ViewPasswordHistory",
        "EntryPermissionType.ManageAttachments",
        "EntryPermissionType.ManageDocumentation",
        "EntryPermissionType.ViewEntryLogs",
        "EntryPermissionType.ViewEntryHistory",
        "EntryPermissionType.ViewSensitive",
        "EntryPermissionType.ViewSensitiveHistory",
        "EntryPermissionType.ForceCheckin",
        "EntryPermissionType.ApproveCheckout",
        "EntryPermissionType.TemporaryAccessApprover",
        "EntryPermissionType.ViewRecordings",
        "EntryPermissionType.EditVPNSSHGatewayConfiguration",
        "EntryPermissionType.EditSessionRecordingConfiguration",
    };
    return nameAt(value, names);
}

std::string_view toString(PassphraseAppendNumber value) {
    static constexpr std::array<std::string_view, 3> names{
        "PassphraseAppendNumber.None", "PassphraseAppendNumber.Randomly", "PassphraseAppendNumber.LastWord"};
    return nameAt(value, names);
}

std::string_view toString(PassphraseAppendSpecialChar value) {
    static constexpr std::array<std::string_view, 3> names{"PassphraseAppendSpecialChar.None",
                                                           "PassphraseAppendSpecialChar.Randomly",
                                                           "PassphraseAppendSpecialChar.LastWord"};
    return nameAt(value, names);
}

std::string_view toString(PassphraseCapitalizeFirstLetter value) {
    static constexpr std::array<std::string_view, 3> names{"PassphraseCapitalizeFirstLetter.None",
                                                           "PassphraseCapitalizeFirstLetter.FirstWord",
                                                           "PassphraseCapitalizeFirstLetter.All"};
    return nameAt(value, names);
}

std::string_view toString(PassphraseDictionaryValue value) {
    static constexpr std::array<std::string_view, 3> names{
        "PassphraseDictionaryValue.English", "PassphraseDictionaryValue.French", "PassphraseDictionaryValue.German"};
    return nameAt(value, names);
}

}  // namespace korvane::business
