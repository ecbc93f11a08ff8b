#pragma once

// The gateways of a Pellix space and their sessions, as the REST API carries
// them, their decrypted forms, and the configuration of a web-based session
// that the embedded web client opens through a gateway. Readers take every
// member as optional unless a default is given and fail on a member of the
// wrong JSON kind; writers write every member in declaration order, nulls
// included.

#include "secret_bytes.h"
#include "shared/core/business/api/audit.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/schema/timestamp.h"

#include "schema/records/connection.h"
#include "schema/records/korvane_gateway.h"
#include "schema/records/korvane_gateway_session.h"
#include "schema/schema_enums_fwd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::models {
class DecryptedEntry;
}  // namespace korvane::models

namespace korvane::business {

struct GatewayMetadata {
    std::optional<std::string> name;
    std::optional<std::string> description;
    // Encrypted with the space key.
    std::optional<std::string> encryptedPrivateKey;
    // The "kid" of the session tokens.
    std::optional<std::string> publicKeyId;
    std::optional<bool> isRunning;
    std::optional<bool> isFarm;
    std::optional<std::string> farmId;
    std::optional<schema::Timestamp> lastPing;
    std::optional<std::string> token;
    std::int64_t version = 1;
    // Carried as it came.
    std::optional<nlohmann::json> networkAccessRules;
    std::optional<std::string> linkedGatewayId;
    std::optional<bool> isVirtual;
    bool forceVirtual = false;

    static GatewayMetadata fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const GatewayMetadata&, const GatewayMetadata&) = default;
};

// Who may use a gateway. The id lists are sets: a repeated id is kept once.
struct GatewayPermissions {
    std::optional<bool> areUserVaultsAllowed;
    std::vector<std::string> groupIds;
    std::vector<std::string> userIds;
    std::vector<std::string> vaultIds;

    static GatewayPermissions fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const GatewayPermissions&, const GatewayPermissions&) = default;
};

struct Gateway {
    std::optional<Audit> audit;
    // The gateway's details (KorvaneGateway JSON), encrypted with the space key.
    std::optional<std::string> data;
    std::string id;
    std::optional<GatewayMetadata> metadata;
    std::optional<GatewayPermissions> permissions;

    static Gateway fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const Gateway&, const Gateway&) = default;
};

struct GatewayPrivateKey {
    // The RSA private key as PEM text, encrypted with the space key.
    std::optional<std::string> encryptedPrivateKey;
    std::optional<std::string> publicKeyId;
    std::optional<std::int64_t> version;

    static GatewayPrivateKey fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const GatewayPrivateKey&, const GatewayPrivateKey&) = default;
};

struct GatewaySessionMetadata {
    std::optional<std::string> gatewayId;
    std::optional<std::string> vaultId;
    std::optional<std::string> entryId;
    // Sessions the client creates carry 0.
    std::optional<std::int64_t> status;

    static GatewaySessionMetadata fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const GatewaySessionMetadata&, const GatewaySessionMetadata&) = default;
};

struct GatewaySession {
    std::optional<Audit> audit;
    // The session target (KorvaneGatewaySession JSON), encrypted with the space key.
    std::optional<std::string> sessionData;
    // The entry's connection JSON, encrypted with the space key.
    std::optional<std::string> connectionData;
    std::optional<std::string> id;
    std::optional<GatewaySessionMetadata> metadata;
    bool hasGatewayRecording = false;
    std::optional<std::string> entryLogId;

    static GatewaySession fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const GatewaySession&, const GatewaySession&) = default;
};

struct GatewaySessionResult {
    std::optional<GatewaySession> session;
    // Encrypted with the space key; in clear a JSON object whose "Token" is the session token.
    std::optional<std::string> encryptedToken;

    static GatewaySessionResult fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const GatewaySessionResult&, const GatewaySessionResult&) = default;
};

// The body of the session initiation request; written only.
struct InitiateGatewaySessionRequest {
    std::optional<std::string> entryId;
    std::optional<std::string> vaultId;
    // Encrypted with the space key.
    std::optional<std::string> encryptedAlternateHost;

    nlohmann::ordered_json toJson() const;
};

// A gateway with its details decrypted; never written.
struct DecryptedGateway {
    std::optional<Audit> audit;
    std::optional<std::string> data;
    std::string id;
    std::optional<GatewayMetadata> metadata;
    std::optional<GatewayPermissions> permissions;
    std::optional<schema::KorvaneGateway> gatewayDetails;

    DecryptedGateway() = default;
    DecryptedGateway(const Gateway& gateway, std::optional<schema::KorvaneGateway> details);
};

// A session with its target and the entry's connection in clear.
struct DecryptedSession {
    std::optional<Audit> audit;
    std::optional<std::string> sessionData;
    std::optional<std::string> connectionData;
    std::optional<std::string> id;
    std::optional<GatewaySessionMetadata> metadata;
    bool hasGatewayRecording = false;
    std::optional<std::string> entryLogId;
    std::optional<schema::KorvaneGatewaySession> sessionDetails;
    std::optional<schema::Connection> sessionConnection;
    // Never set here; written as null.
    std::optional<nlohmann::json> avatar;

    DecryptedSession(std::optional<std::string> sessionId, std::optional<schema::Connection> connection,
                     std::optional<schema::KorvaneGatewaySession> details);

    // The seven session members, then "sessionDetails", "sessionConnection", "avatar".
    nlohmann::ordered_json toJson() const;
};

// The outcome of getting a session token; not serialised.
struct GenerateTokenResult {
    std::optional<std::string> token;
    std::optional<GatewaySession> session;
    std::optional<DecryptedGateway> gateway;
};

// "height" then "width".
struct DesktopSize {
    std::int64_t height = 0;
    std::int64_t width = 0;

    nlohmann::ordered_json toJson() const;
    friend bool operator==(const DesktopSize&, const DesktopSize&) = default;
};

// Everything the embedded web client needs to open one RDP or SSH session of
// a Pellix entry through a gateway, filled in steps by the session opener. It
// holds credentials in clear, so it lives in memory only, for the time of the
// session view; the secrets are kept in self-wiping buffers.
class WebClientSessionConfig {
public:
    WebClientSessionConfig(std::optional<std::string> vaultId, std::shared_ptr<const models::DecryptedEntry> entry,
                           std::optional<DesktopSize> desktopSize);

    WebClientSessionConfig& updateConnectionDetails(std::optional<std::string> host, std::optional<std::int64_t> port);
    // The gateway's id, "Host" and "KdcServerUrl" (none for a null gateway),
    // the session and its token; the recording token container is cleared.
    WebClientSessionConfig& updateGatewayDetails(const DecryptedGateway* gateway,
                                                 std::optional<std::string> newSessionId,
                                                 std::optional<std::string> newToken);
    // User name, domain and password take the given values, none included;
    // the passphrase and the private key change only when one is given.
    WebClientSessionConfig& updateSensitiveData(std::optional<std::string> newUsername,
                                                std::optional<std::string> newDomain,
                                                std::optional<SecretBytes> newPassphrase,
                                                std::optional<SecretBytes> newPassword,
                                                std::optional<SecretBytes> newPrivateKey);
    void setSafePassword(std::optional<std::string> value) { safePassword = std::move(value); }

    // The gateway's web-socket address for `path` (with "/<session id>"
    // appended when given): the path resolved against the gateway URL, then
    // "http" replaced by "ws" ("https" becomes "wss").
    std::string getGatewayWebSocketUrl(std::string_view path,
                                       const std::optional<std::string>& socketSessionId = std::nullopt) const;

    // The size named by a screen size such as R1024x768; none for the others.
    static std::optional<DesktopSize> getDesktopSize(std::optional<schema::ScreenSize> screenSize);

    // Twenty-two members; the entry is not written.
    nlohmann::ordered_json toJson() const;

    std::optional<std::string> vaultId;
    std::optional<std::string> hostname;
    std::optional<std::int64_t> port;
    std::optional<DesktopSize> desktopSize;
    std::optional<std::string> entryId;
    std::shared_ptr<const models::DecryptedEntry> entry;
    std::optional<std::string> connectionId;
    std::optional<schema::ConnectionType> connectionType;
    std::optional<std::string> connectionName;
    std::optional<std::string> sessionId;
    std::optional<std::string> gatewayId;
    std::optional<std::string> gatewayUrl;
    std::optional<std::string> kdcProxyUrl;
    std::optional<std::string> token;
    std::optional<nlohmann::json> recordingTokenContainer;
    std::optional<std::string> username;
    std::optional<SecretBytes> password;
    std::optional<SecretBytes> privateKey;
    std::optional<SecretBytes> passphrase;
    std::optional<std::string> safePassword;
    std::optional<std::string> domain;
    std::optional<std::int64_t> customWidth;
    std::optional<std::int64_t> customHeight;
};

}  // namespace korvane::business
