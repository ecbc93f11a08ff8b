#include "shared/services/secure_storage/token_storage_helper.h"

#include "runtime/async.h"
#include "runtime/bounded_json.h"
#include "runtime/clock.h"
#include "runtime/error_sink.h"
#include "runtime/errors.h"
#include "shared/helpers/base64_helper.h"
#include "shared/helpers/string_helper.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvane {

namespace {

// Latest and earliest instants a date-time can hold, in milliseconds from the
// epoch (100,000,000 days either way).
constexpr std::int64_t kMaxEpochMilliseconds = 8'640'000'000'000'000;

std::vector<std::string_view> splitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

nlohmann::json decodePayload(std::string_view part) {
    const auto decoded = Base64::decode(Base64::addPadding(part), Base64::Alphabet::UrlSafe);
    if (!decoded) {
        throw std::runtime_error("Invalid payload");
    }
    json::ParseError error;
    auto payload =
        json::parse(std::string_view(reinterpret_cast<const char*>(decoded->data()), decoded->size()), &error);
    if (!payload) {
        // Never the payload text itself: the error id, or the depth bound.
        throw std::runtime_error(error.kind == json::ParseError::Kind::TooDeep
                                     ? "Invalid payload (" + error.describe() + ")"
                                     : "Invalid payload (JSON error " + std::to_string(error.id) + ")");
    }
    if (!payload->is_object()) {
        throw std::runtime_error("Invalid payload");
    }
    return std::move(*payload);
}

}  // namespace

TokenStorageHelper::TokenStorageHelper() : TokenStorageHelper(TessarySecureStorage()) {}

TokenStorageHelper::TokenStorageHelper(TessarySecureStorage s) : TokenStorageHelper(std::move(s), Clock::system()) {}

TokenStorageHelper::TokenStorageHelper(TessarySecureStorage s, Clock& c) : storage(std::move(s)), clock(&c) {}

std::string TokenStorageHelper::companyKeyKey(std::string_view spaceId) {
    return "company-key-" + std::string(spaceId);
}

std::string TokenStorageHelper::preAuthTokenKey(std::string_view spaceId) {
    return "zarvix-preauth-" + std::string(spaceId);
}

QCoro::Task<> TokenStorageHelper::saveTokens(std::string key, nlohmann::json tokens) const {
    const TessarySecureStorage store = storage;
    const Outcome<void> ended =
        co_await captureCall([&] { return store.write(key, StringHelper::jsonEncodeSafe(tokens)); });
    if (ended.hasError()) {
        reportError("TokenStorageHelper.saveTokens - Error saving tokens for " + key + ": " + describe(ended.error()));
        std::rethrow_exception(ended.error());
    }
}

QCoro::Task<std::optional<nlohmann::json>> TokenStorageHelper::readTokenMap(std::string key, std::string method,
                                                                            std::string subject) const {
    const TessarySecureStorage store = storage;
    // A failed read answers no value here, like a missing item.
    Outcome<std::optional<std::string>> stored = co_await captureCall([&] { return store.read(key); });
    std::string error;
    if (stored.hasError()) {
        error = describe(stored.error());
    } else {
        const std::optional<std::string> text = std::move(stored).take();
        if (!text) {
            co_return std::nullopt;
        }
        nlohmann::json decoded = StringHelper::jsonDecodeSafe(*text);
        if (decoded.is_object()) {
            co_return decoded;
        }
        // Never quote the stored text: it may be a token.
        error = "stored value is not a JSON object";
    }
    reportError("TokenStorageHelper." + method + " - Error reading tokens for " + subject + ": " + error);
    co_return std::nullopt;
}

QCoro::Task<std::optional<nlohmann::json>> TokenStorageHelper::getTokens(std::string key) const {
    auto tokens = co_await readTokenMap(key, "getTokens", key);
    co_return tokens;
}

QCoro::Task<> TokenStorageHelper::deleteTokens(std::string key) const {
    const TessarySecureStorage store = storage;
    const Outcome<bool> ended = co_await captureCall([&] { return store.remove(key); });
    if (ended.hasError()) {
        reportError("TokenStorageHelper.deleteTokens - Error deleting tokens for " + key + ": " +
                    describe(ended.error()));
    }
}

QCoro::Task<> TokenStorageHelper::saveCompanyKey(std::string spaceId, std::string companyKey) const {
    const TessarySecureStorage store = storage;
    const Outcome<void> ended =
        co_await captureCall([&] { return store.write(companyKeyKey(spaceId), std::move(companyKey)); });
    if (ended.hasError()) {
        reportError("TokenStorageHelper.saveCompanyKey - Error saving company key for " + spaceId + ": " +
                    describe(ended.error()));
        std::rethrow_exception(ended.error());
    }
}

QCoro::Task<> TokenStorageHelper::savePreAuthTokens(std::string spaceId, nlohmann::json tokens) const {
    const TessarySecureStorage store = storage;
    const Outcome<void> ended = co_await captureCall(
        [&] { return store.write(preAuthTokenKey(spaceId), StringHelper::jsonEncodeSafe(tokens)); });
    if (ended.hasError()) {
        reportError("TokenStorageHelper.savePreAuthTokens - Error saving tokens for " + spaceId + ": " +
                    describe(ended.error()));
    }
}

QCoro::Task<std::optional<nlohmann::json>> TokenStorageHelper::getPreAuthTokens(std::string spaceId) const {
    auto tokens = co_await readTokenMap(preAuthTokenKey(spaceId), "getPreAuthTokens", spaceId);
    co_return tokens;
}

QCoro::Task<> TokenStorageHelper::deletePreAuthTokens(std::string spaceId) const {
    const TessarySecureStorage store = storage;
    const Outcome<bool> ended = co_await captureCall([&] { return store.remove(preAuthTokenKey(spaceId)); });
    if (ended.hasError()) {
        reportError("TokenStorageHelper.deletePreAuthTokens - Error deleting tokens for " + spaceId + ": " +
                    describe(ended.error()));
    }
}

std::optional<QDateTime> TokenStorageHelper::getTokenExpiration(std::string_view token) {
    if (token.empty()) {
        return std::nullopt;
    }
    try {
        const auto parts = splitAtDots(token);
        if (parts.size() != 3) {
            throw std::runtime_error("Invalid token");
        }
        const nlohmann::json payload = decodePayload(parts[1]);
        const auto exp = payload.find("exp");
        if (exp == payload.end() || exp->is_null()) {
            return std::nullopt;
        }
        if (!exp->is_number_integer()) {
            throw std::runtime_error("\"exp\" is not a whole number of seconds");
        }
        const auto seconds = json::toInt64(*exp);
        if (!seconds || *seconds > kMaxEpochMilliseconds / 1000 || *seconds < -kMaxEpochMilliseconds / 1000) {
            throw std::runtime_error("\"exp\" is out of range");
        }
        return QDateTime::fromMSecsSinceEpoch(*seconds * 1000, Qt::UTC);
    } catch (const std::exception& error) {
        reportError(std::string("TokenStorageHelper.getTokenExpiration - Error parsing JWT token: ") + error.what());
        return std::nullopt;
    }
}

bool TokenStorageHelper::isTokenExpired(std::string_view token) const {
    try {
        const auto expiry = getTokenExpiration(token);
        if (!expiry) {
            return true;
        }
        return clock->currentDateTimeUtc().addSecs(30) > *expiry;
    } catch (const std::exception& error) {
        reportError(std::string("TokenStorageHelper.isTokenExpired - Error checking token expiration: ") +
                    error.what());
        return true;
    }
}

}  // namespace korvane
