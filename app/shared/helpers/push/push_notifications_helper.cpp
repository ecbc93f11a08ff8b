#include "shared/helpers/push/push_notifications_helper.h"

#include "shared/core/database/app_database.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/helpers/string_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>

namespace korvane::helpers {
namespace {

std::int64_t orderOf(const registry::TwoFactorEntry& entry) {
    std::int64_t value = 0;
    const std::string& text = entry.entryOrder;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

PushEntryLogos PushEntryLogos::fromConfiguration(Configuration& configuration) {
    PushEntryLogos logos;
    auto service = configurationText(configuration, "logo_service_url");
    if (service && !service->empty()) {
        while (service->size() > 1 && service->back() == '/') {
            service->pop_back();
        }
        logos.logoServiceUrl = std::move(*service);
        logos.ssoLogoUrl = logos.logoServiceUrl + "/korvane.com?size=256";
    }
    return logos;
}

QCoro::Task<std::vector<std::optional<registry::TwoFactorEntry>>>
PushNotificationsHelper::getPushNotificationEntries() {
    co_return co_await registry::AppDatabase::getPushNotificationEntries();
}

QCoro::Task<bool> PushNotificationsHelper::deletePushNotificationEntry(std::string id) {
    co_return co_await registry::AppDatabase::deletePushNotificationEntry(std::move(id));
}

registry::TwoFactorEntry PushNotificationsHelper::createPushNotificationEntry(const Pairing& pairing, std::string id,
                                                                              const PushEntryLogos& logos) {
    const QUrl url(QString::fromStdString(pairing.url));
    // The label: the first path segment, split at ":" (one empty part for SSO).
    std::vector<std::string> label = {std::string()};
    if (!pairing.isSso) {
        QString path = url.path(QUrl::FullyDecoded);
        if (path.startsWith(u'/')) {
            path.remove(0, 1);
        }
        const QString segment = path.section(u'/', 0, 0);
        label.clear();
        for (const QString& part : segment.split(u':')) {
            label.push_back(part.toStdString());
        }
    }
    const QString issuerParameter = QUrlQuery(url).queryItemValue(QStringLiteral("issuer"), QUrl::FullyDecoded);
    std::string issuer = issuerParameter.isEmpty() ? std::string("Unknown") : issuerParameter.toStdString();
    if (label.size() == 2) {
        issuer = label[0];
    }

    registry::TwoFactorEntry entry;
    entry.id = std::move(id);
    entry.name = pairing.name.empty() ? issuer : pairing.name;
    entry.issuer = issuer;
    if (pairing.account) {
        entry.account = pairing.account;
    } else {
        entry.account = label.size() == 2 ? label[1] : label[0];
    }
    if (pairing.isSso) {
        entry.type = registry::TwoFactorEntryType::sso;
    } else {
        entry.type =
            url.host().toLower() == u"totp" ? registry::TwoFactorEntryType::totp : registry::TwoFactorEntryType::hotp;
    }
    entry.url = pairing.url;
    if (pairing.isSso) {
        entry.image = logos.ssoLogoUrl;
    } else {
        // The issuer comes from outside: escaped so it stays one path segment.
        std::string domain = issuer.find('.') == std::string::npos ? issuer + ".com" : issuer;
        entry.image = logos.logoServiceUrl + "/" +
                      QUrl::toPercentEncoding(QString::fromStdString(domain)).toStdString() + "?size=256";
    }
    entry.code = pairing.code;
    entry.key = pairing.key;
    entry.value = pairing.value;
    entry.pushValue = pairing.value;
    entry.pending = 0;
    entry.pendingSync = 0;
    entry.push = 1;
    entry.recordId = std::string();
    entry.authReqId = std::string();
    return entry;
}

QCoro::Task<std::vector<std::string>> PushNotificationsHelper::addPushNotificationEntry(Pairing pairing,
                                                                                        PushEntryServices& services,
                                                                                        PushEntryLogos logos) {
    if (services.isOffline()) {
        co_return std::vector<std::string>{services.translate("NoInternetDetected")};
    }
    registry::TwoFactorEntry entry = createPushNotificationEntry(pairing, services.newId(), logos);
    const std::string name = entry.name;
    const bool inserted = co_await services.insertPushNotificationEntry(std::move(entry));
    if (!inserted) {
        co_return std::vector<std::string>{"Error inserting entry " + name};
    }
    co_return std::vector<std::string>{};
}

std::vector<registry::TwoFactorEntry>& PushNotificationsHelper::sortEntries(
    std::vector<registry::TwoFactorEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const registry::TwoFactorEntry& a, const registry::TwoFactorEntry& b) {
                         const std::int64_t orderA = orderOf(a);
                         const std::int64_t orderB = orderOf(b);
                         if (orderA != orderB) {
                             return orderA > orderB;
                         }
                         return a.name < b.name;
                     });
    return entries;
}

bool PushNotificationsHelper::handlePendingRequest(PreferenceStore& preferences, const Receiver& receive) {
    const std::optional<PreferenceStore::Value> stored = preferences.get("pendingRequest");
    preferences.remove("pendingRequest");
    if (!stored || !receive) {
        return true;
    }
    if (const auto* text = std::get_if<std::string>(&*stored)) {
        receive(StringHelper::jsonDecodeSafe(*text));
    } else if (const auto* json = std::get_if<nlohmann::json>(&*stored)) {
        receive(*json);
    }
    return true;
}

}  // namespace korvane::helpers
