#pragma once

// Secret bytes (keys, passphrases, decrypted values) in one type that wipes
// itself. The plain form lives on the ordinary heap and is zeroed with
// sodium_memzero before it is released; the locked form, for keys, lives in
// sodium_malloc memory (guard pages, mlock'd, never swapped) and is zeroed by
// sodium_free. Copies are explicit (clone), so no secret is duplicated by
// accident.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// Zeroes memory in a way the compiler cannot drop.
void wipeBytes(void* data, std::size_t size) noexcept;
// Zeroes the string's characters (its whole capacity) and empties it.
void wipeString(std::string& text) noexcept;

class SecretBytes {
public:
    SecretBytes() noexcept = default;
    // `size` zero bytes on the ordinary heap.
    explicit SecretBytes(std::size_t size);
    // A copy of `data` on the ordinary heap.
    SecretBytes(const void* data, std::size_t size);
    explicit SecretBytes(std::span<const unsigned char> source) : SecretBytes(source.data(), source.size()) {}
    explicit SecretBytes(std::string_view text) : SecretBytes(text.data(), text.size()) {}

    // `size` zero bytes in locked memory, for keys. Throws std::bad_alloc when
    // libsodium cannot give locked memory.
    static SecretBytes locked(std::size_t size);
    static SecretBytes lockedCopy(const void* data, std::size_t size);

    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes();

    // A copy in the same kind of memory.
    SecretBytes clone() const;

    unsigned char* data() noexcept { return bytes; }
    const unsigned char* data() const noexcept { return bytes; }
    char* chars() noexcept { return reinterpret_cast<char*>(bytes); }
    const char* chars() const noexcept { return reinterpret_cast<const char*>(bytes); }
    std::size_t size() const noexcept { return length; }
    bool empty() const noexcept { return length == 0; }
    bool isLocked() const noexcept { return lockedMemory; }

    std::span<unsigned char> span() noexcept { return {bytes, length}; }
    std::span<const unsigned char> span() const noexcept { return {bytes, length}; }
    std::string_view view() const noexcept { return {chars(), length}; }

    // Shrinks in place; growing moves the bytes into a new buffer of the same
    // kind and wipes the old one. New bytes are zero.
    void resize(std::size_t size);
    // Wipes and releases the bytes.
    void clear() noexcept;

    // Constant-time comparison of contents (sizes compared openly).
    bool equals(std::span<const unsigned char> other) const noexcept;

private:
    SecretBytes(unsigned char* data, std::size_t size, std::size_t capacity, bool locked) noexcept;

    unsigned char* bytes = nullptr;
    std::size_t length = 0;
    std::size_t capacity = 0;
    bool lockedMemory = false;
};

}  // namespace korvane
