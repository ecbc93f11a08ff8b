// The reader's first attempt is a plain parse with a nesting bound, so on a
// valid document it must stay close to nlohmann::json::parse of the same bytes.
#include "shared/helpers/string_helper.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Json = nlohmann::json;

// About 100 KB of entry-like JSON: nested records, texts with non-ASCII and
// invisible characters, numbers, booleans and nulls.
const std::string& document() {
    static const std::string text = [] {
        Json entries = Json::array();
        for (int i = 0; entries.dump().size() < 100 * 1024; ++i) {
            entries.push_back({
                {"Id", "3f2b6c1e-0000-4000-8000-" + std::to_string(100000000000 + i)},
                {"Name", "Server " + std::to_string(i) + " \u2013 caf\u00E9"},
                {"ConnectionType", i % 40},
                {"Group", "Folder\\Sub folder " + std::to_string(i % 7)},
                {"Credentials",
                 {{"UserName", "admin" + std::to_string(i)},
                  {"Password", {{"Data", "p\u00A0w\u200Dd!" + std::to_string(i)}, {"Type", 0}}},
                  {"Domain", nullptr}}},
                {"Tags", {"prod", "linux", "eu-west"}},
                {"Url", "https://host" + std::to_string(i) + ".example.net:8443/path?x=1"},
                {"Favorite", i % 3 == 0},
                {"Score", 0.5 * i},
                {"Description", "Line one\nLine two\twith a tab"},
            });
        }
        return Json{{"Data", entries}}.dump();
    }();
    return text;
}

void plainParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        Json value = Json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(plainParse);

void jsonDecodeSafe(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        Json value = korvane::StringHelper::jsonDecodeSafe(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(jsonDecodeSafe);

void plainDump(benchmark::State& state) {
    const Json value = Json::parse(document());
    for (auto _ : state) {
        std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(plainDump);

void jsonEncodeSafe(benchmark::State& state) {
    const Json value = Json::parse(document());
    for (auto _ : state) {
        std::string text = korvane::StringHelper::jsonEncodeSafe(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(jsonEncodeSafe);

}  // namespace
