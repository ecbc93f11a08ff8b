#include "shared/helpers/login/login_hint_helper.h"

#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/login/jwt_claims.h"

namespace korvane {

QCoro::Task<std::string> LoginHintHelper::resolve(TokenStorageHelper storage, std::string applicationKey,
                                                  std::string fallback) {
    try {
        const std::optional<nlohmann::json> tokens = co_await storage.getTokens(applicationKey);
        if (!tokens) {
            co_return fallback;
        }
        const auto idToken = JwtClaims::text(*tokens, "idToken");
        if (!idToken || idToken->empty()) {
            co_return fallback;
        }
        const nlohmann::json claims = JwtClaims::decode(*idToken);
        const auto preferred = claims.find("preferred_username");
        const nlohmann::json* hint = preferred != claims.end() && !preferred->is_null() ? &*preferred : nullptr;
        if (hint == nullptr) {
            const auto username = claims.find("username");
            hint = username != claims.end() && !username->is_null() ? &*username : nullptr;
        }
        if (hint == nullptr) {
            co_return fallback;
        }
        if (!hint->is_string()) {
            throw InvalidTokenError("the user-name claim is not a text");
        }
        std::string text = hint->get<std::string>();
        if (text.empty()) {
            co_return fallback;
        }
        co_return text;
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("LoginHintHelper - could not resolve the login hint: ") + error.what());
    }
    co_return fallback;
}

}  // namespace korvane
