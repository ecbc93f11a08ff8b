// Recording 1,000 telemetry events one by one, as the UI thread does: what each
// one costs the calling thread while its index's queue grows, and the longest
// any single one blocks it. Events come 10 ms apart on a fake clock, so the
// queue's write delay falls due (and the gathered events go to the writer
// thread) every 100 events; that hand-off is counted in the event that
// triggers it. Seven rounds, each with a fresh queue and folder, smooth out the
// odd scheduler hiccup. Plain timing rather than Google Benchmark: the point
// is how the cost moves along one growing queue, not a steady-state mean.

#include "runtime/bounded_json.h"
#include "runtime/clock.h"
#include "shared/helpers/telemetry/open_search_queue.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

using korvane::OpenSearchQueue;
using nlohmann::ordered_json;
using Seconds = std::chrono::duration<double>;

constexpr int kEvents = 1'000;
constexpr int kWindow = 100;
constexpr int kRounds = 7;
constexpr std::chrono::milliseconds kSpacing{10};

// A feature event of the usual shape and size.
ordered_json featureEvent(int n) {
    ordered_json application = {{"name", "Tessary"},
                                {"version", "2025.3.4 build 11"},
                                {"dataSource", "notApplicable"},
                                {"pricing", "Free"},
                                {"licenseType", nullptr},
                                {"architectureType", nullptr},
                                {"isTrial", nullptr},
                                {"productType", nullptr},
                                {"theme", nullptr},
                                {"language", nullptr},
                                {"integrity", nullptr}};
    ordered_json platform = {
        {"name", "Linux"}, {"version", "6.1.0-18-amd64"}, {"architecture", "x86_64"}, {"linux", nullptr}};
    return ordered_json{
        {"eventID", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
        {"eventDate", "2026-01-01T00:00:00.000Z"},
        {"count", 1},
        {"installID", std::string(64, 'a')},
        {"application", std::move(application)},
        {"platform", std::move(platform)},
        {"locale", "en-US"},
        {"featureType", "GlobalSearch"},
        {"featureSubtype", "query " + std::to_string(n)},
    };
}

double meanMicroseconds(const std::vector<double>& seconds) {
    return std::accumulate(seconds.begin(), seconds.end(), 0.0) / static_cast<double>(seconds.size()) * 1e6;
}

struct Round {
    std::vector<double> costs;  // seconds per event, in recording order
    double flushSeconds = 0;
    std::size_t written = 0;  // events the queue file holds at the end
};

// One queue in a fresh folder taking kEvents events.
Round runRound() {
    Round round;
    QTemporaryDir cache;
    if (!cache.isValid()) {
        return round;
    }
    korvane::FakeClock clock;
    std::vector<ordered_json> events;
    events.reserve(kEvents);
    for (int n = 0; n < kEvents; ++n) {
        events.push_back(featureEvent(n));
    }
    round.costs.reserve(kEvents);
    QString path;
    {
        OpenSearchQueue queue(
            cache.path(), [] { return false; }, nullptr, clock);
        path = queue.filePath("feature_events");
        for (auto& event : events) {
            const auto start = std::chrono::steady_clock::now();
            {
                // Completes at once: recording never waits for the disk.
                auto recorded = queue.writeOpenSearchEvent(std::move(event), "feature_events");
            }
            clock.advance(kSpacing);
            round.costs.push_back(Seconds(std::chrono::steady_clock::now() - start).count());
        }
        const auto start = std::chrono::steady_clock::now();
        queue.flush();
        round.flushSeconds = Seconds(std::chrono::steady_clock::now() - start).count();
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const auto array = korvane::json::parseOrdered(file.readAll().toStdString());
        round.written = array && array->is_array() ? array->size() : 0;
    }
    return round;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::printf("%d rounds of %d events, %lld ms apart, one queue file; times per event in us\n", kRounds, kEvents,
                static_cast<long long>(kSpacing.count()));
    std::vector<double> firstMeans;
    std::vector<double> lastMeans;
    std::vector<double> ratios;
    std::vector<double> longests;
    double slowestFlush = 0;
    for (int r = 0; r < kRounds; ++r) {
        const Round round = runRound();
        if (round.written != static_cast<std::size_t>(kEvents)) {
            std::fprintf(stderr, "round %d: the queue file holds %zu of %d events\n", r, round.written, kEvents);
            return 1;
        }
        const double first = meanMicroseconds({round.costs.begin(), round.costs.begin() + kWindow});
        const double last = meanMicroseconds({round.costs.end() - kWindow, round.costs.end()});
        const auto longest = std::max_element(round.costs.begin(), round.costs.end());
        std::printf("round %d: first %d %.2f, last %d %.2f, last/first %.2f, longest %.1f (event %td), flush %.1f ms\n",
                    r, kWindow, first, kWindow, last, last / first, *longest * 1e6, longest - round.costs.begin(),
                    round.flushSeconds * 1e3);
        firstMeans.push_back(first);
        lastMeans.push_back(last);
        ratios.push_back(last / first);
        longests.push_back(*longest * 1e6);
        slowestFlush = std::max(slowestFlush, round.flushSeconds);
    }
    // Medians over the rounds: a round in which the scheduler took the CPU
    // away for a while says nothing about the queue.
    std::printf("mean per event, first %d:        %.2f us (median of rounds)\n", kWindow, median(firstMeans));
    std::printf("mean per event, last %d:         %.2f us (median of rounds)\n", kWindow, median(lastMeans));
    std::printf("last / first:                     %.2f (median of rounds)\n", median(ratios));
    std::printf("longest single event:             %.1f us (median of rounds), %.1f us (worst round)\n",
                median(longests), *std::max_element(longests.begin(), longests.end()));
    std::printf("final flush, slowest (writer):    %.1f ms\n", slowestFlush * 1e3);
    return 0;
}
