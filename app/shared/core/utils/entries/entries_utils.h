#pragma once

// The credential and tree rules of decrypted entries: what an entry's user
// name, password and domain are (through its own fields, or those of the
// credential entry it links to), and the flat entry list of a vault seen as
// a tree: parents, ancestors, inherited one-time-password settings and
// credentials, supported types, fresh ids for copies, contacts with their
// folders.
//
// Every operation is synchronous and reads (or, where said, changes) the
// entries it is given; an entry returned is an element of the given list
// (or the given entry itself). Missing records along a path count as absent
// values; nothing fails on incomplete entries.
//
// Loops end: a chain of credential links that comes back to an entry already
// visited stops there (the entry reached last supplies the credentials), and
// a parent chain that loops stops at the first entry met again. The search of
// inherited credentials keeps its limit of 24 levels.
//
// Passwords are returned as the entry holds them (a protected value of a
// cloud entry is resolved by the caller); callers keep them no longer than
// the action that needs them.

#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/utils/entries/entry_json_path.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::models {
class ResolvedDecryptedEntry;
}
namespace korvane::business {
struct Vault;
}

namespace korvane::utils {

using models::DecryptedEntry;
using EntryIndex = std::map<std::string, const DecryptedEntry*, std::less<>>;

// Marker values of CredentialConnectionID.
inline constexpr std::string_view inheritCredentialMarker = "1310CF82-6FAB-4B7A-9EEA-3E2E451CA2CF";
inline constexpr std::string_view noCredentialMarker = "B87B29D9-9239-4D7B-86D8-9B53DCD3BA9F";
// A parentId meaning "directly under the root".
inline constexpr std::string_view zeroId = "00000000-0000-0000-0000-000000000000";
// Metadata entry-type codes.
inline constexpr std::int64_t shortcutTypeCode = 42;
inline constexpr std::int64_t dataEntryTypeCode = 32;
// Levels of inheritance followed beyond the first.
inline constexpr int maxInheritanceDepth = 24;

struct CreditCardResult {
    std::optional<std::string> password;
    std::optional<std::string> pin;
    friend bool operator==(const CreditCardResult&, const CreditCardResult&) = default;
};

struct EmailAccountPasswordResult {
    std::optional<std::string> pop3;
    std::optional<std::string> imap;
    std::optional<std::string> smtp;
    friend bool operator==(const EmailAccountPasswordResult&, const EmailAccountPasswordResult&) = default;
};

// The items of a password list, as their JSON records.
struct PasswordListResult {
    std::vector<nlohmann::ordered_json> items;
    friend bool operator==(const PasswordListResult&, const PasswordListResult&) = default;
};

// No value, a text, a password list, a card's or an e-mail account's passwords.
using PasswordResult =
    std::variant<std::monostate, std::string, PasswordListResult, CreditCardResult, EmailAccountPasswordResult>;

// The JSON paths of a card's PIN and password.
struct CreditCardJsonResult {
    EntryJsonPath pin;
    EntryJsonPath password;
    friend bool operator==(const CreditCardJsonResult&, const CreditCardJsonResult&) = default;
};

// The JSON paths of an e-mail account's POP3, IMAP and SMTP passwords.
struct EmailAccountPasswordJsonResult {
    EntryJsonPath pop3;
    EntryJsonPath imap;
    EntryJsonPath smtp;
    friend bool operator==(const EmailAccountPasswordJsonResult&, const EmailAccountPasswordJsonResult&) = default;
};

// No path, one path, or the paths of a card or an e-mail account.
using PasswordJsonPathResult =
    std::variant<std::monostate, EntryJsonPath, CreditCardJsonResult, EmailAccountPasswordJsonResult>;

// What the asynchronous operations need of the Pellix services (the entries
// service of the space and its key requests).
class EntriesUtilsServices {
public:
    enum class KeyKind { password, sensitive };

    virtual ~EntriesUtilsServices() = default;
    // The entry's password or sensitive-data key from the cloud vault; none
    // when the vault gives none.
    virtual QCoro::Task<std::optional<std::string>> getPasswordOrSensitiveKey(std::string vaultId,
                                                                              std::optional<std::string> entryId,
                                                                              KeyKind kind) = 0;
    // Every decrypted entry of the vault (the entries service, default options).
    virtual QCoro::Task<std::vector<DecryptedEntry>> getAllEntries(std::string vaultId) = 0;
};

// The entries a resolved entry is resolved within (its list), shared.
using ResolvedEntryList = std::shared_ptr<const std::vector<DecryptedEntry>>;

class EntriesUtils {
public:
    EntriesUtils() = delete;

    // Credential readers (the entry's direct link first).
    static const DecryptedEntry* getLinkedCredential(const DecryptedEntry& entry,
                                                     const std::vector<DecryptedEntry>* candidates,
                                                     const EntryIndex* byConnectionId = nullptr);
    static std::optional<std::string> getUsernameByEntry(const DecryptedEntry& entry,
                                                         const std::vector<DecryptedEntry>* candidates,
                                                         const EntryIndex* byConnectionId = nullptr);
    static PasswordResult getPasswordByEntry(const DecryptedEntry& entry, const std::vector<DecryptedEntry>* candidates,
                                             const EntryIndex* byConnectionId = nullptr);
    static std::optional<std::string> getDomainByEntry(const DecryptedEntry& entry,
                                                       const std::vector<DecryptedEntry>* candidates,
                                                       const EntryIndex* byConnectionId = nullptr);
    static std::optional<std::string> getUsernameFormatByEntry(const DecryptedEntry* entry,
                                                               const std::vector<DecryptedEntry>* candidates,
                                                               const EntryIndex* byConnectionId = nullptr);
    // The JSON path of the entry's password field (the linked credential's
    // "$.Credentials.SafePassword" when it links to one); none for a shortcut,
    // an entry without content or a type without a password field. Evaluated
    // by the caller against the content written as JSON.
    static PasswordJsonPathResult getPasswordJsonPathByEntry(const DecryptedEntry& entry,
                                                             const std::vector<DecryptedEntry>* candidates);

    // The same readings on a resolved entry, resolved: a linked credential
    // (looked up in `candidates`) is resolved in its turn within `vault` and
    // `candidates`, and its resolved user name or domain returned; otherwise
    // the field of the entry's own type is read from the resolved content.
    // No folder or root step; a shortcut gives none.
    static std::optional<std::string> getUsernameByResolvedEntry(const models::ResolvedDecryptedEntry& entry,
                                                                 const ResolvedEntryList& candidates,
                                                                 const std::shared_ptr<const business::Vault>& vault);
    static std::optional<std::string> getDomainByResolvedEntry(const models::ResolvedDecryptedEntry& entry,
                                                               const ResolvedEntryList& candidates,
                                                               const std::shared_ptr<const business::Vault>& vault);
    static std::optional<std::string> getUsernameFormatByResolvedEntry(
        const models::ResolvedDecryptedEntry* entry, const ResolvedEntryList& candidates,
        const std::shared_ptr<const business::Vault>& vault);

    // A non-empty text, a non-empty list of texts, an e-mail result with a
    // non-empty password or a card result with a non-empty PIN or password.
    static bool isValidPassword(const PasswordResult& password);

    // Tree rules.
    static bool isChild(const DecryptedEntry& parent, const DecryptedEntry& child);
    static std::vector<const DecryptedEntry*> getAncestors(const DecryptedEntry& entry,
                                                           const std::vector<DecryptedEntry>& entries);
    static bool isDescendant(const DecryptedEntry& folder, const DecryptedEntry& entry,
                             const std::vector<DecryptedEntry>& entries);
    static bool isChildFromGroup(const DecryptedEntry* parent, const DecryptedEntry& child);
    static const DecryptedEntry* getParentFromGroup(const DecryptedEntry& entry,
                                                    const std::vector<DecryptedEntry>& entries);
    static const DecryptedEntry* getInheritedOtpEntry(const DecryptedEntry& entry,
                                                      const std::vector<DecryptedEntry>& entries);
    static const DecryptedEntry* getInheritedOrLinkedEntry(const DecryptedEntry& entry,
                                                           const std::vector<DecryptedEntry>* entries,
                                                           const EntryIndex* byConnectionId = nullptr);
    static const DecryptedEntry* getEntryByCredentialSource(const std::vector<const DecryptedEntry*>& candidates);
    static const DecryptedEntry* getRecursiveInheritedCredentialEntry(const DecryptedEntry* entry,
                                                                      const std::vector<DecryptedEntry>& entries,
                                                                      int depth = 0);
    // The same search over every entry of the vault, loaded through the
    // services; a copy of the ancestor found, or none.
    static QCoro::Task<std::optional<DecryptedEntry>> getAncestorDecryptedEntry(EntriesUtilsServices& services,
                                                                                std::string vaultId,
                                                                                DecryptedEntry entry);
    static EntryIndex indexByConnectionId(const std::vector<DecryptedEntry>* entries);
    // New ids for entries about to be copied, with their parents and links
    // following; `newId` draws a new id (a random UUID unless a test says).
    static std::vector<DecryptedEntry>& updateEntriesIdAndLinkId(std::vector<DecryptedEntry>& entries,
                                                                 const std::function<std::string()>& newId = {});
    // Fill the metadata's passwordKey (sensitiveKey) from the cloud vault when
    // it is missing, storing what the fetch gives, none included; a present
    // key is left alone. The entry is held until the fetch returns and the
    // key is written into that same object.
    static QCoro::Task<> setEntryPasswordKey(EntriesUtilsServices& services, std::shared_ptr<DecryptedEntry> entry,
                                             std::string vaultId);
    static QCoro::Task<> setEntrySensitiveKey(EntriesUtilsServices& services, std::shared_ptr<DecryptedEntry> entry,
                                              std::string vaultId);
    // Gives a credential entry with an unset credential type Default (in place).
    static bool isEntrySupported(DecryptedEntry& entry);
    static std::optional<std::vector<const DecryptedEntry*>> findContactsAndParents(
        const std::vector<DecryptedEntry>* entries, std::optional<schema::ContactConnectionType> contactType);
};

}  // namespace korvane::utils
