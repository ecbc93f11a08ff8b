#include "mobile/tessary/core/services/push_repair_bridge.h"

namespace korvane {

PushRepairBridge& PushRepairBridge::instance() {
    static PushRepairBridge bridge;
    return bridge;
}

void PushRepairBridge::complete(bool success) {
    Q_EMIT instance().completed(success);
}

}  // namespace korvane
