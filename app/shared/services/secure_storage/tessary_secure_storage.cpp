#include "shared/services/secure_storage/tessary_secure_storage.h"

#include <QDebug>
#include <QString>

#include <utility>

namespace korvane {

TessarySecureStorage::TessarySecureStorage() = default;

TessarySecureStorage::TessarySecureStorage(std::shared_ptr<SecureStore> store) : backend(std::move(store)) {}

std::shared_ptr<SecureStore> TessarySecureStorage::store() const {
    return backend ? backend : SecureStore::shared();
}

QCoro::Task<std::optional<std::string>> TessarySecureStorage::read(std::string key) const {
    // Keep the store alive across the wait even if this wrapper goes away.
    const auto target = store();
    const SecureReadResult result = co_await target->read(std::move(key));
    if (result.isFailed()) {
        // A console trace only: the failure text never holds the secret.
        qDebug().noquote() << "Error reading. Check this out.." << QString::fromStdString(result.error());
        co_return std::nullopt;
    }
    if (result.isMissing()) {
        co_return std::nullopt;
    }
    co_return result.value();
}

QCoro::Task<SecureReadResult> TessarySecureStorage::readItem(std::string key) const {
    const auto target = store();
    SecureReadResult result = co_await target->read(std::move(key));
    co_return result;
}

QCoro::Task<bool> TessarySecureStorage::containsKey(std::string key) const {
    const auto target = store();
    const SecureReadResult result = co_await target->read(std::move(key));
    if (result.isFailed()) {
        throw SecureStoreError(result.error());
    }
    co_return result.isFound();
}

QCoro::Task<> TessarySecureStorage::write(std::string key, std::string value) const {
    // No removal first: the store replaces the item in one step, so a write
    // that fails leaves the previous value instead of nothing.
    const auto target = store();
    const SecureWriteResult result = co_await target->write(std::move(key), std::move(value));
    if (!result) {
        throw SecureStoreError(result.error());
    }
}

QCoro::Task<bool> TessarySecureStorage::remove(std::string key) const {
    const auto target = store();
    const SecureWriteResult result = co_await target->remove(std::move(key));
    // Ignored on purpose: removal is part of logouts and clean-ups that must
    // run to their end whatever the keyring says.
    static_cast<void>(result);
    co_return true;
}

}  // namespace korvane
