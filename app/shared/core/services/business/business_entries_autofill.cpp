// The autofill-file encryption of BusinessEntriesService.

#include "business_entries_service.h"

#include "secret_bytes.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/secure_storage/secure_store.h"

#include <QByteArray>

#include <cctype>
#include <utility>

namespace korvane::services {
namespace {

constexpr const char* kAutofillKey = "autofillKey";

// The key bytes, or none when the store holds no usable key.
QCoro::Task<std::optional<Bytes>> autofillKey() {
    const auto store = SecureStore::shared();
    if (!store) {
        co_return std::nullopt;
    }
    SecureReadResult stored = co_await store->read(kAutofillKey);
    if (!stored.isFound() || stored.value().empty()) {
        co_return std::nullopt;
    }
    co_return StringHelper::base64DecodeSafe(stored.value());
}

std::string percentDecoded(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                               !std::isxdigit(static_cast<unsigned char>(text[i + 2])))) {
            throw EntriesFormatError("The autofill data is not valid percent-encoding");
        }
    }
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

}  // namespace

QCoro::Task<std::string> BusinessEntriesService::encryptAutofillData(std::string text) {
    if (text.empty()) {
        co_return std::string();
    }
    std::optional<Bytes> key = co_await autofillKey();
    if (!key) {
        co_return std::string();
    }
    const Bytes plain(text.begin(), text.end());
    std::optional<CryptoData> cipher = co_await CryptoUtils::encryptData(plain, *key, false);
    wipeBytes(key->data(), key->size());
    const Bytes* bytes = cipher ? std::get_if<Bytes>(&*cipher) : nullptr;
    if (bytes == nullptr) {
        co_return std::string();
    }
    co_return QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()))
        .toBase64()
        .toStdString();
}

QCoro::Task<std::string> BusinessEntriesService::decryptAutofillData(std::string text) {
    if (text.empty()) {
        co_return std::string();
    }
    std::optional<Bytes> key = co_await autofillKey();
    if (!key) {
        co_return std::string();
    }
    std::optional<CryptoData> plain = co_await CryptoUtils::decryptData(text, *key);
    wipeBytes(key->data(), key->size());
    std::string* decrypted = plain ? std::get_if<std::string>(&*plain) : nullptr;
    if (decrypted == nullptr) {
        throw CryptoError("The autofill data does not decrypt with the autofill key");
    }
    std::string result = percentDecoded(*decrypted);
    wipeString(*decrypted);
    co_return result;
}

}  // namespace korvane::services
