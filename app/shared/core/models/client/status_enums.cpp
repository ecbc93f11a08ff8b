#include "shared/core/models/client/status_enums.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvane::models {

namespace {

template <typename E, std::size_t N>
std::string textOf(std::string_view enumName, const std::array<std::pair<E, std::string_view>, N>& names, E value) {
    for (const auto& [member, name] : names) {
        if (member == value) {
            return std::string(enumName) + "." + std::string(name);
        }
    }
    return std::string(enumName) + "." + std::to_string(static_cast<long long>(value));
}

using F = ForbidResultReason;
constexpr std::array<std::pair<F, std::string_view>, 35> forbidNames{{
    {F::UserNotFound, "UserNotFound"},
    {F::UserDisabled, "UserDisabled"},
    {F::TwoFactorRequired, "TwoFactorRequired"},
    {F::SetupRequired, "SetupRequired"},
    {F::SetupNotRequired, "SetupNotRequired"},
    {F::EmergencyResetDenied, "EmergencyResetDenied"},
    {F::PellixDisabled, "PellixDisabled"},
    {F::IPForbidden, "IPForbidden"},
    {F::AccessDenied, "AccessDenied"},
    {F::OfflineAccessDisallowed, "OfflineAccessDisallowed"},
    {F::UserApprovalRequired, "UserApprovalRequired"},
    {F::OrganizationSynchronizedMember, "OrganizationSynchronizedMember"},
    {F::CompanionToolDisabled, "CompanionToolDisabled"},
    {F::OfflineAccessDisallowedForPamVault, "OfflineAccessDisallowedForPamVault"},
    {F::PamEntryNotCheckedOut, "PamEntryNotCheckedOut"},
    {F::PellixPersonalMigrationDone, "PellixPersonalMigrationDone"},
    {F::PellixPersonalNotMigrated, "PellixPersonalNotMigrated"},
    {F::PellixPersonalOnly, "PellixPersonalOnly"},
    {F::UserVaultDisabled, "UserVaultDisabled"},
    {F::MaximumBlobSizeExceeded, "MaximumBlobSizeExceeded"},
    {F::MaximumBlobContainerTotalSizeExceeded, "MaximumBlobContainerTotalSizeExceeded"},
    {F::CannotCreateTemporaryAccessOnRoot, "CannotCreateTemporaryAccessOnRoot"},
    {F::UserExpired, "UserExpired"},
    {F::SupportTicketsOnlyAllowedForAdministrators, "SupportTicketsOnlyAllowedForAdministrators"},
    {F::PamCheckoutPolicyRequired, "PamCheckoutPolicyRequired"},
    {F::PromptLoginRequired, "PromptLoginRequired"},
    {F::HasServerError, "HasServerError"},
    {F::Disconnected, "Disconnected"},
    {F::LimitReached, "LimitReached"},
    {F::CannotModifyEntryPermissions, "CannotModifyEntryPermissions"},
    {F::ApplicationIdentityNotRegisteredToApplicationService, "ApplicationIdentityNotRegisteredToApplicationService"},
    {F::SoftDeleted, "SoftDeleted"},
    {F::InvalidPellixHash, "InvalidPellixHash"},
    {F::TessaryVersionTooHigh, "TessaryVersionTooHigh"},
    {F::TessaryVersionTooLow, "TessaryVersionTooLow"},
}};

using D = DashboardWidgetInfo;
constexpr std::array<std::pair<D, std::string_view>, 35> widgetNames{{
    {D::BrokenEntriesCounter, "BrokenEntriesCounter"},
    {D::CertificateEntriesCounter, "CertificateEntriesCounter"},
    {D::EntriesCounter, "EntriesCounter"},
    {D::EntryCheckoutsCounter, "EntryCheckoutsCounter"},
    {D::ExpiredEntriesCounter, "ExpiredEntriesCounter"},
    {D::ExpiringEntriesCounter, "ExpiringEntriesCounter"},
    {D::PamCheckoutsCounter, "PamCheckoutsCounter"},
    {D::PendingAccessRequestsCounter, "PendingAccessRequestsCounter"},
    {D::VaultCounter, "VaultCounter"},
    {D::EntryCheckoutsList, "EntryCheckoutsList"},
    {D::ExpiredEntriesList, "ExpiredEntriesList"},
    {D::ExpiringEntriesList, "ExpiringEntriesList"},
    {D::RecentActivitesList, "RecentActivitesList"},
    {D::PamCheckoutsList, "PamCheckoutsList"},
    {D::PendingAccessRequestsList, "PendingAccessRequestsList"},
    {D::EntryTypesGraph, "EntryTypesGraph"},
    {D::PasswordAgeGraph, "PasswordAgeGraph"},
    {D::UpcomingTodosList, "UpcomingTodosList"},
    {D::UpcomingTasksCounter, "UpcomingTasksCounter"},
    {D::OverdueTasksCounter, "OverdueTasksCounter"},
    {D::SystemGatewayList, "SystemGatewayList"},
    {D::SystemWebApplicationList, "SystemWebApplicationList"},
    {D::SystemSchedulerList, "SystemSchedulerList"},
    {D::BrokenEntriesList, "BrokenEntriesList"},
    {D::PamAccountsCounter, "PamAccountsCounter"},
    {D::PamRecentActivitiesList, "PamRecentActivitiesList"},
    {D::SystemSmtpList, "SystemSmtpList"},
    {D::SystemSyslogList, "SystemSyslogList"},
    {D::SecurityChart, "SecurityChart"},
    {D::VaultAccessRequestCounter, "VaultAccessRequestCounter"},
    {D::VaultAccessRequestList, "VaultAccessRequestList"},
    {D::UserBehaviorNotification, "UserBehaviorNotification"},
    {D::ApprovedAccessRequestsCounter, "ApprovedAccessRequestsCounter"},
    {D::PendingApprovalStatusCounter, "PendingApprovalStatusCounter"},
    {D::PendingApprovalStatusList, "PendingApprovalStatusList"},
}};

}  // namespace

std::optional<ForbidResultReason> forbidResultReasonFromCode(std::int64_t code) {
    for (const auto& [member, name] : forbidNames) {
        if (static_cast<std::int64_t>(member) == code) {
            return member;
        }
    }
    return std::nullopt;
}

std::int32_t codeOf(ForbidResultReason reason) {
    return static_cast<std::int32_t>(reason);
}

DashboardWidgetInfo dashboardWidgetInfoFromCode(std::int64_t code) {
    std::string supported;
    for (const auto& [member, name] : widgetNames) {
        if (static_cast<std::int64_t>(member) == code) {
            return member;
        }
        supported += (supported.empty() ? "" : ", ") + std::to_string(static_cast<std::int32_t>(member));
    }
    throw std::invalid_argument("`" + std::to_string(code) + "` is not one of the supported values: " + supported);
}

std::int32_t codeOf(DashboardWidgetInfo info) {
    return static_cast<std::int32_t>(info);
}

std::string toString(ForbidResultReason value) {
    return textOf("ForbidResultReason", forbidNames, value);
}

std::string toString(DashboardWidgetInfo value) {
    return textOf("DashboardWidgetInfo", widgetNames, value);
}

std::string toString(PellixKeyFailure value) {
    using P = PellixKeyFailure;
    static constexpr std::array<std::pair<P, std::string_view>, 3> names{
        {{P::reauth, "reauth"}, {P::recovery, "recovery"}, {P::forbidden, "forbidden"}}};
    return textOf("PellixKeyFailure", names, value);
}

std::string toString(UserDisabledReason value) {
    using U = UserDisabledReason;
    static constexpr std::array<std::pair<U, std::string_view>, 2> names{
        {{U::Manual, "Manual"}, {U::UserExpiration, "UserExpiration"}}};
    return textOf("UserDisabledReason", names, value);
}

std::string toString(PellixRecoveryResult value) {
    using R = PellixRecoveryResult;
    static constexpr std::array<std::pair<R, std::string_view>, 4> names{
        {{R::success, "success"},
         {R::serverError, "serverError"},
         {R::profileNotFound, "profileNotFound"},
         {R::invalidRecoveryKey, "invalidRecoveryKey"}}};
    return textOf("PellixRecoveryResult", names, value);
}

std::string toString(PellixVersionError value) {
    static constexpr std::array<std::pair<PellixVersionError, std::string_view>, 1> names{
        {{PellixVersionError::TooLow, "TooLow"}}};
    return textOf("PellixVersionError", names, value);
}

std::string toString(GatewayHealthState value) {
    using G = GatewayHealthState;
    static constexpr std::array<std::pair<G, std::string_view>, 3> names{
        {{G::Up, "Up"}, {G::ConfigurationNotInSync, "ConfigurationNotInSync"}, {G::Error, "Error"}}};
    return textOf("GatewayHealthState", names, value);
}

std::string toString(FolderOperationType value) {
    using O = FolderOperationType;
    static constexpr std::array<std::pair<O, std::string_view>, 3> names{
        {{O::COPY, "COPY"}, {O::MOVE, "MOVE"}, {O::DELETE, "DELETE"}}};
    return textOf("FolderOperationType", names, value);
}

std::string toString(DocumentationPageIntent value) {
    using I = DocumentationPageIntent;
    static constexpr std::array<std::pair<I, std::string_view>, 3> names{
        {{I::view, "view"}, {I::edit, "edit"}, {I::add, "add"}}};
    return textOf("DocumentationPageIntent", names, value);
}

std::string toString(ApplicationStatus value) {
    static constexpr std::array<std::pair<ApplicationStatus, std::string_view>, 1> names{
        {{ApplicationStatus::Pending, "Pending"}}};
    return textOf("ApplicationStatus", names, value);
}

}  // namespace korvane::models
