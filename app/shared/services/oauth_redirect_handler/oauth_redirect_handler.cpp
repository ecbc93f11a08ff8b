#include "shared/services/oauth_redirect_handler/oauth_redirect_handler.h"

#include "shared/helpers/log/log_helper.h"

#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace korvane {

OAuthRedirectHandler::Subscription::Subscription(std::weak_ptr<OAuthRedirectHandler*> owner_, std::uint64_t id_)
    : owner(std::move(owner_)), id(id_) {}

OAuthRedirectHandler::Subscription::Subscription(Subscription&& other) noexcept
    : owner(std::move(other.owner)), id(std::exchange(other.id, 0)) {}

OAuthRedirectHandler::Subscription& OAuthRedirectHandler::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        owner = std::move(other.owner);
        id = std::exchange(other.id, 0);
    }
    return *this;
}

OAuthRedirectHandler::Subscription::~Subscription() {
    cancel();
}

void OAuthRedirectHandler::Subscription::cancel() {
    if (const auto handler = owner.lock(); handler && id != 0) {
        (*handler)->unsubscribe(id);
    }
    id = 0;
}

bool OAuthRedirectHandler::Subscription::isActive() const {
    const auto handler = owner.lock();
    return handler && id != 0 && (*handler)->current && (*handler)->current->first == id;
}

OAuthRedirectHandler::OAuthRedirectHandler() : self(std::make_shared<OAuthRedirectHandler*>(this)) {}

OAuthRedirectHandler::~OAuthRedirectHandler() = default;

OAuthRedirectHandler::Subscription OAuthRedirectHandler::subscribe(Listener listener) {
    const std::uint64_t id = nextId++;
    current.emplace(id, std::move(listener));
    return Subscription(self, id);
}

void OAuthRedirectHandler::unsubscribe(std::uint64_t id) {
    if (current && current->first == id) {
        current.reset();
    }
}

bool OAuthRedirectHandler::handleUrl(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QStringLiteral("tessary") || parsed.host() != QStringLiteral("oauth") ||
        parsed.path() != QStringLiteral("/callback") || !QUrlQuery(parsed).hasQueryItem(QStringLiteral("code"))) {
        return false;
    }
    const std::weak_ptr<OAuthRedirectHandler*> weak = self;
    QTimer::singleShot(0, [weak, url] {
        const auto handler = weak.lock();
        if (!handler || !(*handler)->current) {
            return;
        }
        const Listener listener = (*handler)->current->second;
        listener(url);
    });
    return true;
}

std::pair<std::optional<std::string>, std::optional<std::string>> OAuthRedirectHandler::extractAuthCodeFromUrl(
    const std::string& url) {
    const QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
    if (!parsed.isValid()) {
        LogHelper::writeInLog("OAuthRedirectHandler.extractAuthCodeFromUrl - Error parsing URL: " +
                              parsed.errorString().toStdString());
        return {std::nullopt, std::nullopt};
    }
    const QUrlQuery query(parsed);
    const auto value = [&query](const char* name) -> std::optional<std::string> {
        const QString key = QString::fromLatin1(name);
        if (!query.hasQueryItem(key)) {
            return std::nullopt;
        }
        return query.queryItemValue(key, QUrl::FullyDecoded).toStdString();
    };
    return {value("code"), value("state")};
}

}  // namespace korvane
