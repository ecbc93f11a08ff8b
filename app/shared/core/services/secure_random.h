#pragma once

// The random source of the password, passphrase and pattern generators. Every
// draw is a uniform integer below a bound; the production source is the
// operating system's generator through libsodium (randombytes_buf, fetched in
// small batches, reduced to the bound by rejection exactly as
// randombytes_uniform does, never by a biased modulo), and a shuffle is a
// Fisher-Yates pass over the same source.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace korvane {

class RandomSource {
public:
    virtual ~RandomSource() = default;

    // A uniform integer in 0 .. bound - 1; 0 when bound is 0.
    virtual std::uint64_t uniform(std::uint64_t bound) = 0;

    // A uniform permutation of the items (Fisher-Yates).
    template <typename T>
    void shuffle(std::span<T> items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(uniform(i));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }
};

// libsodium's generator. Safe from any thread (each thread has its own batch).
class SodiumRandomSource final : public RandomSource {
public:
    std::uint64_t uniform(std::uint64_t bound) override;
};

// The one secure source of the process.
RandomSource& secureRandom();

}  // namespace korvane
