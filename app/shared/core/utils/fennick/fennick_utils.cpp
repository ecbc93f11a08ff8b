#include "shared/core/utils/fennick/fennick_utils.h"

#include "korvane_fennick.h"
#include "runtime/ascii.h"
#include "secret_bytes.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace korvane {

static_assert(sizeof(TextWriteable) == 48, "TextWriteable is a 48-byte record");
static_assert(offsetof(TextWriteable, buf) == 8 && offsetof(TextWriteable, len) == 16 &&
                  offsetof(TextWriteable, cap) == 24 && offsetof(TextWriteable, flush) == 32 &&
                  offsetof(TextWriteable, grow) == 40,
              "TextWriteable layout");
static_assert(offsetof(FennickResult, ok) == 8, "result record layout");

namespace {

// ---------------------------------------------------------------------------
// The library and its functions: opened at the first use, kept for the life of
// the process (never closed, so objects made by an earlier library keep working).

struct Library {
    std::mutex mutex;
    std::string name = "libKorvaneFennick.so";
    void* handle = nullptr;
    std::unordered_map<std::string, void*> functions;
};

Library& library() {
    static Library instance;
    return instance;
}

// The folder of the program or library this code is linked into.
std::string ownFolder() {
    static const int anchor = 0;
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(&anchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) {
        return {};
    }
    // The main program's link map has no name.
    const char* file = map->l_name[0] != '\0' ? map->l_name : "/proc/self/exe";
    std::error_code error;
    const auto resolved = std::filesystem::canonical(file, error);
    return error ? std::string() : resolved.parent_path().string();
}

// A bare name goes through the loader's search, RUNPATH $ORIGIN included. The
// loader applies the RUNPATH of whoever calls dlopen, and an interposed dlopen
// (a sanitizer's) hides the real caller, so our own folder is tried as well.
// The loader's first error is the one reported.
void* openLibrary(const std::string& name) {
    dlerror();
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) {
        return handle;
    }
    const char* reason = dlerror();
    const std::string error = reason != nullptr ? reason : "Failed to open " + name;
    if (name.find('/') == std::string::npos) {
        const std::string folder = ownFolder();
        if (!folder.empty()) {
            handle = dlopen((folder + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr) {
                return handle;
            }
        }
    }
    throw FennickError(error);
}

void* lookup(const char* function) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    if (const auto found = lib.functions.find(function); found != lib.functions.end()) {
        return found->second;
    }
    if (lib.handle == nullptr) {
        lib.handle = openLibrary(lib.name);
    }
    dlerror();
    void* symbol = dlsym(lib.handle, function);
    if (symbol == nullptr) {
        const char* error = dlerror();
        throw FennickError(error != nullptr ? std::string(error) : std::string("Missing function ") + function);
    }
    lib.functions.emplace(function, symbol);
    return symbol;
}

template <class Function>
Function fn(const char* name) {
    return reinterpret_cast<Function>(lookup(name));
}

using ResultDestroy = void (*)(FennickResult*);

constexpr const char* kSshKeyResult = "result_box_SshPrivateKey_box_FennickError_destroy";
constexpr const char* kPemResult = "result_box_Pem_box_FennickError_destroy";
constexpr const char* kPrivateKeyResult = "result_box_PrivateKey_box_FennickError_destroy";
constexpr const char* kPpkResult = "result_box_PuttyPpk_box_FennickError_destroy";
constexpr const char* kPuttyPublicResult = "result_box_PuttyPublicKey_box_FennickError_destroy";
constexpr const char* kUnitResult = "result_unit_box_FennickError_destroy";

struct Messages {
    const char* nullResult;
    const char* failure;
    const char* nullObject;  // nullptr: a null object is not tested
};

// The result steps: read both fields, release the record, then act on the flag.
void* takeResult(FennickResult* result, const char* releaseName, const Messages& messages) {
    if (result == nullptr) {
        throw FennickError(messages.nullResult);
    }
    void* value = result->value;
    const bool ok = result->ok != 0;
    fn<ResultDestroy>(releaseName)(result);
    if (!ok) {
        throw FennickError(messages.failure);
    }
    if (messages.nullObject != nullptr && value == nullptr) {
        throw FennickError(messages.nullObject);
    }
    return value;
}

FennickHandle::Release releaseFunction(const char* name) {
    return fn<FennickHandle::Release>(name);
}

// ---------------------------------------------------------------------------
// Text slices: a text's UTF-8 bytes as the library takes them, pointer and
// length. They point into the caller's own text, which outlives the call: the
// library reads them only during the call and keeps its own wiped copy where
// it needs one (a key's passphrase), so no further copy of a secret is made.

class Slice {
public:
    explicit Slice(std::string_view text)
        : bytes(reinterpret_cast<const std::uint8_t*>(text.data())), length(text.size()) {}

    const std::uint8_t* data() const { return bytes; }
    std::size_t size() const { return length; }

private:
    const std::uint8_t* bytes;
    std::size_t length;
};

std::string trimmed(std::string_view text) {
    return std::string(ascii::trim(text));
}

bool isStrictUtf8(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (extra > n - i - 1) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are malformed.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

void flushCallback(TextWriteable*) {}

// The record's context is the SecretBytes behind its buffer (see
// TextWriteableHandle::Buffer). Growing moves the text into a new locked buffer
// and wipes the old one.
std::uint8_t growCallback(TextWriteable* writeable, std::size_t needed) {
    if (needed <= writeable->cap) {
        return 1;
    }
    auto* bytes = static_cast<SecretBytes*>(writeable->context);
    if (bytes == nullptr) {
        return 0;
    }
    try {
        bytes->resize(std::max(needed, 2 * writeable->cap));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    writeable->buf = bytes->data();
    writeable->cap = bytes->size();
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------

EcCurve ecCurveFromKeySize(int keySize) {
    switch (keySize) {
        case 256:
            return EcCurve::nistP256;
        case 384:
            return EcCurve::nistP384;
        case 521:
            return EcCurve::nistP521;
        default:
            throw std::invalid_argument("Unsupported ECDSA key size (expected 256/384/521, got " +
                                        std::to_string(keySize) + ")");
    }
}

FennickHandle::FennickHandle(void* nativeObject, Release releaseFunctionOfObject)
    : object(nativeObject), release(releaseFunctionOfObject) {}

FennickHandle::~FennickHandle() {
    if (!freed && release != nullptr) {
        release(object);
    }
}

void FennickHandle::dispose() {
    if (freed) {
        return;
    }
    freed = true;
    release(object);
}

void* FennickHandle::pointer() const {
    if (freed) {
        throw FennickStateError("freed");
    }
    return object;
}

SshPrivateKeyHandle::SshPrivateKeyHandle(void* key) : FennickHandle(key, releaseFunction("SshPrivateKey_destroy")) {}

std::string SshPrivateKeyHandle::getComment() const {
    TextWriteableHandle text;
    using Write = FennickResult* (*)(void*, TextWriteable*);
    FennickResult* result = fn<Write>("SshPrivateKey_get_comment")(pointer(), text.record());
    takeResult(result, kUnitResult, {"Null result from get_comment", "SshPrivateKey_get_comment failed", nullptr});
    return text.read();
}

std::shared_ptr<PemHandle> SshPrivateKeyHandle::toPem() const {
    using ToPem = FennickResult* (*)(void*);
    void* pem = takeResult(fn<ToPem>("SshPrivateKey_to_pem")(pointer()), kPemResult,
                           {"Null result (pem)", "to_pem failed", "Null pem"});
    return std::make_shared<PemHandle>(pem);
}

std::shared_ptr<SshPublicKeyHandle> SshPrivateKeyHandle::toPublic() const {
    using ToPublic = void* (*)(void*);
    void* key = fn<ToPublic>("SshPrivateKey_to_public_key")(pointer());
    if (key == nullptr) {
        throw FennickError("Null public key pointer");
    }
    return std::make_shared<SshPublicKeyHandle>(key);
}

std::shared_ptr<PrivateKeyHandle> SshPrivateKeyHandle::toKey() const {
    using InnerKey = void* (*)(void*);
    void* key = fn<InnerKey>("SshPrivateKey_inner_key")(pointer());
    if (key == nullptr) {
        throw FennickError("SshPrivateKey inner_key returned null (key may not have inner key)");
    }
    return std::make_shared<PrivateKeyHandle>(key);
}

SshPublicKeyHandle::SshPublicKeyHandle(void* key) : FennickHandle(key, releaseFunction("SshPublicKey_destroy")) {}

std::string SshPublicKeyHandle::toOpenSshString() const {
    TextWriteableHandle text;
    using Write = FennickResult* (*)(void*, TextWriteable*);
    FennickResult* result = fn<Write>("SshPublicKey_to_repr")(pointer(), text.record());
    takeResult(result, kUnitResult, {"Null result", "public key to_repr failed", nullptr});
    return text.read();
}

PemHandle::PemHandle(void* pem) : FennickHandle(pem, releaseFunction("Pem_destroy")) {}

std::string PemHandle::toPemString() const {
    TextWriteableHandle text;
    using Write = FennickResult* (*)(void*, TextWriteable*);
    FennickResult* result = fn<Write>("Pem_to_repr")(pointer(), text.record());
    takeResult(result, kUnitResult, {"Null result", "pem to_repr failed", nullptr});
    return text.read();
}

PrivateKeyHandle::PrivateKeyHandle(void* key) : FennickHandle(key, releaseFunction("PrivateKey_destroy")) {}

std::shared_ptr<PemHandle> PrivateKeyHandle::toPem() const {
    using ToPem = FennickResult* (*)(void*);
    void* pem = takeResult(fn<ToPem>("PrivateKey_to_pem")(pointer()), kPemResult,
                           {"Null result (PrivateKey to_pem)", "PrivateKey to_pem failed", "Null pem from PrivateKey"});
    return std::make_shared<PemHandle>(pem);
}

PuttyPpkHandle::PuttyPpkHandle(void* ppk) : FennickHandle(ppk, releaseFunction("PuttyPpk_destroy")) {}

std::string PuttyPpkHandle::getComment() const {
    TextWriteableHandle text;
    using Write = FennickResult* (*)(void*, TextWriteable*);
    FennickResult* result = fn<Write>("PuttyPpk_get_comment")(pointer(), text.record());
    takeResult(result, kUnitResult, {"Null result from PuttyPpk_get_comment", "PuttyPpk_get_comment failed", nullptr});
    return text.read();
}

std::string PuttyPpkHandle::toPpkString() const {
    TextWriteableHandle text;
    using Write = FennickResult* (*)(void*, TextWriteable*);
    FennickResult* result = fn<Write>("PuttyPpk_to_repr")(pointer(), text.record());
    takeResult(result, kUnitResult, {"Null result from PuttyPpk_to_repr", "PuttyPpk_to_repr failed", nullptr});
    return text.read();
}

std::shared_ptr<PuttyPublicKeyHandle> PuttyPpkHandle::extractPuttyPublicKey() const {
    using Extract = FennickResult* (*)(void*);
    void* key = takeResult(fn<Extract>("PuttyPpk_extract_putty_public_key")(pointer()), kPuttyPublicResult,
                           {"Null result from PuttyPpk_extract_putty_public_key",
                            "PuttyPpk_extract_putty_public_key failed", "Null PuttyPublicKey"});
    return std::make_shared<PuttyPublicKeyHandle>(key);
}

bool PuttyPpkHandle::isEncrypted() const {
    using IsEncrypted = std::uint8_t (*)(void*);
    return fn<IsEncrypted>("PuttyPpk_is_encrypted")(pointer()) != 0;
}

PuttyPublicKeyHandle::PuttyPublicKeyHandle(void* key) : FennickHandle(key, releaseFunction("PuttyPublicKey_destroy")) {}

std::string PuttyPublicKeyHandle::toRepr() const {
    TextWriteableHandle text;
    using Write = FennickResult* (*)(void*, TextWriteable*);
    FennickResult* result = fn<Write>("PuttyPublicKey_to_repr")(pointer(), text.record());
    takeResult(result, kUnitResult,
               {"Null result from PuttyPublicKey_to_repr", "PuttyPublicKey_to_repr failed", nullptr});
    return text.read();
}

// ---------------------------------------------------------------------------

// The record the library writes through and the bytes behind it, in locked
// memory: the text may be a private key.
struct TextWriteableHandle::Buffer {
    TextWriteable record{};
    SecretBytes bytes = SecretBytes::locked(256);
};

TextWriteableHandle::TextWriteableHandle() : buffer(std::make_unique<Buffer>()) {
    TextWriteable& text = buffer->record;
    text.context = &buffer->bytes;
    text.buf = buffer->bytes.data();
    text.len = 0;
    text.cap = buffer->bytes.size();
    text.flush = &flushCallback;
    text.grow = &growCallback;
}

TextWriteableHandle::~TextWriteableHandle() = default;

TextWriteable* TextWriteableHandle::record() const {
    if (!buffer) {
        throw FennickStateError("Writeable freed");
    }
    return &buffer->record;
}

std::string TextWriteableHandle::read() const {
    const TextWriteable* w = record();
    if (w->len > w->cap || (w->len > 0 && w->buf == nullptr)) {
        throw FennickError("Invalid text length from libKorvaneFennick");
    }
    if (!isStrictUtf8(w->buf, w->len)) {
        throw FennickError("Invalid UTF-8 in text from libKorvaneFennick");
    }
    return std::string(reinterpret_cast<const char*>(w->buf), w->len);
}

void TextWriteableHandle::dispose() {
    buffer.reset();
}

// ---------------------------------------------------------------------------

namespace {

using SshGenerate = FennickResult* (*)(const std::uint8_t*, std::size_t, const std::uint8_t*, std::size_t);
using SshGenerateEc = FennickResult* (*)(std::int32_t, const std::uint8_t*, std::size_t, const std::uint8_t*,
                                         std::size_t);
using SshGenerateRsa = FennickResult* (*)(std::size_t, const std::uint8_t*, std::size_t, const std::uint8_t*,
                                          std::size_t);
using PpkGenerate = FennickResult* (*)(const std::uint8_t*, std::size_t);
using PpkGenerateEc = FennickResult* (*)(std::int32_t, const std::uint8_t*, std::size_t);
using PpkGenerateRsa = FennickResult* (*)(std::size_t, const std::uint8_t*, std::size_t);
using PemParse = FennickResult* (*)(const std::uint8_t*, std::size_t);
using SshFromPem = FennickResult* (*)(void*, const std::uint8_t*, std::size_t);

std::string publicLine(const SshPrivateKeyHandle& key, const SshPublicKeyHandle& publicKey, std::string* comment) {
    std::string line = trimmed(publicKey.toOpenSshString());
    std::string text = trimmed(key.getComment());
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    if (comment != nullptr) {
        *comment = std::move(text);
    }
    return line;
}

KeyPairState sshKeyPair(void* keyPointer) {
    auto key = std::make_shared<SshPrivateKeyHandle>(keyPointer);
    auto publicKey = key->toPublic();
    const auto pem = key->toPem();
    KeyPairState state;
    state.privateKeyString = pem->toPemString();
    pem->dispose();
    state.publicKeyString = publicLine(*key, *publicKey, &state.comment);
    state.privateKey = std::move(key);
    state.publicKey = std::move(publicKey);
    return state;
}

KeyPairState puttyKeyPair(void* ppkPointer, std::string_view passphrase) {
    auto ppk = std::make_shared<PuttyPpkHandle>(ppkPointer);
    if (!passphrase.empty()) {
        ppk = PuttyHelpers::encryptPuttyPpk(ppk, passphrase);
    }
    KeyPairState state;
    state.privateKeyString = ppk->toPpkString();
    auto publicKey = ppk->extractPuttyPublicKey();
    state.publicKeyString = trimmed(publicKey->toRepr());
    state.comment = trimmed(ppk->getComment());
    state.privateKey = std::move(ppk);
    state.publicKey = std::move(publicKey);
    return state;
}

std::shared_ptr<PemHandle> parsePem(std::string_view text) {
    const Slice slice(text);
    void* pem = takeResult(fn<PemParse>("Pem_parse")(slice.data(), slice.size()), kPemResult,
                           {"Pem_parse returned null", "Pem_parse failed", "Parsed Pem pointer is null"});
    return std::make_shared<PemHandle>(pem);
}

std::string pkcs8Text(const PrivateKeyHandle& key) {
    const auto pem = key.toPem();
    std::string text = pem->toPemString();
    pem->dispose();
    return text;
}

}  // namespace

KeyPairState FennickUtils::generateSshEd25519KeyPair(std::string_view comment, std::string_view passphrase) {
    const Slice pass(passphrase);
    const Slice text(comment);
    FennickResult* result =
        fn<SshGenerate>("SshPrivateKey_generate_ed25519")(pass.data(), pass.size(), text.data(), text.size());
    return sshKeyPair(takeResult(result, kSshKeyResult,
                                 {"Null result pointer from generate_ed25519", "generate_ed25519 failed", nullptr}));
}

KeyPairState FennickUtils::generateSshEcKeyPair(std::string_view comment, EcCurve curve, std::string_view passphrase) {
    const Slice pass(passphrase);
    const Slice text(comment);
    FennickResult* result = fn<SshGenerateEc>("SshPrivateKey_generate_ec")(
        static_cast<std::int32_t>(curve), pass.data(), pass.size(), text.data(), text.size());
    return sshKeyPair(
        takeResult(result, kSshKeyResult, {"Null result pointer from generate_ec", "generate_ec failed", nullptr}));
}

KeyPairState FennickUtils::generateSshRsaKeyPair(std::size_t bits, std::string_view comment,
                                                 std::string_view passphrase) {
    const Slice pass(passphrase);
    const Slice text(comment);
    FennickResult* result =
        fn<SshGenerateRsa>("SshPrivateKey_generate_rsa")(bits, pass.data(), pass.size(), text.data(), text.size());
    return sshKeyPair(
        takeResult(result, kSshKeyResult, {"Null result pointer from generate_rsa", "generate_rsa failed", nullptr}));
}

KeyPairState FennickUtils::generatePuttyEd25519KeyPair(std::string_view comment, std::string_view passphrase) {
    const Slice text(comment);
    FennickResult* result = fn<PpkGenerate>("PuttyPpk_generate_ed25519")(text.data(), text.size());
    return puttyKeyPair(takeResult(result, kPpkResult,
                                   {"Null result pointer from PuttyPpk_generate_ed25519",
                                    "PuttyPpk_generate_ed25519 failed", "Null PuttyPpk returned"}),
                        passphrase);
}

KeyPairState FennickUtils::generatePuttyEcKeyPair(std::string_view comment, EcCurve curve,
                                                  std::string_view passphrase) {
    const Slice text(comment);
    FennickResult* result =
        fn<PpkGenerateEc>("PuttyPpk_generate_ec")(static_cast<std::int32_t>(curve), text.data(), text.size());
    return puttyKeyPair(takeResult(result, kPpkResult,
                                   {"Null result pointer from PuttyPpk_generate_ec", "PuttyPpk_generate_ec failed",
                                    "Null PuttyPpk returned"}),
                        passphrase);
}

KeyPairState FennickUtils::generatePuttyRsaKeyPair(std::size_t bits, std::string_view comment,
                                                   std::string_view passphrase) {
    const Slice text(comment);
    FennickResult* result = fn<PpkGenerateRsa>("PuttyPpk_generate_rsa")(bits, text.data(), text.size());
    return puttyKeyPair(takeResult(result, kPpkResult,
                                   {"Null result pointer from PuttyPpk_generate_rsa", "PuttyPpk_generate_rsa failed",
                                    "Null PuttyPpk returned"}),
                        passphrase);
}

std::shared_ptr<PuttyPpkHandle> PuttyHelpers::encryptPuttyPpk(const std::shared_ptr<PuttyPpkHandle>& ppk,
                                                              std::string_view passphrase) {
    const Slice pass(passphrase);
    using ConfigDefault = void* (*)();
    using ConfigDestroy = void (*)(void*);
    using Encrypt = FennickResult* (*)(void*, const std::uint8_t*, std::size_t, void*);
    void* config = fn<ConfigDefault>("PuttyPpkEncryptionConfig_default")();
    if (config == nullptr) {
        throw FennickError("PuttyPpkEncryptionConfig_default returned null");
    }
    struct ConfigGuard {
        void* config;
        ConfigDestroy destroy;
        ~ConfigGuard() { destroy(config); }
    } guard{config, fn<ConfigDestroy>("PuttyPpkEncryptionConfig_destroy")};
    FennickResult* result = fn<Encrypt>("PuttyPpk_encrypt")(ppk->pointer(), pass.data(), pass.size(), config);
    void* encrypted = takeResult(result, kPpkResult,
                                 {"Null result pointer from PuttyPpk_encrypt", "PuttyPpk_encrypt failed",
                                  "Null PuttyPpk returned from encrypt"});
    auto handle = std::make_shared<PuttyPpkHandle>(encrypted);
    ppk->dispose();
    return handle;
}

std::string FennickUtils::convertPrivateKeyToPkcs8(std::string_view privateKey) {
    try {
        const Slice text(privateKey);
        using FromPemStr = FennickResult* (*)(const std::uint8_t*, std::size_t);
        void* key = takeResult(
            fn<FromPemStr>("PrivateKey_from_pem_str")(text.data(), text.size()), kPrivateKeyResult,
            {"PrivateKey_from_pem_str returned null", "PrivateKey_from_pem_str failed", "PrivateKey pointer is null"});
        PrivateKeyHandle handle(key);
        std::string pem = pkcs8Text(handle);
        handle.dispose();
        return pem;
    } catch (const FennickError&) {
        // Not PKCS#8 or a traditional key: read it as an OpenSSH key instead.
    }
    const auto pem = parsePem(privateKey);
    const Slice empty({});
    void* key =
        takeResult(fn<SshFromPem>("SshPrivateKey_from_pem")(pem->pointer(), empty.data(), empty.size()), kSshKeyResult,
                   {"SshPrivateKey_from_pem returned null", "Failed to parse as SSH OpenSSH format",
                    "SshPrivateKey pointer is null"});
    SshPrivateKeyHandle sshKey(key);
    const auto inner = sshKey.toKey();
    std::string text = pkcs8Text(*inner);
    inner->dispose();
    sshKey.dispose();
    pem->dispose();
    return text;
}

std::string FennickUtils::publicKeyFromPrivatePem(std::string_view privateKey, std::string_view passphrase) {
    const auto pem = parsePem(privateKey);
    const Slice pass(passphrase);
    void* key = takeResult(
        fn<SshFromPem>("SshPrivateKey_from_pem")(pem->pointer(), pass.data(), pass.size()), kSshKeyResult,
        {"SshPrivateKey_from_pem returned null", "SshPrivateKey_from_pem failed", "SshPrivateKey pointer is null"});
    SshPrivateKeyHandle sshKey(key);
    const auto publicKey = sshKey.toPublic();
    std::string line = publicLine(sshKey, *publicKey, nullptr);
    publicKey->dispose();
    sshKey.dispose();
    pem->dispose();
    return line;
}

PrivateKeyPassphraseRequirement FennickUtils::privateKeyPassphraseRequirement(std::string_view privateKey) {
    const Slice text(privateKey);
    FennickResult* parsed = fn<PemParse>("Pem_parse")(text.data(), text.size());
    if (parsed == nullptr) {
        return PrivateKeyPassphraseRequirement::invalid;
    }
    void* pemPointer = parsed->value;
    const bool parsedOk = parsed->ok != 0;
    fn<ResultDestroy>(kPemResult)(parsed);
    if (!parsedOk || pemPointer == nullptr) {
        return PrivateKeyPassphraseRequirement::invalid;
    }
    PemHandle pem(pemPointer);
    const Slice empty({});
    FennickResult* read = fn<SshFromPem>("SshPrivateKey_from_pem")(pemPointer, empty.data(), empty.size());
    if (read == nullptr) {
        return PrivateKeyPassphraseRequirement::invalid;
    }
    void* keyPointer = read->value;
    const bool readOk = read->ok != 0;
    fn<ResultDestroy>(kSshKeyResult)(read);
    if (!readOk) {
        return PrivateKeyPassphraseRequirement::required;
    }
    if (keyPointer != nullptr) {
        SshPrivateKeyHandle(keyPointer).dispose();
    }
    return PrivateKeyPassphraseRequirement::notNeeded;
}

std::string FennickUtils::puttyPublicKeyFromPpkString(std::string_view ppk, std::string_view passphrase) {
    const Slice text(ppk);
    using Parse = FennickResult* (*)(const std::uint8_t*, std::size_t);
    void* parsed =
        takeResult(fn<Parse>("PuttyPpk_parse")(text.data(), text.size()), kPpkResult,
                   {"PuttyPpk_parse returned null", "PuttyPpk_parse failed", "Parsed PuttyPpk pointer is null"});
    auto handle = std::make_shared<PuttyPpkHandle>(parsed);
    if (handle->isEncrypted()) {
        if (passphrase.empty()) {
            handle->dispose();
            throw FennickError("PPK is encrypted");
        }
        const Slice pass(passphrase);
        using Decrypt = FennickResult* (*)(void*, const std::uint8_t*, std::size_t);
        void* decrypted = nullptr;
        try {
            decrypted = takeResult(
                fn<Decrypt>("PuttyPpk_decrypt")(handle->pointer(), pass.data(), pass.size()), kPpkResult,
                {"PuttyPpk_decrypt returned null", "PuttyPpk_decrypt failed", "Null PuttyPpk returned from decrypt"});
        } catch (...) {
            handle->dispose();
            throw;
        }
        auto next = std::make_shared<PuttyPpkHandle>(decrypted);
        handle->dispose();
        handle = std::move(next);
    }
    const auto publicKey = handle->extractPuttyPublicKey();
    std::string repr = trimmed(publicKey->toRepr());
    handle->dispose();
    return repr;
}

void FennickUtils::setLibraryName(std::string name) {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    lib.name = std::move(name);
    lib.handle = nullptr;
    lib.functions.clear();
}

std::string FennickUtils::libraryName() {
    Library& lib = library();
    const std::lock_guard lock(lib.mutex);
    return lib.name;
}

}  // namespace korvane
