#pragma once

// Small records that carry one piece of a decrypted entry in the shape a list
// row, a tile or a keyed notifier wants: the credential group of an entry,
// one row of a password list, one security question, and the inputs of the
// one-time-password tile for an item of a password list, and the flags of the
// desktop password-list rows. The parameters of an
// entry's one-time-password generator (OneTimePassword) are with the entry's
// OTP readers (entry_otp.h).
//
// Rows holding a revealed password keep it only while the row lives; the
// rows are rebuilt from the entry, never stored.

#include "runtime/clock.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/password_list_item.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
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

// The rows of the desktop password-list views keep view flags around the
// same item and password: the reveal button flips isRevealed; a copy sets
// isCopied for one second (PasswordListRows::markCopied); on the cloud-vault
// list isResolved says the row's password was fetched already, so revealing
// or copying fetches it only once.
struct ZarvixPasswordListRowVm {
    bool isRevealed = false;
    schema::PasswordListItem item;
    std::optional<std::string> safePassword;
    bool isCopied = false;
};

struct CloudPasswordListRowVm {
    bool isRevealed = false;
    bool isResolved = false;
    schema::PasswordListItem item;
    std::optional<std::string> safePassword;
    bool isCopied = false;
};

// The rows of one desktop password list with their flags. A copy marks its
// row copied and clears the mark one second later, whatever happens to the
// row in between (revealed, copied again); the timers end with the list.
// onChanged is called after every change of a flag.
template <typename Row>
class PasswordListRows {
public:
    PasswordListRows(Clock& listClock, std::vector<Row> listRows) : clock(listClock), rowList(std::move(listRows)) {}
    PasswordListRows(const PasswordListRows&) = delete;
    PasswordListRows& operator=(const PasswordListRows&) = delete;

    const std::vector<Row>& rows() const { return rowList; }
    std::vector<Row>& rows() { return rowList; }

    void toggleRevealed(std::size_t index) {
        if (index < rowList.size()) {
            rowList[index].isRevealed = !rowList[index].isRevealed;
            notify();
        }
    }

    // The view puts the password on the clipboard (as a sensitive value, with
    // its clearing timer) and calls this.
    void markCopied(std::size_t index) {
        if (index >= rowList.size()) {
            return;
        }
        rowList[index].isCopied = true;
        notify();
        std::erase_if(timers, [](const std::unique_ptr<ClockTimer>& timer) { return !timer->isActive(); });
        timers.push_back(clock.singleShot(std::chrono::seconds(1), [this, index] {
            if (index < rowList.size()) {
                rowList[index].isCopied = false;
                notify();
            }
        }));
    }

    std::function<void()> onChanged;

private:
    void notify() {
        if (onChanged) {
            onChanged();
        }
    }

    Clock& clock;
    std::vector<Row> rowList;
    std::vector<std::unique_ptr<ClockTimer>> timers;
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
