#include "shared/services/secure_storage/secure_store.h"

#include <mutex>
#include <utility>

namespace korvane {

SecureReadResult SecureReadResult::found(std::string value) {
    return SecureReadResult(Status::Found, std::move(value), {});
}

SecureReadResult SecureReadResult::missing() {
    return SecureReadResult(Status::Missing, {}, {});
}

SecureReadResult SecureReadResult::failed(std::string error) {
    return SecureReadResult(Status::Failed, {}, std::move(error));
}

namespace {

constexpr char kNotInstalled[] = "no secure store installed";

// Stands in until start-up installs the real store. Failing is the only safe
// answer: keeping secrets anywhere else would be a plaintext fallback, and
// answering "missing" would make callers create keys that replace real ones.
class UnavailableSecureStore final : public SecureStore {
public:
    QCoro::Task<SecureReadResult> read(std::string) override { co_return SecureReadResult::failed(kNotInstalled); }
    QCoro::Task<SecureWriteResult> write(std::string, std::string) override {
        co_return SecureWriteResult::failure(kNotInstalled);
    }
    QCoro::Task<SecureWriteResult> remove(std::string) override { co_return SecureWriteResult::failure(kNotInstalled); }
};

struct SharedSlot {
    std::mutex mutex;
    std::shared_ptr<SecureStore> store;
};

SharedSlot& sharedSlot() {
    static SharedSlot slot;
    return slot;
}

}  // namespace

std::shared_ptr<SecureStore> SecureStore::shared() {
    auto& slot = sharedSlot();
    const std::lock_guard lock(slot.mutex);
    if (!slot.store) {
        static const auto unavailable = std::make_shared<UnavailableSecureStore>();
        return unavailable;
    }
    return slot.store;
}

void SecureStore::setShared(std::shared_ptr<SecureStore> store) {
    auto& slot = sharedSlot();
    std::shared_ptr<SecureStore> previous;
    {
        const std::lock_guard lock(slot.mutex);
        previous = std::exchange(slot.store, std::move(store));
    }
    // `previous` goes out of scope outside the lock.
}

QCoro::Task<SecureReadResult> InMemorySecureStore::read(std::string key) {
    if (failReads) {
        co_return SecureReadResult::failed("simulated read failure");
    }
    const auto found = items.find(key);
    if (found == items.end()) {
        co_return SecureReadResult::missing();
    }
    co_return SecureReadResult::found(found->second);
}

QCoro::Task<SecureWriteResult> InMemorySecureStore::write(std::string key, std::string value) {
    if (failWrites) {
        co_return SecureWriteResult::failure("simulated write failure");
    }
    items[std::move(key)] = std::move(value);
    co_return SecureWriteResult::success();
}

QCoro::Task<SecureWriteResult> InMemorySecureStore::remove(std::string key) {
    if (failRemoves) {
        co_return SecureWriteResult::failure("simulated remove failure");
    }
    items.erase(key);
    co_return SecureWriteResult::success();
}

std::optional<std::string> InMemorySecureStore::item(const std::string& key) const {
    const auto found = items.find(key);
    if (found == items.end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace korvane
