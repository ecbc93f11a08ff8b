#pragma once

// Last interceptor of the Pellix, Zarvix, account and send clients. It looks at
// the status of every response, and of every error that carries a response,
// and never changes what the caller receives:
// - on Pellix space clients (an application key is set) it drives the stale-key
//   and sign-in guards (403 with forbid code 28 or 2, 409 naming "Key Hash",
//   successful requests that clear them);
// - on every client it logs 412 and 500 answers.

#include "shared/core/http/http_client.h"

#include <memory>
#include <optional>
#include <string>

namespace korvane::http {

class PellixStaleKeyGuard;
class PellixPromptLoginGuard;

class ErrorHandlerInterceptor : public Interceptor {
public:
    // `applicationKey` is the Pellix space id on Pellix space clients and none
    // on every other client. The guards are the application's; without a key
    // they are never used and may be null.
    explicit ErrorHandlerInterceptor(std::optional<std::string> applicationKey,
                                     std::shared_ptr<PellixStaleKeyGuard> staleKeyGuard = {},
                                     std::shared_ptr<PellixPromptLoginGuard> promptLoginGuard = {});

    QCoro::Task<ResponseDecision> onResponse(HttpResponse response, HttpClient& client) override;
    QCoro::Task<ErrorDecision> onError(TransportError error, HttpClient& client) override;

    const std::optional<std::string>& applicationKey() const { return key; }

private:
    void handleStatusCode(const HttpResponse& response, const HttpClient& client);
    void handle403(const HttpResponse& response, const std::string& path);

    std::optional<std::string> key;
    std::shared_ptr<PellixStaleKeyGuard> staleKey;
    std::shared_ptr<PellixPromptLoginGuard> promptLogin;
};

}  // namespace korvane::http
