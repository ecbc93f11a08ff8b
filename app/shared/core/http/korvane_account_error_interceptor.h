#pragma once

// Last interceptor of the account and secure-send clients: a 401 that reaches
// the error stage means the account's tokens could not be renewed, so the
// error becomes an account re-authentication error for the caller.

#include "shared/core/http/http_client.h"

#include <string>

namespace korvane::http {

class KorvaneAccountErrorInterceptor : public Interceptor {
public:
    // `applicationKey` is "korvane_account." followed by the account id.
    explicit KorvaneAccountErrorInterceptor(std::string applicationKey);

    QCoro::Task<ErrorDecision> onError(TransportError error, HttpClient& client) override;

private:
    std::string key;
};

}  // namespace korvane::http
