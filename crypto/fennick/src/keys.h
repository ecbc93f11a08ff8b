// Key material of the supported SSH key types and its SSH/PuTTY encodings.
#pragma once

#include "wire.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace fennick {

enum class KeyType { ed25519, ecdsaP256, ecdsaP384, ecdsaP521, rsa };

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

// A private key of one of the supported types. Shared, since the SSH key, its
// inner PKCS#8 key and PuTTY objects may all hold the same key.
struct KeyMaterial {
    KeyType type;
    PkeyPtr pkey;
};
using KeyPtr = std::shared_ptr<const KeyMaterial>;

// "ssh-ed25519", "ecdsa-sha2-nistp256", ..., "ssh-rsa".
std::string sshKeyTypeName(KeyType type);
// The type named by an SSH key-type name; fails for names we do not support.
KeyType keyTypeFromName(std::string_view name);

KeyPtr generateKey(KeyType type, std::size_t rsaBits);
// Classifies a key that OpenSSL decoded (PKCS#8, traditional PEM) and checks it
// as the OpenSSH and PPK readers do: the private half must match the public
// half, and an RSA key must have two primes and a supported size.
KeyPtr keyFromPkey(PkeyPtr pkey);

// The public key blob (RFC 4253 / RFC 5656 / RFC 8709).
Bytes publicBlob(const KeyMaterial& key);

// openssh-key-v1 private fields after the key-type name, and their reader,
// which checks that the private half belongs to the public half.
void writeOpenSshPrivate(Writer& out, const KeyMaterial& key);
KeyPtr readOpenSshPrivate(Reader& in, KeyType type);

// PuTTY's private blob, and the key from a public and a private blob.
Bytes ppkPrivateBlob(const KeyMaterial& key);
KeyPtr keyFromPpkBlobs(KeyType type, const Bytes& publicBlob, std::span<const std::uint8_t> privateBlob);

// PKCS#8 "PRIVATE KEY" PEM text of the key.
SecretString pkcs8Pem(const KeyMaterial& key);

}  // namespace fennick
