// Encoding and decoding a message shaped like the host traffic: a method call
// carrying a list of entry summaries (maps of strings, ints, doubles, bools).
#include "runtime/standard_codec.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using korvane::ChannelValue;

korvane::MethodCall representativeCall() {
    ChannelValue::List entries;
    for (int i = 0; i < 100; ++i) {
        entries.push_back(ChannelValue::Map{
            {"id", "6f1c2a9e-0b7d-4c55-9a3e-" + std::to_string(100000000000 + i)},
            {"name", "Entry number " + std::to_string(i)},
            {"url", "https://login.example.com/account/" + std::to_string(i)},
            {"modified", std::int64_t{1767225600000} + i},
            {"score", 0.25 * i},
            {"favorite", i % 7 == 0},
            {"tags", ChannelValue::List{"work", "shared", i}},
        });
    }
    return korvane::MethodCall{"updateEntries",
                               ChannelValue::Map{{"spaceId", 42}, {"entries", std::move(entries)}, {"complete", true}}};
}

void encodeMethodCall(benchmark::State& state) {
    const auto call = representativeCall();
    for (auto _ : state) {
        auto bytes = korvane::StandardMethodCodec::encodeMethodCall(call);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * korvane::StandardMethodCodec::encodeMethodCall(call).size());
}
BENCHMARK(encodeMethodCall);

void decodeMethodCall(benchmark::State& state) {
    const auto bytes = korvane::StandardMethodCodec::encodeMethodCall(representativeCall());
    for (auto _ : state) {
        auto call = korvane::StandardMethodCodec::decodeMethodCall(bytes);
        benchmark::DoNotOptimize(call);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodeMethodCall);

}  // namespace
