#include "shared/helpers/login/cloud_company_key_helper.h"

#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/core/utils/environment/cloud_url_extension.h"
#include "shared/core/utils/environment/environment_preferences.h"
#include "shared/helpers/login/cloud_login_params.h"

#include <QString>

namespace korvane {

CloudCompanyKeyHelper::CloudCompanyKeyHelper(const EnvironmentPreferences* preferences_) : preferences(preferences_) {}

std::string CloudCompanyKeyHelper::key(const std::optional<std::string>& cloudUrl) const {
    const std::string trimmed = QString::fromStdString(cloudUrl.value_or(std::string())).trimmed().toStdString();
    const bool staging = preferences != nullptr && preferences->useDev();
    QString normal = QString::fromStdString(CloudUrlExtension::toCloudUrl(trimmed, staging)).toLower();
    if (normal.startsWith(QStringLiteral("http://"))) {
        normal.remove(0, 7);
    } else if (normal.startsWith(QStringLiteral("https://"))) {
        normal.remove(0, 8);
    }
    while (normal.endsWith(QLatin1Char('/'))) {
        normal.chop(1);
    }
    return normal.toStdString();
}

void CloudCompanyKeyHelper::requirePromptLogin(const std::optional<std::string>& cloudUrl) {
    std::string normal = key(cloudUrl);
    if (!normal.empty()) {
        promptLoginRequired.insert(std::move(normal));
    }
}

bool CloudCompanyKeyHelper::isPromptLoginRequired(const std::optional<std::string>& cloudUrl) const {
    return promptLoginRequired.contains(key(cloudUrl));
}

std::string CloudCompanyKeyHelper::applyPendingPromptLogin(const std::string& params,
                                                           const std::optional<std::string>& cloudUrl) const {
    if (isPromptLoginRequired(cloudUrl) && params.find("prompt=login") == std::string::npos) {
        return CloudLoginParams::withPromptLogin(params);
    }
    return params;
}

QCoro::Task<std::optional<std::string>> CloudCompanyKeyHelper::resolve(nlohmann::json claims,
                                                                       std::optional<std::string> privateKey,
                                                                       std::optional<std::string> cloudUrl,
                                                                       bool useEncryptionService) {
    std::optional<std::string> companyKey;
    const auto pid = claims.is_object() ? claims.find("pid") : claims.end();
    if (useEncryptionService && pid != claims.end() && !pid->is_null()) {
        companyKey = privateKey;
    } else {
        std::optional<CryptoData> sealed;
        if (claims.is_object()) {
            const auto found = claims.find("private_key");
            if (found != claims.end() && found->is_string()) {
                sealed = CryptoData(found->get<std::string>());
            }
        }
        std::optional<CryptoData> keyData;
        if (privateKey) {
            keyData = CryptoData(*privateKey);
        }
        companyKey = co_await CryptoUtils::decryptAssymetric(std::move(sealed), std::move(keyData));
    }
    if (!companyKey || companyKey->empty()) {
        requirePromptLogin(cloudUrl);
        co_return std::nullopt;
    }
    promptLoginRequired.erase(key(cloudUrl));
    co_return companyKey;
}

}  // namespace korvane
