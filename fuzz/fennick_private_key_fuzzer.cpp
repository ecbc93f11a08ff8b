// Feeds outside input to every private-key reader of libKorvaneFennick. The
// first byte picks the reader; the rest is the text or binary key.
#include "korvane_fennick.h"

#include "bcrypt_pbkdf.h"
#include "openssh_key.h"
#include "ppk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void release(FennickResult* result, void (*destroyObject)(void*), void (*destroyResult)(FennickResult*)) {
    if (result == nullptr) {
        return;
    }
    if (result->ok != 0 && result->value != nullptr) {
        destroyObject(result->value);
    }
    destroyResult(result);
}

void destroySshKey(void* key) {
    SshPrivateKey_destroy(static_cast<SshPrivateKey*>(key));
}
void destroyPrivateKey(void* key) {
    PrivateKey_destroy(static_cast<PrivateKey*>(key));
}
void destroyPpk(void* ppk) {
    PuttyPpk_destroy(static_cast<PuttyPpk*>(ppk));
}

const std::uint8_t kPassphrase[] = {'x'};

// Through the C interface, as the application calls it.
void readPemKey(const std::uint8_t* data, std::size_t size) {
    FennickResult* parsed = Pem_parse(data, size);
    if (parsed != nullptr && parsed->ok != 0) {
        auto* pem = static_cast<Pem*>(parsed->value);
        release(SshPrivateKey_from_pem(pem, nullptr, 0), destroySshKey,
                result_box_SshPrivateKey_box_FennickError_destroy);
        Pem_destroy(pem);
    }
    result_box_Pem_box_FennickError_destroy(parsed);
    release(PrivateKey_from_pem_str(data, size), destroyPrivateKey, result_box_PrivateKey_box_FennickError_destroy);
}

// The openssh-key-v1 body, decrypted with a passphrase when its bcrypt cost
// is small enough for a fuzzing run. Counts beyond the reader's bound go in:
// the reader must refuse them before deriving anything.
void readOpenSshBody(const std::uint8_t* data, std::size_t size) {
    try {
        const fennick::Bytes body(data, data + size);
        constexpr std::size_t kMagic = 15;  // "openssh-key-v1\0"
        if (size > kMagic) {
            fennick::Reader header(data + kMagic, size - kMagic);
            header.string();
            header.string();
            const fennick::Bytes options = header.string();
            if (options.size() >= 8) {
                fennick::Reader kdf(options);
                kdf.string();
                const std::uint32_t rounds = kdf.u32();
                if (rounds > 2 && rounds <= fennick::kMaxBcryptRounds) {
                    return;
                }
            }
        }
        fennick::decodeOpenSshKey(body, "x");
    } catch (const fennick::Failure&) {
    }
}

void readPpk(const std::uint8_t* data, std::size_t size) {
    FennickResult* parsed = PuttyPpk_parse(data, size);
    if (parsed != nullptr && parsed->ok != 0) {
        auto* ppk = static_cast<PuttyPpk*>(parsed->value);
        if (PuttyPpk_is_encrypted(ppk) != 0) {
            // Argon2 costs come from the file: only decrypt cheap ones here.
            try {
                const fennick::PpkFile file =
                    fennick::parsePpk(std::string_view(reinterpret_cast<const char*>(data), size));
                if (file.argon2.memoryKiB <= 64 && file.argon2.passes <= 2 && file.argon2.parallelism <= 2) {
                    release(PuttyPpk_decrypt(ppk, kPassphrase, sizeof(kPassphrase)), destroyPpk,
                            result_box_PuttyPpk_box_FennickError_destroy);
                }
            } catch (const fennick::Failure&) {
            }
        }
        FennickResult* publicKey = PuttyPpk_extract_putty_public_key(ppk);
        if (publicKey != nullptr && publicKey->ok != 0) {
            PuttyPublicKey_destroy(static_cast<PuttyPublicKey*>(publicKey->value));
        }
        result_box_PuttyPublicKey_box_FennickError_destroy(publicKey);
        PuttyPpk_destroy(ppk);
    }
    result_box_PuttyPpk_box_FennickError_destroy(parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t selector = data[0] % 3;
    ++data;
    --size;
    switch (selector) {
        case 0:
            readPemKey(data, size);
            break;
        case 1:
            readOpenSshBody(data, size);
            break;
        default:
            readPpk(data, size);
            break;
    }
    return 0;
}
