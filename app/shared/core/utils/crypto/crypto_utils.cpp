#include "shared/core/utils/crypto/crypto_utils.h"

#include "runtime/utf8.h"
#include "shared/core/utils/crypto/qt_wipe_helper.h"
#include "shared/helpers/base64_helper.h"
#include "shared/helpers/string_helper.h"

#include <QLoggingCategory>
#include <QString>

#include <nlohmann/json.hpp>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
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

using Function = CryptoLibrary::Function;

// Exported names, in the order of CryptoLibrary::Function.
constexpr std::array<const char*, CryptoLibrary::kFunctionCount> kFunctionNames = {
    "EncryptSize",
    "Encrypt",
    "Decrypt",
    "GenerateKey",
    "GenerateKeyPairSize",
    "GenerateKeyPair",
    "EncryptAsymmetricSize",
    "EncryptAsymmetric",
    "DecryptAsymmetric",
    "GetDefaultArgon2ParametersSize",
    "GetDefaultArgon2Parameters",
    "DeriveKeyArgon2",
    "DeriveKeyPbkdf2",
};
static_assert(static_cast<std::size_t>(Function::DeriveKeyPbkdf2) + 1 == CryptoLibrary::kFunctionCount);

constexpr std::size_t kArgon2KeySize = 32;
constexpr std::uint32_t kPbkdf2Iterations = 10000;

template <typename FunctionPointer>
FunctionPointer lookup(const CryptoLibrary& library, Function which) {
    return reinterpret_cast<FunctionPointer>(library.function(which));
}

struct LibraryState {
    std::mutex mutex;
    std::string fileName = CryptoUtils::kDefaultLibraryFileName;
    // Every library ever opened stays alive: a worker thread may still hold it.
    std::vector<std::unique_ptr<CryptoLibrary>> opened;
};

// The library in use, read without a lock (or a guard) by every call once it
// is open; set under LibraryState's lock.
constinit std::atomic<CryptoLibrary*> currentLibrary{nullptr};

LibraryState& libraryState() {
    static LibraryState state;
    return state;
}

// --- Secrets handed over or decoded on the way ---

// Runs a wipe when the scope ends, however it ends.
template <typename Action>
class WipeOnExit {
public:
    explicit WipeOnExit(Action wipeAction) : action(std::move(wipeAction)) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { action(); }

private:
    Action action;
};

void wipeData(CryptoData& value) noexcept {
    if (auto* text = std::get_if<std::string>(&value)) {
        wipeString(*text);
    } else if (auto* bytes = std::get_if<Bytes>(&value)) {
        wipeBytes(bytes->data(), bytes->size());
    }
}

void wipeData(std::optional<CryptoData>& value) noexcept {
    if (value) {
        wipeData(*value);
    }
}

void wipeData(std::optional<std::string>& value) noexcept {
    if (value) {
        wipeString(*value);
    }
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::span<std::uint8_t> writableBytesOf(std::string& text) {
    return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

// Key bytes decoded from a text for one call. They are written to locked
// memory that each thread keeps (locking fresh pages on every call costs far
// more than the encryption itself) and wiped when the call is done. A key too
// long for the slot, or a second key while the slot is taken, gets locked
// memory of its own. A key lives within one synchronous call, never across a
// co_await, so the slot stays on its thread.
class DecodedKey {
public:
    static constexpr std::size_t kSlotSize = 1024;

    explicit DecodedKey(std::size_t capacity) : room(capacity) {
        Slot& slot = threadSlot();
        if (!slot.taken && capacity <= kSlotSize) {
            if (slot.bytes.empty()) {
                slot.bytes = SecretBytes::locked(kSlotSize);
            }
            slot.taken = true;
            shared = &slot;
            memory = slot.bytes.data();
        } else {
            own = SecretBytes::locked(capacity);
            memory = own.data();
        }
    }
    DecodedKey(DecodedKey&& other) noexcept
        : own(std::move(other.own)),
          shared(std::exchange(other.shared, nullptr)),
          memory(std::exchange(other.memory, nullptr)),
          room(std::exchange(other.room, 0)),
          used(std::exchange(other.used, 0)) {}
    DecodedKey& operator=(DecodedKey&&) = delete;
    ~DecodedKey() {
        if (shared != nullptr) {
            wipeBytes(memory, room);
            shared->taken = false;
        }
    }

    std::span<std::uint8_t> writable() { return {memory, room}; }
    void setSize(std::size_t size) { used = std::min(size, room); }
    std::span<const std::uint8_t> bytes() const { return {memory, used}; }

private:
    struct Slot {
        SecretBytes bytes;
        bool taken = false;
    };
    static Slot& threadSlot() {
        thread_local Slot slot;
        return slot;
    }

    SecretBytes own;
    Slot* shared = nullptr;
    std::uint8_t* memory = nullptr;
    std::size_t room = 0;
    std::size_t used = 0;
};

// A key as the library takes it: the caller's bytes as they are, or bytes
// decoded from a text (held here and wiped with it).
struct Key {
    std::optional<DecodedKey> decoded;
    std::span<const std::uint8_t> bytes;
};

Key keepDecoded(DecodedKey&& decoded) {
    Key key;
    key.decoded.emplace(std::move(decoded));
    key.bytes = key.decoded->bytes();
    return key;
}

// Room for the bytes of a text by either rule below.
std::size_t roomFor(std::size_t textSize) {
    return std::max(textSize, Base64::maxDecodedSize(textSize));
}

// Encrypt rule for key texts: Base64 when the text is Base64, else its UTF-8
// bytes (used as they stand, not copied).
Key encryptRuleKey(const CryptoData& key) {
    if (const auto* bytes = std::get_if<Bytes>(&key)) {
        return {std::nullopt, *bytes};
    }
    const auto& text = std::get<std::string>(key);
    DecodedKey decoded(roomFor(text.size()));
    if (const auto size = Base64::decodeAnyAlphabetInto(text, decoded.writable())) {
        decoded.setSize(*size);
        return keepDecoded(std::move(decoded));
    }
    return {std::nullopt, bytesOf(text)};
}

// Decrypt rule for texts: Base64 when the text is Base64, else one byte per
// UTF-16 code unit (its low 8 bits), as stored values written by older
// clients expect. Writes into `out` (roomFor(text.size()) bytes; a text never
// has more UTF-16 units than UTF-8 bytes) and gives the count.
std::size_t decryptRuleInto(std::string_view text, std::span<std::uint8_t> out) {
    if (const auto size = Base64::decodeAnyAlphabetInto(text, out)) {
        return *size;
    }
    QString units = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const std::size_t count = std::min(static_cast<std::size_t>(units.size()), out.size());
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<std::uint8_t>(units[static_cast<qsizetype>(i)].unicode() & 0xFF);
    }
    wipeQString(units);
    return count;
}

Key decryptRuleKey(const CryptoData& key) {
    if (const auto* bytes = std::get_if<Bytes>(&key)) {
        return {std::nullopt, *bytes};
    }
    const auto& text = std::get<std::string>(key);
    DecodedKey decoded(roomFor(text.size()));
    decoded.setSize(decryptRuleInto(text, decoded.writable()));
    return keepDecoded(std::move(decoded));
}

Bytes decryptRuleData(std::string_view text) {
    Bytes bytes(roomFor(text.size()));
    bytes.resize(decryptRuleInto(text, bytes));
    return bytes;
}

// Strict standard Base64 key text of the protected values.
Key strictKey(const std::string& text, const char* operation) {
    DecodedKey decoded(roomFor(text.size()));
    const auto size = Base64::decodeInto(text, decoded.writable());
    if (!size) {
        throw CryptoError(std::string(operation) + " - the key is not valid Base64");
    }
    decoded.setSize(*size);
    return keepDecoded(std::move(decoded));
}

bool isEmptyText(const CryptoData& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr && text->empty();
}

// --- Decrypted text ---

// True when QString::fromUtf8 would give the bytes back unchanged: valid UTF-8
// that does not start with a byte-order mark (which it drops). Plain ASCII is
// skipped 32 bytes at a time, as decrypted values mostly are.
bool keepsEveryByte(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        return false;
    }
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, text.data() + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) == 0) {
                i += 32;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const utf8::CodePoint codePoint = utf8::decodeAt(text, i);
        if (!codePoint.valid) {
            return false;
        }
        i += codePoint.length;
    }
    return true;
}

// Malformed sequences replaced by U+FFFD, through QString as ever; the copies
// on the way are wiped.
std::string repairUtf8(std::string_view bytes) {
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QByteArray utf8 = text.toUtf8();
    std::string repaired(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    wipeQString(text);
    wipeQByteArray(utf8);
    return repaired;
}

// The decrypted text itself when it is well-formed, which it almost always is.
std::string validUtf8(std::string&& text) {
    if (keepsEveryByte(text)) {
        return std::move(text);
    }
    std::string repaired = repairUtf8(text);
    wipeString(text);
    return repaired;
}

// --- Library calls ---

// Decrypt or DecryptAsymmetric into `out`, which holds data.size() bytes: more
// than any plaintext needs, so nothing about the format is assumed here. The
// plaintext length, or the library's negative code.
std::int64_t openInto(DecryptFn open, std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                      std::span<std::uint8_t> out) {
    const std::int64_t count =
        open(data.data(), data.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size());
    if (count > 0 && static_cast<std::uint64_t>(count) > out.size()) {
        wipeBytes(out.data(), out.size());
        throw CryptoError("the library reported more bytes than the buffer holds");
    }
    return count;
}

std::string standardBase64(std::span<const std::uint8_t> bytes) {
    return Base64::encode(bytes);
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

// Symmetric decryption for decryptData: the library missing or failing is no
// value, with a note on the developer console.
std::optional<CryptoData> decryptDesktop(std::span<const std::uint8_t> data, std::span<const std::uint8_t> key,
                                         bool asBytes) {
    CryptoLibrary* library = CryptoUtils::getDynamicLibrary();
    if (library == nullptr) {
        qCWarning(lcCryptoUtils) << "Desktop decryption error: libKorvaneCrypto could not be opened";
        return std::nullopt;
    }
    try {
        const auto decrypt = lookup<DecryptFn>(*library, Function::Decrypt);
        // A count of 0 is an empty plaintext (an empty value was encrypted);
        // the library reports every failure as a negative code.
        const auto failed = [](std::int64_t count) {
            if (count < 0) {
                qCDebug(lcCryptoUtils) << "Desktop decryption failed with result code:" << count;
                return true;
            }
            return false;
        };
        if (asBytes) {
            Bytes plain(data.size());
            const std::int64_t count = openInto(decrypt, data, key, plain);
            if (failed(count)) {
                return std::nullopt;
            }
            plain.resize(static_cast<std::size_t>(count));
            return plain;
        }
        std::string text(data.size(), '\0');
        const std::int64_t count = openInto(decrypt, data, key, writableBytesOf(text));
        if (failed(count)) {
            return std::nullopt;
        }
        text.resize(static_cast<std::size_t>(count));
        return validUtf8(std::move(text));
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "Desktop decryption error:" << error.what();
        return std::nullopt;
    }
}

// decryptData once the key is bytes: a data text by the decrypt rule, bytes as
// they are; an empty ciphertext and any failure give no value.
using DataView = std::variant<std::string_view, std::span<const std::uint8_t>>;

std::optional<CryptoData> decryptWithKey(DataView data, std::span<const std::uint8_t> key, bool asBytes) {
    try {
        Bytes decoded;
        std::span<const std::uint8_t> bytes;
        if (const auto* text = std::get_if<std::string_view>(&data)) {
            decoded = decryptRuleData(*text);
            bytes = decoded;
        } else {
            bytes = std::get<std::span<const std::uint8_t>>(data);
        }
        if (bytes.empty()) {
            return std::nullopt;
        }
        return decryptDesktop(bytes, key, asBytes);
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "Error in decryptData:" << error.what();
        return std::nullopt;
    }
}

DataView viewOf(const CryptoData& data) {
    if (const auto* text = std::get_if<std::string>(&data)) {
        return std::string_view(*text);
    }
    return std::span<const std::uint8_t>(std::get<Bytes>(data));
}

// Symmetric encryption straight into the result; no value when the library
// refuses.
std::optional<Bytes> encryptBytes(const CryptoLibrary& library, std::span<const std::uint8_t> plain,
                                  std::span<const std::uint8_t> key) {
    // The size function takes a 32-bit length; longer data cannot be encrypted.
    if (plain.size() > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    const auto encryptSize = lookup<EncryptSizeFn>(library, Function::EncryptSize);
    const std::int64_t size = encryptSize(static_cast<std::uint32_t>(plain.size()), 0);
    if (size <= 0) {
        return std::nullopt;
    }
    Bytes encrypted(static_cast<std::size_t>(size));
    const auto encrypt = lookup<EncryptFn>(library, Function::Encrypt);
    const std::int64_t count =
        encrypt(plain.data(), plain.size(), key.data(), key.size(), nullptr, 0, encrypted.data(), encrypted.size(), 0);
    if (count <= 0) {
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(count) > encrypted.size()) {
        throw CryptoError("Encrypt - the library reported more bytes than the buffer holds");
    }
    encrypted.resize(static_cast<std::size_t>(count));
    return encrypted;
}

}  // namespace

// --- NativeBuffer ---

Bytes NativeBuffer::copy(std::size_t count) const {
    if (count > bytes.size()) {
        throw CryptoError("NativeBuffer.copy - the library reported more bytes than the buffer holds");
    }
    return Bytes(bytes.data(), bytes.data() + count);
}

// --- CryptoLibrary ---

CryptoLibrary::CryptoLibrary(void* libraryHandle) : handle(libraryHandle) {
    for (std::size_t i = 0; i < kFunctionCount; ++i) {
        functions[i] = dlsym(handle, kFunctionNames[i]);
    }
}

void* CryptoLibrary::symbol(const char* name) const {
    void* address = dlsym(handle, name);
    if (address == nullptr) {
        throw CryptoError(std::string("libKorvaneCrypto has no function ") + name);
    }
    return address;
}

void CryptoLibrary::raiseMissing(Function which) {
    throw CryptoError(std::string("libKorvaneCrypto has no function ") +
                      kFunctionNames[static_cast<std::size_t>(which)]);
}

// --- Library handle ---

void CryptoUtils::setLibraryFileName(std::string fileName) {
    auto& state = libraryState();
    const std::lock_guard lock(state.mutex);
    state.fileName = std::move(fileName);
    currentLibrary.store(nullptr, std::memory_order_release);
}

CryptoLibrary* CryptoUtils::getDynamicLibrary() {
    if (CryptoLibrary* library = currentLibrary.load(std::memory_order_acquire)) {
        return library;
    }
    auto& state = libraryState();
    const std::lock_guard lock(state.mutex);
    if (CryptoLibrary* library = currentLibrary.load(std::memory_order_relaxed)) {
        return library;
    }
    void* handle = openLibrary(state.fileName);
    if (handle == nullptr) {
        return nullptr;
    }
    state.opened.push_back(std::make_unique<CryptoLibrary>(handle));
    currentLibrary.store(state.opened.back().get(), std::memory_order_release);
    return state.opened.back().get();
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
    const std::span<const std::uint8_t> plain = std::holds_alternative<Bytes>(data)
                                                    ? std::span<const std::uint8_t>(std::get<Bytes>(data))
                                                    : bytesOf(std::get<std::string>(data));
    const Key keyBytes = encryptRuleKey(key);
    CryptoLibrary& library = requireLibrary();
    auto encrypted = encryptBytes(library, plain, keyBytes.bytes);
    if (!encrypted) {
        return std::nullopt;
    }
    if (asBase64) {
        return standardBase64(*encrypted);
    }
    return std::move(*encrypted);
}

QCoro::Task<std::optional<CryptoData>> CryptoUtils::encryptData(CryptoData data, CryptoData key, bool asBase64) {
    // The plaintext and the key handed over are the wrapper's copies.
    const WipeOnExit wipeArguments([&] {
        wipeData(data);
        wipeData(key);
    });
    co_return encryptDataNow(data, key, asBase64);
}

std::optional<CryptoData> CryptoUtils::decryptDataNow(const std::optional<CryptoData>& data,
                                                      const std::optional<CryptoData>& key, bool asBytes) {
    if (!data || !key || isEmptyText(*data) || isEmptyText(*key)) {
        return std::nullopt;
    }
    try {
        const Key keyBytes = decryptRuleKey(*key);
        return decryptWithKey(viewOf(*data), keyBytes.bytes, asBytes);
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "Error in decryptData:" << error.what();
        return std::nullopt;
    }
}

QCoro::Task<std::optional<CryptoData>> CryptoUtils::decryptData(std::optional<CryptoData> data,
                                                                std::optional<CryptoData> key, bool asBytes) {
    const WipeOnExit wipeKey([&] { wipeData(key); });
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
    requireLibrary();
    Bytes encrypted(Base64::maxDecodedSize(data->size()));
    const auto size = Base64::decodeInto(*data, encrypted);
    if (!size) {
        throw CryptoError("decryptDataDesktopSync - the data is not valid Base64");
    }
    return decryptDataDesktopSync(std::span<const std::uint8_t>(encrypted.data(), *size), *key);
}

std::optional<std::string> CryptoUtils::decryptDataDesktopSync(std::span<const std::uint8_t> data,
                                                               std::span<const std::uint8_t> key) {
    const auto decrypt = lookup<DecryptFn>(requireLibrary(), Function::Decrypt);
    std::string text(data.size(), '\0');
    const std::int64_t count = openInto(decrypt, data, key, writableBytesOf(text));
    if (count < 0) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(count));
    return validUtf8(std::move(text));
}

// --- Keys ---

QCoro::Task<Bytes> CryptoUtils::generateKey(int length) {
    CryptoLibrary& library = requireLibrary();
    if (length < 0) {
        throw CryptoError("generateKey - negative length");
    }
    Bytes key(static_cast<std::size_t>(length));
    const auto generate = lookup<GenerateKeyFn>(library, Function::GenerateKey);
    generate(key.data(), key.size());
    co_return key;
}

QCoro::Task<std::string> CryptoUtils::generateKeyPair() {
    CryptoLibrary& library = requireLibrary();
    const auto pairSize = lookup<GenerateKeyPairSizeFn>(library, Function::GenerateKeyPairSize);
    const std::int8_t size = pairSize();
    if (size <= 0) {
        throw CryptoError("generateKeyPair - the library reported no key size");
    }
    const auto halfSize = static_cast<std::size_t>(size);
    SecretBytes privateKey = SecretBytes::locked(halfSize);
    Bytes publicKey(halfSize);
    const auto generate = lookup<GenerateKeyPairFn>(library, Function::GenerateKeyPair);
    if (generate(privateKey.data(), privateKey.size(), publicKey.data(), publicKey.size()) != 0) {
        co_return std::string("{}");
    }
    const std::string publicText = Base64::encode(publicKey, Base64::Alphabet::UrlSafe, Base64::Padding::Omit);
    std::string privateText = Base64::encode(privateKey.span(), Base64::Alphabet::UrlSafe, Base64::Padding::Keep);
    // Written directly: Base64 needs no escaping, and no JSON value keeps a
    // copy of the private key. Reserved up front so no grown buffer is left
    // behind unwiped.
    constexpr std::string_view kOpen = R"({"publicKey":")";
    constexpr std::string_view kBetween = R"(","privateKey":")";
    constexpr std::string_view kClose = R"("})";
    std::string json;
    json.reserve(kOpen.size() + publicText.size() + kBetween.size() + privateText.size() + kClose.size());
    json.append(kOpen).append(publicText).append(kBetween).append(privateText).append(kClose);
    wipeString(privateText);
    co_return json;
}

// --- Asymmetric encryption ---

QCoro::Task<std::optional<Bytes>> CryptoUtils::encryptAssymetric(Bytes data, Bytes publicKey) {
    const WipeOnExit wipePlain([&] { wipeBytes(data.data(), data.size()); });
    CryptoLibrary& library = requireLibrary();
    const auto encryptSize = lookup<EncryptAsymmetricSizeFn>(library, Function::EncryptAsymmetricSize);
    const std::int64_t size = encryptSize(data.size(), 0);
    if (size <= 0) {
        co_return std::nullopt;
    }
    Bytes sealed(static_cast<std::size_t>(size));
    const auto encrypt = lookup<EncryptFn>(library, Function::EncryptAsymmetric);
    const std::int64_t count = encrypt(data.data(), data.size(), publicKey.data(), publicKey.size(), nullptr, 0,
                                       sealed.data(), sealed.size(), 0);
    if (count < 1) {
        co_return std::nullopt;
    }
    if (static_cast<std::uint64_t>(count) > sealed.size()) {
        throw CryptoError("EncryptAsymmetric - the library reported more bytes than the buffer holds");
    }
    sealed.resize(static_cast<std::size_t>(count));
    co_return sealed;
}

QCoro::Task<std::optional<std::string>> CryptoUtils::decryptAssymetric(std::optional<CryptoData> data,
                                                                       std::optional<CryptoData> privateKey) {
    const WipeOnExit wipeKey([&] { wipeData(privateKey); });
    if (!data || !privateKey) {
        co_return std::nullopt;
    }
    Bytes decoded;
    std::span<const std::uint8_t> dataBytes;
    if (const auto* text = std::get_if<std::string>(&*data)) {
        decoded = decryptRuleData(*text);
        dataBytes = decoded;
    } else {
        dataBytes = std::get<Bytes>(*data);
    }
    const Key key = decryptRuleKey(*privateKey);
    CryptoLibrary& library = requireLibrary();
    if (dataBytes.empty()) {
        co_return std::nullopt;
    }
    const auto open = lookup<DecryptFn>(library, Function::DecryptAsymmetric);
    SecretBytes plain(dataBytes.size());
    const std::int64_t count = openInto(open, dataBytes, key.bytes, plain.span());
    // As for symmetric decryption, 0 is an empty plaintext.
    if (count < 0) {
        co_return std::nullopt;
    }
    co_return standardBase64(std::span<const std::uint8_t>(plain.data(), static_cast<std::size_t>(count)));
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
    const auto parametersSize =
        lookup<GetDefaultArgon2ParametersSizeFn>(library, Function::GetDefaultArgon2ParametersSize);
    const std::int64_t size = parametersSize();
    if (size <= 0 || size > std::numeric_limits<std::uint32_t>::max()) {
        throw CryptoError("getArgon2Params - the library reported no parameter size");
    }
    Bytes record(static_cast<std::size_t>(size));
    const auto parameters = lookup<GetDefaultArgon2ParametersFn>(library, Function::GetDefaultArgon2Parameters);
    parameters(record.data(), static_cast<std::uint32_t>(record.size()));
    co_return record;
}

QCoro::Task<std::optional<Bytes>> CryptoUtils::deriveKeyArgon2(Bytes password, Bytes parameters) {
    const WipeOnExit wipePassword([&] { wipeBytes(password.data(), password.size()); });
    CryptoLibrary& library = requireLibrary();
    const auto derive = lookup<DeriveKeyArgon2Fn>(library, Function::DeriveKeyArgon2);
    Bytes key(kArgon2KeySize);
    const std::int64_t result =
        derive(password.data(), password.size(), parameters.data(), parameters.size(), key.data(), key.size());
    if (result < 0) {
        co_return std::nullopt;
    }
    co_return key;
}

QCoro::Task<std::optional<Bytes>> CryptoUtils::deriveKeyPbkdf2(Bytes password, int length) {
    const WipeOnExit wipePassword([&] { wipeBytes(password.data(), password.size()); });
    CryptoLibrary* library = getDynamicLibrary();
    if (library == nullptr) {
        qCWarning(lcCryptoUtils) << "PBKDF2 exception: libKorvaneCrypto could not be opened";
        co_return std::nullopt;
    }
    try {
        if (length < 0) {
            throw CryptoError("negative key length");
        }
        const auto derive = lookup<DeriveKeyPbkdf2Fn>(*library, Function::DeriveKeyPbkdf2);
        Bytes key(static_cast<std::size_t>(length));
        const std::int64_t result =
            derive(password.data(), password.size(), nullptr, 0, kPbkdf2Iterations, key.data(), key.size());
        if (result < 0) {
            qCDebug(lcCryptoUtils) << "PBKDF2 derivation failed with result code:" << result;
            co_return std::nullopt;
        }
        co_return key;
    } catch (const std::exception& error) {
        qCWarning(lcCryptoUtils) << "PBKDF2 exception:" << error.what();
    }
    co_return std::nullopt;
}

// --- Protected values ---

namespace {

// "Data" of a protected value: a text, or missing for anything else.
const std::string* protectedData(const nlohmann::json& wrapper) {
    const auto found = wrapper.find("Data");
    if (found == wrapper.end() || !found->is_string()) {
        return nullptr;
    }
    return &found->get_ref<const std::string&>();
}

std::optional<std::string> decryptProtectedText(const std::string* data, const Key& key) {
    if (data == nullptr || data->empty()) {
        return std::nullopt;
    }
    auto result = decryptWithKey(std::string_view(*data), key.bytes, false);
    if (!result) {
        return std::nullopt;
    }
    return std::get<std::string>(std::move(*result));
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
        const Key key = strictKey(*keyText, "decryptOfflineSensitive");
        return decryptProtectedText(protectedData(wrapper), key);
    } catch (const std::exception&) {
        return value;
    }
}

QCoro::Task<std::optional<std::string>> CryptoUtils::decryptOfflineSensitive(std::string value,
                                                                             std::optional<EntryKeys> entryMetadata) {
    const WipeOnExit wipeKeys([&] {
        if (entryMetadata) {
            wipeData(entryMetadata->passwordKey);
            wipeData(entryMetadata->sensitiveKey);
        }
    });
    co_return decryptOfflineSensitiveNow(value, entryMetadata);
}

QCoro::Task<std::optional<std::string>> CryptoUtils::tryEncryptToBase64(Bytes value, std::optional<std::string> key) {
    const WipeOnExit wipeArguments([&] {
        wipeBytes(value.data(), value.size());
        wipeData(key);
    });
    if (!key || key->empty()) {
        co_return std::nullopt;
    }
    try {
        const Key keyBytes = strictKey(*key, "tryEncryptToBase64");
        const auto encrypted = encryptBytes(requireLibrary(), value, keyBytes.bytes);
        if (encrypted) {
            co_return standardBase64(*encrypted);
        }
    } catch (const std::exception&) {
    }
    co_return std::nullopt;
}

std::optional<std::string> CryptoUtils::decryptPasswordValueWith(const std::string* data, const std::string& key) {
    const Key keyBytes = strictKey(key, "decryptPasswordValue");
    return decryptProtectedText(data, keyBytes);
}

QCoro::Task<std::optional<std::string>> CryptoUtils::decryptPasswordValue(std::optional<std::string> value,
                                                                          std::optional<std::string> passwordKey,
                                                                          std::optional<std::string> sensitiveKey) {
    const WipeOnExit wipeKeys([&] {
        wipeData(passwordKey);
        wipeData(sensitiveKey);
    });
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
    const std::string* data = protectedData(wrapper);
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
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // QString replaces every malformed sequence with U+FFFD and never fails;
    // well-formed text, nearly every text, is taken as it is.
    return keepsEveryByte(text) ? std::string(text) : repairUtf8(text);
}

}  // namespace korvane
