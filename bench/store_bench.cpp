// The object store against plain SQLite: 100,000 cached entries put in one
// transaction and read back, next to a plain prepared INSERT and SELECT of the
// same bytes on a table of the same columns (same pragmas: WAL, NORMAL sync,
// secure_delete). The store also writes each entry's audit stamp, metadata
// and empty permission set, so "Store/PutEntries" writes four rows per entry;
// "Store/PutBareEntries" writes the entry row alone.
#include "object_store/entities/shared_entities.h"
#include "runtime/sqlite/sqlite_database.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace korvane::store;
namespace fs = std::filesystem;

constexpr int Rows = 100'000;

struct Sample {
    std::string entryId;
    std::string vaultId;
    std::string data;
    std::string sensitiveKey;
    std::string passwordKey;
    std::string version;
    std::string name;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> rows = [] {
        std::vector<Sample> all;
        all.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            const std::string n = std::to_string(i);
            all.push_back({"3f2c1a9e-0000-4000-8000-" + std::string(12 - n.size(), '0') + n,
                           "vault-" + std::to_string(i % 50), std::string(600, static_cast<char>('A' + i % 26)),
                           std::string(88, 'k'), std::string(88, 'p'), "7", "Entry " + n});
        }
        return all;
    }();
    return rows;
}

EntrySource sourceOf(const Sample& sample) {
    EntrySource source;
    source.id = sample.entryId;
    source.vaultId = sample.vaultId;
    source.data = sample.data;
    source.sensitiveKey = sample.sensitiveKey;
    source.passwordKey = sample.passwordKey;
    source.version = sample.version;
    source.audit = AuditSource{};
    source.metadata = EntryMetaDataSource{};
    source.metadata->name = sample.name;
    return source;
}

// A fresh folder per run, removed afterwards.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "korvane-store-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

void reportRows(benchmark::State& state) {
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(Rows), benchmark::Counter::kIsIterationInvariantRate);
}

void StorePutEntries(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        auto store = Store::open(folder.path / "store", 1'572'864);
        std::vector<OBEntry> entries;
        entries.reserve(Rows);
        for (const Sample& sample : samples()) {
            entries.push_back(OBEntry::from(sourceOf(sample)));
        }
        state.ResumeTiming();
        store->box<OBEntry>().putMany(entries);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    reportRows(state);
}

void StorePutBareEntries(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        auto store = Store::open(folder.path / "store", 1'572'864);
        std::vector<OBEntry> entries;
        entries.reserve(Rows);
        for (const Sample& sample : samples()) {
            OBEntry entry;
            entry.entryId = sample.entryId;
            entry.vaultId = sample.vaultId;
            entry.data = sample.data;
            entry.sensitiveKey = sample.sensitiveKey;
            entry.passwordKey = sample.passwordKey;
            entry.version = sample.version;
            entries.push_back(std::move(entry));
        }
        state.ResumeTiming();
        store->box<OBEntry>().putMany(entries);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    reportRows(state);
}

void StoreReadEntries(benchmark::State& state) {
    Folder folder;
    auto store = Store::open(folder.path / "store", 1'572'864);
    {
        std::vector<OBEntry> entries;
        for (const Sample& sample : samples()) {
            entries.push_back(OBEntry::from(sourceOf(sample)));
        }
        store->box<OBEntry>().putMany(entries);
    }
    for (auto _ : state) {
        auto all = store->box<OBEntry>().getAll();
        if (all.size() != Rows) {
            state.SkipWithError("rows missing");
        }
        benchmark::DoNotOptimize(all);
    }
    reportRows(state);
}

korvane::sqlite::Database plainDatabase(const fs::path& folder) {
    auto db = korvane::sqlite::Database::open(folder / "plain.db", korvane::sqlite::OpenMode::ReadWriteCreate);
    db.setPragma("journal_mode", "WAL");
    db.setPragma("synchronous", "NORMAL");
    db.setPragma("secure_delete", "ON");
    db.exec(
        "CREATE TABLE entry (id INTEGER PRIMARY KEY AUTOINCREMENT, entryId TEXT, vaultId TEXT, data TEXT, "
        "sensitiveKey TEXT, passwordKey TEXT, version TEXT, name TEXT)");
    db.exec("CREATE UNIQUE INDEX entry_entryId ON entry (entryId)");
    return db;
}

void plainInsert(korvane::sqlite::Database& db) {
    korvane::sqlite::Transaction transaction(db);
    auto insert = db.prepare(
        "INSERT INTO entry (entryId, vaultId, data, sensitiveKey, passwordKey, version, name) VALUES (?, ?, ?, ?, ?, "
        "?, ?)");
    for (const Sample& sample : samples()) {
        insert.bindText(1, sample.entryId)
            .bindText(2, sample.vaultId)
            .bindText(3, sample.data)
            .bindText(4, sample.sensitiveKey)
            .bindText(5, sample.passwordKey)
            .bindText(6, sample.version)
            .bindText(7, sample.name);
        insert.run();
        insert.reset();
    }
    transaction.commit();
}

void PlainSqliteInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        auto db = plainDatabase(folder.path);
        state.ResumeTiming();
        plainInsert(db);
    }
    reportRows(state);
}

void PlainSqliteSelect(benchmark::State& state) {
    Folder folder;
    auto db = plainDatabase(folder.path);
    plainInsert(db);
    for (auto _ : state) {
        auto select = db.prepare(
            "SELECT id, entryId, vaultId, data, sensitiveKey, passwordKey, version, name FROM entry ORDER BY id");
        std::vector<Sample> all;
        while (select.step()) {
            all.push_back({select.columnString(1), select.columnString(2), select.columnString(3),
                           select.columnString(4), select.columnString(5), select.columnString(6),
                           select.columnString(7)});
        }
        benchmark::DoNotOptimize(all);
    }
    reportRows(state);
}

BENCHMARK(StorePutEntries)->Name("Store/PutEntries")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StorePutBareEntries)->Name("Store/PutBareEntries")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainSqliteInsert)->Name("Plain/Insert")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StoreReadEntries)->Name("Store/ReadEntries")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainSqliteSelect)->Name("Plain/Select")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
