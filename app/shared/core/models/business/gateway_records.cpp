#include "shared/core/models/business/gateway_records.h"

#include "shared/core/models/record_json.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/screen_size.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>

namespace korvane::business {

namespace {

using record_json::field;
using record_json::RecordField;

using M = GatewayMetadata;
constexpr auto kMetadataFields = std::to_array<RecordField<M>>({
    field<&M::name>("name"),
    field<&M::description>("description"),
    field<&M::encryptedPrivateKey>("encryptedPrivateKey"),
    field<&M::publicKeyId>("publicKeyId"),
    field<&M::isRunning>("isRunning"),
    field<&M::isFarm>("isFarm"),
    field<&M::farmId>("farmId"),
    field<&M::lastPing>("lastPing"),
    field<&M::token>("token"),
    field<&M::version>("version"),
    field<&M::networkAccessRules>("networkAccessRules"),
    field<&M::linkedGatewayId>("linkedGatewayId"),
    field<&M::isVirtual>("isVirtual"),
    field<&M::forceVirtual>("forceVirtual"),
});

using P = GatewayPermissions;
constexpr auto kPermissionFields = std::to_array<RecordField<P>>({
    field<&P::areUserVaultsAllowed>("areUserVaultsAllowed"),
    field<&P::groupIds>("groupIds"),
    field<&P::userIds>("userIds"),
    field<&P::vaultIds>("vaultIds"),
});

constexpr auto kGatewayFields = std::to_array<RecordField<Gateway>>({
    field<&Gateway::audit>("audit"),
    field<&Gateway::data>("data"),
    field<&Gateway::id>("id"),
    field<&Gateway::metadata>("metadata"),
    field<&Gateway::permissions>("permissions"),
});

constexpr auto kPrivateKeyFields = std::to_array<RecordField<GatewayPrivateKey>>({
    field<&GatewayPrivateKey::encryptedPrivateKey>("encryptedPrivateKey"),
    field<&GatewayPrivateKey::publicKeyId>("publicKeyId"),
    field<&GatewayPrivateKey::version>("version"),
});

using SM = GatewaySessionMetadata;
constexpr auto kSessionMetadataFields = std::to_array<RecordField<SM>>({
    field<&SM::gatewayId>("gatewayId"),
    field<&SM::vaultId>("vaultId"),
    field<&SM::entryId>("entryId"),
    field<&SM::status>("status"),
});

using S = GatewaySession;
constexpr auto kSessionFields = std::to_array<RecordField<S>>({
    field<&S::audit>("audit"),
    field<&S::sessionData>("sessionData"),
    field<&S::connectionData>("connectionData"),
    field<&S::id>("id"),
    field<&S::metadata>("metadata"),
    field<&S::hasGatewayRecording>("hasGatewayRecording"),
    field<&S::entryLogId>("entryLogId"),
});

constexpr auto kSessionResultFields = std::to_array<RecordField<GatewaySessionResult>>({
    field<&GatewaySessionResult::session>("session"),
    field<&GatewaySessionResult::encryptedToken>("encryptedToken"),
});

using I = InitiateGatewaySessionRequest;
constexpr auto kInitiateFields = std::to_array<RecordField<I>>({
    field<&I::entryId>("entryId"),
    field<&I::vaultId>("vaultId"),
    field<&I::encryptedAlternateHost>("encryptedAlternateHost"),
});

// A set read from a JSON list: the first of repeated ids is kept.
void keepFirstOfEach(std::vector<std::string>& ids) {
    std::vector<std::string> unique;
    unique.reserve(ids.size());
    for (std::string& id : ids) {
        if (std::find(unique.begin(), unique.end(), id) == unique.end()) {
            unique.push_back(std::move(id));
        }
    }
    ids = std::move(unique);
}

template <typename T>
nlohmann::ordered_json optionalText(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(std::string(*value)) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json secretText(const std::optional<SecretBytes>& value) {
    return value ? nlohmann::ordered_json(std::string(value->view())) : nlohmann::ordered_json(nullptr);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

GatewayMetadata GatewayMetadata::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kMetadataFields, "GatewayMetadata.fromJson");
}
nlohmann::ordered_json GatewayMetadata::toJson() const {
    return record_json::writeRecord(*this, kMetadataFields);
}

GatewayPermissions GatewayPermissions::fromJson(const nlohmann::json& json) {
    GatewayPermissions permissions = record_json::readRecord(json, kPermissionFields, "GatewayPermissions.fromJson");
    keepFirstOfEach(permissions.groupIds);
    keepFirstOfEach(permissions.userIds);
    keepFirstOfEach(permissions.vaultIds);
    return permissions;
}
nlohmann::ordered_json GatewayPermissions::toJson() const {
    return record_json::writeRecord(*this, kPermissionFields);
}

Gateway Gateway::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kGatewayFields, "Gateway.fromJson");
}
nlohmann::ordered_json Gateway::toJson() const {
    return record_json::writeRecord(*this, kGatewayFields);
}

GatewayPrivateKey GatewayPrivateKey::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kPrivateKeyFields, "GatewayPrivateKey.fromJson");
}
nlohmann::ordered_json GatewayPrivateKey::toJson() const {
    return record_json::writeRecord(*this, kPrivateKeyFields);
}

GatewaySessionMetadata GatewaySessionMetadata::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kSessionMetadataFields, "GatewaySessionMetadata.fromJson");
}
nlohmann::ordered_json GatewaySessionMetadata::toJson() const {
    return record_json::writeRecord(*this, kSessionMetadataFields);
}

GatewaySession GatewaySession::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kSessionFields, "GatewaySession.fromJson");
}
nlohmann::ordered_json GatewaySession::toJson() const {
    return record_json::writeRecord(*this, kSessionFields);
}

GatewaySessionResult GatewaySessionResult::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kSessionResultFields, "GatewaySessionResult.fromJson");
}
nlohmann::ordered_json GatewaySessionResult::toJson() const {
    return record_json::writeRecord(*this, kSessionResultFields);
}

nlohmann::ordered_json InitiateGatewaySessionRequest::toJson() const {
    return record_json::writeRecord(*this, kInitiateFields);
}

DecryptedGateway::DecryptedGateway(const Gateway& gateway, std::optional<schema::KorvaneGateway> details)
    : audit(gateway.audit),
      data(gateway.data),
      id(gateway.id),
      metadata(gateway.metadata),
      permissions(gateway.permissions),
      gatewayDetails(std::move(details)) {}

DecryptedSession::DecryptedSession(std::optional<std::string> sessionId, std::optional<schema::Connection> connection,
                                   std::optional<schema::KorvaneGatewaySession> details)
    : id(std::move(sessionId)), sessionDetails(std::move(details)), sessionConnection(std::move(connection)) {}

nlohmann::ordered_json DecryptedSession::toJson() const {
    GatewaySession session;
    session.audit = audit;
    session.sessionData = sessionData;
    session.connectionData = connectionData;
    session.id = id;
    session.metadata = metadata;
    session.hasGatewayRecording = hasGatewayRecording;
    session.entryLogId = entryLogId;
    nlohmann::ordered_json json = session.toJson();
    json["sessionDetails"] = sessionDetails ? sessionDetails->toJson() : nlohmann::ordered_json(nullptr);
    json["sessionConnection"] = sessionConnection ? sessionConnection->toJson() : nlohmann::ordered_json(nullptr);
    json["avatar"] = avatar ? nlohmann::ordered_json(*avatar) : nlohmann::ordered_json(nullptr);
    return json;
}

nlohmann::ordered_json DesktopSize::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["height"] = height;
    json["width"] = width;
    return json;
}

WebClientSessionConfig::WebClientSessionConfig(std::optional<std::string> entryVaultId,
                                               std::shared_ptr<const models::DecryptedEntry> sessionEntry,
                                               std::optional<DesktopSize> size)
    : vaultId(std::move(entryVaultId)), desktopSize(size), entry(std::move(sessionEntry)) {}

WebClientSessionConfig& WebClientSessionConfig::updateConnectionDetails(std::optional<std::string> host,
                                                                        std::optional<std::int64_t> hostPort) {
    hostname = std::move(host);
    port = hostPort;
    return *this;
}

WebClientSessionConfig& WebClientSessionConfig::updateGatewayDetails(const DecryptedGateway* gateway,
                                                                     std::optional<std::string> newSessionId,
                                                                     std::optional<std::string> newToken) {
    token = std::move(newToken);
    sessionId = std::move(newSessionId);
    gatewayId.reset();
    gatewayUrl.reset();
    kdcProxyUrl.reset();
    if (gateway != nullptr) {
        gatewayId = gateway->id;
        if (gateway->gatewayDetails) {
            if (const auto host = gateway->gatewayDetails->host()) {
                gatewayUrl = std::string(*host);
            }
            if (const auto kdc = gateway->gatewayDetails->kdcServerUrl()) {
                kdcProxyUrl = std::string(*kdc);
            }
        }
    }
    recordingTokenContainer.reset();
    return *this;
}

WebClientSessionConfig& WebClientSessionConfig::updateSensitiveData(std::optional<std::string> newUsername,
                                                                    std::optional<std::string> newDomain,
                                                                    std::optional<SecretBytes> newPassphrase,
                                                                    std::optional<SecretBytes> newPassword,
                                                                    std::optional<SecretBytes> newPrivateKey) {
    username = std::move(newUsername);
    domain = std::move(newDomain);
    password = std::move(newPassword);
    if (newPassphrase) {
        passphrase = std::move(newPassphrase);
    }
    if (newPrivateKey) {
        privateKey = std::move(newPrivateKey);
    }
    return *this;
}

std::string WebClientSessionConfig::getGatewayWebSocketUrl(std::string_view path,
                                                           const std::optional<std::string>& socketSessionId) const {
    std::string fullPath(path);
    if (socketSessionId) {
        fullPath += "/" + *socketSessionId;
    }
    const QUrl base(QString::fromStdString(gatewayUrl.value_or("")));
    const QUrl resolved = base.resolved(QUrl(QString::fromStdString(fullPath)));
    std::string text = resolved.toString().toStdString();
    if (const auto at = text.find("http"); at != std::string::npos) {
        text.replace(at, 4, "ws");
    }
    return text;
}

std::optional<DesktopSize> WebClientSessionConfig::getDesktopSize(std::optional<schema::ScreenSize> screenSize) {
    if (!screenSize) {
        return std::nullopt;
    }
    std::string_view name;
    for (const auto& row : schema::EnumInfo<schema::ScreenSize>::rows) {
        if (row.value == static_cast<std::int32_t>(*screenSize)) {
            name = row.name;
            break;
        }
    }
    if (name.size() < 2) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(1);
    const auto separator = rest.find('x');
    if (separator == std::string_view::npos || rest.find('x', separator + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = parseInteger(rest.substr(0, separator));
    const auto height = parseInteger(rest.substr(separator + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return DesktopSize{*height, *width};
}

nlohmann::ordered_json WebClientSessionConfig::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["vaultId"] = optionalText(vaultId);
    json["hostname"] = optionalText(hostname);
    json["port"] = record_json::writeValue(port);
    json["desktopSize"] = desktopSize ? desktopSize->toJson() : nlohmann::ordered_json(nullptr);
    json["entryId"] = optionalText(entryId);
    json["connectionId"] = optionalText(connectionId);
    json["connectionType"] = connectionType ? nlohmann::ordered_json(static_cast<std::int64_t>(*connectionType))
                                            : nlohmann::ordered_json(nullptr);
    json["connectionName"] = optionalText(connectionName);
    json["sessionId"] = optionalText(sessionId);
    json["gatewayId"] = optionalText(gatewayId);
    json["gatewayUrl"] = optionalText(gatewayUrl);
    json["kdcProxyUrl"] = optionalText(kdcProxyUrl);
    json["token"] = optionalText(token);
    json["recordingTokenContainer"] =
        recordingTokenContainer ? nlohmann::ordered_json(*recordingTokenContainer) : nlohmann::ordered_json(nullptr);
    json["username"] = optionalText(username);
    json["password"] = secretText(password);
    json["privateKey"] = secretText(privateKey);
    json["passphrase"] = secretText(passphrase);
    json["safePassword"] = optionalText(safePassword);
    json["domain"] = optionalText(domain);
    json["customWidth"] = record_json::writeValue(customWidth);
    json["customHeight"] = record_json::writeValue(customHeight);
    return json;
}

}  // namespace korvane::business
