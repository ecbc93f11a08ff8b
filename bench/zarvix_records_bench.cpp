// Reading and writing a Zarvix vault tree of 10,000 entry summaries through the
// records (bounded parse, PartialConnectionModel::fromJson, toJson, dump)
// against plain nlohmann parse and dump of the same bytes; prints the ratio.

#include "runtime/bounded_json.h"
#include "shared/core/models/zarvix/partial_connection_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

using korvane::zarvix::PartialConnectionModel;

nlohmann::json summary(int index, int type) {
    nlohmann::json node = PartialConnectionModel::fromJson(nlohmann::json::object()).toJson();
    node["id"] = "0f8fad5b-d9cb-469f-a165-70867728" + std::to_string(10000 + index);
    node["repositoryId"] = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    node["name"] = "Entry number " + std::to_string(index);
    node["connectionType"] = type;
    node["connectionSubType"] = type == 26 ? "Default" : "";
    node["group"] = "Servers\\Production\\Web";
    node["description"] = "A description of the entry that is not very short";
    node["createdDate"] = "2024-05-01T10:00:00.123Z";
    node["modifiedDate"] = "2024-06-01T10:00:00.123Z";
    node["allTags"] = {"prod", "web"};
    node["permissions"] = {{"canView", true}, {"canEdit", true}, {"canExecute", true}};
    node["connectionStateInformationDetail"] = {{{"state", 1}, {"userID", "u1"}, {"connectionID", "c1"}}};
    node["url"] = "https://host" + std::to_string(index) + ".example.com";
    return node;
}

// A root holding 100 folders of 99 entries each: 10,000 summaries.
std::string treeText() {
    nlohmann::json root = summary(0, 92);
    int index = 1;
    for (int folder = 0; folder < 100; ++folder) {
        nlohmann::json group = summary(index++, 25);
        for (int entry = 0; entry < 99; ++entry) {
            group["partialConnections"].push_back(summary(index++, 26));
        }
        root["partialConnections"].push_back(std::move(group));
    }
    return korvane::json::dump(root);
}

const std::string& text() {
    static const std::string tree = treeText();
    return tree;
}

std::size_t plainRoundTrip() {
    const nlohmann::json parsed = nlohmann::json::parse(text());
    return parsed.dump().size();
}

std::size_t recordRoundTrip() {
    const auto parsed = korvane::json::parse(text());
    const PartialConnectionModel tree = PartialConnectionModel::fromJson(*parsed);
    return korvane::json::dump(tree.toJson()).size();
}

void BM_PlainParseDump(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(plainRoundTrip());
    }
}
BENCHMARK(BM_PlainParseDump)->Unit(benchmark::kMillisecond);

void BM_RecordReadWrite(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(recordRoundTrip());
    }
}
BENCHMARK(BM_RecordReadWrite)->Unit(benchmark::kMillisecond);

template <typename F>
double bestOf(int runs, F&& run) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run());
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double plain = bestOf(5, plainRoundTrip);
    const double records = bestOf(5, recordRoundTrip);
    std::printf("10,000-summary tree (%zu bytes): plain parse+dump %.1f ms, records read+write %.1f ms, ratio %.2f\n",
                text().size(), plain, records, records / plain);
    return 0;
}
