#pragma once

// Small records that carry one piece of a decrypted entry in the shape a list
// row, a tile or a keyed notifier wants: the credential group of an entry,
// one row of a password list, one security question, and the inputs of the
// one-time-password tile for an item of a password list. The parameters of an
// entry's one-time-password generator (OneTimePassword) are with the entry's
// OTP readers (entry_otp.h).
//
// Rows holding a revealed password keep it only while the row lives; the
// rows are rebuilt from the entry, never stored.

#include "schema/records/data_entry_connection.h"
#include "schema/records/password_list_item.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::schema {
class CredentialsConnection;
}

namespace korvane::models {

class ResolvedDecryptedEntry;

// Where an entry's or folder's credentials come from, one tile per source
// (host, alternate host, linked or inherited credential ...). The resolvers
// of the entry dashboards give none rather than an empty one.
template <typename Tile>
struct CredentialGroupData {
    std::vector<Tile> tiles;
    bool isEmpty() const { return tiles.empty(); }
};

// One row of a password-list entry.
struct PasswordListItemVm {
    schema::PasswordListItem item;
    // The item's password once revealed or resolved.
    std::optional<std::string> safePassword;

    PasswordListItemVm(schema::PasswordListItem listItem, std::optional<std::string> password)
        : item(std::move(listItem)), safePassword(std::move(password)) {}
    // A new, empty item without a password (a row the user adds).
    static PasswordListItemVm empty();
    // One row per item of the credential's password list (a null item gives
    // an empty row), its password taken from the item's "SafePassword".
    static std::vector<PasswordListItemVm> rowsOf(const schema::CredentialsConnection* credentials);
};

// One security question of a data entry.
struct SecurityQuestionsItems {
    std::string question;
    std::optional<std::string> answer;
    friend bool operator==(const SecurityQuestionsItems&, const SecurityQuestionsItems&) = default;

    // The overview's questions: one per pair "SecurityQuestionN" and
    // "SafeSecurityAnswerN" (N from 1 to 5) whose two members are both set,
    // with the question only; the answer stays hidden until revealed.
    static std::vector<SecurityQuestionsItems> overviewItems(const schema::DataEntryConnection* dataEntry);
};

// Inputs of the one-time-password tile for one item of a password list. Each
// use builds a new input; two inputs are the same only when they are the same
// object (compare the pointers that hold them).
struct PasswordEntryOtpInput {
    schema::PasswordListItem item;
    // The resolved cloud-vault entry that holds the list.
    std::shared_ptr<const ResolvedDecryptedEntry> entry;
};

struct PasswordPartialOtpInput {
    schema::PasswordListItem item;
    // The Zarvix entry summary (PartialConnectionModel) as its JSON object.
    std::shared_ptr<const nlohmann::json> partialConnection;
};

}  // namespace korvane::models
