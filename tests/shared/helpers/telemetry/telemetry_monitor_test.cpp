#include "shared/helpers/telemetry/telemetry_monitor.h"

#include "runtime/shared_future.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane {
namespace {

using nlohmann::ordered_json;

ordered_json numbered(int n) {
    return ordered_json{{"n", n}};
}

// A monitor window that answers as told; a held answer never comes.
class FakeWindowLink final : public TelemetryMonitorWindowLink {
public:
    enum class Answer { accept, refuse, hold };
    Answer answer = Answer::accept;
    std::vector<std::string> received;

    QCoro::Task<bool> sendTelemetryEvent(std::int64_t /*windowId*/, std::string eventJson) override {
        received.push_back(std::move(eventJson));
        if (answer == Answer::hold) {
            const auto never = pending.future();
            const bool result = co_await never;
            co_return result;
        }
        co_return answer == Answer::accept;
    }

private:
    Completer<bool> pending;
};

TEST(TelemetryMonitorTest, OutsideDeveloperModeNothingIsKept) {
    FakeClock clock;
    TelemetryMonitor monitor(clock);
    int heard = 0;
    monitor.listen([&heard](const MonitoredTelemetryEvent&) { ++heard; });
    monitor.record(numbered(1), "feature_events");
    EXPECT_TRUE(monitor.events().empty());
    EXPECT_EQ(heard, 0);
}

TEST(TelemetryMonitorTest, KeepsTheLatestThreeHundredAndTellsListeners) {
    FakeClock clock;
    TelemetryMonitor monitor(clock);
    monitor.setDeveloperMode(true);
    std::vector<int> heard;
    const auto id = monitor.listen([&heard](const MonitoredTelemetryEvent& e) { heard.push_back(e.event["n"]); });

    for (int n = 1; n <= 301; ++n) {
        monitor.record(numbered(n), "general_events");
    }

    ASSERT_EQ(monitor.events().size(), 300U);
    EXPECT_EQ(monitor.events().front().event["n"], 2);
    EXPECT_EQ(monitor.events().back().event["n"], 301);
    EXPECT_EQ(heard.size(), 301U);

    monitor.removeListener(id);
    monitor.clear();
    monitor.record(numbered(302), "general_events");
    EXPECT_EQ(monitor.events().size(), 1U);
    EXPECT_EQ(heard.size(), 301U);

    const auto backlog = ordered_json::parse(monitor.backlogJson());
    ASSERT_EQ(backlog.size(), 1U);
    EXPECT_EQ(backlog[0]["index"], "general_events");
    EXPECT_EQ(backlog[0]["event"], numbered(302));
    EXPECT_EQ(backlog[0]["timestamp"], "2026-01-01T00:00:00.000");  // local time (TZ is UTC in tests)
}

TEST(TelemetryMonitorTest, AWindowThatFailsOrStallsIsForgotten) {
    struct Case {
        const char* name;
        FakeWindowLink::Answer answer;
        bool kept;
    };
    for (const Case& c :
         {Case{"accepts", FakeWindowLink::Answer::accept, true}, Case{"refuses", FakeWindowLink::Answer::refuse, false},
          Case{"stalls", FakeWindowLink::Answer::hold, false}}) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        TelemetryMonitor monitor(clock);
        monitor.setDeveloperMode(true);
        auto link = std::make_shared<FakeWindowLink>();
        link->answer = c.answer;
        monitor.setMonitorWindow(7, link);

        monitor.record(numbered(1), "feature_events");
        clock.advance(std::chrono::milliseconds(2'999));
        if (c.answer == FakeWindowLink::Answer::hold) {
            EXPECT_EQ(monitor.monitorWindowId(), std::optional<std::int64_t>(7));
        }
        clock.advance(std::chrono::milliseconds(1));

        EXPECT_EQ(link->received, std::vector<std::string>{R"({"n":1})"});
        EXPECT_EQ(monitor.monitorWindowId().has_value(), c.kept);
    }
}

}  // namespace
}  // namespace korvane
