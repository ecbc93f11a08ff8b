// PuTTY private key files (PPK versions 2 and 3) and the RFC 4716 public key text.
#pragma once

#include "keys.h"

#include <string>

namespace fennick {

struct Argon2Settings {
    std::string flavour = "Argon2id";  // "Argon2id", "Argon2i" or "Argon2d"
    std::uint32_t memoryKiB = 8192;
    std::uint32_t passes = 8;
    std::uint32_t parallelism = 1;
};

// Bounds for Argon2 settings read from a file, so that one attempt at a crafted
// file stays within a few hundred MiB and a few seconds: at most 256 MiB of
// memory, 16 lanes and 1000 passes, and memory × passes at most 4 GiB (about
// 2 s at 8 MiB × 512 passes, 6 s at 256 MiB × 16 passes on one core).
// puttygen writes 8 MiB with about 13 passes by default (100 ms), some 230
// passes with "--ppk-param time=2000".
constexpr std::uint32_t kMaxArgon2MemoryKiB = 256u * 1024;
constexpr std::uint32_t kMaxArgon2Passes = 1000;
constexpr std::uint32_t kMaxArgon2Parallelism = 16;
constexpr std::uint64_t kMaxArgon2WorkKiB = std::uint64_t{4} * 1024 * 1024;

// Fails for an unknown flavour or settings beyond the bounds above (or below
// Argon2's own minimum of 8 KiB a lane).
void checkArgon2Settings(const Argon2Settings& settings);

struct PpkFile {
    int version = 3;
    std::string algorithm;
    std::string encryption = "none";  // "none" or "aes256-cbc"
    std::string comment;
    Bytes publicBlob;
    // Version 3 encrypted files only.
    Argon2Settings argon2;
    Bytes salt;
    // Private blob: clear when not encrypted, otherwise as stored.
    Bytes privateBlob;
    Bytes mac;
    // The key itself once the file is readable (not encrypted, or decrypted).
    KeyPtr key;

    bool encrypted() const { return encryption != "none"; }
};

// Parses a PPK text; an unencrypted file's MAC and key are checked here.
PpkFile parsePpk(std::string_view text);
// Decrypts an encrypted file (checks the MAC, hence the passphrase) into an
// unencrypted version 3 file.
PpkFile decryptPpk(const PpkFile& file, std::string_view passphrase);
// A version 3 file of the key, unencrypted, or encrypted with Argon2 and
// aes256-cbc when a passphrase is given.
PpkFile makePpk(const KeyPtr& key, std::string_view comment, std::string_view passphrase,
                const Argon2Settings& settings);
SecretString writePpk(const PpkFile& file);
// "---- BEGIN SSH2 PUBLIC KEY ----" text as PuTTYgen writes it.
std::string rfc4716PublicKey(const Bytes& publicBlob, std::string_view comment);

}  // namespace fennick
