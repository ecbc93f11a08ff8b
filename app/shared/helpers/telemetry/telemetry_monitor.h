#pragma once

// The developer's live view of recorded telemetry: the latest events, kept in
// memory only while developer mode is on, with listeners for new ones and an
// optional monitor window that each event is forwarded to.

#include "runtime/clock.h"

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace korvane {

// One recorded event as the monitor shows it.
struct MonitoredTelemetryEvent {
    Clock::TimePoint timestamp;  // when it was recorded
    std::string index;
    nlohmann::ordered_json event;

    // {"timestamp": ISO-8601 local time, "index": name, "event": object}
    nlohmann::ordered_json toJson() const;
};

// How an event reaches the telemetry monitor window (the window message
// "telemetryEvent" with the event's JSON text). Provided by that window's
// opener; true when the window took the message.
class TelemetryMonitorWindowLink {
public:
    virtual ~TelemetryMonitorWindowLink() = default;
    virtual QCoro::Task<bool> sendTelemetryEvent(std::int64_t windowId, std::string eventJson) = 0;
};

class TelemetryMonitor {
public:
    static constexpr std::size_t kMaxEvents = 300;
    static constexpr Clock::Duration kForwardTimeLimit{3'000};

    using Listener = std::function<void(const MonitoredTelemetryEvent&)>;

    explicit TelemetryMonitor(Clock& clock = Clock::system());
    ~TelemetryMonitor();
    TelemetryMonitor(const TelemetryMonitor&) = delete;
    TelemetryMonitor& operator=(const TelemetryMonitor&) = delete;

    // Follows the preference "devActivated" (set at start-up and by the
    // developer switch); nothing is recorded while it is off.
    void setDeveloperMode(bool on) { developerMode = on; }
    bool isDeveloperMode() const { return developerMode; }

    // Oldest first, at most kMaxEvents.
    const std::deque<MonitoredTelemetryEvent>& events() const { return recorded; }

    // Adds the event (developer mode only), tells the listeners and forwards
    // it to the monitor window when one is known. A window that refuses the
    // message or takes longer than kForwardTimeLimit is forgotten.
    void record(const nlohmann::ordered_json& event, const std::string& indexName);
    void clear();

    // The stream of recorded events; the returned id removes the listener.
    std::uint64_t listen(Listener listener);
    void removeListener(std::uint64_t id);

    // The window to forward to (none stops forwarding), and how to reach it.
    void setMonitorWindow(std::optional<std::int64_t> windowId, std::shared_ptr<TelemetryMonitorWindowLink> link);
    std::optional<std::int64_t> monitorWindowId() const { return windowId; }

    // Every entry of events() in its monitor JSON form, as one JSON array
    // text: the answer to the monitor window's backlog request.
    std::string backlogJson() const;

private:
    static QCoro::Task<> forward(std::weak_ptr<int> alive, TelemetryMonitor* self, std::int64_t target,
                                 std::shared_ptr<TelemetryMonitorWindowLink> link, std::string text);

    Clock& clock;
    bool developerMode = false;
    std::deque<MonitoredTelemetryEvent> recorded;
    std::map<std::uint64_t, Listener> listeners;
    std::uint64_t nextListenerId = 1;
    std::optional<std::int64_t> windowId;
    std::shared_ptr<TelemetryMonitorWindowLink> windowLink;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace korvane
