#include "shared/helpers/telemetry/telemetry_monitor.h"

#include "runtime/async.h"
#include "shared/helpers/string_helper.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

namespace korvane {

nlohmann::ordered_json MonitoredTelemetryEvent::toJson() const {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(timestamp.time_since_epoch()).count();
    const QString local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime).toString(Qt::ISODateWithMs);
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["timestamp"] = local.toStdString();
    json["index"] = index;
    json["event"] = event;
    return json;
}

TelemetryMonitor::TelemetryMonitor(Clock& c) : clock(c) {}

TelemetryMonitor::~TelemetryMonitor() = default;

void TelemetryMonitor::record(const nlohmann::ordered_json& event, const std::string& indexName) {
    if (!developerMode) {
        return;
    }
    recorded.push_back(MonitoredTelemetryEvent{clock.now(), indexName, event});
    while (recorded.size() > kMaxEvents) {
        recorded.pop_front();
    }
    const MonitoredTelemetryEvent added = recorded.back();
    // A listener may add or remove listeners; call the ones present now.
    std::vector<Listener> current;
    current.reserve(listeners.size());
    for (const auto& [id, listener] : listeners) {
        current.push_back(listener);
    }
    for (const auto& listener : current) {
        listener(added);
    }
    if (windowId && windowLink) {
        detach(forward(std::weak_ptr<int>(lifetime), this, *windowId, windowLink, StringHelper::jsonEncodeSafe(event)),
               "TelemetryMonitor.record");
    }
}

void TelemetryMonitor::clear() {
    recorded.clear();
}

std::uint64_t TelemetryMonitor::listen(Listener listener) {
    const auto id = nextListenerId++;
    listeners.emplace(id, std::move(listener));
    return id;
}

void TelemetryMonitor::removeListener(std::uint64_t id) {
    listeners.erase(id);
}

void TelemetryMonitor::setMonitorWindow(std::optional<std::int64_t> id,
                                        std::shared_ptr<TelemetryMonitorWindowLink> link) {
    windowId = id;
    windowLink = id ? std::move(link) : nullptr;
}

std::string TelemetryMonitor::backlogJson() const {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& entry : recorded) {
        all.push_back(entry.toJson());
    }
    return StringHelper::jsonEncodeSafe(all);
}

QCoro::Task<> TelemetryMonitor::forward(std::weak_ptr<int> alive, TelemetryMonitor* self, std::int64_t target,
                                        std::shared_ptr<TelemetryMonitorWindowLink> link, std::string text) {
    bool delivered = false;
    try {
        const bool accepted =
            co_await withTimeLimit(link->sendTelemetryEvent(target, std::move(text)), kForwardTimeLimit, self->clock);
        delivered = accepted;
    } catch (...) {
        delivered = false;
    }
    if (delivered || alive.expired()) {
        co_return;
    }
    // Forget the window only if no other one was chosen meanwhile.
    if (self->windowId == target) {
        self->setMonitorWindow(std::nullopt, nullptr);
    }
}

}  // namespace korvane
