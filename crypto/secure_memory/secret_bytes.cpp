#include "secret_bytes.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace korvane {
namespace {

void ensureSodium() {
    if (sodium_init() < 0) {
        throw std::bad_alloc();
    }
}

unsigned char* allocate(std::size_t size, bool locked) {
    if (size == 0) {
        return nullptr;
    }
    if (locked) {
        ensureSodium();
        // sodium_malloc fills with 0xdb; callers expect zeros.
        auto* memory = static_cast<unsigned char*>(sodium_malloc(size));
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        std::memset(memory, 0, size);
        return memory;
    }
    return new unsigned char[size]();
}

void release(unsigned char* memory, std::size_t capacity, bool locked) noexcept {
    if (memory == nullptr) {
        return;
    }
    if (locked) {
        sodium_free(memory);  // wipes before it unmaps
        return;
    }
    sodium_memzero(memory, capacity);
    delete[] memory;
}

}  // namespace

void wipeBytes(void* data, std::size_t size) noexcept {
    if (data != nullptr && size > 0) {
        sodium_memzero(data, size);
    }
}

void wipeString(std::string& text) noexcept {
    // The characters beyond size() may hold an earlier, longer value.
    text.resize(text.capacity());
    wipeBytes(text.data(), text.size());
    text.clear();
}

SecretBytes::SecretBytes(unsigned char* data, std::size_t size, std::size_t reserved, bool locked) noexcept
    : bytes(data), length(size), capacity(reserved), lockedMemory(locked) {}

SecretBytes::SecretBytes(std::size_t size) : SecretBytes(allocate(size, false), size, size, false) {}

SecretBytes::SecretBytes(const void* data, std::size_t size) : SecretBytes(size) {
    if (size > 0) {
        std::memcpy(bytes, data, size);
    }
}

SecretBytes SecretBytes::locked(std::size_t size) {
    return SecretBytes(allocate(size, true), size, size, true);
}

SecretBytes SecretBytes::lockedCopy(const void* data, std::size_t size) {
    SecretBytes result = locked(size);
    if (size > 0) {
        std::memcpy(result.bytes, data, size);
    }
    return result;
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : bytes(std::exchange(other.bytes, nullptr)),
      length(std::exchange(other.length, 0)),
      capacity(std::exchange(other.capacity, 0)),
      lockedMemory(std::exchange(other.lockedMemory, false)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        clear();
        bytes = std::exchange(other.bytes, nullptr);
        length = std::exchange(other.length, 0);
        capacity = std::exchange(other.capacity, 0);
        lockedMemory = std::exchange(other.lockedMemory, false);
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    clear();
}

SecretBytes SecretBytes::clone() const {
    return lockedMemory ? lockedCopy(bytes, length) : SecretBytes(bytes, length);
}

void SecretBytes::resize(std::size_t size) {
    if (size <= capacity) {
        if (size < length) {
            wipeBytes(bytes + size, length - size);
        } else if (size > length) {
            std::memset(bytes + length, 0, size - length);
        }
        length = size;
        return;
    }
    unsigned char* grown = allocate(size, lockedMemory);
    if (length > 0) {
        std::memcpy(grown, bytes, length);
    }
    release(bytes, capacity, lockedMemory);
    bytes = grown;
    length = size;
    capacity = size;
}

void SecretBytes::clear() noexcept {
    release(bytes, capacity, lockedMemory);
    bytes = nullptr;
    length = 0;
    capacity = 0;
}

bool SecretBytes::equals(std::span<const unsigned char> other) const noexcept {
    if (other.size() != length) {
        return false;
    }
    return length == 0 || sodium_memcmp(bytes, other.data(), length) == 0;
}

}  // namespace korvane
