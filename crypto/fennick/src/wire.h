// Byte buffers, SSH wire encoding and small encoders shared by the key formats.
#pragma once

#include "secret_bytes.h"

#include <openssl/bn.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fennick {

using korvane::SecretBytes;

// Key material passes through the growable buffers of the wire format (private
// sections, private blobs, their Base64 text), so their memory is wiped, with
// SecretBytes' routine, before it goes back to the heap. Secrets with a fixed
// size (passphrases, derived keys, seeds, decrypted sections) are SecretBytes,
// locked in memory.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) {
        korvane::wipeBytes(p, n * sizeof(T));
        std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const {
        return true;
    }
};

using Bytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;
using SecretString = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

// Every internal failure; the C interface turns it into a failed result.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message);

struct BnFree {
    void operator()(BIGNUM* bn) const { BN_clear_free(bn); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnFree>;

// The bytes of a text, without a copy.
inline std::span<const std::uint8_t> byteSpan(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
Bytes toBytes(std::string_view text);
Bytes toBytes(const std::uint8_t* data, std::size_t size);
std::string_view asText(const Bytes& bytes);

// SSH wire encoding (RFC 4251 section 5).
class Writer {
public:
    void u32(std::uint32_t value);
    void raw(const std::uint8_t* data, std::size_t size);
    void raw(std::span<const std::uint8_t> data) { raw(data.data(), data.size()); }
    void string(const std::uint8_t* data, std::size_t size);
    void string(std::span<const std::uint8_t> data) { string(data.data(), data.size()); }
    void string(std::string_view text);
    void mpint(const BIGNUM* value);
    const Bytes& bytes() const { return buffer; }
    Bytes take() { return std::move(buffer); }

private:
    Bytes buffer;
};

class Reader {
public:
    Reader(const std::uint8_t* bytes, std::size_t count) : base(bytes), total(count) {}
    explicit Reader(std::span<const std::uint8_t> bytes) : Reader(bytes.data(), bytes.size()) {}
    std::uint32_t u32();
    Bytes raw(std::size_t count);
    Bytes string();
    std::string text();
    BnPtr mpint();
    std::size_t remaining() const { return total - offset; }
    const std::uint8_t* current() const { return base + offset; }

private:
    const std::uint8_t* base;
    std::size_t total;
    std::size_t offset = 0;
};

// A wiping string, since the data may be a private key.
SecretString base64Encode(std::span<const std::uint8_t> data);
// Appends the text in lines of `width` characters, each ended by "\n".
template <class Text>
void appendLines(Text& out, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < text.size(); i += width) {
        out += text.substr(i, width);
        out += '\n';
    }
}
// Standard alphabet, padding required where the length needs it; white space
// is not accepted here (callers join lines first).
std::optional<Bytes> base64Decode(std::string_view text);
std::string hexEncode(const Bytes& data);
std::optional<Bytes> hexDecode(std::string_view text);
Bytes randomBytes(std::size_t count);
BnPtr bnFromBytes(const Bytes& bigEndian);
Bytes bnToBytes(const BIGNUM* value, std::size_t width = 0);

}  // namespace fennick
