#pragma once

// One entry of a space as the client works with it: the Pellix entry record
// as fetched (still carrying its encrypted payload, metadata, keys and the
// user's rights), its decrypted content, and the client-side flags that the
// services and views set (health, last fetched state, favourite, shortcut,
// prompts already shown, resolved view rights).
//
// Decrypted entries live only in memory; the local cache keeps the encrypted
// Entry. Every member is public and mutable; an entry belongs to whoever holds
// it (the entry cache of the space, a notifier's state, an edit form), and
// edit forms, copies, moves, saves and exports work on a clone().
//
// Secrets: the content holds clear passwords and sensitive values, the
// metadata and the base record hold the per-entry keys. wipeSecrets()
// overwrites all of them and drops the content; the destructor calls it, so an
// entry that is let go leaves no clear value in freed memory. The owners of
// entry lists (the entry caches of a space, the global search index) wipe and
// drop their lists when the space locks or the user signs out (wipeEntries,
// GlobalSearchModel::wipeDecryptedEntries); copies held elsewhere are wiped
// when their holder lets them go.
//
// The expiration and check-out operations read the current time as a local
// date-time on every call; the clock is injectable for tests.

#include "runtime/clock.h"
#include "schema/records/connection.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/models/entry/entry_state.h"
#include "shared/core/models/entry/unhealthy_flags.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::models {

// The identifier of the Expired status of an entry's content.
inline constexpr std::string_view expiredStatusId = "{7B926104-9C7E-4c91-BDAC-DFCCC36B8D70}";
// Up to this many minutes ahead an expiration date counts as expiring (30 days).
inline constexpr std::int64_t expiringWindowMinutes = 43'200;

// What deciding whether an entry may be added or edited in the current
// Zarvix space needs: the space's cached answer to whether its server version
// allows it (ZarvixNotifier), the version check itself, and the table of
// entry types the Zarvix forms can edit.
class ZarvixEditSupport {
public:
    virtual ~ZarvixEditSupport() = default;
    // The cached answer, if any (only a true answer is ever cached).
    virtual std::optional<bool> isVersionSupportedForAddEdit() const = 0;
    virtual void setIsVersionSupportedForAddEdit(bool supported) = 0;
    // Whether the server is at least the version of the add-and-edit feature.
    virtual QCoro::Task<bool> isServerAtLeastForAddEdit() = 0;
    virtual bool isSupportedForEdit(std::optional<schema::ConnectionType> type,
                                    std::optional<std::string> subType) const = 0;
};

// The members of a decrypted entry (DecryptedEntry below adds its operations
// and wipes the secrets of a value it replaces or lets go).
struct DecryptedEntryFields : business::Entry {
    // The decrypted content; none when it could not be decrypted or read
    // (the entry builders then set UnhealthyFlags::Corrupt).
    std::optional<schema::Connection> connection;
    // "ConnectionType." and the member name of the content's entry type.
    std::optional<std::string> connectionTypeLabelKey;
    // The vault the entry was found in, set by searches over several vaults.
    std::optional<std::string> parentVaultId;
    std::optional<std::string> parentVaultName;
    bool isDeleted = false;
    // The attachment list as the service delivered it (spelt so, unlike the
    // base record's attachments, which stays empty on a decrypted entry).
    std::optional<std::vector<nlohmann::json>> attachements;
    // The entry's version number as text; the base record's version stays
    // empty and the JSON writer takes this one.
    std::optional<std::string> version;
    bool isVirtualFolder = false;
    std::optional<std::string> originalID;
    // Bits of UnhealthyFlags.
    std::int64_t unhealthyFlags = 0;
    // The last fetched state, shared with clones (a state is never changed
    // in place: a newer one replaces it).
    std::shared_ptr<const EntryState> resolvedState;
    bool isFavoriteEntry = false;
    // A copy placed by its metadata's parentId (one per folder of a group
    // path listing several folders separated by ";").
    bool isShortcutZarvix = false;
    bool isSensitivePromptViewed = false;
    bool isPasswordPromptViewed = false;
    bool isFromTemplate = false;
    bool hasResolvablePassword = false;
    // None: not decided yet.
    std::optional<bool> resolvedCanViewPassword;
    std::optional<bool> resolvedCanViewSensitive;
};

struct DecryptedEntry : DecryptedEntryFields {
    DecryptedEntry();
    DecryptedEntry(const DecryptedEntry&);
    DecryptedEntry(DecryptedEntry&&) noexcept;
    // Assigning over an entry wipes the secrets it held first.
    DecryptedEntry& operator=(const DecryptedEntry&);
    DecryptedEntry& operator=(DecryptedEntry&&) noexcept;
    ~DecryptedEntry();

    // A copy for editing, copying, moving, saving or exporting: independent
    // content, metadata and audit; the same state object; the attachment list
    // copied; isFromTemplate, hasResolvablePassword, the two resolved view
    // rights and the base record's keys, attachments and version left at
    // their defaults (the keys stay in the copied metadata). Copies members,
    // never goes through JSON, so no character is lost.
    DecryptedEntry clone() const;

    // Overwrites the clear secrets held by this entry (every text of the
    // content, the encrypted payload, the keys of the record and of its
    // metadata) and drops the content. The entry keeps its id and metadata
    // apart from the keys, so a list of wiped entries still shows its shape
    // until it is let go.
    void wipeSecrets() noexcept;

    // Kinds. A missing content, metadata, sub-record or list answers false.
    bool isFolder() const;
    bool isRoot() const;
    bool isEntry() const;
    // Content type PAM or PAMProvider, or metadata connection type 124 or 145.
    bool isPamEntry() const;
    // Content of one of the 65 session entry types.
    bool isSession() const;
    bool isUsernamePasswordOrPasswordList() const;
    bool isCustomOtherDataEntry() const;
    bool isSecureNote() const;
    bool isWIFI() const;
    bool isDriverLicense() const;
    bool isSocialSecurityNumber() const;
    bool isPassport() const;
    bool isCreditCard() const;
    bool isWebLegacy() const;
    // The effective permission (merged with the temporary one when there is
    // one) does not let the user view entries.
    bool isRestrictedEntry() const;
    // Sessions and entries this client cannot show open in the desktop
    // remote-connection manager or its launcher. `isEntrySupported` is the
    // check of the entry utilities.
    using EntrySupportCheck = std::function<bool(const DecryptedEntry&)>;
    bool shouldOpenWithOrvxOrLauncher(const EntrySupportCheck& isEntrySupported) const;

    // Whether this entry may be added or edited in the current Zarvix space:
    // the server version allows adding and editing (asked when nothing is
    // cached; a true answer is cached) and the forms support the entry's type
    // and sub-type (a credential's type name, else the content's sub-type).
    // Reads the entry before it suspends; the entry need not outlive the call.
    QCoro::Task<bool> isSupportedZarvix(ZarvixEditSupport& zarvix) const;

    // Expiration (the content's meta-information date first; a credit card,
    // software licence or passport by its own date; the Expired status last).
    bool isExpired(const Clock& clock = Clock::system()) const;
    bool isExpiring(const Clock& clock = Clock::system()) const;
    // The date that decides expiry, as a local timestamp.
    std::optional<schema::Timestamp> expiringDate() const;
    // "in 2 hours" and the like, translated; the relative past wording once
    // the date has passed; none without a date.
    std::optional<std::string> expirationStatus(const Clock& clock = Clock::system()) const;
    // Whether the signed-in user opened, or locked for editing, the entry.
    bool isOpenedByMe(std::optional<std::string_view> userId) const;
    bool isLockedByMe(std::optional<std::string_view> userId) const;

    // The credit-card expiry date: the full date when set, else midnight
    // local time of the first day of the month and year texts; none when
    // they are empty or not decimal integers.
    std::optional<schema::Timestamp> getCreditCardExpirationDate() const;
    // A date is given and now is after it.
    static bool isDateAfterNow(const std::optional<schema::Timestamp>& date, const Clock& clock = Clock::system());
    // The same instant as a local timestamp.
    static std::optional<schema::Timestamp> getExpirationDate(const std::optional<schema::Timestamp>& date);

    // The record's JSON (the base record's writer with this entry's version).
    nlohmann::ordered_json toJson() const;
};

// Overwrites the secrets of every entry of a list and empties the list (the
// lock and sign-out paths of the entry caches).
void wipeEntries(std::vector<DecryptedEntry>& entries) noexcept;

// A over B: the members of A with every non-null member of B written over
// them, nested objects merged member by member, lists of B replacing A's
// whole; members only B has come after A's. Throws what the records' JSON
// readers throw.
schema::Connection mergedWithNonNullFrom(const schema::Connection& a, const schema::Connection& b);
business::EntryMetaData mergedWithNonNullFrom(const business::EntryMetaData& a, const business::EntryMetaData& b);

}  // namespace korvane::models
