#include "shared/core/http/error_handler_interceptor.h"

#include "runtime/ascii.h"
#include "shared/core/http/pellix_session_guards.h"
#include "shared/helpers/log/log_helper.h"

#include <QString>

#include <charconv>
#include <string_view>
#include <utility>

namespace korvane::http {

namespace {

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

bool isPreLogin(const std::string& path) {
    return path.find("pre-login") != std::string::npos;
}

// An integer written in decimal, with an optional sign and surrounding white
// space; none for anything else.
std::optional<int> readInteger(std::string_view text) {
    text = ascii::trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ErrorHandlerInterceptor::ErrorHandlerInterceptor(std::optional<std::string> applicationKey,
                                                 std::shared_ptr<PellixStaleKeyGuard> staleKeyGuard,
                                                 std::shared_ptr<PellixPromptLoginGuard> promptLoginGuard)
    : key(std::move(applicationKey)), staleKey(std::move(staleKeyGuard)), promptLogin(std::move(promptLoginGuard)) {}

QCoro::Task<ResponseDecision> ErrorHandlerInterceptor::onResponse(HttpResponse response, HttpClient& client) {
    handleStatusCode(response, client);
    co_return ResponseDecision::next(std::move(response));
}

QCoro::Task<ErrorDecision> ErrorHandlerInterceptor::onError(TransportError error, HttpClient& client) {
    if (error.response) {
        handleStatusCode(*error.response, client);
    }
    co_return ErrorDecision::next(std::move(error));
}

void ErrorHandlerInterceptor::handleStatusCode(const HttpResponse& response, const HttpClient& client) {
    const int status = response.statusCode;
    const QUrl url = client.resolve(response.request);
    const std::string path = url.path().toStdString();
    // User information never goes into the log.
    const std::string address = url.toString(QUrl::RemoveUserInfo).toStdString();

    if (key && isSuccess(status)) {
        if (!isPreLogin(path) && promptLogin) {
            promptLogin->markSignedIn(*key);
        }
        if (ascii::toUpper(response.request.method) != "GET" && !isPreLogin(path) && staleKey) {
            staleKey->markValid(*key);
        }
        return;
    }
    switch (status) {
        case 403:
            handle403(response, path);
            return;
        case 409:
            if (key && staleKey && response.body.contains("Key Hash")) {
                staleKey->onInvalidPellixHash(*key);
            }
            return;
        case 412:
        case 500:
            LogHelper::writeInLog("Error " + std::to_string(status) + ": " + response.body.toStdString() +
                                  " - URL: " + address);
            return;
        default:
            return;
    }
}

void ErrorHandlerInterceptor::handle403(const HttpResponse& response, const std::string& path) {
    // The body of a Pellix 403 is the forbid code. This client hands every body
    // over as bytes, never as an already decoded JSON number, so the code is
    // read from its text. The stale key hash (code 36) is therefore not acted
    // on here: it is looked for only in a decoded numeric body, and a Pellix
    // space reports the stale hash to this client through the 409 answer.
    const std::optional<int> code =
        readInteger(std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())));
    if (!key || !code || !promptLogin) {
        return;
    }
    if (*code == forbid_code::PromptLoginRequired || *code == forbid_code::TwoFactorRequired) {
        if (isPreLogin(path)) {
            promptLogin->markPending(*key);
        } else {
            promptLogin->onSignInRequired(*key, *code);
        }
    }
}

}  // namespace korvane::http
