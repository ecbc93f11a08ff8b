#include "shared/core/utils/crypto/crypto_utils.h"

#include "shared/helpers/base64_helper.h"
#include "shared/helpers/string_helper.h"

#include <QLoggingCategory>
#include <QString>

#include <nlohmann/json.hpp>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

// The developer console: diagnostics that reach neither the log file nor the user.
Q_LOGGING_CATEGORY(lcCryptoUtils, "korvane.crypto")

namespace korvane {

namespace {

// The library's C interface as the wrapper calls it.
using EncryptSizeFn = std::int64_t (*)(std::uint32_t, std::uint32_t);
using EncryptFn = std::int64_t (*)(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                   const std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t, std::uint16_t);
using DecryptFn = std::int64_t (*)(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                   const std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t);
using GenerateKeyFn = std::int64_t (*)(std::uint8_t*, std::uint64_t);
using GenerateKeyPairSizeFn = std::int8_t (*)();
using GenerateKeyPairFn = std::int64_t (*)(std::uint8_t*, std::uint64_t, std::uint8_t*, std::uint64_t);
using EncryptAsymmetricSizeFn = std::int64_t (*)(std::uint64_t, std::uint16_t);
using GetDefaultArgon2ParametersSizeFn = std::int64_t (*)();
using GetDefaultArgon2ParametersFn = std::int64_t (*)(std::uint8_t*, std::uint32_t);
using DeriveKeyArgon2Fn = std::int64_t (*)(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                           std::uint8_t*, std::uint64_t);
using DeriveKeyPbkdf2Fn = std::int64_t (*)(const std::uint8_t*, std::uint64_t, const std::uint8_t*, std::uint64_t,
                                           std::uint32_t, std::uint8_t*, std::uint64_t);

constexpr std::size_t kArgon2KeySize = 32;
constexpr std::uint32_t kPbkdf2Iterations = 10000;

// Looked up on every call, as a replaced library file must be picked up.
template <typename Function>
Function lookup(const CryptoLibrary& library, const char* name) {
    return reinterpret_cast<Function>(library.symbol(name));
}

struct LibraryState {
    std::mutex mutex;
    std::string fileName = CryptoUtils::kDefaultLibraryFileName;
    CryptoLibrary* current = nullptr;
    // Every library ever opened stays alive: a worker thread may still hold it.
    std::vector<std::unique_ptr<CryptoLibrary>> opened;
};

LibraryState& libraryState() {
    static LibraryState state;
    return state;
}

void wipe(Bytes& bytes) {
    if (!bytes.empty()) {
        explicit_bzero(bytes.data(), bytes.size());
    }
}

void wipe(std::string& text) {
    if (!text.empty()) {
        explicit_bzero(text.data(), text.size());
    }
}

// Holds a byte vector that carries key material and wipes it when it goes.
class SecretBytes {
public:
    explicit SecretBytes(Bytes bytes) : value(std::move(bytes)) {}
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { wipe(value); }
    const Bytes& get() const { return value; }

private:
    Bytes value;
};

// A data or key argument that carries a secret; wiped when it goes.
class SecretData {
public:
    explicit SecretData(Bytes bytes) : value(CryptoData(std::move(bytes))) {}
    SecretData(const SecretData&) = delete;
    SecretData& operator=(const SecretData&) = delete;
    ~SecretData() {
        std::visit([](auto& held) { wipe(held); }, *value);
    }
    // An optional, as the decryption helpers take one: no copy is made.
    const std::optional<CryptoData>& get() const { return value; }

private:
    std::optional<CryptoData> value;
};

Bytes utf8Bytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Encrypt rule for keys: Base64 when the text is Base64, else its UTF-8 bytes.
Bytes encryptKeyBytes(const CryptoData& key) {
    if (const auto* bytes = std::get_if<Bytes>(&key)) {
        return *bytes;
    }
    const auto& text = std::get<std::string>(key);
    if (auto decoded = StringHelper::base64DecodeSafe(text)) {
        return std::move(*decoded);
    }
    return utf8Bytes(text);
}

// Decrypt rule for texts: Base64 when the text is Base64, else one byte per
// UTF-16 code unit (its low 8 bits), as stored values written by older clients
// expect.
Bytes decryptRuleBytes(const std::string& text) {
    if (auto decoded = StringHelper::base64DecodeSafe(text)) {
        return std::move(*decoded);
    }
    const QString units = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    Bytes bytes;
    bytes.reserve(static_cast<std::size_t>(units.size()));
    for (const QChar unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit.unicode() & 0xFF));
    }
    return bytes;
}

// The folder of the program or library this code is linked into.
std::optional<std::filesystem::path> ownFolder() {
    static const int anchor = 0;
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(&anchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) {
        return std::nullopt;
    }
    // The main program's link map has no name.
    const std::string file = map->l_name[0] != '\0' ? map->l_name : "/proc/self/exe";
    std::error_code error;
    const auto resolved = std::filesystem::canonical(file, error);
    if (error) {
        return std::nullopt;
    }
    return resolved.parent_path();
}

// A bare name goes through the loader's search, RUNPATH $ORIGIN included. The
// loader applies the RUNPATH of whoever calls dlopen, and an interposed dlopen
// (a sanitizer's) hides the real caller, so the folder this code was loaded
// from is tried explicitly as well.
void* openLibrary(const std::string& fileName) {
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) {
        return handle;
    }
    const char* reason = dlerror();
    const std::string firstError = reason != nullptr ? reason : "unknown error";
    if (fileName.find('/') == std::string::npos) {
        if (const auto folder = ownFolder()) {
            handle = dlopen((*folder / fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr) {
                return handle;
            }
        }
    }
    qCWarning(lcCryptoUtils) << "Could not open" << fileName.c_str() << ":" << firstError.c_str();
    return nullptr;
}

std::string standardBase64(const Bytes& bytes) {
    return Base64::encode(std::span<const std::uint8_t>(bytes));
}

}  // namespace

// --- NativeBuffer ---

NativeBuffer::NativeBuffer(std::size_t size) {
    if (size == 0) {
        return;
    }
    bytes = static_cast<std::uint8_t*>(std::calloc(size, 1));
    if (bytes == nullptr) {
        throw std::bad_alloc();
    }
    length = size;
}

NativeBuffer::NativeBuffer(const Bytes& source) : NativeBuffer(source.size()) {
    if (length > 0) {
        std::memcpy(bytes, source.data(), length);
    }
}

NativeBuffer::NativeBuffer(NativeBuffer&& other) noexcept
    : bytes(std::exchange(other.bytes, nullptr)), length(std::exchange(other.length, 0)) {}

NativeBuffer& NativeBuffer::operator=(NativeBuffer&& other) noexcept {
    if (this != &other) {
        release();
        bytes = std::exchange(other.bytes, nullptr);
        length = std::exchange(other.length, 0);
    }
    return *this;
}

NativeBuffer::~NativeBuffer() {
    release();
}

void NativeBuffer::release() noexcept {
    if (bytes != nullptr) {
        explicit_bzero(bytes, length);
        std::free(bytes);
        bytes = nullptr;
        length = 0;
    }
}

Bytes NativeBuffer::copy(std::size_t count) const {
    if (count > length) {
        throw CryptoError("NativeBuffer.copy - the library reported more bytes than the buffer holds");
    }
    return Bytes(bytes, bytes + count);
}

// --- CryptoLibrary ---

void* CryptoLibrary::symbol(const char* name) const {
    void* address = dlsym(handle, name);
    if (address == nullptr) {
        throw CryptoError(std::string("libKorvaneCrypto has no function ") + name);
    }
    return address;
}

// --- Library handle ---

void CryptoUtils::setLibraryFileName(std::string fileName) {
    auto& state = libraryState();
    const std::lock_guard lock(state.mutex);
    state.fileName = std::move(fileName);
    state.current = nullptr;
}

CryptoLibrary* CryptoUtils::getDynamicLibrary() {
    auto& state = libraryState();
    const std::lock_guard lock(state.mutex);
    if (state.current != nullptr) {
        return state.current;
    }
    void* handle = openLibrary(state.fileName);
    if (handle == nullptr) {
        return nullptr;
    }
    state.opened.push_back(std::make_unique<CryptoLibrary>(handle));
    state.current = state.opened.back().get();
    return state.current;
}

CryptoLibrary& CryptoUtils::requireLibrary() {
    CryptoLibrary* library = getDynamicLibrary();
    if (library == nullptr) {
        throw CryptoError("libKorvaneCrypto could not be opened");
    }
    return *library;
}

// --- Symmetric encryption ---

std::optional<CryptoData> CryptoUtils::encryptDataNow(const CryptoData& data, const CryptoData& key, bool asBase64) {
    const SecretBytes dataBytes(std::holds_alternative<Bytes>(data) ? std::get<Bytes>(data)
                                                                    : utf8Bytes(std::get<std::string>(data)));
    const SecretBytes keyBytes(encryptKeyBytes(key));
    CryptoLibrary& library = requireLibrary();

    // The size function takes a 32-bit length; longer data cannot be encrypted.
    if (dataBytes.get().size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const auto encryptSize = lookup<EncryptSizeFn>(library, "EncryptSize");
    const std::int64_t size = encryptSize(static_cast<std::uint32_t>(dataBytes.get().size()), 0);
    if (size <= 0) {
        return std::nullopt;
    }
    NativeBuffer output(static_cast<std::size_t>(size));
    const NativeBuffer input(dataBytes.get());
    const NativeBuffer keyBuffer(keyBytes.get());
    const auto encrypt = lookup<EncryptFn>(library, "Encrypt");
    const std::int64_t count = encrypt(input.data(), input.size(), keyBuffer.data(), keyBuffer.size(), nullptr, 0,
                                       output.data(), output.size(), 0);
    if (count <= 0) {
        return std::nullopt;
    }
    Bytes encrypted = output.copy(static_cast<std::size_t>(count));
    if (asBase64) {
        return standardBase64(encrypted);
    }
    return encrypted;
}

QCoro::Task<std::optional<CryptoData>> CryptoUtils::encryptData(CryptoData data, CryptoData key, bool asBase64) {
    co_return encryptDataNow(data, key, asBase64);
}

std::optional<CryptoData> CryptoUtils::decryptDesktop(const Bytes& data, const Bytes& key, bool asBytes) {
    CryptoLibrary* library = getDynamicLibrary();
    if (library == nullptr) {
        qCWarning(lcCryptoUtils) << "Desktop decryption error: libKorvaneCrypto could not be opened";
        return std::nullopt;
    }
    try {
        NativeBuffer output(data.size() + 1);
        const NativeBuffer input(data);
        const NativeBuffer keyBuffer(key);
        const auto decrypt = lookup<DecryptFn>(*library, "Decrypt");
        const std::int64_t count = decrypt(input.data(), input.size(), keyBuffer.data(), keyBuffer.size(), nullptr, 0,
                                           output.data(), output.size());
        // A count of 0 is an empty plaintext (an empty value was encrypted);
        // the library reports every failure as a negative code.
        if (count < 0) {
            qCDebug(lcCryptoUtils) << "Desktop decryption failed with result code:" << count;
            return std::nullopt;
        }
        Bytes plain = output.copy(static_cast<std::size_t>(count));
        if (asBytes) {
            return plain;
        }
        std::string text = decodeDecryptedBytes(plain);
        wipe(plain);
        return text;
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "Desktop decryption error:" << error.what();
        return std::nullopt;
    }
}

std::optional<CryptoData> CryptoUtils::decryptDataNow(const std::optional<CryptoData>& data,
                                                      const std::optional<CryptoData>& key, bool asBytes) {
    if (!data || !key) {
        return std::nullopt;
    }
    try {
        Bytes dataBytes;
        if (const auto* text = std::get_if<std::string>(&*data)) {
            if (text->empty()) {
                return std::nullopt;
            }
            dataBytes = decryptRuleBytes(*text);
        } else {
            dataBytes = std::get<Bytes>(*data);
        }
        Bytes rawKey;
        if (const auto* text = std::get_if<std::string>(&*key)) {
            if (text->empty()) {
                return std::nullopt;
            }
            rawKey = decryptRuleBytes(*text);
        } else {
            rawKey = std::get<Bytes>(*key);
        }
        const SecretBytes keyBytes(std::move(rawKey));
        if (dataBytes.empty()) {
            return std::nullopt;
        }
        return decryptDesktop(dataBytes, keyBytes.get(), asBytes);
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "Error in decryptData:" << error.what();
        return std::nullopt;
    }
}

QCoro::Task<std::optional<CryptoData>> CryptoUtils::decryptData(std::optional<CryptoData> data,
                                                                std::optional<CryptoData> key, bool asBytes) {
    co_return decryptDataNow(data, key, asBytes);
}

std::optional<std::string> CryptoUtils::decryptDataDesktopSync(const std::optional<std::string>& data,
                                                               const std::optional<Bytes>& key) {
    if (!data || !key) {
        return std::nullopt;
    }
    if (data->size() % 4 != 0) {
        qCDebug(lcCryptoUtils) << "decryptDataDesktopSync: the data length" << data->size() << "is not a multiple of 4";
    }
    CryptoLibrary& library = requireLibrary();
    const auto encrypted = Base64::decode(*data, Base64::Alphabet::Standard);
    if (!encrypted) {
        throw CryptoError("decryptDataDesktopSync - the data is not valid Base64");
    }
    NativeBuffer output(encrypted->size() + 1);
    const NativeBuffer input(*encrypted);
    const NativeBuffer keyBuffer(*key);
    const auto decrypt = lookup<DecryptFn>(library, "Decrypt");
    const std::int64_t count = decrypt(input.data(), input.size(), keyBuffer.data(), keyBuffer.size(), nullptr, 0,
                                       output.data(), output.size());
    if (count < 0) {
        return std::nullopt;
    }
    Bytes plain = output.copy(static_cast<std::size_t>(count));
    std::string text = decodeDecryptedBytes(plain);
    wipe(plain);
    return text;
}

// --- Keys ---

QCoro::Task<Bytes> CryptoUtils::generateKey(int length) {
    CryptoLibrary& library = requireLibrary();
    if (length < 0) {
        throw CryptoError("generateKey - negative length");
    }
    NativeBuffer output(static_cast<std::size_t>(length));
    const auto generate = lookup<GenerateKeyFn>(library, "GenerateKey");
    generate(output.data(), output.size());
    co_return output.copy(static_cast<std::size_t>(length));
}

QCoro::Task<std::string> CryptoUtils::generateKeyPair() {
    CryptoLibrary& library = requireLibrary();
    const auto pairSize = lookup<GenerateKeyPairSizeFn>(library, "GenerateKeyPairSize");
    const std::int8_t size = pairSize();
    if (size <= 0) {
        throw CryptoError("generateKeyPair - the library reported no key size");
    }
    const auto halfSize = static_cast<std::size_t>(size);
    NativeBuffer privateKey(halfSize);
    NativeBuffer publicKey(halfSize);
    const auto generate = lookup<GenerateKeyPairFn>(library, "GenerateKeyPair");
    if (generate(privateKey.data(), privateKey.size(), publicKey.data(), publicKey.size()) != 0) {
        co_return std::string("{}");
    }
    const SecretBytes privateBytes(privateKey.copy(halfSize));
    const Bytes publicBytes = publicKey.copy(halfSize);
    std::string privateText = Base64::encode(std::span<const std::uint8_t>(privateBytes.get()),
                                             Base64::Alphabet::UrlSafe, Base64::Padding::Keep);
    nlohmann::ordered_json pair;
    pair["publicKey"] = removeBase64Padding(
        Base64::encode(std::span<const std::uint8_t>(publicBytes), Base64::Alphabet::UrlSafe, Base64::Padding::Keep));
    pair["privateKey"] = privateText;
    wipe(privateText);
    std::string json = StringHelper::jsonEncodeSafe(pair);
    wipe(pair["privateKey"].get_ref<std::string&>());
    co_return json;
}

// --- Asymmetric encryption ---

QCoro::Task<std::optional<Bytes>> CryptoUtils::encryptAssymetric(Bytes data, Bytes publicKey) {
    CryptoLibrary& library = requireLibrary();
    const auto encryptSize = lookup<EncryptAsymmetricSizeFn>(library, "EncryptAsymmetricSize");
    const std::int64_t size = encryptSize(data.size(), 0);
    if (size <= 0) {
        wipe(data);
        co_return std::nullopt;
    }
    NativeBuffer output(static_cast<std::size_t>(size));
    const NativeBuffer input(data);
    wipe(data);
    const NativeBuffer keyBuffer(publicKey);
    const auto encrypt = lookup<EncryptFn>(library, "EncryptAsymmetric");
    const std::int64_t count = encrypt(input.data(), input.size(), keyBuffer.data(), keyBuffer.size(), nullptr, 0,
                                       output.data(), output.size(), 0);
    if (count < 1) {
        co_return std::nullopt;
    }
    co_return output.copy(static_cast<std::size_t>(count));
}

QCoro::Task<std::optional<std::string>> CryptoUtils::decryptAssymetric(std::optional<CryptoData> data,
                                                                       std::optional<CryptoData> privateKey) {
    if (!data || !privateKey) {
        co_return std::nullopt;
    }
    const auto toBytes = [](const CryptoData& value) {
        const auto* text = std::get_if<std::string>(&value);
        return text != nullptr ? decryptRuleBytes(*text) : std::get<Bytes>(value);
    };
    const Bytes dataBytes = toBytes(*data);
    const SecretBytes keyBytes(toBytes(*privateKey));
    CryptoLibrary& library = requireLibrary();
    if (dataBytes.empty()) {
        co_return std::nullopt;
    }
    NativeBuffer output(dataBytes.size() + 1);
    const NativeBuffer input(dataBytes);
    const NativeBuffer keyBuffer(keyBytes.get());
    const auto decrypt = lookup<DecryptFn>(library, "DecryptAsymmetric");
    const std::int64_t count = decrypt(input.data(), input.size(), keyBuffer.data(), keyBuffer.size(), nullptr, 0,
                                       output.data(), output.size());
    // As for symmetric decryption, 0 is an empty plaintext.
    if (count < 0) {
        co_return std::nullopt;
    }
    Bytes plain = output.copy(static_cast<std::size_t>(count));
    std::string encoded = standardBase64(plain);
    wipe(plain);
    co_return encoded;
}

// --- Base64 padding and native buffers ---

std::string CryptoUtils::addPaddingToBase64String(std::string_view text) {
    return Base64::addPadding(text);
}

std::string CryptoUtils::removeBase64Padding(std::string_view text) {
    return Base64::removePadding(text);
}

NativeBuffer CryptoUtils::listToPointer(const Bytes& bytes) {
    return NativeBuffer(bytes);
}

// --- Key derivation ---

QCoro::Task<Bytes> CryptoUtils::getArgon2Params() {
    CryptoLibrary& library = requireLibrary();
    const auto parametersSize = lookup<GetDefaultArgon2ParametersSizeFn>(library, "GetDefaultArgon2ParametersSize");
    const std::int64_t size = parametersSize();
    if (size <= 0 || size > std::numeric_limits<std::uint32_t>::max()) {
        throw CryptoError("getArgon2Params - the library reported no parameter size");
    }
    NativeBuffer output(static_cast<std::size_t>(size));
    const auto parameters = lookup<GetDefaultArgon2ParametersFn>(library, "GetDefaultArgon2Parameters");
    parameters(output.data(), static_cast<std::uint32_t>(output.size()));
    co_return output.copy(static_cast<std::size_t>(size));
}

QCoro::Task<std::optional<Bytes>> CryptoUtils::deriveKeyArgon2(Bytes password, Bytes parameters) {
    const SecretBytes secret(std::move(password));
    CryptoLibrary& library = requireLibrary();
    NativeBuffer output(kArgon2KeySize);
    const NativeBuffer passwordBuffer(secret.get());
    const NativeBuffer parametersBuffer(parameters);
    const auto derive = lookup<DeriveKeyArgon2Fn>(library, "DeriveKeyArgon2");
    const std::int64_t result = derive(passwordBuffer.data(), passwordBuffer.size(), parametersBuffer.data(),
                                       parametersBuffer.size(), output.data(), output.size());
    if (result < 0) {
        co_return std::nullopt;
    }
    co_return output.copy(kArgon2KeySize);
}

QCoro::Task<std::optional<Bytes>> CryptoUtils::deriveKeyPbkdf2(Bytes password, int length) {
    const SecretBytes secret(std::move(password));
    CryptoLibrary* library = getDynamicLibrary();
    if (library == nullptr) {
        qCWarning(lcCryptoUtils) << "PBKDF2 exception: libKorvaneCrypto could not be opened";
        co_return std::nullopt;
    }
    try {
        if (length < 0) {
            throw CryptoError("negative key length");
        }
        NativeBuffer output(static_cast<std::size_t>(length));
        const NativeBuffer passwordBuffer(secret.get());
        const auto derive = lookup<DeriveKeyPbkdf2Fn>(*library, "DeriveKeyPbkdf2");
        const std::int64_t result = derive(passwordBuffer.data(), passwordBuffer.size(), nullptr, 0, kPbkdf2Iterations,
                                           output.data(), output.size());
        if (result < 0) {
            qCDebug(lcCryptoUtils) << "PBKDF2 derivation failed with result code:" << result;
            co_return std::nullopt;
        }
        co_return output.copy(static_cast<std::size_t>(length));
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "PBKDF2 exception:" << error.what();
    }
    co_return std::nullopt;
}

// --- Protected values ---

namespace {

// "Data" of a protected value: a text, or missing for anything else.
std::optional<CryptoData> protectedData(const nlohmann::json& wrapper) {
    const auto found = wrapper.find("Data");
    if (found == wrapper.end() || !found->is_string()) {
        return std::nullopt;
    }
    return CryptoData(found->get<std::string>());
}

Bytes strictKeyBytes(const std::string& key, const char* operation) {
    auto bytes = Base64::decode(key, Base64::Alphabet::Standard);
    if (!bytes) {
        throw CryptoError(std::string(operation) + " - the key is not valid Base64");
    }
    return std::move(*bytes);
}

}  // namespace

std::optional<std::string> CryptoUtils::decryptOfflineSensitiveNow(const std::string& value,
                                                                   const std::optional<EntryKeys>& entryMetadata) {
    try {
        const nlohmann::json wrapper = StringHelper::jsonDecodeSafe(value);
        if (!wrapper.is_object()) {
            throw CryptoError("decryptOfflineSensitive - the value is not a JSON object");
        }
        if (!entryMetadata) {
            throw CryptoError("decryptOfflineSensitive - the entry has no metadata");
        }
        const auto type = wrapper.find("Type");
        const bool passwordType = type != wrapper.end() && type->is_number() && *type == 1;
        const auto& keyText = passwordType ? entryMetadata->passwordKey : entryMetadata->sensitiveKey;
        if (!keyText || keyText->empty()) {
            return std::string();
        }
        const SecretData key(strictKeyBytes(*keyText, "decryptOfflineSensitive"));
        const auto result = decryptDataNow(protectedData(wrapper), key.get(), false);
        if (!result) {
            return std::nullopt;
        }
        return std::get<std::string>(*result);
    } catch (const std::exception&) {
        return value;
    }
}

QCoro::Task<std::optional<std::string>> CryptoUtils::decryptOfflineSensitive(std::string value,
                                                                             std::optional<EntryKeys> entryMetadata) {
    co_return decryptOfflineSensitiveNow(value, entryMetadata);
}

QCoro::Task<std::optional<std::string>> CryptoUtils::tryEncryptToBase64(Bytes value, std::optional<std::string> key) {
    const SecretData plain(std::move(value));
    if (!key || key->empty()) {
        co_return std::nullopt;
    }
    auto keyBytes = Base64::decode(*key, Base64::Alphabet::Standard);
    if (!keyBytes) {
        co_return std::nullopt;
    }
    const SecretData keySecret(std::move(*keyBytes));
    try {
        const auto encrypted = encryptDataNow(*plain.get(), *keySecret.get(), false);
        if (!encrypted) {
            co_return std::nullopt;
        }
        co_return standardBase64(std::get<Bytes>(*encrypted));
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

std::optional<std::string> CryptoUtils::decryptPasswordValueWith(const std::optional<CryptoData>& data,
                                                                 const std::string& key) {
    const SecretData keyData(strictKeyBytes(key, "decryptPasswordValue"));
    const auto result = decryptDataNow(data, keyData.get(), false);
    if (result && std::holds_alternative<std::string>(*result)) {
        return std::get<std::string>(*result);
    }
    if (const auto bytes = toByteList(result)) {
        return decodeDecryptedBytes(*bytes);
    }
    return std::nullopt;
}

QCoro::Task<std::optional<std::string>> CryptoUtils::decryptPasswordValue(std::optional<std::string> value,
                                                                          std::optional<std::string> passwordKey,
                                                                          std::optional<std::string> sensitiveKey) {
    if (!value || !passwordKey || !sensitiveKey) {
        co_return std::nullopt;
    }
    const nlohmann::json wrapper = StringHelper::jsonDecodeSafe(*value);
    if (!wrapper.is_object()) {
        throw CryptoError("decryptPasswordValue - the value is not a JSON object");
    }
    if (!wrapper.contains("Data")) {
        co_return std::nullopt;
    }
    const auto data = protectedData(wrapper);
    // A password key that is not Base64 means the value was protected with the
    // sensitive key; a decryption that merely fails does not move on.
    std::optional<std::string> result;
    try {
        result = decryptPasswordValueWith(data, *passwordKey);
    } catch (const CryptoError&) {
        result = decryptPasswordValueWith(data, *sensitiveKey);
    }
    co_return result;
}

std::string CryptoUtils::decodeDecryptedBytes(const Bytes& bytes) {
    // QString replaces every malformed sequence with U+FFFD and never fails.
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
        .toStdString();
}

std::optional<Bytes> CryptoUtils::toByteList(const std::optional<CryptoData>& value) {
    if (value && std::holds_alternative<Bytes>(*value)) {
        return std::get<Bytes>(*value);
    }
    return std::nullopt;
}

}  // namespace korvane
