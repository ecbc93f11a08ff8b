#include "shared/helpers/login/cloud_login_params.h"

#include <QString>

namespace korvane {

namespace {

bool hasText(const std::optional<std::string>& value) {
    return value && !value->empty();
}

bool isUsableHint(const std::optional<std::string>& hint) {
    return hint && !QString::fromStdString(*hint).trimmed().isEmpty();
}

}  // namespace

std::string CloudLoginParams::build(const Policy& policy, std::string_view publicKey,
                                    const std::optional<std::string>& loginHint, bool selectAccount) {
    std::string params;
    const bool usableHint = isUsableHint(loginHint);
    if (policy.forcePromptLogin) {
        params += "&prompt=login&acr_values=";
        params += policy.forceTwoFactorAuthentication ? "2" : "1";
    } else if (selectAccount && !usableHint) {
        params += "&prompt=select_account";
    }
    if (usableHint) {
        params += "&login_hint=" + *loginHint;
    }
    if (policy.forceTwoFactorAuthentication) {
        params += "&enforce_mfa_configuration=true";
    }
    params += "&hide_register_link=true&public_key=";
    params += publicKey;
    if (hasText(policy.encryptionServiceUrl)) {
        params += "&use_encryption_service=true";
    }
    if (policy.isLoginViaOrganizationEnabled && hasText(policy.organizationId)) {
        params += "&org_id=" + *policy.organizationId;
        if (policy.forceSSOLogin) {
            params += "&skip_to_provider=true";
        }
    }
    if (policy.forceTwoFactorNumberMatching) {
        params += "&prompt_number_matching=true";
    }
    return params;
}

std::string CloudLoginParams::withPromptLogin(const std::optional<std::string>& params) {
    const std::string text = params.value_or(std::string());
    static constexpr std::string_view piece = "&prompt=";
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t found = text.find(piece, at);
        if (found == std::string::npos) {
            result.append(text, at, std::string::npos);
            break;
        }
        result.append(text, at, found - at);
        const std::size_t end = text.find('&', found + piece.size());
        at = end == std::string::npos ? text.size() : end;
    }
    return result + "&prompt=login";
}

}  // namespace korvane
