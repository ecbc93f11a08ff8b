#pragma once

// The company key of a cloud-vault sign-in, taken from the ID token, and the
// marks of cloud-vault addresses whose next sign-in must force a fresh
// authentication ("prompt=login") because no company key could be obtained.
// One helper per application instance; the marks live in memory only.

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <optional>
#include <set>
#include <string>

namespace korvane {

class EnvironmentPreferences;

class CloudCompanyKeyHelper {
public:
    // `preferences` chooses the cloud domain a bare vault name normalises to;
    // none: production.
    explicit CloudCompanyKeyHelper(const EnvironmentPreferences* preferences = nullptr);

    // With `useEncryptionService` and a non-null "pid" claim, the sign-in's own
    // private key; otherwise the claim "private_key" opened with it. No usable
    // key marks the address and gives none; a key clears the mark. An error of
    // the cryptography library reaches the caller.
    QCoro::Task<std::optional<std::string>> resolve(nlohmann::json claims, std::optional<std::string> privateKey,
                                                    std::optional<std::string> cloudUrl, bool useEncryptionService);

    // The parameters with "prompt=login" when the address is marked and they do
    // not already hold it; otherwise unchanged.
    std::string applyPendingPromptLogin(const std::string& params, const std::optional<std::string>& cloudUrl) const;
    bool isPromptLoginRequired(const std::optional<std::string>& cloudUrl) const;
    void requirePromptLogin(const std::optional<std::string>& cloudUrl);

    // The address normalised to a full cloud address, lower-cased, without
    // scheme and trailing "/"; empty for an empty address.
    std::string key(const std::optional<std::string>& cloudUrl) const;

private:
    const EnvironmentPreferences* preferences;
    std::set<std::string> promptLoginRequired;
};

}  // namespace korvane
