#include "mobile/tessary/core/services/push_notifications_helper.h"

#include "mobile/tessary/core/services/native_environment.h"
#include "runtime/async.h"
#include "shared/core/database/app_database.h"
#include "shared/helpers/log/log_helper.h"

#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace korvane {

QCoro::Task<std::vector<std::string>> PushNotificationsHelper::addPushNotificationEntry(
    const NativeEnvironment& environment, std::string url, std::string code, std::string name,
    std::optional<std::string> key, std::optional<std::string> account, bool isSso, std::optional<std::string> value) {
    std::vector<std::string> errors;
    if (environment.isOffline()) {
        errors.push_back(environment.translate("NoInternetDetected"));
        co_return errors;
    }
    const QUrl parsed(QString::fromStdString(url));
    registry::TwoFactorEntry entry;
    entry.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    if (isSso) {
        entry.type = registry::TwoFactorEntryType::sso;
    } else {
        entry.type = parsed.host().compare(QStringLiteral("hotp"), Qt::CaseInsensitive) == 0
                         ? registry::TwoFactorEntryType::hotp
                         : registry::TwoFactorEntryType::totp;
    }
    const auto issuer = QUrlQuery(parsed).queryItemValue(QStringLiteral("issuer"), QUrl::FullyDecoded).toStdString();
    entry.name = !name.empty() ? name : (!issuer.empty() ? issuer : std::string("Unknown"));
    if (!issuer.empty()) {
        entry.issuer = issuer;
    }
    entry.url = url;
    entry.code = code;
    entry.key = std::move(key);
    entry.account = std::move(account);
    entry.value = value;
    entry.pushValue = value;
    entry.push = 1;
    const Outcome<bool> inserted = co_await capture(registry::AppDatabase::insertPushNotificationEntry(entry));
    if (inserted.hasError() || !inserted.get()) {
        if (inserted.hasError()) {
            LogHelper::writeInLog("PushNotificationsHelper.addPushNotificationEntry - " +
                                  describe(inserted.error(), "insert failed"));
        }
        errors.push_back("Error inserting entry " + entry.name);
    }
    co_return errors;
}

}  // namespace korvane
