// The import parsers on large exports: a 10,000-row browser CSV and KeePass
// CSV read by their parsers and flattened to raw entry maps, next to the CSV
// reader alone on the same text (goal: parse + toRawMap at most 3x the reader),
// and KeePass XML exports of growing size (the time per entry should stay flat:
// linear in the size), with the cut-and-rescan removal of history blocks as
// the reference the one-pass removal replaced.

#include "shared/core/services/import/parsers/browser_parsers.h"
#include "shared/core/services/import/parsers/csv_utils.h"
#include "shared/core/services/import/parsers/keepass_parser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace korvane::import;

constexpr int csvRows = 10000;

const std::string& googleCsv() {
    static const std::string text = [] {
        std::string out = "name,url,username,password,note\n";
        for (int i = 0; i < csvRows; ++i) {
            const auto n = std::to_string(i);
            out += "site" + n + ".example,https://www.site" + n + ".example/login,user" + n +
                   "@example.com,\"p@ss,\"\"" + n + "\"\"word\",note for entry " + n + "\n";
        }
        return out;
    }();
    return text;
}

const std::string& keepassCsv() {
    static const std::string text = [] {
        std::string out = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\"\n";
        for (int i = 0; i < csvRows; ++i) {
            const auto n = std::to_string(i);
            out += "\"Root/Work\",\"Entry " + n + "\",\"user" + n + "\",\"pw-" + n + "-secret\",\"https://h" + n +
                   ".example\",\"line one\nline two\",\"otpauth://totp/x?secret=JBSWY3DPEHPK3PXP\"\n";
        }
        return out;
    }();
    return text;
}

std::string keepassXml(int entries) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<KeePassFile><Meta><Generator>g</Generator></Meta>"
        "<Root><Group><Name>R</Name>";
    for (int i = 0; i < entries; ++i) {
        if (i % 100 == 0) {
            if (i > 0) {
                out += "</Group>";
            }
            out += "<Group><Name>G" + std::to_string(i / 100) + "</Name>";
        }
        const auto n = std::to_string(i);
        out += "<Entry><UUID>AAAA</UUID><String><Key>Title</Key><Value>Entry " + n +
               "</Value></String><String><Key>UserName</Key><Value>user" + n +
               "</Value></String><String><Key>Password</Key><Value ProtectInMemory=\"True\">pw-" + n +
               "</Value></String><String><Key>URL</Key><Value>https://h" + n +
               ".example</Value></String><String><Key>PIN</Key><Value ProtectInMemory=\"True\">1234</Value>"
               "</String><History><Entry><String><Key>Title</Key><Value>old</Value></String></Entry></History>"
               "</Entry>";
    }
    out += "</Group></Group></Root></KeePassFile>";
    return out;
}

void csvReaderOnly(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto rows = CsvUtils::parse(text);
        benchmark::DoNotOptimize(rows);
        // What was produced is handed on, not torn down: freeing is the
        // receiver's cost, on both sides of the ratio.
        state.PauseTiming();
        rows = {};
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * csvRows, benchmark::Counter::kIsRate);
}

void parseAndFlatten(benchmark::State& state, const ImportParser& parser, const std::string& text) {
    for (auto _ : state) {
        auto result = parser.parse(text);
        std::vector<RawEntryMap> maps;
        maps.reserve(result.entries.size());
        for (auto& entry : result.entries) {
            maps.push_back(std::move(entry).toRawMap());
        }
        benchmark::DoNotOptimize(maps);
        state.PauseTiming();
        maps = {};
        result.entries = {};
        state.ResumeTiming();
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * csvRows, benchmark::Counter::kIsRate);
}

void GoogleCsvReader(benchmark::State& state) {
    csvReaderOnly(state, googleCsv());
}
void GoogleCsvParseToRaw(benchmark::State& state) {
    parseAndFlatten(state, GoogleParser(), googleCsv());
}
void KeePassCsvReader(benchmark::State& state) {
    csvReaderOnly(state, keepassCsv());
}
void KeePassCsvParseToRaw(benchmark::State& state) {
    parseAndFlatten(state, KeePassCsvParser(), keepassCsv());
}
BENCHMARK(GoogleCsvReader)->Unit(benchmark::kMillisecond);
BENCHMARK(GoogleCsvParseToRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(KeePassCsvReader)->Unit(benchmark::kMillisecond);
BENCHMARK(KeePassCsvParseToRaw)->Unit(benchmark::kMillisecond);

void KeePassXmlParseToRaw(benchmark::State& state) {
    const auto entries = static_cast<int>(state.range(0));
    const auto text = keepassXml(entries);
    const KeePassParser parser;
    for (auto _ : state) {
        auto result = parser.parse(text);
        std::vector<RawEntryMap> maps;
        maps.reserve(result.entries.size());
        for (auto& entry : result.entries) {
            maps.push_back(std::move(entry).toRawMap());
        }
        benchmark::DoNotOptimize(maps);
    }
    state.counters["ns/entry"] = benchmark::Counter(static_cast<double>(state.iterations()) * entries,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(KeePassXmlParseToRaw)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The history removal alone: one pass against cutting one block and searching
// again from the start (quadratic in the export's size).
std::string removeByRescan(std::string text, const std::string& name) {
    for (;;) {
        const auto open = text.find("<" + name);
        if (open == std::string::npos) {
            return text;
        }
        const auto close = text.find("</" + name + ">", open);
        if (close == std::string::npos) {
            return text;
        }
        text.erase(open, close + name.size() + 3 - open);
    }
}

void RemoveHistoryOnePass(benchmark::State& state) {
    const auto text = keepassXml(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(KeePassParser::removeXmlNode(text, "History"));
    }
}
void RemoveHistoryRescan(benchmark::State& state) {
    const auto text = keepassXml(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(removeByRescan(text, "History"));
    }
}
BENCHMARK(RemoveHistoryOnePass)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveHistoryRescan)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Console output as usual, remembering CPU time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    void printRatio(const char* label, const std::string& top, const std::string& bottom) const {
        const auto a = times.find(top);
        const auto b = times.find(bottom);
        if (a != times.end() && b != times.end() && b->second > 0) {
            std::printf("%-44s %.2f\n", label, a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    reporter.printRatio("Google CSV parse + toRawMap / CSV reader:", "GoogleCsvParseToRaw", "GoogleCsvReader");
    reporter.printRatio("KeePass CSV parse + toRawMap / CSV reader:", "KeePassCsvParseToRaw", "KeePassCsvReader");
    reporter.printRatio("KeePass XML 16000 / 1000 entries (16 = linear):", "KeePassXmlParseToRaw/16000",
                        "KeePassXmlParseToRaw/1000");
    benchmark::Shutdown();
    return 0;
}
