#pragma once

// The client of the Pellix API's entry operations: listing and decrypting the
// entries of a vault (one at a time or in bulk on the worker pool), the
// batched fetch over many vaults, saving and deleting with the content
// encrypted under the space key and hidden values under the entry's own keys,
// and revealing hidden values.
//
// Every request goes through the Pellix request wrapper and never throws: a
// status other than 200 (418 while offline, 500 without an answer) gives the
// operation's neutral result. Log lines name entries, vaults and statuses,
// never decrypted content or keys.

#include "business_entries_seams.h"

#include "secret_bytes.h"
#include "shared/core/business/api/access_request.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_requests.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/http/business_requests.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/entry/entry_state.h"

#include "runtime/lifetime.h"

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::services {

// Result of the list operations.
struct EntriesResult {
    std::vector<business::Entry> entries;
    bool failed = false;  // the server did not answer 200
};

// A light view of an entry of the batched fetch.
struct LightEntry {
    std::string id;
    std::optional<std::string> data;
    std::optional<std::string> name;

    bool operator==(const LightEntry&) const = default;
};

// Result of fetchEntriesFromVaultsBatched, keyed by vault id.
struct BatchedVaultEntries {
    std::map<std::string, std::vector<LightEntry>> lightEntries;
    std::map<std::string, std::vector<nlohmann::ordered_json>> rawJsonByVault;
};

// One vault of a grouped search answer with its entries (still encrypted).
struct ParsedVaultResult {
    std::string vaultId;
    std::vector<business::Entry> entries;
};

// A body of the wrong JSON shape.
class EntriesFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The collaborators of the service, shared by every instance of one
// application instance.
struct BusinessEntriesDependencies {
    std::shared_ptr<http::BusinessRequestsContext> requests;
    std::shared_ptr<SpaceKeySource> keys;
    std::shared_ptr<EntryCacheWriter> cache;      // optional
    std::shared_ptr<EntriesSyncingSink> syncing;  // optional
};

class BusinessEntriesService : public http::BusinessRequests {
public:
    explicit BusinessEntriesService(BusinessEntriesDependencies dependencies);

    // Vault ids go into batched requests in groups of this size.
    static constexpr std::size_t kVaultBatchSize = 16;
    // Items of a streamed answer are read in chunks of this size.
    static constexpr std::size_t kStreamedChunkSize = 200;
    // Entries per task of the bulk decryption on the worker pool.
    static constexpr std::size_t kDecryptionChunkSize = 256;

    // --- Reading ---

    QCoro::Task<EntriesResult> getAllResult(std::optional<std::string> vaultId,
                                            std::optional<BusinessApplication> app = std::nullopt,
                                            bool getRoot = false);
    QCoro::Task<std::vector<business::Entry>> getAll(std::string vaultId,
                                                     std::optional<BusinessApplication> app = std::nullopt,
                                                     bool getRoot = false);
    QCoro::Task<EntriesResult> getOfflineEntriesResult(std::optional<std::string> vaultId,
                                                       std::optional<BusinessApplication> app = std::nullopt);
    // Raises MissingBusinessContextException when the space key is missing.
    QCoro::Task<std::optional<models::DecryptedEntry>> getEntry(std::string vaultId, std::string entryId,
                                                                std::optional<BusinessApplication> app = std::nullopt);
    QCoro::Task<std::optional<models::DecryptedEntry>> fetchRootEntry(
        std::string vaultId, std::optional<BusinessApplication> app = std::nullopt);
    // The folder entries of the vault. After a failed request: the folders of
    // the last successful call of this vault, else an empty list (never those
    // of another vault).
    QCoro::Task<std::vector<models::DecryptedEntry>> getFolders(std::string vaultId, BusinessApplication app);

    // --- Decrypting ---

    // The decrypted content: a JSON object; an empty object when the data
    // cannot be decrypted; none when the decrypted text is no JSON object.
    static std::optional<nlohmann::ordered_json> decryptEntry(const business::Entry& entry,
                                                              std::span<const unsigned char> key);

    // Builds one decrypted entry with the given key (health flag per the
    // content). Never gives nothing.
    static models::DecryptedEntry buildEntryWithDecryptedData(const business::Entry& entry,
                                                              std::span<const unsigned char> key,
                                                              std::optional<std::string> parentVaultId = std::nullopt,
                                                              std::optional<std::string> parentVaultName = std::nullopt,
                                                              const std::vector<models::EntryState>& states = {});
    // The same, with the space key of `app` (else of the selected space).
    QCoro::Task<models::DecryptedEntry> buildEntryWithDecryptedData(business::Entry entry,
                                                                    std::optional<BusinessApplication> app);

    // Decrypts a list of entries with one key in one pass, on the calling
    // thread. An entry whose data cannot be read or decrypted gets an empty
    // connection (and the health flag when its data was unreadable); it never
    // spoils the others. Entries without id are dropped (logged).
    static std::vector<models::DecryptedEntry> buildDecryptedEntries(
        const std::vector<business::Entry>& entries, std::span<const unsigned char> key,
        const std::vector<models::EntryState>& states = {});
    // The same spread over the worker pool in chunks; entries keep their order.
    static QCoro::Task<std::vector<models::DecryptedEntry>> buildDecryptedEntriesInPool(
        std::vector<business::Entry> entries, SecretBytes key, std::vector<models::EntryState> states = {});

    // Entry id -> decrypted content, for entries whose content is a non-empty
    // JSON object.
    static std::map<std::string, nlohmann::ordered_json> batchDecryptToJson(const std::vector<business::Entry>& entries,
                                                                            std::span<const unsigned char> key);

    // Whether a hidden value is plain text (carries no protected-value marker).
    static bool isAlreadyDecrypted(std::string_view text);

    // --- Batched fetch ---

    QCoro::Task<BatchedVaultEntries> fetchEntriesFromVaultsBatched(std::vector<std::string> vaultIds,
                                                                   BusinessApplication app);
    QCoro::Task<std::map<std::string, std::vector<business::Entry>>> fetchAllEntriesFromVaults(
        std::vector<std::string> vaultIds, BusinessApplication app);
    // Fetches and caches the entries of the vaults, then stops the space's
    // syncing indicator.
    QCoro::Task<void> getAllEntriesFromVaultsList(std::vector<std::string> vaultIds,
                                                  std::optional<std::string> spaceId = std::nullopt);

    // Worker-side readers of the batched and streamed answers; raise
    // EntriesFormatError for a body of the wrong shape.
    static BatchedVaultEntries parseVaultEntriesResponseLight(const QByteArray& body);
    static std::map<std::string, std::vector<business::Entry>> parseStreamedEntries(const QByteArray& body);

    // --- Saving ---

    // The entry saved and decrypted again, or none (nothing sent when the
    // content cannot be encrypted).
    QCoro::Task<std::optional<models::DecryptedEntry>> upsertEntry(
        std::string vaultId, std::optional<models::DecryptedEntry> entry,
        std::optional<BusinessApplication> app = std::nullopt);
    // Base64 of the content encrypted with the space key; the empty text on
    // failure; none without content.
    QCoro::Task<std::optional<std::string>> encryptEntry(const models::DecryptedEntry& entry,
                                                         std::optional<BusinessApplication> businessApp);
    // Base64 cipher text of one hidden value under the entry's password key
    // (kind 1) or sensitive key (any other kind); the empty text on failure.
    QCoro::Task<std::string> encryptPassword(std::string vaultId, std::optional<business::Entry> entry,
                                             std::optional<std::string> value, int kind, bool isAdd = false);
    QCoro::Task<bool> deleteEntry(std::string vaultId, models::DecryptedEntry entry);

    // The message's entries imported into the vault, or none.
    QCoro::Task<std::optional<std::vector<business::Entry>>> importEntry(std::string vaultId, std::string sourceEntryId,
                                                                         std::string messageId,
                                                                         nlohmann::ordered_json entries);
    // Puts a former version back as it is; the restored entry decrypted, or none.
    QCoro::Task<std::optional<models::DecryptedEntry>> restoreEntryVersion(std::string vaultId,
                                                                           business::Entry version);
    QCoro::Task<std::optional<models::EntryState>> lockEntry(std::string vaultId, std::string entryId,
                                                             nlohmann::ordered_json body);
    QCoro::Task<std::optional<models::EntryState>> unlockEntry(std::string vaultId, std::string entryId,
                                                               nlohmann::ordered_json body);
    QCoro::Task<bool> flagAsBroken(std::string vaultId, business::Entry entry);
    QCoro::Task<bool> removeBrokenFlag(std::string vaultId, models::DecryptedEntry entry);
    QCoro::Task<bool> clearHistory(std::string vaultId, std::string entryId);

    // --- Hidden values, history ---

    // Reveals a protected value {"Data", "Type"}: plain text comes back as it
    // is; offline (or for an entry from a template) with the metadata keys,
    // else with the key the server hands out (or the prompt response holds).
    QCoro::Task<std::optional<std::string>> resolvePassword(std::optional<std::string> value, std::string vaultId,
                                                            std::optional<models::DecryptedEntry> entry,
                                                            std::optional<std::string> entryId = std::nullopt,
                                                            std::optional<BusinessApplication> app = std::nullopt,
                                                            std::optional<std::string> promptResponse = std::nullopt);
    // The key text (Base64) of the kind, from the current space; none on failure.
    QCoro::Task<std::optional<std::string>> getPasswordOrSensitiveKey(std::string vaultId, std::string entryId,
                                                                      int kind);
    QCoro::Task<bool> sendLogsAfterReveal(std::optional<std::string> vaultId, std::optional<std::string> entryId,
                                          bool isCopy, bool isSensitive,
                                          std::optional<BusinessApplication> app = std::nullopt);
    // The reveal prompt: the connection log record encrypted with the current
    // space's key; the answer text, or none.
    QCoro::Task<std::optional<std::string>> sendConnectionLogEntity(std::string vaultId,
                                                                    std::optional<std::string> entryId,
                                                                    nlohmann::ordered_json connectionLogEntity);
    // Fills the entry's metadata keys from the server when one is missing.
    QCoro::Task<void> getSetPasswordKey(business::Entry& entry, std::string vaultId);
    QCoro::Task<std::optional<business::EntryPassword>> getEntryPasswordKeyWithPermission(std::string vaultId,
                                                                                          std::string entryId);
    // The entry's usage log, newest first, each line's details decrypted
    // (none when they do not decrypt).
    QCoro::Task<std::vector<business::Log>> getEntryLogs(std::string vaultId, std::string entryId);
    QCoro::Task<std::optional<models::EntryState>> getEntryState(std::string vaultId, std::string entryId);
    QCoro::Task<std::vector<business::Entry>> getHistory(std::string vaultId, std::string entryId);
    QCoro::Task<std::vector<models::EntryState>> getEntryStates(
        std::optional<std::string> vaultId, std::optional<BusinessApplication> businessApp = std::nullopt);

    // --- Search ---

    // The server search of a space, grouped by vault, read on the worker pool;
    // vault roots are left out. Filing the results into the global-search
    // model is the search manager's. Empty on any status but 200.
    QCoro::Task<std::vector<ParsedVaultResult>> searchEntriesInSpace(std::string text, BusinessApplication app);
    // Reader of the grouped answer; raises EntriesFormatError on a wrong shape
    // (an item without ISO-8601 creation or change date among them).
    static std::vector<ParsedVaultResult> parseSearchStreamedResponse(const QByteArray& body);
    // The keyed search answer of the current space decrypted into
    // `searchResults` (appended; vault roots left out).
    QCoro::Task<void> searchAllVaults(std::string text, std::vector<business::Vault> vaults);
    const std::vector<models::DecryptedEntry>& searchResults() const { return results; }
    void clearSearchResults() { results.clear(); }
    // Every entry of the vault, decrypted, without the root and shared
    // templates (an entry of metadata type 2 is always kept).
    QCoro::Task<std::vector<models::DecryptedEntry>> getEntriesForAdvancedSearch(std::optional<business::Vault> vault);

    // --- Autofill files ---

    // Base64 of the (percent-encoded, ASCII) text encrypted with the secure
    // store's "autofillKey"; the empty text for an empty text or no key.
    static QCoro::Task<std::string> encryptAutofillData(std::string text);
    // The text again, percent-decoded; the empty text for an empty text or no
    // key. Raises CryptoError when it does not decrypt and EntriesFormatError
    // when the result is not valid percent-encoding.
    static QCoro::Task<std::string> decryptAutofillData(std::string text);

    // --- Check-out and temporary access ---

    // The entry's new state, or none.
    QCoro::Task<std::optional<models::EntryState>> checkoutEntry(std::string vaultId, business::Entry entry,
                                                                 nlohmann::ordered_json body);
    QCoro::Task<std::optional<models::EntryState>> checkinEntry(std::string vaultId, business::Entry entry,
                                                                std::optional<std::string> targetUserId = std::nullopt);
    // The server's per-entry results (a JSON array, unread), or none.
    QCoro::Task<std::optional<nlohmann::ordered_json>> checkoutEntriesBatch(
        std::string vaultId, std::vector<std::string> entryIds, std::optional<std::string> comment = std::nullopt,
        std::optional<std::string> expirationDate = std::nullopt);
    QCoro::Task<std::optional<nlohmann::ordered_json>> checkinEntriesBatch(std::string vaultId,
                                                                           std::vector<std::string> entryIds);
    // The requests read until the first unreadable one.
    QCoro::Task<std::vector<business::TemporaryAccessRequest>> getTemporaryAccess(std::string vaultId,
                                                                                  std::string entryId);
    QCoro::Task<bool> temporaryAccess(std::string vaultId, business::TemporaryAccessRequest request);
    QCoro::Task<bool> grantTemporaryAccess(std::string vaultId, business::TemporaryAccessRequest request);
    QCoro::Task<bool> actionOnTemporaryAccessStatus(std::string vaultId, business::TemporaryAccessRequest request,
                                                    bool approve);
    QCoro::Task<bool> cancelTemporaryAccessStatus(std::string vaultId, std::string requestId);
    QCoro::Task<bool> revokeTemporaryAccessStatus(std::string vaultId, std::string requestId);

private:
    QCoro::Task<http::PlainResponse> sendGet(const std::string& path, const std::optional<BusinessApplication>& app);
    QCoro::Task<http::PlainResponse> sendPost(const std::string& path, const std::string& body,
                                              const std::optional<BusinessApplication>& app);
    QCoro::Task<http::PlainResponse> sendPut(const std::string& path, const std::string& body,
                                             const std::optional<BusinessApplication>& app);
    QCoro::Task<http::PlainResponse> sendDelete(const std::string& path,
                                                std::optional<std::string> body = std::nullopt);
    QCoro::Task<EntriesResult> listEntries(std::string path, std::string failureText,
                                           std::optional<BusinessApplication> app, bool getRoot);

    BusinessEntriesDependencies deps;
    // getFolders' last successful answer and the vault it belongs to.
    std::vector<models::DecryptedEntry> folders;
    std::optional<std::string> foldersVaultId;
    std::vector<models::DecryptedEntry> results;
    Lifetime lifetime;
};

}  // namespace korvane::services
