#include "business_entries_seams.h"

#include "shared/core/http/request_seams.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/secure_storage/secure_store.h"

#include <utility>

namespace korvane::services {

SecureStoreSpaceKeySource::SecureStoreSpaceKeySource(std::shared_ptr<http::SpaceRegistry> registry)
    : spaces(std::move(registry)) {}

QCoro::Task<SecretBytes> SecureStoreSpaceKeySource::getEncryptionKey(std::optional<BusinessApplication> space) {
    if (!space && spaces) {
        space = spaces->getBusinessApplication(std::nullopt);
    }
    const auto store = SecureStore::shared();
    if (!space || space->id.empty() || !store) {
        throw MissingBusinessContextException();
    }
    SecureReadResult stored = co_await store->read("company-key-" + space->id);
    if (!stored.isFound() || stored.value().empty()) {
        throw MissingBusinessContextException();
    }
    auto decoded = StringHelper::base64DecodeSafe(stored.value());
    if (!decoded || decoded->empty()) {
        throw MissingBusinessContextException();
    }
    SecretBytes key(decoded->data(), decoded->size());
    wipeBytes(decoded->data(), decoded->size());
    co_return key;
}

}  // namespace korvane::services
