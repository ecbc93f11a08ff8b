// C interface of libKorvaneFennick: SSH, PEM, PKCS#8 and PuTTY private keys.
//
// Conventions (FORMATS.md has the details):
// - Texts come in as a pointer and a length (UTF-8, not zero-terminated).
// - Every fallible function returns a heap-allocated FennickResult. On success
//   `value` is the produced object (null for the functions that only write
//   text) and the caller owns it; on failure `value` is an opaque error object.
//   The caller releases the record with the matching result_*_destroy function,
//   which also frees the error object but never a produced object.
// - Text is written into a caller-owned TextWriteable through its grow callback.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KORVANE_FENNICK_BUILDING)
#define FENNICK_API __attribute__((visibility("default")))
#else
#define FENNICK_API
#endif

typedef struct SshPrivateKey SshPrivateKey;
typedef struct SshPublicKey SshPublicKey;
typedef struct Pem Pem;
typedef struct PrivateKey PrivateKey;
typedef struct PuttyPpk PuttyPpk;
typedef struct PuttyPublicKey PuttyPublicKey;
typedef struct PuttyPpkEncryptionConfig PuttyPpkEncryptionConfig;

typedef struct FennickResult {
    void* value;
    uint8_t ok;
} FennickResult;

typedef struct TextWriteable {
    void* context;
    uint8_t* buf;
    size_t len;
    size_t cap;
    void (*flush)(struct TextWriteable*);
    uint8_t (*grow)(struct TextWriteable*, size_t);
} TextWriteable;

// Curves of SshPrivateKey_generate_ec and PuttyPpk_generate_ec.
enum { FENNICK_CURVE_P256 = 0, FENNICK_CURVE_P384 = 1, FENNICK_CURVE_P521 = 2 };

FENNICK_API FennickResult* SshPrivateKey_generate_ed25519(const uint8_t* passphrase, size_t passphraseLen,
                                                          const uint8_t* comment, size_t commentLen);
FENNICK_API FennickResult* SshPrivateKey_generate_ec(int32_t curve, const uint8_t* passphrase, size_t passphraseLen,
                                                     const uint8_t* comment, size_t commentLen);
FENNICK_API FennickResult* SshPrivateKey_generate_rsa(size_t bits, const uint8_t* passphrase, size_t passphraseLen,
                                                      const uint8_t* comment, size_t commentLen);
FENNICK_API FennickResult* PuttyPpk_generate_ed25519(const uint8_t* comment, size_t commentLen);
FENNICK_API FennickResult* PuttyPpk_generate_ec(int32_t curve, const uint8_t* comment, size_t commentLen);
FENNICK_API FennickResult* PuttyPpk_generate_rsa(size_t bits, const uint8_t* comment, size_t commentLen);

FENNICK_API SshPublicKey* SshPrivateKey_to_public_key(const SshPrivateKey* key);
FENNICK_API FennickResult* SshPrivateKey_to_pem(const SshPrivateKey* key);
FENNICK_API FennickResult* SshPrivateKey_get_comment(const SshPrivateKey* key, TextWriteable* out);
FENNICK_API PrivateKey* SshPrivateKey_inner_key(const SshPrivateKey* key);
FENNICK_API FennickResult* SshPrivateKey_from_pem(const Pem* pem, const uint8_t* passphrase, size_t passphraseLen);
FENNICK_API FennickResult* SshPublicKey_to_repr(const SshPublicKey* key, TextWriteable* out);

FENNICK_API FennickResult* Pem_parse(const uint8_t* text, size_t textLen);
FENNICK_API FennickResult* Pem_to_repr(const Pem* pem, TextWriteable* out);

FENNICK_API FennickResult* PrivateKey_from_pem_str(const uint8_t* text, size_t textLen);
FENNICK_API FennickResult* PrivateKey_to_pem(const PrivateKey* key);

FENNICK_API FennickResult* PuttyPpk_parse(const uint8_t* text, size_t textLen);
FENNICK_API uint8_t PuttyPpk_is_encrypted(const PuttyPpk* ppk);
FENNICK_API FennickResult* PuttyPpk_decrypt(const PuttyPpk* ppk, const uint8_t* passphrase, size_t passphraseLen);
FENNICK_API PuttyPpkEncryptionConfig* PuttyPpkEncryptionConfig_default(void);
FENNICK_API FennickResult* PuttyPpk_encrypt(const PuttyPpk* ppk, const uint8_t* passphrase, size_t passphraseLen,
                                            const PuttyPpkEncryptionConfig* config);
FENNICK_API FennickResult* PuttyPpk_to_repr(const PuttyPpk* ppk, TextWriteable* out);
FENNICK_API FennickResult* PuttyPpk_get_comment(const PuttyPpk* ppk, TextWriteable* out);
FENNICK_API FennickResult* PuttyPpk_extract_putty_public_key(const PuttyPpk* ppk);
FENNICK_API FennickResult* PuttyPublicKey_to_repr(const PuttyPublicKey* key, TextWriteable* out);

FENNICK_API void SshPrivateKey_destroy(SshPrivateKey* key);
FENNICK_API void SshPublicKey_destroy(SshPublicKey* key);
FENNICK_API void Pem_destroy(Pem* pem);
FENNICK_API void PrivateKey_destroy(PrivateKey* key);
FENNICK_API void PuttyPpk_destroy(PuttyPpk* ppk);
FENNICK_API void PuttyPublicKey_destroy(PuttyPublicKey* key);
FENNICK_API void PuttyPpkEncryptionConfig_destroy(PuttyPpkEncryptionConfig* config);

FENNICK_API void result_box_SshPrivateKey_box_FennickError_destroy(FennickResult* result);
FENNICK_API void result_box_Pem_box_FennickError_destroy(FennickResult* result);
FENNICK_API void result_box_PrivateKey_box_FennickError_destroy(FennickResult* result);
FENNICK_API void result_box_PuttyPpk_box_FennickError_destroy(FennickResult* result);
FENNICK_API void result_box_PuttyPublicKey_box_FennickError_destroy(FennickResult* result);
FENNICK_API void result_unit_box_FennickError_destroy(FennickResult* result);

#ifdef __cplusplus
}
#endif
