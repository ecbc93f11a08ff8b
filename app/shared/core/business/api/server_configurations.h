#pragma once

// What a Pellix space says about itself before and during sign-in: the public
// configuration document ("/server-configurations") and the answer of the
// pre-login. Readers: a boolean with a default of false reads an absent or null
// member as false, an optional one as none; integers accept any JSON number and
// keep its integer part; a member of the wrong JSON kind fails the reading
// (RecordTypeError). Writers write every member in declaration order, nulls
// included.

#include "shared/core/business/api/tessary_settings.h"
#include "shared/core/business/api/user.h"
#include "shared/core/models/record_json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace korvane::business {

// Version limits and sizes. Only minimalTessaryVersion is read by the client.
struct Integration {
    std::optional<std::int64_t> attachmentBlobMaximumBytesSize;
    std::optional<std::int64_t> attachmentContainerMaximumBytesSize;
    std::optional<std::string> pellixDomain;
    std::optional<std::string> pellixPersonalHost;
    std::optional<bool> isPellixPersonal;
    std::optional<std::string> maximalORVXVersion;
    std::optional<std::string> minimalORVXVersion;
    std::optional<std::string> maximalTessaryVersion;
    std::optional<std::string> minimalTessaryVersion;
    std::optional<std::string> maximalORVXPowershellVersion;
    std::optional<std::string> minimalORVXPowershellVersion;
    std::optional<std::string> maximalPellixServicesVersion;
    std::optional<std::string> minimalPellixServicesVersion;
    std::optional<std::string> minimumReleaseNotesVersion;
    std::optional<std::string> minimumWhatNewVersion;
    std::optional<std::string> domainValidationMaxDate;
    std::optional<std::string> scimTokenExpirationNotification;

    static Integration fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const Integration&, const Integration&) = default;
};

// The identity service of the space.
struct Oidc {
    std::optional<std::string> authority;
    std::optional<std::string> baseUrl;
    std::optional<std::string> clientId;
    std::optional<std::string> clientIdWexlan;
    std::optional<std::string> clientIdPellixPersonal;
    std::optional<std::string> clientIdTessary;
    std::optional<std::string> environment;
    std::optional<std::string> deviceAuthorizationURL;

    static Oidc fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const Oidc&, const Oidc&) = default;
};

// Server behaviour switches, carried.
struct PellixSettings {
    bool useCreateBatchEntryWithoutLogs = false;
    std::int64_t maximumLinkedAccount = 0;
    bool requireValidPellixKeyHash = false;

    static PellixSettings fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const PellixSettings&, const PellixSettings&) = default;
};

struct ServerConfigurations {
    std::optional<Integration> integration;
    std::optional<Oidc> oidc;
    bool forcePromptLogin = false;
    bool forceTwoFactorAuthentication = false;
    bool forceSSOLogin = false;
    bool forceTwoFactorNumberMatching = false;
    bool isLoginViaOrganizationEnabled = false;
    std::optional<std::string> organizationId;
    // Spelt so by the server.
    bool showShowMigrationSuccessDialog = false;
    std::optional<PellixSettings> pellixSettings;
    // Cleared by the client when the encryption service does not answer.
    std::optional<std::string> encryptionServiceUrl;
    std::optional<std::string> sendUrl;
    // The lock rules the space enforces, checked before the sign-in starts.
    std::optional<TessarySettings> tessary;
    bool isSolo = false;
    // Overwritten by the client with the address it asked.
    std::optional<std::string> url;
    std::optional<std::string> regionId;
    std::optional<std::string> regionUrl;
    std::optional<std::string> preferredUrl;
    std::optional<std::int64_t> inactivityLogoutTime;

    static ServerConfigurations fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const ServerConfigurations&, const ServerConfigurations&) = default;
};

// The answer of a space's pre-login, with the outcome the client adds to it.
// Only the first four members travel in JSON; the client tests the others
// for true, so none counts as false.
struct AuthenticationResult {
    std::optional<AuthenticatedUser> authenticatedUser;
    std::optional<bool> canUseEmergencyKey;
    std::optional<std::int64_t> emergencyKeyVersion;
    // The space key encrypted with the user's public key, Base64.
    std::optional<std::string> encryptedPellixKey;
    // Index of the refusal reason; none when not refused.
    std::optional<std::int64_t> forbidReason;
    std::optional<bool> hasServerError;
    std::optional<bool> requiresReconnect;
    std::optional<bool> requiresRecovery;

    static AuthenticationResult fromJson(const nlohmann::json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const AuthenticationResult&, const AuthenticationResult&) = default;
};

}  // namespace korvane::business
