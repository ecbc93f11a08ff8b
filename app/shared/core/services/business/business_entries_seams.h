#pragma once

// What the entries service needs from parts of the application that are built
// elsewhere: the space key of a space and the local cache of encrypted
// entries. Each is a narrow interface so that its owner implements it and
// tests fake it.

#include "secret_bytes.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/http/space_records.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::http {
class SpaceRegistry;
}

namespace korvane::services {

// No space, or a space without a stored key.
class MissingBusinessContextException : public std::runtime_error {
public:
    MissingBusinessContextException() : std::runtime_error("No Pellix space or space key") {}
};

// The space key of a Pellix space (32 bytes).
class SpaceKeySource {
public:
    virtual ~SpaceKeySource() = default;

    // The key of `space`, else of the selected space. Raises
    // MissingBusinessContextException when there is no space or no key.
    virtual QCoro::Task<SecretBytes> getEncryptionKey(std::optional<BusinessApplication> space) = 0;
};

// The key kept in the shared secure store as Base64 text under
// "company-key-<space id>"; the selected space comes from the registry.
class SecureStoreSpaceKeySource final : public SpaceKeySource {
public:
    explicit SecureStoreSpaceKeySource(std::shared_ptr<http::SpaceRegistry> registry);

    QCoro::Task<SecretBytes> getEncryptionKey(std::optional<BusinessApplication> space) override;

private:
    std::shared_ptr<http::SpaceRegistry> spaces;
};

// The writes of the local vault cache that the entries service makes after a
// save, a delete or a background refresh. Entries stay encrypted.
class EntryCacheWriter {
public:
    virtual ~EntryCacheWriter() = default;

    virtual QCoro::Task<void> putEntry(std::string vaultId, business::Entry entry) = 0;
    virtual QCoro::Task<void> putEntries(std::string vaultId, std::vector<business::Entry> entries) = 0;
    virtual QCoro::Task<void> deleteEntryById(std::string entryId) = 0;
};

// Tells the polling that a space stopped syncing (the empty text without space).
class EntriesSyncingSink {
public:
    virtual ~EntriesSyncingSink() = default;

    virtual void stopSyncing(const std::string& spaceId) = 0;
};

}  // namespace korvane::services
