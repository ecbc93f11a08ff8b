#pragma once

// Enumerations of the Zarvix records that the entry schema does not declare.
// Each travels as its integer code (the member's position); a code that is no
// member fails a read with "`9` is not one of the supported values: 0, 1, 2".
// enumText() gives the text form "ConnectionStateType.CheckOut".

#include "shared/core/models/record_json.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::zarvix {

// The kind of an entry state: held by a check-out, locked for editing, or a
// connection of it is open.
enum class ConnectionStateType : std::int32_t { CheckOut, LockEdit, Running };

enum class AccessRequestStatus : std::int32_t { All, Pending, Approved, Denied, Cancelled, Expired };

enum class AccessRequestAction : std::int32_t { All, Use, Execute, ViewPassword, PermissionSet };

// The status and level codes of a user notification.
enum class NotificationStatus : std::int32_t { Unread, Read };
enum class LogEventLevel : std::int32_t { Verbose, Debug, Information, Warning, Error, Fatal, Update };

// The search delay choice, kept by member name under the preference
// "searchDelayTime".
enum class SearchDelayTime : std::int32_t { TwoHundredMs, FourHundredMs, SixHundredMs, EightHundredMs };

// The delay of a stored name; an unset or unknown name is FourHundredMs.
std::chrono::milliseconds searchDelay(std::optional<std::string_view> storedName);
std::string_view searchDelayName(SearchDelayTime value);

// The status of an entry as the status dialog sets it.
enum class ConnectionStatusBehavior : std::int32_t {
    Default,
    Locked,
    Disabled,
    Warning,
    Expired,
    Archived,
    Broken,
    PendingApproval
};

std::string_view enumText(ConnectionStateType value);
std::string_view enumText(AccessRequestStatus value);
std::string_view enumText(AccessRequestAction value);
std::string_view enumText(NotificationStatus value);
std::string_view enumText(LogEventLevel value);

// View state only, never stored; members in declaration order.
// The extra actions of the entry edit form.
enum class OtherFormAction : std::int32_t { SaveAsTemplate };
// The icon of the PAM title tile of the check-out and temporary-access views.
enum class MobilePamTitleIconKind : std::int32_t { pending, active, temporaryAccess };
// Which list the vault selector shows.
enum class SelectedVaultList : std::int32_t { Favorites, AllVaults };
// The mode of the search view.
enum class SearchViewMode : std::int32_t { RecentlyViewed, SearchInVaults };
// The groups of the entry permission views.
enum class RoleCategory : std::int32_t { GENERAL, SECURITY, ATTACHMENTS, DOCUMENTATION, MORE };
// The read filter of the secure-message lists.
enum class MessageReadFilter : std::int32_t { all, unread, read };
// The actions of the password tile menu.
enum class PasswordActions : std::int32_t { Reveal, Copy, History, HasBeenPwned, KorvaneSend };
// The actions of the sensitive-value tile.
enum class SensitiveActions : std::int32_t { Reveal, Copy };
// The sheet that connects a data source.
enum class ConnectBottomSheetMode : std::int32_t { selection, loading };
// The menu of a push sign-in entry.
enum class PushEntryAction : std::int32_t { CopyCode, Resync, Delete };

std::string_view enumText(OtherFormAction value);
std::string_view enumText(MobilePamTitleIconKind value);
std::string_view enumText(SelectedVaultList value);
std::string_view enumText(SearchViewMode value);
std::string_view enumText(RoleCategory value);
std::string_view enumText(MessageReadFilter value);
std::string_view enumText(PasswordActions value);
std::string_view enumText(SensitiveActions value);
std::string_view enumText(ConnectBottomSheetMode value);
std::string_view enumText(PushEntryAction value);

// The phone Zarvix entry pages and their route names.
enum class ZarvixEntryRoutes : std::int32_t { entryView, attachments, documentation_pages, documentation_page };

std::string_view enumText(ZarvixEntryRoutes value);
std::string_view routeName(ZarvixEntryRoutes value);
// The page of a route carrying Zarvix entry arguments; a name that is no
// page's route opens the entry view.
ZarvixEntryRoutes entryRouteFor(std::string_view name);

}  // namespace korvane::zarvix

namespace korvane::record_json {

template <>
struct EnumCodes<zarvix::ConnectionStateType> {
    static constexpr std::string_view name = "ConnectionStateType";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::ConnectionStateType::CheckOut, zarvix::ConnectionStateType::LockEdit,
                                        zarvix::ConnectionStateType::Running};
};

template <>
struct EnumCodes<zarvix::AccessRequestStatus> {
    static constexpr std::string_view name = "AccessRequestStatus";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::AccessRequestStatus::All,       zarvix::AccessRequestStatus::Pending,
                                        zarvix::AccessRequestStatus::Approved,  zarvix::AccessRequestStatus::Denied,
                                        zarvix::AccessRequestStatus::Cancelled, zarvix::AccessRequestStatus::Expired};
};

template <>
struct EnumCodes<zarvix::AccessRequestAction> {
    static constexpr std::string_view name = "AccessRequestAction";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::AccessRequestAction::All, zarvix::AccessRequestAction::Use,
                                        zarvix::AccessRequestAction::Execute, zarvix::AccessRequestAction::ViewPassword,
                                        zarvix::AccessRequestAction::PermissionSet};
};

template <>
struct EnumCodes<zarvix::NotificationStatus> {
    static constexpr std::string_view name = "NotificationStatus";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::NotificationStatus::Unread, zarvix::NotificationStatus::Read};
};

template <>
struct EnumCodes<zarvix::LogEventLevel> {
    static constexpr std::string_view name = "LogEventLevel";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{zarvix::LogEventLevel::Verbose,     zarvix::LogEventLevel::Debug,
                                        zarvix::LogEventLevel::Information, zarvix::LogEventLevel::Warning,
                                        zarvix::LogEventLevel::Error,       zarvix::LogEventLevel::Fatal,
                                        zarvix::LogEventLevel::Update};
};

template <>
struct EnumCodes<zarvix::ConnectionStatusBehavior> {
    static constexpr std::string_view name = "ConnectionStatusBehavior";
    static constexpr bool supportedValuesMessage = true;
    static constexpr std::array members{
        zarvix::ConnectionStatusBehavior::Default,  zarvix::ConnectionStatusBehavior::Locked,
        zarvix::ConnectionStatusBehavior::Disabled, zarvix::ConnectionStatusBehavior::Warning,
        zarvix::ConnectionStatusBehavior::Expired,  zarvix::ConnectionStatusBehavior::Archived,
        zarvix::ConnectionStatusBehavior::Broken,   zarvix::ConnectionStatusBehavior::PendingApproval};
};

}  // namespace korvane::record_json
