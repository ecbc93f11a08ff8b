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

std::string_view enumText(OtherFormAction value) {
    static constexpr std::array<std::string_view, 1> texts{"OtherFormAction.SaveAsTemplate"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(MobilePamTitleIconKind value) {
    static constexpr std::array<std::string_view, 3> texts{
        "MobilePamTitleIconKind.pending", "MobilePamTitleIconKind.active", "MobilePamTitleIconKind.temporaryAccess"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(SelectedVaultList value) {
    static constexpr std::array<std::string_view, 2> texts{"SelectedVaultList.Favorites",
                                                           "SelectedVaultList.AllVaults"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(SearchViewMode value) {
    static constexpr std::array<std::string_view, 2> texts{"SearchViewMode.RecentlyViewed",
                                                           "SearchViewMode.SearchInVaults"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(RoleCategory value) {
    static constexpr std::array<std::string_view, 5> texts{"RoleCategory.GENERAL", "RoleCategory.SECURITY",
                                                           "RoleCategory.ATTACHMENTS", "RoleCategory.DOCUMENTATION",
                                                           "RoleCategory.MORE"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(MessageReadFilter value) {
    static constexpr std::array<std::string_view, 3> texts{"MessageReadFilter.all", "MessageReadFilter.unread",
                                                           "MessageReadFilter.read"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(PasswordActions value) {
    static constexpr std::array<std::string_view, 5> texts{"PasswordActions.Reveal", "PasswordActions.Copy",
                                                           "PasswordActions.History", "PasswordActions.HasBeenPwned",
                                                           "PasswordActions.KorvaneSend"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(SensitiveActions value) {
    static constexpr std::array<std::string_view, 2> texts{"SensitiveActions.Reveal", "SensitiveActions.Copy"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(ConnectBottomSheetMode value) {
    static constexpr std::array<std::string_view, 2> texts{"ConnectBottomSheetMode.selection",
                                                           "ConnectBottomSheetMode.loading"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view enumText(PushEntryAction value) {
    static constexpr std::array<std::string_view, 3> texts{"PushEntryAction.CopyCode", "PushEntryAction.Resync",
                                                           "PushEntryAction.Delete"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

namespace {

constexpr std::array<std::string_view, 4> entryRouteNames{"/mobileZarvixEntry", "/mobileZarvixEntry/attachments",
                                                          "/mobileZarvixEntry/documentation",
                                                          "/mobileZarvixEntry/documentation/edit"};

}  // namespace

std::string_view enumText(ZarvixEntryRoutes value) {
    static constexpr std::array<std::string_view, 4> texts{
        "ZarvixEntryRoutes.entryView", "ZarvixEntryRoutes.attachments", "ZarvixEntryRoutes.documentation_pages",
        "ZarvixEntryRoutes.documentation_page"};
    return textAt(texts, static_cast<std::int32_t>(value));
}

std::string_view routeName(ZarvixEntryRoutes value) {
    return textAt(entryRouteNames, static_cast<std::int32_t>(value));
}

ZarvixEntryRoutes entryRouteFor(std::string_view name) {
    for (std::size_t i = 0; i < entryRouteNames.size(); ++i) {
        if (entryRouteNames[i] == name) {
            return static_cast<ZarvixEntryRoutes>(i);
        }
    }
    return ZarvixEntryRoutes::entryView;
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
