#pragma once

#include "runtime/channel_value.h"

#include <QCoro/QCoroTask>

namespace korvane {

// Pending notification requests handed over by the host.
class NotificationService {
public:
    // Accepts the request; it has no other effect.
    static QCoro::Task<bool> handleNotificationReception(ChannelValue::Map request);
};

}  // namespace korvane
