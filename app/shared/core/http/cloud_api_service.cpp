#include "shared/core/http/cloud_api_service.h"

#include "shared/core/http/http_exceptions.h"
#include "shared/core/utils/environment/configuration.h"

#include <exception>
#include <utility>

namespace korvane::http {

CloudApiService::CloudApiService(std::shared_ptr<HttpClient> client) : accountClient(std::move(client)) {}

QCoro::Task<HttpResponse> CloudApiService::unwrapException(std::shared_ptr<HttpClient> client, HttpRequest request) {
    std::exception_ptr reauth;
    try {
        HttpResponse response = co_await client->fetch(std::move(request));
        co_return response;
    } catch (const TransportError& error) {
        if (!error.inner) {
            throw;
        }
        try {
            std::rethrow_exception(error.inner);
        } catch (const KorvaneAccountReauthRequiredException&) {
            reauth = std::current_exception();
        } catch (...) {
        }
        if (!reauth) {
            throw;
        }
    }
    // The account must sign in again: callers get that exception itself.
    std::rethrow_exception(reauth);
}

QCoro::Task<HttpResponse> CloudApiService::get(std::string address) {
    HttpRequest request;
    request.method = "GET";
    request.path = std::move(address);
    HttpResponse response = co_await unwrapException(accountClient, std::move(request));
    co_return response;
}

QCoro::Task<HttpResponse> CloudApiService::post(std::string address, std::string body) {
    HttpRequest request;
    request.method = "POST";
    request.path = std::move(address);
    request.body = QByteArray::fromStdString(body);
    HttpResponse response = co_await unwrapException(accountClient, std::move(request));
    co_return response;
}

std::string CloudApiService::getCloudBaseUrl(Configuration& configuration) {
    return configurationText(configuration, "cloud_base_url").value_or(std::string());
}

}  // namespace korvane::http
