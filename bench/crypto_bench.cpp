// What the wrapper costs over the library it wraps. Each benchmark pairs one
// wrapper operation with the direct library call doing the same work, at 64 B,
// 4 KiB and 1 MiB of plaintext:
//
//   decrypt        CryptoUtils::decryptDataDesktopSync on ciphertext bytes
//                  (UTF-8 text out)          vs  Decrypt into a ready buffer
//   encrypt        CryptoUtils::encryptData, bytes in and out
//                                            vs  Encrypt into a ready buffer
//   decryptBase64  decryptDataDesktopSync on the Base64 text
//                                            vs  sodium_base642bin, then Decrypt
//
// The two sides run in alternating blocks of calls and are timed on the
// thread's CPU clock, so a busy machine slows both alike. The library writes
// into buffers allocated once; the wrapper gets its arguments ready and its
// results are released between blocks, untimed, but it allocates each result. Each pair runs five
// times; its lines carry the CPU time per call of both sides and their ratio,
// and a table of the median ratios follows the run. A memcpy of the same bytes
// shows the floor. Run it from the release build:
//   cmake --preset release && cmake --build --preset release --target crypto_bench
//   build/release/bin/crypto_bench

#include "korvane_crypto.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/helpers/base64_helper.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using korvane::Bytes;
using korvane::CryptoData;
using korvane::CryptoUtils;

constexpr std::int64_t kSizes[] = {64, 4 << 10, 1 << 20};

Bytes makeKey() {
    Bytes key(32);
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i);
    }
    return key;
}

Bytes plaintext(size_t size) {
    return Bytes(size, 'p');
}

Bytes encrypted(const Bytes& plain, const Bytes& key) {
    Bytes blob(plain.size() + 48);
    Encrypt(plain.data(), plain.size(), key.data(), key.size(), nullptr, 0, blob.data(), blob.size(), 0);
    return blob;
}

double threadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Calls per timed block: about 50 µs of work, at least one call.
int blockCalls(size_t size) {
    return static_cast<int>(std::max<size_t>(1, 65536 / (size + 1024)));
}

// Runs the two sides in alternating blocks and reports both and their ratio.
// `prepare(calls)` runs untimed before each pair of blocks: the wrapper gets
// its arguments ready and its results are released there, as the library's
// input and output buffers are ready and stay allocated. The wrapper is
// called with the call's index in the block.
template <typename Library, typename Wrapper, typename Prepare>
void compare(benchmark::State& state, Library library, Wrapper wrapper, Prepare prepare) {
    const int calls = blockCalls(static_cast<size_t>(state.range(0)));
    double libraryTime = 0;
    double wrapperTime = 0;
    const auto libraryBlock = [&] {
        const double start = threadCpuNanoseconds();
        for (int i = 0; i < calls; ++i) {
            library();
        }
        libraryTime += threadCpuNanoseconds() - start;
    };
    const auto wrapperBlock = [&] {
        const double start = threadCpuNanoseconds();
        for (int i = 0; i < calls; ++i) {
            wrapper(i);
        }
        wrapperTime += threadCpuNanoseconds() - start;
    };
    bool libraryFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(calls);
        state.ResumeTiming();
        // The order swaps every round, so neither side always runs right
        // after the preparation or after the other.
        if (libraryFirst) {
            libraryBlock();
            wrapperBlock();
        } else {
            wrapperBlock();
            libraryBlock();
        }
        libraryFirst = !libraryFirst;
    }
    const double count = static_cast<double>(state.iterations()) * calls;
    state.counters["library_ns"] = libraryTime / count;
    state.counters["wrapper_ns"] = wrapperTime / count;
    state.counters["wrapper/library"] = libraryTime > 0 ? wrapperTime / libraryTime : 0;
}

// The wrapper's results of one block, kept until the next block's preparation.
template <typename T>
class Kept {
public:
    void reset(int calls) {
        values.clear();
        values.reserve(static_cast<size_t>(calls));
    }
    void keep(T value) { values.push_back(std::move(value)); }

private:
    std::vector<T> values;
};

// Five runs of each pair; the table takes their median.
void pairSettings(benchmark::internal::Benchmark* pair) {
    pair->MinTime(0.2)->Repetitions(5)->ReportAggregatesOnly(true);
}

bool libraryReady(benchmark::State& state) {
    if (CryptoUtils::getDynamicLibrary() == nullptr) {
        state.SkipWithError("libKorvaneCrypto.so not found next to the benchmark");
        return false;
    }
    return true;
}

// The wrapper's tasks have finished when they return (the library call runs on
// the calling thread): their value is taken straight from the awaiter, with no
// event loop and no coroutine of the benchmark's own.
template <typename T>
T finished(QCoro::Task<T>&& task) {
    auto awaiter = task.operator co_await();
    if (!awaiter.await_ready()) {
        std::fprintf(stderr, "a wrapper task did not finish on the calling thread\n");
        std::abort();
    }
    return awaiter.await_resume();
}

void decrypt(benchmark::State& state) {
    if (!libraryReady(state)) {
        return;
    }
    const Bytes key = makeKey();
    const Bytes blob = encrypted(plaintext(static_cast<size_t>(state.range(0))), key);
    Bytes out(blob.size());
    Kept<std::optional<std::string>> results;
    compare(
        state,
        [&] {
            const auto count =
                Decrypt(blob.data(), blob.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size());
            benchmark::DoNotOptimize(count);
            benchmark::ClobberMemory();
        },
        [&](int) { results.keep(CryptoUtils::decryptDataDesktopSync(blob, key)); },
        [&](int calls) { results.reset(calls); });
}
BENCHMARK(decrypt)->ArgName("bytes")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Apply(pairSettings);

void encrypt(benchmark::State& state) {
    if (!libraryReady(state)) {
        return;
    }
    const Bytes key = makeKey();
    const Bytes plain = plaintext(static_cast<size_t>(state.range(0)));
    Bytes out(plain.size() + 48);
    std::vector<std::pair<CryptoData, CryptoData>> arguments;
    Kept<std::optional<CryptoData>> results;
    compare(
        state,
        [&] {
            const auto count =
                Encrypt(plain.data(), plain.size(), key.data(), key.size(), nullptr, 0, out.data(), out.size(), 0);
            benchmark::DoNotOptimize(count);
            benchmark::ClobberMemory();
        },
        [&](int call) {
            auto& [data, keyData] = arguments[static_cast<size_t>(call)];
            results.keep(finished(CryptoUtils::encryptData(std::move(data), std::move(keyData), false)));
        },
        [&](int calls) {
            // encryptData takes its arguments by value: they are moved in.
            results.reset(calls);
            arguments.clear();
            for (int i = 0; i < calls; ++i) {
                arguments.emplace_back(plain, key);
            }
        });
}
BENCHMARK(encrypt)->ArgName("bytes")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Apply(pairSettings);

void decryptBase64(benchmark::State& state) {
    if (!libraryReady(state)) {
        return;
    }
    const Bytes key = makeKey();
    const Bytes blob = encrypted(plaintext(static_cast<size_t>(state.range(0))), key);
    const std::string text = korvane::Base64::encode(blob);
    Bytes decoded(blob.size());
    Bytes out(blob.size());
    Kept<std::optional<std::string>> results;
    compare(
        state,
        [&] {
            size_t length = 0;
            sodium_base642bin(decoded.data(), decoded.size(), text.data(), text.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL);
            const auto count =
                Decrypt(decoded.data(), length, key.data(), key.size(), nullptr, 0, out.data(), out.size());
            benchmark::DoNotOptimize(count);
            benchmark::ClobberMemory();
        },
        [&](int) { results.keep(CryptoUtils::decryptDataDesktopSync(text, key)); },
        [&](int calls) { results.reset(calls); });
}
BENCHMARK(decryptBase64)->ArgName("bytes")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Apply(pairSettings);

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
BENCHMARK(memcpyBaseline)->ArgName("bytes")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// The console output as usual, keeping each pair's ratio for the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto ratio = run.counters.find("wrapper/library");
            if (run.error_occurred || ratio == run.counters.end()) {
                continue;
            }
            // With repetitions, the median stands for the pair.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                if (median || !medians.contains(name)) {
                    ratios[name] = ratio->second.value;
                }
                if (median) {
                    medians[name] = true;
                }
            }
        }
    }

    void printTable() const {
        if (ratios.empty()) {
            return;
        }
        std::printf("\nwrapper / library, CPU time per call, median of five runs\n");
        std::printf("%-8s %10s %16s   %10s\n", "size", "decrypt", "decryptBase64*", "encrypt**");
        for (const std::int64_t size : kSizes) {
            const char* label = size == 64 ? "64 B" : size == (4 << 10) ? "4 KiB" : "1 MiB";
            std::printf("%-8s %10s %16s   %10s\n", label, ratioText("decrypt", size).c_str(),
                        ratioText("decryptBase64", size).c_str(), ratioText("encrypt", size).c_str());
        }
        double largest = 0;
        for (const auto& [name, ratio] : ratios) {
            if (name.rfind("decrypt", 0) == 0) {
                largest = std::max(largest, ratio);
            }
        }
        std::printf("synchronous path (decrypt, decryptBase64): largest ratio %.2f, %s\n", largest,
                    largest <= 1.2 ? "within 1.20" : "ABOVE 1.20");
        std::printf(
            "*  against libsodium's Base64 decoding followed by Decrypt: the decoding is the\n"
            "   caller's input format, not the wrapper's overhead.\n"
            "** the asynchronous encryptData, outside the synchronous path: its coroutine frame,\n"
            "   the arguments it takes over and the vector it returns are a fixed cost per call.\n");
    }

private:
    std::string ratioText(const char* name, std::int64_t size) const {
        const auto found = ratios.find(std::string(name) + "/bytes:" + std::to_string(size));
        if (found == ratios.end()) {
            return "-";
        }
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", found->second);
        return text;
    }

    std::map<std::string, double> ratios;
    std::map<std::string, bool> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (sodium_init() < 0) {
        std::fprintf(stderr, "libsodium could not start\n");
        return 1;
    }
    // In this otherwise idle process glibc hands a freed heap top of a few MiB
    // back to the system after every 1 MiB call and faults the pages in again
    // on the next one (the trim threshold follows the largest freed block);
    // a working application's heap rarely sits empty at the top. Keeping the
    // memory makes the figures show the code rather than that round trip.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
