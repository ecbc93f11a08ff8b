// Text forms, label keys and stored positions of the Pellix enumerations.

#include "shared/core/business/enum/entry_permission_type.h"
#include "shared/core/business/enum/passphrase_enums.h"
#include "shared/core/business/enum/temporary_access_request_status.h"
#include "shared/core/business/enum/vault_content_type.h"

#include <gtest/gtest.h>

namespace korvane::business {
namespace {

TEST(BusinessEnums, TextForms) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {toString(VaultContentType::BusinessInformation), "VaultContentType.BusinessInformation"},
        {toString(TemporaryAccessRequestStatus::Cancelled), "TemporaryAccessRequestStatus.Cancelled"},
        {toString(EntryPermissionType::ViewEntries), "EntryPermissionType.ViewEntries"},
        {toString(EntryPermissionType::EditSessionRecordingConfiguration),
         "EntryPermissionType.EditSessionRecordingConfiguration"},
        {toString(PassphraseAppendNumber::LastWord), "PassphraseAppendNumber.LastWord"},
        {toString(PassphraseAppendSpecialChar::Randomly), "PassphraseAppendSpecialChar.Randomly"},
        {toString(PassphraseCapitalizeFirstLetter::FirstWord), "PassphraseCapitalizeFirstLetter.FirstWord"},
        {toString(PassphraseDictionaryValue::German), "PassphraseDictionaryValue.German"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text, expected);
    }
}

TEST(BusinessEnums, TemporaryAccessLabels) {
    const std::vector<std::pair<TemporaryAccessRequestStatus, std::string_view>> cases{
        {TemporaryAccessRequestStatus::Allowed, "lblApproved"},
        {TemporaryAccessRequestStatus::Denied, "lblDenied"},
        {TemporaryAccessRequestStatus::Pending, "lblPending"},
        {TemporaryAccessRequestStatus::Expired, "lblExpired"},
        {TemporaryAccessRequestStatus::Cancelled, "lblCanceled"},
        {TemporaryAccessRequestStatus::Revoked, "lblTemporaryAccessRequestRevoked"},
    };
    for (const auto& [status, key] : cases) {
        EXPECT_EQ(labelKey(status), key);
    }
}

TEST(BusinessEnums, StoredPositionsOutsideTheListNameNoMember) {
    EXPECT_EQ(passphraseMemberAt<PassphraseAppendNumber>(2), PassphraseAppendNumber::LastWord);
    EXPECT_EQ(passphraseMemberAt<PassphraseDictionaryValue>(0), PassphraseDictionaryValue::English);
    EXPECT_FALSE(passphraseMemberAt<PassphraseCapitalizeFirstLetter>(3));
    EXPECT_FALSE(passphraseMemberAt<PassphraseAppendSpecialChar>(-1));
    EXPECT_EQ(vaultContentTypeAt(5), VaultContentType::PAM);
    EXPECT_FALSE(vaultContentTypeAt(6));
    EXPECT_FALSE(vaultContentTypeAt(-1));
}

}  // namespace
}  // namespace korvane::business
