#pragma once

// Anonymous usage events: built here, queued per index by OpenSearchQueue, and
// sent once per start to the telemetry search cluster with its Bulk API.
//
// Nothing is sent unless the user shares anonymous data ("shareAnonymousData",
// absent counts as true), the administrator has not set `disableAnalytics`,
// and the deployment configured the cluster address and its password (both
// empty by default). No event carries the raw machine id: "installID" is a
// keyed hash of it.

#include "runtime/clock.h"
#include "runtime/lifetime.h"

#include <QCoro/QCoroTask>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class Configuration;
class OpenSearchQueue;
class PolicyManager;
class PreferenceStore;

// The features whose use is recorded; the names are the "featureType" values.
enum class FeatureEventType {
    AdministrationTabWeb,
    ConfigurationApplied,
    CreateDataSource,
    CredentialExchange,
    CustomInstaller,
    KorvaneSend,
    EditInAppFile,
    EmptyState,
    EntriesAutoSyncDisabled,
    EntryAction,
    ExportEntries,
    GlobalSearch,
    ImportEntries,
    NavigationHistory,
    OfflineMode,
    OnboardingWizard,
    OpenSessionInApp,
    PamCheckIn,
    PamCheckoutAction,
    PamCheckoutCreate,
    PamCheckoutExtension,
    PasswordGenerator,
    QuickAccess,
    ORVXCheckOut,
    RecoveryKey,
    ReleaseHistory,
    ReportsTab,
    ReportsTabWeb,
    SaveVerificationCode,
    SendMessage,
    SupportChat,
    WebsiteToWebBrowserMigration,
};

std::string_view featureEventTypeName(FeatureEventType type) noexcept;

// The optional free texts of a feature event.
struct FeatureSubtypes {
    std::optional<std::string> featureSubtype;
    std::optional<std::string> featureSubtype2;
    std::optional<std::string> featureSubtype3;
    std::optional<std::string> featureSubtype4;
    std::optional<std::string> featureSubtype5;
};

// What the device-information service reports.
struct DeviceInfo {
    std::string systemGuid;    // the machine id; "" when there is none
    std::string model;         // hardware model identifier
    std::string osRelease;     // operating-system release
    std::string architecture;  // machine architecture
};

class DeviceInfoSource {
public:
    virtual ~DeviceInfoSource() = default;
    // None when the information is unavailable.
    virtual std::optional<DeviceInfo> deviceInfo() = 0;
};

// This machine, through QSysInfo and the DMI product name.
class SystemDeviceInfoSource final : public DeviceInfoSource {
public:
    std::optional<DeviceInfo> deviceInfo() override;
};

// Where the events go. Both values come from the deployment's configuration
// and are empty unless it sets them; an empty one means "send nothing".
struct TelemetryEndpoint {
    static constexpr const char* kUserName = "Tessary";

    std::string address;  // "https://<host>:9201"
    std::string password;

    bool isConfigured() const { return !address.empty() && !password.empty(); }
};

// The configuration keys "telemetry_url" and "telemetry_password".
TelemetryEndpoint telemetryEndpointFromConfiguration(Configuration& configuration);

// "feature_events", "general_events", "datasource_events".
inline constexpr const char* kFeatureEventsIndex = "feature_events";
inline constexpr const char* kGeneralEventsIndex = "general_events";
inline constexpr const char* kDataSourceEventsIndex = "datasource_events";

class OpenSearch {
public:
    static constexpr std::size_t kBatchSize = 100;
    static constexpr Clock::Duration kRequestTimeLimit{60'000};

    struct Dependencies {
        PreferenceStore& preferences;
        PolicyManager& policies;
        OpenSearchQueue& queue;
        DeviceInfoSource& device;
        std::function<TelemetryEndpoint()> endpoint;
        Clock& clock = Clock::system();
    };

    explicit OpenSearch(Dependencies dependencies);
    ~OpenSearch();
    OpenSearch(const OpenSearch&) = delete;
    OpenSearch& operator=(const OpenSearch&) = delete;

    // Build an event and queue it. They never fail.
    QCoro::Task<> writeFeatureEvent(FeatureEventType type, FeatureSubtypes subtypes = {});
    QCoro::Task<> writeGeneralEvent();
    // `kind`: "pellixBusiness" or "zarvix"; `userType`: "User" or "Administrator".
    QCoro::Task<> writeDataSourceEvent(std::string spaceId, std::string kind,
                                       std::optional<std::string> userType = std::nullopt);

    // Reads and deletes every queue file, then sends each index in turn.
    QCoro::Task<> sendEvents();
    // Sends one index's events when sharing is allowed; failures end this
    // index silently.
    QCoro::Task<> sendBulkEvents(std::string indexName, std::vector<nlohmann::ordered_json> events);

    // The builders.
    static nlohmann::ordered_json getApplicationInfo(std::optional<std::string> theme = std::nullopt,
                                                     std::optional<std::string> language = std::nullopt);
    static nlohmann::ordered_json getPlatformInfo(const DeviceInfo& device);
    // A keyed hash of the machine id (lower-case hex); "" for no machine id.
    static std::string installId(std::string_view systemGuid);
    // The request body of one batch: per event an action line with a fresh
    // document id and the event, each line ended by "\n".
    static std::string bulkBody(const std::vector<nlohmann::ordered_json>& events, std::size_t begin, std::size_t end);

private:
    std::optional<DeviceInfo> getDeviceInfo();
    std::string getCurrentLocale() const;
    nlohmann::ordered_json createTelemetryEventJson(const nlohmann::ordered_json& application,
                                                    const std::string& installID, const std::string& locale,
                                                    const std::optional<DeviceInfo>& device,
                                                    const nlohmann::ordered_json& kindMembers) const;
    bool sharingAllowed() const;
    // False when the batch failed.
    QCoro::Task<bool> sendBatch(std::string address, std::string authorization, std::string indexName, std::string body,
                                std::size_t sentBefore);

    Dependencies deps;
    Lifetime lifetime;
};

}  // namespace korvane
