#include "mobile/tessary/core/services/notification_service.h"

namespace korvane {

QCoro::Task<bool> NotificationService::handleNotificationReception(ChannelValue::Map /*request*/) {
    co_return true;
}

}  // namespace korvane
