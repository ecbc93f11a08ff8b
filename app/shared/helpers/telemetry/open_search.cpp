#include "shared/helpers/telemetry/open_search.h"

#include "runtime/bounded_json.h"
#include "shared/core/http/http_client.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/helpers/base64_helper.h"
#include "shared/helpers/locale/locale_helper.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"
#include "shared/helpers/telemetry/open_search_queue.h"
#include "shared/managers/policy_manager.h"
#include "shared/services/app_settings/app_utils.h"
#include "shared/services/preferences/preference_store.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHostAddress>
#include <QMessageAuthenticationCode>
#include <QString>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace korvane {

namespace {

constexpr auto kShareAnonymousData = "shareAnonymousData";
constexpr auto kLanguageCode = "languageCode";
constexpr auto kCountryCode = "countryCode";
constexpr auto kThemeValue = "themeValue";
constexpr auto kSystemDefault = "system-default";

// Binds the install id to this application, so the id in telemetry cannot be
// matched with the machine id other software reports.
constexpr auto kInstallIdKey = "korvane.telemetry.installID.v1";

constexpr std::array<const char*, 8> kHostGeoMembers = {
    "hostGeoRegionIsoCode", "hostGeoCityName",      "hostGeoCountryIsoCode", "hostGeoTimezone",
    "hostGeoCountryName",   "hostGeoContinentCode", "hostGeoLocation",       "hostGeoRegionName",
};

constexpr std::array<std::string_view, 32> kFeatureNames = {
    "AdministrationTabWeb",
    "ConfigurationApplied",
    "CreateDataSource",
    "CredentialExchange",
    "CustomInstaller",
    "KorvaneSend",
    "EditInAppFile",
    "EmptyState",
    "EntriesAutoSyncDisabled",
    "EntryAction",
    "ExportEntries",
    "GlobalSearch",
    "ImportEntries",
    "NavigationHistory",
    "OfflineMode",
    "OnboardingWizard",
    "OpenSessionInApp",
    "PamCheckIn",
    "PamCheckoutAction",
    "PamCheckoutCreate",
    "PamCheckoutExtension",
    "PasswordGenerator",
    "QuickAccess",
    "ORVXCheckOut",
    "RecoveryKey",
    "ReleaseHistory",
    "ReportsTab",
    "ReportsTabWeb",
    "SaveVerificationCode",
    "SendMessage",
    "SupportChat",
    "WebsiteToWebBrowserMigration",
};

std::string newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

std::string utcIso8601(Clock::TimePoint time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

nlohmann::ordered_json textOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

// Queue file names come from disk and end up in the request path: only the
// indexes this application writes are ever sent.
bool isKnownIndex(const std::string& name) {
    const std::string bare = name.starts_with("dev-") ? name.substr(4) : name;
    return bare == kFeatureEventsIndex || bare == kGeneralEventsIndex || bare == kDataSourceEventsIndex;
}

bool acceptEveryStatus(int /*status*/) {
    return true;
}

}  // namespace

std::string_view featureEventTypeName(FeatureEventType type) noexcept {
    const auto index = static_cast<std::size_t>(type);
    return index < kFeatureNames.size() ? kFeatureNames[index] : std::string_view();
}

std::optional<DeviceInfo> SystemDeviceInfoSource::deviceInfo() {
    DeviceInfo info;
    info.systemGuid = QString::fromLatin1(QSysInfo::machineUniqueId()).trimmed().toStdString();
    QFile product(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        info.model = QString::fromUtf8(product.readAll()).trimmed().toStdString();
    }
    info.osRelease = QSysInfo::kernelVersion().toStdString();
    info.architecture = QSysInfo::currentCpuArchitecture().toStdString();
    return info;
}

TelemetryEndpoint telemetryEndpointFromConfiguration(Configuration& configuration) {
    TelemetryEndpoint endpoint;
    endpoint.address = configurationText(configuration, "telemetry_url").value_or(std::string());
    endpoint.password = configurationText(configuration, "telemetry_password").value_or(std::string());
    return endpoint;
}

OpenSearch::OpenSearch(Dependencies dependencies) : deps(std::move(dependencies)) {}

OpenSearch::~OpenSearch() = default;

// -- builders

nlohmann::ordered_json OpenSearch::getApplicationInfo(std::optional<std::string> theme,
                                                      std::optional<std::string> language) {
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    info["name"] = "Tessary";
    info["version"] = AppUtils::getApplicationVersion();
    info["dataSource"] = "notApplicable";
    info["pricing"] = "Free";
    info["licenseType"] = nullptr;
    info["architectureType"] = nullptr;
    info["isTrial"] = nullptr;
    info["productType"] = nullptr;
    info["theme"] = textOrNull(theme);
    info["language"] = textOrNull(language);
    info["integrity"] = nullptr;
    return info;
}

nlohmann::ordered_json OpenSearch::getPlatformInfo(const DeviceInfo& device) {
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    // This build runs on Linux desktops; the member layout stays the one the
    // cluster's index knows.
    info["name"] = "Linux";
    info["version"] = device.osRelease;
    info["architecture"] = device.architecture;
    info["linux"] = nullptr;
    return info;
}

std::string OpenSearch::installId(std::string_view systemGuid) {
    if (systemGuid.empty()) {
        return {};
    }
    const QByteArray mac =
        QMessageAuthenticationCode::hash(QByteArray(systemGuid.data(), static_cast<qsizetype>(systemGuid.size())),
                                         QByteArray(kInstallIdKey), QCryptographicHash::Sha256);
    return mac.toHex().toStdString();
}

std::string OpenSearch::bulkBody(const std::vector<nlohmann::ordered_json>& events, std::size_t begin,
                                 std::size_t end) {
    std::string body;
    for (std::size_t i = begin; i < end && i < events.size(); ++i) {
        nlohmann::ordered_json action = nlohmann::ordered_json::object();
        action["index"] = nlohmann::ordered_json::object();
        action["index"]["_id"] = newUuid();
        body += StringHelper::jsonEncodeSafe(action);
        body += '\n';
        body += StringHelper::jsonEncodeSafe(events[i]);
        body += '\n';
    }
    return body;
}

std::optional<DeviceInfo> OpenSearch::getDeviceInfo() {
    try {
        return deps.device.deviceInfo();
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("OpenSearch.getDeviceInfo - ") + error.what());
    }
    return std::nullopt;
}

std::string OpenSearch::getCurrentLocale() const {
    const auto language = deps.preferences.getString(kLanguageCode);
    if (language && !language->empty() && *language != kSystemDefault) {
        const auto country = deps.preferences.getString(kCountryCode);
        std::optional<std::string_view> countryCode;
        if (country) {
            countryCode = *country;
        }
        return LocaleHelper::getLocalKey(*language, countryCode);
    }
    return LocaleHelper::getSystemLocale().languageTag();
}

nlohmann::ordered_json OpenSearch::createTelemetryEventJson(const nlohmann::ordered_json& application,
                                                            const std::string& installID, const std::string& locale,
                                                            const std::optional<DeviceInfo>& device,
                                                            const nlohmann::ordered_json& kindMembers) const {
    // The common members in their fixed order, then the kind's own.
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["eventID"] = newUuid();
    event["eventDate"] = utcIso8601(deps.clock.now());
    event["databaseID"] = nullptr;
    event["userID"] = nullptr;
    event["count"] = 1;
    event["installID"] = installID;
    event["application"] = application;
    event["platform"] = device ? getPlatformInfo(*device) : nlohmann::ordered_json(nullptr);
    event["locale"] = locale.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(locale);
    for (const char* member : kHostGeoMembers) {
        event[member] = nullptr;
    }
    for (const auto& [key, value] : kindMembers.items()) {
        event[key] = value;
    }
    // Null members are left out; nested ones ("application" ...) stay.
    nlohmann::ordered_json cleaned = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.items()) {
        if (!value.is_null()) {
            cleaned[key] = value;
        }
    }
    return cleaned;
}

// -- writers

QCoro::Task<> OpenSearch::writeFeatureEvent(FeatureEventType type, FeatureSubtypes subtypes) {
    nlohmann::ordered_json event;
    try {
        const auto device = getDeviceInfo();
        const std::string install = installId(device ? device->systemGuid : std::string());
        nlohmann::ordered_json kind = nlohmann::ordered_json::object();
        kind["featureType"] = std::string(featureEventTypeName(type));
        kind["featureSubtype"] = textOrNull(subtypes.featureSubtype);
        kind["featureSubtype2"] = textOrNull(subtypes.featureSubtype2);
        kind["featureSubtype3"] = textOrNull(subtypes.featureSubtype3);
        kind["featureSubtype4"] = textOrNull(subtypes.featureSubtype4);
        kind["featureSubtype5"] = textOrNull(subtypes.featureSubtype5);
        event = createTelemetryEventJson(getApplicationInfo(), install, getCurrentLocale(), device, kind);
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error writing OpenSearch data: ") + error.what());
        co_return;
    }
    co_await deps.queue.writeOpenSearchEvent(std::move(event), kFeatureEventsIndex);
}

QCoro::Task<> OpenSearch::writeGeneralEvent() {
    nlohmann::ordered_json event;
    try {
        const auto themeValue = deps.preferences.getInt(kThemeValue);
        std::string theme = "System";
        if (themeValue == 0) {
            theme = "Light";
        } else if (themeValue == 1) {
            theme = "Dark";
        }
        const std::string languageCode = deps.preferences.getString(kLanguageCode).value_or(std::string());
        const std::string countryCode = deps.preferences.getString(kCountryCode).value_or(std::string());
        std::string language = LocaleHelper::getLocalKey(languageCode, countryCode);
        if (language.empty()) {
            language = "en-US";
        }
        const auto device = getDeviceInfo();
        const std::string install = installId(device ? device->systemGuid : std::string());

        nlohmann::ordered_json macDevice = nlohmann::ordered_json::object();
        macDevice["memory"] = nullptr;
        macDevice["model"] = device ? nlohmann::ordered_json(device->model) : nlohmann::ordered_json(nullptr);
        macDevice["graphics"] = nullptr;
        macDevice["processor"] = nullptr;
        nlohmann::ordered_json kind = nlohmann::ordered_json::object();
        kind["type"] = "ApplicationStart";
        kind["device"] = nlohmann::ordered_json::object();
        kind["device"]["macDevice"] = macDevice;
        event = createTelemetryEventJson(getApplicationInfo(theme, language), install, language, device, kind);
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error writing OpenSearch data: ") + error.what());
        co_return;
    }
    co_await deps.queue.writeOpenSearchEvent(std::move(event), kGeneralEventsIndex);
}

QCoro::Task<> OpenSearch::writeDataSourceEvent(std::string spaceId, std::string kind,
                                               std::optional<std::string> userType) {
    nlohmann::ordered_json event;
    try {
        const auto device = getDeviceInfo();
        const std::string install = installId(device ? device->systemGuid : std::string());
        nlohmann::ordered_json members = nlohmann::ordered_json::object();
        members["type"] = kind;
        members["dataSourceID"] = spaceId;
        members["numberOfConnections"] = nullptr;
        members["userType"] = textOrNull(userType);
        event = createTelemetryEventJson(getApplicationInfo(), install, getCurrentLocale(), device, members);
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error writing OpenSearch data: ") + error.what());
        co_return;
    }
    co_await deps.queue.writeOpenSearchEvent(std::move(event), kDataSourceEventsIndex);
}

// -- sending

bool OpenSearch::sharingAllowed() const {
    if (!deps.preferences.getBool(kShareAnonymousData).value_or(true)) {
        return false;
    }
    return !deps.policies.policyFlag(Policies::disableAnalytics);
}

QCoro::Task<> OpenSearch::sendEvents() {
    const auto alive = lifetime.guard();
    const auto indexes = deps.queue.readOpenSearchEvents().value_or(std::vector<EventIndex>{});
    for (const auto& index : indexes) {
        co_await sendBulkEvents(index.name, index.events);
        if (!alive) {
            co_return;
        }
    }
}

QCoro::Task<> OpenSearch::sendBulkEvents(std::string indexName, std::vector<nlohmann::ordered_json> events) {
    const auto alive = lifetime.guard();
    if (!sharingAllowed() || events.empty() || !isKnownIndex(indexName)) {
        co_return;
    }
    const TelemetryEndpoint endpoint = deps.endpoint ? deps.endpoint() : TelemetryEndpoint{};
    if (!endpoint.isConfigured()) {
        co_return;
    }
    if (!http::isSecureOrLoopback(QUrl(QString::fromStdString(endpoint.address)))) {
        LogHelper::writeInLog("OpenSearch.sendBulkEvents - the telemetry address must use https");
        co_return;
    }
    const std::string credential = std::string(TelemetryEndpoint::kUserName) + ":" + endpoint.password;
    const std::string authorization = "Basic " + Base64::encode(std::string_view(credential));
    for (std::size_t begin = 0; begin < events.size(); begin += kBatchSize) {
        const bool sent = co_await sendBatch(endpoint.address, authorization, indexName,
                                             bulkBody(events, begin, begin + kBatchSize), begin);
        if (!sent || !alive) {
            co_return;
        }
    }
}

QCoro::Task<bool> OpenSearch::sendBatch(std::string address, std::string authorization, std::string indexName,
                                        std::string body, std::size_t sentBefore) {
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    const QByteArray segment = QUrl::toPercentEncoding(QString::fromStdString(indexName));
    http::HttpRequest request;
    request.method = "POST";
    request.path = address + "/" + segment.toStdString() + "/_bulk";
    http::setHeader(request.headers, "Authorization", authorization);
    http::setHeader(request.headers, "Content-Type", "application/json");
    request.contentType = "application/json";
    request.body = QByteArray::fromStdString(body);
    request.receiveTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(kRequestTimeLimit);
    request.validateStatus = acceptEveryStatus;

    http::ClientOptions options;
    options.connectTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(kRequestTimeLimit);
    options.receiveTimeout = options.connectTimeout;
    options.followRedirects = false;
    const auto client = std::make_shared<http::HttpClient>(options, deps.clock);
    try {
        const http::HttpResponse response = co_await client->fetch(std::move(request));
        if (response.statusCode != 200) {
            qDebug().noquote() << QStringLiteral("Unable to update batch starting with %1.").arg(sentBefore);
            co_return false;
        }
        if (response.body.contains("\"errors\":true")) {
            const auto answer = json::parse(
                std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())));
            if (answer && answer->is_object() && answer->value("errors", nlohmann::json()) == true) {
                qDebug().noquote() << QStringLiteral("Errors detected in the bulk updated.");
                co_return false;
            }
        }
    } catch (...) {
        co_return false;
    }
    co_return true;
}

}  // namespace korvane
