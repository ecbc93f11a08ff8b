// The openssh-key-v1 private key format (OpenSSH's PROTOCOL.key).
#pragma once

#include "keys.h"

#include <string>

namespace fennick {

struct OpenSshKey {
    KeyPtr key;
    std::string comment;
};

constexpr std::uint32_t kDefaultBcryptRounds = 16;

// The binary key (the PEM body). An empty passphrase writes cipher "none";
// otherwise aes256-ctr with a key from bcrypt_pbkdf over a random 16-byte salt.
Bytes encodeOpenSshKey(const KeyMaterial& key, std::string_view comment, std::string_view passphrase,
                       std::uint32_t rounds = kDefaultBcryptRounds);
// Reads a binary key. Fails on a wrong or missing passphrase, a damaged key or
// a private half that does not match the public key.
OpenSshKey decodeOpenSshKey(const Bytes& data, std::string_view passphrase);

}  // namespace fennick
