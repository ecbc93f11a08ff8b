#pragma once

// GETs of absolute addresses that need only the platform headers (the maker's
// account back end), through a plain client without interceptors, and the
// shared logging of their results. Never raises: a failed request becomes an
// empty response with status 500.

#include "shared/core/http/http_client.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <string>

namespace korvane::http {

struct PlainHttpResponse {
    int statusCode = 0;
    QByteArray body;
    std::string reasonPhrase;
    HttpRequest request;  // the request that produced it (empty for a local answer)
};

class Http {
public:
    Http() = delete;

    // Adds "pellix-platform" = "10" and "pellix-platform-version" = the
    // application version to `headers` (in place, before the request starts),
    // sends the GET, logs the result and returns it. Every status is returned.
    static QCoro::Task<PlainHttpResponse> get(std::string address, HttpHeaders& headers);

    // Awaits the request; any failure is logged and becomes an empty 500.
    static QCoro::Task<PlainHttpResponse> handleHttpRequest(QCoro::Task<HttpResponse> pending);

    // Logs every status but 200 and 401; returns the response unchanged.
    static PlainHttpResponse handleHttpResponse(PlainHttpResponse response);
};

}  // namespace korvane::http
