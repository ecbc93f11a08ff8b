// Decrypting and reading a Pellix vault: 100,000 entries (credential contents
// of about 600 bytes, encrypted under one space key, Base64 as the server
// sends them) turned into decrypted entries by the entries service on the
// worker pool, next to reading the same decrypted texts alone (no Base64, no
// decryption) on the pool and on one thread. Each line reports entries/s;
// the ratio of the first two is the cost of decryption over reading.
// Run it from the release build:
//   cmake --preset release && cmake --build --preset release --target pellix_entries_bench
//   build/release/bin/pellix_entries_bench

#include "korvane_crypto.h"
#include "schema/records/connection.h"
#include "shared/core/models/schema/record_text_reader.h"
#include "shared/core/services/business/business_entries_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvane::business::Entry;
using korvane::services::BusinessEntriesService;

constexpr std::size_t kEntries = 100'000;
constexpr std::size_t kChunk = BusinessEntriesService::kDecryptionChunkSize;

std::vector<std::uint8_t> spaceKey() {
    std::vector<std::uint8_t> key(32);
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return key;
}

std::string content(std::size_t n) {
    const std::string id = std::to_string(n);
    return R"({"Name":"Server )" + id + R"(","ConnectionType":26,"Group":"Datacenter\\Rack )" + std::to_string(n % 40) +
           R"(","Description":"Administrator account of the build server number )" + id + R"(","Url":"https://host)" +
           id + R"(.corp.example.com","Credentials":{"UserName":"admin)" + id +
           R"(","Domain":"CORP","Password":"{\"Data\":\"q83vEjRWeJCrze8SNFZ4kKvN7xI0VniQq83vEjRWeJA=\",\"Type\":1}"},)" +
           R"("MetaInformation":{"Keywords":"build ci","OS":"Linux"},"Events":{},"ID":"e-)" + id +
           R"(","SortPriority":0,"OpenEmbedded":true})";
}

struct Vault {
    std::vector<Entry> entries;
    std::vector<std::string> texts;
};

const Vault& vault() {
    static const Vault built = [] {
        Vault v;
        const auto key = spaceKey();
        v.entries.reserve(kEntries);
        v.texts.reserve(kEntries);
        for (std::size_t n = 0; n < kEntries; ++n) {
            std::string text = content(n);
            std::vector<std::uint8_t> blob(text.size() + 64);
            const auto written = Encrypt(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), key.data(),
                                         key.size(), nullptr, 0, blob.data(), blob.size(), 0);
            blob.resize(written > 0 ? std::size_t(written) : 0);
            Entry entry;
            entry.id = "e-" + std::to_string(n);
            entry.data =
                QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size())).toBase64().toStdString();
            v.entries.push_back(std::move(entry));
            v.texts.push_back(std::move(text));
        }
        return v;
    }();
    return built;
}

template <typename T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

void DecryptAndReadInPool(benchmark::State& state) {
    const Vault& v = vault();
    const auto key = spaceKey();
    std::size_t healthy = 0;
    for (auto _ : state) {
        // The caller hands its list over; copying it and freeing the result
        // are not part of the work measured.
        state.PauseTiming();
        std::vector<Entry> entries = v.entries;
        state.ResumeTiming();
        auto built = await(BusinessEntriesService::buildDecryptedEntriesInPool(
            std::move(entries), korvane::SecretBytes(key.data(), key.size())));
        state.PauseTiming();
        healthy = 0;
        for (const auto& entry : built) {
            healthy += entry.unhealthyFlags == 0 && entry.connection && entry.connection->name() ? 1 : 0;
        }
        built.clear();
        state.ResumeTiming();
    }
    if (healthy != kEntries) {
        state.SkipWithError("not every entry was decrypted");
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kEntries));
}

void DecryptAndReadOneThread(benchmark::State& state) {
    const Vault& v = vault();
    const auto key = spaceKey();
    for (auto _ : state) {
        auto built = BusinessEntriesService::buildDecryptedEntries(v.entries, key);
        benchmark::DoNotOptimize(built.data());
        state.PauseTiming();
        built.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kEntries));
}

std::vector<korvane::schema::Connection> readTexts(const std::vector<std::string>& texts, std::size_t begin,
                                                   std::size_t end) {
    korvane::schema::RecordTextReader reader;
    std::vector<korvane::schema::Connection> read;
    read.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        read.push_back(reader.read<korvane::schema::Connection>(texts[i]));
    }
    return read;
}

void ReadOnlyInPool(benchmark::State& state) {
    const Vault& v = vault();
    for (auto _ : state) {
        using Read = std::shared_ptr<std::vector<korvane::schema::Connection>>;
        std::vector<QFuture<Read>> pending;
        for (std::size_t begin = 0; begin < kEntries; begin += kChunk) {
            const std::size_t end = std::min(kEntries, begin + kChunk);
            pending.push_back(QtConcurrent::run(QThreadPool::globalInstance(), [&v, begin, end]() {
                return std::make_shared<std::vector<korvane::schema::Connection>>(readTexts(v.texts, begin, end));
            }));
        }
        std::vector<Read> results;
        for (auto& future : pending) {
            results.push_back(future.result());
        }
        benchmark::DoNotOptimize(results.data());
        state.PauseTiming();
        results.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kEntries));
}

void ReadOnlyOneThread(benchmark::State& state) {
    const Vault& v = vault();
    for (auto _ : state) {
        auto read = readTexts(v.texts, 0, kEntries);
        benchmark::DoNotOptimize(read.data());
        state.PauseTiming();
        read.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kEntries));
}

BENCHMARK(DecryptAndReadInPool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReadOnlyInPool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DecryptAndReadOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReadOnlyOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
