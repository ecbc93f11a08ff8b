#include "shared/helpers/login/jwt_claims.h"

#include "runtime/bounded_json.h"

#include <QByteArray>

namespace korvane {

nlohmann::json JwtClaims::decode(std::string_view token) {
    const auto firstDot = token.find('.');
    const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
    if (firstDot == std::string_view::npos || secondDot == std::string_view::npos ||
        token.find('.', secondDot + 1) != std::string_view::npos) {
        throw InvalidTokenError("the token is not three dot-separated parts");
    }
    const std::string_view payload = token.substr(firstDot + 1, secondDot - firstDot - 1);
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray(payload.data(), qsizetype(payload.size())),
                                       QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw InvalidTokenError("the token payload is not base64url");
    }
    const QByteArray& bytes = decoded.decoded;
    auto claims = json::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!claims || !claims->is_object()) {
        throw InvalidTokenError("the token payload is not a JSON object");
    }
    return std::move(*claims);
}

std::optional<std::string> JwtClaims::text(const nlohmann::json& claims, std::string_view name) {
    if (!claims.is_object()) {
        return std::nullopt;
    }
    const auto found = claims.find(name);
    if (found == claims.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

}  // namespace korvane
