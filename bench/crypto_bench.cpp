// Symmetric decryption throughput, reported as bytes per second next to a
// memcpy of the same number of bytes, so the cost of decryption over merely
// touching the data is visible in one run.

#include "korvane_crypto.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/helpers/base64_helper.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes makeKey() {
    Bytes key(32);
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i);
    }
    return key;
}

Bytes encrypted(size_t size, const Bytes& key) {
    const Bytes plain(size, 'p');
    Bytes blob(size + 48);
    Encrypt(plain.data(), plain.size(), key.data(), key.size(), nullptr, 0, blob.data(), blob.size(), 0);
    return blob;
}

// The library's Decrypt on a ready buffer.
void libraryDecrypt(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const Bytes key = makeKey();
    const Bytes blob = encrypted(size, key);
    Bytes out(blob.size() + 1);
    for (auto _ : state) {
        const auto count =
            Decrypt(blob.data(), blob.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size());
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(libraryDecrypt)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

// The batch path of the wrapper: Base64 text in, UTF-8 text out, native
// buffers allocated, copied and wiped on each call.
void wrapperDecryptSync(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const Bytes key = makeKey();
    const std::string text = korvane::Base64::encode(std::span<const std::uint8_t>(encrypted(size, key)));
    if (korvane::CryptoUtils::getDynamicLibrary() == nullptr) {
        state.SkipWithError("libKorvaneCrypto.so not found next to the benchmark");
        return;
    }
    for (auto _ : state) {
        auto clear = korvane::CryptoUtils::decryptDataDesktopSync(text, key);
        benchmark::DoNotOptimize(clear);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(wrapperDecryptSync)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

// The floor: copying the same number of bytes.
void memcpyBaseline(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const Bytes source(size, 'p');
    Bytes target(size);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(memcpyBaseline)->Arg(64)->Arg(4 << 10)->Arg(1 << 20);

}  // namespace
