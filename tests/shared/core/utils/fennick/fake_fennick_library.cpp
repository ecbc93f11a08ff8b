// A stand-in for libKorvaneFennick whose functions succeed with dummy objects,
// except the one a test names, which answers a null record, a failure or a null
// object. It counts live objects and records, so tests see what the wrapper
// leaves unreleased.
#include "korvane_fennick.h"

#include <atomic>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

enum Mode { kNullRecord = 0, kFailure = 1, kNullObject = 2 };

std::set<std::string> failingFunctions;
int failingMode = kNullRecord;
std::atomic<int> liveObjects{0};
std::atomic<int> liveResults{0};

struct Dummy {
    int tag = 0;
};

void* newObject() {
    ++liveObjects;
    return new Dummy;
}

void deleteObject(void* object) {
    if (object != nullptr) {
        --liveObjects;
        delete static_cast<Dummy*>(object);
    }
}

FennickResult* newResult(void* value, std::uint8_t ok) {
    ++liveResults;
    return new FennickResult{value, ok};
}

bool failing(const char* name) {
    return failingFunctions.count(name) > 0;
}

// A result for `name`: the failure the test asked for, or success with an object.
FennickResult* answer(const char* name, bool producesObject) {
    if (failing(name)) {
        switch (failingMode) {
            case kNullRecord:
                return nullptr;
            case kFailure:
                return newResult(nullptr, 0);
            default:
                return newResult(nullptr, 1);
        }
    }
    return newResult(producesObject ? newObject() : nullptr, 1);
}

FennickResult* writeText(const char* name, TextWriteable* out, const char* text) {
    if (failing(name)) {
        return answer(name, false);
    }
    const std::size_t size = std::strlen(text);
    if (out->len + size > out->cap && out->grow(out, out->len + size) == 0) {
        return newResult(nullptr, 0);
    }
    std::memcpy(out->buf + out->len, text, size);
    out->len += size;
    out->flush(out);
    return newResult(nullptr, 1);
}

void* plainObject(const char* name) {
    return failing(name) ? nullptr : newObject();
}

void releaseResult(FennickResult* result) {
    if (result != nullptr) {
        --liveResults;
        delete result;
    }
}

}  // namespace

// `names`: function names separated by commas.
FAKE_API void fake_fennick_fail(const char* names, int mode) {
    failingFunctions.clear();
    std::stringstream list(names != nullptr ? names : "");
    std::string name;
    while (std::getline(list, name, ',')) {
        failingFunctions.insert(name);
    }
    failingMode = mode;
}
FAKE_API int fake_fennick_live_objects() {
    return liveObjects;
}
FAKE_API int fake_fennick_live_results() {
    return liveResults;
}

FAKE_API FennickResult* SshPrivateKey_generate_ed25519(const uint8_t*, size_t, const uint8_t*, size_t) {
    return answer("SshPrivateKey_generate_ed25519", true);
}
FAKE_API FennickResult* SshPrivateKey_generate_ec(int32_t, const uint8_t*, size_t, const uint8_t*, size_t) {
    return answer("SshPrivateKey_generate_ec", true);
}
FAKE_API FennickResult* SshPrivateKey_generate_rsa(size_t, const uint8_t*, size_t, const uint8_t*, size_t) {
    return answer("SshPrivateKey_generate_rsa", true);
}
FAKE_API FennickResult* PuttyPpk_generate_ed25519(const uint8_t*, size_t) {
    return answer("PuttyPpk_generate_ed25519", true);
}
FAKE_API FennickResult* PuttyPpk_generate_ec(int32_t, const uint8_t*, size_t) {
    return answer("PuttyPpk_generate_ec", true);
}
FAKE_API FennickResult* PuttyPpk_generate_rsa(size_t, const uint8_t*, size_t) {
    return answer("PuttyPpk_generate_rsa", true);
}
FAKE_API SshPublicKey* SshPrivateKey_to_public_key(const SshPrivateKey*) {
    return static_cast<SshPublicKey*>(plainObject("SshPrivateKey_to_public_key"));
}
FAKE_API FennickResult* SshPrivateKey_to_pem(const SshPrivateKey*) {
    return answer("SshPrivateKey_to_pem", true);
}
FAKE_API FennickResult* SshPrivateKey_get_comment(const SshPrivateKey*, TextWriteable* out) {
    return writeText("SshPrivateKey_get_comment", out, "  fake comment \n");
}
FAKE_API PrivateKey* SshPrivateKey_inner_key(const SshPrivateKey*) {
    return static_cast<PrivateKey*>(plainObject("SshPrivateKey_inner_key"));
}
FAKE_API FennickResult* SshPrivateKey_from_pem(const Pem*, const uint8_t*, size_t) {
    return answer("SshPrivateKey_from_pem", true);
}
FAKE_API FennickResult* SshPublicKey_to_repr(const SshPublicKey*, TextWriteable* out) {
    return writeText("SshPublicKey_to_repr", out, "ssh-fake AAAA\n");
}
FAKE_API FennickResult* Pem_parse(const uint8_t*, size_t) {
    return answer("Pem_parse", true);
}
FAKE_API FennickResult* Pem_to_repr(const Pem*, TextWriteable* out) {
    return writeText("Pem_to_repr", out, "-----BEGIN FAKE-----\n-----END FAKE-----\n");
}
FAKE_API FennickResult* PrivateKey_from_pem_str(const uint8_t*, size_t) {
    return answer("PrivateKey_from_pem_str", true);
}
FAKE_API FennickResult* PrivateKey_to_pem(const PrivateKey*) {
    return answer("PrivateKey_to_pem", true);
}
FAKE_API FennickResult* PuttyPpk_parse(const uint8_t*, size_t) {
    return answer("PuttyPpk_parse", true);
}
FAKE_API uint8_t PuttyPpk_is_encrypted(const PuttyPpk*) {
    return failing("PuttyPpk_decrypt") ? 1 : 0;
}
FAKE_API FennickResult* PuttyPpk_decrypt(const PuttyPpk*, const uint8_t*, size_t) {
    return answer("PuttyPpk_decrypt", true);
}
FAKE_API PuttyPpkEncryptionConfig* PuttyPpkEncryptionConfig_default(void) {
    return static_cast<PuttyPpkEncryptionConfig*>(plainObject("PuttyPpkEncryptionConfig_default"));
}
FAKE_API FennickResult* PuttyPpk_encrypt(const PuttyPpk*, const uint8_t*, size_t, const PuttyPpkEncryptionConfig*) {
    return answer("PuttyPpk_encrypt", true);
}
FAKE_API FennickResult* PuttyPpk_to_repr(const PuttyPpk*, TextWriteable* out) {
    return writeText("PuttyPpk_to_repr", out, "PuTTY-User-Key-File-3: fake\n");
}
FAKE_API FennickResult* PuttyPpk_get_comment(const PuttyPpk*, TextWriteable* out) {
    return writeText("PuttyPpk_get_comment", out, "fake");
}
FAKE_API FennickResult* PuttyPpk_extract_putty_public_key(const PuttyPpk*) {
    return answer("PuttyPpk_extract_putty_public_key", true);
}
FAKE_API FennickResult* PuttyPublicKey_to_repr(const PuttyPublicKey*, TextWriteable* out) {
    if (failing("invalid-utf8")) {
        return writeText("", out, "\xC3\x28");
    }
    return writeText("PuttyPublicKey_to_repr", out, "---- BEGIN SSH2 PUBLIC KEY ----\n");
}

FAKE_API void SshPrivateKey_destroy(SshPrivateKey* key) {
    deleteObject(key);
}
FAKE_API void SshPublicKey_destroy(SshPublicKey* key) {
    deleteObject(key);
}
FAKE_API void Pem_destroy(Pem* pem) {
    deleteObject(pem);
}
FAKE_API void PrivateKey_destroy(PrivateKey* key) {
    deleteObject(key);
}
FAKE_API void PuttyPpk_destroy(PuttyPpk* ppk) {
    deleteObject(ppk);
}
FAKE_API void PuttyPublicKey_destroy(PuttyPublicKey* key) {
    deleteObject(key);
}
FAKE_API void PuttyPpkEncryptionConfig_destroy(PuttyPpkEncryptionConfig* config) {
    deleteObject(config);
}
FAKE_API void result_box_SshPrivateKey_box_FennickError_destroy(FennickResult* result) {
    releaseResult(result);
}
FAKE_API void result_box_Pem_box_FennickError_destroy(FennickResult* result) {
    releaseResult(result);
}
FAKE_API void result_box_PrivateKey_box_FennickError_destroy(FennickResult* result) {
    releaseResult(result);
}
FAKE_API void result_box_PuttyPpk_box_FennickError_destroy(FennickResult* result) {
    releaseResult(result);
}
FAKE_API void result_box_PuttyPublicKey_box_FennickError_destroy(FennickResult* result) {
    releaseResult(result);
}
FAKE_API void result_unit_box_FennickError_destroy(FennickResult* result) {
    releaseResult(result);
}
