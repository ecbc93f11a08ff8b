#include "shared/core/services/secure_random.h"

#include <sodium.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>

namespace korvane {

namespace {

// Bumped in the child after a fork, so that a child never replays the random
// words its parent had already fetched.
std::atomic<unsigned> forkGeneration{0};

void ensureSodium() {
    // sodium_init is idempotent and thread-safe; a failure leaves no secure
    // source at all, which no caller could work around.
    static const bool ready = [] {
        pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1, std::memory_order_relaxed); });
        return sodium_init() >= 0;
    }();
    if (!ready) {
        std::abort();
    }
}

// Random words fetched from libsodium a batch at a time: one call of the
// system generator per 256 words instead of one per draw (10^6 draws cost
// half a second otherwise). Each word is wiped once it is used, and the
// unused rest when the thread ends.
class WordBatch {
public:
    ~WordBatch() { sodium_memzero(words.data(), sizeof words); }

    std::uint32_t next() {
        const unsigned generation = forkGeneration.load(std::memory_order_relaxed);
        if (position == words.size() || generation != filledInGeneration) {
            randombytes_buf(words.data(), sizeof words);
            position = 0;
            filledInGeneration = generation;
        }
        const std::uint32_t word = words[position];
        words[position++] = 0;
        return word;
    }

private:
    std::array<std::uint32_t, 256> words{};
    std::size_t position = words.size();
    unsigned filledInGeneration = 0;
};

std::uint32_t nextWord() {
    thread_local WordBatch batch;
    return batch.next();
}

}  // namespace

std::uint64_t SodiumRandomSource::uniform(std::uint64_t bound) {
    if (bound <= 1) {
        return 0;
    }
    ensureSodium();
    if (bound <= std::numeric_limits<std::uint32_t>::max()) {
        // randombytes_uniform's reduction: reject the 2^32 mod bound lowest
        // values, so that every remainder is equally likely.
        const auto upper = static_cast<std::uint32_t>(bound);
        const std::uint32_t rejectBelow = (1U + ~upper) % upper;
        std::uint32_t value = 0;
        do {
            value = nextWord();
        } while (value < rejectBelow);
        return value % upper;
    }
    // Wider bounds: 64 bits, rejecting the 2^64 mod bound lowest values.
    const std::uint64_t rejectBelow = (0 - bound) % bound;
    std::uint64_t value = 0;
    do {
        value = (static_cast<std::uint64_t>(nextWord()) << 32) | nextWord();
    } while (value < rejectBelow);
    return value % bound;
}

RandomSource& secureRandom() {
    static SodiumRandomSource source;
    return source;
}

}  // namespace korvane
