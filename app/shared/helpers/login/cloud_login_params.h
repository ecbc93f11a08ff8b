#pragma once

// The extra parameters a cloud-vault (Pellix) sign-in adds to the identity
// service's authorize request: a text of "&key=value" pieces in a significant
// order, values unencoded (the login managers form-encode them when they build
// the authorize address).

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class CloudLoginParams {
public:
    CloudLoginParams() = delete;

    struct Policy {
        std::optional<std::string> encryptionServiceUrl = std::nullopt;
        bool forcePromptLogin = false;
        bool forceSSOLogin = false;
        bool forceTwoFactorAuthentication = false;
        bool forceTwoFactorNumberMatching = false;
        bool isLoginViaOrganizationEnabled = false;
        std::optional<std::string> organizationId = std::nullopt;
    };

    // Pieces in order: prompt (forced login with acr_values, or select_account
    // when asked and no usable hint), login_hint, enforce_mfa_configuration,
    // hide_register_link and public_key (always), use_encryption_service,
    // org_id with skip_to_provider, prompt_number_matching.
    static std::string build(const Policy& policy, std::string_view publicKey,
                             const std::optional<std::string>& loginHint = std::nullopt, bool selectAccount = false);

    // Every "&prompt=<value>" piece removed, then "&prompt=login" appended.
    static std::string withPromptLogin(const std::optional<std::string>& params);
};

}  // namespace korvane
