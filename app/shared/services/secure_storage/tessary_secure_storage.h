#pragma once

#include "shared/services/secure_storage/secure_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace korvane {

// Thin wrapper over the secure store that fixes how each operation fails:
// reads swallow failures (they answer "nothing" and leave a debug trace),
// key tests and writes let them reach the caller, removals ignore them.
// Callers that must not mistake a failed read for a missing item (the
// start-up's "create this key once" steps) use readItem().
class TessarySecureStorage {
public:
    // Over the process's shared store: each call uses the store installed at
    // that moment, so a wrapper made before start-up installs it still works.
    TessarySecureStorage();
    // Over the given store (an empty pointer means the shared one).
    explicit TessarySecureStorage(std::shared_ptr<SecureStore> store);

    // The stored text, or no value when the item is missing or unreadable.
    QCoro::Task<std::optional<std::string>> read(std::string key) const;
    // Found, missing or failed, as the store answered.
    QCoro::Task<SecureReadResult> readItem(std::string key) const;
    // Whether the store holds the key. Throws SecureStoreError when the store
    // cannot tell.
    QCoro::Task<bool> containsKey(std::string key) const;
    // Stores the value, replacing any previous one in one step. Throws
    // SecureStoreError when the store refuses; the old value then stays.
    QCoro::Task<> write(std::string key, std::string value) const;
    // Removes the item if there is one. Failures are ignored; always true.
    QCoro::Task<bool> remove(std::string key) const;

    // The store the next call will use.
    std::shared_ptr<SecureStore> store() const;

private:
    std::shared_ptr<SecureStore> backend;
};

}  // namespace korvane
