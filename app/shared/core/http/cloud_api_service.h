#pragma once

// Requests to the maker's cloud services in the name of one of the maker's
// accounts, through that account's client (identity-service base address,
// account token, token refresh). An account that must sign in again surfaces
// as a plain KorvaneAccountReauthRequiredException; every other failure is the
// client's TransportError, unchanged.

#include "shared/core/http/http_client.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <string>

namespace korvane {
class Configuration;
}

namespace korvane::http {

class CloudApiService {
public:
    // `client` is the account's client ("korvane_account.<id>").
    explicit CloudApiService(std::shared_ptr<HttpClient> client);

    QCoro::Task<HttpResponse> get(std::string address);
    QCoro::Task<HttpResponse> post(std::string address, std::string body);

    // The configured "cloud_base_url", the empty text when absent.
    static std::string getCloudBaseUrl(Configuration& configuration);

    HttpClient& client() const { return *accountClient; }

private:
    static QCoro::Task<HttpResponse> unwrapException(std::shared_ptr<HttpClient> client, HttpRequest request);

    std::shared_ptr<HttpClient> accountClient;
};

}  // namespace korvane::http
