#pragma once

// Small status and reason enumerations that pass between the services, the
// loading notifiers and the views. Every member has a text form: the
// enumeration's name, a dot and the member's name
// ("ForbidResultReason.PromptLoginRequired"). Only ForbidResultReason and
// DashboardWidgetInfo travel as numbers, by the codes given below.

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::models {

// Why a Pellix space refused a request or a sign-in: the server's code of a
// 403 answer and of the pre-login result. HasServerError and Disconnected
// stand for a failed call and a missing connection.
enum class ForbidResultReason : std::int32_t {
    UserNotFound = 0,
    UserDisabled = 1,
    TwoFactorRequired = 2,
    SetupRequired = 3,
    SetupNotRequired = 4,
    EmergencyResetDenied = 5,
    PellixDisabled = 6,
    IPForbidden = 7,
    AccessDenied = 8,
    OfflineAccessDisallowed = 10,
    UserApprovalRequired = 11,
    OrganizationSynchronizedMember = 13,
    CompanionToolDisabled = 15,
    OfflineAccessDisallowedForPamVault = 16,
    PamEntryNotCheckedOut = 17,
    PellixPersonalMigrationDone = 18,
    PellixPersonalNotMigrated = 19,
    PellixPersonalOnly = 20,
    UserVaultDisabled = 21,
    MaximumBlobSizeExceeded = 22,
    MaximumBlobContainerTotalSizeExceeded = 23,
    CannotCreateTemporaryAccessOnRoot = 24,
    UserExpired = 25,
    SupportTicketsOnlyAllowedForAdministrators = 26,
    PamCheckoutPolicyRequired = 27,
    PromptLoginRequired = 28,
    HasServerError = 29,
    Disconnected = 30,
    LimitReached = 31,
    CannotModifyEntryPermissions = 33,
    ApplicationIdentityNotRegisteredToApplicationService = 34,
    SoftDeleted = 35,
    InvalidPellixHash = 36,
    TessaryVersionTooHigh = 37,
    TessaryVersionTooLow = 38,
};

// The member with that code; none for a code the table does not list (the
// server may add reasons: callers treat an unknown one as a plain refusal).
std::optional<ForbidResultReason> forbidResultReasonFromCode(std::int64_t code);
std::int32_t codeOf(ForbidResultReason reason);

// The kind of an item on a Zarvix server dashboard ("widgetInfo").
enum class DashboardWidgetInfo : std::int32_t {
    BrokenEntriesCounter,
    CertificateEntriesCounter,
    EntriesCounter,
    EntryCheckoutsCounter,
    ExpiredEntriesCounter,
    ExpiringEntriesCounter,
    PamCheckoutsCounter,
    PendingAccessRequestsCounter,
    VaultCounter,
    EntryCheckoutsList,
    ExpiredEntriesList,
    ExpiringEntriesList,
    RecentActivitesList,
    PamCheckoutsList,
    PendingAccessRequestsList,
    EntryTypesGraph,
    PasswordAgeGraph,
    UpcomingTodosList,
    UpcomingTasksCounter,
    OverdueTasksCounter,
    SystemGatewayList,
    SystemWebApplicationList,
    SystemSchedulerList,
    BrokenEntriesList,
    PamAccountsCounter,
    PamRecentActivitiesList,
    SystemSmtpList,
    SystemSyslogList,
    SecurityChart,
    VaultAccessRequestCounter,
    VaultAccessRequestList,
    UserBehaviorNotification,
    ApprovedAccessRequestsCounter,
    PendingApprovalStatusCounter,
    PendingApprovalStatusList,
};

// The member with that code; std::invalid_argument "`<code>` is not one of
// the supported values: 0, 1, ..., 34" for any other.
DashboardWidgetInfo dashboardWidgetInfoFromCode(std::int64_t code);
std::int32_t codeOf(DashboardWidgetInfo info);

// Why the company key of a Pellix space cannot be obtained at pre-login.
enum class PellixKeyFailure { reauth, recovery, forbidden };

// Why the signed-in user is disabled.
enum class UserDisabledReason { Manual, UserExpiration };

// How an account recovery with a recovery key ended.
enum class PellixRecoveryResult { success, serverError, profileNotFound, invalidRecoveryKey };

// Why a Pellix server cannot be used: this client is older than it accepts.
enum class PellixVersionError { TooLow };

// The health of a gateway as its health request found it.
enum class GatewayHealthState { Up, ConfigurationNotInSync, Error };

// The operation a folder permission check of a Zarvix space is made for.
enum class FolderOperationType { COPY, MOVE, DELETE };

// Why a documentation page is opened (view when none is given).
enum class DocumentationPageIntent { view, edit, add };

// The state of a registered space: Pending for a stored status of 1.
enum class ApplicationStatus { Pending };

std::string toString(ForbidResultReason value);
std::string toString(DashboardWidgetInfo value);
std::string toString(PellixKeyFailure value);
std::string toString(UserDisabledReason value);
std::string toString(PellixRecoveryResult value);
std::string toString(PellixVersionError value);
std::string toString(GatewayHealthState value);
std::string toString(FolderOperationType value);
std::string toString(DocumentationPageIntent value);
std::string toString(ApplicationStatus value);

}  // namespace korvane::models
