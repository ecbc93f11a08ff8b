#include "shared/core/http/plain_http.h"

#include "shared/core/http/plain_response.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/app_settings/app_utils.h"

#include <QDebug>
#include <QString>

#include <exception>
#include <memory>
#include <utility>

namespace korvane::http {

namespace {

bool acceptEveryStatus(int /*status*/) {
    return true;
}

// A plain client answers every status as a response; only the transport fails.
QCoro::Task<HttpResponse> plainGet(std::string address, HttpHeaders headers) {
    const auto client = std::make_shared<HttpClient>(ClientOptions{});
    HttpRequest request;
    request.method = "GET";
    request.path = std::move(address);
    request.headers = std::move(headers);
    request.validateStatus = acceptEveryStatus;
    HttpResponse response = co_await client->fetch(std::move(request));
    co_return response;
}

}  // namespace

QCoro::Task<PlainHttpResponse> Http::get(std::string address, HttpHeaders& headers) {
    const std::string version = AppUtils::getApplicationVersion();
    setHeader(headers, "pellix-platform", "10");
    setHeader(headers, "pellix-platform-version", version);
    // The caller's map is not touched after this point.
    PlainHttpResponse response = co_await handleHttpRequest(plainGet(std::move(address), headers));
    co_return handleHttpResponse(std::move(response));
}

QCoro::Task<PlainHttpResponse> Http::handleHttpRequest(QCoro::Task<HttpResponse> pending) {
    try {
        const HttpResponse response = co_await pending;
        PlainHttpResponse plain;
        plain.statusCode = response.statusCode;
        plain.body = response.body;
        plain.reasonPhrase = reasonPhrase(response.statusCode);
        plain.request = response.request;
        co_return plain;
    } catch (const std::exception& error) {
        LogHelper::writeInLog(std::string("Error handleHttpRequest(). ") + error.what());
    } catch (...) {
        LogHelper::writeInLog("Error handleHttpRequest(). unknown exception");
    }
    PlainHttpResponse failed;
    failed.statusCode = 500;
    failed.reasonPhrase = reasonPhrase(500);
    co_return failed;
}

PlainHttpResponse Http::handleHttpResponse(PlainHttpResponse response) {
    const int status = response.statusCode;
    if (status == 200 || status == 401) {
        return response;
    }
    const std::string body = response.body.toStdString();
    const std::string code = std::to_string(status);
    LogHelper::writeInLog("Error handleHttpResponse(). Code: " + code + " - message: " + body);
    std::string console = "Http request has failed: (" + code + ") " + response.reasonPhrase +
                          " - Base request url: " + response.request.path;
    if (status != 412 && status != 500) {
        console += " - message: " + body;
    }
    qDebug().noquote() << QString::fromStdString(console);
    return response;
}

}  // namespace korvane::http
