#pragma once

#include "shared/services/secure_storage/tessary_secure_storage.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class Clock;

// The one component that knows under which keys tokens and company keys live
// in the secure store and how token maps are written there: a token map is a
// compact JSON object ("accessToken", "refreshToken", "idToken" and whatever
// else its writer put in; unknown members survive a read-modify-write).
//
// Keys: the Pellix or Zarvix space id, "korvane_account.<account id>",
// "zarvix-preauth-<Zarvix space id>", "company-key-<Pellix space id>" (bare
// Base64 text, not JSON).
//
// Log entries name the key or space id and the error, never a token.
class TokenStorageHelper {
public:
    // Over the process's shared secure store, with the system clock.
    TokenStorageHelper();
    explicit TokenStorageHelper(TessarySecureStorage storage);
    TokenStorageHelper(TessarySecureStorage storage, Clock& clock);

    // Throws (after logging) when the map cannot be stored.
    QCoro::Task<> saveTokens(std::string key, nlohmann::json tokens) const;
    // The stored map; no value when nothing is stored, the item is unreadable
    // or it is no JSON object (the last two are logged).
    QCoro::Task<std::optional<nlohmann::json>> getTokens(std::string key) const;
    // Never throws; a failure is logged.
    QCoro::Task<> deleteTokens(std::string key) const;

    // Stores the company key as bare text. Throws (after logging) on failure.
    QCoro::Task<> saveCompanyKey(std::string spaceId, std::string companyKey) const;

    // Tokens of the application-proxy pre-authentication of a Zarvix space.
    // Never throw; failures are logged.
    QCoro::Task<> savePreAuthTokens(std::string spaceId, nlohmann::json tokens) const;
    QCoro::Task<std::optional<nlohmann::json>> getPreAuthTokens(std::string spaceId) const;
    QCoro::Task<> deletePreAuthTokens(std::string spaceId) const;

    // The "exp" claim of a JWT as a UTC date-time (the signature is not
    // checked). No value for an empty token or one without "exp"; a malformed
    // token is logged and gives no value.
    static std::optional<QDateTime> getTokenExpiration(std::string_view token);
    // True when the token has less than 30 seconds left, has no readable
    // expiry, or cannot be read.
    bool isTokenExpired(std::string_view token) const;

private:
    static std::string companyKeyKey(std::string_view spaceId);
    static std::string preAuthTokenKey(std::string_view spaceId);

    QCoro::Task<std::optional<nlohmann::json>> readTokenMap(std::string key, std::string method,
                                                            std::string subject) const;

    TessarySecureStorage storage;
    Clock* clock;
};

}  // namespace korvane
