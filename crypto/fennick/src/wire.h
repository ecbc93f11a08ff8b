// Byte buffers, SSH wire encoding and small encoders shared by the key formats.
#pragma once

#include <openssl/bn.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fennick {

// Key material passes through most buffers of this library, so every buffer is
// wiped before its memory goes back to the heap.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n);
    template <class U>
    bool operator==(const WipingAllocator<U>&) const {
        return true;
    }
};

void wipeMemory(void* p, std::size_t n);

template <class T>
void WipingAllocator<T>::deallocate(T* p, std::size_t n) {
    wipeMemory(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
}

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

Bytes toBytes(std::string_view text);
Bytes toBytes(const std::uint8_t* data, std::size_t size);
std::string_view asText(const Bytes& bytes);

// SSH wire encoding (RFC 4251 section 5).
class Writer {
public:
    void u32(std::uint32_t value);
    void raw(const std::uint8_t* data, std::size_t size);
    void raw(const Bytes& data) { raw(data.data(), data.size()); }
    void string(const std::uint8_t* data, std::size_t size);
    void string(const Bytes& data) { string(data.data(), data.size()); }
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
    explicit Reader(const Bytes& bytes) : Reader(bytes.data(), bytes.size()) {}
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

std::string base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string base64Encode(const Bytes& data) {
    return base64Encode(data.data(), data.size());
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
