#include "runtime/notifier.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Counter {
    int value = 0;
    std::string label;
    bool operator==(const Counter&) const = default;
};

// A state replacement with a field listener and a whole-state listener: the
// cost every user action pays to reach its views.
void notifierSetState(benchmark::State& state) {
    korvane::Notifier<Counter> notifier(Counter{0, "counter"});
    int heard = 0;
    auto whole = notifier.listen([&](const Counter&, const Counter&) { ++heard; });
    auto field = notifier.select(&Counter::label, [&](const std::string&, const std::string&) { ++heard; });
    int next = 0;
    for (auto _ : state) {
        notifier.setState(Counter{++next, "counter"});
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(notifierSetState);

}  // namespace
