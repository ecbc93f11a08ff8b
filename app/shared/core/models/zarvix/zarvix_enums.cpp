#include "shared/core/models/zarvix/zarvix_enums.h"

namespace korvane::zarvix {

namespace {

template <std::size_t N>
std::string_view textAt(const std::array<std::string_view, N>& texts, std::int32_t value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? texts[static_cast<std::size_t>(value)]
                                                             : std::string_view{};
}

}  // namespace

std::string_view enumText(ConnectionStateType value) {
    static constexpr std::array<std::string_view, 3> texts{
        "ConnectionStateType.CheckOut", "ConnectionStateType.LockEdit", "ConnectionStateType.Running"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(AccessRequestStatus value) {
    static constexpr std::array<std::string_view, 6> texts{
        "AccessRequestStatus.All",    "AccessRequestStatus.Pending",   "AccessRequestStatus.Approved",
        "AccessRequestStatus.Denied", "AccessRequestStatus.Cancelled", "AccessRequestStatus.Expired"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(AccessRequestAction value) {
    static constexpr std::array<std::string_view, 5> texts{
        "AccessRequestAction.All", "AccessRequestAction.Use", "AccessRequestAction.Execute",
        "AccessRequestAction.ViewPassword", "AccessRequestAction.PermissionSet"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(NotificationStatus value) {
    static constexpr std::array<std::string_view, 2> texts{"NotificationStatus.Unread", "NotificationStatus.Read"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(LogEventLevel value) {
    static constexpr std::array<std::string_view, 7> texts{
        "LogEventLevel.Verbose", "LogEventLevel.Debug", "LogEventLevel.Information", "LogEventLevel.Warning",
        "LogEventLevel.Error",   "LogEventLevel.Fatal", "LogEventLevel.Update"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

namespace {

constexpr std::array<std::string_view, 4> delayNames{"TwoHundredMs", "FourHundredMs", "SixHundredMs", "EightHundredMs"};

}  // namespace

std::string_view searchDelayName(SearchDelayTime value) {
    return textAt(delayNames, static_cast<std::int32_t>(value));
}

std::chrono::milliseconds searchDelay(std::optional<std::string_view> storedName) {
    for (std::size_t i = 0; i < delayNames.size(); ++i) {
        if (storedName == delayNames[i]) {
            return std::chrono::milliseconds(200 * static_cast<std::int64_t>(i + 1));
        }
    }
    return std::chrono::milliseconds(400);
}

}  // namespace korvane::zarvix
