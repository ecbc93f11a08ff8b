// bcrypt_pbkdf: the key derivation of OpenSSH's encrypted private keys, built on
// a small Blowfish whose key schedule is the "expensive" variant of bcrypt.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fennick {

class Blowfish {
public:
    Blowfish();  // the initial state (digits of pi)
    // Eksblowfish key expansion with salt ("expandstate").
    void expandState(const std::uint8_t* data, std::size_t dataSize, const std::uint8_t* key, std::size_t keySize);
    // Key expansion without salt ("expand0state").
    void expand0State(const std::uint8_t* key, std::size_t keySize);
    void encipher(std::uint32_t& left, std::uint32_t& right) const;
    // Standard Blowfish key schedule, for the known-answer test of the cipher.
    void setKey(const std::uint8_t* key, std::size_t keySize);
    ~Blowfish();

private:
    std::uint32_t f(std::uint32_t x) const;
    std::uint32_t p[18];
    std::uint32_t s[4][256];
};

// The most rounds a key may ask for. A round costs about 7 ms for the 48 bytes
// of an aes256-ctr key and IV, and the count comes from the key file: without a
// bound a crafted key could keep a thread busy for a year. ssh-keygen writes 16
// unless told otherwise (-a); people choose up to a few hundred. At the bound,
// one attempt takes about 8 seconds.
constexpr std::uint32_t kMaxBcryptRounds = 1024;

// Fills `key` with `keySize` bytes; false, before any work, for empty
// passphrase, salt or output, zero rounds or more than kMaxBcryptRounds, or an
// output beyond 1024 bytes (the limits of the original).
bool bcryptPbkdf(const std::uint8_t* pass, std::size_t passSize, const std::uint8_t* salt, std::size_t saltSize,
                 std::uint8_t* key, std::size_t keySize, std::uint32_t rounds);

}  // namespace fennick
