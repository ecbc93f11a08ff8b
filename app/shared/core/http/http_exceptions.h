#pragma once

// The errors that tell callers a space or one of the maker's accounts must
// sign in again. Interceptors carry them as the `inner` error of a
// TransportError; the request wrappers and CloudApiService hand them on.
// Header-only so every HTTP library can include it without a link dependency.

#include <exception>
#include <string>
#include <utility>

namespace korvane::http {

// A Zarvix space (or the space of a pre-authentication session) must sign in again.
class ZarvixReauthRequiredException : public std::exception {
public:
    explicit ZarvixReauthRequiredException(std::string applicationKey)
        : key(std::move(applicationKey)),
          text("ZarvixReauthRequiredException: ZARVIX application " + key + " requires re-authentication") {}

    const std::string& applicationKey() const noexcept { return key; }
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string key;
    std::string text;
};

// One of the maker's accounts must sign in again; the e-mail may be empty when unknown.
class KorvaneAccountReauthRequiredException : public std::exception {
public:
    explicit KorvaneAccountReauthRequiredException(std::string accountEmail = {})
        : mail(std::move(accountEmail)),
          text("KorvaneAccountReauthRequiredException: Account " + mail + " requires re-authentication") {}

    const std::string& email() const noexcept { return mail; }
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string mail;
    std::string text;
};

// The prefix of the application key of the maker's accounts ("korvane_account.<id>").
inline constexpr const char* kKorvaneAccountKeyPrefix = "korvane_account.";

inline bool isKorvaneAccountKey(const std::string& key) {
    return key.rfind(kKorvaneAccountKeyPrefix, 0) == 0;
}

}  // namespace korvane::http
