#include "shared/services/secure_storage/token_storage_helper.h"

#include "runtime/clock.h"
#include "runtime/error_sink.h"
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

std::string describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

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
    nlohmann::json payload;
    try {
        payload = nlohmann::json::parse(decoded->begin(), decoded->end());
    } catch (const nlohmann::json::exception& error) {
        // The parser's own message quotes the payload; the error id and position are enough.
        throw std::runtime_error("Invalid payload (JSON error " + std::to_string(error.id) + ")");
    }
    if (!payload.is_object()) {
        throw std::runtime_error("Invalid payload");
    }
    return payload;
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
    std::exception_ptr failure;
    try {
        co_await store.write(key, StringHelper::jsonEncodeSafe(tokens));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError("TokenStorageHelper.saveTokens - Error saving tokens for " + key + ": " + describe(failure));
        std::rethrow_exception(failure);
    }
}

QCoro::Task<std::optional<nlohmann::json>> TokenStorageHelper::readTokenMap(std::string key, std::string method,
                                                                            std::string subject) const {
    const TessarySecureStorage store = storage;
    std::optional<std::string> text;
    std::string error;
    bool failed = false;
    try {
        // A failed read answers no value here, like a missing item.
        auto stored = co_await store.read(key);
        text = std::move(stored);
    } catch (...) {
        failed = true;
        error = describe(std::current_exception());
    }
    if (!failed && !text) {
        co_return std::nullopt;
    }
    if (!failed) {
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
    std::exception_ptr failure;
    try {
        co_await store.remove(key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError("TokenStorageHelper.deleteTokens - Error deleting tokens for " + key + ": " + describe(failure));
    }
}

QCoro::Task<> TokenStorageHelper::saveCompanyKey(std::string spaceId, std::string companyKey) const {
    const TessarySecureStorage store = storage;
    std::exception_ptr failure;
    try {
        co_await store.write(companyKeyKey(spaceId), std::move(companyKey));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError("TokenStorageHelper.saveCompanyKey - Error saving company key for " + spaceId + ": " +
                    describe(failure));
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> TokenStorageHelper::savePreAuthTokens(std::string spaceId, nlohmann::json tokens) const {
    const TessarySecureStorage store = storage;
    std::exception_ptr failure;
    try {
        co_await store.write(preAuthTokenKey(spaceId), StringHelper::jsonEncodeSafe(tokens));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError("TokenStorageHelper.savePreAuthTokens - Error saving tokens for " + spaceId + ": " +
                    describe(failure));
    }
}

QCoro::Task<std::optional<nlohmann::json>> TokenStorageHelper::getPreAuthTokens(std::string spaceId) const {
    auto tokens = co_await readTokenMap(preAuthTokenKey(spaceId), "getPreAuthTokens", spaceId);
    co_return tokens;
}

QCoro::Task<> TokenStorageHelper::deletePreAuthTokens(std::string spaceId) const {
    const TessarySecureStorage store = storage;
    std::exception_ptr failure;
    try {
        co_await store.remove(preAuthTokenKey(spaceId));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportError("TokenStorageHelper.deletePreAuthTokens - Error deleting tokens for " + spaceId + ": " +
                    describe(failure));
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
        if (exp->is_number_unsigned() && exp->get<std::uint64_t>() > kMaxEpochMilliseconds / 1000) {
            throw std::runtime_error("\"exp\" is out of range");
        }
        const auto seconds = exp->get<std::int64_t>();
        if (seconds > kMaxEpochMilliseconds / 1000 || seconds < -kMaxEpochMilliseconds / 1000) {
            throw std::runtime_error("\"exp\" is out of range");
        }
        return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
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
