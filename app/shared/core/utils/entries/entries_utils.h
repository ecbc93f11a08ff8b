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

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
    static EntryIndex indexByConnectionId(const std::vector<DecryptedEntry>* entries);
    // New ids for entries about to be copied, with their parents and links
    // following; `newId` draws a new id (a random UUID unless a test says).
    static std::vector<DecryptedEntry>& updateEntriesIdAndLinkId(std::vector<DecryptedEntry>& entries,
                                                                 const std::function<std::string()>& newId = {});
    // Gives a credential entry with an unset credential type Default (in place).
    static bool isEntrySupported(DecryptedEntry& entry);
    static std::optional<std::vector<const DecryptedEntry*>> findContactsAndParents(
        const std::vector<DecryptedEntry>* entries, std::optional<schema::ContactConnectionType> contactType);
};

}  // namespace korvane::utils
