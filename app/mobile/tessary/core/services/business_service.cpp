#include "mobile/tessary/core/services/business_service.h"

#include "runtime/async.h"
#include "shared/core/database/app_database.h"
#include "shared/core/database/row_values.h"
#include "shared/core/utils/environment/cloud_url_extension.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/secure_storage/token_storage_helper.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace korvane {

namespace {

using registry::kEmptyTenantId;

std::string orNullText(const std::optional<std::string>& text) {
    return text.value_or("null");
}

}  // namespace

BusinessService::BusinessService(BusinessServiceEnvironment* env, std::shared_ptr<SecureStore> secureStore,
                                 Clock& serviceClock)
    : environment(env), store(std::move(secureStore)), clock(serviceClock) {}

BusinessServiceEnvironment& BusinessService::requireEnvironment() const {
    if (environment == nullptr) {
        throw std::logic_error("RefHolder not initialized");
    }
    return *environment;
}

QCoro::Task<bool> BusinessService::createOrUpdateApplication(registry::BusinessApplication application) {
    if (!application.id || application.id->empty() || *application.id == kEmptyTenantId) {
        LogHelper::writeInLog("createOrUpdateApplication: refused invalid tessary id \"" + orNullText(application.id) +
                              "\" for " + orNullText(application.url));
        co_return false;
    }
    if (!application.url || application.url->find(kEmptyTenantId) != std::string::npos) {
        LogHelper::writeInLog("createOrUpdateApplication: refused invalid tessary url \"" +
                              orNullText(application.url) + "\" for " + orNullText(application.id));
        co_return false;
    }
    const bool exists = co_await registry::AppDatabase().businessApplicationExists(application);
    if (exists) {
        const bool updated = co_await updateApplicationByUserIdAndUrl(std::move(application));
        co_return updated;
    }
    const bool created = co_await createApplication(std::move(application));
    co_return created;
}

QCoro::Task<bool> BusinessService::createApplication(registry::BusinessApplication application) {
    auto& env = requireEnvironment();
    const std::string id = application.id.value_or(std::string());
    AutofillOptions options = env.getAutofillOptions();
    options.autofillEnabled[id] = true;
    options.autofillSyncing[id] = false;
    env.setAutofillOptions(options);
    if (application.url && application.name) {
        registry::BusinessRecent recent;
        recent.name = application.name;
        recent.url = application.url;
        recent.created = clock.currentDateTimeUtc().toLocalTime();
        co_await registry::AppDatabase().createBusinessRecent(std::move(recent));
    }
    env.openBusinessInstance(id);
    const bool created = co_await registry::AppDatabase().createBusinessApplication(std::move(application));
    co_return created;
}

QCoro::Task<bool> BusinessService::updateApplication(registry::BusinessApplication application) {
    const std::string id = application.id.value_or("wrong_id");
    const bool updated = co_await registry::AppDatabase().updateBusinessApplicationById(id, std::move(application));
    co_return updated;
}

QCoro::Task<bool> BusinessService::updateApplicationByUserIdAndUrl(registry::BusinessApplication application) {
    const bool updated =
        co_await registry::AppDatabase().updateBusinessApplicationByUserIdAndUrl(std::move(application));
    co_return updated;
}

QCoro::Task<> BusinessService::saveSignInTokens(std::string spaceId, nlohmann::json tokens) {
    const TokenStorageHelper storage{TessarySecureStorage(store)};
    co_await storage.saveTokens(spaceId, std::move(tokens));
    requireEnvironment().invalidateHttpClient(spaceId);
}

QCoro::Task<bool> BusinessService::connectionSuccessful(std::optional<std::string> spaceId, std::string accessToken,
                                                        std::string companyKey, std::string idToken,
                                                        std::string refreshToken,
                                                        std::optional<registry::BusinessApplication> application) {
    nlohmann::json tokens{{"accessToken", std::move(accessToken)},
                          {"refreshToken", std::move(refreshToken)},
                          {"idToken", std::move(idToken)},
                          {"companyKey", std::move(companyKey)}};
    if (!spaceId) {
        co_return false;
    }
    co_await saveSignInTokens(*spaceId, std::move(tokens));
    const PreLoginResult result = co_await requireEnvironment().preLogin(std::move(application));
    if (result.forbidReason || result.serverError) {
        LogHelper::writeInLog("Cloud pre-login returned forbid reason " + result.forbidReason.value_or("null") +
                              ", server error: " + (result.serverError ? "true" : "false"));
    }
    co_return true;
}

QCoro::Task<bool> BusinessService::createPendingApplication(PellixBusinessConfiguration& configuration,
                                                            std::optional<std::string> name) {
    const QString url = QString::fromStdString(configuration.url);
    if (url.startsWith(QStringLiteral("http://")) || url.startsWith(QStringLiteral("https://"))) {
        configuration.url = QUrl(url).host().toStdString();
    }
    std::string displayName = configuration.url;
    if (name) {
        displayName = QString::fromStdString(*name).trimmed().toStdString();
        if (displayName.empty()) {
            displayName = "Korvane Cloud";
        }
    }
    registry::BusinessApplication application;
    application.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    application.isCurrent = 1;
    application.isFree = 0;
    application.name = displayName;
    application.status = 1;
    application.type = "Pellix";
    application.url = configuration.url;
    application.useEncryptionService = 0;
    application.version = "2020";
    application.organizationId = configuration.organizationId;
    application.userVaultId = std::string();
    const bool created = co_await registry::AppDatabase().createBusinessApplication(std::move(application));
    co_return created;
}

QCoro::Task<> BusinessService::migrateUrls(std::vector<registry::BusinessApplication> applications,
                                           std::optional<bool> staging) {
    for (auto& application : applications) {
        co_await migrateUrl(std::move(application), staging);
    }
}

QCoro::Task<bool> BusinessService::migrateUrl(registry::BusinessApplication application, std::optional<bool> staging) {
    const std::string oldUrl = application.url.value_or(std::string());
    if (oldUrl.empty() || isFullUrl(oldUrl)) {
        co_return false;
    }
    const std::string id = application.id.value_or("null");
    std::string failure;
    try {
        auto& env = requireEnvironment();
        const std::string newUrl = CloudUrlExtension::toCloudUrl(oldUrl, staging.value_or(env.useStaging()));
        if (!application.id) {
            throw std::invalid_argument("the space has no id");
        }
        application.url = newUrl;
        co_await registry::AppDatabase().updateBusinessApplicationById(*application.id, application);
        env.invalidateHttpClient(*application.id);
        LogHelper::writeInLog("URL migration: " + oldUrl + " -> " + newUrl);
        co_return true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    LogHelper::writeInLog("URL migration skipped for " + id + ": " + failure);
    co_return false;
}

bool BusinessService::isFullUrl(std::string_view address) {
    static const QRegularExpression pattern(
        QStringLiteral("^https://[a-z0-9-]+\\.(%1|%2|%3)(/.*)?$")
            .arg(QRegularExpression::escape(QString::fromUtf8(CloudDomains::production.data(),
                                                              static_cast<qsizetype>(CloudDomains::production.size()))),
                 QRegularExpression::escape(QString::fromUtf8(CloudDomains::staging.data(),
                                                              static_cast<qsizetype>(CloudDomains::staging.size()))),
                 QRegularExpression::escape(QString::fromUtf8(CloudDomains::corporate.data(),
                                                              static_cast<qsizetype>(CloudDomains::corporate.size())))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()))).hasMatch();
}

}  // namespace korvane
